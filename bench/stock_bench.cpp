// The stock list of a warehouse with 100,000 cards (and 20,000 cards of another warehouse),
// each beside plain SQLite doing the same work in the same run:
//
//  - the totals under the list: the count of the warehouse's cards and the sums of their
//    values at average and at base price, through the stock cards' own walk (a view of the
//    card file filtered to the warehouse, exact decimals); SQLite counts and sums a table of
//    the same cards with one SELECT;
//  - the first page of the list: the warehouse's cards joined with their categories in
//    category and name order, the first 20 rows; SQLite runs the same join, order and LIMIT;
//  - a click on a column header: the same list in quantity order, read from its top (SQLite
//    again runs the same join, order and LIMIT) and from a highlighted card in its middle.
//
// Run: tvx_bench_stock [--benchmark_filter=...]. The files are built once per run in a
// temporary directory.

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"
#include "runtime/files/View.h"
#include "stock/StockCard.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>

using namespace tvx;

namespace {

constexpr int Cards = 100000;     // cards of warehouse 1
constexpr int OtherCards = 20000; // cards of warehouse 2
constexpr int Categories = 20;
constexpr int PageRows = 20;

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string pathOf(const char* name)
{
    return tempDir().filePath(QString::fromUtf8(name)).toStdString();
}

struct CardData {
    int Category;
    std::string Name;
    int QuantityCents, LowestCents, HighestCents, BaseCents;
    const char* Warehouse;
};

const std::vector<CardData>& cardData()
{
    static const std::vector<CardData> all = [] {
        std::mt19937 random(7);
        std::vector<CardData> out;
        for (int i = 0; i < Cards + OtherCards; ++i)
            out.push_back({int(random() % Categories) + 1, "Karta " + std::to_string(random()),
                           int(random() % 100000), int(random() % 50000), int(random() % 90000),
                           int(random() % 120000), i < Cards ? "1" : "2"});
        return out;
    }();
    return all;
}

std::string cents(int c)
{
    return std::to_string(c / 100) + "." + std::to_string(c % 100 / 10) + std::to_string(c % 10);
}

std::unique_ptr<RecordFile> makeFile(dict::FileId id, const char* name)
{
    auto f = makeSqliteFile(dict::decl(id));
    f->setName(pathOf(name));
    if (f->create() != 0 || f->open() != 0)
        std::abort();
    return f;
}

struct Files {
    std::unique_ptr<RecordFile> cards = makeFile(dict::FileId::SOU2_DAT, "SOU2_DAT.TPS");
    std::unique_ptr<RecordFile> categories = makeFile(dict::FileId::KAT_DAT, "KAT_DAT.TPS");
};

Files& files()
{
    static Files* f = [] {
        auto* made = new Files;
        Transaction t;
        t.add(made->cards.get());
        t.add(made->categories.get());
        t.begin(10);
        const dict::Record cat(made->categories->declaration(), made->categories->record());
        for (int c = 1; c <= Categories; ++c) {
            made->categories->clearRecord();
            (void)cat["KOD"].setInt(c);
            (void)cat["KATEGORIE"].setText(QStringLiteral("Kategorie %1").arg(c));
            if (made->categories->add() != 0)
                std::abort();
        }
        const dict::Record card(made->cards->declaration(), made->cards->record());
        int number = 0;
        for (const CardData& d : cardData()) {
            made->cards->clearRecord();
            (void)card["KOD"].setInt(++number);
            (void)card["NAZEV"].setText(QString::fromStdString(d.Name));
            (void)card["KATEGORIE"].setInt(d.Category);
            (void)card["MNOZSTVI"].setText(QString::fromStdString(cents(d.QuantityCents)));
            (void)card["CENA_MIN"].setText(QString::fromStdString(cents(d.LowestCents)));
            (void)card["CENA_MAX"].setText(QString::fromStdString(cents(d.HighestCents)));
            (void)card["CENA"].setText(QString::fromStdString(cents(d.BaseCents)));
            (void)card["CISLO_SKLADU"].setText(QString::fromLatin1(d.Warehouse));
            if (made->cards->add() != 0)
                std::abort();
        }
        t.commit();
        return made;
    }();
    return *f;
}

sqlite3* raw()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(pathOf("raw.db").c_str(), &d) != SQLITE_OK)
            std::abort();
        sqlite3_exec(d,
                     "CREATE TABLE kat(kod INTEGER PRIMARY KEY, kategorie TEXT);"
                     "CREATE TABLE souc(kod INTEGER PRIMARY KEY, nazev TEXT, kategorie INTEGER,"
                     " mnozstvi REAL, cena_min REAL, cena_max REAL, cena REAL, sklad TEXT);"
                     "CREATE INDEX souc_sklad ON souc(sklad);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr);
        for (int c = 1; c <= Categories; ++c)
            sqlite3_exec(d,
                         ("INSERT INTO kat VALUES(" + std::to_string(c) + ",'Kategorie " +
                          std::to_string(c) + "')")
                             .c_str(),
                         nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d, "INSERT INTO souc VALUES(NULL,?1,?2,?3,?4,?5,?6,?7)", -1, &st,
                           nullptr);
        for (const CardData& c : cardData()) {
            sqlite3_bind_text(st, 1, c.Name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 2, c.Category);
            sqlite3_bind_double(st, 3, c.QuantityCents / 100.0);
            sqlite3_bind_double(st, 4, c.LowestCents / 100.0);
            sqlite3_bind_double(st, 5, c.HighestCents / 100.0);
            sqlite3_bind_double(st, 6, c.BaseCents / 100.0);
            sqlite3_bind_text(st, 7, c.Warehouse, -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(d, "COMMIT;", nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

// ---- The totals ----

void BM_Totals_StockCards(benchmark::State& state)
{
    RecordFile& cards = *files().cards;
    for (auto _ : state) {
        stock::StockTotals totals;
        if (stock::sumCards(cards, QStringLiteral("(SOUC:Cislo_skladu='1')"), nullptr, totals) !=
                0 ||
            totals.Count != Cards) {
            state.SkipWithError("totals");
            return;
        }
        benchmark::DoNotOptimize(totals.AtBase);
    }
}

void BM_Totals_RawSqlite(benchmark::State& state)
{
    sqlite3* db = raw();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*), sum(round((cena_min+cena_max)/2,2)*mnozstvi),"
                       " sum(cena*mnozstvi) FROM souc WHERE sklad='1'",
                       -1, &st, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != Cards) {
            state.SkipWithError("raw totals");
            break;
        }
        benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// ---- The first page ----

// Reads one page of the view; false (and the benchmark marked failed) when a row is missing.
bool readPage(View& view, benchmark::State& state)
{
    for (int i = 0; i < PageRows; ++i)
        if (view.next() != 0) {
            state.SkipWithError("page");
            return false;
        }
    return true;
}

// The stock list's view of warehouse 1: the cards joined to their category, in `order`.
void stockView(View& view, const QString& order)
{
    Files& f = files();
    view.join(f.categories.get(), dict::keyIndex(f.categories->declaration(), "KeyKod"),
              f.cards.get(), {dict::fieldIndex(f.cards->declaration(), "KATEGORIE")}, false);
    view.setOrder(order);
    view.setFilter(QStringLiteral("(SOUC:Cislo_skladu='1')"));
}

// Raw SQLite reading the same page of the joined cards with one prepared statement.
void rawPage(benchmark::State& state, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw(), sql, -1, &st, nullptr);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(st);
        if (rows != PageRows) {
            state.SkipWithError("raw page");
            break;
        }
    }
    sqlite3_finalize(st);
}

void BM_FirstPage_StockCards(benchmark::State& state)
{
    View view(files().cards.get());
    stockView(view, QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"));
    for (auto _ : state) {
        view.set();
        if (!readPage(view, state))
            return;
    }
}

void BM_FirstPage_RawSqlite(benchmark::State& state)
{
    rawPage(state, "SELECT souc.*, kat.kategorie FROM souc LEFT JOIN kat ON kat.kod ="
                   " souc.kategorie WHERE sklad='1' ORDER BY kat.kategorie, souc.nazev"
                   " LIMIT 20");
}

// ---- A click on the "Na skladě" header: the list in quantity order, then its own order ----

const QString HeaderOrder = QStringLiteral("SOUC:MNOZSTVI,+DAT:Kategorie,+SOUC:Nazev");

// The re-sorted list read from its top (no row was highlighted).
void BM_HeaderSort_StockCards(benchmark::State& state)
{
    View view(files().cards.get());
    stockView(view, HeaderOrder);
    for (auto _ : state) {
        view.set();
        if (!readPage(view, state))
            return;
    }
}

// The re-sorted list read from the highlighted row on (a card in the middle of the order),
// as the list does after a click with a row highlighted.
void BM_HeaderSortAtRow_StockCards(benchmark::State& state)
{
    Files& f = files();
    View view(f.cards.get());
    stockView(view, HeaderOrder);
    for (auto _ : state) {
        if (f.cards->getPosition(Cards / 2) != 0 || f.categories->getPosition(1) != 0 ||
            view.setFromRecord() != 0) {
            state.SkipWithError("position");
            return;
        }
        if (!readPage(view, state))
            return;
    }
}

void BM_HeaderSort_RawSqlite(benchmark::State& state)
{
    rawPage(state, "SELECT souc.*, kat.kategorie FROM souc LEFT JOIN kat ON kat.kod ="
                   " souc.kategorie WHERE sklad='1' ORDER BY souc.mnozstvi, kat.kategorie,"
                   " souc.nazev LIMIT 20");
}

} // namespace

BENCHMARK(BM_Totals_StockCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Totals_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPage_StockCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPage_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSort_StockCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSortAtRow_StockCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSort_RawSqlite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
