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

const QString Warning = QStringLiteral("WARNING2.ICO");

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

void backUp(Window& w, const QString& dir)
{
    PathWindow::enableButtons(w, false);
    PathWindow::progress(w, 0);
    const BackupResult result =
        backupData(dir, [&w](int done) { PathWindow::progress(w, 2 * done); });
    if (result.snapshotError != 0)
        message(ui::fileErrorText(result.blocker, result.snapshotError), QStringLiteral("Chyba !"),
                Warning);
    for (const CopyResult& r : result.files)
        if (r.error != 0)
            message(QStringLiteral(" Při zálohování souboru: ") + r.name +
                        QStringLiteral(" vznikla chyba.| Soubor nebyl zálohován!"),
                    QStringLiteral("Chyba !"), Warning);
    PathWindow::progress(w, PathWindow::ProgressEnd);
    if (result.complete())
        message(QStringLiteral("Data byla úspěšně zálohována !"), QStringLiteral("Hotovo !"),
                QStringLiteral("inform.ico"));
    else
        message(QStringLiteral("Data byla zálohována! |Během zálohování ale vznikly potíže a tak "
                               "některé soubory nemusí být zálohovány v pořádku."),
                QStringLiteral("Hotovo !"), Warning);
    w.close();
}

} // namespace

void Zalohovani_dat()
{
    static SingleCopy running;
    runOnce(running, QStringLiteral("Zalohovani_dat"),
            [] { PathWindow(backupTexts()).run(backUp); });
}

} // namespace tvx::maint
