#pragma once
// The record files that the maintenance procedures treat, in the orders in which they treat
// them, and the names of the archives of a closed year.

#include "dict/Dictionary.h"

#include <QString>
#include <vector>

namespace tvx::maint {

// The 29 record files of a backup and a restore, in the order of the copies.
const std::vector<dict::FileId>& backupOrder();

// The program's further record files (the VAT-rate table) that a backup, a restore and a reindex
// take after the 29 files. A backup made before such a file existed lacks it; a restore then
// leaves the data directory's own copy in place. A file the program adds later goes here only.
const std::vector<dict::FileId>& programFiles();

// The disk names of everything a backup takes, in order: the record files under their current
// names (the per-year files under the names the login chose), then programFiles().
std::vector<QString> backupNames();

// The record files in the order of a reindex: the 29, then programFiles().
const std::vector<dict::FileId>& reindexOrder();

// The fifteen per-year document files in the order a year transfer sets them aside.
const std::vector<dict::FileId>& yearTransferOrder();

// The archive name of per-year file `id` for accounting year `year` (0..99): the base name in
// lower case, the year in two digits and ".tps" ("fak_dat03.tps"). The login finds it
// whatever the case of the name it looks for.
QString archiveName(dict::FileId id, int year);

// The name under which `name` exists in directory `dir` (ignoring case), else `name` itself.
QString foundName(const QString& dir, const QString& name);

} // namespace tvx::maint
