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

// ---- A file-system layer that can kill the process at a chosen step of a commit. ----

int g_crashAt = 0;
bool g_armed = false;
int g_ops = 0;
sqlite3_vfs* g_real = nullptr;

void countStep()
{
    if (!g_armed)
        return;
    ++g_ops;
    if (g_ops == g_crashAt)
        _exit(9);
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

int shimClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods != nullptr ? r->pMethods->xClose(r) : SQLITE_OK;
    std::free(r);
    return rc;
}
int shimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
}
int shimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    countStep();
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 s)
{
    countStep();
    return realOf(f)->pMethods->xTruncate(realOf(f), s);
}
int shimSync(sqlite3_file* f, int flags)
{
    countStep();
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimSize(sqlite3_file* f, sqlite3_int64* s)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), s);
}
int shimLock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xLock(realOf(f), l);
}
int shimUnlock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), l);
}
int shimCheck(sqlite3_file* f, int* o)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), o);
}
int shimControl(sqlite3_file* f, int op, void* a)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, a);
}
int shimSector(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDevice(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

const sqlite3_io_methods shimMethods = {
    1,        shimClose,  shimRead,  shimWrite,   shimTruncate, shimSync,   shimSize,
    shimLock, shimUnlock, shimCheck, shimControl, shimSector,   shimDevice,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<size_t>(g_real->szOsFile)));
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    shim->base.pMethods = rc == SQLITE_OK ? &shimMethods : nullptr;
    if (rc != SQLITE_OK) {
        std::free(shim->real);
        shim->real = nullptr;
    }
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    countStep();
    return g_real->xDelete(g_real, name, syncDir);
}

void installShim()
{
    static sqlite3_vfs shim;
    g_real = sqlite3_vfs_find(nullptr);
    shim = *g_real;
    shim.iVersion = 1;
    shim.szOsFile = sizeof(ShimFile);
    shim.zName = "tvx-crash-shim";
    shim.xOpen = shimOpen;
    shim.xDelete = shimDelete;
    sqlite3_vfs_register(&shim, 1);
}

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
    g_crashAt = crashAt;
    g_armed = true;
    const int rc = t.commit();
    g_armed = false;
    std::cout << "ops " << g_ops << std::endl;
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
        installShim();
        return transaction(argv[2], std::atoi(argv[3]));
    }
    std::cerr << "usage: see the comment at the top of station_main.cpp" << std::endl;
    return 2;
}
