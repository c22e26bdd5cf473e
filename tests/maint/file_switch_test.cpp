// Replacing several files in one switch: a rename failing at any step puts every file back.

#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "scratch_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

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
    EXPECT_FALSE(FileSwitch::recover(QDir::currentPath(), QStringLiteral("switch.journal")));
    EXPECT_EQ(directory(), (std::map<QString, QByteArray>{{QStringLiteral("A"), "old A"},
                                                          {QStringLiteral("B"), "old B"},
                                                          {QStringLiteral("C"), "old C"},
                                                          {QStringLiteral("C.new"), "new C"}}));

    // One that died after it was marked complete: only its clean-up is left.
    write(QStringLiteral("switch.journal"), "C\tC.new\tC.tmp\t0\nHOTOVO\n");
    QFile::rename(QStringLiteral("C"), QStringLiteral("C.tmp"));
    QFile::rename(QStringLiteral("C.new"), QStringLiteral("C"));
    EXPECT_FALSE(FileSwitch::recover(QDir::currentPath(), QStringLiteral("switch.journal")));
    EXPECT_EQ(directory(), (std::map<QString, QByteArray>{{QStringLiteral("A"), "old A"},
                                                          {QStringLiteral("B"), "old B"},
                                                          {QStringLiteral("C"), "new C"}}));
}

} // namespace
} // namespace tvx::maint
