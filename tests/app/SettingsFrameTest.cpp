// The settings form started from the running frame: what it saves takes effect at once (the
// caption, the rounding, the printer choice, the module switches), and the rounding chosen is
// the one a later login to the current year takes.
#include "app/CompanySettings.h"
#include "app/CompanySettingsForm.h"
#include "installation_fixture.h"

namespace tvx::testing {
namespace {

class SettingsFrameTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        app::Procedures::program().onFrameThread(u"Nastavení programu", u"UpdateTARVENIX",
                                                 [] { app::UpdateTARVENIX(); });
        ASSERT_NO_FATAL_FAILURE(install());
        ASSERT_NO_FATAL_FAILURE(addYears({{1, 25, 2}, {2, 26, 2}}));
        startProgram();
        ASSERT_EQ(gui.press(gui.findWindow(QStringLiteral("Vítejte v programu TARVENIX")),
                            QStringLiteral("Pokračovat")),
                  QString());
        gui.waitIdle();
    }

    // Opens the settings from the frame's menu; the form's window.
    int openSettings()
    {
        EXPECT_EQ(
            gui.menu(frame(), {QStringLiteral("&Nastavení"), QStringLiteral("Nastavení programu")}),
            QString());
        gui.waitIdle();
        return gui.findWindow(QStringLiteral("Nastavení programu"));
    }

    QString chooseRounding(int form, int mode)
    {
        return gui.choose(form, QStringLiteral("Zaokrouhlování faktur:"),
                          QString::fromUtf16(app::RoundingLabels[mode]));
    }

    QString caption() { return gui.window(frame())->caption; }
};

TEST_F(SettingsFrameTest, SavedSettingsTakeEffectAtOnce)
{
    ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString()), QString());
    ASSERT_TRUE(caption().startsWith(QStringLiteral("TARVENIX [") + CompanyName));
    ASSERT_EQ(app::session().rounding(), 2);

    const int form = openSettings();
    ASSERT_NE(form, 0);
    ASSERT_EQ(gui.type(form, QStringLiteral("Název firmy:"), QStringLiteral("Pekárna Rohlík")),
              QString());
    ASSERT_EQ(chooseRounding(form, 0), QString());
    ASSERT_EQ(gui.choose(form, QStringLiteral("Výběr tiskárny před tiskem"), QStringLiteral("1")),
              QString());
    ASSERT_EQ(gui.choose(form, QStringLiteral("Kalkulace"), QStringLiteral("1")), QString());
    // Nothing is taken before OK.
    gui.waitIdle();
    EXPECT_TRUE(caption().startsWith(QStringLiteral("TARVENIX [") + CompanyName));
    EXPECT_EQ(app::session().rounding(), 2);

    ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nastavení programu")), 0);
    EXPECT_EQ(caption(), QStringLiteral("TARVENIX [Pekárna Rohlík, přihlášený uživatel: Spravce"
                                        ", účetní rok: 2026]"));
    EXPECT_TRUE(gui.window(frame())->status.contains(QStringLiteral("Firma: Pekárna Rohlík")));
    EXPECT_EQ(app::company().Jmeno.clipped(), QStringLiteral("Pekárna Rohlík"));
    EXPECT_EQ(app::session().rounding(), 0);
    EXPECT_EQ(glo().Vyber_tiskarny.clipped(), QStringLiteral("1"));
    EXPECT_TRUE(app::session().moduleOn(app::Module::Costing));
    EXPECT_FALSE(app::session().moduleOn(app::Module::Repairs));

    // Storno keeps everything as it was.
    const int again = openSettings();
    ASSERT_EQ(gui.type(again, QStringLiteral("Název firmy:"), QStringLiteral("Jiná")), QString());
    ASSERT_EQ(gui.press(again, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    EXPECT_TRUE(caption().startsWith(QStringLiteral("TARVENIX [Pekárna Rohlík,")));
}

TEST_F(SettingsFrameTest, RoundingBelongsToTheCurrentYearAndALaterLoginTakesIt)
{
    // Logged into the earlier year, the user sets the current year's rounding: the session
    // keeps the rounding of the year it works in.
    ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString(), QStringLiteral("2025")), QString());
    int form = openSettings();
    ASSERT_NE(form, 0);
    ASSERT_EQ(chooseRounding(form, 3), QString());
    ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(app::session().rounding(), 2);
    EXPECT_EQ(rows(dict::FileId::SETTINGS, {"UCETNI_ROK", "ZAOKROUHLOVANI"}),
              (std::vector<QStringList>{{QStringLiteral("25"), QStringLiteral("2")},
                                        {QStringLiteral("26"), QStringLiteral("3")}}));

    struct Case {
        const char16_t* year;
        int rounding;
    };
    for (const Case& c : {Case{u"2026", 3}, Case{u"2025", 2}, Case{u"2026", 3}}) {
        ASSERT_EQ(logOut(), QString());
        ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString(), QString::fromUtf16(c.year)),
                  QString());
        EXPECT_EQ(app::session().rounding(), c.rounding)
            << QString::fromUtf16(c.year).toStdString();
    }
    // In the current year a choice takes effect at once.
    form = openSettings();
    ASSERT_EQ(chooseRounding(form, 1), QString());
    ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(app::session().rounding(), 1);
}

} // namespace
} // namespace tvx::testing
