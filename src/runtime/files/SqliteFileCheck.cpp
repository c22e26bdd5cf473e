/*
 * Checks an open SQLite data file against its declaration and keeps its per-record checksums.
 * checkFile() runs once the database is open: it compares the file's size with its page count,
 * then checks the tvx_meta rows, the owner password and, through checkColumns(), the table's
 * columns. Along the way it sets m_encrypted, m_earlierLayout and m_hasSum, which the later
 * methods rely on. addSumColumn() and sumUnsummed() add and fill the checksum column. checkSums(),
 * reached from checkRecordSums(), compares stored sums, and verify() runs SQLite's integrity
 * check, rewording the names of the key indexes.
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

namespace {

// The text of column `i` of `st`; empty for NULL.
std::string columnText(sqlite3_stmt* st, int i)
{
    // Reads the column as a blob, so the bytes are taken as stored, with their length. NULL, and
    // also a zero-length value, give a null pointer and hence an empty string.
    const auto* v = static_cast<const char*>(sqlite3_column_blob(st, i));
    return std::string(v != nullptr ? v : "",
                       v != nullptr ? static_cast<std::size_t>(sqlite3_column_bytes(st, i)) : 0);
}

} // namespace

// Checks that the open database is a data file of this declaration: 36 for anything else
// (foreign or damaged), 47 for another layout or owner password, 46 for keys that do not match
// the declaration or are missing, and for a file of the earlier layout (unless opening to
// rebuild them, which converts it). Every value read from the file is checked: a damaged
// bookkeeping row gives 36 like any other damage.
int SqliteFile::checkFile(bool forRebuild)
{
    sqlitedb::Db& d = m_db;
    // A file cut short: SQLite would only notice when it reaches the missing pages.
    const long long pages = sqlitedb::queryInt(d, "PRAGMA main.page_count", -1);
    // A failed query yields -1. A busy database is reported as a SQLite failure rather than as a
    // foreign file, since the file may be sound and merely locked by another connection.
    if (pages < 0) {
        const int rc = sqlite3_errcode(d.handle());
        if ((rc & 0xff) == SQLITE_BUSY)
            return sqlFail(rc, "open");
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": not a data file (") +
                                         d.lastMessage() + QStringLiteral(")"));
    }
    const long long pageSize = sqlitedb::queryInt(d, "PRAGMA main.page_size", 0);
    // Example: 10 pages of 4096 bytes need at least 40960 bytes on disk, so a 32768-byte file is
    // reported as truncated.
    if (QFileInfo(q(m_path)).size() < pages * pageSize)
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": the file is truncated"));

    // If a name occurs twice, the later row wins. Names that are absent read back below as empty
    // strings, because operator[] inserts them.
    std::map<std::string, std::string> meta;
    sqlite3_stmt* st = d.prepare("SELECT name, value FROM main.tvx_meta");
    if (st == nullptr)
        return fail(InvalidDataFile, q(m_name) +
                                         QStringLiteral(": not a data file of this "
                                                        "program (") +
                                         d.lastMessage() + QStringLiteral(")"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        meta[columnText(st, 0)] = columnText(st, 1);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        if ((rc & 0xff) == SQLITE_BUSY)
            return sqlFail(rc, "open");
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": damaged (") + d.lastMessage() +
                                         QStringLiteral(")"));
    }
    // This reference stays valid even though later meta[...] lookups insert entries, because
    // std::map insertion invalidates no references.
    const std::string& format = meta["format"];
    if (format != BlobFormat && format != ColumnFormat)
        return fail(InvalidDataFile,
                    q(m_name) + QStringLiteral(": not a data file of this program"));
    if (meta["layout"] != declText(false))
        return fail(InvalidFileDeclaration,
                    q(m_name) +
                        QStringLiteral(": the file's record layout differs from the "
                                       "program's declaration of ") +
                        q(m_decl.label));

    // Whether the file is sealed follows the declaration, not the file. The key is derived from
    // the declared password and the stored salt, and it must open the stored check value to
    // CheckText; a failed derivation counts as a wrong password too.
    m_encrypted = !m_decl.ownerPassword.empty();
    if (m_encrypted) {
        const auto key = crypto::deriveKey(m_decl.ownerPassword, meta["salt"]);
        const auto check = key ? crypto::open(*key, meta["check"]) : std::nullopt;
        if (!check || *check != CheckText)
            return fail(InvalidFileDeclaration,
                        q(m_name) + QStringLiteral(": wrong owner password"));
        m_key = *key;
    }
    // Sealed files are always stored in BlobFormat, so only an unsealed BlobFormat file has the
    // earlier layout, and a ColumnFormat file that is sealed is treated as damaged.
    const bool earlier = format == BlobFormat && !m_encrypted;
    m_earlierLayout = earlier;
    // Reset here because checkColumns() sets it; an earlier-layout file skips that check and keeps
    // false.
    m_hasSum = false;
    if (format == ColumnFormat && m_encrypted)
        return fail(InvalidDataFile,
                    q(m_name) + QStringLiteral(": a sealed file has open columns"));
    if (int bad = earlier ? 0 : checkColumns())
        return bad;
    // A rebuild recreates the keys, so the key checks below would only refuse the file it is meant
    // to repair.
    if (forRebuild)
        return 0;
    if (earlier)
        return fail(KeysMustBeRebuilt,
                    q(m_name) + QStringLiteral(": the file has the earlier layout of one block per "
                                               "record; rebuilding the keys converts it"));
    if (meta["keys"] != declText(true))
        return fail(KeysMustBeRebuilt,
                    q(m_name) + QStringLiteral(": the keys differ from the declaration"));
    if (meta["keysValid"] != "1")
        return fail(KeysMustBeRebuilt,
                    q(m_name) + QStringLiteral(": a key rebuild did not finish"));
    if (!m_encrypted) {
        // Sealed files are skipped here. A failed query gives -1, which never equals the key
        // count, so it also asks for a rebuild.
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

int SqliteFile::checkColumns()
{
    // The expected columns, in order, with their exact type names: pos and ver, then either the
    // sealed data blob or tvx_raw followed by the declared columns. Both order and spelling must
    // match.
    std::vector<std::pair<std::string, std::string>> want = {{"pos", "INTEGER"},
                                                             {"ver", "INTEGER"}};
    if (m_encrypted)
        want.emplace_back("data", "BLOB");
    else {
        want.emplace_back("tvx_raw", "BLOB");
        for (const ColumnMap::Column& c : m_columns.columns())
            want.emplace_back(c.name, ColumnMap::sqlType(c.kind));
    }
    std::vector<std::pair<std::string, std::string>> have;
    sqlite3_stmt* st =
        m_db.prepare("PRAGMA main.table_info(" + ColumnMap::quote(tableName()) + ")");
    if (st == nullptr)
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": damaged (") +
                                         m_db.lastMessage() + QStringLiteral(")"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        have.emplace_back(columnText(st, 1), columnText(st, 2));
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return (rc & 0xff) == SQLITE_BUSY
                   ? sqlFail(rc, "open")
                   : fail(InvalidDataFile, q(m_name) + QStringLiteral(": damaged (") +
                                               m_db.lastMessage() + QStringLiteral(")"));
    // The checksum column comes last; a file made before records had checksums lacks it.
    m_hasSum = !m_encrypted && have.size() == want.size() + 1 &&
               have.back() == std::pair<std::string, std::string>("tvx_sum", "INTEGER");
    if (m_hasSum)
        have.pop_back();
    if (have != want)
        return fail(InvalidDataFile,
                    q(m_name) + QStringLiteral(": the table %1 does not have the columns of the "
                                               "declaration")
                                    .arg(q(tableName())));
    return 0;
}

// Deletes this file's leftover super-journals, named after the file with an -mj suffix, including
// hidden ones. A removal that fails is not reported.
void SqliteFile::removeStaleSuperJournals() const
{
    const QFileInfo info(q(m_path));
    QDir dir = info.absoluteDir();
    const QStringList stale =
        dir.entryList({info.fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden);
    if (stale.isEmpty())
        return;
    // A super-journal is needed while a journal that names it exists: a commit in progress,
    // or one whose process died and that the next reader of that file rolls back. The files
    // of one commit lie side by side, so without any journal here none is needed.
    if (!dir.entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden).isEmpty())
        return;
    for (const QString& name : stale)
        dir.remove(name);
}

// The findings of the integrity check name the key indexes; the message names the keys.
QString SqliteFile::keyNamesIn(QString text) const
{
    // Replaces from the highest index down. With 12 keys, replacing tvx_key_1 first would turn
    // tvx_key_10 into the first key's name followed by a stray 0.
    for (std::size_t k = m_decl.keys.size(); k-- > 0;)
        text.replace(QStringLiteral("tvx_key_%1").arg(k),
                     QStringLiteral("key %1").arg(q(m_decl.keys[k].name)));
    return text;
}

int SqliteFile::addSumColumn()
{
    // The check and the ALTER TABLE run inside one write, between beginWrite() and endWrite(), and
    // endWrite() receives the outcome.
    if (int rc = beginWrite())
        return rc;
    // Another station may have added it since the columns were checked.
    sqlite3_stmt* st =
        m_db.prepare("SELECT count(*) FROM pragma_table_info(?1, 'main') WHERE name='tvx_sum'");
    int rc = st == nullptr ? sqlite3_errcode(m_db.handle()) : SQLITE_OK;
    bool present = false;
    if (st != nullptr) {
        const std::string& table = tableName();
        // SQLITE_STATIC is enough here, because the table name outlives the step and the reset.
        sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
        const int s = sqlite3_step(st);
        if (s == SQLITE_ROW)
            present = sqlite3_column_int64(st, 0) > 0;
        else
            rc = sqlite3_extended_errcode(m_db.handle());
        sqlite3_reset(st);
    }
    if (rc == SQLITE_OK && !present)
        rc = m_db.exec("ALTER TABLE main." + ColumnMap::quote(tableName()) +
                       " ADD COLUMN tvx_sum INTEGER");
    const int result = endWrite(rc == SQLITE_OK ? 0 : sqlFail(rc, "adding the checksum column"));
    // The flag changes only when the write succeeded, so a failed ALTER leaves the file treated as
    // unsummed.
    if (result == 0)
        m_hasSum = true;
    return result;
}

// Gives a SQLite result code, not a file error, and works on the connection it is given. Rows that
// readRow() cannot decode are skipped and keep a NULL sum.
int SqliteFile::sumUnsummed(sqlitedb::Db& d)
{
    if (!m_hasSum)
        return SQLITE_OK;
    // The sums are gathered first and written after the read has ended.
    std::vector<std::pair<std::int64_t, std::int64_t>> sums;
    sqlite3_stmt* sel = d.prepare("SELECT " + selectList() + " FROM main." +
                                  ColumnMap::quote(tableName()) + " WHERE tvx_sum IS NULL");
    if (sel == nullptr)
        return sqlite3_errcode(d.handle());
    Row row;
    int rc;
    while ((rc = sqlite3_step(sel)) == SQLITE_ROW)
        if (readRow(sel, row) == 0)
            sums.emplace_back(row.pos, recordSum(row.data.data(), row.data.size()));
    sqlite3_reset(sel);
    if (rc != SQLITE_DONE)
        return rc;
    sqlite3_stmt* up =
        d.prepare("UPDATE main." + ColumnMap::quote(tableName()) + " SET tvx_sum=?1 WHERE pos=?2");
    if (up == nullptr)
        return sqlite3_errcode(d.handle());
    for (const auto& [pos, sum] : sums) {
        sqlite3_reset(up);
        sqlite3_bind_int64(up, 1, sum);
        sqlite3_bind_int64(up, 2, pos);
        if (sqlite3_step(up) != SQLITE_DONE) {
            rc = sqlite3_extended_errcode(d.handle());
            sqlite3_reset(up);
            return rc;
        }
    }
    sqlite3_reset(up);
    return SQLITE_OK;
}

int SqliteFile::checkSums(RecordSumCheck& out)
{
    out = RecordSumCheck{};
    if (int rc = needOpen())
        return rc;
    if (m_encrypted)
        return ok();
    // A table without the checksum column counts every record as unsummed; a negative count from
    // records() is a failure whose code was already set.
    if (!m_hasSum) {
        const std::int64_t n = records();
        if (n < 0)
            return fileerrors::code();
        out.unsummed = n;
        return ok();
    }
    // Whole records with their sum last (readRow reads the columns before it by number).
    sqlite3_stmt* st =
        db().prepare("SELECT " + selectList() + ", tvx_sum FROM " + table() + " ORDER BY pos");
    if (st == nullptr)
        return sqlFail(sqlite3_errcode(db().handle()), "checking the records");
    // Example: with 2 fields, the select list holds 5 columns, indexes 0 to 4, so tvx_sum is
    // column 5. Column 0 is pos.
    const int sumColumn = 3 + static_cast<int>(m_decl.fields.size());
    Row row;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int type = sqlite3_column_type(st, sumColumn);
        if (type == SQLITE_NULL) {
            ++out.unsummed;
            continue;
        }
        // A sum stored as anything but an integer, a row that readRow() cannot decode, or a sum
        // that differs all count as damage. ORDER BY pos keeps the positions in out.damaged
        // ascending.
        const bool sound =
            type == SQLITE_INTEGER && readRow(st, row) == 0 &&
            recordSum(row.data.data(), row.data.size()) == sqlite3_column_int64(st, sumColumn);
        if (!sound)
            out.damaged.push_back(sqlite3_column_int64(st, 0));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return sqlFail(rc, "checking the records");
    return ok();
}

int checkRecordSums(RecordFile& file, RecordSumCheck& out)
{
    // Other drivers' files get an empty result: NoError when open, FileNotOpen otherwise.
    if (auto* f = dynamic_cast<SqliteFile*>(&file))
        return f->checkSums(out);
    out = RecordSumCheck{};
    return file.isOpen() ? fileerrors::set(NoError) : fileerrors::set(FileNotOpen);
}

int SqliteFile::verify()
{
    if (int rc = needOpen())
        return rc;
    // The argument 20 caps the report at 20 findings. The check runs on m_schema rather than main.
    const std::string sql = "PRAGMA " + m_schema + ".integrity_check(20)";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db().handle(), sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return sqlFail(rc, "integrity check");
    QStringList findings;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A sound file yields a single "ok" row. Every other row is a finding, with its index
        // names reworded as key names.
        if (text != nullptr && std::strcmp(text, "ok") != 0)
            findings << keyNamesIn(QString::fromUtf8(text));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return sqlFail(rc, "integrity check");
    // All findings go into one message, separated by semicolons.
    if (!findings.isEmpty())
        return fail(InvalidDataFile, q(m_name) + QStringLiteral(": the file is damaged: ") +
                                         findings.join(QStringLiteral("; ")));
    return ok();
}

} // namespace tvx
