#pragma once
// The record-file driver of the program's data files (*.TPS): each file is one SQLite database.

#include "runtime/files/RecordFile.h"

#include <memory>
#include <string>

namespace tvx {

// A closed instance of a data file declared by `decl`; open() or create() it next.
std::unique_ptr<RecordFile> makeSqliteFile(const FileDecl& decl);

// The version of the SQLite library in use ("3.40.1"), for the about window.
std::string sqliteVersion();

} // namespace tvx
