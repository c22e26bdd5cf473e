#pragma once
// The record-file driver of the program's data files (*.TPS): each file is one SQLite database.

#include "runtime/files/RecordFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvx {

// A closed instance of a data file declared by `decl`; open() or create() it next.
std::unique_ptr<RecordFile> makeSqliteFile(const FileDecl& decl);

// What checkRecordSums() found in a file.
struct RecordSumCheck {
    std::vector<std::int64_t> damaged; // positions, ascending, of records that fail their sum
    std::int64_t unsummed = 0;         // records written before the file kept checksums
};

// Reads every record of `file`, an open instance made by makeSqliteFile(), and compares it with
// the checksum written with it. A record whose contents no longer give its checksum, whose
// checksum is no number, or whose columns hold no value of their fields goes into
// `out.damaged`; a record without a checksum yet (the file was written before records had one;
// the next write of the record or a key rebuild sums it) is counted in `out.unsummed` and is no
// fault. Files with an owner password keep no checksums (sealing authenticates their records
// on every read) and give nothing here, as do other drivers' files. Ordinary reads never
// compare the checksums. Returns 0 (`out` filled in); 37 when not open; the driver's failure
// (with its text) when the records cannot be read at all.
int checkRecordSums(RecordFile& file, RecordSumCheck& out);

// The version of the SQLite library in use ("3.40.1"), for the about window.
std::string sqliteVersion();

} // namespace tvx
