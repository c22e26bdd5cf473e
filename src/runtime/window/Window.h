#pragma once
// A procedure's window: opened from a description on the procedure's thread, driven by its
// event loop, closed when the procedure is done with it (at the latest by the destructor).
//
//     Window w(desc);
//     w.open();
//     while (w.next()) {
//         if (w.event() == EvAccepted && w.field() == OkButton && w.acceptAll()) continue;
//         if (w.event() == EvCompleted) w.close();
//     }
//
// Values: controls bound to variables show the variables' values through their pictures when
// the window opens and on display(); an accepted input is parsed by the picture and stored at
// once; input that does not fit arrives as EvRejected and the focus stays on the control.
// Closing: after EvCloseWindow or EvCloseDown the window closes at the next call of next()
// unless the procedure called cycle() in between.
//
// Every member must be called on the thread that opened the window.

#include "runtime/window/Backend.h"
#include "runtime/window/Events.h"
#include "runtime/window/WindowDesc.h"

#include <map>

namespace tvx::win {

class Runtime;

class Window {
public:
    explicit Window(WindowDesc desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the window above the thread's other windows (which then take no input) and
    // queues EvOpenWindow. Requires a Runtime.
    void open();
    bool isOpen() const { return handle_ != 0; }
    // The window's handle for posting from other threads; 0 when not open.
    int handle() const { return handle_; }
    const WindowDesc& desc() const { return desc_; }

    // --- the event loop ---
    // Waits for the next event of this window; false when the window has closed.
    bool next();
    int event() const { return cur_.code; }
    int field() const { return cur_.control; }
    int keyCode() const { return cur_.key; }
    // The event's value: new text, chosen row or thumb position.
    const QString& value() const { return cur_.value; }
    // Keeps the window open after EvCloseWindow/EvCloseDown.
    void cycle() { closePending_ = false; }
    // Queues an event for this window (control 0 = a window event).
    void post(int code, int control = 0);
    // Closes the window now; queued events of the window are dropped.
    void close();

    // --- values ---
    // Shows the bound variables' current values (control 0 = every bound control).
    void display(int control = 0);
    // Checks every editable field in layout order: its text must fit its picture and a
    // required field must not be empty. All good: stores every value and queues EvCompleted,
    // returns true. Otherwise queues EvRejected for the first bad field, focuses it, and
    // returns false, storing nothing.
    bool acceptAll();

    // --- properties (numbers or names, see Prop) ---
    void setProp(int control, Prop p, const QString& value);
    // Sets a property by name; false for an unknown name.
    bool setProp(int control, const QString& name, const QString& value);
    QString prop(int control, Prop p) const;
    QString text(int control) const { return prop(control, Prop::Text); }
    void setText(int control, const QString& t) { setProp(control, Prop::Text, t); }
    void enable(int control, bool on = true);
    void disable(int control) { enable(control, false); }
    void hide(int control, bool on = true);
    void unhide(int control) { hide(control, false); }
    void setReadOnly(int control, bool on = true);
    // The control's text colour ("#rrggbb"); empty gives it the default back.
    void setColour(int control, const QString& colour) { setProp(control, Prop::Colour, colour); }
    void setCaption(const QString& caption) { setProp(0, Prop::Caption, caption); }
    // Moves the focus (select) to a control.
    void select(int control);
    int focused() const { return focus_; }
    void setItems(int control, const QStringList& items);
    // Replaces a list's rows (the page the procedure shows) and highlights `choice` (1-based).
    void setRows(int list, std::vector<ListRow> rows, int choice);
    const std::vector<ListRow>& rows(int list) const;
    int choice(int list) const;
    void setChoice(int list, int row);
    // Starts (hundredths > 0) or stops an EvTimer every `hundredths` of a second.
    void setTimer(int hundredths);

    // --- dialogs owned by this window ---
    // A popup menu; returns the chosen item number (1-based), 0 when none was chosen.
    // Items: "-" separator, "~" prefix disabled.
    int popup(const QStringList& items);
    // Shows the window's help topic.
    void help();

private:
    struct State {
        const ControlDesc* desc = nullptr;
        QString text;
        bool enabled = true;
        bool hidden = false;
        bool readOnly = false;
        int choice = 0;
        int sort = 0; // a list's sorted column (Prop::Sort)
        QString colour;
        QStringList items;
        std::vector<ListRow> rows;
    };

    State* state(int control);
    const State* state(int control) const;
    bool translate(Event& e);
    bool takeInput(Event& e, State& s);
    std::optional<QString> parse(const State& s, const QString& typed) const;
    QString shown(const State& s) const;
    void send(int control, Prop p, const QString& text);
    void send(ControlUpdate u);
    bool allowsKey(const State* s, int key) const;
    void addMenuStates(const MenuItem& m);

    WindowDesc desc_;
    std::list<ControlDesc> menuDescs_;
    Runtime* rt_ = nullptr;
    int handle_ = 0;
    std::map<int, State> states_;
    Event cur_;
    bool closePending_ = false;
    int focus_ = 0;
    QString caption_;
    QString status_;
};

} // namespace tvx::win
