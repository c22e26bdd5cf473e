#pragma once
// Finishing maintenance work that a dead process left half-done in a data directory.

#include <QString>

namespace tvx::maint {

// Undoes an interrupted restore or year transfer in directory `dir` (or completes its
// clean-up when every file had been replaced) and removes prepared files left behind. Call it
// before the data are used: at start-up, by the repair program, before a maintenance run. It
// may itself be interrupted at any point and called again.
//
// Returns "" when nothing is left to finish; else the text for the user of what is wrong (a
// file that could not be put back, or a journal naming anything but the firm's record files).
// The journal then stays untouched for a later try, and nothing outside `dir` is touched ever.
QString recoverInterruptedWork(const QString& dir);

// True when `name` can be a file of the firm's data that maintenance work replaces: a record
// file's plain name ("FAK_DAT.TPS", "fak_dat05.tps"), alone or followed by one of the
// program's own suffixes (".obnova", ".pred-obnovou", ".novy", ".pred-prevodem").
bool isDataFileName(const QString& name);

// The message for the user when recoverInterruptedWork() returned `problem`.
QString recoveryFailedText(const QString& problem);

} // namespace tvx::maint
