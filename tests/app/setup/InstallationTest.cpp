// The installation of a data directory: what a plain installation writes, and that a
// directory holding record files is refused unless forced, and left as it was when refused.

#include "app/setup/Installation.h"

#include "SetupFiles.h"
#include "runtime/values/Date.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>

namespace tvx::testing {
namespace {

using dict::FileId;
using setup::Content;
using setup::Request;

// A fixed day rather than today, so the company record written by every installation is the same
// on each run; the first test expects its ROK to be 26 for this day.
const std::int32_t Today = date::fromYmd(2026, 12, 13);

// Path -> digest of every file below `dir`: a directory "left as it was" has the same map.
std::map<QString, QByteArray> snapshot(const QString& dir)
{
    // Keys are the full paths that QDirIterator returns. Hidden files and subdirectories are
    // included, so a hidden staging folder's files would also show up as a change.
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be read is left out of the map, so it would look removed.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        files[f.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

// The file gets one byte of content. The ASSERT returns only from this helper, so the caller
// carries on after a failed open.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Its signature fits Case::prepare. Callers that must stop on a failed installation wrap it in
// ASSERT_NO_FATAL_FAILURE.
void installed(const QString& dir)
{
    ASSERT_EQ(setup::install({dir, Content::Plain, false, Today}).ExitCode, 0);
}

class InstallationTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // tmp is declared first, so it exists before this path is built. The nested folder is not
    // created here, so the first test also checks that install creates it.
    QString dir = tmp.filePath(QStringLiteral("firma/data"));

    setup::Outcome run(bool force = false)
    {
        return setup::install({dir, Content::Plain, force, Today});
    }
};

TEST_F(InstallationTest, PlainInstallationHoldsTheCompanyAndAnEmptyUserFile)
{
    const setup::Outcome done = run();
    ASSERT_EQ(done.ExitCode, 0) << done.Message.toStdString();
    const auto company = readAll(dir, FileId::TARVENIX);
    ASSERT_EQ(company.size(), 1u);
    EXPECT_EQ(company[0].integer("ROK"), 26);
    EXPECT_EQ(company[0].text("TISKARNA"), QStringLiteral("0"));
    EXPECT_TRUE(readAll(dir, FileId::USER_DAT).empty());
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/INSTALL.LOG")));
    // Only the files the program may not create itself, and no staging folder left behind.
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.TPS")}, QDir::Files),
              (QStringList{QStringLiteral("TARVENIX.TPS"), QStringLiteral("USER_DAT.TPS")}));
    EXPECT_TRUE(QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(InstallationTest, DirectoryWithRecordFilesIsRefusedUnlessForced)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> prepare;
        bool force;
        int exitCode;
    };
    const Case cases[] = {
        {"an installation", installed, false, 1},
        {"a record file in lower case", [](const QString& d) { touch(d + "/fak_dat.tps"); }, false,
         1},
        {"only other files", [](const QString& d) { touch(d + "/poznamky.txt"); }, false, 0},
        {"an installation, forced", installed, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses the same directory, so it is emptied and made again. removeRecursively
        // also returns true when the directory does not exist yet.
        ASSERT_TRUE(QDir(dir).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(dir));
        c.prepare(dir);
        // Taken after prepare, so only the installation's own changes can make the two maps
        // differ.
        const auto before = snapshot(dir);
        const setup::Outcome outcome = run(c.force);
        EXPECT_EQ(outcome.ExitCode, c.exitCode) << outcome.Message.toStdString();
        // Only refused runs must leave the directory unchanged; accepted runs are expected to
        // write into it.
        if (c.exitCode != 0) {
            EXPECT_EQ(snapshot(dir), before) << "a refused directory must stay as it was";
            EXPECT_TRUE(outcome.Message.contains(QStringLiteral("--force")));
        }
    }
}

TEST_F(InstallationTest, ForcedInstallationOverAFileInUseChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(installed(dir));
    // A second handle on the installed user file, held open in shared mode while the forced
    // installation runs.
    const std::unique_ptr<RecordFile> inUse = makeSqliteFile(dict::decl(FileId::USER_DAT));
    inUse->setName(QDir(dir).filePath(QStringLiteral("USER_DAT.TPS")).toStdString());
    ASSERT_EQ(inUse->open(openmode::Shared), 0);
    const auto before = snapshot(dir);

    const setup::Outcome outcome = run(true);
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_TRUE(outcome.Message.contains(QStringLiteral("USER_DAT.TPS")))
        << outcome.Message.toStdString();
    // The handle is released before the second snapshot, which is compared with the one taken
    // while it was open.
    inUse->close();
    EXPECT_EQ(snapshot(dir), before);
}

} // namespace
} // namespace tvx::testing
