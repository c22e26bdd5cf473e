#pragma once
// The browse list: one page of a view's records in a list control of a window procedure.
//
// The list holds exactly the rows the control shows (LastItems of them, the page). Each row
// keeps the view positions of its record, so the page slides through the view by reading one
// record at its edge, never the whole file. Moving the highlight re-reads the highlighted record
// into the record buffers; a record that vanished meanwhile (another station deleted it) shows
// message 9 and the page is read again without it.
//
// The manager is a component of its window (WindowManager::AddItem): it takes the list's
// scroll, selection and key events, the record buttons (insert, change, delete, view, select,
// print), the tabs that choose the order, and the locators. A record button primes or re-reads
// the record and calls the window's RunProcedure(AskProcedure, request); afterwards the page is
// read again around the inserted or changed record.
//
// Procedures declare their lists through BrowseList (BrowseList.h); the members here are for
// the list's own logic (colours, totals, a validation of rows).
//
// Construct and use on the procedure's thread.

#include "data/ViewManager.h"
#include "runtime/window/Backend.h"
#include "ui/QueryWindow.h"
#include "ui/StepTable.h"
#include "ui/WindowManager.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvx {
class Picture;
}

namespace tvx::ui {

class BrowseToolbox;

// How a locator limits or positions the list.
enum class LocatorKind {
    Entry,    // positions the list at the first record at or after the typed value
    Contains, // shows only records whose free element contains the typed text
    Begins,   // shows only records whose free element begins with the typed text
};

// ResetQueue modes.
enum ResetMode : int {
    ResetKeep = 1,       // the same records as far as they still exist, from the top row
    ResetFromBuffer = 2, // around the record in the record buffer (after a request)
};

// Fetch directions.
enum FetchDirection : int {
    FillUp = 1,   // read backward, insert at the top
    FillDown = 2, // read forward, append at the bottom
};

// The control ids of the popup menu's items, in the order of its items; 0 when absent.
struct BrowseButtons {
    int Insert = 0, Change = 0, Delete = 0, View = 0, Print = 0, Query = 0, Select = 0, Tool = 0;
};

class BrowseManager : public ViewManager, public WindowComponent {
public:
    // One row of the page.
    struct Entry {
        win::ListRow Row;             // cell texts and colours as shown
        View::RowPositions Positions; // the record's view positions
    };
    // One column: a field of a file of the view (or a computed value) and its picture.
    struct Column {
        QString Title;
        QString Picture;
        FileManager* File = nullptr; // nullptr: Value gives the text
        int Field = -1;
        std::function<QString()> Value; // a computed column's stored text
        int Width = 0;
        QString SortTerm; // the order term a click on the header sorts by; empty: none
    };
    // What a sort order adds to the view manager's: its locator and thumb steps.
    struct SortExtra {
        std::optional<LocatorKind> Locator;
        int LocatorControl = 0; // the entry the user types into; 0 none
        int LocatorField = -1;  // field of the primary file searched; -1 the free element
        std::optional<StepTable> Thumb;
    };

    BrowseManager();
    ~BrowseManager() override;

    // ---- Set-up ------------------------------------------------------------------------------

    // Drives `view` over `primary` in control `listControl` of `window` (the window must be
    // open before the first ResetQueue). Returns the view manager's set-up level.
    int Setup(int listControl, View& view, RelationManager& primary, WindowManager& window);
    // A column over field `name` ("MJ:NAZEV") of any file of the view. A name no file of the
    // view has is a programming error (std::invalid_argument).
    Column& AddField(const QString& title, std::string_view name, const QString& picture);
    Column& AddComputed(const QString& title, std::function<QString()> value,
                        const QString& picture);
    // The current order's locator and thumb steps.
    void SetLocator(LocatorKind kind, int entryControl, int field = -1);
    void SetThumb(StepTable steps);
    SortExtra& Extra(int order);

    // ---- Page --------------------------------------------------------------------------------

    // Reads up to ItemsToFill records at the top (FillUp) or bottom (FillDown) of the page,
    // dropping rows at the other edge once the page is full. Returns the records read.
    virtual int Fetch(int direction);
    // Builds the page again (ResetMode) and re-reads the highlighted record.
    virtual void ResetQueue(int mode);
    // Re-reads the highlighted record into the buffers; false (message 9 shown, reload asked)
    // when it is gone.
    virtual bool UpdateViewRecord();
    virtual void ThrowRecordLost();
    // Fills a row from the view's current record: cells by the columns' pictures, then
    // the row's colours (RowColours). The record holds the fields ShownFields() gives.
    virtual void SetQueueRecord(Entry& entry);
    // Drops the page's rows; the rows read next reuse their buffers.
    void ClearPage();
    // Enables the record buttons by whether the list has rows (and the select button by the
    // window's request).
    virtual void UpdateButtons();
    // Shows the page, its highlight and its thumb in the control.
    virtual void UpdateWindow();

    // ---- Scrolling ---------------------------------------------------------------------------

    virtual void ScrollOne(int event);
    virtual void ScrollPage(int event);
    virtual void ScrollEnd(int event);
    // A thumb drag to `position` (0..100).
    virtual void TakeScroll(int position);
    // A list key: the record buttons' keys, the popup, the search keys; false when not taken.
    virtual bool TakeKey(int key);
    // Ctrl+F and F3 (vsFind.h); the list sets them up with its searchable columns.
    std::function<void()> Find, FindNext;

    // ---- Requests ----------------------------------------------------------------------------

    // Carries out a record request through the update procedure and reads the page again.
    // Returns the procedure's response (RequestCancelled when it could not run).
    virtual int Ask(int request);
    // The popup menu of the list (the right mouse button).
    virtual void Popup();
    // Sets the named filter "3 Locator" from a filtered locator's text and reads the list again;
    // an entry locator positions the list instead.
    virtual void TakeLocator(const QString& text);
    // Makes order `n` current (a tab was chosen) and reads the list again from its start.
    virtual void ChangeSort(int n);
    // Sorts the current order by column `column` (from 1) when its header is clicked (with
    // SortByHeaders): ascending, and the other way round on a second click; the tab's order
    // follows as the tie-break. The list shows the top of the new order, read by the database
    // a page at a time. A column that cannot sort (a computed one) leaves the sort as it was.
    // Choosing a tab goes back to the tab's own order.
    virtual void TakeHeaderClick(int column);
    // Shows the header sort (HeaderColumn) as the list's sort arrow (none for a tab's order).
    void ShowSort();
    // Sorts the current order by column `column` as header clicks would (negative: the other
    // way round; 0: the order's own), without reading the list: for a list about to show its
    // first page. False for a column that cannot sort.
    bool SetHeaderSort(int column);
    // The named filter "3 Locator" of a filtered locator for `text` (empty: none).
    QString LocatorFilter(const QString& text) const;

    // ---- Query, toolbox and typed search ------------------------------------------------------

    // The query window ("&Query"): the list's columns over fields, each with an operator and
    // a value; OK limits the list by the named filter "9 - QBE" in every order.
    virtual void OpenQuery();
    // Limits the list to `expression` (empty: no query) and reads it again from its start.
    void SetQuery(const QString& expression);
    // The columns the query window offers: those over a field of the view's files.
    std::vector<QueryField> QueryFields() const;
    // The toolbox "Browse Actions" ("&Toolbox"), or to the front when it is open.
    virtual void OpenToolbox();
    // Which of the toolbox's actions can be used now: '1' or '0' for each (ToolAction order).
    QString ToolboxStates() const;
    // Characters typed into the list: they extend the search value (or start a new one after
    // TypingPause) and the list moves to the first record whose order's free element (in a
    // list sorted by a header: whose sorted column) begins with it, whatever the case; a
    // character that no record continues is not taken. With an entry locator the value
    // stands in the locator's entry.
    virtual void TakeTyped(const QString& chars);
    // Backspace: the value loses its last character and the list moves back to it.
    void TypedBack();
    // A move of the highlight (or Esc): the next letter starts a new value.
    void ClearTyped();
    // The search value typed so far.
    const QString& Typed() const { return Typed_; }

    // ---- WindowComponent ---------------------------------------------------------------------

    int TakeEvent(WindowManager& window) override;
    void SetAlerts(win::WindowDesc& desc) override;
    bool ResetRequired() override;
    // Reads the page again when it was never loaded, when asked (`force`, a lost record) or
    // when a range value changed.
    void Reset(bool force) override;
    using ViewManager::Reset;
    void Kill() override;

    // ---- Hooks of the list's own logic -------------------------------------------------------

    // Colours of a row being filled (cells, colours and the view record at hand).
    std::function<void(win::ListRow&)> RowColours;
    // Totals over the whole view (not only the page): called after every reload with each
    // record of the view in the buffers in turn, between a start and an end call. Without Add,
    // Show alone is called after every reload (a list that computes its totals itself).
    struct TotalsHooks {
        std::function<void()> Start;
        std::function<void()> Add;
        std::function<void()> Show;
    } Totals;

    // ---- Members -----------------------------------------------------------------------------

    // The query's values, kept while the list is open (one for each of QueryFields()).
    std::vector<QueryCondition> QueryState;
    // A static text that shows the typed search value (0: none).
    int TypedDisplay = 0;
    // After this pause the next typed letter starts a new search value.
    std::chrono::milliseconds TypingPause{1000};

    bool ActiveInvisible = false;
    bool AllowUnfilled = false;
    int AskProcedure = 0;
    BrowseButtons Buttons;
    // The list's own buttons that also stand in the popup menu (after "&Tisk"), with their texts.
    std::vector<std::pair<int, QString>> PopupButtons;
    int CurrentChoice = 0; // the highlighted row, from 1
    bool FileLoaded = false;
    bool HideSelect = false;
    int ItemsToFill = 0;
    int LastItems = 20; // the page size
    std::vector<Entry> ListQueue;
    int ListControl = 0;
    bool LoadPending = false;
    bool Loaded = false;
    bool NeedRefresh = false;
    int PrintProcedure = 0;
    bool QuickScan = false;
    bool RetainRow = true;
    bool SelectWholeRecord = false;
    bool Selecting = false;
    // Whether a click on a column header sorts the list by that column.
    bool SortByHeaders = false;
    // The column the list is sorted by (from 1; negative when descending); 0: its tab's order.
    int HeaderColumn = 0;
    // Called after a header click or a tab changed the sort (a list remembers it).
    std::function<void()> SortChanged;
    std::vector<Column> Columns;
    WindowManager* Window = nullptr;
    // The view start and end were met at the top (bottom) of the page.
    bool AtTop = false, AtBottom = false;

protected:
    // Fills the page from where the view stands: down, then (unless AllowUnfilled) up until
    // the page is full or `rowsAbove` rows stand above the record at `remembered` (0: the first
    // record read), which is highlighted.
    void FillPage(int rowsAbove, std::int64_t remembered);
    void Highlight(std::int64_t position);
    void ComputeTotals();
    // Positions the list at the first record whose free element (or locator field) is at or
    // after `value`.
    void ResetFromValue(const QString& value, int field = -1);
    // Positions the list at the first record whose free element (or the entry locator's field)
    // begins with `value` (ignoring case); false, and the list stays, when there is none.
    bool LocateTyped(const QString& value);
    // The same in a list sorted by a header: the first row, in the list's order, whose sorted
    // column begins with `value`.
    bool LocateSorted(const QString& value);
    // Shows the typed value in the locator entry or the display, and the toolbox's states.
    void ShowTyped();
    void UpdateToolbox();
    // Presses a record button when it exists and can be pressed; false otherwise.
    bool Press(int control);
    void TakeButton(int control);
    // A row of the page whose record can still be read, for a reload; false when none.
    bool RegetAnyRow();
    int Thumb() const;
    FileManager* ManagerOfFile(RecordFile* file) const;
    // The primary file's fields the page's cells show, which is all a page reads of its
    // records; none (whole records) when the row colours or a computed column may read any.
    // A list whose own ValidateRecord or SetQueueRecord reads other fields of the page's
    // records returns none here, so that they reach it.
    virtual std::vector<int> ShownFields() const;

private:
    // Reads the list again in the current order, keeping the highlighted record.
    void Resort();
    // Gives the order sorted by a header back its own order.
    void RestoreHeaderOrder();
    // Works out Cells_ and FixedRowWidth_ from the columns and their pictures.
    void PlanCells();
    // Adds to Fresh_ the row the next record a Fetch reads fills (`droppedAbove`: the rows
    // the Fetch gave up at the page's top so far).
    void AddFreshRow(bool up, std::size_t& droppedAbove);

    std::vector<SortExtra> Extras_;
    std::unique_ptr<BrowseToolbox> Toolbox_;
    QString Typed_;
    std::chrono::steady_clock::time_point LastTyped_{};
    QString HeaderBase_; // the order's own expression while a header sorts it
    int HeaderOrder_ = 0;
    std::vector<Entry> Fresh_;     // the rows a Fetch reads, before they join the page
    qsizetype RowWidth_ = 0;       // the characters of the widest row yet, which a new row reserves
    std::vector<Entry> SpareRows_; // rows of the page cleared last, whose buffers new rows take
    // How a column's cells are written, worked out once a page, not once a cell: with its
    // compiled picture (null: none), in `width` characters whatever the value (-1: it varies),
    // and for a whole-number field from its 64 bits (`whole`); `field` is the column's field
    // when the width is known.
    struct CellPlan {
        const tvx::Picture* picture = nullptr;
        int width = -1;
        bool whole = false;
        const FieldDecl* field = nullptr;
    };
    std::vector<CellPlan> Cells_;
    int FixedRowWidth_ = -1; // the sum of the widths when every cell has its width, else -1
};

} // namespace tvx::ui
