// A second station for the record-file tests: a separate process that opens the test files and
// does one thing to them, reporting on standard output.
//
//   station adds  <file> <count> <tag>   add <count> records numbered last+1, retrying on 40
//   station hold  <file> <position>      hold a record, print "held", then wait to be killed
//   station put   <file> <position> <text>  rewrite a record's MESTO
//   station open  <file> <mode>          open in <mode>, print the result, wait for stdin to close
//   station issues <file> <count>       take one from record 1's CISLO <count> times, each a
//                                        small transaction; prints "failed n", the writes that
//                                        did not happen
//   station reads <file>                 open, read every row, close with plain SQLite and no
//                                        wait for locks, like a query tool, until stdin closes;
//                                        prints "reads n"
//   station reading <file>               begin a read with plain SQLite, print "reading", end it
//                                        when stdin closes
//   station txn   <dir> <crash-at>       add one record to each of A, B, C.TPS in a transaction;
//                                        with crash-at k > 0 the process dies at the k-th write,
//                                        sync, truncate or delete of the commit; prints "ops n"

#include "../../support/crash_shim.h"
#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace tvx;
using namespace tvx::testfiles;

namespace {

// ---- Commands ----

std::unique_ptr<RecordFile> openFile(const std::string& path, int mode = openmode::Shared)
{
    auto f = makeSqliteFile(adrDecl(path));
    if (int rc = f->open(mode)) {
        std::cout << "open " << rc << " " << fileerrors::driverText().toStdString() << std::endl;
        std::exit(3);
    }
    return f;
}

int adds(const std::string& path, int count, const std::string& tag)
{
    auto f = openFile(path);
    for (int i = 0; i < count; ++i) {
        for (;;) {
            f->set(KeyCislo);
            int last = 0;
            const int rc = f->previous();
            if (rc == 0)
                last = getLong(*f, Cislo);
            else if (rc != RecordNotAvailable)
                return 4;
            f->clearRecord();
            setLong(*f, Cislo, last + 1);
            setText(*f, Nazev, QString::fromStdString(tag + "-" + std::to_string(i)));
            const int added = f->add();
            if (added == 0)
                break;
            if (added != DuplicateKey) {
                std::cout << "add " << added << " " << fileerrors::driverText().toStdString()
                          << std::endl;
                return 5;
            }
        }
    }
    return 0;
}

int transaction(const std::string& dir, int crashAt)
{
    std::unique_ptr<RecordFile> files[3];
    Transaction t;
    const char* names[] = {"A.TPS", "B.TPS", "C.TPS"};
    for (int i = 0; i < 3; ++i) {
        files[i] = openFile(dir + "/" + names[i]);
        if (t.add(files[i].get()) != 0)
            return 6;
    }
    if (t.begin(2) != 0)
        return 7;
    for (auto& f : files) {
        f->clearRecord();
        setLong(*f, Cislo, 1);
        setText(*f, Nazev, QStringLiteral("in transaction"));
        if (f->add() != 0)
            return 8;
    }
    testing::crash::arm(crashAt);
    const int rc = t.commit();
    std::cout << "ops " << testing::crash::disarm() << std::endl;
    return rc == 0 ? 0 : 10;
}

// A station issuing from a stock card: every take is a transaction of its own that reads the
// card and writes it back, the way a form saves.
int issues(const std::string& path, int count)
{
    auto card = openFile(path);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        Transaction t;
        int rc = t.add(card.get());
        if (rc == 0)
            rc = t.begin(5);
        if (rc == 0)
            rc = card->getPosition(1);
        if (rc == 0) {
            setLong(*card, Cislo, getLong(*card, Cislo) - 1);
            rc = card->put();
        }
        if (rc == 0)
            rc = t.commit();
        if (rc != 0) {
            ++failed;
            std::cerr << "issue " << rc << " " << fileerrors::driverText().toStdString()
                      << std::endl;
        }
    }
    std::cout << "failed " << failed << std::endl;
    return 0;
}

// Reads the way the SQLite shell does when run once per query: a new connection without a
// busy handler, one SELECT stepped to the end, close. A read refused by a lock simply ends.
int reads(const std::string& path)
{
    std::atomic<bool> stop{false};
    std::thread watcher([&stop] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        stop = true;
    });
    long long n = 0;
    while (!stop) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT * FROM ADR_DAT", -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                }
                ++n;
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    watcher.join();
    std::cout << "reads " << n << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "adds" && argc == 5)
        return adds(argv[2], std::atoi(argv[3]), argv[4]);
    if (cmd == "hold" && argc == 4) {
        auto f = openFile(argv[2]);
        if (f->getPosition(std::atoll(argv[3])) != 0 || f->hold() != 0)
            return 4;
        std::cout << "held" << std::endl;
        std::this_thread::sleep_for(std::chrono::minutes(2));
        return 0;
    }
    if (cmd == "put" && argc == 5) {
        auto f = openFile(argv[2]);
        if (f->getPosition(std::atoll(argv[3])) != 0)
            return 4;
        setText(*f, Mesto, QString::fromUtf8(argv[4]));
        const int rc = f->put();
        std::cout << rc << std::endl;
        return rc == 0 ? 0 : 5;
    }
    if (cmd == "open" && argc == 4) {
        auto f = makeSqliteFile(adrDecl(argv[2]));
        std::cout << f->open(std::atoi(argv[3])) << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    if (cmd == "issues" && argc == 4)
        return issues(argv[2], std::atoi(argv[3]));
    if (cmd == "reads" && argc == 3)
        return reads(argv[2]);
    if (cmd == "reading" && argc == 3) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM ADR_DAT", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return 4;
        std::cout << "reading" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK ? 0 : 5;
    }
    if (cmd == "txn" && argc == 4) {
        testing::crash::installShim();
        return transaction(argv[2], std::atoi(argv[3]));
    }
    std::cerr << "usage: see the comment at the top of station_main.cpp" << std::endl;
    return 2;
}
