#pragma once
// The start-up initialisation: a small window with a progress bar while the program loads
// the firm's identity and texts, counts the start, adds the administrator after a fresh
// installation, installs the runtime's Czech texts, sets the per-year file names to the
// current year and picks a default warehouse.
//
// Runs on a procedure thread, in the data directory, before the main frame.

namespace tvx::app {

// The procedure's name: its window placement and its messages go by it.
inline constexpr char16_t InicializeName[] = u"Inicialize";

// The marker file a fresh installation leaves in the data directory.
inline constexpr char InstallMarker[] = "INSTALL.LOG";

enum class Pace {
    Readable, // short pauses between the steps, so that the window can be seen and read
    AtOnce,   // no pauses (tests)
};

// Returns true when the program may go on. Otherwise the user has been told why (the file
// error message) and the end of the program has been asked for with the error code
// (endProgram).
bool Inicialize(Pace pace = Pace::Readable);

} // namespace tvx::app
