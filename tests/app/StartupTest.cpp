/*
 * Checks runStartup, the program's start sequence, by passing StartupHooks lambdas that append
 * each call to a log, so the order of steps can be compared with an expected list. Each test gets
 * its own temporary directory holding a data directory, which is made current, a run directory for
 * locks and a settings file, all set in StartOptions. A second SingleInstance makes a claim under
 * the name derived from the current directory, which shows whether runStartup holds its claim
 * while the frame runs and gives it up afterwards. Other tests read back what runStartup stored
 * under Preserved/ in the settings file, and check that the negxy option reaches negxyCheck.
 */
#include "app/Startup.h"

#include "app/MutexName.h"
#include "app/SingleInstance.h"
#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/settings/Negxy.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace tvx::app;
using tvx::glo;
using tvx::IniMgr;

namespace {

// A start in a data directory of its own, with hooks that log what they are asked to do.
class StartupTest : public ::testing::Test {
protected:
    // The scratch root is deleted with the fixture, so each test starts with no settings file and
    // no lock left by an earlier one.
    QTemporaryDir tmp;
    StartOptions options;
    StartupHooks hooks;
    std::vector<std::string> log;
    QString dataDir;

    void SetUp() override
    {
        dataDir = tmp.filePath(QStringLiteral("data"));
        QDir().mkpath(dataDir);
        QDir().mkpath(tmp.filePath(QStringLiteral("run")));
        // claim derives the instance name from the current directory, so the data directory must
        // be current before any test runs; the assertion stops the test if it cannot be made
        // current.
        ASSERT_TRUE(QDir::setCurrent(dataDir));
        options.settingsFile = tmp.filePath(QStringLiteral("store.ini"));
        options.lockDir = tmp.filePath(QStringLiteral("run"));

        // The default hooks only log, and tests replace single ones. A message is logged as
        // caption, text and whether the icon was Information.
        hooks.message = [this](const QString& caption, const QString& text, MessageIcon icon) {
            log.push_back("message " + caption.toStdString() + " / " + text.toStdString() +
                          (icon == MessageIcon::Information ? " / information" : " / other"));
        };
        hooks.setProgramIcon = [this](const QString& icon) {
            log.push_back("icon " + icon.toStdString());
        };
        // Returning nullopt lets the start go on; returning a value ends it with that exit code,
        // as the early-end test shows with 3.
        hooks.inicialize = [this]() -> std::optional<int> {
            log.push_back("inicialize");
            return std::nullopt;
        };
        // Returning false says full-window drag was off before the start, so no "drag on" is
        // expected in the log.
        hooks.disableFullWindowDrag = [this] {
            log.push_back("drag off");
            return false;
        };
        hooks.restoreFullWindowDrag = [this] { log.push_back("drag on"); };
        hooks.runMainFrame = [this]() -> std::optional<int> {
            log.push_back("frame");
            return std::nullopt;
        };
    }

    // Another copy's claim on the data directory.
    SingleInstance::Result claim(SingleInstance& other)
    {
        // This uses the same name and source as runStartup's own claim, so the two collide: while
        // runStartup holds it, acquire here returns AlreadyRunning.
        const QString dir = currentDirectoryPath();
        return other.acquire(mutexName(dir), mutexSource(dir), options.lockDir);
    }

    QString stored(const char* name)
    {
        // Opens the settings file separately, so the value comes from disk and not from the
        // in-memory globals; a missing key gives an empty QString.
        QSettings s(options.settingsFile, QSettings::IniFormat);
        return s.value(QStringLiteral("Preserved/") + QString::fromLatin1(name)).toString();
    }
};

TEST_F(StartupTest, StepsRunInOrderWithStoreAndClaimHeldAroundTheFrame)
{
    // Runs both outcomes of disableFullWindowDrag: restoreFullWindowDrag must be called after the
    // frame only when drag was on before.
    for (const bool dragWasOn : {false, true}) {
        log.clear();
        hooks.disableFullWindowDrag = [this, dragWasOn] {
            log.push_back("drag off");
            return dragWasOn;
        };
        hooks.runMainFrame = [this]() -> std::optional<int> {
            log.push_back("frame");
            EXPECT_TRUE(IniMgr::instance().isOpen());
            SingleInstance other;
            EXPECT_EQ(claim(other), SingleInstance::Result::AlreadyRunning);
            return std::nullopt;
        };
        EXPECT_EQ(runStartup(options, hooks), 0);

        std::vector<std::string> expected{"icon Tarvenix.ico", "inicialize", "drag off", "frame"};
        if (dragWasOn)
            expected.push_back("drag on");
        EXPECT_EQ(log, expected);
        // After runStartup returns, the store is closed and the claim is released, so a fresh
        // acquire succeeds.
        EXPECT_FALSE(IniMgr::instance().isOpen());
        SingleInstance after;
        EXPECT_EQ(claim(after), SingleInstance::Result::Acquired);
    }
}

TEST_F(StartupTest, SecondCopyIsRefusedAndTouchesNothing)
{
    // Held by the test as if another normal copy were running in the same data directory.
    SingleInstance running;
    ASSERT_EQ(claim(running), SingleInstance::Result::Acquired);

    EXPECT_EQ(runStartup(options, hooks), ExitAlreadyRunning);
    // Only the refusal message is logged, with no icon, initialisation or frame, and no settings
    // file is created.
    EXPECT_EQ(log,
              std::vector<std::string>{"message Stop / Program je již spuštěn! / information"});
    EXPECT_FALSE(IniMgr::instance().isOpen());
    EXPECT_FALSE(QFile::exists(options.settingsFile));
}

TEST_F(StartupTest, ForcedCopyRunsAndHoldsNoClaim)
{
    SingleInstance running;
    ASSERT_EQ(claim(running), SingleInstance::Result::Acquired);
    // forceRun starts the program even though another copy holds the claim.
    options.forceRun = true;
    hooks.runMainFrame = [&]() -> std::optional<int> {
        log.push_back("frame");
        // The normal copy ends; a new normal copy must get in while we still run.
        running.release();
        SingleInstance next;
        EXPECT_EQ(claim(next), SingleInstance::Result::Acquired);
        return std::nullopt;
    };
    EXPECT_EQ(runStartup(options, hooks), 0);
    EXPECT_EQ(log.back(), "frame");
}

TEST_F(StartupTest, GlobalsAreSavedAtAnOrderlyEndAndRestoredAtTheNextStart)
{
    // First run with no settings file: the globals start blank or 0, are changed in the frame, and
    // must be written at the orderly end.
    hooks.runMainFrame = [this]() -> std::optional<int> {
        // A first start on this machine: everything empty / 0.
        EXPECT_EQ(glo().Vyber_tiskarny.get(), QStringLiteral(" "));
        EXPECT_EQ(glo().Zvoleny_sklad.get(), QStringLiteral("  "));
        EXPECT_TRUE(glo().Popis_skladu.isBlank());
        EXPECT_TRUE(glo().Prihlaseny_uzivatel.isBlank());
        EXPECT_EQ(glo().Nahled_pred_tiskem, 0);
        EXPECT_EQ(glo().Pocet_spusteni_programu, 0);
        EXPECT_EQ(glo().Ucetni_rok, 0);
        glo().Vyber_tiskarny = QStringLiteral("1");
        glo().Nahled_pred_tiskem = 1;
        glo().Zvoleny_sklad = QStringLiteral("02");
        glo().Popis_skladu = QStringLiteral("Prodejna");
        glo().Pocet_spusteni_programu = 5;
        glo().Prihlaseny_uzivatel = QStringLiteral("Spravce");
        glo().Ucetni_rok = 26;
        return std::nullopt;
    };
    ASSERT_EQ(runStartup(options, hooks), 0);
    // Each global is stored as text under Preserved/GLO:<name>, numbers included, so 26 is stored
    // as "26".
    EXPECT_EQ(stored("GLO:Vyber_tiskarny"), QStringLiteral("1"));
    EXPECT_EQ(stored("GLO:Nahled_pred_tiskem"), QStringLiteral("1"));
    EXPECT_EQ(stored("GLO:Zvoleny_sklad"), QStringLiteral("02"));
    EXPECT_EQ(stored("GLO:Popis_skladu"), QStringLiteral("Prodejna"));
    EXPECT_EQ(stored("GLO:Pocet_spusteni_programu"), QStringLiteral("5"));
    EXPECT_EQ(stored("GLO:Prihlaseny_uzivatel"), QStringLiteral("Spravce"));
    EXPECT_EQ(stored("GLO:Ucetni_rok"), QStringLiteral("26"));

    // Clearing the globals in memory proves that the second start reads them back from the file.
    glo().clear();
    hooks.runMainFrame = []() -> std::optional<int> {
        EXPECT_EQ(glo().Vyber_tiskarny.get(), QStringLiteral("1"));
        EXPECT_EQ(glo().Nahled_pred_tiskem, 1);
        EXPECT_EQ(glo().Zvoleny_sklad.get(), QStringLiteral("02"));
        EXPECT_EQ(glo().Popis_skladu.clipped(), QStringLiteral("Prodejna"));
        EXPECT_EQ(glo().Pocet_spusteni_programu, 5);
        EXPECT_EQ(glo().Prihlaseny_uzivatel.clipped(), QStringLiteral("Spravce"));
        EXPECT_EQ(glo().Ucetni_rok, 26);
        return std::nullopt;
    };
    ASSERT_EQ(runStartup(options, hooks), 0);
}

TEST_F(StartupTest, AProgramThatEndsAtOnceSavesNothing)
{
    struct Case {
        const char* what;
        bool inInicialize;
    };
    // There are two ways to end early: initialisation returns 3 and the frame never runs, or the
    // frame returns 7. Either code is passed out unchanged, nothing is saved (not even the 99 set
    // in inicialize), and the claim is released.
    for (const Case& c : {Case{"initialisation fails", true}, Case{"login gives up", false}}) {
        // Removing the file means an empty stored value shows that this round saved nothing.
        QFile::remove(options.settingsFile);
        log.clear();
        hooks.inicialize = [&]() -> std::optional<int> {
            log.push_back("inicialize");
            glo().Pocet_spusteni_programu = 99;
            return c.inInicialize ? std::optional<int>(3) : std::nullopt;
        };
        hooks.runMainFrame = [&]() -> std::optional<int> {
            log.push_back("frame");
            return 7;
        };
        EXPECT_EQ(runStartup(options, hooks), c.inInicialize ? 3 : 7) << c.what;
        EXPECT_EQ(log.back(), c.inInicialize ? "inicialize" : "frame") << c.what;
        EXPECT_EQ(stored("GLO:Pocet_spusteni_programu"), QString()) << c.what;
        SingleInstance after;
        EXPECT_EQ(claim(after), SingleInstance::Result::Acquired) << c.what;
    }
}

TEST_F(StartupTest, NegxySwitchReachesTheWindows)
{
    // With negxy on, negative window coordinates pass through unchanged; with it off, negxyCheck
    // moves (-50, -20) to (1, 1).
    options.negxy = true;
    hooks.runMainFrame = []() -> std::optional<int> {
        EXPECT_EQ(tvx::negxyCheck(-50, -20, false), QPoint(-50, -20));
        return std::nullopt;
    };
    runStartup(options, hooks);
    options.negxy = false;
    hooks.runMainFrame = []() -> std::optional<int> {
        EXPECT_EQ(tvx::negxyCheck(-50, -20, false), QPoint(1, 1));
        return std::nullopt;
    };
    runStartup(options, hooks);
}

} // namespace
