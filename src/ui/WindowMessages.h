#pragma once
// Message boxes of the error manager shown through the window runtime: a box blocks only the
// thread that asks, and tests and scripts answer it like any other dialog.

namespace tvx::ui {

// Makes every error manager created afterwards show its message boxes as window-runtime
// dialogs (the error manager's icons become the program's icon names). Call at start-up,
// before procedure threads run. Without a runtime in use a message answers with its default
// button.
void useWindowMessageBoxes();

} // namespace tvx::ui
