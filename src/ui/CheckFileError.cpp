/*
 * Reads the calling thread's last record-file error code and, when it is not zero, shows
 * fileErrorText under "Chyba!" and returns the code. Zero shows nothing.
 */
#include "ui/CheckFileError.h"

#include "runtime/files/Errors.h"
#include "runtime/window/Dialogs.h"

namespace tvx::ui {

QString fileErrorText(const QString& fileName, int code)
{
    return QStringLiteral("Při čtení nebo zápisu do souboru ") + fileName +
           QStringLiteral(" vznikla chyba č.: 0x0") + QString::number(code) +
           QStringLiteral("!|-> ") + fileerrors::textFor(code);
}

int CheckFileError(const QString& fileName, const QString& icon)
{
    const int code = fileerrors::code();
    if (code == 0)
        return 0;
    win::message(fileErrorText(fileName, code), QStringLiteral("Chyba!"), icon);
    return code;
}

} // namespace tvx::ui
