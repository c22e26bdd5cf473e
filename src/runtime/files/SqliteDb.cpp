#include "runtime/files/SqliteDb.h"

#include "runtime/expr/SqlFilter.h"
#include "runtime/files/ColumnText.h"
#include "runtime/files/ProductSums.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Decimal.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace tvx::sqlitedb {
namespace {

// Texts in the columns are UTF-8; keys order them by the Windows-1250 collation.
int collate(void* caseInsensitive, int la, const void* a, int lb, const void* b)
{
    return columntext::compareUtf8(
        std::string_view(static_cast<const char*>(a), static_cast<size_t>(la)),
        std::string_view(static_cast<const char*>(b), static_cast<size_t>(lb)),
        caseInsensitive != nullptr);
}

// Wide decimals are exact number texts; a text that is no number sorts first.
int collateNumber(void*, int la, const void* a, int lb, const void* b)
{
    const auto x =
        Decimal::parse(std::string_view(static_cast<const char*>(a), static_cast<size_t>(la)));
    const auto y =
        Decimal::parse(std::string_view(static_cast<const char*>(b), static_cast<size_t>(lb)));
    if (!x || !y)
        return (x ? 1 : 0) - (y ? 1 : 0);
    return *x < *y ? -1 : (*y < *x ? 1 : 0);
}

int ciTag = 1;

// UPPER() of the expressions over a UTF-8 column: the Windows-1250 upper case.
void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (p == nullptr) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string buf;
    const std::string upper = cp1250::upper(columntext::toCp1250(
        std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))), buf));
    std::string out;
    columntext::toUtf8(upper, out);
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// Waits briefly and often for a lock of another connection: SQLite's own handler backs off to
// long sleeps, and a reader that sleeps long can miss every short gap between busy writers.
int busyWait(void* budgetMs, int count)
{
    const long long budget = *static_cast<int*>(budgetMs);
    const long long spent = count < 50 ? count : 50 + (count - 50) * 5LL;
    if (spent >= budget)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 50 ? 1 : 5));
    return 1;
}

} // namespace

void registerCollations(sqlite3* db)
{
    sqlite3_create_collation(db, CollateCi, SQLITE_UTF8, &ciTag, collate);
    sqlite3_create_collation(db, CollateCs, SQLITE_UTF8, nullptr, collate);
    sqlite3_create_collation(db, collation::Number, SQLITE_UTF8, nullptr, collateNumber);
    sqlite3_create_function_v2(db, expr::SqlUpperFunction, 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               upperFunction, nullptr, nullptr, nullptr);
    registerProductSums(db);
}

int Db::open(const std::string& path, bool create, int busyMs)
{
    close();
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (m_db == nullptr)
            return SQLITE_NOMEM;
        return rc; // the handle stays for lastMessage(); close() frees it
    }
    sqlite3_extended_result_codes(m_db, 1);
    registerCollations(m_db);
    setBusyTimeout(busyMs);
    rc = exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    return rc;
}

void Db::close()
{
    finalizeAll();
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3_stmt* Db::prepare(const std::string& sql)
{
    if (m_db == nullptr)
        return nullptr;
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        return nullptr;
    m_cache.emplace(sql, st);
    return st;
}

int Db::exec(const std::string& sql)
{
    if (m_db == nullptr)
        return SQLITE_MISUSE;
    return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
}

void Db::resetAll()
{
    for (auto& [sql, st] : m_cache)
        sqlite3_reset(st);
}

void Db::finalizeAll()
{
    for (auto& [sql, st] : m_cache)
        sqlite3_finalize(st);
    m_cache.clear();
}

void Db::setBusyTimeout(int ms)
{
    m_busyMs = ms;
    if (m_db != nullptr)
        sqlite3_busy_handler(m_db, busyWait, &m_busyMs);
}

QString Db::lastMessage() const
{
    return m_db == nullptr ? QStringLiteral("out of memory")
                           : QString::fromUtf8(sqlite3_errmsg(m_db));
}

void bind(sqlite3_stmt* st, int i, const SqlValue& v, bool copy)
{
    switch (v.type) {
    case SqlValue::Type::Null:
        sqlite3_bind_null(st, i);
        break;
    case SqlValue::Type::Integer:
        sqlite3_bind_int64(st, i, v.integer);
        break;
    case SqlValue::Type::Real:
        sqlite3_bind_double(st, i, v.real);
        break;
    case SqlValue::Type::Text:
        sqlite3_bind_text(st, i, v.text.data(), static_cast<int>(v.text.size()),
                          copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
}

SqlValue value(sqlite3_value* v)
{
    SqlValue out;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out.type = SqlValue::Type::Integer;
        out.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        out.type = SqlValue::Type::Real;
        out.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        out.type = SqlValue::Type::Text;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        out.text =
            std::string_view(p != nullptr ? p : "",
                             p != nullptr ? static_cast<std::size_t>(sqlite3_value_bytes(v)) : 0);
        break;
    }
    default:
        break;
    }
    return out;
}

SqlValue column(sqlite3_stmt* st, int i)
{
    // One call into the statement; asking the column for its type, text and size makes three.
    // The value is unprotected, which is safe: a connection is used by one thread at a time
    // and opened without a mutex, so the column calls hold none either.
    return value(sqlite3_column_value(st, i));
}

int attachLimit()
{
    static const int limit = [] {
        int n = 10; // the library's usual default, should even an in-memory open fail
        sqlite3* probe = nullptr;
        if (sqlite3_open_v2(":memory:", &probe,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                            nullptr) == SQLITE_OK)
            n = sqlite3_limit(probe, SQLITE_LIMIT_ATTACHED, -1);
        sqlite3_close(probe);
        return n;
    }();
    return limit;
}

long long queryInt(Db& db, const std::string& sql, long long fallback)
{
    sqlite3_stmt* st = db.prepare(sql);
    if (st == nullptr)
        return fallback;
    long long v = fallback;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return v;
}

bool removeIgnoredJournal(const std::string& path)
{
    const std::string journal = path + "-journal";
    std::FILE* f = std::fopen(journal.c_str(), "rb");
    if (f == nullptr)
        return errno == ENOENT;
    const int first = std::fgetc(f); // EOF for an empty journal
    std::fclose(f);
    if (first != EOF && first != 0)
        return false;
    return std::remove(journal.c_str()) == 0 || errno == ENOENT;
}

} // namespace tvx::sqlitedb
