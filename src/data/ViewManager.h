#pragma once
// The view manager: drives one runtime view (a primary file with joined files) for a browse
// list or a report.
//
// It keeps the sort orders the procedure offers, each with its key, its range limit and its
// named filters; turns the current order into the view's order and filter expressions; reads
// the view forward and backward with a per-record accept test (ValidateRecord); and primes a
// new primary record with the values of the current range, so that a record inserted from a
// range-limited list belongs to the range (an item gets the number of its document).
//
// Expressions are built from the key components' names as the file manager registers them
// ("FAK:CISLO", "UPPER(ADR:NAZEV)" for a text of a case-insensitive key, "-SET:KOD" for a
// descending component). Text values are quoted with their quotes doubled, so any value gives
// a valid filter.
//
// A view that cannot be ordered or filtered shows message 43 and goes on unordered or
// unfiltered. A read error other than the end shows message 1.
//
// A ViewManager belongs to the thread that made it.

#include "data/RelationManager.h"
#include "runtime/files/View.h"

#include <QString>
#include <functional>
#include <vector>

namespace tvx {

// Message ids the view manager raises.
namespace viewmsg {
constexpr int ViewError = 43; // the view could not be opened, ordered or filtered
} // namespace viewmsg

// Range limit types of a sort order.
enum RangeLimit : int {
    RangeNone = 0,
    RangeCurrent = 1, // the leading key components equal their values when the order was set up
    RangeSingle = 2,  // ... equal given values (read each time the filter is built)
    RangePair = 3,    // ... and the last component lies between a low and a high value
    RangeFile = 4,    // ... equal the linking fields of a related file's current record
};

// Standard names of the named filters.
inline const QString FilterStandard = QStringLiteral("5 Standard");
inline const QString FilterLocator = QStringLiteral("3 Locator");
inline const QString FilterQuery = QStringLiteral("9 - QBE");

class ViewManager {
public:
    // Where a range value comes from: it returns the value as the field's text would read
    // (texts without trailing spaces, numbers as plain text).
    using RangeSource = std::function<QString()>;

    struct NamedFilter {
        QString Id;
        QString Expression;
    };
    // One range pair: a component field of the primary file and its value.
    struct RangeField {
        int Field = -1;    // field index of the primary file
        QString FieldName; // the key component's name ("UPPER(ADR:NAZEV)")
        RangeSource Value;
        QString Applied; // the value the current filter was built with
    };
    struct SortOrder {
        std::vector<NamedFilter> Filter;
        int FreeElement = -1; // component index of MainKey after the range; -1 none
        int LimitType = RangeNone;
        int MainKey = -1; // entry of the primary file manager's Keys(); -1 none
        QString Order;    // the order expression
        std::vector<RangeField> RangeList;
    };

    ViewManager() = default;
    virtual ~ViewManager() = default;
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    // ---- Set-up --------------------------------------------------------------------------

    // Drives `view` over `primary`'s file. `orders` (may be null) is a list kept by the caller;
    // without one the manager keeps its own. Makes every file of the view usable through its
    // file manager, stopping at the first failure, and returns that level (LevelOk).
    // `view` and `primary` must outlive the manager.
    virtual int Setup(View& view, RelationManager& primary,
                      std::vector<SortOrder>* orders = nullptr);
    virtual void Teardown();

    // Appends an order on declared key `key` of the primary file (-1: no key, record order)
    // and makes it current; returns its number (1-based).
    int AddSortOrder(int key = -1);
    // Limits the current order to records whose key components up to and including `field`
    // equal their present values in the buffer (type 1).
    void AddRange(int field);
    // ... up to `field`, the earlier components at their present values and `field` at the
    // value of `value` (type 2).
    void AddRange(int field, RangeSource value);
    // ... the earlier components at their present values and `field` between `low` and
    // `high` (type 3).
    void AddRange(int field, RangeSource low, RangeSource high);
    // ... the components up to `field` equal to the linking fields of `related`'s current
    // record (type 4): the relation between the two files gives the pairs.
    void AddRangeByRelation(int field, RelationManager& related);

    // ---- Orders and filters --------------------------------------------------------------

    // Makes order `n` (1-based) current; 1 when it changed, 0 when it was current already or
    // does not exist. The caller then applies order and filter again.
    virtual int SetSort(int n);
    // The current order's expression.
    virtual void SetOrder(const QString& expression);
    // Extends the current order by "," and `expression`; an expression starting with "*"
    // replaces the whole order (without the "*").
    virtual void AppendOrder(const QString& expression);
    // The named filter "5 Standard"; an empty expression removes it.
    virtual void SetFilter(const QString& expression);
    virtual void SetFilterNamed(const QString& expression, const QString& id);
    // The named filter `id` on every order (a limit that holds whichever order is shown).
    void SetFilterOnEveryOrder(const QString& expression, const QString& id);

    // The filter text of the current order: the range part and each named filter in
    // parentheses, joined by " AND ".
    QString FilterText() const;
    // Sets the view's order; an error shows message 43 and leaves the view unordered.
    virtual void ApplyOrder();
    // Sets the view's filter from the current range values and named filters; an error shows
    // message 43 and leaves the view unfiltered.
    virtual void ApplyFilter();
    // Re-applies the filter when a range value changed since it was built: 1 when re-applied.
    virtual int ApplyRange();

    // The free element: the first key component after the range (the locator's field).
    int GetFreeElementAscending() const; // 1 when ascending or when there is none
    QString GetFreeElementName() const;  // empty when there is none
    int GetFreeElementPosition() const;  // 1-based among the key's components; 0 when none

    // ---- Reading -------------------------------------------------------------------------

    // Applies order and filter (message 43 on errors).
    virtual void Open();
    virtual void Close(bool force = false);
    // Opens and positions the view: at its start for 0 components, else at the first row at
    // or after the buffer's values. Message 43 on errors.
    virtual void Reset(int components);
    void ResetToStart() { Reset(0); }
    // Reads the next (previous) accepted row. LevelOk; LevelReported at the end or when
    // ValidateRecord stops; LevelStop after a read error (message 1 shown).
    virtual int Next();
    virtual int Previous();
    // Per-row test: 0 accept, 1 stop (out of range), 2 skip. The base accepts every row.
    virtual int ValidateRecord() { return 0; }

    // ---- New records and buffers ---------------------------------------------------------

    // Primes a new primary record: clears the joined files' records unless
    // `keepSecondary`, puts the range values into the primary record (for a pair range all
    // but the ranged component) and primes it through the file manager keeping those values.
    // Returns the file manager's level.
    virtual int PrimeRecord(bool keepSecondary = false);

    // Takes (puts back) a copy of the buffer of every file of the view.
    void SaveBuffers();
    void RestoreBuffers();

    // ---- Members -------------------------------------------------------------------------

    SortOrder* CurrentOrder();
    const SortOrder* CurrentOrder() const;
    int CurrentOrderNumber() const { return Current_; }
    std::vector<SortOrder>& Orders() { return *Order_; }
    RelationManager& Primary() const { return *Primary_; }
    tvx::View& GetView() const { return *View_; }

    bool Opened = false;
    int PagesAhead = 0;
    int PagesBehind = 2;
    int PageSize = 20;
    int TimeOut = 60;

private:
    static void SetNamed(SortOrder& o, const QString& expression, const QString& id);
    const FileManager::KeyEntry* MainKeyOf(const SortOrder& o) const;
    // The current order's range up to key component `upTo` (inclusive): earlier components
    // at their present values; returns false when the field is not a component of the key.
    bool BeginRange(int field, int limitType, int& component);
    void RebuildOrder(SortOrder& o);
    // A range value as it is written into a filter.
    QString FilterValue(const RangeField& r) const;
    int Read(bool forward);
    void ReportViewError();
    FileManager* ManagerOf(RecordFile* file) const;

    tvx::View* View_ = nullptr;
    RelationManager* Primary_ = nullptr;
    std::vector<SortOrder> OwnOrders_;
    std::vector<SortOrder>* Order_ = &OwnOrders_;
    int Current_ = 0; // 1-based; 0 none
    std::vector<std::pair<int, FileManager*>> SavedBuffers_;
};

} // namespace tvx
