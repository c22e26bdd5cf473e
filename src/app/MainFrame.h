#pragma once
// The main frame: the application window with the program's menu and toolbar. Every function
// of the program is started from here; when the frame closes, the program ends.
//
// Functions whose procedures are not in the program yet answer with a short message that says
// so, under the name of the item chosen, so that the menu never pretends to work.

#include "app/Inicialize.h"

namespace tvx::app {

// The frame's procedure name: its thread, its window placement and its messages go by it.
inline constexpr char16_t MainFrameName[] = u"Programove_okno";

// Runs the main frame on the calling procedure thread until the user ends the program or the
// runtime closes down. The frame first greets the user after a fresh installation, then runs
// the login; a login that ends the program closes the frame at once. Requires a window
// runtime (tvx::win::Runtime).
void Programove_okno();

// The program's first procedure thread: the start-up initialisation, then the main frame
// unless the initialisation ended the program.
// `pace` is the initialisation's (Pace::AtOnce for scripted runs).
void runProgram(Pace pace);

} // namespace tvx::app
