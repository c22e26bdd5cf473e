#pragma once
// Ending the program from inside a procedure (a third wrong password, a company file that
// cannot be read): the procedure asks for the end with an exit code and returns; the main
// frame then closes without the orderly end's saving of the settings, and start-up ends the
// process with the code. Nothing is torn down under a running procedure's feet.

#include <optional>

namespace tvx::app {

// Asks the program to end with `exitCode`. The first request wins.
void endProgram(int exitCode);
// The exit code asked for, nullopt while the program is to go on.
std::optional<int> programEndRequested();
// Forgets a request (start-up of a new run; tests).
void clearProgramEnd();

} // namespace tvx::app
