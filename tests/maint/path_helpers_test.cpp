// The path helpers: separators at the end, existence, and copies that replace a file whole.

#include "maint/PathHelpers.h"
#include "scratch_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tvx::maint {
namespace {

struct TrimCase {
    const char* path;
    bool add;
    const char* expected;
};

// Only one trailing separator is removed per call, so "//" keeps one; trailing blanks go before
// the separator is judged; the root "/" is never emptied; an empty path becomes "/" only when a
// separator is asked for.
TEST(PathHelpers, TrimBackslashAddsOrRemovesOneTrailingSeparator)
{
    const TrimCase cases[] = {
        {"/home/zaloha", false, "/home/zaloha"},
        {"/home/zaloha/", false, "/home/zaloha"},
        {"/home/zaloha//", false, "/home/zaloha/"},
        {"/home/zaloha  ", false, "/home/zaloha"},
        {"/home/zaloha", true, "/home/zaloha/"},
        {"/home/zaloha/", true, "/home/zaloha/"},
        {"/", false, "/"},
        {"", true, "/"},
        {"", false, ""},
    };
    // The input and flag are streamed after each check so that a failure names its row, since the
    // loop reports no index.
    for (const TrimCase& c : cases)
        EXPECT_EQ(TrimBackslash(QString::fromUtf8(c.path), c.add), QString::fromUtf8(c.expected))
            << '"' << c.path << "\" add=" << c.add;
}

TEST(PathHelpers, ATrailingSeparatorNamesTheSameFile)
{
    // pathIn must give the same result whether or not the directory ends in a separator, so
    // callers may pass either form.
    EXPECT_EQ(pathIn(QStringLiteral("/z"), QStringLiteral("ADR_DAT.TPS")),
              pathIn(QStringLiteral("/z/"), QStringLiteral("ADR_DAT.TPS")));
}

TEST(PathHelpers, PathExistsOnlyForAPathThatIsThere)
{
    testing::ScratchDir dir;
    // Entering the scratch directory makes the relative names below resolve inside it; leave()
    // returns before the test ends.
    ASSERT_NO_FATAL_FAILURE(dir.enter());
    QDir().mkdir(QStringLiteral("zaloha"));
    // An empty or blank name counts as absent rather than resolving to the current directory.
    EXPECT_FALSE(PathExists(QString()));
    EXPECT_FALSE(PathExists(QStringLiteral("   ")));
    EXPECT_FALSE(PathExists(QStringLiteral("nic")));
    EXPECT_TRUE(PathExists(QStringLiteral("zaloha")));
    // A trailing separator on an existing directory still counts as present.
    EXPECT_TRUE(PathExists(QStringLiteral("zaloha/")));
    dir.leave();
}

TEST(PathHelpers, CopyDiskFileReplacesTheTargetOrLeavesIt)
{
    testing::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(dir.enter());
    // An ASSERT inside the lambda leaves only the lambda, so a failed open does not stop the test
    // by itself.
    auto write = [](const char* name, const QByteArray& bytes) {
        QFile f(QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto read = [](const char* name) {
        QFile f(QString::fromUtf8(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    write("a", "nový obsah");
    // The target starts longer than the source, so the next check proves that the copy replaces
    // the whole file rather than overwriting its start.
    write("b", "starý obsah, delší než nový");
    EXPECT_TRUE(CopyDiskFile(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(read("b"), QByteArray("nový obsah"));
    // A missing source fails and leaves the existing target byte for byte.
    EXPECT_FALSE(CopyDiskFile(QStringLiteral("chybí"), QStringLiteral("b")));
    EXPECT_EQ(read("b"), QByteArray("nový obsah"));
    // A target inside a directory that does not exist fails as well.
    EXPECT_FALSE(CopyDiskFile(QStringLiteral("a"), QStringLiteral("nic/b")));
    dir.leave();
}

} // namespace
} // namespace tvx::maint
