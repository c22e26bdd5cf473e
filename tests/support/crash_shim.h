#pragma once
// A file-system layer under SQLite that can kill the process at a chosen step: every write,
// sync, truncate and delete of a file counts as one step while the layer is armed. A station
// process installs it, arms it before the work to be cut short and prints how many steps the
// work took when it lived through it; the test then runs the station again dying at each step.
//
//     tvx::testing::crash::installShim();
//     tvx::testing::crash::arm(k);          // 0: count only
//     ...work...
//     std::cout << "ops " << tvx::testing::crash::disarm() << std::endl;

#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace tvx::testing::crash {

inline int g_crashAt = 0;
inline bool g_armed = false;
inline int g_ops = 0;
inline sqlite3_vfs* g_real = nullptr;

inline void countStep()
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

inline sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

inline int shimClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods != nullptr ? r->pMethods->xClose(r) : SQLITE_OK;
    std::free(r);
    return rc;
}
inline int shimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
}
inline int shimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    countStep();
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
inline int shimTruncate(sqlite3_file* f, sqlite3_int64 s)
{
    countStep();
    return realOf(f)->pMethods->xTruncate(realOf(f), s);
}
inline int shimSync(sqlite3_file* f, int flags)
{
    countStep();
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
inline int shimSize(sqlite3_file* f, sqlite3_int64* s)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), s);
}
inline int shimLock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xLock(realOf(f), l);
}
inline int shimUnlock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), l);
}
inline int shimCheck(sqlite3_file* f, int* o)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), o);
}
inline int shimControl(sqlite3_file* f, int op, void* a)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, a);
}
inline int shimSector(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
inline int shimDevice(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

inline const sqlite3_io_methods shimMethods = {
    1,        shimClose,  shimRead,  shimWrite,   shimTruncate, shimSync,   shimSize,
    shimLock, shimUnlock, shimCheck, shimControl, shimSector,   shimDevice,
};

inline int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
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
inline int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    countStep();
    return g_real->xDelete(g_real, name, syncDir);
}

inline void installShim()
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

// Counts the steps from now on; the process dies (exit code 9) at step `crashAt` (> 0).
inline void arm(int crashAt)
{
    g_crashAt = crashAt;
    g_ops = 0;
    g_armed = true;
}

// Stops counting; the steps counted since arm().
inline int disarm()
{
    g_armed = false;
    return g_ops;
}

} // namespace tvx::testing::crash
