// The login over a prepared data directory: wrong passwords, the accounting year and its
// document files, the rights as the main frame shows them, and logging out and in again.

#include "installation_fixture.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Window.h"

#include <QDate>

namespace tvx::testing {
namespace {

class Login : public InstallationTest {
protected:
    static inline const int ThisYear = QDate::currentDate().year() % 100;

    void SetUp() override
    {
        InstallationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(install());
        ASSERT_TRUE(QFile::remove(QStringLiteral("INSTALL.LOG")));
        addUsers({
            {999,
             QStringLiteral("Spravce"),
             QString(),
             {"ACS_FAKT", "ACS_OBJ", "ACS_ZAK", "ACS_KAL", "ACS_SKL", "ACS_OPR", "ACS_CONFIG"}},
            {1, QStringLiteral("Skladnik"), QStringLiteral("sklad"), {"ACS_SKL"}},
            {2, QStringLiteral("Fakturant"), QStringLiteral("Faktura"), {"ACS_FAKT", "ACS_SKL"}},
        });
        // The current year is the last one in the file.
        addYears({{1, 3, 1}, {2, ThisYear, 2}});
        startProgram();
    }

    // Whether the frame's menu item (or, with `tool`, its toolbar button) can be chosen.
    std::optional<bool> enabled(const QString& text, bool tool = false) const
    {
        const auto f = gui.window(frame());
        if (!f)
            return std::nullopt;
        int id = 0;
        if (tool) {
            for (const win::ControlDesc& t : f->desc.tools)
                if (t.tip == text)
                    id = t.id;
        } else {
            for (const win::MenuItem& sub : f->desc.menu.children)
                for (const win::MenuItem& item : sub.children)
                    if (item.text == text)
                        id = item.id;
        }
        const auto c = f->controls.find(id);
        return c == f->controls.end() ? std::nullopt : std::optional<bool>(c->second.enabled);
    }

    QString caption() const
    {
        const auto f = gui.window(frame());
        return f ? f->caption : QString();
    }
};

TEST_F(Login, TwoWrongPasswordsMayBeRetriedTheThirdEndsTheProgram)
{
    const QString refused = QStringLiteral("Přístup zamítnut|Zadané heslo je špatné!");
    // Passwords are compared exactly: case matters.
    ASSERT_EQ(logIn(QStringLiteral("Fakturant"), QStringLiteral("faktura")), QString());
    EXPECT_EQ(answer(QStringLiteral("Opakuj")), refused);
    const int login = gui.findWindow(QStringLiteral("Přihlášení"));
    ASSERT_NE(login, 0);
    EXPECT_EQ(gui.value(login, QStringLiteral("Heslo:")), QString()); // cleared for the retry
    ASSERT_EQ(logIn(QStringLiteral("Fakturant"), QStringLiteral("sklad")), QString());
    EXPECT_EQ(answer(QStringLiteral("Opakuj")), refused);
    ASSERT_EQ(logIn(QStringLiteral("Fakturant"), QStringLiteral("Faktura")), QString());
    EXPECT_TRUE(gui.dialogs().empty());
    EXPECT_EQ(glo().Prihlaseny_uzivatel.clipped(), QStringLiteral("Fakturant"));

    // A new login counts its attempts afresh; the third wrong one ends without a word.
    ASSERT_EQ(logOut(), QString());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_EQ(logIn(QStringLiteral("Skladnik"), QStringLiteral("x")), QString());
        EXPECT_EQ(answer(QStringLiteral("Opakuj")), refused);
    }
    ASSERT_EQ(logIn(QStringLiteral("Skladnik"), QStringLiteral("x")), QString());
    EXPECT_TRUE(gui.dialogs().empty());
    waitEnded();
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(app::programEndRequested(), 0);
    EXPECT_FALSE(app::session().granted(app::Right::Always));
}

// The users are written here with their passwords as an earlier version kept them: the first
// right login replaces the password by its hash, which the next logins verify.
TEST_F(Login, APasswordKeptAsTypedBecomesItsHashAtTheFirstRightLogin)
{
    const auto stored = [] {
        std::map<QString, QString> byName;
        for (const QStringList& row : rows(FileId::USER_DAT, {"JMENO", "HESLO"}))
            byName[row[0]] = row[1];
        return byName;
    };
    ASSERT_EQ(stored().at(QStringLiteral("Fakturant")), QStringLiteral("Faktura"));
    ASSERT_EQ(logIn(QStringLiteral("Fakturant"), QStringLiteral("faktura")), QString());
    EXPECT_EQ(answer(QStringLiteral("Opakuj")),
              QStringLiteral("Přístup zamítnut|Zadané heslo je špatné!"));
    EXPECT_EQ(stored().at(QStringLiteral("Fakturant")), QStringLiteral("Faktura"));
    ASSERT_EQ(logIn(QStringLiteral("Fakturant"), QStringLiteral("Faktura")), QString());
    EXPECT_TRUE(gui.dialogs().empty());
    const QString hash = stored().at(QStringLiteral("Fakturant"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_EQ(stored().at(QStringLiteral("Skladnik")), QStringLiteral("sklad")); // not yet

    ASSERT_EQ(logOut(), QString());
    ASSERT_EQ(logIn(QStringLiteral("Fakturant"), QStringLiteral("Faktur")), QString());
    EXPECT_EQ(answer(QStringLiteral("Opakuj")),
              QStringLiteral("Přístup zamítnut|Zadané heslo je špatné!"));
    ASSERT_EQ(logIn(QStringLiteral("Fakturant"), QStringLiteral("Faktura")), QString());
    EXPECT_TRUE(gui.dialogs().empty());
    EXPECT_EQ(glo().Prihlaseny_uzivatel.clipped(), QStringLiteral("Fakturant"));
    EXPECT_EQ(stored().at(QStringLiteral("Fakturant")), hash);
}

TEST_F(Login, EndingOrClosingTheLoginEndsTheProgram)
{
    struct Case {
        const char* name;
        bool wrongPasswordFirst; // then "Konec"; otherwise the window is closed
    };
    for (const Case& c : {Case{"Konec after a wrong password", true}, Case{"closed", false}}) {
        SCOPED_TRACE(c.name);
        if (!rt) {
            app::clearProgramEnd();
            startProgram();
        }
        const int login = gui.findWindow(QStringLiteral("Přihlášení"));
        ASSERT_NE(login, 0);
        if (c.wrongPasswordFirst) {
            ASSERT_EQ(logIn(QStringLiteral("Spravce"), QStringLiteral("?")), QString());
            EXPECT_EQ(answer(QStringLiteral("Konec")),
                      QStringLiteral("Přístup zamítnut|Zadané heslo je špatné!"));
        } else {
            ASSERT_EQ(gui.close(login), QString());
        }
        waitEnded();
        EXPECT_EQ(app::programEndRequested(), 0);
        EXPECT_TRUE(glo().Prihlaseny_uzivatel.isBlank());
        rt.reset();
    }
}

// A users file that cannot be read is named in the message, and the program ends with the
// file's error: never an empty list of users and "Zadané heslo je špatné!".
TEST_F(Login, AnUnreadableUsersFileIsNamedAndEndsTheProgram)
{
    ASSERT_EQ(gui.close(gui.findWindow(QStringLiteral("Přihlášení"))), QString());
    waitEnded();
    rt.reset();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int code;
    };
    const Case cases[] = {
        {"missing", [] { ASSERT_TRUE(QFile::remove(QStringLiteral("USER_DAT.TPS"))); }, 2},
        {"damaged",
         [] {
             QFile f(QStringLiteral("USER_DAT.TPS"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         },
         36},
        {"of another layout",
         [] {
             FileDecl other = dict::decl(dict::FileId::USER_DAT);
             other.creatable = true; // the installation writes it; here a test does
             other.fields[1].size += 2;
             other.recordSize += 2;
             ASSERT_TRUE(QFile::remove(QStringLiteral("USER_DAT.TPS")));
             auto f = makeSqliteFile(other);
             ASSERT_EQ(f->create(), 0);
         },
         47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        app::clearProgramEnd();
        startProgram();
        const QString seen = answer(QStringLiteral("OK"));
        EXPECT_TRUE(seen.startsWith(QStringLiteral("Chyba!|Při čtení nebo zápisu do souboru "
                                                   "USER_DAT.TPS vznikla chyba")))
            << seen.toStdString();
        waitEnded();
        EXPECT_EQ(app::programEndRequested(), c.code);
        EXPECT_FALSE(app::session().granted(app::Right::Always));
        rt.reset();
    }
}

TEST_F(Login, AnEarlierYearOpensItsOwnDocumentFiles)
{
    struct Case {
        QString year;
        int ucetniRok;
        QString fakDat; // the invoice file's name afterwards
        int rounding;
    };
    const Case cases[] = {
        {QStringLiteral("2003"), 3, QStringLiteral("FAK_DAT03.TPS"), 1},
        // Back to the current year: the plain names again, not the earlier year's.
        {QStringLiteral("20") + QString::number(ThisYear), ThisYear, QStringLiteral("FAK_DAT.TPS"),
         2},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year.toStdString());
        if (!first) {
            ASSERT_EQ(logOut(), QString());
        }
        first = false;
        ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString(), c.year), QString());
        EXPECT_EQ(glo().Ucetni_rok, c.ucetniRok);
        EXPECT_EQ(app::session().rounding(), c.rounding);
        EXPECT_TRUE(caption().endsWith(u"účetní rok: " + c.year + u']')) << caption().toStdString();
        EXPECT_EQ(QString::fromStdString(dict::yearFileName(0)), c.fakDat);
        for (int slot = 0; slot < 15; ++slot) {
            const std::string base(dict::YearFileBases[slot]);
            EXPECT_EQ(dict::yearFileName(slot), base + (c.ucetniRok == 3 ? "03.TPS" : ".TPS"));
        }
    }
    // A file of the earlier year is opened under its own name.
    ASSERT_EQ(dict::setYearNames(3), true);
    ASSERT_EQ(dict::openFile(FileId::FAK_DAT), 0);
    dict::threadFile(FileId::FAK_DAT).close();
    EXPECT_TRUE(QFile::exists(QStringLiteral("FAK_DAT03.TPS")));
}

// "F5  Fakturace" opens a form with unsaved changes: closed, it asks whether to save them, and
// "&Storno" keeps it open.
void registerAFormWithChanges()
{
    app::Procedures::program().onNewThread(u"F5  Fakturace", u"FAKTURY", [] {
        win::Window w(win::WindowDesc(win::WindowKind::MdiChild, QStringLiteral("Faktura")));
        w.open();
        while (w.next())
            if (w.event() == win::EvCloseWindow &&
                win::message(QStringLiteral("Uložit změny?"), QStringLiteral("Faktura"), {},
                             QStringLiteral("&Ne|&Storno")) != 1)
                w.cycle();
    });
}

// Logging out closes the windows of the user who leaves, each as if he closed it; a window he
// keeps open (Storno to its question) keeps him logged in.
TEST_F(Login, LoggingOutClosesTheWindowsOfTheUserWhoLeaves)
{
    app::Procedures::program().onNewThread(u"F4  Adresář", u"ADRESY", [] {
        win::Window w(win::WindowDesc(win::WindowKind::MdiChild, QStringLiteral("Adresář")));
        w.open();
        while (w.next()) {
        }
    });
    registerAFormWithChanges();
    ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString()), QString());
    for (const char* item : {"F4  Adresář", "F5  Fakturace"})
        ASSERT_EQ(gui.menu(frame(), {QStringLiteral("&Funkce"), QString::fromUtf8(item)}),
                  QString());
    gui.waitIdle();
    ASSERT_NE(gui.findWindow(QStringLiteral("Adresář")), 0);
    ASSERT_NE(gui.findWindow(QStringLiteral("Faktura")), 0);

    ASSERT_EQ(logOut(), QString());
    EXPECT_EQ(answer(QStringLiteral("&Storno")), QStringLiteral("Faktura|Uložit změny?"));
    EXPECT_EQ(answer(QStringLiteral("OK")),
              QStringLiteral("Odhlášení uživatele|Odhlášení se neprovedlo, protože některé okno "
                             "zůstalo otevřené.\nDokončete nebo zavřete rozpracovanou práci a "
                             "akci opakujte."));
    EXPECT_EQ(gui.findWindow(QStringLiteral("Adresář")), 0);
    EXPECT_NE(gui.findWindow(QStringLiteral("Faktura")), 0);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Přihlášení")), 0);
    EXPECT_TRUE(app::session().granted(app::Right::Invoices)) << "still logged in";

    ASSERT_EQ(logOut(), QString());
    EXPECT_EQ(answer(QStringLiteral("&Ne")), QStringLiteral("Faktura|Uložit změny?"));
    EXPECT_EQ(gui.findWindow(QStringLiteral("Faktura")), 0);
    EXPECT_NE(gui.findWindow(QStringLiteral("Přihlášení")), 0);
    EXPECT_FALSE(app::session().granted(app::Right::Invoices));
}

TEST_F(Login, QuittingAsksAboutUnsavedWorkFirst)
{
    registerAFormWithChanges();
    ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString()), QString());
    ASSERT_EQ(gui.menu(frame(), {QStringLiteral("&Funkce"), QStringLiteral("F5  Fakturace")}),
              QString());
    gui.waitIdle();
    const QStringList quit = {QStringLiteral("&Konec / Odhlášení"),
                              QStringLiteral("&Konec programu")};

    // Kept open: the program goes on, the form and the frame stay.
    ASSERT_EQ(gui.menu(frame(), quit), QString());
    EXPECT_EQ(answer(QStringLiteral("&Storno")), QStringLiteral("Faktura|Uložit změny?"));
    EXPECT_EQ(answer(QStringLiteral("OK")),
              QStringLiteral("Konec programu|Program nebyl ukončen, protože některé okno zůstalo "
                             "otevřené.\nDokončete nebo zavřete rozpracovanou práci a akci "
                             "opakujte."));
    EXPECT_NE(gui.findWindow(QStringLiteral("Faktura")), 0);
    ASSERT_NE(frame(), 0);

    // The frame's close button asks the same; given up, the program ends.
    ASSERT_EQ(gui.close(frame()), QString());
    EXPECT_EQ(answer(QStringLiteral("&Ne")), QStringLiteral("Faktura|Uložit změny?"));
    waitEnded();
}

TEST_F(Login, RightsDecideWhatTheFrameOffers)
{
    struct Case {
        QString user, password;
        bool invoices, stock, settings;
    };
    const Case cases[] = {
        {QStringLiteral("Skladnik"), QStringLiteral("sklad"), false, true, false},
        {QStringLiteral("Fakturant"), QStringLiteral("Faktura"), true, true, false},
        {QStringLiteral("Spravce"), QString(), true, true, true},
    };
    // Before anyone logs in, no function can be chosen.
    EXPECT_EQ(enabled(QStringLiteral("F4  Adresář")), false);
    EXPECT_EQ(enabled(QStringLiteral("Adresář"), true), false);
    EXPECT_EQ(enabled(QStringLiteral("Nápověda")), true);

    QString previousCaption;
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        if (!first) {
            ASSERT_EQ(logOut(), QString());
            // While the login waits, every right is withdrawn.
            EXPECT_EQ(enabled(QStringLiteral("F4  Adresář")), false);
        }
        first = false;
        ASSERT_EQ(logIn(c.user, c.password), QString());
        EXPECT_TRUE(caption().contains(u"přihlášený uživatel: " + c.user + u","))
            << caption().toStdString();
        EXPECT_NE(caption(), previousCaption);
        previousCaption = caption();

        EXPECT_EQ(enabled(QStringLiteral("F5  Fakturace")), c.invoices);
        EXPECT_EQ(enabled(QStringLiteral("Fakturace"), true), c.invoices);
        EXPECT_EQ(enabled(QStringLiteral("Přehled faktur za období")), c.invoices);
        EXPECT_EQ(enabled(QStringLiteral("F9  Sklad")), c.stock);
        EXPECT_EQ(enabled(QStringLiteral("Stav skladu")), c.stock);
        EXPECT_EQ(enabled(QStringLiteral("Sklad"), true), c.stock);
        EXPECT_EQ(enabled(QStringLiteral("Zálohování dat")), c.settings);
        EXPECT_EQ(enabled(QStringLiteral("Nastavení programu"), true), c.settings);
        EXPECT_EQ(enabled(QStringLiteral("F8  Kalkulace")), c.settings); // only Spravce
        // What needs only a login.
        EXPECT_EQ(enabled(QStringLiteral("F4  Adresář")), true);
        EXPECT_EQ(enabled(QStringLiteral("Adresář"), true), true);
        EXPECT_EQ(enabled(QStringLiteral("Export adresáře do MS EXCEL")), true);

        // A function key of an item the user may not choose does nothing.
        ASSERT_EQ(gui.key(frame(), QStringLiteral("F5")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.dialogs().size(), c.invoices ? 1u : 0u);
        if (c.invoices) {
            EXPECT_EQ(answer(QStringLiteral("OK")),
                      QStringLiteral("Fakturace|Tato funkce zatím není k dispozici."));
        }
    }
}

} // namespace
} // namespace tvx::testing
