// Snapshots of several record files: writers wait while one is held, and a copy is checked.

#include "files_fixture.h"
#include "runtime/files/FileSnapshot.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace tvx {
namespace {

using namespace testfiles;

// Each test gets its own temporary directory, so the same file names can be reused from test to
// test.
class files_Snapshot : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::string path(const char* name) const
    {
        return dir.filePath(QString::fromUtf8(name)).toStdString();
    }

    // Creates `name` with records numbered 1..n and returns it closed.
    std::unique_ptr<RecordFile> file(const char* name, int n)
    {
        auto f = makeSqliteFile(adrDecl(path(name)));
        EXPECT_EQ(f->create(), 0);
        EXPECT_EQ(f->open(), 0);
        for (int i = 1; i <= n; ++i) {
            f->clearRecord();
            setLong(*f, Cislo, i);
            EXPECT_EQ(f->add(), 0);
        }
        f->close();
        return f;
    }

    std::int64_t records(const char* name) const
    {
        auto f = makeSqliteFile(adrDecl(path(name)));
        // Returns -1 when the open fails, a value no record count can take.
        if (f->open() != 0)
            return -1;
        return f->records();
    }
};

TEST_F(files_Snapshot, WritersOfEveryFileWaitWhileItIsHeld)
{
    auto a = file("A.TPS", 1);
    auto b = file("B.TPS", 1);
    FileSnapshot s;
    // The list includes a path that does not exist, and take still succeeds with its 1000 timeout.
    ASSERT_EQ(s.take({path("A.TPS"), path("B.TPS"), path("MISSING.TPS")}, 1000), 0);
    int whileHeld = -1, afterwards = -1;
    // A second thread opens its own handles to both files. A transaction over them must fail to
    // begin while the snapshot is held and begin once the thread has released it.
    std::thread other([&] {
        auto a2 = makeSqliteFile(adrDecl(path("A.TPS")));
        auto b2 = makeSqliteFile(adrDecl(path("B.TPS")));
        ASSERT_EQ(a2->open(), 0);
        ASSERT_EQ(b2->open(), 0);
        Transaction t;
        t.add(a2.get());
        t.add(b2.get());
        whileHeld = t.begin(0);
        s.release();
        afterwards = t.begin(0);
        t.rollback();
    });
    // Joining before the checks makes the thread's writes to whileHeld and afterwards visible
    // here.
    other.join();
    EXPECT_EQ(whileHeld, FileAlreadyLocked);
    EXPECT_EQ(afterwards, 0);
    EXPECT_FALSE(s.isHeld());
}

TEST_F(files_Snapshot, AFileOpenedExclusivelyElsewhereIsNotTaken)
{
    auto a = file("A.TPS", 1);
    auto b = file("B.TPS", 1);
    // Another handle holds B exclusively, so taking the snapshot must fail as a whole. The error's
    // file name must point at B.
    ASSERT_EQ(b->open(openmode::Exclusive), 0);
    FileSnapshot s;
    EXPECT_EQ(s.take({path("A.TPS"), path("B.TPS")}, 100), AccessDenied);
    EXPECT_FALSE(s.isHeld());
    EXPECT_EQ(fileerrors::fileName(), QString::fromStdString(path("B.TPS")));
}

TEST_F(files_Snapshot, ACopyHasTheRecordsAndADamagedSourceLeavesTheTargetAlone)
{
    auto a = file("A.TPS", 3);
    FileSnapshot s;
    ASSERT_EQ(s.copy(path("A.TPS"), path("copy.TPS")), 0);
    EXPECT_EQ(records("copy.TPS"), 3);

    auto b = file("B.TPS", 40);
    {
        QFile f(QString::fromStdString(path("B.TPS")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Everything after the first 4096 bytes of B is overwritten, so the copy must fail
        // validation.
        f.seek(4096);
        f.write(QByteArray(f.size() - 4096, '\x5a'));
    }
    EXPECT_EQ(s.copy(path("B.TPS"), path("copy.TPS")), InvalidDataFile);
    // After the failed copy, the target still holds A's 3 records.
    EXPECT_EQ(records("copy.TPS"), 3);
    // A missing source and a missing target directory are reported with different codes.
    EXPECT_EQ(s.copy(path("NONE.TPS"), path("copy.TPS")), FileNotFound);
    EXPECT_EQ(s.copy(path("A.TPS"), path("no/copy.TPS")), PathNotFound);
}

} // namespace
} // namespace tvx
