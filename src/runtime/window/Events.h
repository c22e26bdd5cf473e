#pragma once
// Event and key codes of the window runtime. The numeric values are part of the procedures'
// vocabulary (procedures compare against them and post them): never change a value.

#include <QString>

namespace tvx::win {

// Events a procedure takes from its window's loop. Control events carry a control id; window
// events carry control 0.
enum EventCode : int {
    EvInput = -1, // back ends only: the user changed a field's text (value = the text);
                  // the window turns it into EvAccepted or EvRejected
    EvNone = 0,
    EvAccepted = 1,     // a control's new value was accepted (or a button/menu item pressed)
    EvNewSelection = 2, // a list's highlighted row, a drop list's choice or a tab changed
    EvScrollUp = 3,
    EvScrollDown = 4,
    EvPageUp = 5,
    EvPageDown = 6,
    EvScrollTop = 7,
    EvScrollBottom = 8,
    EvAlertKey = 15,   // a key registered as alert key of the control was pressed
    EvScrollDrag = 20, // the list's thumb was dragged; value = position 0..100
    EvRejected = 26,   // the control's text did not fit its picture; the focus stays there
    EvSelected = 257,  // a control received the focus
    EvCloseWindow = 513,
    EvCloseDown = 514, // the program is ending
    EvOpenWindow = 515,
    EvLoseFocus = 516,
    EvGainFocus = 517,
    EvForeground = 518, // the window was brought to the front (a second start of a single copy)
    EvCompleted = 549,  // the accept-all pass found every control valid
    EvSized = 561,
    EvTimer = 562,
    EvHeaderClicked = 563, // a list's column header was clicked; value = the column, from 1
    EvTyped = 564,         // characters typed into a list that takes them (FlagTyping); value =
                           // the characters
    EvUser = 1024          // window-specific events of procedures start here
};

// Key codes: base key plus modifier offsets (Shift 256, Ctrl 512, Alt 1024).
enum KeyCode : int {
    KeyNone = 0,
    KeyMouseLeft = 1,
    KeyMouseRight = 2,
    KeyMouseLeft2 = 5, // double click
    KeyBackspace = 8,
    KeyTab = 9,
    KeyEnter = 13,
    KeyEsc = 27,
    KeySpace = 32,
    KeyPgUp = 33,
    KeyPgDn = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyInsert = 45,
    KeyDelete = 46,
    KeyMouseRightUp = 130, // right mouse button released over a control
    KeyF1 = 112,           // F1..F12 = 112..123
    KeyQuote = 222,        // the ' key
    KeyShift = 256,
    KeyCtrl = 512,
    KeyAlt = 1024,
    KeyShiftEnter = KeyShift + KeyEnter, // 269
    KeyCtrlEnter = KeyCtrl + KeyEnter,   // 525
    KeyDitto = KeyCtrl + KeyQuote,       // 734: copies a field's remembered value into it
};

// Parses a key name such as "Ctrl+F", "F3", "Insert", "Shift+Enter", "DoubleClick",
// "RightClick", "Ctrl+'" (names case-insensitive; "Quote" also names the ' key). Returns
// KeyNone for an unknown name.
int keyFromName(const QString& name);

// The name of a key code in the form keyFromName reads back; empty for KeyNone.
QString keyName(int code);

// One event in a thread's queue.
struct Event {
    int code = EvNone;
    int window = 0;  // window handle the event is for
    int control = 0; // 0 = window event
    int key = 0;     // for EvAlertKey
    QString value;   // new text (input), chosen row/item (selection), thumb position (drag)
};

} // namespace tvx::win
