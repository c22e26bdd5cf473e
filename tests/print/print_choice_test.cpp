// The print-choice window on the headless back end: the window's own buttons in their groups
// around the shared options, the options kept as the program's settings, the WMF switch
// locking the other two, the single copy and a window whose data cannot be read.

#include "gui_app.h"
#include "print/PrintChoice.h"
#include "runtime/headless/Headless.h"
#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"
#include "scratch_dir.h"
#include "ui/Requests.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace tvx::testing {
namespace {

using namespace tvx::win;

class PrintChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scratch directory is entered before the ini file is opened because its path comes
        // from QDir::current(), so the settings written by each test land in that test's own
        // directory.
        ensureGuiApp();
        ASSERT_NO_FATAL_FAILURE(dir.enter());
        IniMgr::instance().open(QDir::current().filePath(QStringLiteral("tarvenix.ini")));
        // Globals are cleared so that options left by an earlier test, such as the WMF switch,
        // cannot show up. Within one test they persist from window to window, which the second
        // test relies on.
        glo().clear();
        // The runtime is held in an optional so TearDown can destroy it before the globals are
        // cleared and the ini file is closed, undoing SetUp in reverse.
        rt.emplace(gui);
    }
    void TearDown() override
    {
        rt.reset();
        glo().clear();
        IniMgr::instance().close();
        dir.leave();
    }

    // Opens a choice of two grouped reports, a third report, the options in a group and an
    // export after them on a procedure thread; its window.
    int open(std::function<void(print::PrintChoice&)> more = {})
    {
        // The choice is built and run on its own procedure thread. Run blocks that thread until
        // the window closes, while the test thread drives the headless window.
        rt->start(QStringLiteral("Procedura"), [this, more] {
            print::PrintChoice choice(QStringLiteral("Tisk_dokladu"), QStringLiteral("Tisk.htm"));
            choice.group(QStringLiteral("Doklady"));
            choice.report(QStringLiteral("Doklad"),
                          [this] { ran.push_back(QStringLiteral("Doklad")); });
            choice.report(
                QStringLiteral("Doklad německy"),
                [this] { ran.push_back(QStringLiteral("Doklad německy")); },
                QStringLiteral("Německý doklad"));
            choice.group(QStringLiteral("Další"));
            choice.report(QStringLiteral("Přehled"),
                          [this] { ran.push_back(QStringLiteral("Přehled")); });
            choice.optionsGroup(QStringLiteral("Volby tisku"));
            choice.action(QStringLiteral("Export"),
                          [this] { ran.push_back(QStringLiteral("Export")); });
            // The hook runs after the standard reports, options and export are declared but before
            // Run, so a test can add singleCopy or beforeOpening.
            if (more)
                more(choice);
            // Run's result goes into an atomic because the test thread reads it, after
            // waitAllEnded or once the window has been handled.
            response = choice.Run();
        });
        gui.waitIdle();
        // The window's caption is "Tisk", not the procedure name. The result is 0 when no window
        // opened, as in the test where the data cannot be read.
        return gui.findWindow(QStringLiteral("Tisk"));
    }
    bool enabled(int w, const char* what) const
    {
        // A closed window reads as disabled instead of being dereferenced as null.
        const auto m = gui.window(w);
        return m && m->controls.at(gui.findControl(w, QString::fromUtf8(what))).enabled;
    }

    ScratchDir dir;
    Headless gui;
    std::optional<Runtime> rt;
    std::vector<QString> ran; // the buttons that ran, in order (written on the window's thread)
    std::atomic<int> response{0};
};

// Each control as "group/type text (tip)", in the order of the window's description.
void describe(const ControlDesc& c, const QString& in, QStringList& out)
{
    // Walks the tree depth first, and the prefix collects the group texts with slashes. For
    // example, button "Doklad" inside group "Doklady" becomes "Doklady/button Doklad". The root
    // itself is not listed.
    for (const ControlDesc& child : c.children) {
        const QString kind = child.type == ControlType::Group    ? QStringLiteral("group")
                             : child.type == ControlType::Button ? QStringLiteral("button")
                             : child.type == ControlType::Check  ? QStringLiteral("check")
                                                                 : QStringLiteral("other");
        out << in + kind + u' ' + child.text +
                   (child.tip.isEmpty() ? QString() : QStringLiteral(" (") + child.tip + u')');
        // The recursion runs for every child, but only groups have children, so leaves add
        // nothing.
        describe(child, in + child.text + u'/', out);
    }
}

TEST_F(PrintChoiceTest, ButtonsStandInTheirGroupsAroundTheOptionsAndEachRunsLeavingTheWindow)
{
    const int w = open();
    ASSERT_NE(w, 0);
    QStringList layout;
    describe(gui.window(w)->desc.root, {}, layout);
    // The options group comes after the report groups and before Export, following the order of
    // the calls in open. The window appends Nápověda and Konec after Export. The check texts begin
    // with a space, which gives the double space after "check".
    const QStringList expected{
        QStringLiteral("group Doklady"),
        QStringLiteral("Doklady/button Doklad"),
        QStringLiteral("Doklady/button Doklad německy (Německý doklad)"),
        QStringLiteral("group Další"),
        QStringLiteral("Další/button Přehled"),
        QStringLiteral("group Volby tisku"),
        QStringLiteral("Volby tisku/check  Výběr tiskárny před tiskem (Otevře okno pro výběr a "
                       "nastavení tiskárny před tiskem)"),
        QStringLiteral("Volby tisku/check  Náhled před tiskem (Před tiskem zobrazí náhled)"),
        QStringLiteral("Volby tisku/check  Tisk do souboru WMF ((vhodné např. pokud chcete tisk "
                       "poslat e-mailem))"),
        QStringLiteral("button Export"),
        QStringLiteral("button Nápověda"),
        QStringLiteral("button Konec (Zavře okno)"),
    };
    EXPECT_EQ(layout, expected);
    EXPECT_EQ(gui.window(w)->desc.iconName, QStringLiteral("print1.ico"));
    EXPECT_EQ(gui.window(w)->desc.procedure, QStringLiteral("Tisk_dokladu"));

    // The buttons are pressed out of their declared order, so the order in `ran` proves that each
    // press ran its own lambda.
    for (const char* button : {"Doklad německy", "Export", "Přehled"}) {
        EXPECT_EQ(gui.press(w, QString::fromUtf8(button)), QString()) << button;
        gui.waitIdle();
        EXPECT_EQ(gui.findWindow(QStringLiteral("Tisk")), w) << "the window stays after " << button;
    }
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("Doklad německy"), QStringLiteral("Export"),
                                         QStringLiteral("Přehled")}));
    EXPECT_EQ(gui.press(w, QStringLiteral("Konec")), QString());
    rt->waitAllEnded();
    // Closing with Konec after the reports have run still counts as completed.
    EXPECT_EQ(response, ui::RequestCompleted);
}

// The options are the program's: kept in the settings at once (the WMF files only while it
// runs), and a window opened while the WMF files are on shows the other two locked.
TEST_F(PrintChoiceTest, OptionsAreTheProgramsAndTheWmfSwitchLocksTheOtherTwo)
{
    int w = open();
    ASSERT_NE(w, 0);
    // Control texts include their leading space, and "1" ticks the check.
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Náhled před tiskem"), QStringLiteral("1")), QString());
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Výběr tiskárny před tiskem"), QStringLiteral("1")),
              QString());
    // Waits so the settings are written before the ini file is read below.
    gui.waitIdle();
    const auto saved = [](const char* name) {
        return IniMgr::instance().fetch(QString::fromLatin1(Glo::Section), QString::fromUtf8(name));
    };
    EXPECT_EQ(saved("GLO:Nahled_pred_tiskem"), QStringLiteral("1"));
    EXPECT_EQ(saved("GLO:Vyber_tiskarny"), QStringLiteral("1"));
    // The path argument shows up as WmfPath only while the WMF switch is on. Here it is off, so
    // the path stays empty.
    print::PrintOptions o = print::PrintChoice::options(QStringLiteral("/tmp/x"));
    EXPECT_TRUE(o.Preview && o.ChoosePrinter && !o.ToWmf);
    EXPECT_TRUE(o.WmfPath.isEmpty());

    EXPECT_EQ(gui.choose(w, QStringLiteral(" Tisk do souboru WMF"), QStringLiteral("1")),
              QString());
    gui.waitIdle();
    EXPECT_FALSE(enabled(w, " Náhled před tiskem"));
    EXPECT_FALSE(enabled(w, " Výběr tiskárny před tiskem"));
    o = print::PrintChoice::options(QStringLiteral("/tmp/x"));
    // Preview and ChoosePrinter are still saved as "1" but read as off while WMF is on, so locked
    // options do not take effect.
    EXPECT_TRUE(o.ToWmf && !o.Preview && !o.ChoosePrinter);
    EXPECT_EQ(o.WmfPath, QStringLiteral("/tmp/x"));
    // Nothing is written to the ini for WMF. The next window still shows it ticked, so the switch
    // lives only in the globals that SetUp and TearDown clear.
    EXPECT_EQ(saved("GLO:Kopie_do_WMF"), QString()) << "the WMF files hold until the program ends";
    EXPECT_EQ(gui.press(w, QStringLiteral("Konec")), QString());
    rt->waitAllEnded();

    w = open();
    ASSERT_NE(w, 0);
    EXPECT_EQ(gui.value(w, QStringLiteral(" Tisk do souboru WMF")), QStringLiteral("1"));
    EXPECT_FALSE(enabled(w, " Náhled před tiskem"));
    EXPECT_FALSE(enabled(w, " Výběr tiskárny před tiskem"));
    // Unticking WMF unlocks the other two checks in the same window.
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Tisk do souboru WMF"), QStringLiteral("0")),
              QString());
    gui.waitIdle();
    EXPECT_TRUE(enabled(w, " Náhled před tiskem"));
    EXPECT_TRUE(enabled(w, " Výběr tiskárny před tiskem"));
    EXPECT_EQ(gui.press(w, QStringLiteral("Konec")), QString());
    rt->waitAllEnded();
}

TEST_F(PrintChoiceTest, SingleCopyBringsTheOpenWindowForwardInsteadOfASecond)
{
    // The same singleCopy hook is given to both calls below.
    const auto single = [](print::PrintChoice& c) { c.singleCopy(); };
    const int w = open(single);
    ASSERT_NE(w, 0);
    // Another window in front of it.
    rt->start(QStringLiteral("Jine"), [] {
        Window other(WindowDesc(WindowKind::Dialog, QStringLiteral("Jiné okno")));
        other.open();
        while (other.next()) {
        }
    });
    gui.waitIdle();
    const int other = gui.findWindow(QStringLiteral("Jiné okno"));
    ASSERT_NE(other, 0);
    ASSERT_EQ(gui.active(), other);
    const std::size_t windows = gui.windows().size();
    // The second open with singleCopy adds no window and brings the first one to the front.
    open(single);
    EXPECT_EQ(gui.windows().size(), windows) << "no second window";
    EXPECT_EQ(gui.active(), w);
    // The two threads are the first choice and the "Jine" dialog.
    EXPECT_EQ(rt->threadCount(), 2) << "the second call returned at once";
    // Closing the other window ends its next() loop, so waitAllEnded can return.
    EXPECT_EQ(gui.close(other), QString());
    EXPECT_EQ(gui.press(w, QStringLiteral("Konec")), QString());
    rt->waitAllEnded();
}

TEST_F(PrintChoiceTest, DataThatCannotBeReadIsReportedAndNoWindowOpens)
{
    // A non-empty text from beforeOpening is shown in a STOP dialog instead of the window. Run
    // then returns RequestCancelled and no button runs. The window number that open returns, 0
    // here, is ignored.
    open([](print::PrintChoice& c) {
        c.beforeOpening([] { return QStringLiteral("Fakturu se nepodařilo přečíst."); });
    });
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs().front().text, QStringLiteral("Fakturu se nepodařilo přečíst."));
    EXPECT_EQ(gui.dialogs().front().icon, QStringLiteral("STOP.ICO"));
    // Only after the answer does the procedure end.
    EXPECT_EQ(gui.answer(QStringLiteral("OK")), QString());
    rt->waitAllEnded();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Tisk")), 0);
    EXPECT_EQ(response, ui::RequestCancelled);
    EXPECT_TRUE(ran.empty());
}

} // namespace
} // namespace tvx::testing
