#pragma once
// What the maintenance procedures share: the single-copy rule with the procedure's name on the
// error manager's stack, the event loop of a window with a start, a cancel and a help button,
// and the question whether the other windows are closed.

#include "runtime/window/SingleCopy.h"
#include "runtime/window/Window.h"

#include <QString>
#include <functional>

namespace tvx::maint {

// Runs `body` as procedure `name` for a user with the settings right (see ui/Access.h), unless
// a copy of it runs already (that copy is brought forward instead); the name is registered with
// the error manager while `body` runs.
void runOnce(win::SingleCopy& copy, const QString& name, const std::function<void()>& body);

struct WindowButtons {
    int start = 0;
    int cancel = 0;
    int help = 0;
};

// Opens `desc` and runs its event loop: the cancel button closes the window, the help button
// shows its help, and the start button calls `start`, which returns false to close it.
void runWindow(const win::WindowDesc& desc, WindowButtons buttons,
               const std::function<bool(win::Window&)>& start);

enum class Confirmation { Go, Cancelled, Closed };

// Asks "Potvrzení" whether the other windows are closed. "&Storno" shows `notDone` titled
// "Stornováno uživatelem" and gives Cancelled; a box closed without a choice gives Closed.
Confirmation confirmOthersClosed(const QString& notDone);

} // namespace tvx::maint
