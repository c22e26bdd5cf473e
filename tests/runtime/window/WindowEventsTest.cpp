// Timers on a clock the test moves, through the headless back end, without sleeps.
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
    E waited = log.take();
    std::erase_if(waited, [](const auto& e) { return e.first != EvTimer && e.first != EvSized; });
    EXPECT_EQ(waited, (E{{EvTimer, 0}, {EvSized, 0}}));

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
