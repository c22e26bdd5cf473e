// The main frame after a login with every right: every menu item, toolbar button and function
// key does something a user can see, and only the exit ends the frame.

#include "installation_fixture.h"

namespace tvx::testing {
namespace {

using namespace tvx::win;

// The fixture installs a data directory and starts the program itself with a help directory. It
// passes the welcome window, logs in the administrator, who has every right, and keeps the frame's
// id for the tests.
class MainFrameTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(install());
        rt.emplace(gui);
        // The help directory is set before start(), so the pages that the help opens are reported
        // under it.
        rt->setHelpDirectory(QStringLiteral("/opt/help"));
        // The program thread runs runProgram at Pace::AtOnce and closes the thread's files when
        // runProgram returns.
        rt->start(QString::fromUtf16(app::MainFrameName), [] {
            app::runProgram(app::Pace::AtOnce);
            dict::closeThreadFiles();
        });
        gui.waitIdle();
        // The marker is still present after install(), so the welcome comes first; pressing
        // Pokračovat leads on to the login.
        ASSERT_EQ(gui.press(gui.findWindow(QStringLiteral("Vítejte v programu TARVENIX")),
                            QStringLiteral("Pokračovat")),
                  QString());
        gui.waitIdle();
        ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString()), QString());
        frame_ = frame();
        ASSERT_NE(frame_, 0);
    }

    // What the frame did after an action: the message box it showed (answered here), the
    // window it opened (closed here as its user would), the help page it opened, or that it
    // closed.
    struct Outcome {
        QString caption, text, icon, help, window;
        bool closed = false;
        // This counts how many of the four kinds of reaction happened by adding the booleans as
        // integers. A box plus a help page, for example, gives 2, while a correct action gives
        // exactly 1.
        int reactions() const
        {
            return !caption.isEmpty() + !help.isEmpty() + !window.isEmpty() + closed;
        }
    };
    Outcome outcome()
    {
        gui.waitIdle();
        Outcome o;
        // Only the first box shown is recorded and answered with OK. The check that no box remains
        // catches an action that shows a second one.
        if (const auto shown = gui.dialogs(); !shown.empty()) {
            o.caption = shown.front().caption;
            o.text = shown.front().text;
            o.icon = shown.front().icon;
            EXPECT_EQ(gui.answer(QStringLiteral("OK")), QString());
            gui.waitIdle();
            EXPECT_TRUE(gui.dialogs().empty());
        }
        // helpShown() lists every page opened so far. helpSeen_ keeps how many have already been
        // reported, so that only a page opened by this action counts. For example, with helpSeen_
        // at 2, a third page makes the size 3 and is reported.
        if (const QStringList help = gui.helpShown(); help.size() > helpSeen_) {
            o.help = help.last();
            helpSeen_ = help.size();
        }
        o.closed = gui.window(frame_) == std::nullopt;
        // Any active window other than the frame was opened by the action. It is recorded and
        // closed, so that the next action starts from the frame again.
        if (const int top = gui.active(); top && top != frame_) {
            o.window = gui.window(top)->caption;
            closeAsTheUserWould(top, o.window);
        }
        return o;
    }

    void closeAsTheUserWould(int window, const QString& caption)
    {
        // The login window appears after a logout. Logging in again as Spravce restores every
        // right for the items that follow, while any other window is closed with its OK button.
        if (caption == u"Přihlášení")
            EXPECT_EQ(logIn(QStringLiteral("Spravce"), QString()), QString());
        else
            EXPECT_EQ(gui.press(window, QStringLiteral("OK")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.active(), frame_);
    }

    int frame_ = 0;

private:
    qsizetype helpSeen_ = 0;
};

TEST_F(MainFrameTest, EveryMenuItemAnswersAndOnlyTheExitEndsTheFrame)
{
    const auto model = gui.window(frame_);
    ASSERT_TRUE(model);
    for (const MenuItem& sub : model->desc.menu.children) {
        for (const MenuItem& item : sub.children) {
            if (item.separator)
                continue;
            const std::string what = QString(sub.text + u' ' + item.text).toStdString();
            ASSERT_EQ(gui.menu(frame_, {sub.text, item.text}), QString()) << what;
            const Outcome o = outcome();
            EXPECT_EQ(o.reactions(), 1) << what;
            EXPECT_EQ(o.closed, item.text == u"&Konec programu") << what;
            if (!o.caption.isEmpty()) {
                // The box names the item it answers for.
                EXPECT_TRUE(QString(item.text).remove(u'&').endsWith(o.caption)) << what;
                EXPECT_EQ(o.icon, QStringLiteral("inform.ico")) << what;
            }
        }
    }
    // The exit item, chosen in the loop, has ended the program thread, and this waits for that
    // end.
    waitEnded();
}

TEST_F(MainFrameTest, FunctionKeysAndToolbarChooseTheirItems)
{
    struct Case {
        enum { Key, Tool } by;
        const char* what;
        const char16_t* caption; // the message shown; nullptr: none
        bool help;               // the help's opening page was shown
    };
    const Case cases[] = {
        {Case::Key, "F2", u"Paragony", false},
        {Case::Key, "F4", u"Adresář", false},
        {Case::Key, "F5", u"Fakturace", false},
        {Case::Key, "F6", u"Objednávky", false},
        {Case::Key, "F7", u"Zakázky", false},
        {Case::Key, "F8", u"Kalkulace", false},
        {Case::Key, "F9", u"Sklad", false},
        {Case::Tool, "Adresář", u"Adresář", false},
        {Case::Tool, "Fakturace", u"Fakturace", false},
        {Case::Tool, "Sklad", u"Sklad", false},
        {Case::Tool, "Nastavení programu", u"Nastavení programu", false},
        {Case::Tool, "Nápověda programu", nullptr, true},
    };
    for (const Case& c : cases) {
        const QString what = QString::fromUtf8(c.what);
        // Function keys go through gui.key, and toolbar buttons are pressed by their tip through
        // gui.press.
        const QString error = c.by == Case::Key ? gui.key(frame_, what) : gui.press(frame_, what);
        ASSERT_TRUE(error.isEmpty()) << c.what << ": " << error.toStdString();
        const Outcome o = outcome();
        EXPECT_EQ(o.caption, c.caption ? QString::fromUtf16(c.caption) : QString()) << c.what;
        if (c.caption) {
            EXPECT_EQ(o.text, QStringLiteral("Tato funkce zatím není k dispozici.")) << c.what;
        }
        // Only the help button may open a page, and that page is the help's opening page.
        EXPECT_EQ(o.help.endsWith(QStringLiteral("uvodem.htm")), c.help)
            << c.what << " help " << o.help.toStdString();
        EXPECT_FALSE(o.closed) << c.what;
    }

    // Pressing the toolbar's exit button closes the frame, just as the menu item does.
    ASSERT_EQ(gui.press(frame_, QStringLiteral("Konec programu")), QString());
    EXPECT_TRUE(outcome().closed);
}

TEST_F(MainFrameTest, TheAboutWindowNamesTheVersions)
{
    ASSERT_EQ(gui.menu(frame_, {QStringLiteral("Ná&pověda"), QStringLiteral("O programu")}),
              QString());
    gui.waitIdle();
    const auto about = gui.window(gui.findWindow(QStringLiteral("O programu")));
    ASSERT_TRUE(about);
    QStringList texts;
    // The texts of all the about window's controls are joined so that each version can be searched
    // wherever it stands.
    for (const auto& [id, c] : about->controls)
        texts << c.text;
    const QString all = texts.join(u'\n');
    // The Qt version is taken from the running library through qVersion(), so the check follows
    // the Qt in use.
    EXPECT_TRUE(all.contains(u"TARVENIX") && all.contains(u"verze 2.12") &&
                all.contains(u"Qt " + QString::fromLatin1(qVersion())) &&
                all.contains(u"SQLite 3."))
        << all.toStdString();
}

TEST_F(MainFrameTest, ClosingTheWindowEndsTheFrameLikeTheExit)
{
    // Closing the frame's window must end it in the same way as the exit item. The test waits for
    // the program thread to finish.
    ASSERT_EQ(gui.close(frame_), QString());
    ASSERT_TRUE(outcome().closed);
    waitEnded();
}

} // namespace
} // namespace tvx::testing
