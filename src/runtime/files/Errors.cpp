/*
 * Keeps each thread's record-file error state in a thread_local struct reached through state(),
 * beside one process-wide table of replacement texts guarded by a shared mutex. Every setter goes
 * through set(), which writes code, driver code, detail and file together; setFileSystem and
 * setOsError then overwrite the driver code with the OS or engine number. text() and textFor()
 * look in the installed table under a shared lock and fall back to builtInText(). As a result,
 * installTexts and resetTexts, which take the lock exclusively, can run while other threads read.
 */
#include "runtime/files/Errors.h"

#include <cerrno>
#include <mutex>
#include <shared_mutex>

namespace tvx::fileerrors {
namespace {

// code is what code() reports; driverCode equals code unless one of the OS setters replaced it
// with the system's or engine's own number.
struct ThreadState {
    int code = 0;
    int driverCode = 0;
    QString driverText;
    QString file;
};

ThreadState& state()
{
    // One instance per thread, built on that thread's first call, so a failure on one thread never
    // shows in another thread's code().
    thread_local ThreadState s;
    return s;
}

std::shared_mutex& tableLock()
{
    static std::shared_mutex m;
    return m;
}

std::map<int, QString>& table()
{
    static std::map<int, QString> t;
    return t;
}

} // namespace

int code()
{
    return state().code;
}
QString text()
{
    // Code 0 yields a null QString without consulting the table, even when an installed table has
    // an entry for 0.
    return state().code == 0 ? QString() : textFor(state().code);
}
int driverCode()
{
    return state().driverCode;
}
QString driverText()
{
    return state().driverText;
}
QString fileName()
{
    return state().file;
}

int set(int errorCode, const QString& detail, const QString& file)
{
    ThreadState& s = state();
    s.code = errorCode;
    // The driver code defaults to the error code itself; setFileSystem and setOsError overwrite it
    // after calling set().
    s.driverCode = errorCode;
    s.driverText = detail;
    s.file = file;
    return errorCode;
}

int setFileSystem(int osCode, const QString& osText, const QString& file)
{
    set(FileSystemError, osText, file);
    state().driverCode = osCode;
    return FileSystemError;
}

int setOsError(int osCode, const QString& osText, const QString& file)
{
    // Example: EACCES from a folder the user may not write gives 5 with driverCode EACCES; ENOSPC
    // gives 90 with driverCode ENOSPC.
    if (osCode != EACCES && osCode != EPERM && osCode != EROFS)
        return setFileSystem(osCode, osText, file);
    set(AccessDenied, osText, file);
    state().driverCode = osCode;
    return AccessDenied;
}

void clear()
{
    // Every successful record-file call clears: most find nothing set, and need not touch the
    // texts.
    const ThreadState& s = state();
    // All four fields must be empty; isNull rather than isEmpty means a text set to an empty but
    // non-null string still counts as something to clear.
    if (s.code == 0 && s.driverCode == 0 && s.driverText.isNull() && s.file.isNull())
        return;
    set(0);
}

QString builtInText(int errorCode)
{
    switch (errorCode) {
    case NoError:
        return {};
    case FileNotFound:
        return QStringLiteral("File not found");
    case PathNotFound:
        return QStringLiteral("Path not found");
    case TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case AccessDenied:
        return QStringLiteral("Access denied");
    case FileAlreadyLocked:
        return QStringLiteral("File is already locked");
    case RecordNotAvailable:
        return QStringLiteral("Record not available");
    case RecordNotFound:
        return QStringLiteral("Record not found");
    case InvalidDataFile:
        return QStringLiteral("Invalid data file");
    case FileNotOpen:
        return QStringLiteral("File not open");
    case DuplicateKey:
        return QStringLiteral("Creates duplicate key");
    case RecordAlreadyHeld:
        return QStringLiteral("Record is already held");
    case KeysMustBeRebuilt:
        return QStringLiteral("Keys must be rebuilt");
    case InvalidFileDeclaration:
        return QStringLiteral("Invalid file declaration");
    case FileAlreadyOpen:
        return QStringLiteral("File is already open");
    case NoCreateAttribute:
        return QStringLiteral("File may not be created");
    case TransactionActive:
        return QStringLiteral("A transaction is already active");
    case ExclusiveAccessRequired:
        return QStringLiteral("Exclusive access required");
    case SharingViolation:
        return QStringLiteral("Sharing violation");
    case NoTransactionSupport:
        return QStringLiteral("File cannot take part in a transaction");
    case RecordChangedElsewhere:
        return QStringLiteral("Record changed by another station");
    case FileSystemError:
        return QStringLiteral("File system error");
    case KeyRebuildInProgress:
        return QStringLiteral("Key rebuild in progress");
    case KeyRebuildCancelled:
        return QStringLiteral("Key rebuild cancelled");
    default:
        // Codes without a case, such as 77, read "Error 77".
        return QStringLiteral("Error %1").arg(errorCode);
    }
}

QString textFor(int errorCode)
{
    {
        // A shared lock lets many threads look up texts at once; the inner block releases it
        // before builtInText, which needs no table.
        std::shared_lock lock(tableLock());
        auto it = table().find(errorCode);
        if (it != table().end())
            return it->second;
    }
    return builtInText(errorCode);
}

void installTexts(const std::map<int, QString>& texts)
{
    std::unique_lock lock(tableLock());
    // Merges rather than replaces: codes not in `texts` keep whatever an earlier call installed,
    // and codes present overwrite it.
    for (const auto& [c, t] : texts)
        table()[c] = t;
}

void resetTexts()
{
    std::unique_lock lock(tableLock());
    table().clear();
}

} // namespace tvx::fileerrors
