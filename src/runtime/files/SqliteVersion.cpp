/*
 * Returns the version string of the SQLite library linked into the program.
 */
#include "runtime/files/SqliteFile.h"

#include <sqlite3.h>

namespace tvx {

std::string sqliteVersion()
{
    return sqlite3_libversion();
}

} // namespace tvx
