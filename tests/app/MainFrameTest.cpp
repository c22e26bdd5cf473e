// The main frame under the headless back end: every menu item, toolbar button and function
// key does something a user can see, and only the exit ends the frame.

#include "app/MainFrame.h"

#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"

#include <gtest/gtest.h>

using namespace tvx::win;

namespace {

const QString kCaption = QStringLiteral("TARVENIX");

class MainFrameTest : public ::testing::Test {
protected:
    Headless gui;
    Runtime rt{gui};
    int frame = 0;

    void SetUp() override
    {
        rt.setHelpDirectory(QStringLiteral("/opt/help"));
        rt.start(QString::fromUtf16(tvx::app::MainFrameName), tvx::app::Programove_okno);
        gui.waitIdle();
        frame = gui.findWindow(kCaption);
        ASSERT_NE(frame, 0);
    }

    // What the frame did after an action: the message box it showed (answered here), the
    // help page it opened, or that it closed.
    struct Outcome {
        QString caption, text, icon, help;
        bool closed = false;
        int reactions() const { return !caption.isEmpty() + !help.isEmpty() + closed; }
    };
    Outcome outcome()
    {
        gui.waitIdle();
        Outcome o;
        if (const auto shown = gui.dialogs(); !shown.empty()) {
            o.caption = shown.front().caption;
            o.text = shown.front().text;
            o.icon = shown.front().icon;
            EXPECT_EQ(gui.answer(QStringLiteral("OK")), QString());
            gui.waitIdle();
            EXPECT_TRUE(gui.dialogs().empty());
        }
        if (const QStringList help = gui.helpShown(); help.size() > helpSeen_) {
            o.help = help.last();
            helpSeen_ = help.size();
        }
        o.closed = gui.findWindow(kCaption) == 0;
        return o;
    }

private:
    qsizetype helpSeen_ = 0;
};

TEST_F(MainFrameTest, EveryMenuItemAnswersAndOnlyTheExitEndsTheFrame)
{
    const auto model = gui.window(frame);
    ASSERT_TRUE(model);
    for (const MenuItem& sub : model->desc.menu.children) {
        for (const MenuItem& item : sub.children) {
            if (item.separator)
                continue;
            const std::string what = QString(sub.text + u' ' + item.text).toStdString();
            ASSERT_EQ(gui.menu(frame, {sub.text, item.text}), QString()) << what;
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
    ASSERT_EQ(gui.findWindow(kCaption), 0);
    rt.waitAllEnded(); // the frame's procedure has returned
    EXPECT_EQ(rt.threadCount(), 0);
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
        const QString error = c.by == Case::Key ? gui.key(frame, what) : gui.press(frame, what);
        ASSERT_TRUE(error.isEmpty()) << c.what << ": " << error.toStdString();
        const Outcome o = outcome();
        EXPECT_EQ(o.caption, c.caption ? QString::fromUtf16(c.caption) : QString()) << c.what;
        if (c.caption) {
            EXPECT_EQ(o.text, QStringLiteral("Tato funkce zatím není k dispozici.")) << c.what;
        }
        EXPECT_EQ(o.help.endsWith(QStringLiteral("uvodem.htm")), c.help)
            << c.what << " help " << o.help.toStdString();
        EXPECT_FALSE(o.closed) << c.what;
    }

    ASSERT_EQ(gui.press(frame, QStringLiteral("Konec programu")), QString());
    EXPECT_TRUE(outcome().closed);
}

TEST_F(MainFrameTest, ClosingTheWindowEndsTheFrameLikeTheExit)
{
    ASSERT_EQ(gui.close(frame), QString());
    ASSERT_TRUE(outcome().closed);
    rt.waitAllEnded();
    EXPECT_EQ(rt.threadCount(), 0);
}

} // namespace
