#pragma once
// The headless back end: an in-memory model of every open window, for tests and scripted
// runs. Procedure threads change the model through the Backend interface; a driver (a test
// or the script runner) looks at it and acts like a user: types, chooses, presses, closes,
// answers dialogs. Every action becomes an event in the owning thread's queue, exactly as
// from a real GUI, so the procedures run unchanged.
//
// A driver calls waitIdle() before it looks: then every procedure thread waits for input and
// the model shows everything the procedures did. Actions return an empty text on success and
// otherwise say why they could not be done (no such control, disabled, window blocked …).
//
// Controls are found by what a user sees: a field's prompt, a button's text (with or without
// the '&'), a tip, a check's label, or "#id".
//
// Focus: the front window has the focus unless a dialog of its thread is above it. A window
// that gains it gets EvGainFocus, the one that loses it EvLoseFocus, both in order with the
// other events. Acting on a window brings it to the front as a click would; typing into,
// choosing in or entering a control other than the focused one sends it EvSelected first.
// Opening, closing and bringing forward windows and showing dialogs move the focus between
// windows in the same way; the procedure's own select() moves it silently.

#include "runtime/window/Backend.h"
#include "runtime/window/Runtime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace tvx::win {

class Headless : public Backend {
public:
    struct Control {
        int id = 0;
        ControlType type = ControlType::StaticText;
        QString label; // prompt or label from the description
        QString tip;
        QString text;
        bool enabled = true;
        bool hidden = false;
        bool readOnly = false;
        bool isDefault = false;
        int choice = 0;
        int progress = 0;
        int thumb = 0;  // a list's scroll thumb, 0..100
        int sort = 0;   // a list's sort arrow: the column from 1, negative descending; 0 none
        QString colour; // text colour, empty for the default
        QStringList items;
        std::vector<ListRow> rows;
    };
    struct Win {
        int handle = 0;
        int thread = 0;
        WindowDesc desc;
        QString caption;
        QString status; // the status bar's text
        std::map<int, Control> controls;
        int focus = 0;
        bool blocked = false;
    };

    // --- Backend ---
    void openWindow(int window, int thread, const WindowDesc& desc,
                    const std::vector<ControlUpdate>& initial) override;
    void update(int window, const ControlUpdate& u) override;
    void focus(int window, int control) override;
    void setBlocked(int window, bool blocked) override;
    void bringToFront(int window) override;
    void closeWindow(int window) override;
    void showDialog(const DialogRequest& r) override;
    void showHelp(const QString& helpDir, const QString& topic) override;
    void setBusy(int thread, bool busy) override;

    // --- looking ---
    // Waits until every procedure thread of the current runtime is idle.
    void waitIdle();
    // Open windows' handles, the active one last.
    std::vector<int> windows() const;
    // The active window: the most recently opened or brought forward that takes input; 0 none.
    int active() const;
    // The window that has the focus: the front one unless a dialog is above it; 0 none.
    int focusWindow() const;
    // True while procedure thread `thread` shows the wait cursor.
    bool busy(int thread) const;
    // The open window with exactly this caption (the most recent), 0 when none. A caption
    // ending in '*' matches every caption that begins with the text before it.
    int findWindow(const QString& caption) const;
    // A copy of a window's model; nullopt when it is not open.
    std::optional<Win> window(int handle) const;
    // The control of `window` a user would call `what`; 0 when none.
    int findControl(int window, const QString& what) const;
    // Shown text of a control; nullopt when there is no such control.
    std::optional<QString> value(int window, const QString& what) const;
    // The list a user works in: the focused control when it is a list, else the first list.
    int currentList(int window) const;
    // Dialogs shown and not yet answered, oldest first.
    std::vector<DialogRequest> dialogs() const;
    // Help topics shown so far, with the help folder, in order.
    QStringList helpShown() const;

    // --- acting (each returns "" or the reason it failed) ---
    QString type(int window, const QString& what, const QString& text);
    // Drop list, combo or radio item; list row containing the text; tab of a sheet.
    QString choose(int window, const QString& what, const QString& item);
    // A button by text or tip, or a menu item by text or tip.
    QString press(int window, const QString& what);
    // The menu item reached through `path` ("&Funkce", "F4  Adresář").
    QString menu(int window, const QStringList& path);
    // A key to the focused control (its alert keys, the window's alert keys, list scrolling,
    // Enter = the default button, Esc = close).
    QString key(int window, const QString& keyName);
    // Highlights row `row` (1-based) of a list.
    QString selectRow(int window, int list, int row);
    // Scrolls a list as its scroll bar would: `event` is EvScrollUp … EvScrollBottom, or
    // EvScrollDrag with the thumb position `value` (0..100).
    QString scroll(int window, int list, int event, int value = 0);
    // Clicks the header of column `column` (from 1) of `list`.
    QString clickHeader(int window, int list, int column);
    // Types `text` into a list that takes typed letters, without a pause between the keys
    // (the list gets the focus first).
    QString typeKeys(int window, int list, const QString& text);
    // Turns the mouse wheel by `delta` (120 a notch, positive away from the user) with the
    // mouse over control `under` (0: over none).
    QString wheel(int window, int under, int delta);
    QString close(int window);
    // Brings a window to the front as a click on it would.
    QString activate(int window);
    // Moves the focus into a control as a click or the Tab key would.
    QString enter(int window, const QString& what);
    // Answers the oldest dialog: a message box by button label ("&Ano" or "Ano"), a popup by
    // item text, any other dialog with the text ("" = cancel).
    QString answer(const QString& choice);

private:
    Win* win(int handle);
    const Win* win(int handle) const;
    QString usable(const Win* w, const Control* c) const;
    void post(int window, Event e);
    // Posts `events` to list `list` when it can take input (and `check` finds nothing against
    // it); `focus`: the list takes the focus first, as a click into it would.
    QString listAction(int window, int list, const std::vector<Event>& events, bool focus,
                       const std::function<QString(const Win&, const Control&)>& check = {});
    static void addMenu(Win& w, const MenuItem& m);
    // Under the lock: the window that has the focus by the model.
    int frontLocked() const;
    // Under the lock: sends EvLoseFocus and EvGainFocus when the focus went to another window.
    // The events are posted while the model is locked, so that concurrent changes reach every
    // queue in the order in which they changed the model.
    void refocusLocked();
    // Under the lock: a user acts on `w`: it comes to the front, and when `control` is another
    // than the focused one, the focus moves there with EvSelected.
    void userFocusLocked(Win& w, int control);

    mutable std::mutex m_;
    std::map<int, Win> windows_;
    std::vector<int> order_; // activation order, the active one last
    int focused_ = 0;        // the window that was last told it has the focus
    std::set<int> busy_;     // threads showing the wait cursor
    std::vector<DialogRequest> dialogs_;
    QStringList help_;
};

// Compares texts as a user reads them: without '&' markers and surrounding blanks.
bool sameLabel(const QString& a, const QString& b);

} // namespace tvx::win
