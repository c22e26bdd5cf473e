#pragma once
// Path helpers of the maintenance procedures. Paths use "/" as the separator; a path typed
// with a trailing separator names the same directory as one without.

#include <QByteArray>
#include <QString>

namespace tvx::maint {

// The separator the helpers add and remove.
inline constexpr QChar PathSeparator = QLatin1Char('/');

// False for an empty path; else true when the file or directory exists (its attributes can be
// read).
bool PathExists(const QString& path);

// The path clipped of trailing blanks; with `add` a separator is appended unless the path
// already ends with one, without `add` one trailing separator is removed. The root "/" keeps
// its separator.
QString TrimBackslash(const QString& path, bool add);

// `dir` (with or without a trailing separator) joined with `name`.
QString pathIn(const QString& dir, const QString& name);

// Copies file `source` to `target`, overwriting the target only once the copy is complete.
// True on success; a failed copy leaves the target as it was.
bool CopyDiskFile(const QString& source, const QString& target);

// Writes `bytes` to `path` (a new or emptied file, or appended to it) and makes them durable
// before it returns. True on success.
bool writeDurably(const QString& path, const QByteArray& bytes, bool append = false);

// Makes the directory's entries (renames, new and removed files) durable.
void syncDirectory(const QString& dir);

// Removes a record file with its lock file. True when the record file is gone, also when it
// was never there.
bool removeRecordFile(const QString& path);

} // namespace tvx::maint
