#pragma once
// How the program shows its windows. Start-up is the same for every way; only its hooks for
// messages and for the main frame differ:
//
//   Windows  the real window system; messages are message boxes
//   Script   --script FILE: the main frame runs on the headless back end under the script,
//            with no display; messages and the script's outcome go to standard error
//   StandIn  --wait-stdin: no windows at all; the frame is a stand-in that waits for standard
//            input to close (tests hold a running copy with it)
//   NoDisplay the window system cannot be reached: messages go to standard error and the
//            program ends with ExitNoDisplay instead of running the frame

#include "app/StartOptions.h"
#include "app/Startup.h"

namespace tvx::app {

// Exit codes besides those of runStartup.
constexpr int ExitScriptFailed = 3;     // a script line did not hold
constexpr int ExitNoDisplay = 4;        // the frame has no window system to show on
constexpr int ExitScreenshotFailed = 5; // --screenshot could not write its picture

enum class FrontEnd { Windows, Script, StandIn, NoDisplay };

// The front end the options ask for, given whether a display can be reached.
FrontEnd frontEnd(const StartOptions& options, bool displayReachable);

// Whether the window system can be reached, judged without opening it (opening a display
// that is not there ends the process).
bool displayAvailable();

// Start-up hooks for `fe`. Windows requires a QApplication, the others a QCoreApplication.
// The two that run procedures (Windows, Script) prepare the procedures' services
// (prepareProcedureServices) as their initialisation step and run the initialisation
// procedure (Inicialize) on the main frame's thread before the frame (runProgram): its window
// needs the window runtime that the frame runs on. An end the initialisation or the login
// asks for (endProgram) becomes the main frame's exit code.
StartupHooks shellHooks(const StartOptions& options, FrontEnd fe);

} // namespace tvx::app
