#pragma once
// The main frame: the application window with the program's menu and toolbar. Every function
// of the program is started from here; when the frame closes, the program ends.
//
// Functions whose procedures are not in the program yet answer with a short message that says
// so, under the name of the item chosen, so that the menu never pretends to work.

namespace tvx::app {

// The frame's procedure name: its thread, its window placement and its messages go by it.
inline constexpr char16_t MainFrameName[] = u"Programove_okno";

// Runs the main frame on the calling procedure thread until the user ends the program or the
// runtime closes down. Requires a window runtime (tvx::win::Runtime).
void Programove_okno();

} // namespace tvx::app
