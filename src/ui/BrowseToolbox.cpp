/*
 * Runs a list's toolbox on a thread of its own, joined to the list's thread only by a shared Link
 * whose mutex guards every field. Open starts the thread, and Run builds the window from the
 * Buttons table and loops over its events. Show stores a new states text and posts EvToolboxState
 * so that the thread re-enables its buttons; Close marks the list gone and posts a close.
 * listEvent turns a pressed button into the event the list's own button or scroll bar would post,
 * and Run sends it only while the list's window is its thread's top window.
 */
#include "ui/BrowseToolbox.h"

#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <mutex>

namespace tvx::ui {

// What the list and its toolbox share across their threads.
struct BrowseToolbox::Link {
    // Both threads lock it for each read or write of the fields below.
    std::mutex M;
    // The latest states text; Run shows it when the window opens and again on each EvToolboxState.
    QString States;
    int Window = 0;     // the toolbox's window once it is open
    int Thread = 0;     // the toolbox's thread
    bool Ended = false; // the toolbox has closed
    bool ListGone = false;
};

namespace {

// For example Query, action 5, is control 15; Run subtracts ButtonBase to get the action back.
constexpr int ButtonBase = 10; // control of action a: ButtonBase + a

struct ToolButton {
    const char16_t* text;
    const char16_t* tip;
};

// Texts and tips of the actions, in ToolAction order.
constexpr ToolButton Buttons[] = {
    {u"&Nová", u"Přidá nový záznam"},
    {u"&Edituj", u"Změní vybraný záznam"},
    {u"&Smaž", u"Smaže vybraný záznam"},
    {u"&Zobraz", u"Zobrazí vybraný záznam"},
    {u"&Tisk", u"Vytiskne vybraný záznam"},
    {u"&Dotaz", u"Omezí seznam dotazem"},
    {u"&Vyber", u"Vybere zvýrazněný záznam"},
    {u"|<", u"První stránka"},
    {u"<", u"Předchozí stránka"},
    {u">", u"Další stránka"},
    {u">|", u"Poslední stránka"},
};

int control(ToolAction a)
{
    return ButtonBase + static_cast<int>(a);
}

win::WindowDesc toolboxWindow()
{
    win::WindowDesc d(win::WindowKind::Tool, QStringLiteral("Browse Actions"));
    d.help(QStringLiteral("Toolbox.htm")).named(QStringLiteral("Toolbox"));
    // Three short rows, so that the window stays small beside the list.
    const std::pair<const char16_t*, std::pair<ToolAction, ToolAction>> rows[] = {
        {u"Záznam", {ToolAction::Insert, ToolAction::View}},
        {u"Seznam", {ToolAction::Print, ToolAction::Select}},
        {u"Listování", {ToolAction::First, ToolAction::Last}},
    };
    // Groups take ids 1 to 3, below ButtonBase, so they never clash with the button controls.
    int group = 1;
    for (const auto& [title, range] : rows) {
        win::ControlDesc& g = d.group(group++, QString::fromUtf16(title));
        // Each range is inclusive: Insert..View gives four buttons, Print..Select three (Print,
        // Query, Select), First..Last four.
        for (int a = static_cast<int>(range.first); a <= static_cast<int>(range.second); ++a) {
            // Buttons is indexed by the action's value, so the table needs one entry for each
            // action up to Last.
            const ToolButton& b = Buttons[a];
            // Every button starts disabled, and showStates enables it once the states are known.
            g.button(control(static_cast<ToolAction>(a)), QString::fromUtf16(b.text))
                .withTip(QString::fromUtf16(b.tip))
                .disabled();
        }
    }
    return d;
}

void showStates(win::Window& w, const QString& states)
{
    // An action past the end of the states text stays disabled, so an empty text disables every
    // button.
    for (int a = 0; a < static_cast<int>(ToolAction::Count); ++a)
        w.enable(control(static_cast<ToolAction>(a)), a < states.size() && states.at(a) == u'1');
}

// What the list's own button or scroll bar would post for `action`.
win::Event listEvent(const ToolboxTarget& t, ToolAction action)
{
    const BrowseButtons& b = t.Buttons;
    auto press = [&t](int button) { return win::Event{win::EvAccepted, t.Window, button}; };
    auto scroll = [&t](int code) { return win::Event{code, t.Window, t.List}; };
    switch (action) {
    case ToolAction::Insert:
        return press(b.Insert);
    case ToolAction::Change:
        return press(b.Change);
    case ToolAction::Delete:
        return press(b.Delete);
    case ToolAction::View:
        return press(b.View);
    case ToolAction::Print:
        return press(b.Print);
    case ToolAction::Select:
        return press(b.Select);
    case ToolAction::Query:
        // Without a query button, the list's control gets EvListQuery instead.
        return b.Query ? press(b.Query) : scroll(EvListQuery);
    case ToolAction::First:
        return scroll(win::EvScrollTop);
    case ToolAction::Previous:
        return scroll(win::EvPageUp);
    case ToolAction::Next:
        return scroll(win::EvPageDown);
    // Last and the Count sentinel leave the switch and get the scroll to the bottom.
    case ToolAction::Last:
    case ToolAction::Count:
        break;
    }
    return scroll(win::EvScrollBottom);
}

} // namespace

// The toolbox's thread: its window and loop.
void BrowseToolbox::Run(const std::shared_ptr<Link>& link, const ToolboxTarget& target)
{
    win::Runtime& rt = win::Runtime::current();
    win::Window w(toolboxWindow());
    w.open();
    {
        std::lock_guard lock(link->M);
        if (link->ListGone) { // the list closed while the toolbox was coming up
            link->Ended = true;
            return;
        }
        // The handle and the first states are set under one lock, so a Show that overlaps the
        // opening either finds the handle and posts, or stores states that are shown here.
        link->Window = w.handle();
        showStates(w, link->States);
    }
    while (w.next()) {
        if (w.event() == win::EvCloseWindow || w.event() == win::EvCloseDown)
            break;
        if (w.event() == EvToolboxState) {
            std::lock_guard lock(link->M);
            showStates(w, link->States);
            continue;
        }
        if (w.event() != win::EvAccepted)
            continue;
        const int a = w.field() - ButtonBase;
        // Accepted events of other controls, such as the groups, are ignored.
        if (a < 0 || a >= static_cast<int>(ToolAction::Count))
            continue;
        // While the list's thread shows a form or a dialog over the list, the list takes
        // nothing: neither does the toolbox.
        if (rt.topWindow(target.Thread) != target.Window)
            continue;
        rt.postInput(target.Window, listEvent(target, static_cast<ToolAction>(a)));
    }
    // Ended lets IsOpen report the toolbox closed, also when the user closed it. Window 0 stops
    // Show and Close from posting to a window that is gone.
    std::lock_guard lock(link->M);
    link->Window = 0;
    link->Ended = true;
}

BrowseToolbox::~BrowseToolbox()
{
    Close();
}

bool BrowseToolbox::IsOpen() const
{
    if (!Link_)
        return false;
    std::lock_guard lock(Link_->M);
    return !Link_->Ended;
}

void BrowseToolbox::Open(const ToolboxTarget& target, const QString& states)
{
    win::Runtime& rt = win::Runtime::current();
    if (IsOpen()) {
        Show(states);
        rt.bringForward(Link_->Thread);
        return;
    }
    // A new Link each time, so the thread of an earlier toolbox that has ended keeps its own.
    Link_ = std::make_shared<Link>();
    Link_->States = states;
    auto link = Link_;
    // The thread's lambda holds its own copy of the shared Link, which outlives Close's reset of
    // Link_.
    const int thread = rt.start(QStringLiteral("Toolbox"), [link, target] { Run(link, target); });
    std::lock_guard lock(Link_->M);
    Link_->Thread = thread;
}

void BrowseToolbox::Show(const QString& states)
{
    if (!Link_)
        return;
    int window = 0;
    {
        std::lock_guard lock(Link_->M);
        // An unchanged text posts nothing.
        if (Link_->States == states)
            return;
        Link_->States = states;
        window = Link_->Window;
    }
    if (window)
        win::Runtime::current().postInput(window, {EvToolboxState, window});
}

void BrowseToolbox::Close()
{
    if (!Link_)
        return;
    int window = 0;
    {
        std::lock_guard lock(Link_->M);
        // This also stops a toolbox whose window is not open yet: Run checks it after opening and
        // ends.
        Link_->ListGone = true;
        window = Link_->Window;
    }
    if (window)
        if (win::Runtime* rt = win::Runtime::currentOrNull())
            rt->postInput(window, {win::EvCloseWindow, window});
    Link_.reset();
}

} // namespace tvx::ui
