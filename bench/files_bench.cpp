// The SQLite record-file driver against plain SQLite statements doing the same work on the same
// files: adding records, reading them in key order, fetching a page of 20 from the middle of a
// big file, and a filtered view.
//
// Run: tvx_bench_files [--benchmark_filter=...]. The big file (1,000,000 records) is built once
// per run in a temporary directory.

#include "runtime/files/ColumnText.h"
#include "runtime/files/RecordFile.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"
#include "runtime/files/View.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Decimal.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>

using namespace tvx;

namespace {

enum { Cislo, Nazev, Mesto, Castka };
enum { KeyCislo, KeyNazev };

FileDecl benchDecl(const std::string& path)
{
    FileDecl d;
    d.label = "BEN_DAT";
    d.prefix = "BEN";
    d.diskName = path;
    d.recordSize = 64;
    d.fields = {{"CISLO", FieldType::Long, 0, 4},
                {"NAZEV", FieldType::String, 4, 30},
                {"MESTO", FieldType::String, 34, 20},
                {"CASTKA", FieldType::Decimal, 54, 6, 2}};
    d.keys = {{"KeyCislo", {{Cislo}}, true, true}, {"KeyNazev", {{Nazev}}, false, false, true}};
    return d;
}

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string pathOf(const char* name)
{
    return tempDir().filePath(QString::fromUtf8(name)).toStdString();
}

// Record i: number i, a name that sorts differently from the number, a city and an amount.
// The name is formatted straight in Windows-1250, as the raw side formats its UTF-8 text, so
// that neither side times a text conversion of the benchmark's own.
void fill(RecordFile& f, int i)
{
    f.clearRecord();
    char* r = f.record();
    const std::int32_t n = i;
    std::memcpy(r, &n, 4);
    char name[32];
    const int len = std::snprintf(name, sizeof name, "Jm\xe9no %07d", (i * 7919) % 1000003);
    cp1250::assignString(r + 4, 30, std::string_view(name, static_cast<std::size_t>(len)));
    cp1250::assignString(r + 34, 20, i % 3 == 0 ? "Brno" : "Praha");
    Decimal::fromScaled(i % 100000, 2).pack(reinterpret_cast<std::uint8_t*>(r + 54), 6, 2);
}

// Adds records 1..count to the open file `f` in one transaction.
void addRecords(RecordFile* f, int count)
{
    Transaction t;
    t.add(f);
    t.begin(10);
    for (int i = 1; i <= count; ++i) {
        fill(*f, i);
        if (f->add() != 0)
            std::abort();
    }
    t.commit();
}

// A created file with `count` records.
std::unique_ptr<RecordFile> makeFile(const char* name, int count)
{
    auto f = makeSqliteFile(benchDecl(pathOf(name)));
    if (f->create() != 0 || f->open() != 0)
        std::abort();
    addRecords(f.get(), count);
    return f;
}

sqlite3* rawOpen(const char* name)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(pathOf(name).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    // The key of names compares by the same collation as the driver's.
    sqlite3_create_collation(
        db, "TVXCI", SQLITE_UTF8, nullptr, [](void*, int la, const void* a, int lb, const void* b) {
            return columntext::compareUtf8(
                std::string_view(static_cast<const char*>(a), static_cast<size_t>(la)),
                std::string_view(static_cast<const char*>(b), static_cast<size_t>(lb)), true);
        });
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                 nullptr);
    return db;
}

constexpr int Small = 100000;
constexpr int Big = 1000000;

// ---- Adding 100,000 records in one transaction ----

void BM_Add100k_Driver(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto f = makeFile("add.tps", 0);
        state.ResumeTiming();
        addRecords(f.get(), Small);
    }
    state.SetItemsProcessed(state.iterations() * Small);
}

// The same rows as fill() makes, bound straight from their values.
void BM_Add100k_Raw(benchmark::State& state)
{
    makeFile("addraw.tps", 0); // the same schema, empty
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = rawOpen("addraw.tps");
        sqlite3_exec(db, "DELETE FROM BEN_DAT", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO BEN_DAT(ver, tvx_raw, CISLO, NAZEV, MESTO, CASTKA) "
                           "VALUES(1, NULL, ?1, ?2, ?3, ?4)",
                           -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char name[32];
        for (int i = 1; i <= Small; ++i) {
            sqlite3_bind_int(st, 1, i);
            const int n = std::snprintf(name, sizeof name, "Jméno %07d", (i * 7919) % 1000003);
            sqlite3_bind_text(st, 2, name, n, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, i % 3 == 0 ? "Brno" : "Praha", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 4, (i % 100000) / 100.0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * Small);
}

// Reads the columns of the row `st` stands on, as a program reading the table would.
void readColumns(sqlite3_stmt* st)
{
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
    benchmark::DoNotOptimize(sqlite3_column_blob(st, 2));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 3));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 5));
    benchmark::DoNotOptimize(sqlite3_column_double(st, 6));
}

constexpr const char* RawColumns =
    "SELECT pos, ver, tvx_raw, CISLO, NAZEV, MESTO, CASTKA FROM BEN_DAT ";

// ---- Reading 100,000 records in the order of a text key ----

RecordFile& smallFile()
{
    static auto f = makeFile("small.tps", Small);
    return *f;
}

void BM_ReadKeyOrder100k_Driver(benchmark::State& state)
{
    RecordFile& f = smallFile();
    for (auto _ : state) {
        int n = 0;
        f.set(KeyNazev);
        while (f.next() == 0)
            ++n;
        if (n != Small)
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * Small);
}

void BM_ReadKeyOrder100k_Raw(benchmark::State& state)
{
    smallFile();
    sqlite3* db = rawOpen("small.tps");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string(RawColumns) + "ORDER BY NAZEV COLLATE TVXCI, pos").c_str(),
                       -1, &st, nullptr);
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            readColumns(st);
            ++n;
        }
        sqlite3_reset(st);
        if (n != Small)
            state.SkipWithError("wrong count");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Small);
}

// ---- One page of 20 records from the middle of a 1,000,000-record file, by key ----

RecordFile& bigFile()
{
    static auto f = makeFile("big.tps", Big);
    return *f;
}

const char* middleName()
{
    return "Jm\xe9no 0500000";
} // Windows-1250

void BM_PageOf20FromMiddle_Driver(benchmark::State& state)
{
    RecordFile& f = bigFile();
    for (auto _ : state) {
        f.clearRecord();
        cp1250::assignString(f.record() + 4, 30, middleName());
        f.setFromRecord(KeyNazev);
        for (int i = 0; i < 20; ++i)
            if (f.next() != 0)
                state.SkipWithError("short page");
    }
    state.SetItemsProcessed(state.iterations() * 20);
}

void BM_PageOf20FromMiddle_Raw(benchmark::State& state)
{
    bigFile();
    sqlite3* db = rawOpen("big.tps");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        (std::string(RawColumns) +
         "WHERE NAZEV COLLATE TVXCI >= ?1 ORDER BY NAZEV COLLATE TVXCI, pos LIMIT 20")
            .c_str(),
        -1, &st, nullptr);
    const std::string middle = cp1250::toUnicode(middleName()).toStdString();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, middle.data(), static_cast<int>(middle.size()), SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            readColumns(st);
            ++n;
        }
        sqlite3_reset(st);
        if (n != 20)
            state.SkipWithError("short page");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * 20);
}

// ---- A view over 100,000 records with a filter, in number order ----

void BM_FilteredView100k_Driver(benchmark::State& state)
{
    RecordFile& f = smallFile();
    View v(&f);
    v.setOrder(QStringLiteral("BEN:CISLO"));
    v.setFilter(QStringLiteral("BEN:CASTKA > 500 AND BEN:MESTO = 'Brno'"));
    for (auto _ : state) {
        int n = 0;
        v.set();
        while (v.next() == 0)
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * Small);
}

// The view's filter as a WHERE of the same statement.
void BM_FilteredView100k_Raw(benchmark::State& state)
{
    smallFile();
    sqlite3* db = rawOpen("small.tps");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        (std::string(RawColumns) + "WHERE CASTKA > 500 AND MESTO = 'Brno' ORDER BY CISLO").c_str(),
        -1, &st, nullptr);
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            readColumns(st);
            ++n;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Small);
}

} // namespace

BENCHMARK(BM_Add100k_Driver)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Add100k_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadKeyOrder100k_Driver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKeyOrder100k_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOf20FromMiddle_Driver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageOf20FromMiddle_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilteredView100k_Driver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredView100k_Raw)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
