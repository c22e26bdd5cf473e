/*
 * Implements a record file over a SQLite database. Each open takes a share-mode lock and a gate on
 * the file's ".lck" companion, then opens its own connection and checks the declaration stored in
 * tvx_meta. Plain files keep records as field columns beside a raw blob and a checksum column,
 * with each key as an index. Files with an owner password keep one sealed blob per record in
 * tvx_rec and build no key indexes. create() builds a complete file beside the target and renames
 * it over, while build() and pack() need other writers kept out. attachTransaction() moves
 * statements onto a transaction's connection and schema until detachTransaction().
 */
#include "runtime/files/SqliteFile.h"

#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFileImpl.h"
#include "runtime/values/Cp1250.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

namespace tvx {
namespace {

using namespace sqlitefile;

bool fileExists(const std::string& path)
{
    return QFileInfo::exists(q(path));
}

// A short digest of the collation weights of every byte, case folded and not.
std::string collationFingerprint()
{
    // Computed once at the first call. Two passes of 256 byte weights, case-sensitive then
    // case-folded, go into one 64-bit hash, printed as 16 lowercase hex digits.
    static const std::string text = [] {
        std::uint64_t h = 1469598103934665603ULL; // FNV-1a
        for (int ci = 0; ci < 2; ++ci)
            for (int c = 0; c < 256; ++c) {
                h ^= cp1250::collationWeight(static_cast<unsigned char>(c), ci == 1);
                h *= 1099511628211ULL;
            }
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return std::string(buf);
    }();
    return text;
}

} // namespace

std::unique_ptr<RecordFile> makeSqliteFile(const FileDecl& decl)
{
    return std::make_unique<SqliteFile>(decl);
}

SqliteFile::SqliteFile(FileDecl decl) : m_decl(std::move(decl)), m_name(m_decl.diskName)
{
    // Set from the declaration here; create() sets it again before building a file.
    m_encrypted = !m_decl.ownerPassword.empty();
    m_texts.resize(std::max<std::size_t>(m_decl.fields.size(), 1));
    // A negative recordSize is clamped to an empty buffer. m_blank is prepared once as the
    // template that clearRecord() copies.
    m_buf.assign(static_cast<std::size_t>(std::max(m_decl.recordSize, 0)), '\0');
    m_blank = m_buf;
    m_columns.blank(m_blank.data());
    clearRecord();
}

SqliteFile::~SqliteFile()
{
    // The transaction is told first, then the instance detaches, before closeFile() closes the
    // instance's own connection.
    if (m_txnDb != nullptr) {
        // The transaction goes on without this instance; its changes stay in it.
        if (m_leaveTransaction)
            m_leaveTransaction();
        detachTransaction();
    }
    closeFile();
}

void SqliteFile::clearRecord()
{
    std::copy(m_blank.begin(), m_blank.end(), m_buf.begin());
}

const std::string& SqliteFile::tableName() const
{
    // Sealed files always use the fixed table tvx_rec; column files use the table name from the
    // column map.
    static const std::string sealedTable = "tvx_rec";
    return m_encrypted ? sealedTable : m_columns.table();
}

std::string SqliteFile::selectList(const std::vector<int>* fields) const
{
    // Both layouts start with pos and ver. Next comes either the sealed blob, or tvx_raw followed
    // by all field columns or only those in `fields`.
    if (m_encrypted)
        return "pos, ver, data";
    return "pos, ver, tvx_raw, " +
           (fields != nullptr ? m_columns.columnList(*fields) : m_columns.columnList());
}

// ---- Errors --------------------------------------------------------------------------------

int SqliteFile::ok()
{
    // Clears the thread's error state and returns 0.
    fileerrors::clear();
    return 0;
}

int SqliteFile::fail(int code, const QString& detail)
{
    return fileerrors::set(code, detail, q(m_name));
}

int SqliteFile::sqlFail(int rc, const char* what)
{
    // Prefers the connection's own message; without a handle it falls back to the library's
    // generic text for rc.
    const QString msg =
        q(m_name) + QStringLiteral(": ") + QString::fromUtf8(what) + QStringLiteral(": ") +
        (db().handle() != nullptr ? db().lastMessage() : QString::fromUtf8(sqlite3_errstr(rc)));
    // The low byte holds the primary code, so an extended code such as SQLITE_BUSY_SNAPSHOT maps
    // like SQLITE_BUSY to FileAlreadyLocked. A constraint failure other than unique or primary key
    // falls through to the OS error checks below.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return fail(DuplicateKey, msg);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return fail(FileAlreadyLocked, msg);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return fail(InvalidDataFile, msg);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return fail(AccessDenied, msg);
    case SQLITE_NOMEM:
        return fail(TooManyOpenFiles, msg);
    default:
        break;
    }
    // EMFILE and ENFILE mean the process or system ran out of file handles. Any other OS error
    // keeps its number, and without one the SQLite code goes to a file-system error.
    const int os = db().handle() != nullptr ? sqlite3_system_errno(db().handle()) : 0;
    if (os == EMFILE || os == ENFILE)
        return fail(TooManyOpenFiles, msg);
    return os != 0 ? fileerrors::setOsError(os, msg, q(m_name))
                   : fileerrors::setFileSystem(rc, msg, q(m_name));
}

int SqliteFile::needOpen()
{
    if (!m_open)
        return fail(FileNotOpen, q(m_name) + QStringLiteral(": the file is not open"));
    return 0;
}

int SqliteFile::needWrite()
{
    if (int rc = needOpen())
        return rc;
    // The low nibble of the open mode is the access; 0x00 means read-only.
    if ((m_mode & 0x0f) == openmode::ReadOnly)
        return fail(AccessDenied, q(m_name) + QStringLiteral(": opened for reading only"));
    return 0;
}

void SqliteFile::makeBufferCurrent(std::int64_t pos, std::int64_t ver)
{
    // The buffer becomes the full contents of the current record at pos and version ver; partial
    // is false because the whole record is known.
    m_cur.pos = pos;
    m_cur.ver = ver;
    // From a pointer, into the buffer it has: assigning from iterators would allocate a copy.
    m_cur.data.assign(m_buf.data(), m_buf.size());
    m_cur.partial = false;
    readOnFromCurrent();
}

int SqliteFile::createKeyIndexes(sqlitedb::Db& d)
{
    // Returns success without creating anything for sealed files.
    if (m_encrypted)
        return SQLITE_OK; // sealed files keep no key values on disk: their keys live in memory
    int rc = SQLITE_OK;
    // Each declared key k becomes index tvx_key_<k>, and the loop stops at the first failure. A
    // unique key gives a UNIQUE index, so SQLite itself rejects duplicates, which sqlFail turns
    // into DuplicateKey. For example, unique key 2 over field 0 ascending and field 3 descending
    // gives "CREATE UNIQUE INDEX main.tvx_key_2 ON <table>(<term 0>,<term 3> DESC)".
    for (std::size_t k = 0; rc == SQLITE_OK && k < m_decl.keys.size(); ++k) {
        const KeyDecl& key = m_decl.keys[k];
        std::string sql = std::string("CREATE ") + (key.unique ? "UNIQUE " : "") +
                          "INDEX main.tvx_key_" + std::to_string(k) + " ON " +
                          ColumnMap::quote(tableName()) + "(";
        for (std::size_t c = 0; c < key.components.size(); ++c)
            sql += (c ? "," : "") + m_columns.keyTerm(key, static_cast<int>(c)) +
                   (key.components[c].descending ? " DESC" : "");
        sql += ")";
        // A key that excludes empty values becomes a partial index with "WHERE NOT (...)".
        const std::string where = excludeCondition(static_cast<int>(k));
        if (!where.empty())
            sql += " WHERE " + where;
        rc = d.exec(sql);
        // The records such a key leaves out, indexed on their own (a small index), so that a
        // view can tell at once whether reading through the key alone shows every record.
        if (rc == SQLITE_OK && !where.empty())
            rc = d.exec("CREATE INDEX main.tvx_void_" + std::to_string(k) + " ON " +
                        ColumnMap::quote(tableName()) + "(pos) WHERE " + emptyCondition(int(k)));
    }
    return rc;
}

int SqliteFile::needChangeableCurrent(const char* action)
{
    // Checks run in this order: an open for writing, a current record (33), a record read in full
    // rather than in part, and no hold by another open (43).
    if (int rc = needWrite())
        return rc;
    if (m_cur.pos == 0)
        return fail(RecordNotAvailable,
                    q(m_name) + QStringLiteral(": no current record to ") + QLatin1String(action));
    if (m_cur.partial)
        return fail(InvalidFileDeclaration,
                    q(m_name) +
                        QStringLiteral(": record %1 was read in part (for showing), not to ")
                            .arg(m_cur.pos) +
                        QLatin1String(action));
    if (m_locks.probe(m_cur.pos) == RecordAlreadyHeld)
        return fail(RecordAlreadyHeld,
                    q(m_name) + QStringLiteral(": the record is held elsewhere"));
    return 0;
}

int SqliteFile::checkKey(int key)
{
    // Valid key numbers run from 0 to keys.size()-1. Any other number, including a negative one,
    // gives InvalidFileDeclaration.
    if (key < 0 || key >= static_cast<int>(m_decl.keys.size()))
        return fail(InvalidFileDeclaration,
                    q(m_name) + QStringLiteral(": no key number %1").arg(key));
    return 0;
}

// ---- Declaration ---------------------------------------------------------------------------

// The declaration as stored in the file: the record layout (keys = false; a difference means
// the file cannot be read, 47) or the keys (keys = true; a difference means they must be
// rebuilt, 46).
std::string SqliteFile::declText(bool keysPart) const
{
    // Any change of record size, or of a field's name, type, offset, size or places, or of plain
    // versus sealed, changes this text. For example, a 10-byte record with one Long field CISLO at
    // offset 0 gives "size=10;F:CISLO,0,0,4,0;plain;".
    std::string s;
    if (!keysPart) {
        s += "size=" + std::to_string(m_decl.recordSize) + ";";
        for (const FieldDecl& f : m_decl.fields)
            s += "F:" + f.name + "," + std::to_string(static_cast<int>(f.type)) + "," +
                 std::to_string(f.offset) + "," + std::to_string(f.size) + "," +
                 std::to_string(f.places) + ";";
        s += m_decl.ownerPassword.empty() ? "plain;" : "sealed;";
        return s;
    }
    // Text keys are ordered by the collation table: a file indexed under another table must
    // have its keys rebuilt.
    s += "collation=" + collationFingerprint() + ";";
    // For example, unique, case-sensitive key KeyCislo that keeps all records, over field 0
    // ascending, gives "K:KeyCislo,usa,0+;". The primary and autoNumber flags are not part of the
    // text.
    for (const KeyDecl& k : m_decl.keys) {
        s += "K:" + k.name + "," + (k.unique ? "u" : "d") + (k.caseInsensitive ? "i" : "s") +
             (k.excludeEmpty ? "x" : "a");
        for (const KeyComponent& c : k.components)
            s += "," + std::to_string(c.field) + (c.descending ? "-" : "+");
        s += ";";
    }
    return s;
}

int SqliteFile::createSchema(sqlitedb::Db& d, const std::string& name, bool withMeta)
{
    // pos is AUTOINCREMENT, so SQLite never hands out the position of a deleted record again, even
    // the highest one.
    std::string sql = "CREATE TABLE main." + ColumnMap::quote(name) +
                      "(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL, ";
    // The checksum goes last, where adding it to a file made without it puts it too.
    sql += m_encrypted ? "data BLOB NOT NULL"
                       : "tvx_raw BLOB, " + m_columns.definitions() + ", tvx_sum INTEGER";
    sql += ");";
    // tvx_meta is created only for a new file; a converted table reuses the existing one.
    if (withMeta)
        sql += "CREATE TABLE main.tvx_meta(name TEXT PRIMARY KEY, value BLOB);";
    return d.exec(sql);
}

std::string SqliteFile::excludeCondition(int key) const
{
    const std::string empty = emptyCondition(key);
    // Empty when the key keeps every record, otherwise the negation of the empty test.
    return empty.empty() ? empty : "NOT " + empty;
}

std::string SqliteFile::emptyCondition(int key) const
{
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    // Sealed files get no condition, because their keys are not indexed on disk.
    if (!k.excludeEmpty || m_encrypted)
        return {};
    std::string s = "(";
    // A record counts as empty only when every component tests empty. For example, components on
    // fields 1 and 2 give "(<empty 1> AND <empty 2>)".
    for (std::size_t c = 0; c < k.components.size(); ++c)
        s += (c ? " AND " : "") + m_columns.emptyTest(k.components[c].field);
    return s + ")";
}

// ---- Open and close ------------------------------------------------------------------------

int SqliteFile::open(int accessMode)
{
    // A second open fails with 52 and leaves the current open untouched.
    if (m_open)
        return fail(FileAlreadyOpen, q(m_name) + QStringLiteral(": the file is already open"));
    return openFile(accessMode, false);
}

int SqliteFile::openFile(int accessMode, bool forRebuild)
{
    // Path checks give 3, 2 or 5 before anything is locked or opened.
    const QFileInfo info(q(m_name));
    m_path = info.absoluteFilePath().toStdString();
    if (!info.absoluteDir().exists())
        return fail(PathNotFound, q(m_name) + QStringLiteral(": the directory does not exist"));
    if (!info.exists())
        return fail(FileNotFound, q(m_name) + QStringLiteral(": the file does not exist"));
    if (info.isDir())
        return fail(AccessDenied, q(m_name) + QStringLiteral(": is a directory"));
    // The share-mode lock comes before the connection, so a conflicting mode fails with 5 without
    // touching the database. Every failure after this point releases what was taken.
    if (int rc = m_locks.open(m_path + ".lck", accessMode)) {
        const QString why = rc == AccessDenied
                                ? QStringLiteral(": the file is in use in a conflicting mode")
                                : QStringLiteral(": lock file: ") + q(m_locks.osErrorText());
        if (rc == FileSystemError)
            return fileerrors::setOsError(m_locks.osError(), q(m_name) + why, q(m_name));
        return fail(rc, q(m_name) + why);
    }
    // The gate uses the same lock file, and the share lock is released again if the gate cannot be
    // opened.
    if (int e = m_gate.open(m_path + ".lck")) {
        m_locks.close();
        return fileerrors::setOsError(e,
                                      q(m_name) + QStringLiteral(": lock file: ") +
                                          QString::fromLocal8Bit(std::strerror(e)),
                                      q(m_name));
    }
    // Opened without create, so a file that vanished since the check is not made anew, empty.
    int rc = m_db.open(m_path, false, BusyMs);
    if (rc != SQLITE_OK) {
        rc = sqlFail(rc, "open");
        closeFile();
        return rc;
    }
    m_mode = accessMode;
    m_schema = "main";
    m_keyHeldAt.clear(); // a new connection counts the versions of its database anew
    removeStaleSuperJournals();
    // A write open of a file the engine can only read is refused at once with 5, rather than
    // failing at the first write.
    if ((accessMode & 0x0f) != openmode::ReadOnly &&
        sqlite3_db_readonly(m_db.handle(), "main") == 1) {
        closeFile();
        return fail(AccessDenied, q(m_name) + QStringLiteral(": the file may not be written"));
    }
    if (int bad = checkFile(forRebuild)) {
        closeFile();
        return bad;
    }
    // The statements that write name the checksum column only when the file has it.
    m_sql.clear();
    // A plain file opened for writing that lacks the checksum column gets it now. Read-only opens
    // and files still in the earlier layout are left as they are.
    if (!m_encrypted && !m_earlierLayout && !m_hasSum &&
        (accessMode & 0x0f) != openmode::ReadOnly) {
        if (int bad = addSumColumn()) {
            closeFile();
            return bad;
        }
    }
    // The read state is reset only after every check has passed: no sequence, no current record,
    // and watching on.
    m_open = true;
    m_hasSeq = false;
    m_eof = false;
    m_cur = Row{};
    m_watch = true;
    dropBatch();
    return ok();
}

// Checks that the open database is a data file of this declaration: 36 for anything else
// (foreign or damaged), 47 for another layout or owner password, 46 for keys that do not match
// the declaration or are missing (unless opening to rebuild them).
int SqliteFile::close()
{
    // Refused while the instance takes part in a transaction. Otherwise closing succeeds even when
    // already closed.
    if (m_txnDb != nullptr)
        return fail(TransactionActive,
                    q(m_name) + QStringLiteral(": the file takes part in an active transaction"));
    closeFile();
    return ok();
}

void SqliteFile::closeFile()
{
    dropBatch();
    // Released in the reverse order of openFile(), so the share lock outlasts the connection and
    // the gate.
    m_db.close();
    m_gate.close();
    m_locks.close();
    m_open = false;
    m_cur = Row{};
    m_hasSeq = false;
}

// ---- Create and maintenance ----------------------------------------------------------------

int SqliteFile::create()
{
    if (m_open)
        return fail(FileAlreadyOpen,
                    q(m_name) + QStringLiteral(": close the file before creating it"));
    if (!m_decl.creatable)
        return fail(NoCreateAttribute,
                    q(m_name) + QStringLiteral(": the file may not be created by the program"));
    const QFileInfo info(q(m_name));
    m_path = info.absoluteFilePath().toStdString();
    if (!info.absoluteDir().exists())
        return fail(PathNotFound, q(m_name) + QStringLiteral(": the directory does not exist"));
    // The declaration is checked before any lock or file is touched. For example, a field at
    // offset 8 of size 4 in a 10-byte record ends at 12, beyond 10, and is refused.
    for (const FieldDecl& f : m_decl.fields)
        if (f.offset < 0 || f.size <= 0 || f.offset + f.size > m_decl.recordSize)
            return fail(InvalidFileDeclaration,
                        q(m_name) +
                            QStringLiteral(": field %1 lies outside the record").arg(q(f.name)));
    for (const KeyDecl& k : m_decl.keys)
        if (k.components.empty())
            return fail(InvalidFileDeclaration,
                        q(m_name) + QStringLiteral(": key %1 has no components").arg(q(k.name)));
    for (const KeyDecl& k : m_decl.keys)
        for (const KeyComponent& c : k.components)
            if (c.field < 0 || c.field >= static_cast<int>(m_decl.fields.size()))
                return fail(InvalidFileDeclaration,
                            q(m_name) + QStringLiteral(": key %1 names no field").arg(q(k.name)));
    // An exclusive share lock on the target's name keeps every other open out while the file is
    // replaced.
    if (int rc = m_locks.open(m_path + ".lck", openmode::Exclusive)) {
        if (rc == AccessDenied)
            return fail(AccessDenied, q(m_name) + QStringLiteral(": the file is in use"));
        return fail(rc, q(m_name) + QStringLiteral(": lock file: ") + q(m_locks.osErrorText()));
    }
    // Replace the old file only once the new one is complete: build it beside, then rename.
    const std::string tmp = m_path + ".new";
    // Leftovers of an interrupted create at the temporary name are removed, so the new database
    // starts empty and no stale journal applies to it.
    std::remove(tmp.c_str());
    std::remove((tmp + "-journal").c_str());
    m_encrypted = !m_decl.ownerPassword.empty();
    int rc = m_db.open(tmp, true, BusyMs);
    std::string salt;
    // A sealed file gets a fresh salt and a key derived from the owner password. The salt and a
    // sealed check text are stored in tvx_meta below.
    if (rc == SQLITE_OK && m_encrypted) {
        salt = crypto::newSalt();
        const auto key = crypto::deriveKey(m_decl.ownerPassword, salt);
        if (!key) {
            closeFile();
            std::remove(tmp.c_str());
            return fail(FileSystemError, q(m_name) + QStringLiteral(": cannot derive the key"));
        }
        m_key = *key;
    }
    // Schema, indexes and metadata are written in one transaction. On any failure nothing is
    // committed and the temporary file is deleted.
    if (rc == SQLITE_OK)
        rc = m_db.exec("BEGIN");
    if (rc == SQLITE_OK)
        rc = createSchema(m_db, tableName(), true);
    if (rc == SQLITE_OK)
        rc = createKeyIndexes(m_db);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = m_db.prepare("INSERT INTO main.tvx_meta(name, value) VALUES(?1, ?2)");
        std::vector<std::pair<std::string, std::string>> meta = {
            {"format", m_encrypted ? BlobFormat : ColumnFormat},
            {"layout", declText(false)},
            {"keys", declText(true)},
            {"keysValid", "1"},
            {"label", m_decl.label}};
        if (m_encrypted) {
            meta.emplace_back("salt", salt);
            meta.emplace_back("check", crypto::seal(m_key, CheckText));
        }
        // Each name and value is bound as a blob. A statement that could not be prepared ends the
        // loop with SQLITE_ERROR.
        for (const auto& [n, v] : meta) {
            if (st == nullptr) {
                rc = SQLITE_ERROR;
                break;
            }
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, n.data(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
            if (rc != SQLITE_DONE)
                break;
            // sqlite3_step reports success as SQLITE_DONE, which is normalised here to SQLITE_OK
            // for the checks that follow.
            rc = SQLITE_OK;
        }
        if (st != nullptr)
            sqlite3_reset(st);
    }
    if (rc == SQLITE_OK)
        rc = m_db.exec("COMMIT");
    if (rc != SQLITE_OK) {
        rc = sqlFail(rc, "create");
        closeFile();
        std::remove(tmp.c_str());
        return rc;
    }
    // The connection to the temporary file closes before the rename, while the exclusive share
    // lock is still held.
    m_db.close();
    std::remove(
        (m_path + "-journal").c_str()); // a journal of the old file must not apply to the new
    // On failure the temporary file is removed and the old file, if any, stays in place.
    if (std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        const int e = errno;
        closeFile();
        std::remove(tmp.c_str());
        return fileerrors::setFileSystem(e, q(m_name) + QStringLiteral(": cannot replace the file"),
                                         q(m_name));
    }
    // Only the lock is left to release, so the new file is not left open.
    closeFile();
    return ok();
}

// Whether the open keeps other writers out (deny write or exclusive), as rebuilding and
// packing need.
static bool keepsWritersOut(int mode)
{
    // Only the sharing nibble counts. For example, 34 (read-write, deny write) and 18 (exclusive)
    // qualify, while 66 (shared) does not.
    const int sharing = mode & 0xf0;
    return sharing == openmode::DenyAll || sharing == openmode::DenyWrite;
}

int SqliteFile::build()
{
    if (m_txnDb != nullptr)
        return fail(TransactionActive, q(m_name) + QStringLiteral(": inside a transaction"));
    // An open instance needs write access with writers denied. It rebuilds on its own connection,
    // and the read sequence starts afresh.
    if (m_open) {
        if (!keepsWritersOut(m_mode) || (m_mode & 0x0f) == openmode::ReadOnly)
            return fail(ExclusiveAccessRequired,
                        q(m_name) + QStringLiteral(": rebuilding keys needs the file open for "
                                                   "writing with writers of others denied"));
        forgetReads();
        const int rc = rebuildKeys();
        m_hasSeq = false;
        m_cur = Row{};
        return rc == 0 ? ok() : rc;
    }
    // A closed instance (typically after an open gave 46): open alone, rebuild, close again.
    int rc = openFile(openmode::Exclusive, true);
    if (rc != 0)
        return rc == AccessDenied ? fail(ExclusiveAccessRequired,
                                         q(m_name) + QStringLiteral(": the file is open elsewhere"))
                                  : rc;
    rc = rebuildKeys();
    closeFile();
    return rc == 0 ? ok() : rc;
}

int SqliteFile::rebuildKeys()
{
    sqlitedb::Db& d = m_db;
    // No cached statement stays prepared while indexes and tables are dropped and recreated.
    d.finalizeAll();
    // Only sealed files use tvx_rec as their table. A plain file that still has one is in the
    // earlier layout and is converted below.
    const bool earlier =
        !m_encrypted &&
        sqlitedb::queryInt(d,
                           "SELECT count(*) FROM main.sqlite_schema WHERE type='table' AND "
                           "name='tvx_rec'",
                           0) > 0;
    // IMMEDIATE takes the write lock at once. keysValid is 0 until the final commit, and a
    // rollback puts back the old indexes and its previous value.
    int rc = d.exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = d.exec("UPDATE main.tvx_meta SET value='0' WHERE name='keysValid'");
    // Drop the old keys first: they may not match the records (that is why we rebuild).
    std::vector<std::string> oldIndexes;
    // Index names are collected first, so no select is stepping while the indexes are dropped.
    if (sqlite3_stmt* st = d.prepare("SELECT name FROM main.sqlite_schema WHERE type='index' AND "
                                     "(name GLOB 'tvx_key_*' OR name GLOB 'tvx_void_*')")) {
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* n = sqlite3_column_text(st, 0))
                oldIndexes.emplace_back(reinterpret_cast<const char*>(n));
        sqlite3_reset(st);
    }
    for (const std::string& n : oldIndexes)
        if (rc == SQLITE_OK)
            rc = d.exec("DROP INDEX main." + ColumnMap::quote(n));
    if (rc == SQLITE_OK && earlier)
        rc = convertEarlierLayout(d);
    if (rc == SQLITE_OK && !m_encrypted)
        rc = sumUnsummed(d);
    // When records duplicate a unique key, building its index fails with a constraint error. That
    // error becomes DuplicateKey and the rollback below leaves the file as it was.
    if (rc == SQLITE_OK)
        rc = createKeyIndexes(d);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = d.prepare("UPDATE main.tvx_meta SET value=?1 WHERE name='keys'");
        const std::string keysText = declText(true);
        rc = st == nullptr ? SQLITE_ERROR : SQLITE_OK;
        if (st != nullptr) {
            sqlite3_bind_blob(st, 1, keysText.data(), static_cast<int>(keysText.size()),
                              SQLITE_TRANSIENT);
            rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(d.handle());
            sqlite3_reset(st);
        }
    }
    if (rc == SQLITE_OK)
        rc = d.exec("UPDATE main.tvx_meta SET value='1' WHERE name='keysValid'; COMMIT");
    // The error is recorded before the rollback, so the message describes the failing step rather
    // than the rollback.
    if (rc != SQLITE_OK) {
        const int code = sqlFail(rc, "rebuilding keys");
        d.exec("ROLLBACK");
        d.finalizeAll();
        return code;
    }
    d.finalizeAll();
    return 0;
}

int SqliteFile::convertEarlierLayout(sqlitedb::Db& d)
{
    int rc = createSchema(d, tableName(), false);
    // Set before any row moves: the new table has the checksum column, and each copied row fills
    // it.
    m_hasSum = true; // the new table has the column: every record moved over is summed
    const long long seq =
        sqlitedb::queryInt(d, "SELECT seq FROM main.sqlite_sequence WHERE name='tvx_rec'", 0);
    sqlite3_stmt* ins =
        d.prepare("INSERT INTO main." + ColumnMap::quote(tableName()) + "(pos, ver, tvx_raw, " +
                  m_columns.columnList() + ", tvx_sum) VALUES(?1, ?2, ?3" +
                  [this] {
                      std::string p;
                      // With n fields this gives n+1 placeholders, ?4 to ?(n+4), following tvx_raw
                      // at ?3. For example, 3 fields give ?4 to ?7.
                      for (std::size_t i = 0; i <= m_decl.fields.size(); ++i)
                          p += ", ?" + std::to_string(i + 4);
                      return p;
                  }() +
                  ")");
    sqlite3_stmt* sel = d.prepare("SELECT pos, ver, data FROM main.tvx_rec ORDER BY pos");
    if (rc == SQLITE_OK && (ins == nullptr || sel == nullptr))
        rc = sqlite3_errcode(d.handle());
    while (rc == SQLITE_OK) {
        const int s = sqlite3_step(sel);
        if (s == SQLITE_DONE)
            break;
        if (s != SQLITE_ROW) {
            rc = s;
            break;
        }
        const void* blob = sqlite3_column_blob(sel, 2);
        // A missing blob, or one of another size than the record, counts as corruption and maps to
        // InvalidDataFile.
        if (blob == nullptr || sqlite3_column_bytes(sel, 2) != m_decl.recordSize) {
            rc = SQLITE_CORRUPT;
            break;
        }
        sqlite3_reset(ins);
        sqlite3_bind_int64(ins, 1, sqlite3_column_int64(sel, 0));
        sqlite3_bind_int64(ins, 2, sqlite3_column_int64(sel, 1));
        bindRecordColumns(ins, static_cast<const char*>(blob), 3);
        const int r = sqlite3_step(ins);
        if (r != SQLITE_DONE)
            rc = sqlite3_extended_errcode(d.handle());
    }
    if (sel != nullptr)
        sqlite3_reset(sel);
    if (ins != nullptr)
        sqlite3_reset(ins);
    const std::string table = ColumnMap::quote(tableName());
    // The counter carried over is the larger of the old one and the highest moved position. For
    // example, old seq 120 with records 118 to 120 deleted (max pos 117) keeps 120, so those
    // positions stay unused.
    if (rc == SQLITE_OK)
        rc = d.exec("DROP TABLE main.tvx_rec;"
                    "DELETE FROM main.sqlite_sequence WHERE name IN ('tvx_rec', '" +
                    tableName() +
                    "');"
                    "INSERT INTO main.sqlite_sequence(name, seq) SELECT '" +
                    tableName() + "', max(" + std::to_string(seq) +
                    ", ifnull(max(pos),0)) FROM main." + table +
                    ";"
                    "UPDATE main.tvx_meta SET value='" +
                    ColumnFormat + "' WHERE name='format';");
    return rc;
}

int SqliteFile::pack()
{
    if (m_txnDb != nullptr)
        return fail(TransactionActive, q(m_name) + QStringLiteral(": inside a transaction"));
    const bool wasOpen = m_open;
    // An open instance only needs other writers denied. A closed one opens exclusively itself, and
    // a share conflict becomes 63.
    if (wasOpen && !keepsWritersOut(m_mode))
        return fail(ExclusiveAccessRequired,
                    q(m_name) + QStringLiteral(": packing needs writers of others denied"));
    forgetReads();
    if (!wasOpen) {
        if (int rc = openFile(openmode::Exclusive, false))
            return rc == AccessDenied
                       ? fail(ExclusiveAccessRequired,
                              q(m_name) + QStringLiteral(": the file is open elsewhere"))
                       : rc;
    }
    // Cached statements are dropped before VACUUM, which fails while statements of the connection
    // are running. pos, as INTEGER PRIMARY KEY, keeps its values through VACUUM.
    m_db.finalizeAll();
    const int rc = m_db.exec("VACUUM");
    const int result = rc == SQLITE_OK ? 0 : sqlFail(rc, "pack");
    if (!wasOpen)
        closeFile();
    return result == 0 ? ok() : result;
}

int SqliteFile::flush()
{
    if (int rc = needOpen())
        return rc;
    // Every write is committed with full synchronisation before it returns.
    return ok();
}

int SqliteFile::send(std::string_view option)
{
    // The name before '=' is upper-cased, so "recover=10" and "RECOVER=10" set the same entry. A
    // later send of that name replaces the value, and a bare name stores an empty one.
    const auto eq = option.find('=');
    std::string nameOf(option.substr(0, eq));
    std::transform(nameOf.begin(), nameOf.end(), nameOf.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    m_options[nameOf] = eq == std::string_view::npos ? "" : std::string(option.substr(eq + 1));
    return ok();
}

int SqliteFile::rename(const std::string& newName)
{
    if (m_open)
        return fail(FileAlreadyOpen,
                    q(m_name) + QStringLiteral(": close the file before renaming it"));
    if (!fileExists(m_name))
        return fail(FileNotFound, q(m_name) + QStringLiteral(": the file does not exist"));
    if (fileExists(newName))
        return fail(AccessDenied, q(newName) + QStringLiteral(": a file of that name exists"));
    // Nobody may have it open: their journal would no longer belong to the file's name. The
    // new name is held too, so that nobody creates a file of that name meanwhile.
    FileLocks alone;
    // Both names are locked exclusively. The new name is checked again once its lock is held, in
    // case a file of that name appeared in between.
    if (alone.open(m_name + ".lck", openmode::Exclusive) != 0)
        return fail(AccessDenied, q(m_name) + QStringLiteral(": the file is in use"));
    FileLocks target;
    const int taken = target.open(newName + ".lck", openmode::Exclusive);
    if (taken == PathNotFound)
        return fail(PathNotFound, q(newName) + QStringLiteral(": no such directory"));
    if (taken != 0 || fileExists(newName))
        return fail(AccessDenied, q(newName) + QStringLiteral(": a file of that name is in use"));
    if (fileExists(m_name + "-journal")) {
        // A change interrupted by a crash: reading the file once rolls it back.
        sqlitedb::Db recover;
        // Reading the schema once makes the engine play back a hot journal. Any journal still left
        // is removed only when empty or zero at its first byte; otherwise the rename is refused.
        if (recover.open(m_name, false, BusyMs) == SQLITE_OK)
            sqlitedb::queryInt(recover, "SELECT count(*) FROM sqlite_schema", 0);
        recover.close();
        if (!sqlitedb::removeIgnoredJournal(m_name))
            return fail(AccessDenied,
                        q(m_name) + QStringLiteral(": an interrupted change cannot be undone"));
    }
    if (std::rename(m_name.c_str(), newName.c_str()) != 0) {
        const int e = errno;
        // The source was just seen, so ENOENT here is taken to mean the target directory is
        // missing.
        return e == ENOENT ? fail(PathNotFound, q(newName) + QStringLiteral(": no such directory"))
                           : fileerrors::setFileSystem(
                                 e, q(m_name) + QStringLiteral(": rename failed"), q(m_name));
    }
    (void)alone.unlinkHeld(); // while held, as in removeFile()
    alone.close();
    // The instance follows the file, and later opens use the new name.
    m_name = newName;
    return ok();
}

int SqliteFile::removeFile()
{
    if (m_open)
        return fail(FileAlreadyOpen,
                    q(m_name) + QStringLiteral(": close the file before removing it"));
    if (!fileExists(m_name))
        return fail(FileNotFound, q(m_name) + QStringLiteral(": the file does not exist"));
    FileLocks probe;
    // The exclusive lock refuses removal while any other open holds the file.
    if (probe.open(m_name + ".lck", openmode::Exclusive) != 0)
        return fail(AccessDenied, q(m_name) + QStringLiteral(": the file is in use"));
    if (std::remove(m_name.c_str()) != 0) {
        const int e = errno;
        return fileerrors::setFileSystem(e, q(m_name) + QStringLiteral(": cannot remove"),
                                         q(m_name));
    }
    // The journal beside the old file goes too, so it cannot apply to a later file of the same
    // name.
    std::remove((m_name + "-journal").c_str());
    // The lock file goes while still held (see FileLocks::unlinkHeld); removing it after the
    // close could split later opens of the name between two lock files.
    (void)probe.unlinkHeld();
    probe.close();
    return ok();
}

// ---- Transactions --------------------------------------------------------------------------

void SqliteFile::attachTransaction(sqlitedb::Db* txnDb, const std::string& sch,
                                   std::function<void()> gone)
{
    m_leaveTransaction = std::move(gone);
    // Batched reads are dropped and the own connection's statements reset, ending its reads.
    // Statements then go to schema `sch` of txnDb. `gone` runs only if the instance is destroyed
    // while attached.
    dropBatch();
    m_db.resetAll();
    m_txnDb = txnDb;
    m_schema = sch;
    m_keyHeldAt.clear(); // the transaction's connection counts versions of its own
}

void SqliteFile::detachTransaction()
{
    // Reads made through the transaction's connection are forgotten, and the instance returns to
    // schema main of its own connection.
    forgetReads();
    m_txnDb = nullptr;
    m_leaveTransaction = nullptr;
    m_schema = "main";
}

} // namespace tvx
