/*
 * Takes, for a set of record files, a read-only share of each file's lock file and that file's
 * writers' turn, and keeps both in Held objects until release(). take() orders the files by
 * absolute path, so turns are taken in the same order transactions take theirs. Any failure in
 * take() drops everything taken so far. copy() backs the source up through the engine into a
 * ".part" file, runs an integrity check on it, and only then renames it over the target. Both
 * functions report through the thread's file error state and return its code.
 */
#include "runtime/files/FileSnapshot.h"

#include "runtime/files/Errors.h"
#include "runtime/files/FileLocks.h"
#include "runtime/files/RecordFile.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/WriterGate.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <map>

namespace tvx {
namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Busy timeout in milliseconds for both database opens in copy().
constexpr int CopyBusyMs = 30000;

// One file of the snapshot: its share of the lock file (which keeps it there) and its turn.
struct Held {
    // Members are destroyed in reverse order, so destroying a Held gives up gate before locks.
    FileLocks locks;
    WriterGate gate;
};

} // namespace

struct FileSnapshot::Impl {
    std::vector<std::unique_ptr<Held>> held;
};

FileSnapshot::FileSnapshot() : d(std::make_unique<Impl>()) {}

FileSnapshot::~FileSnapshot()
{
    release();
}

bool FileSnapshot::isHeld() const
{
    return !d->held.empty();
}

int FileSnapshot::take(const std::vector<std::string>& paths, int timeoutMs)
{
    // A second take() first drops any snapshot already held.
    release();
    // The order of Transaction::begin: by absolute path.
    std::map<std::string, std::string> byPath;
    for (const std::string& p : paths) {
        const QFileInfo info(q(p));
        // Missing paths and directories are skipped. Keying by absolute path merges two names of
        // one file, e.g. "a.tps" and "./a.tps", into one entry; emplace keeps the first name
        // given.
        if (info.isFile())
            byPath.emplace(info.absoluteFilePath().toStdString(), p);
    }
    for (const auto& [path, name] : byPath) {
        auto h = std::make_unique<Held>();
        int rc = h->locks.open(path + ".lck", openmode::SharedReadOnly);
        if (rc != 0) {
            release();
            // A share conflict is reported as 5 with the message that the file is in use
            // exclusively; other FileLocks codes (3, 4, 90) pass through with the same numbers.
            return fileerrors::set(rc == FileLocks::AccessDenied ? AccessDenied : rc,
                                   q(name) + QStringLiteral(": the file is in use exclusively"),
                                   q(name));
        }
        // The gate works on the same .lck file and returns errno values, 0 on success.
        int e = h->gate.open(path + ".lck");
        if (e == 0)
            e = h->gate.lock(timeoutMs);
        if (e != 0) {
            release();
            // EBUSY means the turn was not obtained within timeoutMs and becomes 32; any other
            // errno goes through setOsError.
            if (e == EBUSY)
                return fileerrors::set(FileAlreadyLocked,
                                       q(name) + QStringLiteral(": another station keeps writing"),
                                       q(name));
            return fileerrors::setOsError(e, q(name) + QStringLiteral(": lock file"), q(name));
        }
        // Only a Held with both locks taken joins the list; a failed one is destroyed when take()
        // returns, dropping what it had taken.
        d->held.push_back(std::move(h));
    }
    fileerrors::clear();
    return 0;
}

void FileSnapshot::release()
{
    // Turns go back in the reverse order of taking.
    while (!d->held.empty())
        d->held.pop_back();
}

int FileSnapshot::copy(const std::string& source, const std::string& target)
{
    if (!QFileInfo(q(source)).isFile())
        return fileerrors::set(FileNotFound,
                               q(source) + QStringLiteral(": the file does not exist"), q(source));
    const QFileInfo targetInfo(q(target));
    if (!targetInfo.absoluteDir().exists())
        return fileerrors::set(
            PathNotFound, q(target) + QStringLiteral(": the directory does not exist"), q(target));
    // Writing to ".part" first leaves the target untouched by any failure; a leftover from an
    // earlier run is removed before starting.
    const std::string partial = target + ".part";
    std::remove(partial.c_str());

    sqlitedb::Db from;
    sqlitedb::Db to;
    // A source the engine finds damaged is a damaged file (36); anything else a file system
    // error with the engine's own code and text.
    auto failed = [&](int rc, const QString& what) {
        const QString text = q(source) + QStringLiteral(": ") + what;
        to.close();
        from.close();
        std::remove(partial.c_str());
        std::remove((partial + "-journal").c_str());
        // Masking with 0xff reduces an extended result code to its primary one, so every
        // SQLITE_CORRUPT variant also gives 36.
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
            return fileerrors::set(InvalidDataFile, text, q(source));
        return fileerrors::setFileSystem(rc, text, q(source));
    };
    int rc = from.open(source, false, CopyBusyMs);
    if (rc != SQLITE_OK)
        return failed(rc, from.lastMessage());
    if ((rc = to.open(partial, true, CopyBusyMs)) != SQLITE_OK)
        return failed(rc, to.lastMessage());
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (b == nullptr)
        return failed(sqlite3_errcode(to.handle()), to.lastMessage());
    // Step -1 copies all pages in one go; while the source is busy or locked it retries every 5
    // ms, with no limit of its own.
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(5);
    // finish is called on every outcome to free the backup object; the last step result kept in rc
    // decides success.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return failed(rc, from.lastMessage());

    QStringList findings;
    // integrity_check(20) reports at most 20 problems, or a single "ok" row, so every other row is
    // a finding.
    if (sqlite3_stmt* st = to.prepare("PRAGMA integrity_check(20)")) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (text != nullptr && std::string_view(text) != "ok")
                findings << QString::fromUtf8(text);
        }
        sqlite3_reset(st);
        // A step that fails, or a check that cannot even be prepared, also counts as a finding, so
        // a copy that cannot be checked is never installed.
        if (rc != SQLITE_DONE)
            findings << to.lastMessage();
    } else {
        findings << to.lastMessage();
    }
    to.close();
    from.close();
    if (!findings.isEmpty()) {
        std::remove(partial.c_str());
        return fileerrors::set(InvalidDataFile,
                               q(source) + QStringLiteral(": the copy is damaged: ") +
                                   findings.join(QStringLiteral("; ")),
                               q(source));
    }
    // Within one file system, rename replaces the target in a single step; across file systems it
    // fails, and the failure is reported as 90 for the target.
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        const int e = errno;
        std::remove(partial.c_str());
        return fileerrors::setFileSystem(e, q(target) + QStringLiteral(": cannot be written"),
                                         q(target));
    }
    fileerrors::clear();
    return 0;
}

} // namespace tvx
