// The year transfer: the archive round trip through the login's per-year names, refusals that
// leave every file alone, and a process killed at every step of the switch.

#include "maint/FileSwitch.h"
#include "maint/Procedures.h"
#include "maint/YearTransfer.h"
#include "maint_fixture.h"
#include "ui/CheckFileError.h"

#include <QProcess>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::testing {
namespace {

using Years = std::vector<long long>;

class YearTransfer : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        fillYear();
    }

    // Year 5 with two invoices and an item; the login chose it.
    void fillYear()
    {
        add(FileId::SETTINGS, {{{"KOD", 1}, {"UCETNI_ROK", 5}, {"ZAOKROUHLOVANI", 2}}});
        add(FileId::FAK_DAT, {{{"CISLO", 501}}, {{"CISLO", 502}}});
        add(FileId::POL_DAT, {{{"KOD", 1}}});
        glo().Ucetni_rok = 5;
        dict::closeThreadFiles();
    }

    // Runs the transfer through its window up to the first message after the questions; with
    // `backUpFirst` the offered backup is taken first, into the backup directory.
    void startTransfer(bool backUpFirst = false)
    {
        start(QStringLiteral("Prevod_dat"), maint::Prevod_dat);
        const int w = window(QStringLiteral("Převod dat"));
        ASSERT_NE(w, 0);
        ASSERT_EQ(gui.press(w, QStringLiteral("Start")), QString());
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&OK")));
        const auto offer = dialog();
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->text, QStringLiteral("Před začátkem převodu doporučujeme provést "
                                              "zálohování stávajících dat.\nChcete spustit "
                                              "zálohování dat?"));
        if (!backUpFirst) {
            ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&Ne")));
            return;
        }
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&Ano")));
        const int b = window(QStringLiteral("Zálohování dat"));
        ASSERT_NE(b, 0);
        ASSERT_EQ(gui.type(b, QStringLiteral("Zálohovat do:"), backupDir()), QString());
        ASSERT_EQ(gui.press(b, QStringLiteral("Start")), QString());
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo!"), QStringLiteral("OK")));
    }

    // Checks that the current directory holds year 5 alone, untouched, or years 5 and 6 with
    // year 5 archived, and nothing of a switch besides. True for the second.
    static bool expectOneWholeYear()
    {
        const bool newYear = years() == Years{5, 6};
        if (newYear) {
            EXPECT_EQ(invoices("fak_dat05.tps"), (Years{501, 502}));
            EXPECT_EQ(invoices("FAK_DAT.TPS"), Years{});
            EXPECT_EQ(values(FileId::POL_DAT, QStringLiteral("pol_dat05.tps"), "KOD"), Years{1});
        } else {
            EXPECT_EQ(years(), Years{5});
            EXPECT_EQ(invoices("FAK_DAT.TPS"), (Years{501, 502}));
            EXPECT_FALSE(QFile::exists(QStringLiteral("fak_dat05.tps")));
            EXPECT_EQ(values(FileId::POL_DAT, QStringLiteral("POL_DAT.TPS"), "KOD"), Years{1});
        }
        for (const QString& n : QDir().entryList(QDir::Files))
            EXPECT_FALSE(n.contains(QStringLiteral(".novy")) ||
                         n.contains(QStringLiteral("journal")) ||
                         n.contains(QStringLiteral(".pred-")))
                << n.toStdString();
        return newYear;
    }

    static Years invoices(const QString& file)
    {
        return values(FileId::FAK_DAT, file, "CISLO").value_or(Years{-1});
    }
    static Years invoices(const char* file) { return invoices(QString::fromUtf8(file)); }
    static Years years()
    {
        return values(FileId::SETTINGS, QStringLiteral("SETTINGS.TPS"), "UCETNI_ROK")
            .value_or(Years{-1});
    }
};

TEST_F(YearTransfer, TheNewYearIsEmptyAndTheOldYearOpensFromTheLoginsChoice)
{
    ASSERT_NO_FATAL_FAILURE(startTransfer(true));
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, QStringLiteral(" Data byla úspěšně převedena!\n\n Aby se změny "
                                         "projevily, musí být program znovu spuštěn.\n Stiskněte "
                                         "OK pro ukončení programu."));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo!"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(programEnded, 1);
    EXPECT_EQ(years(), (Years{5, 6}));
    EXPECT_EQ(invoices("FAK_DAT.TPS"), Years{});
    EXPECT_TRUE(QFile::exists(QStringLiteral("fak_dat05.tps")));
    // The backup offered first holds the year as it was before.
    EXPECT_EQ(invoices(maint::pathIn(backupDir(), QStringLiteral("FAK_DAT.TPS"))),
              (Years{501, 502}));

    // The login's choice of year 5 points the per-year names at the archives.
    ASSERT_TRUE(dict::setYearNames(5));
    ASSERT_EQ(dict::openFile(FileId::FAK_DAT), 0) << fileerrors::driverText().toStdString();
    RecordFile& fak = dict::threadFile(FileId::FAK_DAT);
    EXPECT_EQ(fak.name(), "fak_dat05.tps");
    EXPECT_EQ(fak.records(), 2);
    ASSERT_EQ(dict::openFile(FileId::POL_DAT), 0);
    EXPECT_EQ(dict::threadFile(FileId::POL_DAT).records(), 1);
}

TEST_F(YearTransfer, RefusalsRenameNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString expected;
    };
    const Case cases[] = {
        {"an archive of that name exists, in another case",
         [] {
             QFile f(QStringLiteral("FAK_DAT05.TPS"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         QStringLiteral("Při čtení nebo zápisu do souboru FAK_DAT.TPS vznikla chyba č.: 0x05!"
                        "\n-> Přístup odepřen")},
        {"the login chose an earlier year",
         [] {
             QFile::remove(QStringLiteral("FAK_DAT05.TPS"));
             glo().Ucetni_rok = 4;
         },
         QStringLiteral(" Převod dat lze provést jen v aktuálním účetním roce 2005.\n Přihlaste "
                        "se do aktuálního roku a akci opakujte.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const auto before = dataFiles();
        ASSERT_NO_FATAL_FAILURE(startTransfer());
        const auto refused = dialog();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->text, c.expected);
        EXPECT_EQ(refused->icon, QStringLiteral("STOP.ICO"));
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba!"), QStringLiteral("OK")));
        const int w = window(QStringLiteral("Převod dat"));
        ASSERT_NE(w, 0);
        gui.press(w, QStringLiteral("Storno"));
        finish();
        EXPECT_EQ(dataFiles(), before);
        EXPECT_EQ(programEnded, 0);
    }
}

// Runs the transfer in a child process that dies at step `step` of the switch. Returns the
// child's exit code: 9 when it died, 0 when the transfer ended first.
int transferDyingAt(int step)
{
    return MaintTest::dyingAt(step, [] {
        maint::YearTransfer t;
        return t.prepare().ok() && t.commit();
    });
}

TEST_F(YearTransfer, AProcessKilledAtEveryStepLeavesOneWholeYear)
{
    const QString root = QDir::currentPath();
    const QStringList prepared = QDir().entryList(QDir::Files);
    int exitCode = 9;
    int newYears = 0;
    for (int step = 1; exitCode == 9; ++step) {
        SCOPED_TRACE(step);
        const QString dir = root + QStringLiteral("/k%1").arg(step);
        ASSERT_TRUE(QDir().mkpath(dir));
        for (const QString& n : prepared)
            ASSERT_TRUE(QFile::copy(root + QLatin1Char('/') + n, dir + QLatin1Char('/') + n));
        ASSERT_TRUE(QDir::setCurrent(dir));
        exitCode = transferDyingAt(step);
        ASSERT_TRUE(exitCode == 9 || exitCode == 0) << exitCode;

        QProcess repair;
        repair.start(QStringLiteral(REPAIR_EXE), {dir});
        ASSERT_TRUE(repair.waitForFinished(120000));
        EXPECT_EQ(repair.exitCode(), 0) << repair.readAllStandardOutput().toStdString();

        newYears += expectOneWholeYear() ? 1 : 0;
        ASSERT_TRUE(QDir::setCurrent(root));
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(newYears, 2); // the last steps already count as done
}

// A transfer killed half-way, and the recovery of it killed again at each of its steps: the
// next recovery still ends in one whole year, never with a year's files deleted.
TEST_F(YearTransfer, ARecoveryKilledAtEveryStepIsFinishedByTheNext)
{
    killWorkThenRecovery(
        [] {
            maint::YearTransfer t;
            return t.prepare().ok() && t.commit();
        },
        3, [] { expectOneWholeYear(); });
}

TEST_F(YearTransfer, TheProgramPutsBackATransferThatDiedBeforeItReadsTheData)
{
    ASSERT_EQ(transferDyingAt(10), 9); // a few files are archived, the others not yet
    ASSERT_TRUE(QFile::exists(maint::YearTransfer::journalName()));

    QTemporaryDir home;
    QFile script(home.filePath(QStringLiteral("s.txt")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("wait window \"Přihlášení\"\n");
    script.close();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TARVENIX_EXE), {QStringLiteral("--data"), QDir::currentPath(),
                                                 QStringLiteral("--script"), script.fileName()});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    EXPECT_FALSE(QFile::exists(maint::YearTransfer::journalName()));
    EXPECT_EQ(years(), Years{5});
    EXPECT_EQ(invoices("FAK_DAT.TPS"), (Years{501, 502}));
    EXPECT_EQ(values(FileId::POL_DAT, QStringLiteral("POL_DAT.TPS"), "KOD"), Years{1});
    EXPECT_FALSE(QFile::exists(QStringLiteral("fak_dat05.tps")));
}

} // namespace
} // namespace tvx::testing
