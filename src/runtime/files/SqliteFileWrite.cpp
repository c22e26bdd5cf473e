/*
 * Implements writing for SqliteFile. add, put and deleteRecord each run one SQL statement between
 * beginWrite and endWrite. beginWrite takes the gate lock and an immediate SQLite transaction
 * unless an outer transaction (m_txnDb) is already open, and endWrite commits or rolls back and
 * releases the gate. sql() builds each statement text once per schema and kind and caches it in
 * m_sql, and bindRecordColumns fills its parameters from the record buffer. For encrypted files
 * the record is stored sealed in one blob, so add and put check unique keys in code against all
 * loaded rows before writing.
 */
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFileImpl.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>

namespace tvx {

using namespace sqlitefile;

// ---- Writing -------------------------------------------------------------------------------

int SqliteFile::beginWrite()
{
    dropBatch();
    // Inside a transaction opened elsewhere the write joins it: no gate lock and no BEGIN here,
    // and endWrite leaves the commit to that transaction.
    if (m_txnDb != nullptr)
        return 0;
    // A nonzero result is an errno value: EBUSY becomes FileAlreadyLocked, and any other becomes
    // an OS error carrying its strerror text.
    if (int e = m_gate.lock()) {
        if (e == EBUSY)
            return fail(FileAlreadyLocked,
                        q(m_name) +
                            QStringLiteral(": a transaction of this thread holds the file"));
        return fileerrors::setOsError(e,
                                      q(m_name) + QStringLiteral(": lock file: ") +
                                          QString::fromLocal8Bit(std::strerror(e)),
                                      q(m_name));
    }
    // IMMEDIATE takes SQLite's write lock at BEGIN, so a competing writer fails here rather than
    // at the statement; on failure the gate is released so it is not left held.
    const int rc = m_db.exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        m_gate.unlock();
        return sqlFail(rc, "write");
    }
    return 0;
}

// Ends the write begun by beginWrite(): commits when `rc` is 0, else rolls back. Returns the
// result of the whole write.
int SqliteFile::endWrite(int rc)
{
    // Same rule as in beginWrite: an outer transaction owns the commit and the gate.
    if (m_txnDb != nullptr)
        return rc;
    if (rc != 0) {
        m_db.exec("ROLLBACK");
        m_gate.unlock();
        return rc;
    }
    // A commit failure is recorded from `c` before ROLLBACK runs, so the reported code is the
    // commit's, and the transaction is still closed before the gate is unlocked.
    const int c = m_db.exec("COMMIT");
    if (c != SQLITE_OK) {
        const int code = sqlFail(c, "write");
        m_db.exec("ROLLBACK");
        m_gate.unlock();
        return code;
    }
    m_gate.unlock();
    return 0;
}

// 40 when `record` would duplicate a unique key of another record than `ignorePos` (files
// whose key values are not on disk; for the others the unique indexes refuse it).
int SqliteFile::uniqueViolation(const char* rec, std::int64_t ignorePos)
{
    bool anyUnique = false;
    for (const KeyDecl& k : m_decl.keys)
        anyUnique = anyUnique || k.unique;
    // With no unique key, nothing is loaded and the check passes.
    if (!anyUnique)
        return 0;
    std::vector<Row> rows;
    if (int rc = loadAll(rows))
        return rc;
    for (const KeyDecl& k : m_decl.keys) {
        if (!k.unique)
            continue;
        const keys::Values mine = keys::keyValues(m_decl, k, rec);
        if (keys::excluded(m_decl, k, mine))
            continue;
        // put passes the current position, so the record's own stored row never counts as its
        // duplicate; add passes 0, the position that means no record.
        for (const Row& r : rows)
            if (r.pos != ignorePos &&
                keys::compareValues(m_decl, k, keys::keyValues(m_decl, k, r.data.data()), mine) ==
                    0)
                return fail(DuplicateKey,
                            q(m_name) + QStringLiteral(": duplicate in key %1").arg(q(k.name)));
    }
    return 0;
}

namespace {

// ", ?from, ..., ?to"
std::string parameters(int from, int to)
{
    // Example: parameters(2, 4) gives ", ?2, ?3, ?4"; when from > to the result is empty.
    std::string s;
    for (int i = from; i <= to; ++i)
        s += ", ?" + std::to_string(i);
    return s;
}

} // namespace

const std::string& SqliteFile::sql(Sql kind)
{
    // operator[] inserts an empty entry on first use, and an empty text means not yet built.
    std::string& text = m_sql[{m_schema, kind}];
    if (!text.empty())
        return text;
    const int fields = static_cast<int>(m_decl.fields.size());
    switch (kind) {
    case Sql::Insert:
        // Example, unencrypted with 3 fields and a sum: VALUES(1, ?1, ?2, ?3, ?4, ?5), where ?1 is
        // tvx_raw, ?2 to ?4 are the columns and ?5 is tvx_sum. This matches bindRecordColumns with
        // first = 1, and every new row starts at version 1.
        text = m_encrypted ? "INSERT INTO " + table() + "(ver, data) VALUES(1, ?1)"
                           : "INSERT INTO " + table() + "(ver, tvx_raw, " + m_columns.columnList() +
                                 (m_hasSum ? ", tvx_sum" : "") + ") VALUES(1" +
                                 parameters(1, 1 + fields + (m_hasSum ? 1 : 0)) + ")";
        break;
    case Sql::Update:
    case Sql::UpdateUnwatched: {
        // ?1 is always the record blob, and the field columns are numbered from ?2.
        std::string sets = m_encrypted ? ", data=?1" : ", tvx_raw=?1";
        int n = 1;
        for (int i = 0; i < fields && !m_encrypted; ++i)
            sets += ", " + ColumnMap::quote(m_columns.columns()[static_cast<std::size_t>(i)].name) +
                    "=?" + std::to_string(++n);
        if (!m_encrypted && m_hasSum)
            sets += ", tvx_sum=?" + std::to_string(++n);
        // Example, 3 fields with a sum: columns ?2 to ?4, sum ?5, pos ?6, ver ?7; encrypted gives
        // pos ?2, ver ?3. Update changes the row only if its stored version still equals the one
        // read, while UpdateUnwatched skips that check.
        text = "UPDATE " + table() + " SET ver=ver+1" + sets + " WHERE pos=?" +
               std::to_string(n + 1) +
               (kind == Sql::Update ? " AND ver=?" + std::to_string(n + 2) : std::string());
        break;
    }
    case Sql::Delete:
        text = "DELETE FROM " + table() + " WHERE pos=?1";
        break;
    case Sql::ByPosition:
        text = "SELECT " + selectList() + " FROM " + table() + " WHERE pos=?1";
        break;
    case Sql::All:
        text = "SELECT " + selectList() + " FROM " + table() + " ORDER BY pos";
        break;
    case Sql::Count:
        text = "SELECT count(*) FROM " + table();
        break;
    }
    return text;
}

// Binds the raw bytes at `first`, the n columns after it, then the optional sum, and returns the
// next free parameter index.
int SqliteFile::bindRecordColumns(sqlite3_stmt* st, const char* rec, int first)
{
    const std::size_t n = m_decl.fields.size();
    m_values.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_values[i] = m_columns.encode(static_cast<int>(i), rec, m_texts[i]);
    // The record's bytes go beside the columns only when the columns cannot give them back.
    if (m_columns.decodesTo(m_values, rec, m_roundTrip))
        sqlite3_bind_null(st, first);
    else
        sqlite3_bind_blob(st, first, rec, m_decl.recordSize, SQLITE_TRANSIENT);
    // The texts stay in m_texts until the statement has run.
    for (std::size_t i = 0; i < n; ++i)
        sqlitedb::bind(st, first + 1 + static_cast<int>(i), m_values[i], false);
    // Example: first = 1 and 3 fields give next = 5, then 6 after the sum, which put uses for pos.
    int next = first + 1 + static_cast<int>(n);
    // The sum of the bytes a read gives back: the columns decode to exactly `rec`, or the
    // bytes themselves are kept.
    if (m_hasSum)
        sqlite3_bind_int64(st, next++, recordSum(rec, static_cast<std::size_t>(m_decl.recordSize)));
    return next;
}

int SqliteFile::add()
{
    if (int rc = needWrite())
        return rc;
    if (int rc = beginWrite())
        return rc;
    int rc = 0;
    // Unencrypted files rely on the unique indexes, so only the encrypted path checks keys here
    // and seals the buffer.
    std::optional<std::string> seal;
    if (m_encrypted) {
        rc = uniqueViolation(m_buf.data(), 0);
        seal = sealed(m_buf.data());
    }
    std::int64_t pos = 0;
    if (rc == 0) {
        sqlite3_stmt* st = db().prepare(sql(Sql::Insert));
        if (st == nullptr)
            rc = sqlFail(sqlite3_errcode(db().handle()), "add");
        else {
            // SQLITE_STATIC binds without a copy, so `seal` must live until sqlite3_step has run;
            // it lives to the end of this function.
            if (m_encrypted)
                sqlite3_bind_blob(st, 1, seal->data(), static_cast<int>(seal->size()),
                                  SQLITE_STATIC);
            else
                bindRecordColumns(st, m_buf.data(), 1);
            const int s = sqlite3_step(st);
            if (s == SQLITE_DONE)
                pos = sqlite3_last_insert_rowid(db().handle());
            else
                rc = sqlFail(sqlite3_extended_errcode(db().handle()), "add");
            // Resetting lets the prepared statement be run again on the next call.
            sqlite3_reset(st);
        }
    }
    // endWrite runs on failure too, so the transaction is rolled back and the gate released.
    rc = endWrite(rc);
    if (rc != 0)
        return rc;
    if (!m_hasSeq)
        m_seqKey = -1;
    // Version 1 matches the ver written by the INSERT.
    makeBufferCurrent(pos, 1);
    return ok();
}

int SqliteFile::put()
{
    if (int rc = needChangeableCurrent("rewrite"))
        return rc;
    if (int rc = beginWrite())
        return rc;
    int rc = 0;
    std::optional<std::string> seal;
    if (m_encrypted) {
        rc = uniqueViolation(m_buf.data(), m_cur.pos);
        seal = sealed(m_buf.data());
    }
    if (rc == 0) {
        sqlite3_stmt* st = db().prepare(sql(m_watch ? Sql::Update : Sql::UpdateUnwatched));
        if (st == nullptr)
            rc = sqlFail(sqlite3_errcode(db().handle()), "put");
        else {
            // In the encrypted statement pos is ?2, so 2 is the default when no columns are bound.
            int next = 2;
            if (m_encrypted)
                sqlite3_bind_blob(st, 1, seal->data(), static_cast<int>(seal->size()),
                                  SQLITE_STATIC);
            else
                next = bindRecordColumns(st, m_buf.data(), 1);
            sqlite3_bind_int64(st, next, m_cur.pos);
            if (m_watch)
                sqlite3_bind_int64(st, next + 1, m_cur.ver);
            const int s = sqlite3_step(st);
            if (s != SQLITE_DONE)
                rc = sqlFail(sqlite3_extended_errcode(db().handle()), "put");
            else if (sqlite3_changes(db().handle()) == 0)
                rc =
                    fail(RecordChangedElsewhere,
                         q(m_name) + QStringLiteral(": record %1 was changed or deleted by another "
                                                    "station")
                                         .arg(m_cur.pos));
            sqlite3_reset(st);
        }
    }
    // Watched updates know the new version is the old one plus one; unwatched ones read it back
    // inside the still-open transaction, passing m_cur.ver + 1 as the third argument.
    std::int64_t ver = m_cur.ver + 1;
    if (rc == 0 && !m_watch)
        ver = sqlitedb::queryInt(
            db(), "SELECT ver FROM " + table() + " WHERE pos=" + std::to_string(m_cur.pos), ver);
    rc = endWrite(rc);
    if (rc != 0)
        return rc;
    makeBufferCurrent(m_cur.pos, ver);
    return ok();
}

int SqliteFile::deleteRecord()
{
    if (int rc = needChangeableCurrent("delete"))
        return rc;
    if (int rc = beginWrite())
        return rc;
    int rc = 0;
    sqlite3_stmt* st = db().prepare(sql(Sql::Delete));
    if (st == nullptr)
        rc = sqlFail(sqlite3_errcode(db().handle()), "delete");
    else {
        sqlite3_bind_int64(st, 1, m_cur.pos);
        const int s = sqlite3_step(st);
        if (s != SQLITE_DONE)
            rc = sqlFail(sqlite3_extended_errcode(db().handle()), "delete");
        sqlite3_reset(st);
    }
    rc = endWrite(rc);
    if (rc != 0)
        return rc;
    // The record lock is released and the current record cleared only after the delete has
    // committed.
    m_locks.release(m_cur.pos);
    // The sequence goes on from where the record was; there is no current record any more.
    resolveAnchors();
    // Both directions of the sequence continue from the anchor at the deleted position.
    m_nextFrom = anchorAtCurrent(false);
    m_prevFrom = m_nextFrom;
    m_cur = Row{};
    return ok();
}

int SqliteFile::hold()
{
    if (int rc = needOpen())
        return rc;
    // Position 0 means there is no current record.
    if (m_cur.pos == 0)
        return fail(RecordNotAvailable, q(m_name) + QStringLiteral(": no current record to hold"));
    const int rc = m_locks.hold(m_cur.pos);
    // m_locks.hold results map to three errors: held elsewhere, an OS error with its text, or a
    // generic failure for any other nonzero code.
    if (rc == RecordAlreadyHeld)
        return fail(RecordAlreadyHeld,
                    q(m_name) + QStringLiteral(": the record is held elsewhere"));
    if (rc == FileSystemError)
        return fileerrors::setOsError(m_locks.osError(), q(m_locks.osErrorText()), q(m_name));
    if (rc != 0)
        return fail(rc, q(m_name) + QStringLiteral(": cannot hold the record"));
    return ok();
}

} // namespace tvx
