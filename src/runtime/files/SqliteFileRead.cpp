#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFileImpl.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>

namespace tvx {
namespace {

using namespace sqlitefile;

// A first read fetches a list page's worth of records at once; reading on fetches more.
constexpr int FirstBatch = 20;
constexpr int MaxBatch = 256;
// Records read ahead are served for at most this long before the file is asked again.
constexpr auto BatchLife = std::chrono::milliseconds(300);

// The time that records read ahead are measured by. Every read asks it, and a clock of a few
// milliseconds' resolution costs a fraction of a precise one: ample for their life.
std::chrono::steady_clock::time_point readClock()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
        return std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
#endif
    return std::chrono::steady_clock::now();
}

} // namespace

// ---- Values and encryption -----------------------------------------------------------------

keys::Values SqliteFile::valuesOf(int key, const char* rec) const
{
    if (key < 0)
        return {};
    return keys::keyValues(m_decl, m_decl.keys[static_cast<std::size_t>(key)], rec);
}

keys::Values SqliteFile::anchorValues(int key, const char* rec) const
{
    // Only the key order worked out in memory compares with them; the others bind the record.
    return m_encrypted ? valuesOf(key, rec) : keys::Values{};
}

unsigned SqliteFile::bindKey(sqlite3_stmt* st, int key, const char* rec, int first)
{
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    unsigned nulls = 0;
    for (std::size_t c = 0; c < k.components.size(); ++c) {
        const SqlValue v = m_columns.encode(k.components[c].field, rec, m_texts[0]);
        if (v.type == SqlValue::Type::Null)
            nulls |= 1u << c;
        sqlitedb::bind(st, first + static_cast<int>(c), v);
    }
    return nulls;
}

unsigned SqliteFile::nullMask(int key, const char* rec)
{
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    unsigned nulls = 0;
    for (std::size_t c = 0; c < k.components.size(); ++c)
        if (m_columns.nullable(k.components[c].field) &&
            m_columns.encode(k.components[c].field, rec, m_texts[0]).type == SqlValue::Type::Null)
            nulls |= 1u << c;
    return nulls;
}

std::optional<std::string> SqliteFile::sealed(const char* rec) const
{
    return crypto::seal(m_key, std::string_view(rec, static_cast<std::size_t>(m_decl.recordSize)));
}

std::optional<std::string> SqliteFile::unsealed(const void* data, int size) const
{
    return crypto::open(
        m_key, std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)));
}

// Reads the current row of `st` (pos, ver, then the record as selectList() gives it): 0, or 36
// for a record of the wrong size, one that does not unseal, or a column that holds no value of
// its field.
int SqliteFile::readRow(sqlite3_stmt* st, Row& row, const std::vector<int>* fields)
{
    row.pos = sqlite3_column_int64(st, 0);
    row.partial = false;
    // A record its columns give back has no bytes of its own (asking the type first spares
    // the usual NULL a call).
    const bool ownBytes = m_encrypted || (sqlite3_column_type(st, 2) != SQLITE_NULL &&
                                          sqlite3_column_bytes(st, 2) > 0);
    // A record read in part is never written back: its version is not needed.
    row.ver = fields == nullptr || ownBytes ? sqlite3_column_int64(st, 1) : 0;
    if (!ownBytes) {
        row.data.resize(m_blank.size()); // a row read before has the size already
        std::memcpy(row.data.data(), m_blank.data(), m_blank.size());
        const std::size_t n = fields != nullptr ? fields->size() : m_decl.fields.size();
        for (std::size_t i = 0; i < n; ++i) {
            const int field = fields != nullptr ? (*fields)[i] : static_cast<int>(i);
            if (!m_columns.decode(field, sqlitedb::column(st, static_cast<int>(i) + 3),
                                  row.data.data()))
                return fail(
                    InvalidDataFile,
                    q(m_name) +
                        QStringLiteral(": record %1: column %2 holds no value of "
                                       "its field")
                            .arg(row.pos)
                            .arg(q(m_columns.columns()[static_cast<std::size_t>(field)].name)));
        }
        row.partial = fields != nullptr;
        return 0;
    }
    const int bytes = sqlite3_column_bytes(st, 2);
    const void* blob = sqlite3_column_blob(st, 2);
    if (m_encrypted) {
        auto plain = unsealed(blob, bytes);
        if (!plain || static_cast<int>(plain->size()) != m_decl.recordSize)
            return fail(InvalidDataFile,
                        q(m_name) + QStringLiteral(": record %1 is damaged").arg(row.pos));
        row.data = std::move(*plain);
        return 0;
    }
    if (bytes != m_decl.recordSize)
        return fail(InvalidDataFile,
                    q(m_name) + QStringLiteral(": record %1 has a wrong size").arg(row.pos));
    row.data.assign(static_cast<const char*>(blob), static_cast<std::size_t>(bytes));
    return 0;
}

// ---- Reading -------------------------------------------------------------------------------

std::string SqliteFile::orderBy(int key, int dir) const
{
    if (key < 0)
        return dir > 0 ? "pos" : "pos DESC";
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    std::string s;
    for (std::size_t c = 0; c < k.components.size(); ++c) {
        const bool desc = k.components[c].descending != (dir < 0);
        s += m_columns.keyTerm(k, static_cast<int>(c)) + (desc ? " DESC," : ",");
    }
    return s + (dir > 0 ? "pos" : "pos DESC");
}

// The records after the anchor in direction `dir`: the values are ?1..?n, the position ?n+1.
// Written as an OR of "equal prefix, then beyond" terms, with a bound on the first component
// so that the key's index is entered at the anchor. An empty date or time is NULL, which sorts
// before every value: the terms on such columns say so where SQL's comparisons would not.
std::string SqliteFile::afterCondition(int key, int dir, bool inclusive, unsigned nulls,
                                       bool anyPosition) const
{
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    const int n = static_cast<int>(k.components.size());
    auto param = [](int i) { return "?" + std::to_string(i); };
    auto isNull = [&](int c) { return (nulls >> c & 1u) != 0; };
    auto nullable = [&](int c) {
        return m_columns.nullable(k.components[static_cast<std::size_t>(c)].field);
    };
    auto col = [&](int c) { return m_columns.keyTerm(k, c); };
    // Column c beyond (or, with `orEqual`, at or beyond) the anchor in SQL's own order: up
    // (`up`) or down.
    auto beyond = [&](int c, bool up, bool orEqual) -> std::string {
        const std::string op = std::string(up ? ">" : "<") + (orEqual ? "=" : "");
        if (isNull(c)) {
            if (up)
                return orEqual ? "1" : col(c) + " IS NOT NULL";
            return orEqual ? col(c) + " IS NULL" : "0";
        }
        if (!up && nullable(c))
            return "(" + col(c) + op + param(c + 1) + " OR " + col(c) + " IS NULL)";
        return col(c) + op + param(c + 1);
    };
    auto equal = [&](int c) {
        if (isNull(c))
            return col(c) + " IS NULL";
        return col(c) + "=" + param(c + 1);
    };
    auto up = [&](int c) {
        return k.components[static_cast<std::size_t>(c)].descending == (dir < 0);
    };
    // From the values on, whatever the position (a search by value): at or beyond them.
    if (anyPosition && n == 1)
        return beyond(0, up(0), true);
    // A key whose columns hold no NULL and all run the way the positions run is resumed with
    // one row-value comparison, with which SQLite enters the index right at the anchor; with
    // the terms below it enters at the first column's value and passes over every record that
    // shares it, which for a key of several columns can be most of the file. The collations go
    // on the values: SQLite seeks on a row value only when its columns stand bare.
    bool rowValue = true;
    for (int c = 0; c < n; ++c)
        rowValue = rowValue && !nullable(c) && up(c) == (anyPosition ? up(0) : dir > 0);
    if (rowValue) {
        std::string columns;
        std::string values;
        for (int c = 0; c < n; ++c) {
            const int field = k.components[static_cast<std::size_t>(c)].field;
            columns += (c ? "," : "") +
                       ColumnMap::quote(m_columns.columns()[static_cast<std::size_t>(field)].name);
            values += (c ? "," : "") + param(c + 1) + m_columns.keyCollation(k, c);
        }
        const bool orEqual = anyPosition || inclusive;
        if (!anyPosition) {
            // The row id has no collation of its own: naming one lets SQLite seek on it too.
            columns += ",pos";
            values += "," + param(n + 1) + " COLLATE BINARY";
        }
        return "(" + columns + ")" + (up(0) ? ">" : "<") + (orEqual ? "=" : "") + "(" + values +
               ")";
    }
    std::string s = "(" + beyond(0, up(0), true) + ") AND (";
    std::string prefix;
    for (int c = 0; c < n; ++c) {
        s += "(" + prefix + beyond(c, up(c), false) + ") OR ";
        prefix += equal(c) + " AND ";
    }
    if (anyPosition)
        s += "(" + prefix + "1))";
    else
        s += "(" + prefix + "pos" + (dir > 0 ? ">" : "<") + (inclusive ? "=" : "") + param(n + 1) +
             "))";
    return s;
}

std::string& SqliteFile::readSql(int key, int dir, int kind, int limit, unsigned nulls,
                                 const std::vector<int>* fields)
{
    static const std::vector<int> whole;
    const std::vector<int>& read = fields ? *fields : whole;
    if (m_lastRead != nullptr) {
        const auto& [schema, lastKey, lastDir, lastKind, lastLimit, lastNulls, filter, lastFields] =
            m_lastRead->first;
        if (lastKey == key && lastDir == dir && lastKind == kind && lastLimit == limit &&
            lastNulls == nulls && lastFields == read && schema == m_schema && filter == rowFilter())
            return m_lastRead->second;
    }
    m_lastRead =
        &*m_readSql.try_emplace({m_schema, key, dir, kind, limit, nulls, rowFilter(), read}).first;
    return m_lastRead->second;
}

int SqliteFile::fetch(int dir, const Anchor& anchor, int limit, std::vector<Row>& out,
                      const std::vector<int>* fields)
{
    if (m_encrypted) {
        out.clear();
        return fetchInMemory(dir, anchor, limit, out);
    }
    const int key = m_seqKey;
    const bool anyPosition = !anchor.start && anchor.inclusive &&
                             anchor.pos == (dir > 0 ? std::numeric_limits<std::int64_t>::min()
                                                    : std::numeric_limits<std::int64_t>::max());
    const int kind = anchor.start ? 0 : (anyPosition ? 3 : (anchor.inclusive ? 2 : 1));
    const unsigned nulls = key >= 0 && !anchor.start ? nullMask(key, anchor.record.data()) : 0;
    std::string& sql = readSql(key, dir, kind, limit, nulls, fields);
    if (sql.empty()) {
        std::string where;
        if (key >= 0) {
            where = excludeCondition(key);
            if (!anchor.start)
                where += (where.empty() ? "" : " AND ") +
                         afterCondition(key, dir, anchor.inclusive, nulls, anyPosition);
        } else if (!anchor.start) {
            where =
                std::string("pos") + (dir > 0 ? ">" : "<") + (anchor.inclusive ? "=" : "") + "?1";
        }
        if (!rowFilter().empty())
            where += (where.empty() ? "(" : " AND (") + rowFilter() + ")";
        sql = "SELECT " + selectList(fields) + " FROM " + table() +
              (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + orderBy(key, dir) +
              " LIMIT " + std::to_string(limit);
    }
    const int n =
        key >= 0 ? static_cast<int>(m_decl.keys[static_cast<std::size_t>(key)].components.size())
                 : 0;
    sqlite3_stmt* st = db().prepare(sql);
    if (st == nullptr)
        return sqlFail(sqlite3_errcode(db().handle()), "read");
    if (!anchor.start) {
        if (key >= 0)
            bindKey(st, key, anchor.record.data(), 1);
        sqlite3_bind_int64(st, n + 1, anchor.pos);
    }
    // Rows are read into the vector's existing elements so that their buffers are reused.
    std::size_t count = 0;
    int rc;
    m_fetchVersion.reset();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The state the rows are read at, while the statement holds it: what keyHoldsAll
        // remembers is compared with it.
        if (count == 0 && !m_keyHeldAt.empty())
            m_fetchVersion = readVersion();
        if (count == out.size())
            out.emplace_back();
        if (int bad = readRow(st, out[count], fields)) {
            sqlite3_reset(st);
            out.clear();
            return bad;
        }
        ++count;
    }
    sqlite3_reset(st);
    out.resize(count);
    if (rc != SQLITE_DONE)
        return sqlFail(rc, "read");
    return 0;
}

int SqliteFile::loadAll(std::vector<Row>& rows)
{
    rows.clear();
    sqlite3_stmt* st = db().prepare(sql(Sql::All));
    if (st == nullptr)
        return sqlFail(sqlite3_errcode(db().handle()), "read");
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row row;
        if (int bad = readRow(st, row)) {
            sqlite3_reset(st);
            return bad;
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? 0 : sqlFail(rc, "read");
}

// Key order worked out in memory, for files whose key values are not on disk.
int SqliteFile::fetchInMemory(int dir, const Anchor& anchor, int limit, std::vector<Row>& out)
{
    std::vector<Row> rows;
    if (int rc = loadAll(rows))
        return rc;
    const int key = m_seqKey;
    struct Item {
        keys::Values values;
        Row* row;
    };
    std::vector<Item> items;
    for (Row& r : rows) {
        Item it{valuesOf(key, r.data.data()), &r};
        if (key >= 0 &&
            keys::excluded(m_decl, m_decl.keys[static_cast<std::size_t>(key)], it.values))
            continue;
        items.push_back(std::move(it));
    }
    auto cmp = [&](const keys::Values& a, std::int64_t pa, const keys::Values& b, std::int64_t pb) {
        if (key < 0)
            return pa < pb ? -1 : (pa > pb ? 1 : 0);
        return keys::compareKey(m_decl, m_decl.keys[static_cast<std::size_t>(key)], a, pa, b, pb);
    };
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return cmp(a.values, a.row->pos, b.values, b.row->pos) < 0;
    });
    if (dir < 0)
        std::reverse(items.begin(), items.end());
    for (const Item& it : items) {
        if (!anchor.start) {
            const int c = cmp(it.values, it.row->pos, anchor.values, anchor.pos) * dir;
            if (c < 0 || (c == 0 && !anchor.inclusive))
                continue;
        }
        out.push_back(std::move(*it.row));
        if (static_cast<int>(out.size()) >= limit)
            break;
    }
    return 0;
}

int SqliteFile::fetchExact(int key, const char* record, Row& out)
{
    const keys::Values values = valuesOf(key, record);
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    if (keys::excluded(m_decl, k, values))
        return fail(RecordNotFound, q(m_name) + QStringLiteral(": no such record"));
    std::vector<Row> rows;
    Anchor a;
    a.start = false;
    a.values = values;
    a.record.assign(record, static_cast<std::size_t>(m_decl.recordSize));
    a.pos = std::numeric_limits<std::int64_t>::min();
    a.inclusive = true;
    const int saveKey = m_seqKey;
    m_seqKey = key;
    const int rc = fetch(+1, a, 1, rows);
    m_seqKey = saveKey;
    if (rc != 0)
        return rc;
    if (rows.empty() ||
        keys::compareValues(m_decl, k, valuesOf(key, rows[0].data.data()), values) != 0)
        return fail(RecordNotFound, q(m_name) + QStringLiteral(": no such record"));
    out = std::move(rows[0]);
    return 0;
}

int SqliteFile::fetchPosition(std::int64_t pos, Row& out)
{
    sqlite3_stmt* st = db().prepare(sql(Sql::ByPosition));
    if (st == nullptr)
        return sqlFail(sqlite3_errcode(db().handle()), "read");
    sqlite3_bind_int64(st, 1, pos);
    const int rc = sqlite3_step(st);
    int result = 0;
    if (rc == SQLITE_ROW)
        result = readRow(st, out);
    else if (rc == SQLITE_DONE)
        result =
            fail(RecordNotFound, q(m_name) + QStringLiteral(": no record at position %1").arg(pos));
    else
        result = sqlFail(rc, "read");
    sqlite3_reset(st);
    return result;
}

SqliteFile::Anchor SqliteFile::anchorAtCurrent(bool inclusive) const
{
    Anchor a;
    a.start = false;
    a.values = anchorValues(m_seqKey, m_cur.data.data());
    a.record = m_cur.data;
    a.pos = m_cur.pos;
    a.inclusive = inclusive;
    return a;
}

void SqliteFile::resolveAnchors()
{
    for (Anchor* a : {&m_nextFrom, &m_prevFrom})
        if (a->atCurrent)
            *a = anchorAtCurrent(a->inclusive);
}

void SqliteFile::makeCurrent(Row& row)
{
    m_cur.pos = row.pos;
    m_cur.ver = row.ver;
    m_cur.partial = row.partial;
    m_cur.data.swap(row.data); // the batch keeps the old buffer for its next fetch
    std::copy(m_cur.data.begin(), m_cur.data.end(), m_buf.begin());
    readOnFromCurrent();
}

void SqliteFile::readOnFromCurrent()
{
    // Reading on is the common case and is served from the batch: the key values of the
    // anchor are only worked out when a new batch is fetched. While reading on, both anchors
    // already stand at the current record.
    if (!m_nextFrom.atCurrent || !m_prevFrom.atCurrent) {
        m_nextFrom = Anchor{false, true, {}, {}, 0, false};
        m_prevFrom = m_nextFrom;
    }
    m_hasSeq = true;
    m_eof = false;
}

int SqliteFile::get(int key)
{
    if (int rc = needOpen())
        return rc;
    if (int rc = checkKey(key))
        return rc;
    dropBatch();
    Row row;
    if (int rc = fetchExact(key, m_buf.data(), row))
        return rc;
    m_seqKey = key;
    makeCurrent(row);
    return ok();
}

int SqliteFile::getPosition(std::int64_t position)
{
    if (int rc = needOpen())
        return rc;
    dropBatch();
    Row row;
    if (int rc = fetchPosition(position, row))
        return rc;
    makeCurrent(row);
    return ok();
}

int SqliteFile::set(int key)
{
    if (int rc = needOpen())
        return rc;
    if (int rc = checkKey(key))
        return rc;
    dropBatch();
    m_seqKey = key;
    m_nextFrom = Anchor{};
    m_prevFrom = Anchor{};
    m_hasSeq = true;
    m_eof = false;
    return ok();
}

int SqliteFile::setFromRecord(int key)
{
    if (int rc = set(key))
        return rc;
    const keys::Values v = anchorValues(key, m_buf.data());
    const std::string rec(m_buf.begin(), m_buf.end());
    m_nextFrom = Anchor{false, false, v, rec, std::numeric_limits<std::int64_t>::min(), true};
    m_prevFrom = Anchor{false, false, v, rec, std::numeric_limits<std::int64_t>::max(), true};
    return ok();
}

int SqliteFile::setAt(int key, std::int64_t position)
{
    if (int rc = needOpen())
        return rc;
    if (key >= 0)
        if (int rc = checkKey(key))
            return rc;
    dropBatch();
    Row row;
    if (int rc = fetchPosition(position, row))
        return rc;
    m_seqKey = key;
    const keys::Values v = anchorValues(key, row.data.data());
    m_nextFrom = Anchor{false, false, v, row.data, position, true};
    m_prevFrom = Anchor{false, false, v, row.data, position, false};
    m_hasSeq = true;
    m_eof = false;
    return ok();
}

int SqliteFile::setRecordOrder(std::int64_t position)
{
    if (int rc = needOpen())
        return rc;
    dropBatch();
    m_seqKey = -1;
    m_hasSeq = true;
    m_eof = false;
    m_nextFrom = Anchor{};
    m_prevFrom = Anchor{};
    if (position > 0) {
        m_nextFrom = Anchor{false, false, {}, {}, position, true};
        m_prevFrom = Anchor{false, false, {}, {}, position, false};
    }
    return ok();
}

int SqliteFile::checkProgress(int dir, const Anchor& anchor, const std::vector<Row>& rows)
{
    if (m_seqKey < 0 || rows.empty())
        return 0;
    // The rows of one batch come in the index's order; only the point the next batch resumes
    // from, the last row, decides whether reading gets on. Comparing each row with the one
    // before would cost a decoding of its key values on every record.
    const KeyDecl& key = m_decl.keys[static_cast<std::size_t>(m_seqKey)];
    const bool fromStart = anchor.start || anchor.record.size() != m_buf.size();
    const Row& last = rows.back();
    const char* before = fromStart ? rows.front().data.data() : anchor.record.data();
    const std::int64_t beforePos = fromStart ? rows.front().pos : anchor.pos;
    const int order =
        keys::compareRecords(m_decl, key, last.data.data(), last.pos, before, beforePos) * dir;
    if (order < 0 || (order == 0 && !fromStart && !anchor.inclusive))
        return fail(InvalidDataFile,
                    q(m_name) + QStringLiteral(": key %1 is damaged (record %2 out of order); "
                                               "rebuild the keys")
                                    .arg(q(key.name))
                                    .arg(last.pos));
    return 0;
}

int SqliteFile::step(int dir)
{
    if (int rc = needOpen())
        return rc;
    if (!m_hasSeq) { // no order chosen yet: record order from the start
        m_seqKey = -1;
        m_nextFrom = Anchor{};
        m_prevFrom = Anchor{};
        m_hasSeq = true;
    }
    const auto now = readClock();
    if (m_batchDir != dir || m_batchAt >= m_batchFilled || now - m_batchTime > BatchLife ||
        m_batchFilter != rowFilter() || m_batchFields != readFields()) {
        const bool readingOn = m_batchDir == dir && m_batchFilled > 0;
        m_batchSize = readingOn ? std::min(m_batchSize * 2, MaxBatch) : FirstBatch;
        m_batchDir = dir;
        resolveAnchors();
        const Anchor& from = dir > 0 ? m_nextFrom : m_prevFrom;
        int rc = fetch(dir, from, m_batchSize, m_batch, m_readFields);
        if (rc == 0)
            rc = checkProgress(dir, from, m_batch);
        if (rc != 0) {
            dropBatch();
            return rc;
        }
        m_batchFilled = m_batch.size();
        m_batchFilter = rowFilter();
        m_batchFields = readFields();
        m_batchAt = 0;
        m_batchTime = now;
    }
    if (m_batchAt >= m_batchFilled) {
        dropBatch();
        m_eof = true;
        // Past the end: the other direction starts again at this end of the order.
        (dir > 0 ? m_prevFrom : m_nextFrom) = Anchor{};
        return fail(RecordNotAvailable, q(m_name) + QStringLiteral(": end of file"));
    }
    makeCurrent(m_batch[m_batchAt++]);
    return ok();
}

bool SqliteFile::keyHoldsAll(int key, const std::string& where)
{
    if (needOpen() != 0 || checkKey(key) != 0 || m_encrypted)
        return false;
    if (!m_decl.keys[static_cast<std::size_t>(key)].excludeEmpty)
        return true;
    const auto held = m_keyHeldAt.find({key, where});
    if (held != m_keyHeldAt.end() && readVersion() == held->second)
        return true;
    // A list asks at every first page: the text is kept with the reads' (as direction 0).
    std::string& sql = m_readSql[{m_schema, key, 0, 0, 1, 0, where, {}}];
    if (sql.empty())
        sql = "SELECT 1 FROM " + table() + " WHERE " + emptyCondition(key) +
              (where.empty() ? std::string() : " AND (" + where + ")") + " LIMIT 1";
    sqlite3_stmt* st = db().prepare(sql);
    if (st == nullptr)
        return false;
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return false;
    // Only an answer read inside a read transaction has a state of the database to be
    // remembered at.
    if (const std::optional<unsigned> version = readVersion()) {
        if (m_keyHeldAt.size() >= 8)
            m_keyHeldAt.clear();
        m_keyHeldAt[{key, where}] = *version;
    }
    return true;
}

bool SqliteFile::keyHeldAll(int key, const std::string& where) const
{
    return m_keyHeldAt.count({key, where}) != 0;
}

bool SqliteFile::keyHeldForFetch(int key, const std::string& where) const
{
    const auto held = m_keyHeldAt.find({key, where});
    return held != m_keyHeldAt.end() && m_fetchVersion == held->second;
}

std::optional<unsigned> SqliteFile::readVersion()
{
    sqlite3* handle = db().handle();
    // A write transaction may have changed the database without a new version yet.
    if (sqlite3_txn_state(handle, m_schema.c_str()) != SQLITE_TXN_READ)
        return std::nullopt;
    unsigned version = 0;
    if (sqlite3_file_control(handle, m_schema.c_str(), SQLITE_FCNTL_DATA_VERSION, &version) !=
        SQLITE_OK)
        return std::nullopt;
    return version;
}

SqliteFile::ReadTogether::ReadTogether(SqliteFile* file)
{
    if (file == nullptr || !file->m_open || file->inTransaction() ||
        sqlite3_get_autocommit(file->db().handle()) == 0)
        return;
    sqlite3_stmt* st = file->db().prepare("BEGIN");
    if (st == nullptr)
        return;
    if (sqlite3_step(st) == SQLITE_DONE)
        m_file = file;
    sqlite3_reset(st);
}

SqliteFile::ReadTogether::~ReadTogether()
{
    if (m_file == nullptr || sqlite3_get_autocommit(m_file->db().handle()) != 0)
        return;
    // A read has nothing to commit: ending it only gives the shared lock back.
    sqlite3_stmt* st = m_file->db().prepare("COMMIT");
    const bool ended = st != nullptr && sqlite3_step(st) == SQLITE_DONE;
    if (st != nullptr)
        sqlite3_reset(st);
    if (!ended)
        (void)m_file->db().exec("ROLLBACK");
}

int SqliteFile::scanFields(const std::vector<int>& fields, const std::string& where, char* record,
                           const std::function<void(std::int64_t)>& row)
{
    if (int rc = needOpen())
        return rc;
    if (m_encrypted)
        return fail(InvalidFileDeclaration,
                    q(m_name) + QStringLiteral(": a sealed file has no columns to read"));
    for (int f : fields)
        if (f < 0 || f >= static_cast<int>(m_decl.fields.size()))
            return fail(InvalidFileDeclaration, q(m_name) + QStringLiteral(": no field %1").arg(f));
    const std::string sql = "SELECT pos, tvx_raw" +
                            (fields.empty() ? std::string() : ", " + m_columns.columnList(fields)) +
                            " FROM " + table() +
                            (where.empty() ? std::string() : " WHERE (" + where + ")");
    sqlite3_stmt* st = db().prepare(sql);
    if (st == nullptr)
        return sqlFail(sqlite3_errcode(db().handle()), "read");
    int rc;
    int result = 0;
    while (result == 0 && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A record kept as bytes beside its columns is read from its bytes.
        if (const void* raw = sqlite3_column_blob(st, 1)) {
            if (sqlite3_column_bytes(st, 1) != m_decl.recordSize) {
                result = fail(InvalidDataFile, q(m_name) + QStringLiteral(": record %1 has a "
                                                                          "wrong size")
                                                               .arg(sqlite3_column_int64(st, 0)));
                break;
            }
            for (int f : fields) {
                const FieldDecl& fd = m_decl.fields[static_cast<std::size_t>(f)];
                std::memcpy(record + fd.offset, static_cast<const char*>(raw) + fd.offset,
                            static_cast<std::size_t>(fd.size));
            }
        } else {
            for (std::size_t i = 0; i < fields.size() && result == 0; ++i)
                if (!m_columns.decode(fields[i], sqlitedb::column(st, static_cast<int>(i) + 2),
                                      record))
                    result = fail(InvalidDataFile,
                                  q(m_name) + QStringLiteral(": record %1: column %2 holds no "
                                                             "value of its field")
                                                  .arg(sqlite3_column_int64(st, 0))
                                                  .arg(q(m_columns.columns()[fields[i]].name)));
        }
        if (result == 0)
            row(sqlite3_column_int64(st, 0));
    }
    sqlite3_reset(st);
    if (result != 0)
        return result;
    return rc == SQLITE_DONE ? ok() : sqlFail(rc, "read");
}

int SqliteFile::selectTexts(const std::string& terms, const std::string& where,
                            std::vector<std::string>& out)
{
    if (int rc = needOpen())
        return rc;
    if (m_encrypted)
        return fail(InvalidFileDeclaration,
                    q(m_name) + QStringLiteral(": a sealed file has no columns to read"));
    const std::string sql = "SELECT " + terms + " FROM " + table() +
                            (where.empty() ? std::string() : " WHERE (" + where + ")");
    sqlite3_stmt* st = db().prepare(sql);
    if (st == nullptr)
        return sqlFail(sqlite3_errcode(db().handle()), "read");
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        out.clear();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            out.emplace_back(text != nullptr ? text : "");
        }
    }
    sqlite3_reset(st);
    return rc == SQLITE_ROW ? ok() : sqlFail(rc, "read");
}

int SqliteFile::selectJoined(const std::vector<SqliteFile*>& joined, const std::string& sql,
                             std::vector<std::int64_t>& out)
{
    if (int rc = needOpen())
        return rc;
    if (m_encrypted || m_txnDb != nullptr)
        return fail(InvalidFileDeclaration,
                    q(m_name) + QStringLiteral(": no joined read of a sealed file or in a "
                                               "transaction"));
    sqlite3* h = db().handle();
    std::size_t attached = 0;
    int rc = SQLITE_OK;
    for (; rc == SQLITE_OK && attached < joined.size(); ++attached) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(h, ("ATTACH ?1 AS " + joinSchema(attached)).c_str(), -1, &st,
                                nullptr);
        if (rc == SQLITE_OK) {
            const std::string& path = joined[attached]->diskPath();
            sqlite3_bind_text(st, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_STATIC);
            rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(h);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            break;
    }
    if (rc == SQLITE_OK) {
        // Prepared for this read only: the text names schemas that are detached afterwards.
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(h, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
        out.clear();
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            out.push_back(sqlite3_column_int64(st, 0));
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        sqlite3_finalize(st);
    }
    const int failed = rc;
    while (attached > 0)
        sqlite3_exec(h, ("DETACH " + joinSchema(--attached)).c_str(), nullptr, nullptr, nullptr);
    return failed == SQLITE_OK ? ok() : sqlFail(failed, "read");
}

std::int64_t SqliteFile::records()
{
    if (needOpen() != 0)
        return -1;
    sqlite3_stmt* st = db().prepare(sql(Sql::Count));
    if (st == nullptr) {
        sqlFail(sqlite3_errcode(db().handle()), "count");
        return -1;
    }
    const int rc = sqlite3_step(st);
    const std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW) {
        sqlFail(rc, "count");
        return -1;
    }
    ok();
    return n;
}

FileState SqliteFile::saveState() const
{
    FileState s;
    s.key = m_seqKey;
    s.position = m_cur.pos;
    s.atEnd = m_eof;
    s.hasSequence = m_hasSeq;
    s.buffer = m_buf;
    if (m_cur.pos != 0) {
        s.driverState.assign(reinterpret_cast<const char*>(&m_cur.ver), sizeof m_cur.ver);
        s.driverState += m_cur.data;
        if (m_cur.partial)
            s.driverState += 'p'; // read in part: it stays unwritable when restored
    }
    return s;
}

int SqliteFile::restoreState(const FileState& s)
{
    if (int rc = needOpen())
        return rc;
    if (s.buffer.size() != m_buf.size() || (s.key >= static_cast<int>(m_decl.keys.size())) ||
        (s.position != 0 && s.driverState.size() != sizeof(std::int64_t) + m_buf.size() &&
         s.driverState.size() != sizeof(std::int64_t) + m_buf.size() + 1))
        return fail(InvalidFileDeclaration,
                    q(m_name) + QStringLiteral(": the saved state belongs to another file"));
    dropBatch();
    m_seqKey = s.key;
    m_hasSeq = s.hasSequence;
    m_eof = s.atEnd;
    if (s.position != 0) {
        m_cur.pos = s.position;
        std::memcpy(&m_cur.ver, s.driverState.data(), sizeof m_cur.ver);
        m_cur.data = s.driverState.substr(sizeof m_cur.ver, m_buf.size());
        m_cur.partial = s.driverState.size() > sizeof m_cur.ver + m_buf.size();
        m_nextFrom = anchorAtCurrent(false);
        m_prevFrom = m_nextFrom;
    } else {
        m_cur = Row{};
        m_nextFrom = Anchor{};
        m_prevFrom = Anchor{};
    }
    m_buf = s.buffer;
    return ok();
}

} // namespace tvx
