/*
 * Checks parseCommandLine against tables of argument lists. Each case gives the switches, data
 * folder, script and screenshot file expected, and whether an error text is set. The first
 * argument is the program's name and is never read as a switch. A switch counts in any position
 * and in either letter case, given as "/Name" or "--name". Only a whole word matches. An option
 * that takes a value uses the next argument as it stands, or the text after "=". A missing or
 * empty value sets the error. The last test checks runtimeVersionOk, which accepts only a Qt
 * version string whose major number is 6 when the program's own major is 6.
 */
#include "app/StartOptions.h"

#include "app/RuntimeVersion.h"

#include <gtest/gtest.h>

using tvx::app::parseCommandLine;

namespace {

TEST(CommandLine, SwitchesCountAnywhere)
{
    struct Case {
        QStringList args;
        bool forceRun, negxy, waitStdin;
        QString dataDir;
        bool error;
    };
    const QString p = QStringLiteral("tarvenix");
    const Case cases[] = {
        {{p}, false, false, false, {}, false},
        {{p, QStringLiteral("/ForceRun")}, true, false, false, {}, false},
        {{p, QStringLiteral("x"), QStringLiteral("/forcerun"), QStringLiteral("/negxy")},
         true,
         true,
         false,
         {},
         false},
        {{p, QStringLiteral("--negxy"), QStringLiteral("--force-run"),
          QStringLiteral("--wait-stdin")},
         true,
         true,
         true,
         {},
         false},
        {{p, QStringLiteral("--data"), QStringLiteral("/srv/data"), QStringLiteral("/NEGXY")},
         false,
         true,
         false,
         QStringLiteral("/srv/data"),
         false},
        {{p, QStringLiteral("--data=/srv/d 2")},
         false,
         false,
         false,
         QStringLiteral("/srv/d 2"),
         false},
        // The value of --data is never taken for a switch.
        {{p, QStringLiteral("--data"), QStringLiteral("/ForceRun")},
         false,
         false,
         false,
         QStringLiteral("/ForceRun"),
         false},
        {{p, QStringLiteral("--data")}, false, false, false, {}, true},
        {{p, QStringLiteral("--data=")}, false, false, false, {}, true},
        // Only the whole word counts.
        {{p, QStringLiteral("/ForceRunNow"), QStringLiteral("ForceRun")},
         false,
         false,
         false,
         {},
         false},
        // The program's own name is not an argument.
        {{QStringLiteral("/ForceRun")}, false, false, false, {}, false},
    };
    // Every case is checked in full, so a switch set where it should not be fails as well.
    for (const Case& c : cases) {
        const auto o = parseCommandLine(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(o.forceRun, c.forceRun) << what;
        EXPECT_EQ(o.negxy, c.negxy) << what;
        EXPECT_EQ(o.waitStdin, c.waitStdin) << what;
        EXPECT_EQ(o.dataDir, c.dataDir) << what;
        // The error is compared only as set or not set, through whether its text is empty.
        EXPECT_EQ(!o.error.isEmpty(), c.error) << what;
    }
}

TEST(CommandLine, ScriptAndScreenshotTakeAValue)
{
    struct Case {
        QStringList args;
        QString script, screenshot;
        bool error;
    };
    const QString p = QStringLiteral("tarvenix");
    const Case cases[] = {
        {{p, QStringLiteral("--script"), QStringLiteral("a.txt")},
         QStringLiteral("a.txt"),
         {},
         false},
        {{p, QStringLiteral("--screenshot=o.png"), QStringLiteral("--script=b c.txt")},
         QStringLiteral("b c.txt"),
         QStringLiteral("o.png"),
         false},
        // A value that looks like a switch is still the value, and the switch is not set.
        {{p, QStringLiteral("--script"), QStringLiteral("--wait-stdin")},
         QStringLiteral("--wait-stdin"),
         {},
         false},
        {{p, QStringLiteral("--script")}, {}, {}, true},
        {{p, QStringLiteral("--script=")}, {}, {}, true},
        {{p, QStringLiteral("--screenshot"), QString()}, {}, {}, true},
        // Another option that merely starts the same is not taken for it.
        {{p, QStringLiteral("--scripts"), QStringLiteral("x")}, {}, {}, false},
    };
    for (const Case& c : cases) {
        const auto o = parseCommandLine(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(o.scriptFile, c.script) << what;
        EXPECT_EQ(o.screenshotFile, c.screenshot) << what;
        // waitStdin must stay false in every case, including the one where "--wait-stdin" is the
        // value of --script.
        EXPECT_FALSE(o.waitStdin) << what;
        EXPECT_EQ(!o.error.isEmpty(), c.error) << what;
    }
}

TEST(RuntimeVersion, OnlyMajorSixRuns)
{
    struct Case {
        int own;
        const char* qt;
        bool ok;
    };
    const Case cases[] = {
        {6, "6.4.2", true},  {6, "6.8", true},    {6, "5.15.2", false},
        {6, "7.0.0", false}, {5, "6.4.2", false}, {6, "", false},
        {6, "six", false},   {6, nullptr, false}, {6, "16.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tvx::app::runtimeVersionOk(c.own, c.qt), c.ok)
            << c.own << " " << (c.qt ? c.qt : "null");
    // Without arguments the check uses the running program's own versions and must pass in the
    // test build.
    EXPECT_TRUE(tvx::app::runtimeVersionOk());
}

} // namespace
