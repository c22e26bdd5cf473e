#pragma once
// The login: the user picks a user name and an accounting year and types the password. A
// correct password sets the user's rights, the logged-in user's name and the year, and points
// the per-year document files at that year's files. Three wrong passwords, "Konec" after a
// wrong one, or closing the window end the program.
//
// Runs on the main frame's thread, in the data directory.

namespace tvx::app {

// The procedure's name: the window's position is kept under it.
inline constexpr char16_t LoginName[] = u"Login";

// Returns true when a user has logged in. Otherwise the end of the program has been asked
// for (endProgram) and every right stays withdrawn.
bool Login();

} // namespace tvx::app
