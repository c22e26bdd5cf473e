#pragma once
// How a maintenance procedure ends the program: in order, so that the main frame closes and
// start-up saves the settings as after "Konec programu".

#include <functional>

namespace tvx::maint {

// Replaces the way the program is ended (the program's shell and tests set it; empty restores
// the default). Set it before procedures run.
void setProgramEnd(std::function<void()> end);

// Ends the program: by default asks the main frame, the first procedure thread, to close.
void endProgram();

} // namespace tvx::maint
