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

constexpr const char* FormatTag = "tarvenix-records-1";
constexpr int BusyMs = 10000;
// A first read fetches a list page's worth of records at once; reading on fetches more.
constexpr int FirstBatch = 20;
constexpr int MaxBatch = 256;
// Records read ahead are served for at most this long before the file is asked again.
constexpr auto BatchLife = std::chrono::milliseconds(300);
constexpr const char* CheckText = "tarvenix owner password check";

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

bool fileExists(const std::string& path)
{
    return QFileInfo::exists(q(path));
}

// A short digest of the collation weights of every byte, case folded and not.
std::string collationFingerprint()
{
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
    m_buf.assign(static_cast<std::size_t>(std::max(m_decl.recordSize, 0)), '\0');
    clearRecord();
}

SqliteFile::~SqliteFile()
{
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
    std::fill(m_buf.begin(), m_buf.end(), '\0');
    for (const FieldDecl& f : m_decl.fields)
        if (f.type == FieldType::String && f.offset >= 0 && f.offset + f.size <= m_decl.recordSize)
            std::fill_n(m_buf.begin() + f.offset, f.size, ' ');
}

// ---- Errors --------------------------------------------------------------------------------

int SqliteFile::ok()
{
    fileerrors::clear();
    return 0;
}

int SqliteFile::fail(int code, const QString& detail)
{
    return fileerrors::set(code, detail, q(m_name));
}

int SqliteFile::sqlFail(int rc, const char* what)
{
    const QString msg =
        q(m_name) + QStringLiteral(": ") + QString::fromUtf8(what) + QStringLiteral(": ") +
        (db().handle() != nullptr ? db().lastMessage() : QString::fromUtf8(sqlite3_errstr(rc)));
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
    const int os = db().handle() != nullptr ? sqlite3_system_errno(db().handle()) : 0;
    if (os == EMFILE || os == ENFILE)
        return fail(TooManyOpenFiles, msg);
    return fileerrors::setFileSystem(os != 0 ? os : rc, msg, q(m_name));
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
    if ((m_mode & 0x0f) == openmode::ReadOnly)
        return fail(AccessDenied, q(m_name) + QStringLiteral(": opened for reading only"));
    return 0;
}

void SqliteFile::makeBufferCurrent(std::int64_t pos, std::int64_t ver)
{
    Row row;
    row.pos = pos;
    row.ver = ver;
    row.data.assign(m_buf.begin(), m_buf.end());
    makeCurrent(row);
}

int SqliteFile::createKeyIndexes(sqlitedb::Db& d)
{
    if (m_encrypted)
        return SQLITE_OK; // sealed files keep no key values on disk: their keys live in memory
    int rc = SQLITE_OK;
    for (std::size_t k = 0; rc == SQLITE_OK && k < m_decl.keys.size(); ++k) {
        const KeyDecl& key = m_decl.keys[k];
        std::string sql = std::string("CREATE ") + (key.unique ? "UNIQUE " : "") +
                          "INDEX main.tvx_key_" + std::to_string(k) + " ON tvx_rec(";
        for (std::size_t c = 0; c < key.components.size(); ++c)
            sql += (c ? ",k" : "k") + std::to_string(k) + "_" + std::to_string(c) +
                   (key.components[c].descending ? " DESC" : "");
        sql += ")";
        const std::string where = excludeCondition(static_cast<int>(k));
        if (!where.empty())
            sql += " WHERE " + where;
        rc = d.exec(sql);
    }
    return rc;
}

int SqliteFile::needChangeableCurrent(const char* action)
{
    if (int rc = needWrite())
        return rc;
    if (m_cur.pos == 0)
        return fail(RecordNotAvailable, q(m_name) + QStringLiteral(": no current record to ") +
                                            QLatin1String(action));
    if (m_locks.probe(m_cur.pos) == RecordAlreadyHeld)
        return fail(RecordAlreadyHeld, q(m_name) + QStringLiteral(": the record is held elsewhere"));
    return 0;
}

int SqliteFile::checkKey(int key)
{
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
    for (const KeyDecl& k : m_decl.keys) {
        s += "K:" + k.name + "," + (k.unique ? "u" : "d") + (k.caseInsensitive ? "i" : "s") +
             (k.excludeEmpty ? "x" : "a");
        for (const KeyComponent& c : k.components)
            s += "," + std::to_string(c.field) + (c.descending ? "-" : "+");
        s += ";";
    }
    return s;
}

std::string SqliteFile::keyColumns(int key) const
{
    std::string s;
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    for (std::size_t c = 0; c < k.components.size(); ++c)
        s += (c ? ",k" : "k") + std::to_string(key) + "_" + std::to_string(c);
    return s;
}

int SqliteFile::createSchema(sqlitedb::Db& d, const std::string& sch, bool withMeta)
{
    std::string sql = "CREATE TABLE " + sch + "." + (withMeta ? "tvx_rec" : "tvx_new") +
                      "(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL, "
                      "data BLOB NOT NULL";
    if (!m_encrypted) {
        for (std::size_t k = 0; k < m_decl.keys.size(); ++k) {
            const KeyDecl& key = m_decl.keys[k];
            for (std::size_t c = 0; c < key.components.size(); ++c) {
                const FieldDecl& f =
                    m_decl.fields[static_cast<std::size_t>(key.components[c].field)];
                sql += ", k" + std::to_string(k) + "_" + std::to_string(c);
                if (keys::isTextField(f))
                    sql += std::string(" TEXT COLLATE ") +
                           (key.caseInsensitive ? sqlitedb::CollateCi : sqlitedb::CollateCs);
                else if (f.type == FieldType::Decimal && f.size > 9)
                    sql += " TEXT COLLATE BINARY";
                else
                    sql += " INTEGER";
            }
        }
    }
    sql += ");";
    if (withMeta)
        sql += "CREATE TABLE " + sch + ".tvx_meta(name TEXT PRIMARY KEY, value BLOB);";
    return d.exec(sql);
}

std::string SqliteFile::excludeCondition(int key) const
{
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    if (!k.excludeEmpty || m_encrypted)
        return {};
    std::string s = "NOT (";
    for (std::size_t c = 0; c < k.components.size(); ++c) {
        const FieldDecl& f = m_decl.fields[static_cast<std::size_t>(k.components[c].field)];
        const std::string col = "k" + std::to_string(key) + "_" + std::to_string(c);
        if (c)
            s += " AND ";
        if (keys::isTextField(f))
            s += col + "=''";
        else if (f.type == FieldType::Decimal && f.size > 9)
            s += col + "='" + keys::wideDecimalZero() + "'";
        else
            s += col + "=0";
    }
    return s + ")";
}

// ---- Open and close ------------------------------------------------------------------------

int SqliteFile::open(int accessMode)
{
    if (m_open)
        return fail(FileAlreadyOpen, q(m_name) + QStringLiteral(": the file is already open"));
    return openFile(accessMode, false);
}

int SqliteFile::openFile(int accessMode, bool forRebuild)
{
    const QFileInfo info(q(m_name));
    m_path = info.absoluteFilePath().toStdString();
    if (!info.absoluteDir().exists())
        return fail(PathNotFound, q(m_name) + QStringLiteral(": the directory does not exist"));
    if (!info.exists())
        return fail(FileNotFound, q(m_name) + QStringLiteral(": the file does not exist"));
    if (info.isDir())
        return fail(AccessDenied, q(m_name) + QStringLiteral(": is a directory"));
    if (int rc = m_locks.open(m_path + ".lck", accessMode)) {
        const QString why = rc == AccessDenied
                                ? QStringLiteral(": the file is in use in a conflicting mode")
                                : QStringLiteral(": lock file: ") + q(m_locks.osErrorText());
        if (rc == FileSystemError)
            return fileerrors::setFileSystem(m_locks.osError(), q(m_name) + why, q(m_name));
        return fail(rc, q(m_name) + why);
    }
    if (int e = m_gate.open(m_path + ".lck")) {
        m_locks.close();
        return fileerrors::setFileSystem(e,
                                         q(m_name) + QStringLiteral(": lock file: ") +
                                             QString::fromLocal8Bit(std::strerror(e)),
                                         q(m_name));
    }
    int rc = m_db.open(m_path, false, BusyMs);
    if (rc != SQLITE_OK) {
        rc = sqlFail(rc, "open");
        closeFile();
        return rc;
    }
    m_mode = accessMode;
    m_schema = "main";
    if ((accessMode & 0x0f) != openmode::ReadOnly &&
        sqlite3_db_readonly(m_db.handle(), "main") == 1) {
        closeFile();
        return fail(AccessDenied, q(m_name) + QStringLiteral(": the file may not be written"));
    }
    if (int bad = checkFile(forRebuild)) {
        closeFile();
        return bad;
    }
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
int SqliteFile::checkFile(bool forRebuild)
{
    sqlitedb::Db& d = m_db;
    // A file cut short: SQLite would only notice when it reaches the missing pages.
    const long long pages = sqlitedb::queryInt(d, "PRAGMA main.page_count", -1);
    if (pages < 0) {
        const int rc = sqlite3_errcode(d.handle());
        if ((rc & 0xff) == SQLITE_BUSY)
            return sqlFail(rc, "open");
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": not a data file (") +
                                         d.lastMessage() + QStringLiteral(")"));
    }
    const long long pageSize = sqlitedb::queryInt(d, "PRAGMA main.page_size", 0);
    if (QFileInfo(q(m_path)).size() < pages * pageSize)
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": the file is truncated"));

    std::map<std::string, std::string> meta;
    sqlite3_stmt* st = d.prepare("SELECT name, value FROM main.tvx_meta");
    if (st == nullptr)
        return fail(InvalidDataFile, q(m_name) +
                                         QStringLiteral(": not a data file of this "
                                                        "program (") +
                                         d.lastMessage() + QStringLiteral(")"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* v = static_cast<const char*>(sqlite3_column_blob(st, 1));
        meta[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        if ((rc & 0xff) == SQLITE_BUSY)
            return sqlFail(rc, "open");
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": damaged (") + d.lastMessage() +
                                         QStringLiteral(")"));
    }
    if (meta["format"] != FormatTag)
        return fail(InvalidDataFile,
                    q(m_name) + QStringLiteral(": not a data file of this program"));
    if (meta["layout"] != declText(false))
        return fail(InvalidFileDeclaration,
                    q(m_name) +
                        QStringLiteral(": the file's record layout differs from the "
                                       "program's declaration of ") +
                        q(m_decl.label));

    m_encrypted = !m_decl.ownerPassword.empty();
    if (m_encrypted) {
        const auto key = crypto::deriveKey(m_decl.ownerPassword, meta["salt"]);
        const auto check = key ? crypto::open(*key, meta["check"]) : std::nullopt;
        if (!check || *check != CheckText)
            return fail(InvalidFileDeclaration,
                        q(m_name) + QStringLiteral(": wrong owner password"));
        m_key = *key;
    }
    if (forRebuild)
        return 0;
    if (meta["keys"] != declText(true))
        return fail(KeysMustBeRebuilt,
                    q(m_name) + QStringLiteral(": the keys differ from the declaration"));
    if (meta["keysValid"] != "1")
        return fail(KeysMustBeRebuilt,
                    q(m_name) + QStringLiteral(": a key rebuild did not finish"));
    if (!m_encrypted) {
        const long long present = sqlitedb::queryInt(
            d,
            "SELECT count(*) FROM main.sqlite_schema WHERE type='index' AND name GLOB "
            "'tvx_key_*'",
            -1);
        if (present != static_cast<long long>(m_decl.keys.size()))
            return fail(KeysMustBeRebuilt, q(m_name) + QStringLiteral(": a key index is missing"));
    }
    return 0;
}

int SqliteFile::close()
{
    if (m_txnDb != nullptr)
        return fail(TransactionActive,
                    q(m_name) + QStringLiteral(": the file takes part in an active transaction"));
    closeFile();
    return ok();
}

void SqliteFile::closeFile()
{
    dropBatch();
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
    if (int rc = m_locks.open(m_path + ".lck", openmode::Exclusive)) {
        if (rc == AccessDenied)
            return fail(AccessDenied, q(m_name) + QStringLiteral(": the file is in use"));
        return fail(rc, q(m_name) + QStringLiteral(": lock file: ") + q(m_locks.osErrorText()));
    }
    // Replace the old file only once the new one is complete: build it beside, then rename.
    const std::string tmp = m_path + ".new";
    std::remove(tmp.c_str());
    std::remove((tmp + "-journal").c_str());
    m_encrypted = !m_decl.ownerPassword.empty();
    int rc = m_db.open(tmp, true, BusyMs);
    std::string salt;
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
    if (rc == SQLITE_OK)
        rc = m_db.exec("BEGIN");
    if (rc == SQLITE_OK)
        rc = createSchema(m_db, "main", true);
    if (rc == SQLITE_OK)
        rc = createKeyIndexes(m_db);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = m_db.prepare("INSERT INTO main.tvx_meta(name, value) VALUES(?1, ?2)");
        std::vector<std::pair<std::string, std::string>> meta = {{"format", FormatTag},
                                                                 {"layout", declText(false)},
                                                                 {"keys", declText(true)},
                                                                 {"keysValid", "1"},
                                                                 {"label", m_decl.label}};
        if (m_encrypted) {
            meta.emplace_back("salt", salt);
            meta.emplace_back("check", crypto::seal(m_key, CheckText));
        }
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
    m_db.close();
    std::remove(
        (m_path + "-journal").c_str()); // a journal of the old file must not apply to the new
    if (std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        const int e = errno;
        closeFile();
        std::remove(tmp.c_str());
        return fileerrors::setFileSystem(e, q(m_name) + QStringLiteral(": cannot replace the file"),
                                         q(m_name));
    }
    closeFile();
    return ok();
}

// Whether the open keeps other writers out (deny write or exclusive), as rebuilding and
// packing need.
static bool keepsWritersOut(int mode)
{
    const int sharing = mode & 0xf0;
    return sharing == openmode::DenyAll || sharing == openmode::DenyWrite;
}

int SqliteFile::build()
{
    if (m_txnDb != nullptr)
        return fail(TransactionActive, q(m_name) + QStringLiteral(": inside a transaction"));
    if (m_open) {
        if (!keepsWritersOut(m_mode) || (m_mode & 0x0f) == openmode::ReadOnly)
            return fail(ExclusiveAccessRequired,
                        q(m_name) + QStringLiteral(": rebuilding keys needs the file open for "
                                                   "writing with writers of others denied"));
        dropBatch();
        m_readSql.clear();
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
    d.finalizeAll();
    int rc = d.exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = d.exec("UPDATE main.tvx_meta SET value='0' WHERE name='keysValid'");
    // Drop the old keys first: they may not match the records (that is why we rebuild).
    std::vector<std::string> oldIndexes;
    if (sqlite3_stmt* st = d.prepare("SELECT name FROM main.sqlite_schema WHERE type='index' AND "
                                     "name GLOB 'tvx_key_*'")) {
        while (sqlite3_step(st) == SQLITE_ROW)
            oldIndexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
    }
    for (const std::string& n : oldIndexes)
        if (rc == SQLITE_OK)
            rc = d.exec("DROP INDEX main." + n);
    const long long seq =
        sqlitedb::queryInt(d, "SELECT seq FROM main.sqlite_sequence WHERE name='tvx_rec'", 0);
    if (rc == SQLITE_OK)
        rc = createSchema(d, "main", false);
    if (rc == SQLITE_OK) {
        std::string cols;
        std::string params;
        int n = 3;
        for (std::size_t k = 0; k < m_decl.keys.size() && !m_encrypted; ++k)
            for (std::size_t c = 0; c < m_decl.keys[k].components.size(); ++c) {
                cols += ",k" + std::to_string(k) + "_" + std::to_string(c);
                params += ",?" + std::to_string(++n);
            }
        sqlite3_stmt* ins = d.prepare("INSERT INTO main.tvx_new(pos,ver,data" + cols +
                                      ") VALUES(?1,?2,?3" + params + ")");
        sqlite3_stmt* sel = d.prepare("SELECT pos, ver, data FROM main.tvx_rec ORDER BY pos");
        if (ins == nullptr || sel == nullptr)
            rc = sqlite3_errcode(d.handle());
        while (rc == SQLITE_OK) {
            const int s = sqlite3_step(sel);
            if (s == SQLITE_DONE)
                break;
            if (s != SQLITE_ROW) {
                rc = s;
                break;
            }
            const int bytes = sqlite3_column_bytes(sel, 2);
            const void* blob = sqlite3_column_blob(sel, 2);
            sqlite3_reset(ins);
            sqlite3_bind_int64(ins, 1, sqlite3_column_int64(sel, 0));
            sqlite3_bind_int64(ins, 2, sqlite3_column_int64(sel, 1));
            sqlite3_bind_blob(ins, 3, blob, bytes, SQLITE_TRANSIENT);
            if (!m_encrypted) {
                if (bytes != m_decl.recordSize) {
                    rc = SQLITE_CORRUPT;
                    break;
                }
                bindRecordColumns(ins, static_cast<const char*>(blob), 4);
            }
            const int r = sqlite3_step(ins);
            if (r != SQLITE_DONE)
                rc = r;
        }
        if (sel != nullptr)
            sqlite3_reset(sel);
        if (ins != nullptr)
            sqlite3_reset(ins);
    }
    if (rc == SQLITE_OK)
        rc = d.exec("DROP TABLE main.tvx_rec; ALTER TABLE main.tvx_new RENAME TO tvx_rec;");
    if (rc == SQLITE_OK)
        rc = d.exec("DELETE FROM main.sqlite_sequence WHERE name IN ('tvx_rec','tvx_new');"
                    "INSERT INTO main.sqlite_sequence(name, seq) SELECT 'tvx_rec', max(" +
                    std::to_string(seq) + ", ifnull(max(pos),0)) FROM main.tvx_rec;");
    if (rc == SQLITE_OK)
        rc = createKeyIndexes(d);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = d.prepare("UPDATE main.tvx_meta SET value=?1 WHERE name='keys'");
        const std::string keysText = declText(true);
        rc = st == nullptr ? SQLITE_ERROR : SQLITE_OK;
        if (st != nullptr) {
            sqlite3_bind_blob(st, 1, keysText.data(), static_cast<int>(keysText.size()),
                              SQLITE_TRANSIENT);
            rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(d.handle());
            sqlite3_reset(st);
        }
    }
    if (rc == SQLITE_OK)
        rc = d.exec("UPDATE main.tvx_meta SET value='1' WHERE name='keysValid'; COMMIT");
    if (rc != SQLITE_OK) {
        const int code = sqlFail(rc, "rebuilding keys");
        d.exec("ROLLBACK");
        d.finalizeAll();
        return code;
    }
    d.finalizeAll();
    return 0;
}

int SqliteFile::pack()
{
    if (m_txnDb != nullptr)
        return fail(TransactionActive, q(m_name) + QStringLiteral(": inside a transaction"));
    const bool wasOpen = m_open;
    if (wasOpen && !keepsWritersOut(m_mode))
        return fail(ExclusiveAccessRequired,
                    q(m_name) + QStringLiteral(": packing needs writers of others denied"));
    dropBatch();
    m_readSql.clear();
    if (!wasOpen) {
        if (int rc = openFile(openmode::Exclusive, false))
            return rc == AccessDenied
                       ? fail(ExclusiveAccessRequired,
                              q(m_name) + QStringLiteral(": the file is open elsewhere"))
                       : rc;
    }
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

int SqliteFile::verify()
{
    if (int rc = needOpen())
        return rc;
    const std::string sql = "PRAGMA " + m_schema + ".integrity_check(20)";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db().handle(), sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return sqlFail(rc, "integrity check");
    QStringList findings;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (text != nullptr && std::strcmp(text, "ok") != 0)
            findings << QString::fromUtf8(text);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return sqlFail(rc, "integrity check");
    if (!findings.isEmpty())
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": the file is damaged: ") +
                                         findings.join(QStringLiteral("; ")));
    return ok();
}

int SqliteFile::send(std::string_view option)
{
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
        if (recover.open(m_name, false, BusyMs) == SQLITE_OK)
            sqlitedb::queryInt(recover, "SELECT count(*) FROM sqlite_schema", 0);
        recover.close();
        if (fileExists(m_name + "-journal"))
            return fail(AccessDenied,
                        q(m_name) + QStringLiteral(": an interrupted change cannot be undone"));
    }
    if (std::rename(m_name.c_str(), newName.c_str()) != 0) {
        const int e = errno;
        return e == ENOENT ? fail(PathNotFound, q(newName) + QStringLiteral(": no such directory"))
                           : fileerrors::setFileSystem(
                                 e, q(m_name) + QStringLiteral(": rename failed"), q(m_name));
    }
    (void)alone.unlinkHeld(); // while held, as in removeFile()
    alone.close();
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
    if (probe.open(m_name + ".lck", openmode::Exclusive) != 0)
        return fail(AccessDenied, q(m_name) + QStringLiteral(": the file is in use"));
    if (std::remove(m_name.c_str()) != 0) {
        const int e = errno;
        return fileerrors::setFileSystem(e, q(m_name) + QStringLiteral(": cannot remove"),
                                         q(m_name));
    }
    std::remove((m_name + "-journal").c_str());
    // The lock file goes while still held (see FileLocks::unlinkHeld); removing it after the
    // close could split later opens of the name between two lock files.
    (void)probe.unlinkHeld();
    probe.close();
    return ok();
}

// ---- Values and encryption -----------------------------------------------------------------

keys::Values SqliteFile::valuesOf(int key, const char* rec) const
{
    if (key < 0)
        return {};
    return keys::keyValues(m_decl, m_decl.keys[static_cast<std::size_t>(key)], rec);
}

int SqliteFile::bindValues(sqlite3_stmt* st, const keys::Values& values, int first) const
{
    int i = first;
    for (const keys::Value& v : values) {
        if (const auto* n = std::get_if<std::int64_t>(&v))
            sqlite3_bind_int64(st, i++, *n);
        else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(st, i++, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    return i;
}

int SqliteFile::bindRecordColumns(sqlite3_stmt* st, const char* rec, int first) const
{
    int i = first;
    for (std::size_t k = 0; k < m_decl.keys.size(); ++k)
        i = bindValues(st, keys::keyValues(m_decl, m_decl.keys[k], rec), i);
    return i;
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

// Reads the current row of `st` (pos, ver, data): 0, or 36 for a record of the wrong size or
// one that does not unseal.
int SqliteFile::readRow(sqlite3_stmt* st, Row& row)
{
    row.pos = sqlite3_column_int64(st, 0);
    row.ver = sqlite3_column_int64(st, 1);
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
        s += "k" + std::to_string(key) + "_" + std::to_string(c) + (desc ? " DESC," : ",");
    }
    return s + (dir > 0 ? "pos" : "pos DESC");
}

// The records after the anchor in direction `dir`: the values are ?1..?n, the position ?n+1.
// Written as an OR of "equal prefix, then beyond" terms, with a bound on the first component
// so that the key's index is entered at the anchor.
std::string SqliteFile::afterCondition(int key, int dir, bool inclusive) const
{
    const int n = static_cast<int>(m_decl.keys[static_cast<std::size_t>(key)].components.size());
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    auto col = [&](int c) { return "k" + std::to_string(key) + "_" + std::to_string(c); };
    auto param = [](int i) { return "?" + std::to_string(i); };
    auto beyond = [&](bool descending) { return (descending != (dir < 0)) ? "<" : ">"; };
    std::string s = "(" + col(0) + (beyond(k.components[0].descending)[0] == '>' ? ">=" : "<=") +
                    param(1) + ") AND (";
    std::string prefix;
    for (int c = 0; c < n; ++c) {
        s += "(" + prefix + col(c) + beyond(k.components[static_cast<std::size_t>(c)].descending) +
             param(c + 1) + ") OR ";
        prefix += col(c) + "=" + param(c + 1) + " AND ";
    }
    s +=
        "(" + prefix + "pos" + (dir > 0 ? ">" : "<") + (inclusive ? "=" : "") + param(n + 1) + "))";
    return s;
}

int SqliteFile::fetch(int dir, const Anchor& anchor, int limit, std::vector<Row>& out)
{
    if (m_encrypted) {
        out.clear();
        return fetchInMemory(dir, anchor, limit, out);
    }
    const int key = m_seqKey;
    const int kind = anchor.start ? 0 : (anchor.inclusive ? 2 : 1);
    std::string& sql = m_readSql[{m_schema, key, dir, kind, limit}];
    if (sql.empty()) {
        std::string where;
        if (key >= 0) {
            where = excludeCondition(key);
            if (!anchor.start)
                where +=
                    (where.empty() ? "" : " AND ") + afterCondition(key, dir, anchor.inclusive);
        } else if (!anchor.start) {
            where =
                std::string("pos") + (dir > 0 ? ">" : "<") + (anchor.inclusive ? "=" : "") + "?1";
        }
        sql = "SELECT pos, ver, data FROM " + table() + (where.empty() ? "" : " WHERE " + where) +
              " ORDER BY " + orderBy(key, dir) + " LIMIT " + std::to_string(limit);
    }
    const int n = key >= 0 ? static_cast<int>(anchor.values.size()) : 0;
    sqlite3_stmt* st = db().prepare(sql);
    if (st == nullptr)
        return sqlFail(sqlite3_errcode(db().handle()), "read");
    if (!anchor.start) {
        bindValues(st, anchor.values, 1);
        sqlite3_bind_int64(st, n + 1, anchor.pos);
    }
    // Rows are read into the vector's existing elements so that their buffers are reused.
    std::size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (count == out.size())
            out.emplace_back();
        if (int bad = readRow(st, out[count])) {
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
    sqlite3_stmt* st = db().prepare("SELECT pos, ver, data FROM " + table() + " ORDER BY pos");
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

int SqliteFile::fetchExact(int key, const keys::Values& values, Row& out)
{
    const KeyDecl& k = m_decl.keys[static_cast<std::size_t>(key)];
    if (keys::excluded(m_decl, k, values))
        return fail(RecordNotFound, q(m_name) + QStringLiteral(": no such record"));
    std::vector<Row> rows;
    Anchor a;
    a.start = false;
    a.values = values;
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
    sqlite3_stmt* st = db().prepare("SELECT pos, ver, data FROM " + table() + " WHERE pos=?1");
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
    a.values = valuesOf(m_seqKey, m_cur.data.data());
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
    std::swap(m_cur, row); // the batch keeps the old buffer for its next fetch
    std::copy(m_cur.data.begin(), m_cur.data.end(), m_buf.begin());
    // Reading on is the common case and is served from the batch: the key values of the
    // anchor are only worked out when a new batch is fetched.
    m_nextFrom = Anchor{false, true, {}, 0, false};
    m_prevFrom = m_nextFrom;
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
    if (int rc = fetchExact(key, valuesOf(key, m_buf.data()), row))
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
    const keys::Values v = valuesOf(key, m_buf.data());
    m_nextFrom = Anchor{false, false, v, std::numeric_limits<std::int64_t>::min(), true};
    m_prevFrom = Anchor{false, false, v, std::numeric_limits<std::int64_t>::max(), true};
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
    const keys::Values v = valuesOf(key, row.data.data());
    m_nextFrom = Anchor{false, false, v, position, true};
    m_prevFrom = Anchor{false, false, v, position, false};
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
        m_nextFrom = Anchor{false, false, {}, position, true};
        m_prevFrom = Anchor{false, false, {}, position, false};
    }
    return ok();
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
    const auto now = std::chrono::steady_clock::now();
    if (m_batchDir != dir || m_batchAt >= m_batchFilled || now - m_batchTime > BatchLife) {
        const bool readingOn = m_batchDir == dir && m_batchFilled > 0;
        m_batchSize = readingOn ? std::min(m_batchSize * 2, MaxBatch) : FirstBatch;
        m_batchDir = dir;
        resolveAnchors();
        if (int rc = fetch(dir, dir > 0 ? m_nextFrom : m_prevFrom, m_batchSize, m_batch)) {
            dropBatch();
            return rc;
        }
        m_batchFilled = m_batch.size();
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

std::int64_t SqliteFile::records()
{
    if (needOpen() != 0)
        return -1;
    sqlite3_stmt* st = db().prepare("SELECT count(*) FROM " + table());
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
    }
    return s;
}

int SqliteFile::restoreState(const FileState& s)
{
    if (int rc = needOpen())
        return rc;
    if (s.buffer.size() != m_buf.size() || (s.key >= static_cast<int>(m_decl.keys.size())) ||
        (s.position != 0 && s.driverState.size() != sizeof(std::int64_t) + m_buf.size()))
        return fail(InvalidFileDeclaration,
                    q(m_name) + QStringLiteral(": the saved state belongs to another file"));
    dropBatch();
    m_seqKey = s.key;
    m_hasSeq = s.hasSequence;
    m_eof = s.atEnd;
    if (s.position != 0) {
        m_cur.pos = s.position;
        std::memcpy(&m_cur.ver, s.driverState.data(), sizeof m_cur.ver);
        m_cur.data = s.driverState.substr(sizeof m_cur.ver);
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

// ---- Writing -------------------------------------------------------------------------------

int SqliteFile::beginWrite()
{
    dropBatch();
    if (m_txnDb != nullptr)
        return 0;
    if (int e = m_gate.lock()) {
        if (e == EBUSY)
            return fail(FileAlreadyLocked,
                        q(m_name) +
                            QStringLiteral(": a transaction of this thread holds the file"));
        return fileerrors::setFileSystem(e,
                                         q(m_name) + QStringLiteral(": lock file: ") +
                                             QString::fromLocal8Bit(std::strerror(e)),
                                         q(m_name));
    }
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
    if (m_txnDb != nullptr)
        return rc;
    if (rc != 0) {
        m_db.exec("ROLLBACK");
        m_gate.unlock();
        return rc;
    }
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
        for (const Row& r : rows)
            if (r.pos != ignorePos &&
                keys::compareValues(m_decl, k, keys::keyValues(m_decl, k, r.data.data()), mine) ==
                    0)
                return fail(DuplicateKey,
                            q(m_name) + QStringLiteral(": duplicate in key %1").arg(q(k.name)));
    }
    return 0;
}

int SqliteFile::add()
{
    if (int rc = needWrite())
        return rc;
    if (int rc = beginWrite())
        return rc;
    int rc = 0;
    std::optional<std::string> seal;
    if (m_encrypted) {
        rc = uniqueViolation(m_buf.data(), 0);
        seal = sealed(m_buf.data());
    }
    std::int64_t pos = 0;
    if (rc == 0) {
        std::string cols;
        std::string params;
        int n = 1;
        for (std::size_t k = 0; k < m_decl.keys.size() && !m_encrypted; ++k)
            for (std::size_t c = 0; c < m_decl.keys[k].components.size(); ++c) {
                cols += ",k" + std::to_string(k) + "_" + std::to_string(c);
                params += ",?" + std::to_string(++n);
            }
        sqlite3_stmt* st = db().prepare("INSERT INTO " + table() + "(ver,data" + cols +
                                        ") VALUES(1,?1" + params + ")");
        if (st == nullptr)
            rc = sqlFail(sqlite3_errcode(db().handle()), "add");
        else {
            if (m_encrypted)
                sqlite3_bind_blob(st, 1, seal->data(), static_cast<int>(seal->size()),
                                  SQLITE_STATIC);
            else {
                sqlite3_bind_blob(st, 1, m_buf.data(), m_decl.recordSize, SQLITE_STATIC);
                bindRecordColumns(st, m_buf.data(), 2);
            }
            const int s = sqlite3_step(st);
            if (s == SQLITE_DONE)
                pos = sqlite3_last_insert_rowid(db().handle());
            else
                rc = sqlFail(sqlite3_extended_errcode(db().handle()), "add");
            sqlite3_reset(st);
        }
    }
    rc = endWrite(rc);
    if (rc != 0)
        return rc;
    if (!m_hasSeq)
        m_seqKey = -1;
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
        std::string sets;
        int n = 1;
        for (std::size_t k = 0; k < m_decl.keys.size() && !m_encrypted; ++k)
            for (std::size_t c = 0; c < m_decl.keys[k].components.size(); ++c)
                sets +=
                    ",k" + std::to_string(k) + "_" + std::to_string(c) + "=?" + std::to_string(++n);
        const std::string where =
            m_watch ? " WHERE pos=?" + std::to_string(n + 1) + " AND ver=?" + std::to_string(n + 2)
                    : " WHERE pos=?" + std::to_string(n + 1);
        sqlite3_stmt* st =
            db().prepare("UPDATE " + table() + " SET ver=ver+1, data=?1" + sets + where);
        if (st == nullptr)
            rc = sqlFail(sqlite3_errcode(db().handle()), "put");
        else {
            if (m_encrypted)
                sqlite3_bind_blob(st, 1, seal->data(), static_cast<int>(seal->size()),
                                  SQLITE_STATIC);
            else {
                sqlite3_bind_blob(st, 1, m_buf.data(), m_decl.recordSize, SQLITE_STATIC);
                bindRecordColumns(st, m_buf.data(), 2);
            }
            sqlite3_bind_int64(st, n + 1, m_cur.pos);
            if (m_watch)
                sqlite3_bind_int64(st, n + 2, m_cur.ver);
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
    sqlite3_stmt* st = db().prepare("DELETE FROM " + table() + " WHERE pos=?1");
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
    m_locks.release(m_cur.pos);
    // The sequence goes on from where the record was; there is no current record any more.
    resolveAnchors();
    m_nextFrom = anchorAtCurrent(false);
    m_prevFrom = m_nextFrom;
    m_cur = Row{};
    return ok();
}

int SqliteFile::hold()
{
    if (int rc = needOpen())
        return rc;
    if (m_cur.pos == 0)
        return fail(RecordNotAvailable, q(m_name) + QStringLiteral(": no current record to hold"));
    const int rc = m_locks.hold(m_cur.pos);
    if (rc == RecordAlreadyHeld)
        return fail(RecordAlreadyHeld,
                    q(m_name) + QStringLiteral(": the record is held elsewhere"));
    if (rc == FileSystemError)
        return fileerrors::setFileSystem(m_locks.osError(), q(m_locks.osErrorText()), q(m_name));
    if (rc != 0)
        return fail(rc, q(m_name) + QStringLiteral(": cannot hold the record"));
    return ok();
}

// ---- Transactions --------------------------------------------------------------------------

void SqliteFile::attachTransaction(sqlitedb::Db* txnDb, const std::string& sch,
                                   std::function<void()> gone)
{
    m_leaveTransaction = std::move(gone);
    dropBatch();
    m_db.resetAll();
    m_txnDb = txnDb;
    m_schema = sch;
}

void SqliteFile::detachTransaction()
{
    dropBatch();
    m_readSql.clear();
    m_txnDb = nullptr;
    m_leaveTransaction = nullptr;
    m_schema = "main";
}

} // namespace tvx
