// Several stations on one file: real processes (the station helper) beside this one.

#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace tvx {
namespace {

using namespace testfiles;

class files_Stations : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Each name resolves inside this test's own temporary directory, so the helper processes and
    // this process open the very same disk file.
    std::string path(const char* name = "ADR_DAT.TPS") const
    {
        return dir.filePath(QString::fromUtf8(name)).toStdString();
    }

    // Creates the ADR file and leaves it open in this process. It uses EXPECT rather than ASSERT
    // because a googletest ASSERT cannot return from a function that returns a value.
    std::unique_ptr<RecordFile> created(const char* name = "ADR_DAT.TPS")
    {
        auto f = makeSqliteFile(adrDecl(path(name)));
        EXPECT_EQ(f->create(), 0);
        EXPECT_EQ(f->open(), 0);
        return f;
    }

    static std::unique_ptr<QProcess> station(const QStringList& args)
    {
        // The helper's error channel is forwarded to this process's, so its messages appear in the
        // test log. Its standard output stays readable through firstLine and
        // readAllStandardOutput.
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TVX_FILES_STATION), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // The station's first line of output.
    static QString firstLine(QProcess& p)
    {
        // Waits in rounds of up to 30 seconds until a whole line is buffered. A round with no new
        // data returns an empty string, which then fails the caller's comparison instead of
        // hanging the test.
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000))
                return {};
        return QString::fromUtf8(p.readLine()).trimmed();
    }

    static int finish(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        // A crashed or killed helper gives -1, so it can never be mistaken for a clean exit code
        // 0.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(files_Stations, FourStationsNumberingAtOnceLoseNothing)
{
    auto f = created();
    constexpr int perStation = 500;
    std::vector<std::unique_ptr<QProcess>> stations;
    // Four helpers number records on the same file at once, 500 each, each given its own label s0
    // to s3.
    for (int s = 0; s < 4; ++s)
        stations.push_back(station({QStringLiteral("adds"), QString::fromStdString(path()),
                                    QString::number(perStation), QStringLiteral("s%1").arg(s)}));
    for (auto& s : stations)
        EXPECT_EQ(finish(*s), 0) << s->readAllStandardOutput().toStdString();

    EXPECT_EQ(f->records(), 4 * perStation);
    std::set<QString> tags;
    // Walking KeyCislo order must give exactly 1, 2, … 2000. A number taken twice or skipped
    // shifts the sequence and fails every later comparison.
    int expected = 1;
    ASSERT_EQ(f->set(KeyCislo), 0);
    while (f->next() == 0) {
        EXPECT_EQ(getLong(*f, Cislo), expected++) << "numbers are distinct and without gaps";
        tags.insert(getText(*f, Nazev));
    }
    // The set keeps one entry per distinct Nazev, so 2000 entries means no record's name was
    // repeated or lost.
    EXPECT_EQ(tags.size(), 4u * perStation) << "every station's every record is there";
}

TEST_F(files_Stations, ThreadsWithTheirOwnInstancesNumberLikeStations)
{
    auto f = created();
    constexpr int perThread = 100;
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            auto mine = makeSqliteFile(adrDecl(path()));
            if (mine->open() != 0) {
                failures[t] = -1;
                return;
            }
            for (int i = 0; i < perThread; ++i) {
                int rc;
                // set followed by previous lands on the highest Cislo, or fails on an empty file,
                // which gives 0. The thread then adds last + 1. If another instance took that
                // number first, add gives DuplicateKey and the loop reads again. Example: two
                // threads both read 41 and both try 42; one wins, and the other rereads 42 and
                // adds 43.
                do {
                    mine->set(KeyCislo);
                    const int last = mine->previous() == 0 ? getLong(*mine, Cislo) : 0;
                    mine->clearRecord();
                    setLong(*mine, Cislo, last + 1);
                    rc = mine->add();
                } while (rc == DuplicateKey);
                // Any error other than a duplicate counts as a failure for that thread; a failed
                // open is marked -1 instead.
                if (rc != 0)
                    ++failures[t];
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    EXPECT_EQ(f->records(), 4 * perThread);
    // Every number is one above the highest seen, and there are 400 records. So the numbers are
    // 1..400 exactly when key 400 exists, and this get checks that.
    f->clearRecord();
    setLong(*f, Cislo, 4 * perThread);
    EXPECT_EQ(f->get(KeyCislo), 0) << "numbers 1.." << 4 * perThread << " without gaps";
}

TEST_F(files_Stations, HoldIsSeenElsewhereAndDiesWithItsHolder)
{
    auto f = created();
    f->clearRecord();
    setLong(*f, Cislo, 1);
    ASSERT_EQ(f->add(), 0);
    // The position of the record just added is passed to the helper so that it holds this same
    // record.
    const std::int64_t pos = f->position();

    auto holder =
        station({QStringLiteral("hold"), QString::fromStdString(path()), QString::number(pos)});
    // The helper prints "held" only once it holds the record. Waiting for that line orders the
    // checks below after the hold.
    ASSERT_EQ(firstLine(*holder), QStringLiteral("held"));
    ASSERT_EQ(f->getPosition(pos), 0);
    EXPECT_EQ(f->hold(), RecordAlreadyHeld);
    EXPECT_EQ(f->put(), RecordAlreadyHeld);

    // The holder is killed without closing anything. hold and put succeeding afterwards shows the
    // hold does not outlive its process.
    holder->kill();
    holder->waitForFinished();
    EXPECT_EQ(f->hold(), 0);
    EXPECT_EQ(f->put(), 0);
}

TEST_F(files_Stations, PutAfterAnotherStationsChangeGives89)
{
    auto f = created();
    f->clearRecord();
    setLong(*f, Cislo, 1);
    ASSERT_EQ(f->add(), 0);
    // Reading the record fills the buffer, and put later checks that buffer against the record on
    // disk.
    ASSERT_EQ(f->getPosition(f->position()), 0);

    auto other = station({QStringLiteral("put"), QString::fromStdString(path()),
                          QString::number(f->position()), QStringLiteral("Ostrava")});
    // Waiting for the other station to finish ensures its change is written before this put.
    ASSERT_EQ(finish(*other), 0);

    setText(*f, Mesto, QStringLiteral("Opava"));
    EXPECT_EQ(f->put(), RecordChangedElsewhere);
    ASSERT_EQ(f->getPosition(f->position()), 0);
    // The refused put left the disk alone: rereading gives the other station's value, not "Opava".
    EXPECT_EQ(getText(*f, Mesto), QStringLiteral("Ostrava")) << "the other station's change stays";
}

// A query tool reading the data files over and over (a new connection each time, no waiting
// for locks) beside two stations saving small transactions on the same file.
TEST_F(files_Stations, AQueryToolReadingAllTheTimeNeverFailsAStationsSave)
{
    constexpr std::int32_t stock = 100000;
    constexpr int perStation = 100;
    // A single card record whose Cislo starts at 100000. Each of the 2 × 100 saves is expected to
    // lower it by one, which gives 99800 at the end.
    auto card = created();
    card->clearRecord();
    setLong(*card, Cislo, stock);
    ASSERT_EQ(card->add(), 0);
    // The final check rereads the card at position 1, so it must be stored there.
    ASSERT_EQ(card->position(), 1);

    auto reader = station({QStringLiteral("reads"), QString::fromStdString(path())});
    std::vector<std::unique_ptr<QProcess>> issuers;
    for (int s = 0; s < 2; ++s)
        issuers.push_back(station({QStringLiteral("issues"), QString::fromStdString(path()),
                                   QString::number(perStation)}));
    for (auto& s : issuers) {
        // Each issuer reports its count of failed saves on its first line before exiting.
        EXPECT_EQ(firstLine(*s), QStringLiteral("failed 0"));
        EXPECT_EQ(finish(*s), 0);
    }
    // Closing the reader's input tells it to stop and report its number of reads.
    reader->closeWriteChannel();
    const QString reads = firstLine(*reader);
    EXPECT_EQ(finish(*reader), 0);
    // A count above zero shows the reads really overlapped the issuers' saves.
    EXPECT_TRUE(reads.startsWith(QStringLiteral("reads ")) && reads != QStringLiteral("reads 0"))
        << "the query tool ran beside the stations: " << reads.toStdString();

    ASSERT_EQ(card->getPosition(1), 0);
    EXPECT_EQ(getLong(*card, Cislo), stock - 2 * perStation) << "every save happened once";
}

// A write that is ready to commit waits for the reads already going on and lets no new one
// begin meanwhile, so that a steady stream of short reads cannot keep it out.
TEST_F(files_Stations, ACommittingWriteWaitsForReadersAndKeepsNewOnesOut)
{
    auto f = created();
    f->clearRecord();
    setLong(*f, Cislo, 1);
    ASSERT_EQ(f->add(), 0);
    const std::int64_t pos = f->position();

    // The reads run in other processes than this one's: SQLite lets a second connection of a
    // process that already reads share that read without looking at the writer's claim.
    auto reading = station({QStringLiteral("reading"), QString::fromStdString(path())});
    // The helper prints "reading" once it holds a read open on the file.
    ASSERT_EQ(firstLine(*reading), QStringLiteral("reading"));

    auto writer = station({QStringLiteral("put"), QString::fromStdString(path()),
                           QString::number(pos), QStringLiteral("Ostrava")});
    // A new read is refused once the writer waits to commit (bounded number of tries).
    bool newReadRefused = false;
    // A fresh raw connection has no busy handler, so a blocked read returns SQLITE_BUSY at once
    // instead of waiting. The loop stops on the first refusal or once the writer exits, and it
    // makes at most 2000 tries about 1 ms apart.
    for (int i = 0; i < 2000 && !newReadRefused && writer->state() != QProcess::NotRunning; ++i) {
        sqlite3* fresh = nullptr;
        sqlite3_open_v2(path().c_str(), &fresh, SQLITE_OPEN_READWRITE, nullptr);
        newReadRefused = sqlite3_exec(fresh, "SELECT count(*) FROM ADR_DAT", nullptr, nullptr,
                                      nullptr) == SQLITE_BUSY;
        sqlite3_close(fresh);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(newReadRefused);
    // A writer still running means its put is still waiting for the open read.
    EXPECT_EQ(writer->state(), QProcess::Running) << "the writer waits for the read under way";

    // Ending the read lets the writer commit; it then prints its put result, 0.
    reading->closeWriteChannel();
    EXPECT_EQ(finish(*reading), 0);
    EXPECT_EQ(firstLine(*writer), QStringLiteral("0"));
    EXPECT_EQ(finish(*writer), 0);
    ASSERT_EQ(f->getPosition(pos), 0);
    EXPECT_EQ(getText(*f, Mesto), QStringLiteral("Ostrava"));
}

TEST_F(files_Stations, ShareModesConflictBothWays)
{
    // The file is created and closed again, so that during each case only the helper and the
    // second open hold it.
    created()->close();
    struct Case {
        int first;
        int second;
        int expected;
    };
    // In each case the helper opens with first; this process then opens with second and expects
    // the given result.
    const Case cases[] = {
        {openmode::DenyWriters, openmode::Shared, AccessDenied},
        {openmode::Shared, openmode::DenyWriters, AccessDenied},
        {openmode::Shared, openmode::Shared, 0},
        {openmode::DenyWriters, openmode::ReadOnly, 0},
        {openmode::Exclusive, openmode::ReadOnly, AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        auto first = station(
            {QStringLiteral("open"), QString::fromStdString(path()), QString::number(c.first)});
        // The helper prints "0" after its open succeeds, so the second open below starts only once
        // the first is in place.
        ASSERT_EQ(firstLine(*first), QStringLiteral("0"));
        auto f = makeSqliteFile(adrDecl(path()));
        EXPECT_EQ(f->open(c.second), c.expected);
        f->close();
        first->closeWriteChannel();
        EXPECT_EQ(finish(*first), 0);
        // Once the helper has closed, the same open mode succeeds here.
        EXPECT_EQ(f->open(c.second), 0) << "free again once the other station closed";
    }
}

} // namespace
} // namespace tvx
