#pragma once
// The name under which a running copy of the program claims its data directory.
//
// The name has the shape of a bracketed GUID, "{8-4-4-4-12}", and is derived from
// S = "TARVENIX" + the directory path in upper case, without trailing spaces. Each of the 32
// name characters comes from one character c of S: r = (i + code of c) mod 16 picks the r-th
// character (1-based) of "0123456789ABCDE"; r = 0 lies outside that alphabet and gives "F",
// the next hex digit, so the name stays a valid GUID.
//
// S longer than 32 characters: only its first 32 characters pick name characters, so two
// directories that differ only further on would share one name. The rest of S is therefore
// folded in: the bytes of its SHA-256 digest are added, one per position, to the codes of
// the first 32 characters. Names of directories whose S fits 32 characters stay as before.
//
// Linux has no short (8.3) form of a path: the caller passes the canonical absolute path.
// Codes are the bytes of the UTF-8 form, so no character of the path is lost.

#include <QByteArray>
#include <QString>

namespace tvx::app {

// S for `directory`: "TARVENIX" + upper case of the path, trailing spaces removed, as UTF-8.
QByteArray mutexSource(const QString& directory);

// The name for `directory` (any string; the empty path is allowed).
QString mutexName(const QString& directory);

// The canonical absolute path of the current directory.
QString currentDirectoryPath();

} // namespace tvx::app
