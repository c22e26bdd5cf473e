#pragma once
// The calling thread's relation managers of the dictionary files, wired from the definition
// tables: each file's relations with integrity (with their modes, keys and linking fields) and
// its lookups, in table order.

#include "data/RelationManager.h"
#include "dict/Dictionary.h"

namespace tvx {

// The calling thread's relation manager of `id`. At the thread's first call the managers of
// every file are made (on the thread's file managers, fileManager()) and wired; they use
// runtime transactions (UseLogout) and end with the thread.
RelationManager& relationManager(dict::FileId id);

} // namespace tvx
