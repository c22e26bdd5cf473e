#pragma once
// The record-file tables, in the order the dictionary lists them: first the documents, then
// the master data. Internal to the dictionary: other code goes through Dictionary.h.

#include "dict/Layout.h"

#include <span>

namespace tvx::dict {

std::span<const FileRow> documentTables();
std::span<const FileRow> masterTables();
// Layouts an earlier version of the program wrote, each with the label of the file it is an
// earlier form of.
std::span<const FileRow> earlierMasterTables();

} // namespace tvx::dict
