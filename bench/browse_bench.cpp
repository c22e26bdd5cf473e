// Browse lists over 1,000,000 contacts ordered by surname, each beside plain SQLite reading the
// same rows in the same run:
//
//  - the first page (20 rows) of a list that has just been opened;
//  - paging down 100 times from the first page (keyset paging on the SQLite side);
//  - jumping to the end (the last page);
//  - a "Contains" locator whose text no surname holds, so that the whole file is read and
//    tested (SQLite scans with instr() on the upper-cased name).
//
// The first page and the jump to the end are also timed in pairs (BM_*_Pairs): the list's page
// and plain SQLite's one after the other, so that each ratio is taken at one speed of the
// machine; their counters give the median times and the median ratios, against plain SQLite as
// opened by default and as the program opens its files (without SQLite's locks for threads).
//
// The browse side is the real list machinery: BrowseManager over a view of VIZ_DAT through its
// file and relation managers, every row formatted through the columns' pictures. Only the
// window is left out (the page is not sent to a back end). The SQLite side reads the same three
// columns the list shows (code, surname, first name) and the row id it pages by.
//
// Run: tvx_bench_browse [--benchmark_filter=...]. The files are built once per run in a
// temporary directory (about a minute for the two million rows). TVX_BENCH_CONTACTS=n builds
// n contacts in place of 1,000,000: a quicker run under a profiler, which counts the same
// work per page.

#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/Transaction.h"
#include "runtime/files/View.h"
#include "ui/BrowseManager.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace tvx;

namespace {

const int Contacts = [] {
    const char* n = std::getenv("TVX_BENCH_CONTACTS");
    return n != nullptr && std::atoi(n) >= 100 ? std::atoi(n) : 1000000;
}();
constexpr int Page = 20;

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Surnames made of syllables, in no order.
const std::vector<std::string>& surnames()
{
    static const std::vector<std::string> all = [] {
        static const char* const parts[] = {"NO", "VÁ",  "K",  "SVO", "BO",   "DA", "DVO",
                                            "ŘÁ", "ČER", "NÝ", "PRO", "CHÁZ", "KA", "ŠE",
                                            "LI", "MA",  "RE", "TU",  "ZE",   "HO"};
        std::mt19937 random(7);
        std::vector<std::string> out(Contacts);
        for (std::string& s : out) {
            const int n = 2 + int(random() % 3);
            for (int i = 0; i < n; ++i)
                s += parts[random() % 20];
        }
        return out;
    }();
    return all;
}

FileManager& contacts()
{
    static FileManager* fm = [] {
        QDir::setCurrent(tempDir().path());
        FileManager& m = fileManager(dict::FileId::VIZ_DAT);
        if (m.Open() != LevelOk || m.EnsureUsable(2) != LevelOk)
            std::abort();
        Transaction t;
        t.add(&m.File());
        t.begin(10);
        dict::Record r(m.Decl(), m.Buffer());
        for (int i = 0; i < Contacts; ++i) {
            m.File().clearRecord();
            (void)r["KOD"].setInt(i + 1);
            (void)r["PRIJMENI"].setText(QString::fromStdString(surnames()[std::size_t(i)]));
            if (m.File().add() != 0)
                std::abort();
        }
        t.commit();
        return &m;
    }();
    return *fm;
}

sqlite3* raw()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(tempDir().filePath(QStringLiteral("raw.db")).toUtf8().constData(), &d) !=
            SQLITE_OK)
            std::abort();
        sqlite3_exec(d, "CREATE TABLE viz(kod INTEGER, prijmeni TEXT, jmeno TEXT); BEGIN;", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d, "INSERT INTO viz VALUES(?1, ?2, '')", -1, &st, nullptr);
        for (int i = 0; i < Contacts; ++i) {
            sqlite3_bind_int(st, 1, i + 1);
            sqlite3_bind_text(st, 2, surnames()[std::size_t(i)].c_str(), -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(d, "COMMIT; CREATE INDEX viz_prijmeni ON viz(prijmeni);", nullptr, nullptr,
                     nullptr);
        return d;
    }();
    return db;
}

// The contacts list: its view, ordered by surname, with three columns.
struct List {
    ui::WindowManager window; // never opened: the page is not shown
    View view{&contacts().File()};
    ui::BrowseManager browse;

    List()
    {
        browse.Setup(1, view, relationManager(dict::FileId::VIZ_DAT), window);
        browse.AddField(QStringLiteral("Příjmení"), "VIZ:PRIJMENI", QStringLiteral("@s20"));
        browse.AddField(QStringLiteral("Jméno"), "VIZ:JMENO", QStringLiteral("@s20"));
        browse.AddField(QStringLiteral("Kód"), "VIZ:KOD", QStringLiteral("@n7"));
        browse.AddSortOrder(contacts().Decl().keyIndex("KeyPrijmeni"));
        browse.SetLocator(ui::LocatorKind::Contains, 0);
    }
    ~List() { browse.Teardown(); }
    // The page from the view's start (down) or end (up).
    int firstPage(int direction)
    {
        browse.ClearPage();
        browse.ViewManager::Reset(0);
        browse.ItemsToFill = Page;
        return browse.Fetch(direction);
    }
};

// Reads one page of the raw table: rows after (name, rowid) in name order, or the first or
// the last page; returns the rows read and leaves the last row's keys in `name` and `id`.
int rawPage(sqlite3_stmt* st, std::string& name, sqlite3_int64& id)
{
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        id = sqlite3_column_int64(st, 3);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
        ++n;
    }
    sqlite3_reset(st);
    return n;
}

// Times reading the whole result of `st` (`rows` rows) once per iteration, then finalizes it.
void timeRawPage(benchmark::State& state, sqlite3_stmt* st, int rows, const char* error)
{
    std::string name;
    sqlite3_int64 id = 0;
    for (auto _ : state)
        if (rawPage(st, name, id) != rows)
            state.SkipWithError(error);
    sqlite3_finalize(st);
}

void BM_FirstPage_Browse(benchmark::State& state)
{
    List list;
    for (auto _ : state)
        if (list.firstPage(ui::FillDown) != Page)
            state.SkipWithError("a full page");
}

void BM_FirstPage_Raw(benchmark::State& state)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        raw(), "SELECT kod, prijmeni, jmeno, rowid FROM viz ORDER BY prijmeni, rowid LIMIT 20", -1,
        &st, nullptr);
    timeRawPage(state, st, Page, "a full page");
}

// The same first page read by plain SQLite from the contacts' own file: the same rows, through
// the same index, with the same statement, less the columns the file adds to each record (its
// version and its bytes of record). Against the narrower table above, it shows what the file's
// layout costs SQLite, apart from what the list does.
void BM_FirstPage_RawSameFile(benchmark::State& state)
{
    const std::string name = contacts().File().name(); // made first: it sets the directory
    const std::string path = QDir::current().filePath(QString::fromStdString(name)).toStdString();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    sqlitedb::registerCollations(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT \"KOD\", \"PRIJMENI\", \"JMENO\", pos FROM \"VIZ_DAT\" "
                           "WHERE NOT (\"PRIJMENI\"='') ORDER BY \"PRIJMENI\" COLLATE TVXCI, pos "
                           "LIMIT 20",
                           -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    timeRawPage(state, st, Page, "a full page");
    sqlite3_close(db);
}

void BM_PageDown100_Browse(benchmark::State& state)
{
    List list;
    for (auto _ : state) {
        list.firstPage(ui::FillDown);
        for (int i = 0; i < 100; ++i) {
            list.browse.ItemsToFill = Page;
            if (list.browse.Fetch(ui::FillDown) != Page)
                state.SkipWithError("a full page");
        }
    }
}

void BM_PageDown100_Raw(benchmark::State& state)
{
    sqlite3_stmt *first = nullptr, *next = nullptr;
    sqlite3_prepare_v2(
        raw(), "SELECT kod, prijmeni, jmeno, rowid FROM viz ORDER BY prijmeni, rowid LIMIT 20", -1,
        &first, nullptr);
    sqlite3_prepare_v2(
        raw(),
        "SELECT kod, prijmeni, jmeno, rowid FROM viz WHERE (prijmeni, rowid) > (?1, ?2) "
        "ORDER BY prijmeni, rowid LIMIT 20",
        -1, &next, nullptr);
    std::string name;
    sqlite3_int64 id = 0;
    for (auto _ : state) {
        rawPage(first, name, id);
        for (int i = 0; i < 100; ++i) {
            sqlite3_bind_text(next, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(next, 2, id);
            if (rawPage(next, name, id) != Page)
                state.SkipWithError("a full page");
        }
    }
    sqlite3_finalize(first);
    sqlite3_finalize(next);
}

void BM_JumpToEnd_Browse(benchmark::State& state)
{
    List list;
    for (auto _ : state)
        if (list.firstPage(ui::FillUp) != Page)
            state.SkipWithError("a full page");
}

void BM_JumpToEnd_Raw(benchmark::State& state)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        raw(),
        "SELECT kod, prijmeni, jmeno, rowid FROM viz ORDER BY prijmeni DESC, rowid DESC LIMIT 20",
        -1, &st, nullptr);
    timeRawPage(state, st, Page, "a full page");
}

// The list's page and plain SQLite's, timed in pairs: each iteration reads the page by the
// list, by plain SQLite as opened by default (with its locks for threads) and by plain SQLite
// opened as the program opens its files (without them), in an order that turns round. Each
// pair's ratio is taken at once, so that the machine's speed, which wanders over a run, is
// the same for both sides; the counters give the medians of the times and of the ratios.
void timePairs(benchmark::State& state, int direction, const char* sql)
{
    List list;
    sqlite3* noLocks = nullptr;
    const std::string path = tempDir().filePath(QStringLiteral("raw.db")).toStdString();
    raw(); // builds the file
    if (sqlite3_open_v2(path.c_str(), &noLocks, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_stmt *plain = nullptr, *unlocked = nullptr;
    if (sqlite3_prepare_v2(raw(), sql, -1, &plain, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(noLocks, sql, -1, &unlocked, nullptr) != SQLITE_OK)
        std::abort();
    using Clock = std::chrono::steady_clock;
    std::vector<double> listTimes, plainTimes, unlockedTimes, plainRatios, unlockedRatios;
    std::string name;
    sqlite3_int64 id = 0;
    int turn = 0;
    for (auto _ : state) {
        double took[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int side = (turn + k) % 3;
            const auto start = Clock::now();
            const int rows = side == 0 ? list.firstPage(direction)
                                       : rawPage(side == 1 ? plain : unlocked, name, id);
            took[side] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (rows != Page)
                state.SkipWithError("a full page");
        }
        turn = (turn + 1) % 3;
        listTimes.push_back(took[0]);
        plainTimes.push_back(took[1]);
        unlockedTimes.push_back(took[2]);
        plainRatios.push_back(took[0] / took[1]);
        unlockedRatios.push_back(took[0] / took[2]);
    }
    const auto median = [](std::vector<double>& v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["list_us"] = median(listTimes);
    state.counters["raw_us"] = median(plainTimes);
    state.counters["ratio"] = median(plainRatios);
    state.counters["nolock_us"] = median(unlockedTimes);
    state.counters["ratio_nolock"] = median(unlockedRatios);
    sqlite3_finalize(plain);
    sqlite3_finalize(unlocked);
    sqlite3_close(noLocks);
}

void BM_FirstPage_Pairs(benchmark::State& state)
{
    timePairs(state, ui::FillDown,
              "SELECT kod, prijmeni, jmeno, rowid FROM viz ORDER BY prijmeni, rowid LIMIT 20");
}

void BM_JumpToEnd_Pairs(benchmark::State& state)
{
    timePairs(
        state, ui::FillUp,
        "SELECT kod, prijmeni, jmeno, rowid FROM viz ORDER BY prijmeni DESC, rowid DESC LIMIT 20");
}

void BM_ContainsLocator_Browse(benchmark::State& state)
{
    List list;
    list.browse.SetFilterNamed(list.browse.LocatorFilter(QStringLiteral("xyz")), FilterLocator);
    for (auto _ : state)
        if (list.firstPage(ui::FillDown) != 0)
            state.SkipWithError("no surname holds the text");
    state.SetItemsProcessed(state.iterations() * Contacts);
}

void BM_ContainsLocator_Raw(benchmark::State& state)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw(),
                       "SELECT kod, prijmeni, jmeno, rowid FROM viz WHERE instr(upper(prijmeni), "
                       "'XYZ') <> 0 ORDER BY prijmeni, rowid LIMIT 20",
                       -1, &st, nullptr);
    timeRawPage(state, st, 0, "no surname holds the text");
    state.SetItemsProcessed(state.iterations() * Contacts);
}

// With repetitions, each is also reported by its fastest run: on a shared machine the
// slower runs measure the neighbours as much as the list.
double fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

} // namespace

BENCHMARK(BM_FirstPage_Browse)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FirstPage_Raw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FirstPage_RawSameFile)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_PageDown100_Browse)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_PageDown100_Raw)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_JumpToEnd_Browse)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_JumpToEnd_Raw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FirstPage_Pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpToEnd_Pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContainsLocator_Browse)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_ContainsLocator_Raw)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
