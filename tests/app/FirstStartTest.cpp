// The first starts of a data directory: the initialisation with its administrator bootstrap
// and file check, the welcome window, and the login's first accounting year.

#include "installation_fixture.h"
#include "runtime/files/PasswordHash.h"

#include <QDate>

namespace tvx::testing {
namespace {

using FirstStart = InstallationTest;

TEST_F(FirstStart, FreshInstallationWelcomesThenLogsInTheAdministrator)
{
    // ASSERT_NO_FATAL_FAILURE is needed because a failed ASSERT inside install() only returns from
    // install() itself; wrapped like this, the test stops too instead of starting the program on a
    // half-built directory.
    ASSERT_NO_FATAL_FAILURE(install());
    startProgram();

    // INSTALL.LOG is the marker that the first start acts on, and the start deletes it. The test
    // without the marker shows that no welcome and no new user come then.
    EXPECT_FALSE(QFile::exists(QStringLiteral("INSTALL.LOG")));
    const int welcome = gui.findWindow(QStringLiteral("Vítejte v programu TARVENIX"));
    ASSERT_NE(welcome, 0);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Přihlášení")), 0); // the login follows the welcome
    // The gui helpers return an error text, and an empty QString means the action was carried out.
    // waitIdle lets the program's thread react before the next window is looked up.
    ASSERT_EQ(gui.press(welcome, QStringLiteral("Pokračovat")), QString());
    gui.waitIdle();

    ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString()), QString());
    EXPECT_EQ(gui.findWindow(QStringLiteral("Přihlášení")), 0);
    const auto f = gui.window(frame());
    ASSERT_TRUE(f);
    // The caption shows the full year, while Ucetni_rok and the settings row keep only year % 100.
    // For example, the login test's "2003" is stored as 3.
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(f->caption, QStringLiteral("TARVENIX [") + CompanyName +
                              QStringLiteral(", přihlášený uživatel: Spravce, účetní rok: ") +
                              year + u']');
    EXPECT_TRUE(f->status.contains(CompanyName) && f->status.contains(u"Spravce"))
        << f->status.toStdString();

    // The bootstrapped administrator gets code 999, the name Spravce and 1 in every right column
    // that is read below.
    const std::vector<QStringList> admin = {
        {QStringLiteral("999"), QStringLiteral("Spravce"), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("1")}};
    // rows() returns one QStringList per record, holding the named fields as text. A vector with a
    // single element therefore proves the user file holds exactly this one user.
    EXPECT_EQ(rows(FileId::USER_DAT, {"KOD", "JMENO", "ACS_FAKT", "ACS_OBJ", "ACS_ZAK", "ACS_KAL",
                                      "ACS_SKL", "ACS_OPR", "ACS_CONFIG"}),
              admin);
    // The administrator's empty password is stored as its hash, like any other.
    const QString password = rows(FileId::USER_DAT, {"HESLO"}).at(0).at(0);
    EXPECT_TRUE(passwords::isHash(password)) << password.toStdString();
    EXPECT_TRUE(passwords::passwordMatches(password, QString()));
    // The first login on empty data made this year the first accounting year.
    const std::vector<QStringList> firstYear = {{QStringLiteral("1"),
                                                 QString::number(QDate::currentDate().year() % 100),
                                                 QStringLiteral("2")}};
    // The settings record was written by the first login: KOD 1, the current year as two digits,
    // and ZAOKROUHLOVANI 2. The next lines check that the same values reached glo() and the
    // session.
    EXPECT_EQ(rows(FileId::SETTINGS, {"KOD", "UCETNI_ROK", "ZAOKROUHLOVANI"}), firstYear);
    EXPECT_EQ(glo().Ucetni_rok, QDate::currentDate().year() % 100);
    EXPECT_EQ(app::session().rounding(), 2);
    EXPECT_EQ(glo().Pocet_spusteni_programu, 1);
    EXPECT_EQ(app::company().Jmeno.clipped(), CompanyName);
}

// Here a user with code 999 exists before the first start. The bootstrap leaves that record as it
// is, under its own name, yet the start still deletes the marker.
TEST_F(FirstStart, AnExistingAdministratorIsKeptAndTheMarkerStillGoes)
{
    ASSERT_NO_FATAL_FAILURE(install());
    addUsers({{999, QStringLiteral("Vedouci"), QStringLiteral("tajne"), {"ACS_SKL"}}});
    startProgram();

    EXPECT_FALSE(QFile::exists(QStringLiteral("INSTALL.LOG")));
    const std::vector<QStringList> kept = {{QStringLiteral("999"), QStringLiteral("Vedouci")}};
    EXPECT_EQ(rows(FileId::USER_DAT, {"KOD", "JMENO"}), kept);
}

TEST_F(FirstStart, WithoutTheMarkerNoUserIsAdded)
{
    ASSERT_NO_FATAL_FAILURE(install());
    // With the marker removed, the directory looks as if it has already been started once. The
    // start goes straight to the login, and the one user added below stays the only one.
    ASSERT_TRUE(QFile::remove(QStringLiteral("INSTALL.LOG")));
    addUsers({{1, QStringLiteral("Novak"), QString(), {}}});
    startProgram();

    EXPECT_EQ(gui.findWindow(QStringLiteral("Vítejte v programu TARVENIX")), 0);
    EXPECT_NE(gui.findWindow(QStringLiteral("Přihlášení")), 0);
    EXPECT_EQ(rows(FileId::USER_DAT, {"JMENO"}).size(), 1u);
}

TEST_F(FirstStart, AMissingFileEndsTheProgramAfterTheFileError)
{
    struct Case {
        const char* name;
        bool companyFile;
        bool userFile;
        QString file; // the file the message names
    };
    const Case cases[] = {
        {"no company file", false, true, QStringLiteral("TARVENIX.TPS")},
        {"no user file after installation", true, false, QStringLiteral("USER_DAT.TPS")},
    };
    // Both cases run in one test, so each iteration installs afresh and, at its end, resets the
    // runtime and deletes the files it may have left. Without that, the next install() would meet
    // the previous case's files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(install());
        if (!c.companyFile) {
            ASSERT_TRUE(QFile::remove(QStringLiteral("TARVENIX.TPS")));
        }
        if (!c.userFile) {
            ASSERT_TRUE(QFile::remove(QStringLiteral("USER_DAT.TPS")));
        }
        // This clears the end request left by the previous iteration, so that
        // programEndRequested() reports only this start.
        app::clearProgramEnd();
        startProgram();

        const QString expected = QStringLiteral("Chyba!|Při čtení nebo zápisu do souboru ") +
                                 c.file +
                                 QStringLiteral(" vznikla chyba č.: 0x02!\n-> Soubor nenalezen");
        // answer() presses the button and returns the box as "caption|text". Both sides are
        // compared as std::string so that a failure prints readable text.
        EXPECT_EQ(answer(QStringLiteral("OK")).toStdString(), expected.toStdString());
        waitEnded();
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(app::programEndRequested(), 2);
        // Nothing was created in place of the missing file.
        EXPECT_FALSE(QFile::exists(c.file));
        // This ends the runtime of this start before its files are removed and the next case
        // installs again.
        rt.reset();
        for (const char* file : {"TARVENIX.TPS", "USER_DAT.TPS", "INSTALL.LOG"})
            QFile::remove(QString::fromLatin1(file));
    }
}

TEST_F(FirstStart, NoWarehouseChosenTakesTheFirstOrNone)
{
    ASSERT_NO_FATAL_FAILURE(install());
    startProgram();
    EXPECT_TRUE(glo().Zvoleny_sklad.isBlank()); // the warehouse file is empty
    rt.reset();

    // Between two starts the test writes SKLADY_DAT directly through the thread's record file.
    // openFile and add return 0 on success.
    RecordFile& f = dict::threadFile(FileId::SKLADY_DAT);
    ASSERT_EQ(dict::openFile(FileId::SKLADY_DAT), 0);
    const dict::Record r(f.declaration(), f.record());
    // "2" is added before "1", so record order and key order differ. This lets the check below
    // tell which order the start uses.
    for (const auto& [kod, popis] : {std::pair{"2", "Prodejna"}, {"1", "Hlavní sklad"}}) {
        // The record buffer is reused for each add, so it is cleared to keep the previous record's
        // fields out of the next one.
        f.clearRecord();
        ASSERT_EQ(r["KOD"].setText(QString::fromUtf8(kod)), dict::FieldStatus::Ok);
        ASSERT_EQ(r["POPIS"].setText(QString::fromUtf8(popis)), dict::FieldStatus::Ok);
        ASSERT_EQ(f.add(), 0);
    }
    f.close();
    startProgram();
    // The first in record order, not in key order.
    EXPECT_EQ(glo().Zvoleny_sklad.clipped(), QStringLiteral("2"));
    EXPECT_EQ(glo().Popis_skladu.clipped(), QStringLiteral("Prodejna"));
    rt.reset();

    // glo() is set while no runtime runs, as if a warehouse had been chosen on an earlier start.
    // The start then keeps it instead of taking the first record.
    glo().Zvoleny_sklad = QStringLiteral("1"); // a warehouse chosen earlier stays
    glo().Popis_skladu = QStringLiteral("Hlavní sklad");
    startProgram();
    EXPECT_EQ(glo().Zvoleny_sklad.clipped(), QStringLiteral("1"));
}

TEST_F(FirstStart, CompanyTextsAreCutToTheirGlobals)
{
    ASSERT_NO_FATAL_FAILURE(install());
    ASSERT_EQ(dict::installFile(FileId::TARVENIX), 0);
    // longText is 75 characters: 70 'x' and then "konec". Cut to the 65-character global, only the
    // first 65 'x' remain. Likewise JMENO's 60 characters (50 'J' and ten digits) become 45 'J'.
    const QString longText = QString(70, u'x') + QStringLiteral("konec");
    RecordFile& f = dict::threadFile(FileId::TARVENIX);
    ASSERT_EQ(dict::openFile(FileId::TARVENIX), 0);
    const dict::Record r(f.declaration(), f.record());
    f.clearRecord();
    ASSERT_EQ(r["JMENO"].setText(QString(50, u'J') + QStringLiteral("0123456789")),
              dict::FieldStatus::Ok);
    ASSERT_EQ(r["OBJ_TEXT"].setText(longText), dict::FieldStatus::Ok);
    ASSERT_EQ(r["ICO"].setText(QStringLiteral("12345678")), dict::FieldStatus::Ok);
    ASSERT_EQ(r["SPLATNOST"].setInt(14), dict::FieldStatus::Ok);
    // Only MOD_OBJ is set to 1, so the session has Orders on and Invoices off.
    ASSERT_EQ(r["MOD_OBJ"].setInt(1), dict::FieldStatus::Ok);
    ASSERT_EQ(f.add(), 0);
    f.close();
    startProgram();

    const app::Company& c = app::company();
    EXPECT_EQ(c.Jmeno.clipped(), QString(45, u'J'));
    EXPECT_EQ(c.Obj_text.clipped(), QString(65, u'x'));
    EXPECT_EQ(c.Ico.clipped(), QStringLiteral("12345678"));
    EXPECT_EQ(c.Splatnost, 14);
    EXPECT_TRUE(app::session().moduleOn(app::Module::Orders));
    EXPECT_FALSE(app::session().moduleOn(app::Module::Invoices));
}

} // namespace
} // namespace tvx::testing
