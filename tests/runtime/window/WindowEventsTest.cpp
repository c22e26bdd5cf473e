// The focus moving between windows and controls, timers on a clock the test moves, and the
// busy cursor — through the headless back end, without sleeps.
#include "runtime/headless/Headless.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

using namespace tvx;
using namespace tvx::win;
using namespace std::chrono_literals;

namespace {

class Fixture : public ::testing::Test {
protected:
    Headless gui;
    std::optional<Runtime> rt{std::in_place, gui};

    void act(const QString& failure)
    {
        EXPECT_EQ(failure, QString());
        gui.waitIdle();
    }
};

// What one window's procedure took from its loop, for the test to read while it is idle.
struct Log {
    std::mutex lock;
    std::vector<std::pair<int, int>> events; // (event, control)
    int handle = 0;
    int thread = 0;

    // The events taken since the last call.
    std::vector<std::pair<int, int>> take()
    {
        std::lock_guard l(lock);
        return std::exchange(events, {});
    }
};

enum { Code = 1, Name, List, Ask, Nest, Unnest };

// A window with two fields, a list and buttons; `onButton` runs for a pressed button.
void listWindow(const QString& caption, Log& log,
                const std::function<void(Window&, int)>& onButton = {})
{
    WindowDesc d(WindowKind::MdiChild, caption);
    d.entry(Code, QStringLiteral("Kód:"), QStringLiteral("@N4"));
    d.entry(Name, QStringLiteral("Název:"), QStringLiteral("@S20"));
    d.list(List, {{QStringLiteral("Název")}});
    d.button(Ask, QStringLiteral("Zeptej"));
    d.button(Nest, QStringLiteral("Zaneprázdni"));
    d.button(Unnest, QStringLiteral("Uvolni"));
    Window w(d);
    w.open();
    w.setRows(List, {{{QStringLiteral("Alfa")}}, {{QStringLiteral("Beta")}}}, 1);
    {
        std::lock_guard l(log.lock);
        log.handle = w.handle();
        log.thread = Runtime::thread();
    }
    while (w.next()) {
        {
            std::lock_guard l(log.lock);
            log.events.emplace_back(w.event(), w.field());
        }
        if (w.event() == EvAccepted && onButton)
            onButton(w, w.field());
    }
}

void ask(Window&, int button)
{
    if (button == Ask)
        message(QStringLiteral("Pokračovat?"), QStringLiteral("Dotaz"), {},
                QStringLiteral("&Ano|&Ne"));
}

using E = std::vector<std::pair<int, int>>;

} // namespace

using window_Focus = Fixture;

// The focus moves with what the user and the procedures do; each window hears of it in order
// with its other events, and a window's own select() tells it nothing.
TEST_F(window_Focus, GainAndLoseFocusFollowTheFrontWindowAndSelectedTheControl)
{
    Log a, b;
    rt->start(QStringLiteral("SeznamA"), [&] { listWindow(QStringLiteral("A"), a, ask); });
    gui.waitIdle();
    EXPECT_EQ(a.take(), (E{{EvOpenWindow, 0}, {EvGainFocus, 0}}));
    rt->start(QStringLiteral("SeznamB"), [&] { listWindow(QStringLiteral("B"), b); });
    gui.waitIdle();
    EXPECT_EQ(a.take(), (E{{EvLoseFocus, 0}}));
    EXPECT_EQ(b.take(), (E{{EvOpenWindow, 0}, {EvGainFocus, 0}}));
    EXPECT_EQ(gui.focusWindow(), b.handle);

    const struct {
        const char* step;
        std::function<QString()> act;
        E a, b;
    } steps[] = {
        // The first field has the focus since the window opened: no selection.
        {"type into A's focused field",
         [&] { return gui.type(a.handle, QStringLiteral("Kód:"), QStringLiteral("5")); },
         {{EvGainFocus, 0}, {EvAccepted, Code}},
         {{EvLoseFocus, 0}}},
        {"type into A's other field",
         [&] { return gui.type(a.handle, QStringLiteral("Název:"), QStringLiteral("x")); },
         {{EvSelected, Name}, {EvAccepted, Name}},
         {}},
        {"enter A's list", [&] { return gui.enter(a.handle, QStringLiteral("#3")); },
         {{EvSelected, List}},
         {}},
        {"choose a row in the focused list",
         [&] { return gui.choose(a.handle, QStringLiteral("#3"), QStringLiteral("Beta")); },
         {{EvNewSelection, List}},
         {}},
        {"click on B", [&] { return gui.activate(b.handle); }, {{EvLoseFocus, 0}},
         {{EvGainFocus, 0}}},
        {"click on B again", [&] { return gui.activate(b.handle); }, {}, {}},
        {"select a row of B's list",
         [&] { return gui.selectRow(b.handle, gui.currentList(b.handle), 2); },
         {},
         {{EvSelected, List}, {EvNewSelection, List}}},
        {"bring A forward from another thread",
         [&] {
             rt->bringForward(a.thread);
             return QString();
         },
         {{EvGainFocus, 0}, {EvForeground, 0}},
         {{EvLoseFocus, 0}}},
        // A message box holds the focus while it is open; A has it back after the answer.
        {"A asks", [&] { return gui.press(a.handle, QStringLiteral("Zeptej")); },
         {{EvAccepted, Ask}},
         {}},
        {"the answer", [&] { return gui.answer(QStringLiteral("Ano")); },
         {{EvLoseFocus, 0}, {EvGainFocus, 0}},
         {}},
        // Closing B clicks on it first; A is in front again once B has gone.
        {"close B while A is in front", [&] { return gui.close(b.handle); },
         {{EvLoseFocus, 0}, {EvGainFocus, 0}},
         {{EvGainFocus, 0}, {EvCloseWindow, 0}}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        act(s.act());
        EXPECT_EQ(a.take(), s.a);
        EXPECT_EQ(b.take(), s.b);
    }
    EXPECT_EQ(gui.focusWindow(), a.handle);
    EXPECT_NE(gui.enter(a.handle, QStringLiteral("Nikde")), QString());
    act(gui.close(a.handle));
}

using window_Timers = Fixture;

// The timer clock moves only when the test moves it. A window whose timer or size event still
// waits in its queue gets no second one.
TEST_F(window_Timers, TimersFireWhenTheirPeriodHasPassedOnTheRuntimesClock)
{
    rt->driveTimersManually();
    Log log;
    enum { Start = Ask + 10, Stop };
    rt->start(QStringLiteral("Hodiny"), [&] {
        listWindow(QStringLiteral("Hodiny"), log, [](Window& w, int button) {
            if (button == Nest) // "Zaneprázdni" starts a timer of 0.10 s
                w.setTimer(10);
            else if (button == Unnest)
                w.setTimer(0);
            else
                ask(w, button);
        });
    });
    gui.waitIdle();
    const int w = log.handle;
    log.take();
    auto timers = [&] {
        int n = 0;
        for (const auto& [event, control] : log.take())
            n += event == EvTimer;
        return n;
    };

    act(gui.press(w, QStringLiteral("Zaneprázdni")));
    const struct {
        std::chrono::milliseconds advance;
        int fired;
    } ticks[] = {{99ms, 0}, {1ms, 1}, {50ms, 0}, {50ms, 1}, {1000ms, 1}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.advance.count());
        rt->advanceTimers(t.advance);
        gui.waitIdle();
        EXPECT_EQ(timers(), t.fired);
    }

    // While the procedure waits in a message box its timer and size events wait too, one each.
    act(gui.press(w, QStringLiteral("Zeptej")));
    log.take();
    for (int i = 0; i < 3; ++i) {
        rt->advanceTimers(500ms);
        rt->postInput(w, {EvSized});
    }
    act(gui.answer(QStringLiteral("Ne")));
    EXPECT_EQ(log.take(), (E{{EvLoseFocus, 0}, {EvTimer, 0}, {EvSized, 0}, {EvGainFocus, 0}}));

    act(gui.press(w, QStringLiteral("Uvolni")));
    log.take();
    rt->advanceTimers(10s);
    gui.waitIdle();
    EXPECT_EQ(timers(), 0) << "a stopped timer";

    act(gui.press(w, QStringLiteral("Zaneprázdni")));
    act(gui.close(w));
    rt->advanceTimers(10s); // the closed window's timer is gone with it
    rt->waitAllEnded();
    EXPECT_EQ(timers(), 0);
}

using window_Busy = Fixture;

TEST_F(window_Busy, TheWaitCursorNestsAndEndsWithItsThread)
{
    Log log;
    rt->start(QStringLiteral("Prace"), [&] {
        listWindow(QStringLiteral("Práce"), log, [](Window& w, int button) {
            if (button == Nest)
                setBusyCursor(true);
            else if (button == Unnest)
                setBusyCursor(false);
            else if (button == Ask) {
                BusyCursor busy;
                ask(w, button);
            }
        });
    });
    gui.waitIdle();
    const int w = log.handle, thread = log.thread;
    EXPECT_FALSE(gui.busy(thread));

    // Long work waits in a message box: the cursor shows until the work is done.
    act(gui.press(w, QStringLiteral("Zeptej")));
    EXPECT_TRUE(gui.busy(thread));
    act(gui.answer(QStringLiteral("Ano")));
    EXPECT_FALSE(gui.busy(thread));

    const struct {
        const char* button;
        bool busy;
    } presses[] = {
        {"Zaneprázdni", true}, {"Zaneprázdni", true}, {"Uvolni", true},
        {"Uvolni", false},     {"Uvolni", false},     {"Zaneprázdni", true},
    };
    for (const auto& p : presses) {
        act(gui.press(w, QString::fromUtf8(p.button)));
        EXPECT_EQ(gui.busy(thread), p.busy) << p.button;
    }
    act(gui.close(w));
    rt->waitAllEnded();
    EXPECT_FALSE(gui.busy(thread)) << "a thread that ends busy is shown idle";

    // A thread that is no procedure thread has no windows and is not taken on by the runtime.
    setBusyCursor(true);
    EXPECT_EQ(Runtime::thread(), 0);
    EXPECT_TRUE(rt->isIdle());
    setBusyCursor(false);
}
