// Transactions over several record files: all or nothing, also when the process dies while
// committing.

#include "files_fixture.h"
#include "runtime/files/DosFile.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace tvx {
namespace {

using namespace testfiles;

class files_Transaction : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::string path(const QString& sub, const char* name) const
    {
        // `sub` is a subdirectory of the temporary directory, so each crash case can have its own
        // fresh A, B and C files.
        return QDir(dir.filePath(sub)).filePath(QString::fromUtf8(name)).toStdString();
    }

    // Creates A, B and C.TPS in `sub` and returns them open.
    std::array<std::unique_ptr<RecordFile>, 3> threeFiles(const QString& sub = QStringLiteral("."))
    {
        QDir(dir.path()).mkpath(sub);
        std::array<std::unique_ptr<RecordFile>, 3> files;
        const char* names[] = {"A.TPS", "B.TPS", "C.TPS"};
        for (int i = 0; i < 3; ++i) {
            files[i] = makeSqliteFile(adrDecl(path(sub, names[i])));
            EXPECT_EQ(files[i]->create(), 0);
            EXPECT_EQ(files[i]->open(), 0);
        }
        return files;
    }

    // Returns add's result code, which is DuplicateKey if the Cislo is already taken.
    static int addOne(RecordFile& f, int cislo)
    {
        f.clearRecord();
        setLong(f, Cislo, cislo);
        return f.add();
    }

    // Record counts of the three files as a fresh open sees them.
    std::array<std::int64_t, 3> counts(const QString& sub) const
    {
        std::array<std::int64_t, 3> out{};
        const char* names[] = {"A.TPS", "B.TPS", "C.TPS"};
        for (int i = 0; i < 3; ++i) {
            // A new instance opens each file, so the counts reflect what is on disk rather than
            // the state of any open instance.
            auto f = makeSqliteFile(adrDecl(path(sub, names[i])));
            EXPECT_EQ(f->open(), 0) << fileerrors::driverText().toStdString();
            out[i] = f->records();
        }
        return out;
    }
};

TEST_F(files_Transaction, CommitShowsEveryChangeAtOnceAndRollbackNone)
{
    auto files = threeFiles();
    for (auto& f : files)
        ASSERT_EQ(addOne(*f, 1), 0);
    // A second instance of B that is never added to a transaction, so it sees only what other
    // connections have committed.
    auto watcher = makeSqliteFile(adrDecl(files[1]->name()));
    ASSERT_EQ(watcher->open(), 0);

    // The rollback pass runs first and must undo everything. That leaves the commit pass the same
    // starting records, so it can add Cislo 2 to A again without DuplicateKey.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        Transaction t;
        for (auto& f : files)
            ASSERT_EQ(t.add(f.get()), 0);
        ASSERT_EQ(t.begin(2), 0);
        EXPECT_TRUE(Transaction::activeOnThisThread());
        ASSERT_EQ(addOne(*files[0], 2), 0);
        ASSERT_EQ(files[1]->getPosition(1), 0);
        setText(*files[1], Nazev, QStringLiteral("změněno"));
        ASSERT_EQ(files[1]->put(), 0);
        ASSERT_EQ(files[2]->getPosition(1), 0);
        ASSERT_EQ(files[2]->deleteRecord(), 0);
        EXPECT_EQ(files[0]->records(), 2) << "the transaction sees its own changes";

        ASSERT_EQ(watcher->getPosition(1), 0);
        EXPECT_EQ(getText(*watcher, Nazev), QString()) << "others do not see them yet";

        ASSERT_EQ(commit ? t.commit() : t.rollback(), 0);
        EXPECT_FALSE(Transaction::activeOnThisThread());
        EXPECT_EQ(files[0]->records(), commit ? 2 : 1);
        // C's only record was deleted in the transaction, so it drops to 0 on commit and stays at
        // 1 on rollback.
        EXPECT_EQ(files[2]->records(), commit ? 0 : 1);
        ASSERT_EQ(watcher->getPosition(1), 0);
        EXPECT_EQ(getText(*watcher, Nazev), commit ? QStringLiteral("změněno") : QString());
    }
    EXPECT_EQ(addOne(*files[2], 5), 0) << "the files work on their own again";
}

TEST_F(files_Transaction, RefusalsLeaveNoTransactionBehind)
{
    auto files = threeFiles();
    DosFile dos(DosFile::blockDeclaration(
        "BLOK", dir.filePath(QStringLiteral("blok.bin")).toStdString(), 16));
    ASSERT_EQ(dos.create(), 0);
    ASSERT_EQ(dos.open(), 0);
    auto closed = makeSqliteFile(adrDecl(dir.filePath(QStringLiteral("X.TPS")).toStdString()));

    Transaction t;
    // A DosFile cannot join a transaction, and neither can a file that was never opened.
    EXPECT_EQ(t.add(&dos), NoTransactionSupport);
    EXPECT_EQ(t.add(closed.get()), FileNotOpen);
    ASSERT_EQ(t.add(files[0].get()), 0);
    // The same instance added twice stays a single entry in files().
    ASSERT_EQ(t.add(files[0].get()), 0) << "adding twice is harmless";
    EXPECT_EQ(t.files().size(), 1u);
    ASSERT_EQ(t.begin(1), 0);
    // Once the transaction has begun, its set of files is fixed.
    EXPECT_EQ(t.add(files[1].get()), TransactionActive);

    Transaction second;
    ASSERT_EQ(second.add(files[1].get()), 0);
    // While t is active on this thread, a second transaction cannot begin, and a file in t cannot
    // be closed.
    EXPECT_EQ(second.begin(1), TransactionActive) << "one per thread";
    EXPECT_EQ(files[0]->close(), TransactionActive);

    // Another open of the same file on this thread would wait for this transaction forever.
    auto sameThread = makeSqliteFile(adrDecl(files[0]->name()));
    ASSERT_EQ(sameThread->open(), 0);
    // The add fails at once with FileAlreadyLocked instead of blocking.
    EXPECT_EQ(addOne(*sameThread, 7), FileAlreadyLocked);

    ASSERT_EQ(addOne(*files[0], 1), 0);
    ASSERT_EQ(t.commit(), 0);
    // The commit ended the transaction, so a second commit has no open files to work on.
    EXPECT_EQ(t.commit(), FileNotOpen) << "nothing left to commit";
    EXPECT_EQ(files[0]->close(), 0);
    // With t ended and files[0] closed, the other instance's add goes through.
    EXPECT_EQ(addOne(*sameThread, 7), 0);
}

TEST_F(files_Transaction, BeginWaitsForAnotherThreadsTransactionOnlyUntilTheTimeout)
{
    auto files = threeFiles();
    // begun makes the main thread try only after the other thread has begun and added. finish
    // keeps that transaction open until the main thread's attempt has been refused.
    std::promise<void> begun;
    std::promise<void> finish;
    std::thread other([&] {
        // No early return here: the main thread waits for `begun`.
        auto mine = makeSqliteFile(adrDecl(files[0]->name()));
        EXPECT_EQ(mine->open(), 0);
        Transaction t;
        EXPECT_EQ(t.add(mine.get()), 0);
        EXPECT_EQ(t.begin(1), 0);
        EXPECT_EQ(addOne(*mine, 1), 0);
        begun.set_value();
        finish.get_future().wait();
        EXPECT_EQ(t.commit(), 0);
    });
    begun.get_future().wait();
    {
        Transaction t;
        ASSERT_EQ(t.add(files[0].get()), 0);
        ASSERT_EQ(t.add(files[1].get()), 0);
        // A is held by the other thread's transaction, so this begin gives up with
        // FileAlreadyLocked instead of waiting indefinitely.
        EXPECT_EQ(t.begin(1), FileAlreadyLocked);
        EXPECT_FALSE(Transaction::activeOnThisThread());
        // B was part of the refused transaction, but no lock on it remains.
        EXPECT_EQ(addOne(*files[1], 1), 0) << "a refused begin holds nothing";
    }
    finish.set_value();
    other.join();
    Transaction t;
    ASSERT_EQ(t.add(files[0].get()), 0);
    ASSERT_EQ(t.begin(1), 0);
    // DuplicateKey proves the other thread's Cislo 1 was committed to A.
    EXPECT_EQ(addOne(*files[0], 1), DuplicateKey) << "the other thread's record is there";
    ASSERT_EQ(t.commit(), 0);
}

TEST_F(files_Transaction, DestroyingAnActiveTransactionRollsItBack)
{
    auto files = threeFiles();
    {
        Transaction t;
        ASSERT_EQ(t.add(files[0].get()), 0);
        ASSERT_EQ(t.add(files[1].get()), 0);
        ASSERT_EQ(t.begin(1), 0);
        ASSERT_EQ(addOne(*files[0], 1), 0);
        ASSERT_EQ(addOne(*files[1], 1), 0);
    }
    EXPECT_FALSE(Transaction::activeOnThisThread());
    EXPECT_EQ(files[0]->records(), 0);
    EXPECT_EQ(files[1]->records(), 0);

    // A file destroyed before its transaction ends leaves the transaction working.
    Transaction t;
    ASSERT_EQ(t.add(files[0].get()), 0);
    ASSERT_EQ(t.add(files[1].get()), 0);
    ASSERT_EQ(t.begin(1), 0);
    ASSERT_EQ(addOne(*files[0], 1), 0);
    ASSERT_EQ(addOne(*files[1], 1), 0);
    const std::string gone = files[1]->name();
    // Destroying B's instance drops it from the transaction, which then lists only A. The rollback
    // must still undo B's add, as the reopen below checks.
    files[1].reset();
    EXPECT_EQ(t.files().size(), 1u);
    ASSERT_EQ(t.rollback(), 0);
    auto again = makeSqliteFile(adrDecl(gone));
    ASSERT_EQ(again->open(), 0);
    EXPECT_EQ(again->records(), 0) << "its change was rolled back with the rest";
}

// A file read on its own keeps the text of its read statements; in a transaction it is one of
// several databases on a shared connection, and every read must still name its own.
TEST_F(files_Transaction, AFileReadBeforeItsTransactionReadsItsOwnRecordsInIt)
{
    auto files = threeFiles();
    RecordFile& a = *files[0];
    RecordFile& b = *files[1];
    ASSERT_EQ(addOne(a, 1), 0);
    ASSERT_EQ(addOne(a, 2), 0);
    ASSERT_EQ(addOne(b, 7), 0);

    // Runs the step only if positioning succeeded; a positive direction means next, and otherwise
    // previous.
    auto then = [](int rc, RecordFile& f, int direction) {
        return rc != 0 ? rc : direction > 0 ? f.next() : f.previous();
    };
    const struct {
        const char* name;
        std::function<int(RecordFile&)> read;
    } reads[] = {
        {"key order", [&](RecordFile& f) { return then(f.set(KeyCislo), f, +1); }},
        {"key order backwards", [&](RecordFile& f) { return then(f.set(KeyCislo), f, -1); }},
        {"from the buffer's key value",
         [&](RecordFile& f) {
             // Key value 5 lies between nothing and B's only record 7, so the next read from there
             // must give 7.
             f.clearRecord();
             setLong(f, Cislo, 5);
             return then(f.setFromRecord(KeyCislo), f, +1);
         }},
        {"at a position", [&](RecordFile& f) { return then(f.setAt(KeyNazev, 1), f, +1); }},
        {"record order", [&](RecordFile& f) { return then(f.setRecordOrder(0), f, +1); }},
        {"record order from a position",
         [&](RecordFile& f) { return then(f.setRecordOrder(1), f, +1); }},
    };
    // Each read is done before, inside and after a transaction on both files. A holds 1 and 2, so
    // a read inside that names the wrong database would give 1 or 2 instead of B's 7.
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(r.read(b), 0);
        EXPECT_EQ(getLong(b, Cislo), 7);
        Transaction t;
        ASSERT_EQ(t.add(&a), 0);
        ASSERT_EQ(t.add(&b), 0);
        ASSERT_EQ(t.begin(1), 0);
        ASSERT_EQ(r.read(b), 0) << fileerrors::driverText().toStdString();
        EXPECT_EQ(getLong(b, Cislo), 7) << "a record of the other file";
        ASSERT_EQ(t.commit(), 0);
        ASSERT_EQ(r.read(b), 0);
        EXPECT_EQ(getLong(b, Cislo), 7);
    }
}

// The files of a transaction share one SQLite connection, which attaches only so many
// databases: a file beyond that is refused when it is added, and up to it every file works.
TEST_F(files_Transaction, HoldsAsManyDifferentFilesAsOneConnectionAttaches)
{
    const int most = Transaction::maxFiles();
    ASSERT_GE(most, 2);
    std::vector<std::unique_ptr<RecordFile>> files;
    // Creates most + 1 distinct files, one more than a transaction may hold.
    for (int i = 0; i <= most; ++i) {
        files.push_back(makeSqliteFile(
            adrDecl(path(QStringLiteral("."), ("F" + std::to_string(i) + ".TPS").c_str()))));
        ASSERT_EQ(files.back()->create(), 0);
        ASSERT_EQ(files.back()->open(), 0);
    }
    auto secondOfFirst = makeSqliteFile(adrDecl(files[0]->name()));
    ASSERT_EQ(secondOfFirst->open(), 0);

    Transaction t;
    for (int i = 0; i < most; ++i)
        ASSERT_EQ(t.add(files[static_cast<std::size_t>(i)].get()), 0) << i;
    EXPECT_EQ(t.add(secondOfFirst.get()), 0) << "another instance of a file counts once";
    // The extra distinct file is refused, and the driver text names the limit.
    EXPECT_EQ(t.add(files.back().get()), NoTransactionSupport);
    EXPECT_TRUE(fileerrors::driverText().contains(QString::number(most)))
        << fileerrors::driverText().toStdString();
    // Both instances of F0 are listed, so the count is most + 1.
    EXPECT_EQ(t.files().size(), static_cast<std::size_t>(most + 1));

    ASSERT_EQ(t.begin(1), 0) << fileerrors::driverText().toStdString();
    // Each file gets its own number i + 1, so a record written to the wrong database would show up
    // in the check below.
    for (int i = 0; i < most; ++i)
        ASSERT_EQ(addOne(*files[static_cast<std::size_t>(i)], i + 1), 0) << i;
    ASSERT_EQ(t.commit(), 0);
    for (int i = 0; i < most; ++i) {
        RecordFile& f = *files[static_cast<std::size_t>(i)];
        ASSERT_EQ(f.setRecordOrder(0), 0);
        ASSERT_EQ(f.next(), 0) << i;
        EXPECT_EQ(getLong(f, Cislo), i + 1) << "file " << i << " holds its own record";
    }
}

// A station adds one record to each of three files in a transaction and dies at step k of the
// commit (every write, sync, truncate and delete of the files counts as a step), for every k.
// Whoever opens the files next must find the record in all three or in none.
TEST_F(files_Transaction, KilledDuringCommitLeavesAllOrNothing)
{
    auto run = [&](const QString& sub, int crashAt, QString* out) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The station runs in "txn" mode on one subdirectory. A step of 0 lets it run the commit
        // to the end and report "ops N" with the number of steps it counted.
        p.start(QStringLiteral(TVX_FILES_STATION),
                {QStringLiteral("txn"), dir.filePath(sub), QString::number(crashAt)});
        EXPECT_TRUE(p.waitForFinished(60000));
        if (out != nullptr)
            *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return p.exitCode();
    };

    threeFiles(QStringLiteral("full"));
    QString out;
    ASSERT_EQ(run(QStringLiteral("full"), 0, &out), 0) << out.toStdString();
    ASSERT_TRUE(out.startsWith(QStringLiteral("ops "))) << out.toStdString();
    // Skips the four characters "ops " to read the step count.
    const int steps = out.mid(4).toInt();
    ASSERT_GT(steps, 3);
    EXPECT_EQ(counts(QStringLiteral("full")), (std::array<std::int64_t, 3>{1, 1, 1}));

    bool sawNone = false;
    bool sawAll = false;
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("died at step " + std::to_string(k) + " of " + std::to_string(steps));
        const QString sub = QStringLiteral("k%1").arg(k);
        // Each step k gets fresh files in its own subdirectory, so no case sees another's
        // leftovers.
        threeFiles(sub);
        ASSERT_EQ(run(sub, k, nullptr), 9) << "the station did not die where asked";
        const auto c = counts(sub);
        // All three files must agree: the record is in all of them or in none.
        EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]) << c[0] << c[1] << c[2];
        // Over all steps, both outcomes must occur: an early death leaves nothing, a late one
        // leaves everything.
        sawNone = sawNone || c[0] == 0;
        sawAll = sawAll || c[0] == 1;
        // The files stay usable after the recovery.
        auto f = makeSqliteFile(adrDecl(path(sub, "B.TPS")));
        ASSERT_EQ(f->open(), 0);
        EXPECT_EQ(addOne(*f, 2), 0);
    }
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(sawAll);
}

} // namespace
} // namespace tvx
