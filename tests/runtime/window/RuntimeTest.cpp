// The window runtime driven through the headless back end, as a user would: procedures run
// on their own threads, the test types, presses and answers, and waits for idle in between.
#include "runtime/window/Runtime.h"

#include "runtime/headless/Headless.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/SingleCopy.h"
#include "runtime/window/Window.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

using namespace tvx;
using namespace tvx::win;

namespace {

class Fixture : public ::testing::Test {
protected:
    // Members are destroyed in reverse order of declaration, so rt goes before gui and the runtime
    // always ends while its back end still exists. Keeping it in an optional lets a test call
    // rt.reset() to end the procedures before the locals they capture by reference go away.
    Headless gui;
    std::optional<Runtime> rt{std::in_place, gui};

    // The open window with this caption after every thread went idle; fails the test if none.
    int window(const QString& caption)
    {
        // Procedures open their windows on their own threads, so the lookup waits for idle first.
        // A missing window yields 0; the expectation records a failure but the test runs on.
        gui.waitIdle();
        const int h = gui.findWindow(caption);
        EXPECT_NE(h, 0) << "no window " << caption.toStdString();
        return h;
    }
    // Each gui action returns an empty string when it was taken and a reason when it was refused.
    // Waiting for idle afterwards lets the procedure handle the resulting events before the test
    // reads any variable.
    void act(const QString& failure)
    {
        EXPECT_EQ(failure, QString());
        gui.waitIdle();
    }
};

// A small card form over plain variables.
struct Card {
    // With 7 to start with, the first shown value shows how the @N4 picture pads a number on the
    // left, as "   7".
    int code = 7;
    QString name;
    // Starts on one of the drop list's three choices.
    QString relation = QStringLiteral("Neudáno");
    bool active = false;
    // Stays 0 while the form is open; the loop sets 1 on completion and 2 on Storno.
    int response = 0;
    // Every event code the loop received, in order, so tests can check sequences such as open,
    // gain focus.
    std::vector<int> events;
};

// Control numbers start at 1. Tests compare the window's focus with these.
enum { Code = 1, Name, Relation, Active, Ok, Cancel, Reset };

void cardForm(Card& card)
{
    WindowDesc d(WindowKind::MdiChild, QStringLiteral("Karta"));
    // use() ties the field to the variable: a typed value that passes the picture reaches
    // card.code at once, as the first test shows. required() makes acceptAll refuse an empty
    // Název.
    d.entry(Code, QStringLiteral("Kód:"), QStringLiteral("@N4")).use(card.code);
    d.entry(Name, QStringLiteral("Název:"), QStringLiteral("@S20")).use(card.name).required();
    d.dropList(
         Relation, QStringLiteral("Vztah:"),
         {QStringLiteral("Dodavatel"), QStringLiteral("Odběratel"), QStringLiteral("Neudáno")})
        .use(card.relation);
    d.check(Active, QStringLiteral("Aktivní")).use(card.active);
    // isDefault lets the Enter key press this button, as the second test relies on.
    d.button(Ok, QStringLiteral("OK")).isDefault();
    d.button(Cancel, QStringLiteral("Storno"));
    d.button(Reset, QStringLiteral("Vynuluj"));
    Window w(d);
    w.open();
    // next() returns false once the window has closed, which ends the procedure and its thread.
    while (w.next()) {
        card.events.push_back(w.event());
        // Reset writes 0 into the bound variable; display() then shows it, so the field reads "
        // 0".
        if (w.event() == EvAccepted && w.field() == Reset) {
            card.code = 0; // the procedure changes a variable and shows it
            w.display();
        }
        // acceptAll checks every field. On success the form later gets EvCompleted, handled below.
        // On failure it gets EvRejected, with the focus on the offending field.
        if (w.event() == EvAccepted && w.field() == Ok)
            w.acceptAll();
        else if (w.event() == EvAccepted && w.field() == Cancel) {
            card.response = 2;
            w.close();
        } else if (w.event() == EvCompleted) {
            card.response = 1;
            w.close();
        }
    }
}

} // namespace

using window_Form = Fixture;

// The first two events the procedure sees are EvOpenWindow and then EvGainFocus, before any input.
TEST_F(window_Form, TypedValuesPassThePictureAndReachTheVariablesOnOk)
{
    Card card;
    rt->start(QStringLiteral("UpdateCard"), [&] { cardForm(card); });
    const int w = window(QStringLiteral("Karta"));
    EXPECT_EQ(gui.value(w, QStringLiteral("Kód:")), QStringLiteral("   7"));
    EXPECT_EQ(card.events, (std::vector<int>{EvOpenWindow, EvGainFocus}));

    // Text that does not fit the picture is rejected; the variable keeps its value and the
    // focus stays on the field.
    act(gui.type(w, QStringLiteral("Kód:"), QStringLiteral("abc")));
    // "abc" fails the numeric picture, so the field is rejected and card.code keeps 7.
    EXPECT_EQ(card.events.back(), EvRejected);
    EXPECT_EQ(card.code, 7);
    EXPECT_EQ(gui.window(w)->focus, Code);

    act(gui.type(w, QStringLiteral("Kód:"), QStringLiteral("42")));
    EXPECT_EQ(card.events.back(), EvAccepted);
    EXPECT_EQ(card.code, 42);
    // The accepted 42 is shown again through the picture, padded to four places.
    EXPECT_EQ(gui.value(w, QStringLiteral("Kód:")), QStringLiteral("  42")) << "shown reformatted";

    act(gui.type(w, QStringLiteral("Název:"), QStringLiteral("Novák s.r.o.")));
    act(gui.choose(w, QStringLiteral("Vztah:"), QStringLiteral("Odběratel")));
    // A choice outside the drop list's items is refused with a reason, so no act() here.
    EXPECT_NE(gui.choose(w, QStringLiteral("Vztah:"), QStringLiteral("Nikdo")), QString());
    // A check box is chosen by the text "1", which sets card.active.
    act(gui.choose(w, QStringLiteral("Aktivní"), QStringLiteral("1")));
    // OK runs acceptAll, then EvCompleted, which sets response 1 and closes the window.
    act(gui.press(w, QStringLiteral("OK")));

    EXPECT_EQ(card.response, 1);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Karta")), 0);
    EXPECT_EQ(card.name, QStringLiteral("Novák s.r.o."));
    EXPECT_EQ(card.relation, QStringLiteral("Odběratel"));
    EXPECT_TRUE(card.active);
    EXPECT_EQ(card.events.back(), EvCompleted);
}

TEST_F(window_Form, OkWithAnEmptyRequiredFieldIsRejectedAndStoresNothing)
{
    Card card;
    rt->start(QStringLiteral("UpdateCard"), [&] { cardForm(card); });
    const int w = window(QStringLiteral("Karta"));
    act(gui.type(w, QStringLiteral("Kód:"), QStringLiteral("5")));
    // The press names the button "&OK" although its label is "OK"; act() expects success, so the
    // ampersand does not stop the lookup.
    act(gui.press(w, QStringLiteral("&OK")));
    EXPECT_EQ(card.events.back(), EvRejected);
    // The empty required Název takes the focus, and response stays 0 because no EvCompleted came.
    EXPECT_EQ(gui.window(w)->focus, Name);
    EXPECT_EQ(card.response, 0);
    EXPECT_NE(gui.findWindow(QStringLiteral("Karta")), 0) << "the form stays open";

    // Enter presses the default button; after a fix the form completes.
    act(gui.press(w, QStringLiteral("Vynuluj")));
    // The procedure's display() after Vynuluj shows the new value of card.code.
    EXPECT_EQ(gui.value(w, QStringLiteral("Kód:")), QStringLiteral("   0"));
    act(gui.type(w, QStringLiteral("Název:"), QStringLiteral("X")));
    // Enter presses the default OK; with Název filled, acceptAll now succeeds.
    act(gui.key(w, QStringLiteral("Enter")));
    EXPECT_EQ(card.response, 1);
    EXPECT_EQ(card.code, 0);
}

// A refused entry keeps the typed text (also when the procedure shows its values again) and
// the window says which field it was and why; a value that is only shown as stored passes OK
// even where a typed one would be refused.
TEST_F(window_Form, ARefusedEntryKeepsItsTextAndSaysWhy)
{
    enum { Minimum = 1, Amount, DatePrompt, Day, Show, Ok };
    // Both amounts are QString variables behind numeric pictures. minimum holds a negative value
    // that the picture would refuse if typed, to show that stored values are not checked on OK.
    QString minimum = QStringLiteral("-2"), amount = QStringLiteral("1"), day;
    struct Refused {
        int control;
        QString label, why, text;
        bool operator==(const Refused&) const = default;
    };
    std::vector<Refused> refused;
    bool completed = false;
    // refused and completed are written on the procedure's thread and read on the test's, so every
    // access takes this lock.
    std::mutex lock;
    rt->start(QStringLiteral("Karta"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Karta"));
        // The label carries an ampersand, yet the test finds the field as "Minimum:".
        d.entry(Minimum, QStringLiteral("&Minimum:"), QStringLiteral("@N10_`2")).use(minimum);
        d.entry(Amount, QStringLiteral("Množství:"), QStringLiteral("@N10_`2")).use(amount);
        // The Day entry has no label of its own. Its refusals name it "Datum", the text of this
        // prompt, and Množství's refusals name it without the colon.
        d.prompt(DatePrompt, QStringLiteral("Datum:"));
        d.entry(Day, QString(), QStringLiteral("@D17")).use(day);
        d.button(Show, QStringLiteral("Obnov"));
        d.button(Ok, QStringLiteral("OK"));
        Window w(d);
        w.open();
        while (w.next()) {
            std::lock_guard l(lock);
            // On a refusal, the loop keeps the field, its name, the reason and the text the user
            // typed.
            if (w.event() == EvRejected)
                refused.push_back(
                    {w.field(), w.label(w.field()), w.refusal(w.field()), w.text(w.field())});
            else if (w.event() == EvAccepted && w.field() == Show)
                w.display();
            else if (w.event() == EvAccepted && w.field() == Ok)
                w.acceptAll();
            else if (w.event() == EvCompleted) {
                completed = true;
                w.close();
            }
        }
    });
    // Each case below types into a field, addressed as "#<control number>", and checks whether
    // exactly one refusal followed.
    const int w = window(QStringLiteral("Karta"));
    const struct {
        int control;
        const char* typed;
        const char* why; // nullptr: accepted
    } cases[] = {
        {Amount, "abc", "není číslo."},
        {Amount, "-1", "je záporné číslo; pole připouští jen nulu a kladná čísla."},
        {Amount, "1,555", "má víc desetinných míst, než pole připouští (nejvýše 2)."},
        {Amount, "5,5", nullptr},
        {Day, "31.02.2026", "není platné datum."},
        {Day, "28.02.2026", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        // "#3"-style names address a control by its number rather than by its label.
        act(gui.type(w, QStringLiteral("#%1").arg(c.control), typed));
        std::lock_guard l(lock);
        // An accepted entry raises no EvRejected, so nothing is recorded.
        if (!c.why) {
            EXPECT_TRUE(refused.empty());
            continue;
        }
        ASSERT_EQ(refused.size(), 1u);
        const QString label =
            c.control == Day ? QStringLiteral("Datum") : QStringLiteral("Množství");
        // The refusal carries the text exactly as typed, e.g. "1,555" with its three decimals.
        EXPECT_EQ(refused.front(), (Refused{c.control, label, QString::fromUtf8(c.why), typed}));
        // After a refusal the focus stays on the refused field.
        EXPECT_EQ(gui.window(w)->focus, c.control);
        refused.clear();
    }
    {
        std::lock_guard l(lock);
        // "5,5" typed with a comma is stored in the variable as "5.5".
        EXPECT_EQ(amount, QStringLiteral("5.5"));
    }

    // The typed text stays for correction when the procedure shows its values again, and OK
    // refuses it again; the stored negative minimum is no entry and does not stop OK.
    act(gui.type(w, QStringLiteral("Množství:"), QStringLiteral("5x")));
    act(gui.press(w, QStringLiteral("Obnov")));
    // display() after the refusal of "5x" leaves that text in place, instead of showing the stored
    // "5.5".
    EXPECT_EQ(gui.value(w, QStringLiteral("Množství:")), QStringLiteral("5x"));
    // The stored -2 is shown through the picture as "-2,00". trimmed() drops the padding in front.
    EXPECT_EQ(gui.value(w, QStringLiteral("Minimum:"))->trimmed(), QStringLiteral("-2,00"));
    act(gui.press(w, QStringLiteral("OK")));
    {
        std::lock_guard l(lock);
        // One refusal came from typing "5x" and one from OK checking the field again; EvCompleted
        // did not follow.
        ASSERT_EQ(refused.size(), 2u);
        EXPECT_EQ(refused.back().control, Amount);
        EXPECT_EQ(refused.back().why, QStringLiteral("není číslo."));
        EXPECT_FALSE(completed);
    }
    act(gui.type(w, QStringLiteral("Množství:"), QStringLiteral("6")));
    act(gui.press(w, QStringLiteral("OK")));
    std::lock_guard l(lock);
    EXPECT_TRUE(completed);
    // Completion leaves minimum as stored, "-2", and amount takes the last typed "6".
    EXPECT_EQ(minimum, QStringLiteral("-2"));
    EXPECT_EQ(amount, QStringLiteral("6"));
}

TEST_F(window_Form, CloseClosesUnlessTheProcedureCycles)
{
    int closes = 0;
    rt->start(QStringLiteral("Dialog"), [&] {
        // A dialog with no controls; closing it is the only input.
        Window w(WindowDesc(WindowKind::Dialog, QStringLiteral("Otázka")));
        w.open();
        // On the first EvCloseWindow, cycle() keeps the window open. The second close is let
        // through, the window closes, next() returns false and the thread ends.
        while (w.next())
            if (w.event() == EvCloseWindow && ++closes == 1)
                w.cycle(); // the first close is refused
    });
    const int w = window(QStringLiteral("Otázka"));
    act(gui.close(w));
    EXPECT_NE(gui.findWindow(QStringLiteral("Otázka")), 0);
    act(gui.close(w));
    EXPECT_EQ(gui.findWindow(QStringLiteral("Otázka")), 0);
    EXPECT_EQ(closes, 2);
    rt->waitAllEnded();
    // waitAllEnded returns after the procedure's thread is gone, so the count is 0.
    EXPECT_EQ(rt->threadCount(), 0);
}

using window_Threads = Fixture;

// One thread waits in a message box; another thread's window keeps working meanwhile.
TEST_F(window_Threads, AMessageBoxBlocksOnlyItsOwnThread)
{
    // threadA and threadB hold the ids that Runtime::thread() reports on each procedure's own
    // thread.
    int answer = -1, counter = 0, threadA = 0, threadB = 0;
    enum { Delete = 1, Count = 2 };
    rt->start(QStringLiteral("SeznamA"), [&] {
        threadA = Runtime::thread();
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Seznam A"));
        d.button(Delete, QStringLiteral("&Smaž"));
        Window w(d);
        w.open();
        // message() blocks only thread A until the box is answered. The "|" in its text becomes a
        // line break, and ButtonYes|ButtonNo shows as "&Ano" and "&Ne" with Ne as default.
        while (w.next())
            if (w.event() == EvAccepted && w.field() == Delete)
                answer = message(QStringLiteral("Opravdu smazat?|Záznam zmizí."),
                                 QStringLiteral("Potvrzení"), QStringLiteral("QUESTION.ICO"),
                                 ButtonYes | ButtonNo, ButtonNo);
    });
    rt->start(QStringLiteral("SeznamB"), [&] {
        threadB = Runtime::thread();
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Seznam B"));
        d.entry(Count, QStringLiteral("Počet:"), QStringLiteral("@N5")).use(counter);
        Window w(d);
        w.open();
        while (w.next()) {
        }
    });
    const int a = window(QStringLiteral("Seznam A"));
    const int b = window(QStringLiteral("Seznam B"));
    EXPECT_NE(threadA, threadB);

    act(gui.press(a, QStringLiteral("Smaž")));
    const auto open = gui.dialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(open[0].text, QStringLiteral("Opravdu smazat?\nZáznam zmizí."));
    EXPECT_EQ(open[0].icon, QStringLiteral("QUESTION.ICO"));
    EXPECT_EQ(open[0].buttonLabels, QStringList({QStringLiteral("&Ano"), QStringLiteral("&Ne")}));
    EXPECT_EQ(open[0].defaultButton, ButtonNo);
    // While A's thread waits in the box, its window refuses input.
    EXPECT_NE(gui.press(a, QStringLiteral("Smaž")), QString()) << "A takes no input meanwhile";

    for (int n : {5, 6}) {
        act(gui.type(b, QStringLiteral("Počet:"), QString::number(n)));
        EXPECT_EQ(counter, n) << "B keeps working while A waits";
    }
    EXPECT_EQ(answer, -1);

    // Answering with a label the box does not have is refused and leaves the box open.
    EXPECT_NE(gui.answer(QStringLiteral("Storno")), QString()) << "no such button";
    act(gui.answer(QStringLiteral("&Ano")));
    EXPECT_EQ(answer, ButtonYes);
    act(gui.press(a, QStringLiteral("Smaž"))); // A takes input again
    // The answer may name the button without its ampersand.
    act(gui.answer(QStringLiteral("Ne")));
    EXPECT_EQ(answer, ButtonNo);
    // The lambdas capture answer and counter by reference, so the procedures must end here, before
    // those locals are destroyed.
    rt.reset(); // end the procedures while the variables they use still exist
}

// One procedure closes every other's windows, each as its user would, from the top down; a
// window whose procedure keeps it open ends the attempt, and the next attempt goes on from there.
TEST_F(window_Threads, ClosingTheOtherThreadsTakesTheirWindowsUnlessOneIsKept)
{
    // Atomic because the procedure's thread writes it while the test's thread reads it.
    std::atomic<int> result{-1};
    enum { CloseOthers = 1 };
    rt->start(QStringLiteral("Ramec"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Rámec"));
        d.button(CloseOthers, QStringLiteral("Zavřít ostatní"));
        Window w(d);
        w.open();
        while (w.next())
            if (w.event() == EvAccepted)
                result = Runtime::current().closeOtherThreads() ? 1 : 0;
    });
    // This procedure handles only the form's events until the form closes, then the list's. The
    // form refuses a close unless the message is answered with its first button, &Ano.
    rt->start(QStringLiteral("Seznam"), [] {
        Window list(WindowDesc(WindowKind::MdiChild, QStringLiteral("Seznam")));
        list.open();
        Window form(WindowDesc(WindowKind::MdiChild, QStringLiteral("Karta")));
        form.open();
        // closeOtherThreads closes the top window Karta first. Answering Ne makes this loop
        // cycle(), which ends the attempt with false; Seznam is then not tried.
        while (form.next())
            if (form.event() == EvCloseWindow &&
                message(QStringLiteral("Zavřít kartu?"), {}, {}, QStringLiteral("&Ano|&Ne")) != 1)
                form.cycle();
        while (list.next()) {
        }
    });
    const int frame = window(QStringLiteral("Rámec"));
    window(QStringLiteral("Karta"));
    // The press runs closeOtherThreads on Rámec's thread, which waits for the question shown by
    // the other thread.
    act(gui.press(frame, QStringLiteral("Zavřít ostatní")));
    act(gui.answer(QStringLiteral("&Ne")));
    EXPECT_EQ(result, 0);
    EXPECT_NE(gui.findWindow(QStringLiteral("Karta")), 0);
    EXPECT_NE(gui.findWindow(QStringLiteral("Seznam")), 0);

    // This time Karta closes, the loop moves on to Seznam, and that is closed too. Its thread
    // ends, leaving only Rámec's.
    act(gui.press(frame, QStringLiteral("Zavřít ostatní")));
    act(gui.answer(QStringLiteral("&Ano")));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Karta")), 0);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Seznam")), 0);
    EXPECT_EQ(rt->threadCount(), 1);
    rt.reset();
}

// A called procedure runs on the caller's thread; its window is above the caller's, which
// takes no input until the called window closes. Events for the lower window wait.
TEST_F(window_Threads, ACalledProcedureRunsOnTheCallersThreadAboveItsWindow)
{
    enum { Edit = 1, Save = 2 };
    int listThread = 0, formThread = 0;
    std::vector<int> listEvents;
    rt->start(QStringLiteral("SEZNAM"), [&] {
        listThread = Runtime::thread();
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Seznam"));
        d.button(Edit, QStringLiteral("&Edituj"));
        Window list(d);
        list.open();
        while (list.next()) {
            listEvents.push_back(list.event());
            // The form's loop runs inside the list's, on the same thread. list.next() is not
            // called again until the form closes, which is why the list's events wait.
            if (list.event() == EvAccepted && list.field() == Edit) {
                formThread = Runtime::thread();
                WindowDesc f(WindowKind::MdiChild, QStringLiteral("Formulář"));
                f.button(Save, QStringLiteral("OK"));
                Window form(f);
                form.open();
                while (form.next())
                    if (form.event() == EvAccepted)
                        form.close();
            }
        }
    });
    const int l = window(QStringLiteral("Seznam"));
    act(gui.press(l, QStringLiteral("Edituj")));
    const int f = window(QStringLiteral("Formulář"));
    EXPECT_EQ(formThread, listThread);
    // The back end marks the lower window blocked while the called window is open, and the called
    // window is active.
    EXPECT_TRUE(gui.window(l)->blocked);
    EXPECT_EQ(gui.active(), f);

    // The posted user event cannot be delivered, since the list's thread is inside the form's
    // loop; listEvents still ends with the press.
    rt->postInput(l, {EvUser + 1});
    gui.waitIdle();
    EXPECT_EQ(listEvents.back(), EvAccepted) << "the lower window's event waits";
    act(gui.press(f, QStringLiteral("OK")));
    // When the form closes, the nested loop returns and the list's loop resumes. It takes the
    // queued EvLoseFocus, the posted event, then EvGainFocus.
    EXPECT_FALSE(gui.window(l)->blocked);
    // The list lost the focus to the form and has it back after the waiting event.
    EXPECT_EQ(std::vector<int>(listEvents.end() - 3, listEvents.end()),
              (std::vector<int>{EvLoseFocus, EvUser + 1, EvGainFocus}));
    act(gui.close(l));
}

TEST_F(window_Threads, ASecondStartOfASingleCopyBringsTheFirstForward)
{
    // Static, so every copy of the procedure shares one SingleCopy. A Hold that evaluates false
    // means another copy already runs and this one returns at once.
    static SingleCopy running;
    std::vector<int> firstEvents;
    int ran = 0;
    auto list = [&](bool selecting) {
        SingleCopy::Hold hold(running, selecting);
        if (!hold)
            return;
        // Copies are numbered in start order; only the first records its events.
        const int me = ++ran;
        Window w(WindowDesc(WindowKind::MdiChild, QStringLiteral("Adresář %1").arg(me)));
        w.open();
        while (w.next())
            if (me == 1)
                firstEvents.push_back(w.event());
    };
    rt->start(QStringLiteral("ADRESY"), [&] { list(false); });
    const int first = window(QStringLiteral("Adresář 1"));
    // A second window takes the front, so bringing the first copy forward can be seen.
    rt->start(QStringLiteral("Jiné"), [&] {
        Window other(WindowDesc(WindowKind::MdiChild, QStringLiteral("Jiné")));
        other.open();
        while (other.next()) {
        }
    });
    window(QStringLiteral("Jiné"));
    // A second plain start finds the first copy running: it ends without a window, and the first
    // copy is made active and gets EvForeground.
    rt->start(QStringLiteral("ADRESY"), [&] { list(false); });
    gui.waitIdle();
    EXPECT_EQ(ran, 1) << "the second copy ended at once";
    EXPECT_EQ(gui.active(), first);
    EXPECT_EQ(firstEvents.back(), EvForeground);

    // With selecting true, the Hold lets the copy run although the first one holds the SingleCopy.
    rt->start(QStringLiteral("ADRESY"), [&] { list(true); }); // a selection call
    EXPECT_NE(window(QStringLiteral("Adresář 2")), 0);

    act(gui.close(first));
    // Closing the first copy's window ends its Hold. The owner reads 0 even though the selecting
    // copy's window is still open.
    EXPECT_EQ(running.owner(), 0) << "released when the running copy ends";
    rt.reset();
}

TEST_F(window_Threads, EndingTheRuntimeEndsThreadsWaitingInDialogs)
{
    int answer = -1;
    rt->start(QStringLiteral("Dotaz"), [&] {
        Window w(WindowDesc(WindowKind::MdiChild, QStringLiteral("Dotaz")));
        w.open();
        // The box is shown before the loop, so the thread sits in message() when the runtime is
        // reset.
        answer =
            message(QStringLiteral("Pokračovat?"), {}, {}, ButtonYes | ButtonNo | ButtonCancel);
        while (w.next()) {
        }
    });
    window(QStringLiteral("Dotaz"));
    rt.reset(); // must not hang
    // Ending the runtime closes the box with no choice, and message() returns ButtonCancel.
    EXPECT_EQ(answer, ButtonCancel) << "a box closed without a choice answers Cancel";
}

using window_Controls = Fixture;

TEST_F(window_Controls, KeysListsPopupsPropertiesAndHelp)
{
    enum { List = 1, Hidden = 2, Help = 3 };
    std::vector<Event> seen;
    int popupChoice = -1;
    rt->start(QStringLiteral("ADRESY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Adresář"));
        // The window's help page and F3 as an alert key for the window itself, reported with
        // control 0.
        d.help(QStringLiteral("login.htm")).alert(keyFromName(QStringLiteral("F3")));
        // A two-column list that raises EvAlertKey for Insert and for the right mouse button's
        // release.
        d.list(List, {{QStringLiteral("Kód")}, {QStringLiteral("Název")}})
            .alert(KeyInsert)
            .alert(KeyMouseRightUp);
        d.button(Hidden, QStringLiteral("Skrytý")).hidden();
        d.button(Help, QStringLiteral("&Nápověda"));
        Window w(d);
        w.open();
        // The second row's third entry sets the background of its second column, checked at 776.
        w.setRows(List,
                  {{{QStringLiteral("1"), QStringLiteral("Alfa")}},
                   {{QStringLiteral("2"), QStringLiteral("Beta")},
                    {},
                    {QString(), QStringLiteral("#ff0000")}}},
                  1);
        w.select(List);
        while (w.next()) {
            // Each event is recorded with its code, control, key code and value.
            seen.push_back({w.event(), 0, w.field(), w.keyCode(), w.value()});
            if (w.event() == EvAlertKey && w.keyCode() == KeyMouseRightUp)
                popupChoice = w.popup(
                    {QStringLiteral("&Nová"), QStringLiteral("-"), QStringLiteral("&Smaž")});
            if (w.event() == EvAccepted && w.field() == Help)
                w.help();
            if (w.event() == EvNewSelection) {
                // On a new selection the event's value is the chosen row's number, the same as
                // choice().
                EXPECT_EQ(w.choice(List), w.value().toInt());
            }
        }
    });
    const int w = window(QStringLiteral("Adresář"));
    const auto model = gui.window(w);
    ASSERT_EQ(model->controls.at(List).rows.size(), 2u);
    EXPECT_EQ(model->controls.at(List).rows[1].background.value(1), QStringLiteral("#ff0000"));

    const struct {
        const char* key;
        int event;
        int control;
    } keys[] = {
        {"Insert", EvAlertKey, List},
        {"Down", EvScrollDown, List},
        {"PgUp", EvPageUp, List},
        {"F3", EvAlertKey, 0},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        act(gui.key(w, QString::fromUtf8(k.key)));
        EXPECT_EQ(seen.back().code, k.event);
        EXPECT_EQ(seen.back().control, k.control);
    }
    // A key that neither the window nor a control registered is refused.
    EXPECT_NE(gui.key(w, QStringLiteral("Ctrl+F")), QString()) << "an unregistered key";

    act(gui.choose(w, QStringLiteral("#1"), QStringLiteral("Beta")));
    EXPECT_EQ(seen.back().code, EvNewSelection);
    // "Beta" is the second row, so the value is "2".
    EXPECT_EQ(seen.back().value, QStringLiteral("2"));

    act(gui.key(w, QStringLiteral("RightClick")));
    ASSERT_EQ(gui.dialogs().size(), 1u);
    act(gui.answer(QStringLiteral("Smaž")));
    // The separator "-" takes a number of its own, so &Smaž, third in the list, answers 3.
    EXPECT_EQ(popupChoice, 3);
    act(gui.key(w, QStringLiteral("RightClick")));
    act(gui.answer(QString()));
    // A popup answered with no choice returns 0.
    EXPECT_EQ(popupChoice, 0);

    EXPECT_NE(gui.press(w, QStringLiteral("Skrytý")), QString()) << "hidden controls take no input";
    act(gui.press(w, QStringLiteral("Nápověda")));
    // help() shows the page named by d.help(), recorded by the back end.
    EXPECT_EQ(gui.helpShown(), QStringList{QStringLiteral("login.htm")});
    act(gui.close(w));
}

TEST_F(window_Controls, PropertiesByNumberOrNameReachTheBackEnd)
{
    enum { Field = 1, Button = 2, Sheet = 3, Second = 4, Note = 5 };
    int tab = 0;
    rt->start(QStringLiteral("P"), [&] {
        WindowDesc d(WindowKind::Dialog, QStringLiteral("Vlastnosti"));
        d.entry(Field, QStringLiteral("Pole:"), QStringLiteral("@S10"));
        d.button(Button, QStringLiteral("Tlačítko"));
        ControlDesc& sheet = d.sheet(Sheet);
        // Tabs have control numbers 10 and Second (4), yet choosing Druhá gives choice 2, its
        // position.
        sheet.tab(10, QStringLiteral("První")).check(11, QStringLiteral("Zaškrtnuto"));
        sheet.tab(Second, QStringLiteral("Druhá")).textBox(Note, QStringLiteral("Poznámka"));
        Window w(d);
        w.open();
        // setProp returns true for a property name it knows and false for an unknown one.
        EXPECT_TRUE(w.setProp(Field, QStringLiteral("text"), QStringLiteral("ahoj")));
        EXPECT_FALSE(w.setProp(Field, QStringLiteral("nesmysl"), QStringLiteral("1")));
        w.disable(Button);
        w.setReadOnly(Field);
        // The test finds the window only by this new caption.
        w.setCaption(QStringLiteral("Nový titulek"));
        EXPECT_EQ(w.prop(Button, Prop::Enabled), QStringLiteral("0"));
        while (w.next())
            if (w.event() == EvNewSelection && w.field() == Sheet)
                tab = w.choice(Sheet);
    });
    const int w = window(QStringLiteral("Nový titulek"));
    EXPECT_EQ(gui.value(w, QStringLiteral("Pole:")), QStringLiteral("ahoj"));
    // The disabled button and the read-only field both refuse input.
    EXPECT_NE(gui.press(w, QStringLiteral("Tlačítko")), QString());
    EXPECT_NE(gui.type(w, QStringLiteral("Pole:"), QStringLiteral("x")), QString());
    act(gui.choose(w, QStringLiteral("#3"), QStringLiteral("Druhá")));
    EXPECT_EQ(tab, 2);
    act(gui.type(w, QStringLiteral("Poznámka"), QStringLiteral("dva|řádky")));
    // A text box keeps "|" as typed, unlike message text.
    EXPECT_EQ(gui.value(w, QStringLiteral("Poznámka")), QStringLiteral("dva|řádky"));
    act(gui.close(w));
}

TEST_F(window_Controls, AMessageBoxWithItsOwnButtonsReturnsTheButtonsNumber)
{
    std::vector<int> answers;
    rt->start(QStringLiteral("Login"), [&] {
        // The second box appears only after the first is answered, so one box is open at a time.
        for (int i = 0; i < 2; ++i)
            answers.push_back(message(
                QStringLiteral("Zadané heslo je špatné!"), QStringLiteral("Přístup zamítnut"),
                QStringLiteral("stop.ico"), QStringLiteral("&Opakuj|&Konec")));
    });
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs()[0].buttonLabels,
              QStringList({QStringLiteral("&Opakuj"), QStringLiteral("&Konec")}));
    // With buttons given as text, the first one is the default.
    EXPECT_EQ(gui.dialogs()[0].defaultButton, 1);
    act(gui.answer(QStringLiteral("Konec")));
    act(gui.answer(QStringLiteral("&Opakuj")));
    rt->waitAllEnded();
    // Each answer is the chosen button's position: Konec 2 first, then Opakuj 1.
    EXPECT_EQ(answers, (std::vector<int>{2, 1}));
}
