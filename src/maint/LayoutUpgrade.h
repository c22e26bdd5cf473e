#pragma once
// Record files that an earlier version of the program wrote in an earlier layout (see
// dict::earlierLayouts()) brought to the current one: each record's fields copied by name into
// a new file built beside the old, which then takes the old one's place in one rename. Killed
// at any point, the directory holds the old file or the new one whole, and the next start
// upgrades what is still old.

#include <QString>

namespace tvx::maint {

// Upgrades every record file of directory `dir` found in an earlier layout. Returns "" when
// every file has the current layout (or is missing); else the text for the user naming the
// file that could not be upgraded (it stays as it was). Needs every station of the older
// version to have ended: a file open elsewhere is not touched.
QString upgradeRecordFiles(const QString& dir);

} // namespace tvx::maint
