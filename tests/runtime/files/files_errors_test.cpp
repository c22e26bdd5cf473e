/*
 * Checks the per-thread error state in fileerrors and the field and key lookup of FileDecl. A
 * setter records a code, a driver code, a driver text and a file name, and returns the code. The
 * readers give these back until clear empties them, and each thread sees only its own state. Texts
 * for codes come from a built-in table, which installed texts override for all threads. TearDown
 * therefore resets the texts and clears the state after each test.
 */
#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/RecordDecl.h"
#include "runtime/files/SqliteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tvx {
namespace {

class files_Errors : public ::testing::Test {
protected:
    void TearDown() override
    {
        fileerrors::resetTexts();
        fileerrors::clear();
    }
};

TEST_F(files_Errors, SetReturnsTheCodeAndKeepsDetailsUntilCleared)
{
    EXPECT_EQ(
        fileerrors::set(DuplicateKey, QStringLiteral("key KeyCislo"), QStringLiteral("A.TPS")),
        DuplicateKey);
    // DuplicateKey is code 40. With no separate driver code given, set stores 40 as the driver
    // code too.
    EXPECT_EQ(fileerrors::code(), 40);
    EXPECT_EQ(fileerrors::text(), QStringLiteral("Creates duplicate key"));
    EXPECT_EQ(fileerrors::driverCode(), 40);
    EXPECT_EQ(fileerrors::driverText(), QStringLiteral("key KeyCislo"));
    EXPECT_EQ(fileerrors::fileName(), QStringLiteral("A.TPS"));
    fileerrors::clear();
    EXPECT_EQ(fileerrors::code(), 0);
    EXPECT_TRUE(fileerrors::text().isEmpty());
    EXPECT_TRUE(fileerrors::driverText().isEmpty());
}

TEST_F(files_Errors, FileSystemErrorCarriesTheDriversOwnCode)
{
    // The file-system code 90 is returned, while the system's number, 28, stays as the driver code
    // and its message as the driver text.
    EXPECT_EQ(fileerrors::setFileSystem(28, QStringLiteral("No space left on device")), 90);
    EXPECT_EQ(fileerrors::code(), 90);
    EXPECT_EQ(fileerrors::driverCode(), 28);
    EXPECT_EQ(fileerrors::driverText(), QStringLiteral("No space left on device"));
}

TEST_F(files_Errors, AccessRefusedByTheSystemIsAccessDeniedOtherSystemErrorsAreNinety)
{
    struct Case {
        int os;
        int code;
    };
    for (const Case c :
         {Case{EACCES, 5}, Case{EPERM, 5}, Case{EROFS, 5}, Case{ENOSPC, 90}, Case{EIO, 90}}) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(fileerrors::setOsError(c.os, QStringLiteral("why"), QStringLiteral("A.TPS")),
                  c.code);
        EXPECT_EQ(fileerrors::code(), c.code);
        EXPECT_EQ(fileerrors::driverCode(), c.os);
        EXPECT_EQ(fileerrors::fileName(), QStringLiteral("A.TPS"));
    }
}

// A user who may not write the data folder is told "access denied" (5), not a file-system
// fault (90): for a file without its lock file yet, and for one whose journal cannot be made.
TEST_F(files_Errors, AReadOnlyDataFolderIsAccessDenied)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string withLock = dir.filePath(QStringLiteral("A.TPS")).toStdString();
    const std::string withoutLock = dir.filePath(QStringLiteral("B.TPS")).toStdString();
    for (const std::string& name : {withLock, withoutLock}) {
        auto f = makeSqliteFile(testfiles::adrDecl(name));
        ASSERT_EQ(f->create(), 0);
    }
    // B.TPS loses its lock file, so opening it needs a new file in the folder, which mode 0555
    // forbids.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(withoutLock + ".lck")));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    // Root may write anywhere: the user's side runs in a child without root's rights.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Under root the child drops to another group and user first. If that fails it exits with
        // 100, which the parent's check for 0 reports.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        int result = 0;
        auto b = makeSqliteFile(testfiles::adrDecl(withoutLock));
        // Each failed check sets its own bit in the exit status. 1 is for opening B, 2 for adding
        // to A, and 4 for A failing to open with a code other than 5.
        if (b->open(openmode::Shared) != 5)
            result |= 1;
        auto a = makeSqliteFile(testfiles::adrDecl(withLock));
        if (a->open(openmode::Shared) == 0) {
            a->clearRecord();
            testfiles::setLong(*a, testfiles::Cislo, 1);
            if (a->add() != 5)
                result |= 2;
        } else if (fileerrors::code() != 5) {
            result |= 4;
        }
        ::_exit(result);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(files_Errors, EveryCodeHasItsOwnBuiltInTextAndUnknownCodesAreNamed)
{
    const int codes[] = {2,  3,  4,  5,  32, 33, 35, 36, 37, 40, 43,
                         46, 47, 52, 56, 63, 64, 80, 89, 90, 92, 93};
    std::set<QString> seen;
    for (int c : codes) {
        const QString t = fileerrors::builtInText(c);
        // Known codes must not use the "Error n" form given to unknown ones, and no two codes
        // share a text.
        EXPECT_FALSE(t.startsWith(QStringLiteral("Error "))) << c;
        EXPECT_TRUE(seen.insert(t).second) << "duplicate text for " << c;
    }
    EXPECT_EQ(fileerrors::textFor(1234), QStringLiteral("Error 1234"));
}

TEST_F(files_Errors, InstalledTextsReplaceBuiltInOnesForEveryThread)
{
    fileerrors::installTexts({{35, QStringLiteral("Záznam nenalezen")}});
    // The second install adds to the first rather than replacing it, since code 35 keeps its
    // installed text.
    fileerrors::installTexts({{2, QStringLiteral("Soubor nenalezen")}});
    QString fromThread;
    std::thread([&] { fromThread = fileerrors::textFor(35); }).join();
    EXPECT_EQ(fromThread, QStringLiteral("Záznam nenalezen"));
    EXPECT_EQ(fileerrors::textFor(2), QStringLiteral("Soubor nenalezen"));
    EXPECT_EQ(fileerrors::textFor(33), QStringLiteral("Record not available"));
}

TEST_F(files_Errors, StateIsPerThread)
{
    fileerrors::set(RecordChangedElsewhere);
    int other = -1;
    std::thread([&] {
        other = fileerrors::code();
        fileerrors::set(FileNotFound);
    }).join();
    // The new thread starts with code 0, and its own set does not reach this thread, which keeps
    // 89 from RecordChangedElsewhere.
    EXPECT_EQ(other, 0);
    EXPECT_EQ(fileerrors::code(), 89);
}

TEST(files_Decl, FieldAndKeyLookupIgnoresCaseAndAcceptsThePrefix)
{
    FileDecl d;
    d.prefix = "FAK";
    d.fields = {{"CISLO"}, {"NAZEV"}};
    d.keys = {{"KeyCislo"}};
    struct Case {
        const char* name;
        int index;
    };
    // The prefix matches without regard to case and ends with a colon. Another prefix or an empty
    // name gives -1.
    for (const Case& c : {Case{"CISLO", 0}, Case{"nazev", 1}, Case{"fak:Nazev", 1},
                          Case{"POL:NAZEV", -1}, Case{"NIC", -1}, Case{"", -1}})
        EXPECT_EQ(d.fieldIndex(c.name), c.index) << c.name;
    EXPECT_EQ(d.keyIndex("KEYCISLO"), 0);
    EXPECT_EQ(d.keyIndex("KeyNazev"), -1);
}

} // namespace
} // namespace tvx
