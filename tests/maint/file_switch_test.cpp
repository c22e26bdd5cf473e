// Replacing several files in one switch: a rename failing at any step puts every file back, a
// process killed at any step of the switch and again at any step of its recoveries loses
// nothing, and a journal naming files outside the directory touches nothing.

#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "maint/Recovery.h"
#include "scratch_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::maint {
namespace {

QByteArray read(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void write(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::map<QString, QByteArray> directory()
{
    std::map<QString, QByteArray> all;
    for (const QString& n : QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        all[n] = read(n);
    return all;
}

class Switch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dir.enter());
        ASSERT_NO_FATAL_FAILURE(populate());
    }
    void TearDown() override
    {
        FileSwitch::setStepHook({});
        dir.leave();
    }

    // Old files A, B, C with their new ones beside them, and nothing else.
    static void populate()
    {
        for (const QString& n : QDir().entryList(QDir::Files))
            QFile::remove(n);
        for (const char* n : {"A", "B", "C"}) {
            const QString name = QString::fromLatin1(n);
            write(name, "old " + QByteArray(n));
            write(name + QStringLiteral(".new"), "new " + QByteArray(n));
        }
    }

    // A switch of A and B (archived) and C (its old file dropped).
    static FileSwitch make()
    {
        FileSwitch sw(QDir::currentPath(), QStringLiteral("switch.journal"));
        sw.replace(QStringLiteral("A"), QStringLiteral("A.new"), QStringLiteral("a.old"), true);
        sw.replace(QStringLiteral("B"), QStringLiteral("B.new"), QStringLiteral("b.old"), true);
        sw.replace(QStringLiteral("C"), QStringLiteral("C.new"), QStringLiteral("C.tmp"), false);
        return sw;
    }

    testing::ScratchDir dir;
};

TEST_F(Switch, ReplacesEveryFileKeepingOnlyTheArchives)
{
    FileSwitch sw = make();
    ASSERT_TRUE(sw.run()) << sw.error().toStdString();
    EXPECT_EQ(directory(), (std::map<QString, QByteArray>{{QStringLiteral("A"), "new A"},
                                                          {QStringLiteral("B"), "new B"},
                                                          {QStringLiteral("C"), "new C"},
                                                          {QStringLiteral("a.old"), "old A"},
                                                          {QStringLiteral("b.old"), "old B"}}));
}

TEST_F(Switch, ARenameFailingAtAnyStepPutsEveryFileBack)
{
    const std::map<QString, QByteArray> old{{QStringLiteral("A"), "old A"},
                                            {QStringLiteral("B"), "old B"},
                                            {QStringLiteral("C"), "old C"}};
    // Steps 2, 4, 6 move a file aside, steps 3, 5, 7 put the new one in its place.
    for (int step = 2; step <= 7; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(populate());
        const int entry = (step - 2) / 2;
        const QString target = QString(QChar(u'A' + entry));
        const bool aside = step % 2 == 0;
        FileSwitch::setStepHook([&](int s) {
            if (s != step)
                return;
            if (aside) // the old file cannot go aside: a directory is in the way
                QDir().mkdir(entry == 2 ? QStringLiteral("C.tmp")
                                        : target.toLower() + QStringLiteral(".old"));
            else // the new file is gone
                QFile::remove(target + QStringLiteral(".new"));
        });
        FileSwitch sw = make();
        EXPECT_FALSE(sw.run());
        EXPECT_FALSE(sw.error().isEmpty());
        FileSwitch::setStepHook({});
        QDir().rmdir(entry == 2 ? QStringLiteral("C.tmp")
                                : target.toLower() + QStringLiteral(".old"));
        EXPECT_EQ(directory(), old);
    }
}

TEST_F(Switch, RecoverUndoesAnUnfinishedSwitchAndFinishesACompleteOne)
{
    // A switch that died after its first file: the journal is there, A replaced.
    write(QStringLiteral("switch.journal"), "A\tA.new\ta.old\t1\nB\tB.new\tb.old\t1\n");
    QFile::rename(QStringLiteral("A"), QStringLiteral("a.old"));
    QFile::rename(QStringLiteral("A.new"), QStringLiteral("A"));
    EXPECT_EQ(FileSwitch::recover(QDir::currentPath(), QStringLiteral("switch.journal")),
              QString());
    EXPECT_EQ(directory(), (std::map<QString, QByteArray>{{QStringLiteral("A"), "old A"},
                                                          {QStringLiteral("B"), "old B"},
                                                          {QStringLiteral("C"), "old C"},
                                                          {QStringLiteral("C.new"), "new C"}}));

    // One that died after it was marked complete: only its clean-up is left.
    write(QStringLiteral("switch.journal"), "C\tC.new\tC.tmp\t0\nHOTOVO\n");
    QFile::rename(QStringLiteral("C"), QStringLiteral("C.tmp"));
    QFile::rename(QStringLiteral("C.new"), QStringLiteral("C"));
    EXPECT_EQ(FileSwitch::recover(QDir::currentPath(), QStringLiteral("switch.journal")),
              QString());
    EXPECT_EQ(directory(), (std::map<QString, QByteArray>{{QStringLiteral("A"), "old A"},
                                                          {QStringLiteral("B"), "old B"},
                                                          {QStringLiteral("C"), "new C"}}));
}

// Runs `work` in a child process that dies at step `step` of a switch or a recovery. Returns
// the child's exit code: 9 when it died there, 0 when the work ended first.
int dyingAt(int step, const std::function<void()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileSwitch::setStepHook([step](int s) {
            if (s == step)
                ::_exit(9);
        });
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void recoverHere()
{
    FileSwitch::recover(QDir::currentPath(), QStringLiteral("switch.journal"));
}

// The directory as it is, copied into the fresh directory `to`, which becomes the current one.
void copyInto(const QString& to)
{
    const QString from = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& n : QDir().entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + n, to + QLatin1Char('/') + n));
    ASSERT_TRUE(QDir::setCurrent(to));
}

// The switch killed at every step; what it left, its recovery killed at every step; what that
// left, the next recovery killed at every step; then a recovery that ends. Every outcome is the
// whole old set or the whole new one, with nothing else left in the directory.
TEST_F(Switch, KilledAgainAndAgainDuringRecoveryLosesNothing)
{
    const std::map<QString, QByteArray> old{{QStringLiteral("A"), "old A"},
                                            {QStringLiteral("B"), "old B"},
                                            {QStringLiteral("C"), "old C"}};
    const std::map<QString, QByteArray> fresh{{QStringLiteral("A"), "new A"},
                                              {QStringLiteral("B"), "new B"},
                                              {QStringLiteral("C"), "new C"},
                                              {QStringLiteral("a.old"), "old A"},
                                              {QStringLiteral("b.old"), "old B"}};
    // A target that did not exist before the switch: it goes again when the switch is undone.
    QFile::remove(QStringLiteral("C"));
    std::map<QString, QByteArray> before = old, after = fresh;
    before.erase(QStringLiteral("C"));
    const QString root = QDir::currentPath();
    int outcomes = 0;
    for (int k1 = 1;; ++k1) {
        ASSERT_TRUE(QDir::setCurrent(root));
        ASSERT_NO_FATAL_FAILURE(copyInto(root + QStringLiteral("/s%1").arg(k1)));
        if (dyingAt(k1, [] { make().run(); }) != 9)
            break;
        const QString killedOnce = QDir::currentPath();
        for (int k2 = 1;; ++k2) {
            ASSERT_TRUE(QDir::setCurrent(killedOnce));
            ASSERT_NO_FATAL_FAILURE(copyInto(killedOnce + QStringLiteral("/r%1").arg(k2)));
            const bool died = dyingAt(k2, recoverHere) == 9;
            const QString killedTwice = QDir::currentPath();
            for (int k3 = 1;; ++k3) {
                SCOPED_TRACE(::testing::Message() << k1 << "/" << k2 << "/" << k3);
                ASSERT_TRUE(QDir::setCurrent(killedTwice));
                ASSERT_NO_FATAL_FAILURE(copyInto(killedTwice + QStringLiteral("/r%1").arg(k3)));
                const bool diedAgain = dyingAt(k3, recoverHere) == 9;
                EXPECT_EQ(
                    FileSwitch::recover(QDir::currentPath(), QStringLiteral("switch.journal")),
                    QString());
                // New files prepared by a switch that died before its journal are left for
                // the caller to remove; they are not the data.
                auto now = directory();
                std::erase_if(now, [](const auto& f) { return f.first.endsWith(u".new"); });
                EXPECT_TRUE(now == before || now == after);
                ++outcomes;
                if (!diedAgain || !died)
                    break;
            }
            if (!died)
                break;
        }
    }
    EXPECT_GT(outcomes, 100);
}

TEST_F(Switch, AJournalNamingFilesOutsideTheDirectoryTouchesNothing)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("data")));
    write(QStringLiteral("data/A"), "old A");
    const QString victim = QDir::currentPath() + QStringLiteral("/victim.txt");
    write(victim, "keep me");
    const QString lines[] = {
        QStringLiteral("A\t../victim.txt\ta.old\t0\t1\n"),
        QStringLiteral("A\tA.new\t") + victim + QStringLiteral("\t0\t1\nHOTOVO\n"),
        QStringLiteral("..\\victim.txt\tA.new\ta.old\t0\t0\n"),
        QStringLiteral("..\tA.new\ta.old\t0\t0\n"),
        QStringLiteral("A\tA.new\n"),
    };
    const QString dataDir = QDir::currentPath() + QStringLiteral("/data");
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        write(QStringLiteral("data/switch.journal"), line.toUtf8());
        const QString problem = FileSwitch::recover(dataDir, QStringLiteral("switch.journal"));
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(read(victim), "keep me");
        EXPECT_EQ(read(QStringLiteral("data/A")), "old A");
        EXPECT_TRUE(QFile::exists(QStringLiteral("data/switch.journal")));
    }
    // A name the caller does not accept is refused the same way.
    write(QStringLiteral("data/switch.journal"), "A\tA.new\ta.old\t0\t1\nHOTOVO\n");
    write(QStringLiteral("data/a.old"), "old A");
    EXPECT_NE(FileSwitch::recover(dataDir, QStringLiteral("switch.journal"),
                                  [](const QString& n) { return n != QStringLiteral("a.old"); }),
              QString());
    EXPECT_EQ(read(QStringLiteral("data/a.old")), "old A");
}

// The program's own journals name only the firm's record files, under their own names or the
// maintenance's temporary ones; a journal naming any other file is refused by the start-up and
// by repair, and that file is not touched.
TEST_F(Switch, TheProgramsJournalsNameOnlyTheFirmsRecordFiles)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    for (const Case c :
         {Case{"FAK_DAT.TPS", true}, Case{"fak_dat05.tps", true}, Case{"ADR_DAT.TPS.obnova", true},
          Case{"SETTINGS.TPS.pred-prevodem", true}, Case{"victim.txt", false},
          Case{"../ADR_DAT.TPS", false}, Case{"/srv/data/ADR_DAT.TPS", false},
          Case{"ADR_DAT.TPS.sh", false}, Case{"ADR_DAT.TPS/..", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDataFileName(QString::fromUtf8(c.name)), c.accepted);
    }
    write(QStringLiteral("victim.txt"), "keep me");
    write(QStringLiteral("obnova-dat.journal"),
          "ADR_DAT.TPS\tvictim.txt\tADR_DAT.TPS.pred-obnovou\t0\t1\n");
    const QString problem = recoverInterruptedWork(QDir::currentPath());
    EXPECT_TRUE(problem.contains(QStringLiteral("victim.txt"))) << problem.toStdString();
    EXPECT_EQ(read(QStringLiteral("victim.txt")), "keep me");
    EXPECT_TRUE(QFile::exists(QStringLiteral("obnova-dat.journal")));
}

} // namespace
} // namespace tvx::maint
