#pragma once
// Exact sums of rounded products over a record file's table, worked out by SQLite in integers:
// each decimal column is taken as its scaled integer (a REAL column holds its decimal exactly
// to the field's places), so no amount passes through binary floating point. Internal to the
// runtime: View::sumProducts uses it.

#include "runtime/files/View.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace tvx {

class SqliteFile;

// Registers the aggregate the sums use on a connection (with the collations).
void registerProductSums(sqlite3* db);

// The count of the records of `file` that meet `where` (empty: all) and each sum of `sums`.
// False when the database cannot give them exactly: a field that is no decimal column, a value
// a record read would refuse, a product beyond 2^62, an overflowing sum, a record kept as
// bytes, or any SQL failure.
bool sumInDatabase(SqliteFile& file, const std::string& where,
                   const std::vector<View::ProductSum>& sums, std::int64_t& count,
                   std::vector<Decimal>& out);

} // namespace tvx
