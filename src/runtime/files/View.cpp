#include "runtime/files/View.h"

#include "runtime/expr/Expression.h"
#include "runtime/expr/Order.h"
#include "runtime/expr/SqlFilter.h"
#include "runtime/files/Errors.h"
#include "runtime/files/KeyValues.h"
#include "runtime/files/ProductSums.h"
#include "runtime/files/SqliteFileImpl.h"
#include "runtime/files/ViewOrderSql.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Decimal.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace tvx {
namespace {

// A sorted view first asks the database for this many rows in order, then for more as they
// are read (each time this many times more), and past the last size sorts every row itself.
constexpr std::size_t FirstRows = 64;
constexpr std::size_t RowsGrowth = 4;
constexpr std::size_t MostRowsAsked = 4096;

expr::Binding::Kind kindOf(FieldType t)
{
    using K = expr::Binding::Kind;
    switch (t) {
    case FieldType::Long:
        return K::Long;
    case FieldType::Short:
        return K::Short;
    case FieldType::Byte:
        return K::Byte;
    case FieldType::Date:
        return K::Date;
    case FieldType::Time:
        return K::Time;
    case FieldType::String:
        return K::String;
    case FieldType::CString:
        return K::CString;
    case FieldType::Decimal:
        return K::Packed;
    }
    return K::Long;
}

bool sameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Writes a key value into a field of `record` (link values copied from a parent file).
void setField(const FieldDecl& f, char* record, const keys::Value& v)
{
    char* p = record + f.offset;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (f.type == FieldType::String)
            cp1250::assignString(p, f.size, *s);
        else if (f.type == FieldType::CString)
            cp1250::assignCString(p, f.size, *s);
        return;
    }
    const std::int64_t n = std::get<std::int64_t>(v);
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time: {
        const auto x = static_cast<std::int32_t>(n);
        std::memcpy(p, &x, 4);
        break;
    }
    case FieldType::Short: {
        const auto x = static_cast<std::int16_t>(n);
        std::memcpy(p, &x, 2);
        break;
    }
    case FieldType::Byte:
        *p = static_cast<char>(n);
        break;
    case FieldType::Decimal:
        Decimal::fromScaled(n, f.places).pack(reinterpret_cast<std::uint8_t*>(p), f.size, f.places);
        break;
    case FieldType::String:
    case FieldType::CString: {
        const std::string text = std::to_string(n);
        if (f.type == FieldType::String)
            cp1250::assignString(p, f.size, text);
        else
            cp1250::assignCString(p, f.size, text);
        break;
    }
    }
}

// The fields of a table's columns as a translated filter names them (PREFIX:FIELD). A column
// that another program left NULL reads as the field's empty value, and so compares here.
class TableNames : public expr::SqlNames {
public:
    TableNames(const FileDecl& decl, const ColumnMap& columns) : m_decl(decl), m_columns(columns) {}

    std::optional<expr::SqlColumn> column(std::string_view name) const override
    {
        const auto colon = name.find(':');
        if (colon == std::string_view::npos || !sameText(name.substr(0, colon), m_decl.prefix))
            return std::nullopt;
        const int i = m_decl.fieldIndex(name.substr(colon + 1));
        if (i < 0)
            return std::nullopt;
        const ColumnMap::Column& c = m_columns.columns()[static_cast<std::size_t>(i)];
        const std::string q = ColumnMap::quote(c.name);
        using K = expr::SqlColumn::Kind;
        switch (c.kind) {
        case ColumnMap::Kind::Integer:
            return expr::SqlColumn{q, K::Integer, "0"};
        case ColumnMap::Kind::Real:
            return expr::SqlColumn{q, K::Number, "0"};
        case ColumnMap::Kind::Text:
            return expr::SqlColumn{q, K::Text, "''",
                                   m_decl.fields[static_cast<std::size_t>(i)].type ==
                                       FieldType::String};
        case ColumnMap::Kind::Date:
            return expr::SqlColumn{q, K::Date, "''"};
        case ColumnMap::Kind::Time:
            return expr::SqlColumn{q, K::Time, "''"};
        case ColumnMap::Kind::WideDecimal:
            break;
        }
        return std::nullopt;
    }

private:
    const FileDecl& m_decl;
    const ColumnMap& m_columns;
};

// Puts a condition of a view's reads on its primary file while it lives (nothing for a file
// that is not a database file): `Set` takes the condition, and nullptr when it ends.
template <typename Condition, void (SqliteFile::*Set)(const Condition*)> class ReadScope {
public:
    ReadScope(SqliteFile* file, const Condition& condition) : m_file(file)
    {
        if (m_file != nullptr)
            (m_file->*Set)(&condition);
    }
    ~ReadScope()
    {
        if (m_file != nullptr)
            (m_file->*Set)(nullptr);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    SqliteFile* m_file;
};

// The SQL condition the rows must meet, for the length of one read.
using RowFilterScope = ReadScope<std::string, &SqliteFile::setRowFilter>;
// The fields the reads decode (the rest of each record stays blank).
using ReadFieldsScope = ReadScope<std::vector<int>, &SqliteFile::setReadFields>;

} // namespace

struct View::Impl : expr::Binder {
    // A joined file as the database query sees it, and what the view keeps while reading.
    struct Join : ViewOrderSql::Join {
        std::int64_t pos = 0;
        // While the rows of a sorted view are gathered: the record found for each value of
        // the link fields (position 0: none), so that each is looked up once.
        std::unordered_map<std::string, std::pair<std::int64_t, std::string>> found;
    };
    struct Row {
        std::vector<std::int64_t> pos;
        std::vector<expr::Value> keys;
    };

    RecordFile* primary = nullptr;
    SqliteFile* primarySqlite = nullptr; // the primary as a database file; nullptr if not
    std::vector<Join> joins;
    const expr::Binder* extra = nullptr;
    QString orderText;
    QString filterText;
    expr::Order order;
    expr::Expression filter;
    bool hasFilter = false;
    bool orderOk = true;
    bool filterOk = true;
    bool compiled = false;
    // The filter as far as the primary file's table can test it; the rows it lets through are
    // still tested by `filter`. Set only when the filter is on and translation is enabled.
    std::string sqlFilter;
    bool sqlComplete = false; // the database tests the whole filter exactly
    bool translate = true;

    // The key the order reads in: -2 none (rows sorted in memory); -1 record order; >= 0 a
    // primary key. A key that leaves empty values out is read only while it holds every row
    // (decided at each set, or for a database file at the first read after it); otherwise the
    // rows are sorted in memory.
    int orderKey = -2;
    int streamKey = -2;         // the way the current sequence reads, as orderKey
    bool choicePending = false; // set() read on through orderKey before checking it holds all
    bool emptyLeftOut = false;  // orderKey leaves records with empty values out
    std::vector<Row> rows;
    // Sorted rows are put in their places only as far as they are read: rows[0, sortedFront)
    // and the last sortedBack rows hold theirs; the rest lie in any order between them.
    std::size_t sortedFront = 0;
    std::size_t sortedBack = 0;
    // The primary file's fields that the order and the filter name, and whether they use
    // names of the extra binder (which may read any field of the buffers).
    std::vector<int> orderFields, filterFields;
    bool orderExtra = false, filterExtra = false;
    // The primary fields the caller reads (setShownFields) and those reads in order decode
    // (planReadFields); empty: whole records.
    std::vector<int> shownFields, readFields;
    // The last plan made, kept until the order or the filter is compiled again: a list names the
    // same fields for every page it reads and clears them after.
    std::vector<int> plannedShown, plannedRead;
    bool planKept = false;
    mutable std::vector<int>* usedFields = nullptr;
    mutable bool* usedExtra = nullptr;
    std::ptrdiff_t nextAt = 0; // the row next() reads
    std::ptrdiff_t prevAt = -1;
    // The sorted rows read so far by the database (ViewOrderSql): only the first rows of the
    // order; previous() from the end and rows beyond them need more (extend()).
    bool partial = false;
    bool prevFromEnd = false; // previous() reads the last row of the whole view
    bool sqlOrder = true;
    bool atEnd = false;
    std::vector<expr::Value> scratch;

    std::optional<expr::Binding> resolve(std::string_view name) const override
    {
        const auto colon = name.find(':');
        if (colon != std::string_view::npos) {
            for (RecordFile* f : files()) {
                const FileDecl& d = f->declaration();
                if (!sameText(d.prefix, name.substr(0, colon)))
                    continue;
                const int i = d.fieldIndex(name.substr(colon + 1));
                if (i < 0)
                    continue;
                const FieldDecl& fd = d.fields[static_cast<std::size_t>(i)];
                if (usedFields != nullptr && f == primary)
                    usedFields->push_back(i);
                return expr::Binding::field(kindOf(fd.type), f->record() + fd.offset, fd.size,
                                            fd.places);
            }
        }
        if (usedExtra != nullptr && extra != nullptr)
            *usedExtra = true;
        return extra != nullptr ? extra->resolve(name) : std::nullopt;
    }

    std::vector<RecordFile*> files() const
    {
        std::vector<RecordFile*> out{primary};
        for (const Join& j : joins)
            out.push_back(j.file);
        return out;
    }

    int compileOrder()
    {
        orderFields.clear();
        orderExtra = false;
        usedFields = &orderFields;
        usedExtra = &orderExtra;
        order = expr::Order::compile(orderText, *this);
        usedFields = nullptr;
        usedExtra = nullptr;
        orderOk = order.isValid();
        orderKey = matchingKey();
        emptyLeftOut = orderKey >= 0 &&
                       primary->declaration().keys[static_cast<std::size_t>(orderKey)].excludeEmpty;
        streamKey = emptyLeftOut ? -2 : orderKey;
        choicePending = false;
        planKept = false; // the order's key and fields are read with the fields shown
        if (!orderOk)
            return fileerrors::set(InvalidFileDeclaration, order.error().message);
        return 0;
    }

    int compileFilter()
    {
        hasFilter = !filterText.trimmed().isEmpty();
        filterOk = true;
        filterFields.clear();
        filterExtra = false;
        if (hasFilter) {
            usedFields = &filterFields;
            usedExtra = &filterExtra;
            filter = expr::Expression::compile(filterText, *this);
            usedFields = nullptr;
            usedExtra = nullptr;
            filterOk = filter.isValid();
            if (!filterOk)
                return fileerrors::set(InvalidFileDeclaration, filter.error().message);
        }
        translateFilter();
        planKept = false;
        planReadFields();
        return 0;
    }

    // The primary fields a read in order must decode: those the caller shows and those the
    // view itself uses (its key, order, filter and joins); none, whole records, when the
    // caller named none or the view may use any field.
    void planReadFields()
    {
        readFields.clear();
        SqliteFile* file = sqlitePrimary();
        if (shownFields.empty() || file == nullptr || file->columnMap() == nullptr ||
            mayReadAnyField())
            return;
        if (planKept && plannedShown == shownFields) {
            readFields = plannedRead;
            return;
        }
        const FileDecl& decl = primary->declaration();
        std::vector<int> fields = shownFields;
        if (orderKey >= 0) // the key's values resume the reads
            for (const KeyComponent& c : decl.keys[static_cast<std::size_t>(orderKey)].components)
                fields.push_back(c.field);
        readFields = fieldsUsed(std::move(fields));
        if (readFields.size() >= decl.fields.size())
            readFields.clear();
        plannedShown = shownFields;
        plannedRead = readFields;
        planKept = true;
    }

    SqliteFile* sqlitePrimary() const { return primarySqlite; }

    void translateFilter()
    {
        sqlFilter.clear();
        sqlComplete = false;
        SqliteFile* file = sqlitePrimary();
        if (!hasFilter || !filterOk || !translate || file == nullptr ||
            file->columnMap() == nullptr)
            return;
        const expr::SqlFilter f = expr::SqlFilter::translate(
            filterText, TableNames(file->declaration(), *file->columnMap()));
        sqlFilter = f.where;
        sqlComplete = f.complete && !f.where.empty();
    }

    // Compiles what changed since (bindings change with joins and the extra binder).
    int compile()
    {
        if (compiled)
            return orderOk && filterOk
                       ? 0
                       : fileerrors::set(InvalidFileDeclaration,
                                         QStringLiteral("view: bad order or filter"));
        compiled = true;
        const int a = compileOrder();
        const int b = compileFilter();
        return a != 0 ? a : b;
    }

    // The primary key that the order text reads in, -1 for record order (no order), -2 when
    // the rows must be sorted.
    int matchingKey() const
    {
        const QString text = orderText.trimmed();
        if (text.isEmpty())
            return -1;
        struct Term {
            bool descending = false;
            bool upper = false;
            std::string name;
        };
        std::vector<Term> terms;
        for (QString part : text.split(QLatin1Char(','))) {
            part = part.trimmed();
            Term t;
            if (part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-'))) {
                t.descending = part.startsWith(QLatin1Char('-'));
                part = part.mid(1).trimmed();
            }
            if (part.startsWith(QStringLiteral("UPPER("), Qt::CaseInsensitive) &&
                part.endsWith(QLatin1Char(')'))) {
                t.upper = true;
                part = part.mid(6, part.size() - 7).trimmed();
            }
            t.name = part.toStdString();
            terms.push_back(t);
        }
        const FileDecl& d = primary->declaration();
        for (std::size_t k = 0; k < d.keys.size(); ++k) {
            const KeyDecl& key = d.keys[k];
            if (terms.size() > key.components.size())
                continue;
            bool match = true;
            for (std::size_t i = 0; i < terms.size() && match; ++i) {
                const KeyComponent& c = key.components[i];
                const FieldDecl& f = d.fields[static_cast<std::size_t>(c.field)];
                const bool isText = keys::isTextField(f);
                match = terms[i].descending == c.descending &&
                        terms[i].upper == (isText && key.caseInsensitive) &&
                        d.fieldIndex(terms[i].name) == c.field &&
                        terms[i].name.find(':') != std::string::npos;
            }
            if (match)
                return static_cast<int>(k);
        }
        return -2;
    }

    // Fills the joined files' buffers for the primary record in its buffer. False when an
    // inner join finds no record.
    bool joinAll(bool cached = false)
    {
        for (Join& j : joins) {
            const FileDecl& pd = j.parent->declaration();
            const FileDecl& cd = j.file->declaration();
            std::string link;
            if (cached) {
                for (int f : j.parentFields) {
                    const FieldDecl& fd = pd.fields[static_cast<std::size_t>(f)];
                    link.append(j.parent->record() + fd.offset, static_cast<std::size_t>(fd.size));
                }
                if (const auto it = j.found.find(link); it != j.found.end()) {
                    j.pos = it->second.first;
                    std::copy(it->second.second.begin(), it->second.second.end(), j.file->record());
                    if (j.pos == 0 && j.inner)
                        return false;
                    continue;
                }
            }
            const KeyDecl& key = cd.keys[static_cast<std::size_t>(j.key)];
            keys::Values want;
            j.file->clearRecord();
            for (std::size_t i = 0; i < j.parentFields.size(); ++i) {
                want.push_back(keys::fieldValue(
                    pd.fields[static_cast<std::size_t>(j.parentFields[i])], j.parent->record()));
                setField(cd.fields[static_cast<std::size_t>(key.components[i].field)],
                         j.file->record(), want.back());
            }
            bool found = j.file->setFromRecord(j.key) == 0 && j.file->next() == 0;
            for (std::size_t i = 0; found && i < want.size(); ++i) {
                const FieldDecl& f = cd.fields[static_cast<std::size_t>(key.components[i].field)];
                found = keys::compareValue(f, key.caseInsensitive,
                                           keys::fieldValue(f, j.file->record()), want[i]) == 0;
            }
            j.pos = found ? j.file->position() : 0;
            if (!found)
                j.file->clearRecord();
            if (cached)
                j.found.emplace(
                    std::move(link),
                    std::pair{j.pos, std::string(j.file->record(),
                                                 static_cast<std::size_t>(cd.recordSize))});
            if (!found && j.inner)
                return false;
        }
        return true;
    }

    // Chooses how the next sequence reads: through the order's key when it holds every row
    // the filter can let through, else sorted in memory.
    void chooseStream()
    {
        choicePending = false;
        if (!emptyLeftOut)
            return;
        SqliteFile* file = sqlitePrimary();
        streamKey = file != nullptr && file->keyHoldsAll(orderKey, sqlFilter) ? orderKey : -2;
    }

    // As chooseStream(), but on a database file the check waits for the first read, which
    // makes it in the same read transaction as the first records (step()).
    void chooseAtFirstRead()
    {
        if (!emptyLeftOut || sqlitePrimary() == nullptr)
            return chooseStream();
        streamKey = orderKey;
        choicePending = true;
    }

    // Settles the choice set() left open: reading goes on through the key when it holds every
    // row, else the rows are gathered in order.
    int settleChoice(bool keyHolds)
    {
        choicePending = false;
        if (keyHolds)
            return 0;
        streamKey = -2;
        const int rc = gather();
        nextAt = 0;
        prevAt = static_cast<std::ptrdiff_t>(rows.size()) - 1;
        prevFromEnd = partial;
        return rc;
    }

    int step(int dir)
    {
        if (choicePending) {
            SqliteFile* file = sqlitePrimary();
            if (file->keyHeldAll(orderKey, sqlFilter)) {
                // The key held every row before: the first records are read first, and the
                // file tells from the state they were read at whether it still does. Else it
                // is asked again; when a record the key leaves out has come since, the records
                // read are dropped and the rows are gathered instead.
                const int rc = stepStream(dir);
                if (file->keyHeldForFetch(orderKey, sqlFilter) || keyHoldsAllTogether()) {
                    choicePending = false;
                    return rc;
                }
            } else {
                // One read transaction for the check and the first records: the file's shared
                // lock is taken once, as a plain query of the first page takes it.
                SqliteFile::ReadTogether together(file);
                if (file->keyHoldsAll(orderKey, sqlFilter)) {
                    choicePending = false;
                    return stepStream(dir);
                }
            }
            // Gathering may attach the joined files, which a read transaction would refuse.
            if (int rc = settleChoice(false))
                return rc;
        }
        return streamKey >= -1 ? stepStream(dir) : stepSorted(dir);
    }

    bool accepted() { return !hasFilter || filter.test(); }
    // For a row the database returned under sqlFilter.
    bool acceptedRead() { return sqlComplete || accepted(); }

    // Whether the order or a filter tested here names the extra binder's names, which may
    // read any field.
    bool mayReadAnyField() const { return orderExtra || (filterExtra && !sqlComplete); }

    // `out` with the primary fields the view reads of a row to order, filter and join it,
    // sorted, each once.
    std::vector<int> fieldsUsed(std::vector<int> out) const
    {
        out.insert(out.end(), orderFields.begin(), orderFields.end());
        if (!sqlComplete)
            out.insert(out.end(), filterFields.begin(), filterFields.end());
        for (const Join& j : joins)
            if (j.parent == primary)
                out.insert(out.end(), j.parentFields.begin(), j.parentFields.end());
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // The primary fields a sorted view must read to order, filter and join its rows; empty
    // when it must read whole records.
    std::vector<int> fieldsToGather() const
    {
        return mayReadAnyField() ? std::vector<int>{} : fieldsUsed({});
    }

    // Gathers the rows of a sorted view with their order values; they are put in order as
    // they are read (place()).
    int build()
    {
        rows.clear();
        sortedFront = 0;
        sortedBack = 0;
        partial = false;
        for (Join& j : joins)
            j.found.clear();
        auto take = [this](std::int64_t pos) {
            if (!joinAll(true) || !acceptedRead())
                return;
            Row r;
            r.pos.push_back(pos);
            for (const Join& j : joins)
                r.pos.push_back(j.pos);
            order.evaluate(r.keys);
            rows.push_back(std::move(r));
        };
        int rc = 0;
        SqliteFile* file = sqlitePrimary();
        const std::vector<int> fields = fieldsToGather();
        if (file != nullptr && file->columnMap() != nullptr && !fields.empty()) {
            // Only the columns the order, the filter and the joins need are read.
            primary->clearRecord();
            rc = file->scanFields(fields, sqlFilter, file->record(), take);
        } else {
            if ((rc = primary->setRecordOrder(0)) != 0)
                return rc;
            RowFilterScope scope(sqlFilter.empty() ? nullptr : sqlitePrimary(), sqlFilter);
            while ((rc = primary->next()) == 0)
                take(primary->position());
            if (rc == RecordNotAvailable)
                rc = 0;
        }
        for (Join& j : joins)
            j.found.clear();
        return rc;
    }

    // The first `limit` rows of a sorted view read in order by the database; false when it
    // cannot read this view (the rows are then gathered with build()).
    bool readFirstRows(std::size_t limit)
    {
        if (!sqlOrder || orderExtra)
            return false;
        const ViewOrderSql query(primary, {joins.begin(), joins.end()}, orderText, sqlFilter);
        std::vector<std::int64_t> positions;
        if (!query.usable() || query.firstRows(limit, positions) != 0)
            return false;
        rows.clear();
        for (std::int64_t pos : positions)
            rows.push_back(Row{{pos}, {}});
        partial = rows.size() == limit;
        sortedFront = rows.size();
        sortedBack = 0;
        return true;
    }

    // Gathers the sorted rows: their first rows from the database when it can order them.
    int gather() { return readFirstRows(FirstRows) ? 0 : build(); }

    // Makes the sorted rows hold row `i` (or every row), asking the database for more rows or
    // gathering and sorting them all here.
    int extend(std::size_t i)
    {
        if (i == SIZE_MAX)
            return build();
        const std::size_t want = std::max(rows.size() * RowsGrowth, i + FirstRows);
        return want <= MostRowsAsked && readFirstRows(want) ? 0 : build();
    }

    // The index of the sorted row of primary position `pos`; rows.size() when none has it.
    std::size_t find(std::int64_t pos) const
    {
        std::size_t i = 0;
        while (i < rows.size() && rows[i].pos[0] != pos)
            ++i;
        return i;
    }

    // The order of the sorted rows; rows of equal order values keep their record order.
    bool before(const Row& a, const Row& b) const
    {
        const int c = order.compare(a.keys, b.keys);
        return c != 0 ? c < 0 : a.pos[0] < b.pos[0];
    }

    // Puts row `i` in its place, sorting from the end that `dir` reads towards: a page at
    // either end costs one pass over the rows, not a sort of them all.
    void place(std::size_t i, int dir)
    {
        const std::size_t n = rows.size();
        if (i < sortedFront || i + sortedBack >= n || sortedFront + sortedBack >= n)
            return;
        auto less = [this](const Row& a, const Row& b) { return before(a, b); };
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(sortedFront);
        const auto last = rows.end() - static_cast<std::ptrdiff_t>(sortedBack);
        if (dir > 0) {
            const std::size_t want =
                std::min(n - sortedBack, std::max(i + 1, 2 * sortedFront + 64));
            std::partial_sort(first, rows.begin() + static_cast<std::ptrdiff_t>(want), last, less);
            sortedFront = want;
        } else {
            const std::size_t want =
                std::min(n - sortedFront, std::max(n - i, 2 * sortedBack + 64));
            const auto cut = rows.end() - static_cast<std::ptrdiff_t>(want);
            std::nth_element(first, cut, last, less);
            std::sort(cut, last, less);
            sortedBack = want;
        }
    }

    void placeAll()
    {
        if (sortedFront + sortedBack >= rows.size())
            return;
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(sortedFront),
                  rows.end() - static_cast<std::ptrdiff_t>(sortedBack),
                  [this](const Row& a, const Row& b) { return before(a, b); });
        sortedFront = rows.size() - sortedBack;
    }

    // Reads row `i` of the sorted rows again; false when it is gone or no longer passes.
    int readRow(std::size_t i)
    {
        const Row& r = rows[i];
        if (int rc = primary->getPosition(r.pos[0]))
            return rc;
        if (!joinAll() || !accepted())
            return RecordNotFound;
        return 0;
    }

    int stepSorted(int dir)
    {
        if (partial && dir < 0 && prevFromEnd) {
            if (int rc = extend(SIZE_MAX))
                return rc;
            prevAt = static_cast<std::ptrdiff_t>(rows.size()) - 1;
        }
        prevFromEnd = false;
        for (;;) {
            if (partial && dir > 0 && nextAt >= static_cast<std::ptrdiff_t>(rows.size()))
                if (int rc = extend(static_cast<std::size_t>(nextAt)))
                    return rc;
            const std::ptrdiff_t i = dir > 0 ? nextAt : prevAt;
            if (i < 0 || i >= static_cast<std::ptrdiff_t>(rows.size())) {
                atEnd = true;
                if (dir > 0)
                    prevAt = static_cast<std::ptrdiff_t>(rows.size()) - 1;
                else
                    nextAt = 0;
                return fileerrors::set(RecordNotAvailable, QStringLiteral("end of the view"));
            }
            nextAt = i + 1;
            prevAt = i - 1;
            place(static_cast<std::size_t>(i), dir);
            const int rc = readRow(static_cast<std::size_t>(i));
            if (rc == RecordNotFound)
                continue; // deleted or changed since the view was set
            if (rc != 0)
                return rc;
            atEnd = false;
            fileerrors::clear();
            return 0;
        }
    }

    // keyHoldsAll in a read transaction of its own, in which the file can remember the answer.
    bool keyHoldsAllTogether()
    {
        SqliteFile::ReadTogether together(sqlitePrimary());
        return sqlitePrimary()->keyHoldsAll(orderKey, sqlFilter);
    }

    int stepStream(int dir)
    {
        RowFilterScope scope(sqlFilter.empty() ? nullptr : sqlitePrimary(), sqlFilter);
        ReadFieldsScope fields(readFields.empty() ? nullptr : sqlitePrimary(), readFields);
        for (;;) {
            const int rc = dir > 0 ? primary->next() : primary->previous();
            if (rc != 0) {
                atEnd = rc == RecordNotAvailable;
                return rc;
            }
            if (joinAll() && acceptedRead()) {
                atEnd = false;
                return 0;
            }
        }
    }
};

View::View(RecordFile* primary) : d(std::make_unique<Impl>())
{
    d->primary = primary;
    d->primarySqlite = dynamic_cast<SqliteFile*>(primary);
}

View::~View() = default;

int View::join(RecordFile* file, int key, RecordFile* parent, std::vector<int> parentFields,
               bool inner)
{
    const auto all = d->files();
    if (file == nullptr || std::find(all.begin(), all.end(), parent) == all.end())
        return fileerrors::set(InvalidFileDeclaration, QStringLiteral("view: unknown parent file"));
    const FileDecl& cd = file->declaration();
    if (key < 0 || key >= static_cast<int>(cd.keys.size()) || parentFields.empty() ||
        parentFields.size() > cd.keys[static_cast<std::size_t>(key)].components.size())
        return fileerrors::set(InvalidFileDeclaration,
                               QString::fromStdString(cd.label) + QStringLiteral(": bad join key"));
    for (int f : parentFields)
        if (f < 0 || f >= static_cast<int>(parent->declaration().fields.size()))
            return fileerrors::set(InvalidFileDeclaration, QStringLiteral("view: bad link field"));
    d->joins.push_back({{file, key, parent, std::move(parentFields), inner}});
    d->compiled = false;
    fileerrors::clear();
    return 0;
}

void View::setBinder(const expr::Binder* extra)
{
    d->extra = extra;
    d->compiled = false;
}

int View::setOrder(const QString& order)
{
    // A list sets its order again at every reload: the same text compiles to the same order.
    if (d->compiled && d->orderOk && order == d->orderText) {
        fileerrors::clear();
        return 0;
    }
    d->orderText = order;
    if (!d->compiled) {
        if (int rc = d->compile(); rc != 0 && !d->orderOk)
            return rc;
    } else if (int rc = d->compileOrder())
        return rc;
    fileerrors::clear();
    return 0;
}

int View::setFilter(const QString& filter)
{
    if (d->compiled && d->filterOk && filter == d->filterText) {
        fileerrors::clear();
        return 0;
    }
    d->filterText = filter;
    if (!d->compiled) {
        if (int rc = d->compile(); rc != 0 && !d->filterOk)
            return rc;
    } else if (int rc = d->compileFilter())
        return rc;
    fileerrors::clear();
    return 0;
}

int View::set()
{
    if (int rc = d->compile())
        return rc;
    d->atEnd = false;
    d->chooseAtFirstRead();
    int rc = 0;
    if (d->streamKey == -1)
        rc = d->primary->setRecordOrder(0);
    else if (d->streamKey >= 0)
        rc = d->primary->set(d->streamKey);
    else {
        rc = d->gather();
        d->nextAt = 0;
        d->prevAt = static_cast<std::ptrdiff_t>(d->rows.size()) - 1;
        d->prevFromEnd = d->partial;
    }
    if (rc == 0)
        fileerrors::clear();
    return rc;
}

int View::setFromRecord()
{
    if (int rc = d->compile())
        return rc;
    d->atEnd = false;
    d->chooseStream();
    if (d->streamKey >= 0)
        return d->primary->setFromRecord(d->streamKey);
    if (d->streamKey == -1)
        return d->primary->setRecordOrder(d->primary->position());
    std::vector<expr::Value> want;
    d->order.evaluate(want);
    if (int rc = d->build())
        return rc;
    d->placeAll();
    const auto lo = std::lower_bound(d->rows.begin(), d->rows.end(), want,
                                     [&](const Impl::Row& r, const std::vector<expr::Value>& w) {
                                         return d->order.compare(r.keys, w) < 0;
                                     });
    const auto hi = std::upper_bound(d->rows.begin(), d->rows.end(), want,
                                     [&](const std::vector<expr::Value>& w, const Impl::Row& r) {
                                         return d->order.compare(w, r.keys) < 0;
                                     });
    d->nextAt = lo - d->rows.begin();
    d->prevAt = (hi - d->rows.begin()) - 1;
    fileerrors::clear();
    return 0;
}

void View::setShownFields(const std::vector<int>& fields)
{
    if (fields == d->shownFields)
        return;
    d->shownFields = fields;
    if (d->compiled)
        d->planReadFields();
}

int View::next()
{
    return d->step(+1);
}

int View::previous()
{
    return d->step(-1);
}

bool View::eof() const
{
    return d->atEnd;
}

View::RowPositions View::positions() const
{
    RowPositions out;
    positions(out);
    return out;
}

void View::positions(RowPositions& out) const
{
    // A row's positions are written over those of the row it takes the place of: the array
    // is resized only when the view's joins have changed.
    const auto n = static_cast<qsizetype>(d->joins.size()) + 1;
    if (out.size() != n)
        out.resize(n);
    out[0] = d->primary->position();
    for (qsizetype i = 1; i < n; ++i)
        out[i] = d->joins[static_cast<std::size_t>(i - 1)].pos;
}

const expr::Binder& View::names() const
{
    return *d;
}

int View::reget(const RowPositions& positions)
{
    if (static_cast<std::size_t>(positions.size()) != d->joins.size() + 1)
        return fileerrors::set(RecordNotFound, QStringLiteral("view: positions of another view"));
    if (d->choicePending)
        if (int rc = d->settleChoice(d->sqlitePrimary()->keyHoldsAll(d->orderKey, d->sqlFilter)))
            return rc;
    // A row beyond the first rows the database gave needs every row gathered, which uses the
    // record buffers: before the row is read into them.
    if (d->streamKey == -2 && d->partial && d->find(positions[0]) == d->rows.size())
        if (int rc = d->extend(SIZE_MAX))
            return rc;
    if (int rc = d->primary->getPosition(positions[0]))
        return rc;
    for (std::size_t i = 0; i < d->joins.size(); ++i) {
        Impl::Join& j = d->joins[i];
        j.pos = positions[i + 1];
        if (j.pos == 0)
            j.file->clearRecord();
        else if (int rc = j.file->getPosition(j.pos))
            return rc;
    }
    if (d->streamKey == -2) {
        d->placeAll();
        if (const std::size_t i = d->find(positions[0]); i < d->rows.size()) {
            d->nextAt = static_cast<std::ptrdiff_t>(i) + 1;
            d->prevAt = static_cast<std::ptrdiff_t>(i) - 1;
        }
        d->prevFromEnd = false;
    }
    d->atEnd = false;
    fileerrors::clear();
    return 0;
}

int View::scan(const std::vector<int>& fields, const std::function<void()>& row)
{
    if (int rc = d->compile())
        return rc;
    std::vector<std::vector<char>> saved;
    for (RecordFile* f : d->files())
        saved.emplace_back(f->record(), f->record() + f->declaration().recordSize);
    int rc = 0;
    SqliteFile* file = d->sqlitePrimary();
    if (file != nullptr && file->columnMap() != nullptr && d->joins.empty() &&
        (!d->hasFilter || d->sqlComplete)) {
        rc =
            file->scanFields(fields, d->sqlFilter, file->record(), [&row](std::int64_t) { row(); });
    } else {
        // Record order: the rows come as they lie, with no sorting, and whole: the fields asked
        // for need not be among those shown.
        const int key = d->streamKey;
        d->streamKey = -1;
        std::vector<int> shown;
        std::swap(shown, d->readFields);
        rc = d->primary->setRecordOrder(0);
        while (rc == 0 && (rc = d->stepStream(+1)) == 0)
            row();
        d->streamKey = key;
        std::swap(shown, d->readFields);
        if (rc == RecordNotAvailable)
            rc = 0;
    }
    const auto files = d->files();
    for (std::size_t i = 0; i < files.size(); ++i)
        std::copy(saved[i].begin(), saved[i].end(), files[i]->record());
    if (rc == 0)
        fileerrors::clear();
    return rc;
}

bool View::sumProducts(const std::vector<ProductSum>& sums, std::int64_t& count,
                       std::vector<Decimal>& out)
{
    if (d->compile() != 0)
        return false;
    SqliteFile* file = d->sqlitePrimary();
    if (file == nullptr || file->columnMap() == nullptr || !d->joins.empty() ||
        (d->hasFilter && !d->sqlComplete))
        return false;
    return sumInDatabase(*file, d->sqlFilter, sums, count, out);
}

std::vector<RecordFile*> View::files() const
{
    return d->files();
}

void View::setSqlOrder(bool on)
{
    d->sqlOrder = on;
}

void View::setSqlFilter(bool on)
{
    d->translate = on;
    d->translateFilter();
}

std::string View::sqlFilter() const
{
    return d->sqlFilter;
}

} // namespace tvx
