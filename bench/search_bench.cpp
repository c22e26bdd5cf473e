// Wildcard searches, each beside plain SQLite doing the same work in the same run:
//
//  - one evaluation of MATCH(RIGHT(ADR:NAZEV,65535),'*'&RIGHT('b',65535)) on a name that does
//    not end in b (the widths are limited to 4096, so SQLite gets texts of 4096);
//  - the list search's walk for '*a*a*a*a*a*b' (ignoring case) over 100,000 names of 50
//    characters, none of which matches, so every record is read and tested: through a view
//    of a record file, the search loop and the compiled expression; SQLite scans a table of
//    the same names with GLOB;
//  - the matcher alone over the same names in memory.
//
// Run: tvx_bench_search [--benchmark_filter=...]. The files are built once per run in a
// temporary directory.

#include "runtime/expr/Expression.h"
#include "runtime/files/RecordFile.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"
#include "runtime/files/View.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Wildcard.h"
#include "ui/RecordSearch.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace tvx;

namespace {

constexpr int Names = 100000;
constexpr int NameWidth = 50;
const char* const Pattern = "*a*a*a*a*a*b";

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string pathOf(const char* name)
{
    return tempDir().filePath(QString::fromUtf8(name)).toStdString();
}

// 100,000 names of 50 letters, rich in a and A but without b: the search has to read them
// all, and the matcher places many a's before it finds no b.
const std::vector<std::string>& names()
{
    static const std::vector<std::string> all = [] {
        std::mt19937 random(11);
        const std::string letters = "aaaaAAcdefghijklmnopqrstuvwxyz";
        std::vector<std::string> out(Names);
        for (std::string& n : out) {
            n.resize(NameWidth);
            for (char& c : n) {
                c = letters[random() % letters.size()];
            }
        }
        return out;
    }();
    return all;
}

FileDecl adrDecl()
{
    FileDecl d;
    d.label = "ADR_DAT";
    d.prefix = "ADR";
    d.diskName = pathOf("adr.tps");
    d.recordSize = 56;
    d.fields = {{"KOD", FieldType::Long, 0, 4}, {"NAZEV", FieldType::String, 4, 52}};
    d.keys = {{"KeyKod", {{0}}, true, true}};
    return d;
}

// The record file of the names, made at first use.
RecordFile& adrFile()
{
    static std::unique_ptr<RecordFile> file = [] {
        auto f = makeSqliteFile(adrDecl());
        if (f->create() != 0 || f->open() != 0) {
            std::abort();
        }
        Transaction t;
        t.add(f.get());
        t.begin(10);
        for (int i = 0; i < Names; ++i) {
            f->clearRecord();
            const std::int32_t kod = i + 1;
            std::memcpy(f->record(), &kod, 4);
            cp1250::assignString(f->record() + 4, 52, names()[static_cast<std::size_t>(i)]);
            if (f->add() != 0) {
                std::abort();
            }
        }
        t.commit();
        return f;
    }();
    return *file;
}

// The same names in a plain SQLite table.
sqlite3* rawNames()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(pathOf("raw.db").c_str(), &d) != SQLITE_OK) {
            std::abort();
        }
        sqlite3_exec(d, "CREATE TABLE adr(kod INTEGER PRIMARY KEY, nazev TEXT); BEGIN;", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d, "INSERT INTO adr(nazev) VALUES(?1)", -1, &st, nullptr);
        for (const std::string& n : names()) {
            sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(d, "COMMIT;", nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

// ---- MATCH(RIGHT(name,65535),'*'&RIGHT('b',65535)) on one record ----

void BM_MatchWideRight_Expr(benchmark::State& state)
{
    char field[52];
    cp1250::assignString(field, 52, names()[0]);
    expr::MapBinder binder;
    binder.bind("ADR:NAZEV", expr::Binding::field(expr::Binding::Kind::String, field, 52));
    expr::Expression e =
        expr::Expression::compile("MATCH(RIGHT(ADR:NAZEV,65535),'*'&RIGHT('b',65535))", binder);
    if (!e.isValid()) {
        state.SkipWithError("expression");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.test());
    }
}

void BM_MatchWideRight_Raw(benchmark::State& state)
{
    sqlite3* db = rawNames();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT printf('%4096s', ?1) GLOB '*' || printf('%4096s', 'b')", -1, &st,
                       nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, names()[0].c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// ---- The list search for *a*a*a*a*a*b over 100,000 names ----

void BM_Search100k_Driver(benchmark::State& state)
{
    RecordFile& f = adrFile();
    View v(&f);
    v.setOrder(QStringLiteral("ADR:KOD"));
    expr::MapBinder binder;
    binder.bind("ADR:NAZEV", expr::Binding::field(expr::Binding::Kind::String, f.record() + 4, 52));
    expr::Expression e =
        expr::Expression::compile("MATCH(ADR:NAZEV,'" + std::string(Pattern) + "',17)", binder);
    ui::RecordSearch search;
    search.Next = [&] { return v.next() == 0; };
    search.Fits = [&] { return e.test(); };
    for (auto _ : state) {
        v.set();
        if (search.Run() != ui::SearchResult::NotFound || search.Examined() != Names) {
            state.SkipWithError("the search must read every name and find none");
        }
    }
    state.SetItemsProcessed(state.iterations() * Names);
}

void BM_Search100k_Raw(benchmark::State& state)
{
    sqlite3* db = rawNames();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT kod FROM adr WHERE upper(nazev) GLOB upper(?1) LIMIT 1", -1, &st,
                       nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, Pattern, -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) {
            state.SkipWithError("no name may match");
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * Names);
}

// ---- The matcher alone over the names in memory ----

void BM_Search100k_MatcherOnly(benchmark::State& state)
{
    WildcardMatcher m;
    for (auto _ : state) {
        int found = 0;
        for (const std::string& n : names()) {
            found += m.match(n, Pattern, true) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * Names);
}

} // namespace

BENCHMARK(BM_MatchWideRight_Expr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchWideRight_Raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search100k_Driver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search100k_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search100k_MatcherOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
