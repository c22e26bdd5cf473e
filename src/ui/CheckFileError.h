#pragma once
// The check that procedures make after a direct record-file operation (open, rename, create,
// rebuild): it tells the user about the calling thread's last record-file error.

#include <QString>

namespace tvx::ui {

// Returns 0 when the calling thread's last record-file operation succeeded. Otherwise shows
// "Chyba!" with `icon` and the text "Při čtení nebo zápisu do souboru <fileName> vznikla chyba
// č.: 0x0<code>!|-> <the runtime's text of the code>", and returns the error code; the caller
// then closes its window or ends the program.
int CheckFileError(const QString& fileName, const QString& icon);

// The text CheckFileError shows for `code`.
QString fileErrorText(const QString& fileName, int code);

} // namespace tvx::ui
