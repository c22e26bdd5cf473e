// The window manager without a record: fixed-response buttons, closing, a refused Init and
// the thread's request variable.
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tvx::ui {
namespace {

// Button ids shared by AddButton and the window description; Nothing gets no AddButton, so
// pressing it yields no response.
enum { Done = 1, Back = 2, Nothing = 3 };

// A dialog with two buttons that end it with fixed responses and one that does nothing.
class Dialog : public WindowManager {
public:
    int seenRequest = -1;
    // A nonzero value makes Init return before any button or window is created.
    int initResult = 0;

    int Init() override
    {
        // The request is read from the thread's variable before the base Init and reset to
        // NoRequest afterwards, so a later dialog on the same thread does not inherit it;
        // seenRequest keeps what this dialog saw.
        Request = GlobalRequest();
        WindowManager::Init();
        GlobalRequest() = NoRequest;
        seenRequest = Request;
        if (initResult != 0)
            return initResult;
        AddButton(Done, RequestCompleted);
        AddButton(Back, RequestCancelled);
        win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Volba"));
        d.button(Done, QStringLiteral("&Hotovo"));
        d.button(Back, QStringLiteral("&Zpět"));
        d.button(Nothing, QStringLiteral("&Nic"));
        OpenWindow(d);
        return 0;
    }
};

// A toolbar that takes the first press of any control for itself.
class GreedyToolbar : public ToolbarHandler {
public:
    int seen = 0;
    // Only the first call consumes the press (seen goes 0 to 1); every later call lets it through.
    int TakeAccepted(WindowManager&, int) override { return ++seen == 1 ? TakeConsumed : TakeGoOn; }
};

class UiWindowManager : public ::testing::Test {
protected:
    // Runs the dialog on a procedure thread with `request`; returns its response.
    int run(int request, const std::function<void(int window)>& act, int initResult = 0,
            ToolbarHandler* toolbar = nullptr)
    {
        // The procedure lambda writes response, seen and leftOver by reference; they are read only
        // after waitAllEnded returns.
        int response = 0;
        rt->start(QStringLiteral("Volba"), [&] {
            Dialog d;
            d.initResult = initResult;
            d.SetToolbar(toolbar);
            response = RunWithRequest(d, request);
            seen = d.seenRequest;
            leftOver = GlobalRequest();
        });
        // Waiting for idle lets the procedure open its window before act looks it up by title.
        gui.waitIdle();
        if (act)
            act(gui.findWindow(QStringLiteral("Volba")));
        rt->waitAllEnded();
        return response;
    }

    win::Headless gui;
    std::optional<win::Runtime> rt{std::in_place, gui};
    int seen = -1;
    int leftOver = -1;
};

TEST_F(UiWindowManager, ButtonsAndClosingGiveTheirResponses)
{
    const struct {
        const char* name;
        const char* press; // nullptr: close the window
        int response;
    } cases[] = {
        {"completing button", "Hotovo", RequestCompleted},
        {"cancelling button", "Zpět", RequestCancelled},
        {"closed without a response", nullptr, RequestCancelled},
    };
    for (const auto& c : cases) {
        // Each case starts a fresh dialog and first presses Nic, which must leave the same window
        // open.
        const int response = run(SelectRecord, [&](int w) {
            ASSERT_NE(w, 0);
            // A button without a response leaves the window open.
            EXPECT_EQ(gui.press(w, QStringLiteral("Nic")), QString());
            gui.waitIdle();
            EXPECT_EQ(gui.findWindow(QStringLiteral("Volba")), w);
            if (c.press)
                EXPECT_EQ(gui.press(w, QString::fromUtf8(c.press)), QString());
            else
                EXPECT_EQ(gui.close(w), QString());
        });
        EXPECT_EQ(response, c.response) << c.name;
        // Whatever ends the dialog, no window may remain.
        EXPECT_TRUE(gui.windows().empty()) << c.name;
    }
}

TEST_F(UiWindowManager, InitTakesAndClearsTheRequest)
{
    // ViewRecord must reach Init, and the thread's variable must be NoRequest once the dialog has
    // run.
    run(ViewRecord, [&](int w) { gui.press(w, QStringLiteral("Hotovo")); });
    EXPECT_EQ(seen, ViewRecord);
    EXPECT_EQ(leftOver, NoRequest);
}

TEST_F(UiWindowManager, RefusedInitEndsAtOnceAsCancelled)
{
    // With Init returning 1 no window opens, so no act is needed, and the run still ends as
    // cancelled.
    EXPECT_EQ(run(ChangeRecord, {}, 1), RequestCancelled);
    EXPECT_TRUE(gui.windows().empty());
}

TEST_F(UiWindowManager, TheToolbarSeesAcceptedControlsFirst)
{
    GreedyToolbar toolbar;
    const int response = run(
        SelectRecord,
        [&](int w) {
            // The first press is consumed by the toolbar, so the window stays; the second press
            // reaches the Done button, and seen ends at 2.
            gui.press(w, QStringLiteral("Hotovo"));
            gui.waitIdle();
            EXPECT_EQ(gui.findWindow(QStringLiteral("Volba")), w) << "the toolbar took it";
            gui.press(w, QStringLiteral("Hotovo"));
        },
        0, &toolbar);
    EXPECT_EQ(response, RequestCompleted);
    EXPECT_EQ(toolbar.seen, 2);
}

} // namespace
} // namespace tvx::ui
