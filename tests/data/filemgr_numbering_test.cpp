// Automatic numbering: numbers by group, the immediate add, silent retries against other
// stations (real child processes), "Zkusit znovu?", insert of a numbered record and dropping it.

#include "filemgr_fixture.h"
#include "runtime/files/Errors.h"

#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment is copied by startStation so that a child station inherits everything
// the parent has, plus its own three variables.
extern char** environ;

namespace tvx::test {
namespace {

// ---- Numbers by group ------------------------------------------------------------------------

struct NumberingCase {
    const char* name;
    bool grouped;
    // The cases show that ordering the number component downward does not change which numbers are
    // given.
    bool descending;
    std::vector<long long> expected; // numbers of the primes in groups A, A, B, A, B
};

// Each case gets its own temporary directory and scripted error hooks from FileManagerTest, so no
// case sees another's NUM_DAT file.
class NumberingTest : public FileManagerTest,
                      public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(NumberingTest, NumbersContinueWithinTheirGroupAndStartAtOne)
{
    const NumberingCase& c = GetParam();
    Station s(numberedDecl(c.grouped, c.descending));
    ASSERT_EQ(s.fm->Open(), LevelOk);
    const char* groups[] = {"A", "A", "B", "A", "B"};
    std::vector<long long> got;
    for (const char* g : groups) {
        // PrimeNewRecord(true) keeps the group set beforehand, unlike the plain PrimeNewRecord
        // that blanks it, so the buffer is cleared here by hand to drop the previous record's
        // fields.
        s.file->clearRecord();
        s.setGroup(QString::fromLatin1(g));
        ASSERT_EQ(s.fm->PrimeNewRecord(true), LevelOk);
        // Priming has already added the record under its new number; the following Insert saves it
        // and clears the flag.
        EXPECT_TRUE(s.fm->AutoIncDone);
        got.push_back(s.number());
        ASSERT_EQ(s.fm->Insert(), LevelOk);
        EXPECT_FALSE(s.fm->AutoIncDone);
    }
    // Grouped trace: A gets 1, A gets 2, B starts at 1, A continues with 3 and B with 2. Plain
    // keys ignore the group and give one sequence, 1 to 5.
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(s.file->records(), 5);
    EXPECT_TRUE(shown.empty());
    s.fm->Close();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NumberingTest,
    ::testing::Values(NumberingCase{"Plain", false, false, {1, 2, 3, 4, 5}},
                      NumberingCase{"PlainDescending", false, true, {1, 2, 3, 4, 5}},
                      NumberingCase{"Grouped", true, false, {1, 2, 1, 3, 2}},
                      NumberingCase{"GroupedDescending", true, true, {1, 2, 1, 3, 2}}),
    caseName);

TEST_F(FileManagerTest, GroupPrefixIgnoresCaseOfANoCaseKey)
{
    FileDecl d = numberedDecl(true);
    // With a case-insensitive number key, "ab" and "AB" fall in one group, so the second prime
    // continues at 2 instead of starting at 1.
    d.keys[0].caseInsensitive = true;
    Station s(d);
    ASSERT_EQ(s.fm->Open(), LevelOk);
    s.setGroup(QStringLiteral("ab"));
    ASSERT_EQ(s.fm->PrimeNewRecord(true), LevelOk);
    ASSERT_EQ(s.fm->Insert(), LevelOk);
    s.file->clearRecord();
    s.setGroup(QStringLiteral("AB"));
    ASSERT_EQ(s.fm->PrimeNewRecord(true), LevelOk);
    EXPECT_EQ(s.number(), 2);
    // The registered key wraps only the group component in UPPER; the number component keeps its
    // plain name.
    EXPECT_EQ(s.fm->Keys()[0].Fields[0].FieldName, QStringLiteral("UPPER(NUM:GRP)"));
    EXPECT_EQ(s.fm->Keys()[0].Fields[1].FieldName, QStringLiteral("NUM:CISLO"));
    s.fm->Close();
}

TEST_F(FileManagerTest, PrimingClearsTheBufferAndPutsInDefaults)
{
    Station s(numberedDecl());
    s.fm->defaults = [&](FileManager&) { s.setName(QStringLiteral("výchozí")); };
    ASSERT_EQ(s.fm->Open(), LevelOk);
    // This group is set before a plain prime, which must blank it again.
    s.setGroup(QStringLiteral("ZZ"));
    ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk);
    EXPECT_EQ(s.field("GRP").toText(), QString());
    EXPECT_EQ(s.name(), QStringLiteral("výchozí"));
    EXPECT_EQ(s.number(), 1);
    // Numbering added the primed record at once.
    EXPECT_EQ(s.file->records(), 1);
    s.fm->Close();
}

// ---- Other stations --------------------------------------------------------------------------

// Runs this test program as another station: it primes and inserts `count` records of NUM_DAT in
// `dir` and writes "number" lines and a "messages" line (message boxes it had to answer) to `out`.
pid_t startStation(const QString& dir, int count, const QString& out)
{
    // This re-runs the same test binary through the Linux /proc link; the filter makes the child
    // run only the station test.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=FilemgrStation.PrimesAndInserts";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    // The child's FilemgrStation test reads these three variables; without the directory variable
    // it skips itself.
    env.push_back("TVX_FILEMGR_STATION_DIR=" + dir.toStdString());
    env.push_back("TVX_FILEMGR_STATION_COUNT=" + std::to_string(count));
    env.push_back("TVX_FILEMGR_STATION_OUT=" + out.toStdString());
    // envp points into the strings held by env, so env must stay alive until posix_spawn has
    // returned; the trailing null ends the list.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = exe;
    std::string arg1 = filter;
    // argv needs mutable char pointers, hence the local copies of the path and filter.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

bool waitStation(pid_t pid)
{
    int status = 0;
    // Success needs a normal exit with status 0; a crash, a signal or a failed assertion in the
    // child makes this false.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

struct StationResult {
    std::vector<long long> numbers;
    // It stays -1 when the output file is missing or has no "messages" line, telling it apart from
    // a station that answered no boxes.
    int messages = -1;
    QString failures; // lines of records the station could not number or save
};

StationResult readStation(const QString& out)
{
    StationResult r;
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Prefix lengths: "number " is 7 bytes and "messages " is 9, so mid() keeps only the
        // value; any other non-empty line, such as a "failed" report, goes into failures.
        if (line.startsWith("number "))
            r.numbers.push_back(line.mid(7).toLongLong());
        else if (line.startsWith("messages "))
            r.messages = line.mid(9).toInt();
        else if (!line.isEmpty())
            r.failures += QString::fromUtf8(line) + QLatin1Char('\n');
    }
    return r;
}

// The other station's side; skipped unless started by startStation.
TEST(FilemgrStation, PrimesAndInserts)
{
    const char* dir = std::getenv("TVX_FILEMGR_STATION_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "runs only as a child station";
    // The count variable is always set by startStation when the directory variable is, so it is
    // read without a null check.
    const int count = std::atoi(std::getenv("TVX_FILEMGR_STATION_COUNT"));
    const QString out = QString::fromLocal8Bit(std::getenv("TVX_FILEMGR_STATION_OUT"));
    // The station test has no fixture, so it moves into the shared directory itself; the relative
    // disk name then resolves to the parent's file.
    ASSERT_EQ(chdir(dir), 0);
    int messages = 0;
    ErrorHooks hooks = ErrorManager::ForThread().Hooks();
    // Each message box is counted and answered yes, so a station whose adds keep failing retries
    // instead of giving up.
    hooks.messageBox = [&](const QString&, const QString&, const QString&, int, int) {
        ++messages;
        return static_cast<int>(ButtonYes); // "Zkusit znovu?": yes, as a user would
    };
    ErrorManager::ForThread().SetHooks(hooks);
    // The report is built in memory and written only after the station is closed and destroyed.
    QByteArray report;
    {
        Station s(numberedDecl());
        ASSERT_EQ(s.fm->Open(), LevelOk);
        for (int i = 0; i < count; ++i) {
            const int primed = s.fm->PrimeNewRecord();
            // A failed prime is reported with its own level and no insert is tried.
            const int inserted = primed == LevelOk ? s.fm->Insert() : primed;
            if (inserted != LevelOk) {
                const ErrorManager& em = ErrorManager::ForThread();
                report += "failed " + QByteArray::number(inserted) + " message " +
                          QByteArray::number(s.fm->LastError) + " code " +
                          QByteArray::number(em.SaveErrorCode()) + ' ' +
                          em.SaveFileError().toUtf8() + '\n';
                // After a failure, later records are not attempted, and readStation files the
                // failed line under failures.
                break;
            }
            report += "number " + QByteArray::number(s.number()) + '\n';
        }
        s.fm->Close();
    }
    // The messages line is written even after a failure, so the parent can always tell the station
    // finished.
    report += "messages " + QByteArray::number(messages) + '\n';
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(report);
}

TEST_F(FileManagerTest, AnotherStationTakingTheNumberIsRetriedSilently)
{
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    const QString out = path() + QStringLiteral("/station.out");
    // Between our read of the last number and our add, another process numbers its own record:
    // it obtains the same number first.
    bool started = false;
    // beforeAdd runs before every numbered add; the flag starts the child only before the first
    // one.
    s.fm->beforeAdd = [&] {
        if (started)
            return;
        started = true;
        // The child is waited for, so its record takes number 1 between this station's read of the
        // last number and its add.
        EXPECT_TRUE(waitStation(startStation(path(), 1, out)));
    };
    ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk);
    const StationResult other = readStation(out);
    ASSERT_EQ(other.numbers, std::vector<long long>{1});
    EXPECT_EQ(other.messages, 0);
    EXPECT_EQ(s.number(), 2);
    // The first add collided with the child's 1, and the retry got 2: two adds and no message box.
    EXPECT_EQ(s.fm->adds, 2);
    EXPECT_TRUE(shown.empty());
    s.fm->Close();
}

TEST_F(FileManagerTest, TwoStationsNumberingAtOnceNeverShareANumber)
{
    constexpr int perStation = 25;
    const QString out1 = path() + QStringLiteral("/one.out");
    const QString out2 = path() + QStringLiteral("/two.out");
    {
        // Create the file first so both stations open the same one.
        Station s(numberedDecl());
        ASSERT_EQ(s.fm->Open(), LevelOk);
        ASSERT_EQ(s.fm->EnsureUsable(2), LevelOk);
        s.fm->Close();
    }
    const pid_t one = startStation(path(), perStation, out1);
    // Both children are started before either is waited on, so they number records concurrently.
    const pid_t two = startStation(path(), perStation, out2);
    ASSERT_TRUE(waitStation(one));
    ASSERT_TRUE(waitStation(two));
    const StationResult r1 = readStation(out1);
    const StationResult r2 = readStation(out2);
    // In so tight a race a station may lose three adds in a row and be asked "Zkusit znovu?";
    // how often depends on timing, so only the outcome is checked here. The silent retry itself
    // is shown by the test above.
    EXPECT_GE(r1.messages, 0);
    EXPECT_GE(r2.messages, 0);
    // Comparing the joined text to "" prints any failure lines when the check fails.
    EXPECT_EQ(r1.failures.toStdString() + r2.failures.toStdString(), "");
    std::set<long long> all(r1.numbers.begin(), r1.numbers.end());
    all.insert(r2.numbers.begin(), r2.numbers.end());
    // Fifty distinct numbers from 1 to 50 mean together the stations used exactly 1..50 with no
    // duplicate and no gap.
    ASSERT_EQ(r1.numbers.size() + r2.numbers.size(), 2u * perStation);
    EXPECT_EQ(all.size(), 2u * perStation);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * perStation);
}

// ---- Numbering that keeps failing ------------------------------------------------------------

struct RetryCase {
    const char* name;
    std::deque<int> answers;
    // The number of "Zkusit znovu?" boxes expected for the scripted answers.
    std::size_t questions;
};

class NumberingRetryTest : public FileManagerTest,
                           public ::testing::WithParamInterface<RetryCase> {};

TEST_P(NumberingRetryTest, ThreeFailedAddsAskTryAgainAndNoLeavesThePrimedBuffer)
{
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    s.setName(QStringLiteral("Obsazeno"));
    // This first record gets number 1 and the name that every later prime will collide with on the
    // case-insensitive name key.
    ASSERT_EQ(s.fm->InsertQuiet(), LevelOk);
    // Every numbered record gets a name already taken: each add fails on the name key.
    s.fm->defaults = [&](FileManager&) { s.setName(QStringLiteral("obsazeno")); };
    // The count is reset so only the adds made by the prime below are counted.
    s.fm->adds = 0;
    answers = GetParam().answers;

    EXPECT_EQ(s.fm->PrimeNewRecord(), LevelReported);

    ASSERT_EQ(shown.size(), GetParam().questions);
    for (const Shown& m : shown) {
        EXPECT_EQ(m.caption, QStringLiteral("Chyba automatického číslování"));
        EXPECT_TRUE(m.text.contains(QStringLiteral("Soubor: NUM_DAT"))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QStringLiteral("Klíč: KeyCislo"))) << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith(QStringLiteral("Zkusit znovu?")));
    }
    // Each question follows three failed adds: "No" gives 3 adds, "YesThenNo" 6.
    EXPECT_EQ(s.fm->adds, 3 * static_cast<int>(GetParam().questions));
    EXPECT_FALSE(s.fm->AutoIncDone);
    // Giving up leaves the primed buffer in place, but no second record exists.
    EXPECT_EQ(s.name(), QStringLiteral("obsazeno"));
    EXPECT_EQ(s.file->records(), 1);
    s.fm->Close();
}

INSTANTIATE_TEST_SUITE_P(Answers, NumberingRetryTest,
                         ::testing::Values(RetryCase{"No", {ButtonNo}, 1},
                                           RetryCase{"YesThenNo", {ButtonYes, ButtonNo}, 2}),
                         caseName);

TEST_F(FileManagerTest, QuietNumberingGivesUpWithoutAsking)
{
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    s.setName(QStringLiteral("X"));
    ASSERT_EQ(s.fm->InsertQuiet(), LevelOk);
    s.fm->AutoIncDone = false;
    // The buffer still holds "X" from the insert, so every add by AssignNumberQuiet collides on
    // the name key.
    s.fm->adds = 0;
    EXPECT_EQ(s.fm->AssignNumberQuiet(), LevelReported);
    EXPECT_EQ(s.fm->adds, 3);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(s.fm->LastError, filemsg::AutoNumberError);
    // The duplicate from the last add is kept as the save error code behind the numbering error.
    EXPECT_EQ(ErrorManager::ForThread().SaveErrorCode(), DuplicateKey);
    s.fm->Close();
}

// ---- Insert and drop of a numbered record ----------------------------------------------------

TEST_F(FileManagerTest, InsertingANumberedRecordRewritesIt)
{
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    s.setName(QStringLiteral("první"));
    // An unprimed buffer is numbered on insert and gets 1; the prime below adds record 2 at once.
    ASSERT_EQ(s.fm->Insert(), LevelOk); // numbered on insert: 1
    ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk);
    ASSERT_EQ(s.number(), 2);
    // The user looks elsewhere in the file before saving the new record.
    int copy = s.fm->CopyBuffer();
    ASSERT_EQ(s.file->set(0), 0);
    ASSERT_EQ(s.fm->ReadNext(), LevelOk);
    ASSERT_EQ(s.number(), 1);
    s.fm->RestoreBufferCopy(copy);
    s.setName(QStringLiteral("druhý"));

    // With the record already added by priming, Insert rewrites it instead of adding a third.
    ASSERT_EQ(s.fm->Insert(), LevelOk);

    EXPECT_EQ(s.file->records(), 2);
    EXPECT_FALSE(s.fm->AutoIncDone);
    // CISLO is still 2, so key 0 finds the rewritten record; setting it to 1 then finds the first.
    ASSERT_EQ(s.fm->FetchByKey(0), LevelOk);
    EXPECT_EQ(s.name(), QStringLiteral("druhý"));
    ASSERT_EQ(s.field("CISLO").setInt(1), dict::FieldStatus::Ok);
    ASSERT_EQ(s.fm->FetchByKey(0), LevelOk);
    EXPECT_EQ(s.name(), QStringLiteral("první"));
    s.fm->Close();
}

// Records the ask flag of each call and deletes the file's current record, reporting LevelOk when
// deleteRecord returns 0.
class StubDeleter : public RecordDeleter {
public:
    explicit StubDeleter(RecordFile& file) : m_file(file) {}
    int Delete(bool ask) override
    {
        asked.push_back(ask);
        return m_file.deleteRecord() == 0 ? LevelOk : LevelReported;
    }
    std::vector<bool> asked;

private:
    RecordFile& m_file;
};

TEST_F(FileManagerTest, DroppingAPrimedRecordDeletesIt)
{
    // Each pass builds a fresh station, and the file is removed at its end, so the second pass
    // starts with an empty file.
    for (const bool throughRelations : {false, true}) {
        SCOPED_TRACE(throughRelations ? "through relations" : "plain");
        Station s(numberedDecl());
        StubDeleter relations(*s.file);
        EXPECT_EQ(s.fm->DropNumberedRecord(), LevelOk); // nothing numbered: not even opened
        EXPECT_TRUE(shown.empty());
        ASSERT_EQ(s.fm->Open(), LevelOk);
        s.setName(QStringLiteral("stays"));
        ASSERT_EQ(s.fm->Insert(), LevelOk);
        ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk);
        ASSERT_EQ(s.file->records(), 2);

        EXPECT_EQ(s.fm->DropNumberedRecord(throughRelations ? &relations : nullptr), LevelOk);

        EXPECT_EQ(s.file->records(), 1);
        EXPECT_FALSE(s.fm->AutoIncDone);
        // Only the relations path calls the deleter, once, without asking the user.
        EXPECT_EQ(relations.asked,
                  throughRelations ? std::vector<bool>{false} : std::vector<bool>{});
        // Nothing left to drop: the remaining record stays.
        EXPECT_EQ(s.fm->DropNumberedRecord(), LevelOk);
        EXPECT_EQ(s.file->records(), 1);
        EXPECT_TRUE(shown.empty());
        s.fm->Close();
        ASSERT_EQ(s.file->removeFile(), 0);
    }
}

TEST_F(FileManagerTest, DroppingDeletesTheNumberedRecordEvenAfterOtherReads)
{
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    s.setName(QStringLiteral("stays"));
    ASSERT_EQ(s.fm->Insert(), LevelOk);
    ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk);
    // A blank name is left out of the name key, so this lookup fails and moves nothing.
    ASSERT_EQ(s.fm->FetchByKey(1), LevelReported); // a blank name is in no key
    ASSERT_EQ(s.file->set(0), 0);
    ASSERT_EQ(s.fm->ReadNext(), LevelOk); // record 1 is current now
    // The drop still deletes the primed record 2, not record 1 that is current.
    ASSERT_EQ(s.fm->DropNumberedRecord(), LevelOk);
    ASSERT_EQ(s.file->records(), 1);
    ASSERT_EQ(s.file->set(0), 0);
    ASSERT_EQ(s.fm->ReadNext(), LevelOk);
    EXPECT_EQ(s.name(), QStringLiteral("stays"));
    s.fm->Close();
}

} // namespace
} // namespace tvx::test
