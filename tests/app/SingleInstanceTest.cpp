/*
 * Checks that a claim on a name and a directory key keeps out a second claim until the first is
 * released, either by release() or by the holder's destructor. Two keys whose lock file is the
 * same path must still not refuse each other. A lock directory that is a plain file gives
 * Unavailable, with an error text and nothing held. runtimeDirectory follows XDG_RUNTIME_DIR when
 * it is set. Without it, the test expects a private folder under /tmp whose permissions give no
 * read or write to group or others.
 */
#include "app/SingleInstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tvx::app::SingleInstance;
using Result = tvx::app::SingleInstance::Result;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A fixed name shared by every claim in these tests, so only the second argument tells the
    // claims apart.
    const QString name = QStringLiteral("{424993FF-7CC1-B371-D233-456789ABCDEF}");
};

TEST_F(SingleInstanceTest, SecondClaimIsRefusedUntilTheFirstIsGivenUp)
{
    SingleInstance first, second;
    ASSERT_EQ(first.acquire(name, "TARVENIX/SRV/A", dir.path()), Result::Acquired);
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(QFile::exists(first.lockFile()));
    EXPECT_EQ(second.acquire(name, "TARVENIX/SRV/A", dir.path()), Result::AlreadyRunning);
    EXPECT_FALSE(second.held());

    // After release() the same key can be claimed again by another object.
    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(second.acquire(name, "TARVENIX/SRV/A", dir.path()), Result::Acquired);
}

TEST_F(SingleInstanceTest, EndOfTheHolderFreesTheClaim)
{
    {
        SingleInstance holder;
        ASSERT_EQ(holder.acquire(name, "TARVENIX/SRV/A", dir.path()), Result::Acquired);
    }
    SingleInstance next;
    EXPECT_EQ(next.acquire(name, "TARVENIX/SRV/A", dir.path()), Result::Acquired);
}

TEST_F(SingleInstanceTest, DirectoriesSharingANameDoNotRefuseEachOther)
{
    // "/SRV/FIRMA1" and "/SRV/FIRMAA" give the same name (codes 16 apart): the claims must
    // still be separate.
    SingleInstance a, b;
    ASSERT_EQ(a.acquire(name, "TARVENIX/SRV/FIRMA1", dir.path()), Result::Acquired);
    EXPECT_EQ(b.acquire(name, "TARVENIX/SRV/FIRMAA", dir.path()), Result::Acquired);
    // Both objects hold their claims on the same lock file path. The claims must therefore be kept
    // apart by something other than that path.
    EXPECT_EQ(a.lockFile(), b.lockFile());
}

TEST_F(SingleInstanceTest, UnusableLockDirectoryIsReported)
{
    // A plain file stands where the lock directory should be.
    const QString notADir = dir.filePath(QStringLiteral("file"));
    QFile f(notADir);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SingleInstance s;
    EXPECT_EQ(s.acquire(name, "X", notADir), Result::Unavailable);
    EXPECT_FALSE(s.error().isEmpty());
    EXPECT_FALSE(s.held());
}

TEST(RuntimeDirectory, FollowsXdgElsePrivateTmpDirectory)
{
    QTemporaryDir run;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run.path()));
    EXPECT_EQ(SingleInstance::runtimeDirectory(), run.path());

    qunsetenv("XDG_RUNTIME_DIR");
    QString error;
    const QString fallback = SingleInstance::runtimeDirectory(&error);
    ASSERT_FALSE(fallback.isEmpty()) << error.toStdString();
    // The fallback must exist and must not be readable or writable by group or others.
    EXPECT_TRUE(fallback.startsWith(QStringLiteral("/tmp/tarvenix-")));
    EXPECT_EQ(QFile::permissions(fallback) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

} // namespace
