// Share modes and record holds between opens in other processes and in this process.

#include "runtime/files/FileLocks.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using tvx::FileLocks;

// ---------------------------------------------------------------------------------------------
// Another station: this test program started again as a child process. It runs FileLocks
// commands read line by line from its standard input and answers each with the returned code.

constexpr const char* kStationVar = "TVX_LOCKS_STATION";

int runStation()
{
    FileLocks locks;
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        char cmd[32] = {};
        char path[4000] = {};
        long long arg = 0;
        int code = 0;
        if (std::sscanf(line, "open %3999s %lld", path, &arg) == 2)
            code = locks.open(path, static_cast<int>(arg));
        else if (std::sscanf(line, "hold %lld", &arg) == 1)
            code = locks.hold(arg);
        else if (std::sscanf(line, "probe %lld", &arg) == 1)
            code = locks.probe(arg);
        else if (std::sscanf(line, "release %lld", &arg) == 1)
            locks.release(arg);
        else if (std::sscanf(line, "%31s", cmd) == 1 && std::strcmp(cmd, "releaseAll") == 0)
            locks.releaseAll();
        else if (std::strcmp(cmd, "close") == 0)
            locks.close();
        else
            code = -1;
        std::printf("%d\n", code);
        std::fflush(stdout);
    }
    return 0;
}

// Runs before GoogleTest's main when this program was started as a station.
[[maybe_unused]] const bool stationChecked = [] {
    if (std::getenv(kStationVar) != nullptr)
        _exit(runStation());
    return true;
}();

class Station {
public:
    Station()
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            std::abort();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.push_back(std::string(kStationVar) + "=1");
        std::vector<char*> envp;
        for (auto& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        char exe[] = "/proc/self/exe";
        char* argv[] = {exe, nullptr};

        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::execve(exe, argv, envp.data());
            _exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }

    ~Station()
    {
        if (in_ >= 0)
            ::close(in_); // end of input ends the station
        ::close(out_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Sends one command and returns the station's answer (-1 when it gave none).
    int ask(const std::string& command)
    {
        const std::string line = command + "\n";
        if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return -1;
        std::string answer;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n')
            answer += c;
        return answer.empty() ? -1 : std::atoi(answer.c_str());
    }

    int open(const std::string& path, int mode)
    {
        return ask("open " + path + " " + std::to_string(mode));
    }

    // Ends the station the hard way and waits until the process is gone.
    void kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ::close(in_);
        in_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

class LocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/tvx-locks-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        lockPath_ = dir_ + "/FAK_DAT.TPS.lck";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string dir_;
    std::string lockPath_;
};

// ---------------------------------------------------------------------------------------------
// Share modes

struct ShareCase {
    const char* name;
    int first;
    int second;
    int expected; // code of the second open while the first is open
};

const ShareCase kShareCases[] = {
    {"DenyWriteThenDenyNone", 0x22, 0x42, 5},    // 66 wants write that 34 denies
    {"DenyNoneThenDenyWrite", 0x42, 0x22, 5},    // 34 would deny the write 66 has
    {"DenyWriteTwice", 0x22, 0x22, 5},           // each has write and denies it
    {"DenyNoneTwice", 0x42, 0x42, 0},            // the normal shared use
    {"ReadOnlyThenDenyWrite", 0x00, 0x22, 0},    // a reader does not block a rebuild
    {"DenyWriteThenReadOnly", 0x22, 0x00, 0},    //
    {"ReadOnlyThenDenyNone", 0x00, 0x42, 0},     //
    {"ReadOnlyTwice", 0x00, 0x00, 0},            //
    {"ExclusiveThenReadOnly", 0x12, 0x00, 5},    // exclusive conflicts with everything
    {"ReadOnlyThenExclusive", 0x00, 0x12, 5},    //
    {"ExclusiveThenDenyNone", 0x12, 0x42, 5},    //
    {"DenyNoneThenExclusive", 0x42, 0x12, 5},    //
    {"ExclusiveTwice", 0x12, 0x12, 5},           //
    {"ReadersDenyingWriteShare", 0x20, 0x20, 0}, // read only, deny write
    {"ReadersDenyingWriteBlockWriter", 0x20, 0x41, 5},
    {"DenyReadBlocksReader", 0x30, 0x00, 5},      // read only, deny read
    {"DenyReadLetsWriterIn", 0x30, 0x01, 0},      // write only
    {"WriterThenDenyRead", 0x01, 0x30, 0},        //
    {"ReaderThenDenyRead", 0x00, 0x30, 5},        //
    {"CompatibilityWriterShares", 0x02, 0x42, 0}, // compatibility denies nothing
};

class ShareModeTest : public LocksTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareModeTest, SecondOpenInOtherProcess)
{
    const ShareCase& c = GetParam();
    Station other;
    ASSERT_EQ(other.open(lockPath_, c.first), 0);
    FileLocks second;
    EXPECT_EQ(second.open(lockPath_, c.second), c.expected);
    EXPECT_EQ(second.isOpen(), c.expected == 0);

    // Once the first open is gone, the second mode is free again.
    second.close();
    EXPECT_EQ(other.ask("close"), 0);
    EXPECT_EQ(second.open(lockPath_, c.second), 0);
}

TEST_P(ShareModeTest, SecondOpenInThisProcess)
{
    const ShareCase& c = GetParam();
    FileLocks first;
    FileLocks second;
    ASSERT_EQ(first.open(lockPath_, c.first), 0);
    EXPECT_EQ(second.open(lockPath_, c.second), c.expected);
    second.close();
    first.close();
    EXPECT_EQ(second.open(lockPath_, c.second), 0);
}

TEST_P(ShareModeTest, FirstOpenInOtherProcessSeesConflictToo)
{
    // The refusal does not depend on who came first being in this process.
    const ShareCase& c = GetParam();
    FileLocks first;
    ASSERT_EQ(first.open(lockPath_, c.first), 0);
    Station other;
    EXPECT_EQ(other.open(lockPath_, c.second), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShareModeTest, ::testing::ValuesIn(kShareCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LocksTest, ModeOfKilledStationIsReleased)
{
    Station other;
    ASSERT_EQ(other.open(lockPath_, 0x12), 0);
    FileLocks mine;
    ASSERT_EQ(mine.open(lockPath_, 0x42), 5);
    other.kill();
    EXPECT_EQ(mine.open(lockPath_, 0x42), 0);
}

TEST_F(LocksTest, InvalidModesAreRefused)
{
    for (int mode : {0x03, 0x0F, 0x52, 0xF2, -1, 0x142}) {
        FileLocks locks;
        EXPECT_EQ(locks.open(lockPath_, mode), 5) << "mode " << mode;
        EXPECT_FALSE(locks.isOpen());
    }
}

TEST_F(LocksTest, OpenErrorsAndLockFile)
{
    FileLocks locks;
    EXPECT_EQ(locks.open(dir_ + "/missing/FAK_DAT.TPS.lck", 0x42), 3);
    EXPECT_FALSE(locks.isOpen());

    // The lock file is created and stays empty: only ranges are locked.
    ASSERT_EQ(locks.open(lockPath_, 0x12), 0);
    ASSERT_EQ(locks.hold(5), 0);
    EXPECT_EQ(std::filesystem::file_size(lockPath_), 0u);
    EXPECT_EQ(locks.accessMode(), 0x12);

    // Opening an open object again replaces its mode instead of conflicting with itself, and
    // drops its holds.
    EXPECT_EQ(locks.open(lockPath_, 0x12), 0);
    Station other;
    EXPECT_EQ(other.open(lockPath_, 0x00), 5);
    locks.close();
    EXPECT_EQ(other.open(lockPath_, 0x42), 0);
    EXPECT_EQ(other.ask("hold 5"), 0);
}

TEST_F(LocksTest, FailedOpenLeavesNothingBehind)
{
    // A refused deny-write open must not keep its access bytes: a later exclusive open after the
    // holder leaves has to succeed, and an open refused half-way must not block others.
    FileLocks a;
    ASSERT_EQ(a.open(lockPath_, 0x42), 0);
    FileLocks b;
    ASSERT_EQ(b.open(lockPath_, 0x22), 5);
    FileLocks c;
    EXPECT_EQ(c.open(lockPath_, 0x42), 0); // b's deny-write would have refused this
    a.close();
    c.close();
    EXPECT_EQ(b.open(lockPath_, 0x12), 0);
}

TEST_F(LocksTest, RemovedLockFileIsOnlyRemovedWhileHeldExclusively)
{
    FileLocks shared;
    ASSERT_EQ(shared.open(lockPath_, 0x42), 0);
    EXPECT_EQ(shared.unlinkHeld(), 5) << "others may hold the file";
    EXPECT_TRUE(std::filesystem::exists(lockPath_));
    shared.close();
    EXPECT_EQ(shared.unlinkHeld(), 37);
}

// An open that reached the lock file just before its remover unlinked it, and got its locks
// only after the remover closed, must end up on the lock file now in place: otherwise it and
// every later open of the name hold locks on two different files and never conflict.
TEST_F(LocksTest, OpenRacingTheRemovalOfTheLockFileMovesToTheNewOne)
{
    FileLocks remover;
    ASSERT_EQ(remover.open(lockPath_, 0x12), 0);

    // Hold the gate byte of the old lock file so that the racing open, once it has opened the
    // old file, waits there for its locks.
    const int gate = ::open(lockPath_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(gate, 0);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    ASSERT_EQ(::fcntl(gate, F_OFD_SETLK, &fl), 0);

    FileLocks racer;
    std::atomic<int> racerCode{-1};
    std::thread t([&] { racerCode = racer.open(lockPath_, 0x42); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(racerCode.load(), -1) << "the racing open should be waiting at the gate";

    ASSERT_EQ(remover.unlinkHeld(), 0);
    EXPECT_FALSE(std::filesystem::exists(lockPath_));
    remover.close();
    ::close(gate); // the racer now gets its locks on the removed file
    t.join();
    ASSERT_EQ(racerCode.load(), 0);

    FileLocks later;
    EXPECT_EQ(later.open(lockPath_, 0x12), 5) << "the later open must see the racing one";
    racer.close();
    EXPECT_EQ(later.open(lockPath_, 0x12), 0);
}

// ---------------------------------------------------------------------------------------------
// Record holds

class HoldTest : public LocksTest {
protected:
    void SetUp() override
    {
        LocksTest::SetUp();
        ASSERT_EQ(other_.open(lockPath_, 0x42), 0);
        ASSERT_EQ(mine_.open(lockPath_, 0x42), 0);
    }
    Station other_;
    FileLocks mine_;
};

TEST_F(HoldTest, HeldRecordIsRefusedUntilReleased)
{
    ASSERT_EQ(other_.ask("hold 7"), 0);
    EXPECT_EQ(mine_.hold(7), 43);
    EXPECT_EQ(mine_.probe(7), 43);
    EXPECT_EQ(mine_.hold(8), 0);  // a neighbour is independent
    EXPECT_EQ(mine_.probe(8), 0); // own hold is no obstacle
    EXPECT_EQ(mine_.hold(8), 0);  // holding again is fine
    EXPECT_EQ(other_.ask("hold 8"), 43);
    EXPECT_EQ(other_.ask("probe 8"), 43);

    EXPECT_EQ(other_.ask("release 7"), 0);
    EXPECT_EQ(mine_.probe(7), 0);
    EXPECT_EQ(mine_.hold(7), 0);
    mine_.release(8);
    EXPECT_EQ(other_.ask("hold 8"), 0);
}

TEST_F(HoldTest, ReleaseAllKeepsShareMode)
{
    for (int p : {1, 2, 3, 1000000})
        ASSERT_EQ(other_.ask("hold " + std::to_string(p)), 0);
    EXPECT_EQ(mine_.hold(2), 43);
    EXPECT_EQ(other_.ask("releaseAll"), 0);
    for (int p : {1, 2, 3, 1000000})
        EXPECT_EQ(mine_.hold(p), 0) << p;
    FileLocks third;
    EXPECT_EQ(third.open(lockPath_, 0x12), 5); // the station is still open
}

TEST_F(HoldTest, HoldsOfKilledStationVanish)
{
    ASSERT_EQ(other_.ask("hold 42"), 0);
    ASSERT_EQ(mine_.hold(42), 43);
    other_.kill();
    EXPECT_EQ(mine_.hold(42), 0);
}

TEST_F(HoldTest, CloseReleasesHolds)
{
    ASSERT_EQ(other_.ask("hold 3"), 0);
    EXPECT_EQ(other_.ask("close"), 0);
    EXPECT_EQ(mine_.hold(3), 0);
}

TEST_F(LocksTest, HoldsBetweenInstancesOfOneProcess)
{
    FileLocks a;
    FileLocks b;
    ASSERT_EQ(a.open(lockPath_, 0x42), 0);
    ASSERT_EQ(b.open(lockPath_, 0x42), 0);
    ASSERT_EQ(a.hold(1), 0);
    EXPECT_EQ(b.hold(1), 43);
    a.releaseAll();
    EXPECT_EQ(b.hold(1), 0);
    EXPECT_EQ(a.hold(1), 43);
}

TEST_F(LocksTest, HoldPositionsAndState)
{
    FileLocks locks;
    EXPECT_EQ(locks.hold(1), 37);
    EXPECT_EQ(locks.probe(1), 37);
    locks.release(1); // harmless while closed
    locks.releaseAll();

    ASSERT_EQ(locks.open(lockPath_, 0x42), 0);
    const std::int64_t largest = std::numeric_limits<off_t>::max() - 4096;
    EXPECT_EQ(locks.hold(0), 0);
    EXPECT_EQ(locks.hold(largest), 0);
    EXPECT_EQ(locks.hold(largest + 1), 35);
    EXPECT_EQ(locks.hold(-1), 35);
    EXPECT_EQ(locks.probe(-1), 35);

    // The extreme positions are held like any other, and stay apart from their neighbours.
    Station other;
    EXPECT_EQ(other.open(lockPath_, 0x42), 0);
    EXPECT_EQ(other.ask("hold 0"), 43);
    EXPECT_EQ(other.ask("hold " + std::to_string(largest)), 43);
    EXPECT_EQ(other.ask("hold 1"), 0);
}

} // namespace
