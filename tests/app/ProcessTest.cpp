// The built programs, run as real processes with their settings and runtime directories
// inside a temporary directory.

#include "installation_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Generous upper bounds for a loaded machine; the tests never measure time.
constexpr int kWaitMs = 60000;

// Each test gets a fresh temporary directory with two installed data directories, dataA and dataB,
// a seeded settings file and a runtime directory. launch() points every child process at them
// through its environment, so the copies under test share one settings file and one runtime
// directory with each other and with nothing outside. The display flag is the only state a test
// changes before launching.
class ProcessTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Initialised from tmp, so tmp must stay declared above it: members are built in declaration
    // order, and swapping the two would call filePath() on a QTemporaryDir not yet constructed.
    QString settingsFile = tmp.filePath(QStringLiteral("cfg/KORVELT/TARVENIX.conf"));

    // Order matters: directories first, then the installs that need them, then the settings file
    // that every copy reads. The seeded values are what later checks count from; for example, an
    // orderly end turns the start count 10 into 11.
    void SetUp() override
    {
        // mkpath also creates the parents, so "cfg" exists for XDG_CONFIG_HOME in launch().
        for (const char* d : {"cfg/KORVELT", "run", "dataA", "dataB"})
            ASSERT_TRUE(QDir().mkpath(tmp.filePath(QString::fromLatin1(d))));
        // installAt reports with ASSERT, which only leaves the helper; this wrapper is what stops
        // SetUp when an install fails.
        for (const char* d : {"dataA", "dataB"})
            ASSERT_NO_FATAL_FAILURE(installAt(data(d)));
        // QFile closes and flushes when f leaves scope at the end of SetUp, before any test
        // launches a copy.
        QFile f(settingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Preserved]\n"
                "GLO:Pocet_spusteni_programu=10\n"
                "GLO:Zvoleny_sklad=03\n"
                "GLO:Nahled_pred_tiskem=1\n");
    }

    // Only builds an absolute path; the directory need not exist, as the "no-such-dir" case relies
    // on.
    QString data(const char* name) { return tmp.filePath(QString::fromLatin1(name)); }

    // An installed data directory whose administrator "Spravce" has logged in before.
    static void installAt(const QString& dir)
    {
        // The install helpers work in the current directory, so switch into dir and restore the
        // previous directory afterwards.
        const QString previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir));
        tvx::testing::install();
        // With the marker gone the scripts here start at the login; the demo test shows the
        // welcome window only on a directory that still has it.
        QFile::remove(QStringLiteral("INSTALL.LOG"));
        // Empty password, so the LOGIN lines can press OK without typing one.
        tvx::testing::addUsers(
            {{999, QStringLiteral("Spravce"), QString(), {"ACS_FAKT", "ACS_SKL", "ACS_CONFIG"}}});
        QDir::setCurrent(previous);
    }

    // Windows of a copy go to the offscreen platform, or with `display` false nowhere.
    bool display = true;

    // args is taken by value, so appending --data never changes the caller's list.
    std::unique_ptr<QProcess> launch(const QString& dataDir, QStringList args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's settings on this platform follow XDG_CONFIG_HOME, which is how settingsFile becomes
        // the file the copies read and write.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("cfg")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.filePath(QStringLiteral("run")));
        // Removing every display variable means a copy can only reach the offscreen platform or no
        // window system at all, never a real display of the machine running the tests.
        for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(var));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        // Relative script names such as "s.txt" are resolved against the temporary directory.
        p->setWorkingDirectory(tmp.path()); // files named relative to it are found
        args << QStringLiteral("--data") << dataDir;
        p->start(QStringLiteral(TARVENIX_EXE), args);
        // EXPECT rather than ASSERT: the process is returned even if it failed to start, and
        // callers see the failure in its exit code.
        EXPECT_TRUE(p->waitForStarted(kWaitMs));
        return p;
    }

    // A copy that stays in its main frame until finish(); returns once it is there.
    std::unique_ptr<QProcess> startRunning(const QString& dataDir, QStringList args = {})
    {
        // With --wait-stdin the copy stays in its frame until its standard input closes. The loop
        // waits for one whole line, or for the copy to end first.
        auto p = launch(dataDir, args << QStringLiteral("--wait-stdin"));
        while (!p->canReadLine() && p->state() == QProcess::Running)
            p->waitForReadyRead(kWaitMs);
        // A copy that ended without reaching its frame fails here, and its standard error is
        // shown.
        EXPECT_EQ(p->readLine(), QByteArray("running\n"))
            << "copy in " << dataDir.toStdString()
            << " did not start: " << p->readAllStandardError().toStdString();
        return p;
    }

    // Ends a running copy in order and returns its exit code.
    static int finish(QProcess& p)
    {
        // Closing standard input is what tells a --wait-stdin copy to leave its frame in order,
        // saving settings and exiting with 0.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(kWaitMs));
        return p.exitCode();
    }

    struct Outcome {
        int exitCode;
        QByteArray out, err;
    };
    // Runs a copy to its end: with the stand-in frame, which ends at once, unless the
    // arguments choose another.
    Outcome runToEnd(const QString& dataDir, QStringList args = {QStringLiteral("--wait-stdin")})
    {
        auto p = launch(dataDir, args);
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished(kWaitMs));
        // Output is read after the end; QProcess keeps it buffered until then.
        return {p->exitCode(), p->readAllStandardOutput(), p->readAllStandardError()};
    }

    // A script file in the temporary directory.
    QString script(const char* name, const char* text)
    {
        const QString path = tmp.filePath(QString::fromLatin1(name));
        QFile f(path);
        // WriteOnly truncates, so reusing a name such as "s.txt" replaces the previous case's
        // script.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    QString preserved(const char* key)
    {
        // A new QSettings each call rereads the file that child processes wrote; a missing key
        // yields an empty string.
        QSettings s(settingsFile, QSettings::IniFormat);
        return s.value(QStringLiteral("Preserved/") + QString::fromLatin1(key)).toString();
    }

    QByteArray settingsBytes()
    {
        QFile f(settingsFile);
        // A missing file yields an empty array, so before-and-after comparisons still work.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ProcessTest, SecondCopyInTheSameDirectoryIsRefusedWithoutWritingSettings)
{
    auto first = startRunning(data("dataA"));
    // Taken after the first copy reached its frame, so it holds whatever that copy wrote on
    // start-up.
    const QByteArray before = settingsBytes();

    const Outcome second = runToEnd(data("dataA"));
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("Stop: Program je již spuštěn!")) << second.err.toStdString();
    // The first copy prints "running" on reaching its frame; the refused copy prints nothing.
    EXPECT_EQ(second.out, QByteArray()); // never reached its main frame
    EXPECT_EQ(settingsBytes(), before);

    // A copy in dataB starts while the dataA copy still runs, so the refusal holds per data
    // directory.
    auto elsewhere = startRunning(data("dataB"));
    EXPECT_EQ(finish(*elsewhere), 0);
    EXPECT_EQ(finish(*first), 0);

    // After an orderly end all seven globals are in the store, restored values included.
    QSettings s(settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Preserved"));
    for (const char* key :
         {"GLO:Vyber_tiskarny", "GLO:Nahled_pred_tiskem", "GLO:Zvoleny_sklad", "GLO:Popis_skladu",
          "GLO:Pocet_spusteni_programu", "GLO:Prihlaseny_uzivatel", "GLO:Ucetni_rok"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(key))) << key;
    // The values seeded in SetUp survive, and the count checked is the one left by the last copy
    // to finish.
    EXPECT_EQ(s.value(QStringLiteral("GLO:Zvoleny_sklad")).toString(), QStringLiteral("03"));
    EXPECT_EQ(s.value(QStringLiteral("GLO:Nahled_pred_tiskem")).toString(), QStringLiteral("1"));
    EXPECT_EQ(s.value(QStringLiteral("GLO:Pocet_spusteni_programu")).toString(),
              QStringLiteral("11"));
}

TEST_F(ProcessTest, SecondCopyUnderAScriptIsRefusedOnStandardError)
{
    const QString s = script("s.txt", "wait window \"TARVENIX\"\n");
    auto first = startRunning(data("dataA"));
    const QByteArray before = settingsBytes();

    const Outcome second = runToEnd(data("dataA"), {QStringLiteral("--script"), s});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("Stop: Program je již spuštěn!")) << second.err.toStdString();
    // No line mentions the script, so the refusal came before the script runner started.
    EXPECT_FALSE(second.err.contains("script")) << "the frame ran: " << second.err.toStdString();
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(finish(*first), 0);
}

// The login of the installed administrator, four lines.
#define LOGIN                                                                                      \
    "wait window \"Přihlášení\"\n"                                                             \
    "choose \"Uživatel:\" \"Spravce\"\n"                                                          \
    "press \"OK\"\n"                                                                               \
    "wait window \"TARVENIX [*\"\n"

TEST_F(ProcessTest, ScriptDrivesTheFrameAndFailsAtTheLineThatDidNotHold)
{
    struct Case {
        const char* what;
        const char* script;
        int exitCode;
        const char* err;     // expected in standard error
        // Cleared for a run that ends at the login, where the globals are not saved.
        bool orderly = true; // a script that held ended with the frame: settings saved
    };
    // Error positions count the script's lines: the four LOGIN lines come first, so in "wrong
    // expectation" the menu line is 5 and the failing expect is 6, and in "no such menu item" the
    // menu line is 5.
    const Case cases[] = {
        {"menu, key and exit",
         "# the placeholder functions say so, under the item's name\n" LOGIN
         "menu \"S&estavy\" \"Přehled faktur za období\"\n"
         "expect message \"Přehled faktur za období\" \"není k dispozici\"\n"
         "answer \"OK\"\n"
         "key \"F2\"\n"
         "expect message \"Paragony\" \"zatím\"\n"
         "answer \"OK\"\n"
         "menu \"&Konec / Odhlášení\" \"&Konec programu\"\n",
         0, "s.txt: ok"},
        {"left open: the program still ends in order", LOGIN "expect window \"TARVENIX [*\"\n", 0,
         "s.txt: ok"},
        {"wrong expectation",
         LOGIN "menu \"S&estavy\" \"Export adresáře do MS EXCEL\"\n"
               "expect message \"Export skladu do MS EXCEL\" \"není\"\n"
               "answer \"OK\"\n",
         3, "s.txt:6: expect message"},
        {"no such menu item", LOGIN "menu \"&Funkce\" \"F3  Nic\"\n", 3, "s.txt:5: menu"},
        {"a wrong password refused",
         "wait window \"Přihlášení\"\n"
         "type \"Heslo:\" \"x\"\n"
         "press \"OK\"\n"
         "expect message \"Přístup zamítnut\" \"Zadané heslo je špatné!\"\n"
         "answer \"&Konec\"\n",
         0, "s.txt: ok", false},
    };
    // Follows the seeded count: the first two cases end in order and expect 11 and then 12. The
    // failing cases and the refused login come after them, so what they leave in the count is
    // never compared.
    int starts = 10;
    for (const Case& c : cases) {
        // Overwrites the same file on each case.
        script("s.txt", c.script);
        // Named from where the program starts, not from the data directory it changes into.
        const Outcome o =
            runToEnd(data("dataA"), {QStringLiteral("--script"), QStringLiteral("s.txt")});
        EXPECT_EQ(o.exitCode, c.exitCode) << c.what << "\n" << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.err)) << c.what << "\n" << o.err.toStdString();
        if (c.exitCode == 0 && c.orderly) { // an orderly end saves the globals, this start counted
            EXPECT_EQ(preserved("GLO:Pocet_spusteni_programu").toInt(), ++starts) << c.what;
        }
    }

    // A script that cannot be read fails before its first line.
    const Outcome missing = runToEnd(
        data("dataA"), {QStringLiteral("--script"), tmp.filePath(QStringLiteral("none.txt"))});
    // Exit code 3 with position 0: the script failed before its first line was read.
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains("none.txt:0:")) << missing.err.toStdString();
}

TEST_F(ProcessTest, RealFrameWaitsAtTheLoginAndClosingItEndsTheProgram)
{
    // The picture (the login over the frame) stays in the build directory for a look.
    const QString shot = QStringLiteral(TARVENIX_SCREENSHOT);
    // Removed first so the image checked can only be from this run.
    QFile::remove(shot);
    const Outcome o = runToEnd(data("dataA"), {QStringLiteral("--screenshot"), shot});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << shot.toStdString();
    EXPECT_GE(image.width(), 400);
    // The menu bar is drawn: its top rows are not one flat colour.
    bool drawn = false;
    // Scans columns of the top 16 rows for any pixel differing from the corner pixel, stopping at
    // the first.
    for (int x = 0; x < image.width() && !drawn; ++x)
        for (int y = 0; y < 16 && !drawn; ++y)
            drawn = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(drawn);

    // Closing the login ends the program at once: no orderly end, nothing saved.
    EXPECT_EQ(preserved("GLO:Pocet_spusteni_programu"), QStringLiteral("10"));
    QSettings s(settingsFile, QSettings::IniFormat);
    // The login window's size is still written, under the "Login" group.
    EXPECT_FALSE(s.value(QStringLiteral("Login/Width")).toString().isEmpty())
        << "the login's placement is kept";
}

TEST_F(ProcessTest, WithoutADisplayTheFrameDoesNotRunAndNothingIsSaved)
{
    display = false;
    // Empty arguments, so the copy does not wait on standard input and runs the real frame, which
    // needs a display.
    const Outcome o = runToEnd(data("dataA"), {});
    EXPECT_EQ(o.exitCode, 4) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("no display")) << o.err.toStdString();
    EXPECT_EQ(preserved("GLO:Pocet_spusteni_programu"), QStringLiteral("10"));

    // The window system's own option names one.
    const Outcome named = runToEnd(
        data("dataA"), {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                        QStringLiteral("--screenshot"), tmp.filePath(QStringLiteral("f.png"))});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();

    // A script needs none.
    const Outcome scripted = runToEnd(
        data("dataA"), {QStringLiteral("--script"), script("s.txt", "wait window \"TARVENIX\"\n")});
    EXPECT_EQ(scripted.exitCode, 0) << scripted.err.toStdString();
}

TEST_F(ProcessTest, ForcedCopyRunsBesideAnotherAndBlocksNoOne)
{
    auto normal = startRunning(data("dataA"));
    // Both start in the same directory: the forced copy is not refused.
    auto forced = startRunning(data("dataA"), {QStringLiteral("/ForceRun")});
    EXPECT_EQ(finish(*normal), 0);

    // Starts while the forced copy still runs after the normal one ended, so the forced copy holds
    // nothing that refuses others.
    auto next = startRunning(data("dataA")); // the forced copy still runs
    ASSERT_EQ(forced->state(), QProcess::Running);
    EXPECT_EQ(finish(*next), 0);
    EXPECT_EQ(finish(*forced), 0);
}

TEST_F(ProcessTest, KilledCopyKeepsLastSettingsAndBlocksNoOne)
{
    auto doomed = startRunning(data("dataA"));
    const QByteArray before = settingsBytes();
    // kill() ends the process at once on Unix, with no orderly end, so the settings bytes must be
    // unchanged.
    doomed->kill();
    ASSERT_TRUE(doomed->waitForFinished(kWaitMs));
    EXPECT_EQ(settingsBytes(), before);

    // Starting again in the same directory succeeds: the killed copy left nothing that refuses the
    // next one.
    const Outcome next = runToEnd(data("dataA"));
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
}

TEST_F(ProcessTest, BadCommandLineOrDataDirectoryEndsWithAnError)
{
    // Exit code 2 for a data directory that does not exist.
    EXPECT_EQ(runToEnd(data("no-such-dir")).exitCode, 2);
    // Started directly, because launch() always appends a directory after --data; here the option
    // has no value.
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(TARVENIX_EXE), {QStringLiteral("--data")});
    ASSERT_TRUE(p->waitForFinished(kWaitMs));
    EXPECT_EQ(p->exitCode(), 2);
}

TEST_F(ProcessTest, SetupCreatesTheDataDirectoryWithItsMarker)
{
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
    };
    // An empty regular file, so that "a plain file" has a path that exists but is not a directory.
    QFile plain(tmp.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString fresh = tmp.filePath(QStringLiteral("new/firm"));
    // Cases run in order: the second and third rely on the first having created fresh. The codes
    // are 0 for done, 1 for an existing directory or a plain file, and 2 for a wrong command line.
    const Case cases[] = {
        {"new nested directory", {QStringLiteral("--demo"), fresh}, 0},
        {"again on the same directory", {fresh}, 1},
        {"again, forced", {fresh, QStringLiteral("--force")}, 0},
        {"a plain file", {plain.fileName()}, 1},
        {"no directory", {QStringLiteral("--demo")}, 2},
        {"two directories", {fresh, fresh}, 2},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(QStringLiteral(TARVENIX_SETUP_EXE), c.args);
        ASSERT_TRUE(p.waitForFinished(kWaitMs)) << c.what;
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.what;
    }
    // The marker stays because no copy of the program has run there yet.
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/INSTALL.LOG")));
}

} // namespace

// The units list from the menu of the running program: a unit added, changed and deleted, and
// what stays is there when the program runs again.
TEST_F(ProcessTest, AJourneyAddsChangesAndDeletesAUnitThroughTheMenu)
{
    // The script expects: ks is added first and kg second, yet kg is row 1, so the list is in name
    // order. ks in row 2 becomes m, the delete leaves only kg, and in code order kg has code 2,
    // being the second unit added.
    const Outcome first =
        runToEnd(data("dataA"),
                 {QStringLiteral("--script"),
                  script("units.txt", LOGIN "menu \"&Nastavení\" \"Definice měrných jednotek\"\n"
                                            "wait window \"Měrné jednotky\"\n"
                                            "expect rows 0\n"
                                            "expect disabled \"&Edituj\"\n"
                                            "press \"&Nová\"\n"
                                            "wait window \"Přidání měrné jednotky\"\n"
                                            "type \"Název:\" \"ks\"\n"
                                            "press \"OK\"\n"
                                            "press \"&Nová\"\n"
                                            "type \"Název:\" \"kg\"\n"
                                            "press \"OK\"\n"
                                            "expect rows 2\n"
                                            "expect cell 1 \"Název\" \"kg\"\n"
                                            "expect choice 1\n"
                                            "select row 2\n"
                                            "press \"&Edituj\"\n"
                                            "wait window \"Změna měrné jednotky\"\n"
                                            "type \"Název:\" \"m\"\n"
                                            "press \"OK\"\n"
                                            "expect cell 2 \"Název\" \"m\"\n"
                                            "key \"RightClick\"\n"
                                            "expect popup \"&Smaž\"\n"
                                            "answer \"&Smaž\"\n"
                                            "answer \"&Ano\"\n"
                                            "expect rows 1\n"
                                            "close\n")});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // A second run of the program sees the single unit left by the first.
    const Outcome again =
        runToEnd(data("dataA"),
                 {QStringLiteral("--script"),
                  script("again.txt", LOGIN "menu \"&Nastavení\" \"Definice měrných jednotek\"\n"
                                            "expect rows 1\n"
                                            "expect cell 1 1 \"kg\"\n"
                                            "tab \"Dle kódu\"\n"
                                            "expect cell 1 \"Kód\" \"2\"\n")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
}

// Every user of the sample firm logs in by script on a new demo directory and finds the
// functions of his rights; the clerk looks at last year.
TEST_F(ProcessTest, EachDemoUserLogsInAndSeesTheFunctionsOfHisRights)
{
    const QString demo = tmp.filePath(QStringLiteral("demo"));
    QProcess setup;
    // --demo fills the new directory with the sample firm and its three users.
    setup.start(QStringLiteral(TARVENIX_SETUP_EXE), {demo, QStringLiteral("--demo")});
    ASSERT_TRUE(setup.waitForFinished(kWaitMs));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();

    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    struct Case {
        const char* user;
        const char* password;
        QString year; // chosen at the login; empty: the one offered
        QStringList enabled, disabled;
    };
    const Case cases[] = {
        // The first start: the administrator is added and the new installation greeted.
        {"Spravce", "", {}, {"F5  Fakturace", "F9  Sklad", "Zálohování dat", "F8  Kalkulace"}, {}},
        {"Skladnik",
         "sklad",
         {},
         {"F9  Sklad", "Příjem na sklad", "F4  Adresář", "Stav skladu"},
         {"F5  Fakturace", "Fakturace", "Přehled faktur za období", "Zálohování dat"}},
        {"Fakturant",
         "faktura",
         lastYear,
         {"F5  Fakturace", "F2  Paragony", "F9  Sklad", "Export adresáře do MS EXCEL"},
         {"F8  Kalkulace", "Nastavení programu", "Příjem do opravy"}},
    };
    // Only the first start of the fresh directory shows the welcome window; the script for each
    // later user begins at the login.
    bool first = true;
    for (const Case& c : cases) {
        QString text;
        if (first)
            text += "wait window \"Vítejte v programu TARVENIX\"\npress \"Pokračovat\"\n";
        first = false;
        text +=
            QStringLiteral("wait window \"Přihlášení\"\nchoose \"Uživatel:\" \"%1\"\n").arg(c.user);
        if (!c.year.isEmpty())
            text += QStringLiteral("choose \"Účetní rok:\" \"%1\"\n").arg(c.year);
        text += QStringLiteral("type \"Heslo:\" \"%1\"\npress \"OK\"\n").arg(c.password);
        // The window title names the user and the year; with no year chosen it is the current one.
        text += QStringLiteral("wait window \"TARVENIX [Ukázková firma s.r.o., přihlášený "
                               "uživatel: %1, účetní rok: %2]\"\n")
                    .arg(c.user,
                         c.year.isEmpty() ? QString::number(QDate::currentDate().year()) : c.year);
        for (const QString& item : c.enabled)
            text += QStringLiteral("expect enabled \"%1\"\n").arg(item);
        for (const QString& item : c.disabled)
            text += QStringLiteral("expect disabled \"%1\"\n").arg(item);
        text += "menu \"&Konec / Odhlášení\" \"&Konec programu\"\n";
        QFile f(tmp.filePath(QStringLiteral("demo.txt")));
        // Truncate, so each user's script fully replaces the previous one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();

        const Outcome o = runToEnd(demo, {QStringLiteral("--script"), f.fileName()});
        EXPECT_EQ(o.exitCode, 0) << c.user << "\n" << o.err.toStdString();
    }
    // The marker is gone after the first start greeted the new installation.
    EXPECT_FALSE(QFile::exists(demo + QStringLiteral("/INSTALL.LOG")));

    // The users file, unsealed with the owner password, holds no password: only their hashes.
    auto users = tvx::makeSqliteFile(tvx::dict::decl(tvx::dict::FileId::USER_DAT));
    // The users file is opened directly, beside the other data of the demo directory.
    users->setName(QString(demo + QStringLiteral("/USER_DAT.TPS")).toStdString());
    ASSERT_EQ(users->open(tvx::openmode::SharedReadOnly), 0);
    const tvx::dict::Record r(users->declaration(), users->record());
    int count = 0;
    // Record order visits every stored user, whatever the key order.
    users->setRecordOrder();
    while (users->next() == 0) {
        ++count;
        // Each stored value has to be an Argon2id hash string, never the password itself.
        EXPECT_TRUE(r["HESLO"].toText().startsWith(QStringLiteral("$argon2id$")))
            << r["JMENO"].toText().toStdString() << ": " << r["HESLO"].toText().toStdString();
    }
    users->close();
    // Three users: the administrator added on the first start, plus the two others that log in
    // here.
    EXPECT_EQ(count, 3);
}
