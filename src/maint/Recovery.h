#pragma once
// Finishing maintenance work that a dead process left half-done in a data directory.

#include <QString>

namespace tvx::maint {

// Undoes an interrupted restore or year transfer in directory `dir` (or completes its
// clean-up when every file had been replaced) and removes prepared files left behind. Call it
// before the data are used: at start-up, by the repair program, before a maintenance run.
// Returns false when something could not be put back (the journal then stays for a later try).
bool recoverInterruptedWork(const QString& dir);

} // namespace tvx::maint
