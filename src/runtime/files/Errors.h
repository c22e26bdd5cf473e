#pragma once
// Error state of the record-file runtime, one per thread.
//
// Every record-file operation leaves here what happened: the error code (0 after success), its
// text, and the file-level ("driver") code and text with the details: for 90 (file system
// error) the operating system's or the storage engine's own code and message, for other codes
// an explanation such as which file was damaged and how. The texts of the codes can be
// replaced at run time by a table that the program installs at start-up (its own language).

#include <QString>
#include <map>

namespace tvx {

// The error codes of the record-file runtime.
enum FileError : int {
    NoError = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    FileAlreadyLocked = 32,
    RecordNotAvailable = 33,
    RecordNotFound = 35,
    InvalidDataFile = 36,
    FileNotOpen = 37,
    DuplicateKey = 40,
    RecordAlreadyHeld = 43,
    KeysMustBeRebuilt = 46,
    InvalidFileDeclaration = 47,
    FileAlreadyOpen = 52,
    NoCreateAttribute = 54, // the file is declared as one the program may not create
    TransactionActive = 56,
    ExclusiveAccessRequired = 63,
    SharingViolation = 64,
    NoTransactionSupport = 80,
    RecordChangedElsewhere = 89,
    FileSystemError = 90,
    KeyRebuildInProgress = 92,
    KeyRebuildCancelled = 93,
};

namespace fileerrors {

// The calling thread's state after its last record-file operation.
int code();           // 0 when the last operation succeeded
QString text();       // text of code() (installed table, else built-in); empty for 0
int driverCode();     // the driver's own code (90: OS errno or engine code), else = code()
QString driverText(); // the driver's details; empty when there are none
QString fileName();   // disk name of the file the last error concerns; may be empty

// Sets the thread's state and returns `code`, so drivers can write `return fail(...)`.
// `detail` becomes driverText(); `file` becomes fileName(). set(0) clears the state.
int set(int code, const QString& detail = {}, const QString& file = {});
// A file system error (90) with the driver's own code and text.
int setFileSystem(int driverCode, const QString& driverText, const QString& file = {});
// An operating-system error `osCode` (an errno value): access refused (EACCES, EPERM, and a
// read-only file system, EROFS) is 5 with the system's code and text beside it, so that the
// user reads "access denied" for a data folder they may not write; any other is 90.
int setOsError(int osCode, const QString& osText, const QString& file = {});
void clear();

// The text for `code`: the installed one, else the built-in English text, else
// "Error <code>".
QString textFor(int code);
// The built-in text, ignoring any installed table.
QString builtInText(int code);
// Replaces the texts of the codes in `texts` for every thread (later calls add to and
// override earlier ones). Safe to call while other threads read texts.
void installTexts(const std::map<int, QString>& texts);
// Drops every installed text (tests).
void resetTexts();

} // namespace fileerrors
} // namespace tvx
