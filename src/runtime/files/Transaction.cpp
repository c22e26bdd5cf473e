/*
 * Gathers record files into a transaction and runs them through one extra SQLite connection. add()
 * records the database files and limits how many distinct disk paths they may span. begin() locks
 * each path's writer gate in path order, opens the first file as main, attaches the others and
 * starts an immediate transaction, then points every file at that connection. commit() and
 * rollback() finish the SQL transaction, and end() detaches the files, closes the connection and
 * releases the gates. A thread-local pointer records the active transaction, so a thread cannot
 * begin a second one.
 */
#include "runtime/files/Transaction.h"

#include "runtime/files/Errors.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/SqliteFileImpl.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

// The files of a transaction are attached to one extra connection for its duration and every
// statement of the files goes there; SQLite then commits all the databases at once (each keeps
// a rollback journal naming a common super-journal, whose removal is the commit point), and
// whoever opens one of the files after a crash rolls back what was not committed.

namespace tvx {
namespace {

// Set by begin() and cleared by end(), so activeOnThisThread() and begin() see an active
// transaction of any instance on the same thread.
thread_local Transaction* t_active = nullptr;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

struct Transaction::Impl {
    // files and sqlite stay parallel: each accepted add() pushes the same file to both, once as
    // RecordFile and once as SqliteFile.
    std::vector<RecordFile*> files;
    std::vector<SqliteFile*> sqlite;
    sqlitedb::Db db;
    // The gates begin() locked, in path order; unlockGates() releases them all and empties the
    // list.
    std::vector<WriterGate*> gates;
    bool active = false;

    void unlockGates()
    {
        for (WriterGate* g : gates)
            g->unlock();
        gates.clear();
    }

    int fail(int rc, const char* what)
    {
        const QString msg = QStringLiteral("transaction: ") + QString::fromUtf8(what) +
                            QStringLiteral(": ") + db.lastMessage();
        // The low byte of rc is SQLite's primary code, so extended busy and locked codes also map
        // to FileAlreadyLocked.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            return fileerrors::set(FileAlreadyLocked, msg);
        // Otherwise the connection's OS errno, when there is one, is reported ahead of the SQLite
        // code.
        const int os = db.handle() != nullptr ? sqlite3_system_errno(db.handle()) : 0;
        return os != 0 ? fileerrors::setOsError(os, msg) : fileerrors::setFileSystem(rc, msg);
    }

    // Drops a file destroyed while the transaction is active.
    void forget(SqliteFile* f)
    {
        // Removing the gate as well means unlockGates() never touches the gate of a destroyed
        // file.
        files.erase(std::remove(files.begin(), files.end(), static_cast<RecordFile*>(f)),
                    files.end());
        sqlite.erase(std::remove(sqlite.begin(), sqlite.end(), f), sqlite.end());
        gates.erase(std::remove(gates.begin(), gates.end(), &f->gate()), gates.end());
    }

    void end()
    {
        // Files are detached before the connection they run on is closed.
        for (SqliteFile* f : sqlite)
            f->detachTransaction();
        db.close();
        unlockGates();
        active = false;
        // t_active is cleared only when it still names this transaction.
        if (t_active != nullptr && t_active->d.get() == this)
            t_active = nullptr;
    }
};

Transaction::Transaction() : d(std::make_unique<Impl>()) {}

Transaction::~Transaction()
{
    if (d->active)
        rollback();
}

int Transaction::add(RecordFile* file)
{
    if (d->active)
        return fileerrors::set(TransactionActive, QStringLiteral("the transaction has begun"));
    if (file == nullptr || !file->isOpen())
        return fileerrors::set(FileNotOpen, QStringLiteral("the file is not open"));
    // A file already marked is not added twice and is not an error.
    if (std::find(d->files.begin(), d->files.end(), file) != d->files.end()) {
        fileerrors::clear();
        return 0;
    }
    auto* sq = dynamic_cast<SqliteFile*>(file);
    if (sq == nullptr || !file->supportsTransactions())
        return fileerrors::set(NoTransactionSupport,
                               q(file->name()) + QStringLiteral(": this kind of file cannot take "
                                                                "part in a transaction"),
                               q(file->name()));
    // Instances of one disk file share a schema, so only a new path counts toward the limit. For
    // example, with maxFiles() at 11 and 11 paths already held, a twelfth path fails, while
    // another instance of a held path is still accepted.
    const bool known = std::any_of(d->sqlite.begin(), d->sqlite.end(),
                                   [sq](SqliteFile* f) { return f->diskPath() == sq->diskPath(); });
    if (!known) {
        std::set<std::string> paths;
        for (SqliteFile* f : d->sqlite)
            paths.insert(f->diskPath());
        if (static_cast<int>(paths.size()) >= maxFiles())
            return fileerrors::set(
                NoTransactionSupport,
                q(file->name()) +
                    QStringLiteral(": a transaction holds at most %1 different files (the "
                                   "SQLite library attaches at most %2 databases to a "
                                   "connection)")
                        .arg(maxFiles())
                        .arg(sqlitedb::attachLimit()),
                q(file->name()));
    }
    d->files.push_back(file);
    d->sqlite.push_back(sq);
    fileerrors::clear();
    return 0;
}

int Transaction::maxFiles()
{
    return 1 + sqlitedb::attachLimit(); // the first file is the connection's main database
}

const std::vector<RecordFile*>& Transaction::files() const
{
    return d->files;
}

bool Transaction::isActive() const
{
    return d->active;
}

bool Transaction::activeOnThisThread()
{
    return t_active != nullptr;
}

int Transaction::begin(int timeoutSeconds)
{
    if (t_active != nullptr || d->active)
        return fileerrors::set(TransactionActive,
                               QStringLiteral("a transaction is already active on this thread"));
    for (SqliteFile* f : d->sqlite)
        if (!f->isOpen())
            return fileerrors::set(FileNotOpen, q(f->name()) + QStringLiteral(": not open"),
                                   q(f->name()));
    // With no files there is nothing to lock or open: the transaction is only marked active, and
    // commit() later just ends it.
    if (d->sqlite.empty()) {
        d->active = true;
        t_active = this;
        fileerrors::clear();
        return 0;
    }
    // Negative timeouts count as zero. A timeout of 2 seconds gives 2000 ms, used both for the
    // gates and for the connection's busy wait.
    const int busyMs = std::max(timeoutSeconds, 0) * 1000;
    // The writers' turns of all files, in one order everywhere so that two transactions over
    // the same files cannot wait for each other.
    std::map<std::string, SqliteFile*> byPath;
    // emplace keeps one file per path, so each gate is locked once, in the map's sorted order.
    for (SqliteFile* f : d->sqlite)
        byPath.emplace(f->diskPath(), f);
    d->gates.clear();
    for (auto& [path, f] : byPath) {
        const int e = f->gate().lock(busyMs);
        if (e != 0) {
            // Gates taken before the failure are released, so a failed begin() holds nothing.
            d->unlockGates();
            // EBUSY means the gate stayed locked past the timeout.
            if (e == EBUSY)
                return fileerrors::set(FileAlreadyLocked,
                                       q(f->name()) + QStringLiteral(": in use by another "
                                                                     "station's write"),
                                       q(f->name()));
            return fileerrors::setOsError(e, q(f->name()) + QStringLiteral(": lock file"),
                                          q(f->name()));
        }
        d->gates.push_back(&f->gate());
    }
    int rc = d->db.open(d->sqlite.front()->diskPath(), false, busyMs);
    std::map<std::string, std::string> schemaOf; // one schema per distinct database
    schemaOf[d->sqlite.front()->diskPath()] = "main";
    // After the first failure the loop stops at once and the code is kept in rc.
    for (SqliteFile* f : d->sqlite) {
        if (rc != SQLITE_OK)
            break;
        if (schemaOf.count(f->diskPath()) != 0)
            continue;
        // main already fills the map, so the first attached schema is t1, the next t2, and so on.
        const std::string name = "t" + std::to_string(schemaOf.size());
        sqlite3_stmt* st = d->db.prepare("ATTACH DATABASE ?1 AS " + name);
        if (st == nullptr) {
            rc = sqlite3_errcode(d->db.handle());
            break;
        }
        sqlite3_bind_text(st, 1, f->diskPath().c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(d->db.handle());
        sqlite3_reset(st);
        if (rc == SQLITE_OK)
            rc = d->db.exec("PRAGMA " + name + ".journal_mode=DELETE; PRAGMA " + name +
                            ".synchronous=FULL;");
        schemaOf[f->diskPath()] = name;
    }
    d->db.finalizeAll(); // ATTACH may not run inside the transaction; keep no statement on it
    if (rc == SQLITE_OK)
        rc = d->db.exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        // fail() is called before close() because it reads the connection's last message.
        const int code = d->fail(rc, "begin");
        d->db.close();
        d->unlockGates();
        return code;
    }
    // The wait is at least 10000 ms; a begin() with 2 seconds still waits 10 seconds here.
    d->db.setBusyTimeout(std::max(busyMs, 10000)); // commit waits for readers to finish
    for (SqliteFile* f : d->sqlite)
        f->attachTransaction(&d->db, schemaOf[f->diskPath()],
                             [impl = d.get(), f] { impl->forget(f); });
    d->active = true;
    t_active = this;
    fileerrors::clear();
    return 0;
}

int Transaction::commit()
{
    if (!d->active)
        return fileerrors::set(FileNotOpen, QStringLiteral("no transaction is active"));
    if (d->db.isOpen()) {
        // Statements the files left mid-step are reset so that none is still running when COMMIT
        // executes.
        d->db.resetAll();
        const int rc = d->db.exec("COMMIT");
        if (rc != SQLITE_OK) {
            const int code = d->fail(rc, "commit");
            // After a failed commit the changes are rolled back and the transaction ends; the
            // commit's error code is returned.
            d->db.exec("ROLLBACK");
            d->end();
            return code;
        }
    }
    d->end();
    fileerrors::clear();
    return 0;
}

int Transaction::rollback()
{
    if (!d->active)
        return fileerrors::set(FileNotOpen, QStringLiteral("no transaction is active"));
    int code = 0;
    if (d->db.isOpen()) {
        d->db.resetAll();
        const int rc = d->db.exec("ROLLBACK");
        // A failed rollback still ends the transaction and returns its error.
        if (rc != SQLITE_OK)
            code = d->fail(rc, "rollback");
    }
    d->end();
    if (code == 0)
        fileerrors::clear();
    return code;
}

} // namespace tvx
