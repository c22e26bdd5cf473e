// A second station for the record-file tests: a separate process that opens the test files and
// does one thing to them, reporting on standard output.
//
//   station adds  <file> <count> <tag>   add <count> records numbered last+1, retrying on 40
//   station hold  <file> <position>      hold a record, print "held", then wait to be killed
//   station put   <file> <position> <text>  rewrite a record's MESTO
//   station open  <file> <mode>          open in <mode>, print the result, wait for stdin to close
//   station txn   <dir> <crash-at>       add one record to each of A, B, C.TPS in a transaction;
//                                        with crash-at k > 0 the process dies at the k-th write,
//                                        sync, truncate or delete of the commit; prints "ops n"

#include "../../support/crash_shim.h"
#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"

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
    if (cmd == "txn" && argc == 4) {
        testing::crash::installShim();
        return transaction(argv[2], std::atoi(argv[3]));
    }
    std::cerr << "usage: see the comment at the top of station_main.cpp" << std::endl;
    return 2;
}
