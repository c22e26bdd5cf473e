// The backup: every data file copied into a chosen directory as one consistent snapshot.

#include "maint/BackupData.h"
#include "maint/MaintenanceWindow.h"
#include "maint/PathWindow.h"
#include "maint/Procedures.h"
#include "runtime/window/Dialogs.h"
#include "ui/CheckFileError.h"

namespace tvx::maint {

using namespace tvx::win;

namespace {

// The icon shown with every failure message of the backup.
const QString Stop = QStringLiteral("STOP.ICO");

PathWindowTexts backupTexts()
{
    return {
        QStringLiteral("Zalohovani_dat"),
        QStringLiteral("Zálohování dat"),
        {QStringLiteral("Uzavřete prosím všechna otevřená okna programu,"),
         QStringLiteral("zadejte místo, kam chcete data zálohovat"),
         QStringLiteral("a stiskněte tlačítko \"Start\" pro zahájení."),
         QStringLiteral("(existující soubory budou přepsány)")},
        QStringLiteral("Zálohovat do:"),
        QStringLiteral("Zadejte cestu pro zálohování, bez zpětného lomítka na konci"),
        QStringLiteral("Vyberte cíl zálohování"),
        {},
        QStringLiteral(" Zadaná cesta je špatná nebo nelze přečíst!| Zkontrolujte cíl zálohování a "
                       "akci opakujte."),
    };
}

// Runs once the user has chosen a directory. The buttons stay disabled for the whole backup, and
// the window closes after any outcome.
void backUp(Window& w, const QString& dir)
{
    PathWindow::enableButtons(w, false);
    PathWindow::progress(w, 0);
    const BackupResult result =
        backupData(dir, [&w](int done) { PathWindow::progress(w, 2 * done); });
    PathWindow::progress(w, PathWindow::ProgressEnd);
    // There are three outcomes. A complete backup is reported as a success. A non-zero
    // snapshotError is reported with the file error text for `blocker`. Otherwise placeError is
    // shown, or, when it is empty, the names of the failed files, followed by the note that the
    // earlier backup in the target directory was left unchanged.
    if (result.complete())
        message(QStringLiteral("Data byla úspěšně zálohována!"), QStringLiteral("Hotovo!"),
                QStringLiteral("inform.ico"));
    else if (result.snapshotError != 0)
        message(ui::fileErrorText(result.blocker, result.snapshotError), QStringLiteral("Chyba!"),
                Stop);
    else
        message(QStringLiteral(" Zálohování se nezdařilo: ") +
                    (result.placeError.isEmpty()
                         ? QStringLiteral("při zálohování souboru ") + result.failedNames() +
                               QStringLiteral(" vznikla chyba.")
                         : result.placeError) +
                    QStringLiteral("| Záloha nebyla provedena, předchozí záloha v cílovém adresáři "
                                   "zůstala beze změny."),
                QStringLiteral("Chyba!"), Stop);
    // The window also closes after a failure, so a new attempt starts the procedure again.
    w.close();
}

} // namespace

// The static SingleCopy lets only one backup window run; a second call brings the running one
// forward.
void Zalohovani_dat()
{
    static SingleCopy running;
    runOnce(running, QStringLiteral("Zalohovani_dat"),
            [] { PathWindow(backupTexts()).run(backUp); });
}

} // namespace tvx::maint
