#pragma once
// A SQLite connection of the record-file driver with its prepared statements. Internal to the
// runtime: nothing above src/runtime/files includes this header.

#include "runtime/files/ColumnMap.h"

#include <QString>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace tvx::sqlitedb {

// Collations registered on every connection: Windows-1250 order, case folded or not.
inline constexpr const char* CollateCi = collation::Ci;
inline constexpr const char* CollateCs = collation::Cs;

class Db {
public:
    Db() = default;
    ~Db() { close(); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Opens `path` (created when `create`), registers the collations and sets the busy timeout
    // (milliseconds), rollback journal and full synchronisation. Returns a SQLite result code.
    int open(const std::string& path, bool create, int busyMs);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    // A cached prepared statement for `sql`, reset and with its bindings cleared; nullptr when
    // it cannot be prepared (the connection's error is set).
    sqlite3_stmt* prepare(const std::string& sql);
    // Runs statements without results. Returns a SQLite result code.
    int exec(const std::string& sql);
    // Resets every cached statement, ending any read the connection still holds.
    void resetAll();
    // Drops every cached statement (after schema changes of other connections' files).
    void finalizeAll();

    void setBusyTimeout(int ms);
    QString lastMessage() const;

private:
    sqlite3* m_db = nullptr;
    int m_busyMs = 0;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
};

// Binds `v` to parameter `i`; a text is copied unless `copy` is false (it must then stay
// until the statement has run).
void bind(sqlite3_stmt* st, int i, const SqlValue& v, bool copy = true);
// Column `i` of the current row; a text points into the statement until it steps on.
SqlValue column(sqlite3_stmt* st, int i);
// The same of a value (a column's as sqlite3_column_value() gives it, or a function argument).
SqlValue value(sqlite3_value* v);

// Registers the collations and the functions of translated filters on `db`.
void registerCollations(sqlite3* db);

// How many databases the SQLite library attaches to one connection besides its main one. The
// library is built with this maximum and a connection cannot be given more at run time.
int attachLimit();

// Runs `sql` expecting one integer; `fallback` when there is no row or on error.
long long queryInt(Db& db, const std::string& sql, long long fallback = 0);

// Removes the rollback journal beside the database `path` when the storage engine ignores it:
// an empty journal, or one whose first byte is zero, which a writer leaves when it dies before
// writing the journal's header (no page of the database was changed yet). Such a journal is
// never played back nor removed by the engine. Call only while no other open of the file can
// start a change. True when no journal is left beside the file.
bool removeIgnoredJournal(const std::string& path);

} // namespace tvx::sqlitedb
