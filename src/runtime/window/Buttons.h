#pragma once
// The buttons of a message box, one bit each. Every layer that asks a question uses these
// bits: the window runtime shows them, the error manager and the window manager ask with them.
// A box returns the bit of the button pressed (0 when it was closed without a button).
//
// The bit order is the order of the button labels ("OK,&Ano,&Ne,…"): do not renumber.

namespace tvx {

enum MessageButton : int {
    ButtonOk = 1,
    ButtonYes = 2,
    ButtonNo = 4,
    ButtonAbort = 8,
    ButtonRetry = 16,
    ButtonIgnore = 32,
    ButtonCancel = 64,
    ButtonHelp = 128,
};

} // namespace tvx
