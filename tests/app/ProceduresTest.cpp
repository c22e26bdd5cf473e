// The procedure registry behind the main frame's menu: procedures run where they ask to run,
// the frame stays usable while a procedure thread works, and every registration of the
// program names an item the menu really has.

#include "app/Procedures.h"

#include "app/MainFrame.h"
#include "installation_fixture.h"
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tvx::win;
using tvx::app::Procedures;
using tvx::dict::FileId;

namespace {

TEST(ProceduresTest, AnItemTakesOneProcedure)
{
    Procedures p;
    p.onNewThread(u"F4  Adresář", u"A", [] {});
    EXPECT_THROW(p.onFrameThread(u"F4  Adresář", u"B", [] {}), std::logic_error);
    EXPECT_THROW(p.onNewThread(u"F9  Sklad", u"C", {}), std::logic_error);
    EXPECT_EQ(p.items(), QStringList{QStringLiteral("F4  Adresář")});
    EXPECT_EQ(p.find(QStringLiteral("F4  Adresář"))->name, QStringLiteral("A"));
    EXPECT_EQ(p.find(QStringLiteral("F9  Sklad")), nullptr);
}

class FrameProceduresTest : public tvx::testing::InstallationTest {
protected:
    int frameThread = 0;
    int frameWindow = 0;
    std::atomic<int> listThread{0};
    std::atomic<int> settingsThread{0};

    void SetUp() override
    {
        InstallationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(tvx::testing::install());
        ASSERT_TRUE(QFile::remove(QStringLiteral("INSTALL.LOG")));
        tvx::testing::addUsers({{1, QStringLiteral("Spravce"), QString(), {"ACS_CONFIG"}}});
        Procedures& p = Procedures::program();
        // A list that keeps its window open until the user closes it.
        p.onNewThread(u"F4  Adresář", u"BrowseTest", [this] {
            listThread = Runtime::thread();
            Window w(WindowDesc(WindowKind::MdiChild, QStringLiteral("Seznam")));
            w.open();
            while (w.next()) {
            }
        });
        p.onFrameThread(u"Nastavení programu", u"UpdateTest",
                        [this] { settingsThread = Runtime::thread(); });
        rt.emplace(gui);
        frameThread = rt->start(QString::fromUtf16(tvx::app::MainFrameName),
                                [] { tvx::app::runProgram(tvx::app::Pace::AtOnce); });
        gui.waitIdle();
        ASSERT_EQ(logIn(QStringLiteral("Spravce"), QString()), QString());
        frameWindow = frame();
        ASSERT_NE(frameWindow, 0);
    }
};

TEST_F(FrameProceduresTest, ProceduresRunWhereTheyAskWhileTheFrameStaysUsable)
{
    // The list runs on a thread of its own, started by menu, key or toolbar alike.
    ASSERT_EQ(gui.key(frameWindow, QStringLiteral("F4")), QString());
    gui.waitIdle();
    const int list = gui.findWindow(QStringLiteral("Seznam"));
    ASSERT_NE(list, 0);
    EXPECT_NE(listThread.load(), 0);
    EXPECT_NE(listThread.load(), frameThread);

    // With the list open, the frame still takes its menu: the settings run on its thread.
    ASSERT_EQ(gui.press(frameWindow, QStringLiteral("Nastavení programu")), QString());
    gui.waitIdle();
    EXPECT_EQ(settingsThread.load(), frameThread);
    EXPECT_TRUE(gui.dialogs().empty());

    // An item without a procedure still says so.
    ASSERT_EQ(gui.press(frameWindow, QStringLiteral("Export adresáře do MS EXCEL")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs().front().text, QStringLiteral("Tato funkce zatím není k dispozici."));
    EXPECT_EQ(gui.answer(QStringLiteral("OK")), QString());
    gui.waitIdle();

    ASSERT_EQ(gui.close(list), QString());
    ASSERT_EQ(gui.close(frameWindow).toStdString(), "");
    waitEnded();
}

TEST_F(FrameProceduresTest, EveryRegistrationNamesAMenuItem)
{
    Procedures program;
    tvx::app::registerProcedures(program);

    QStringList menuItems;
    const auto model = gui.window(frameWindow);
    ASSERT_TRUE(model);
    for (const MenuItem& sub : model->desc.menu.children)
        for (const MenuItem& item : sub.children)
            menuItems << item.text;
    for (const QString& item : program.items())
        EXPECT_TRUE(menuItems.contains(item)) << item.toStdString();
}

} // namespace
