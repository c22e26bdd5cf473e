// The restore: every data file replaced by its copy from a backup directory, all or none.

#include "maint/MaintenanceWindow.h"
#include "maint/PathHelpers.h"
#include "maint/PathWindow.h"
#include "maint/Procedures.h"
#include "maint/ProgramEnd.h"
#include "maint/Recovery.h"
#include "maint/RestoreData.h"
#include "runtime/window/Dialogs.h"

#include <QDir>

namespace tvx::maint {

using namespace tvx::win;

namespace {

const QString Stop = QStringLiteral("STOP.ICO");
const QString Warning = QStringLiteral("WARNING2.ICO");

PathWindowTexts restoreTexts()
{
    return {
        QStringLiteral("Obnova_dat"),
        QStringLiteral("Zálohování dat"),
        {QStringLiteral("Uzavřete prosím všechna otevřená okna programu,"),
         QStringLiteral("zadejte místo, odkud chcete data obnovit"),
         QStringLiteral("a stiskněte tlačítko \"Start\" pro zahájení."),
         QStringLiteral("(existující soubory budou přepsány)")},
        QStringLiteral("Obnovit z:"),
        QStringLiteral("Zadejte cestu pro zálohování, bez zpětného lomítka na konci"),
        QStringLiteral("Zvolte umístění datových souborů"),
        QStringLiteral("Datové soubory|*.TPS"),
        QStringLiteral(" Zadaná cesta je špatná nebo nelze přečíst!| Zkontrolujte zdroj obnovení "
                       "a akci opakujte."),
    };
}

// Copies file `i` beside its data file; a failure asks whether to try it again. False when
// the user stops the restore.
bool stageFile(RestoreData& r, int i, bool& failed)
{
    // A nonzero result of stage() is a failure. Each failure sets `failed` for the closing message
    // and asks again, so "&Pokračuj" (answer 1) retries the same file until it stages or the user
    // stops.
    while (r.stage(i) != 0) {
        failed = true;
        const int answer = message(
            QStringLiteral(" Při obnově souboru: ") + pathIn(QDir::currentPath(), r.name(i)) +
                QStringLiteral(" vznikla chyba.| Je možné, že soubor je "
                               "poškozen nebo chybí.| Data nebudou "
                               "kompletně obnovena!"),
            QStringLiteral("Chyba!"), Warning, QStringLiteral("&Pokračuj|&Storno"));
        // Any answer but 1, including a box closed without a choice, stops the whole restore.
        if (answer != 1)
            return false;
    }
    return true;
}

void restore(Window& w, const QString& dir)
{
    // The buttons stay disabled during the work. Each early return enables them again, so the user
    // can correct the path and press Start again.
    PathWindow::enableButtons(w, false);
    PathWindow::progress(w, 0);
    // Interrupted earlier work in the data directory is dealt with first; if that fails, nothing
    // is restored.
    if (const QString problem = recoverInterruptedWork(QDir::currentPath()); !problem.isEmpty()) {
        message(recoveryFailedText(problem), QStringLiteral("Chyba!"), Stop);
        PathWindow::enableButtons(w, true);
        return;
    }
    RestoreData r(dir);
    // Refused ends the restore. Unlisted goes ahead only when the user answers "&Ano" to set.text.
    // Any other kind continues.
    const BackupCheck set = r.checkBackup();
    if (set.kind == BackupCheck::Refused) {
        message(set.text + QStringLiteral("| Data nebyla obnovena."), QStringLiteral("Chyba!"),
                Stop);
        PathWindow::enableButtons(w, true);
        return;
    }
    if (set.kind == BackupCheck::Unlisted &&
        message(set.text, QStringLiteral("Potvrzení"), QStringLiteral("QUESTION.ICO"),
                QStringLiteral("&Ano|&Ne")) != 1) {
        PathWindow::enableButtons(w, true);
        return;
    }
    // check() returns the text of a problem, empty when the restore may go on.
    if (const QString problem = r.check(); !problem.isEmpty()) {
        message(problem, QStringLiteral("Chyba!"), Stop);
        PathWindow::enableButtons(w, true);
        return;
    }
    bool failed = false;
    // Every file is staged before commit is called once. A stop part-way calls abandon() and
    // closes the window without ending the program.
    for (int i = 0; i < r.count(); ++i) {
        if (!stageFile(r, i, failed)) {
            r.abandon();
            message(QStringLiteral(" Obnova dat byla stornována!"), QStringLiteral("Zastaveno!"),
                    Stop);
            w.close();
            return;
        }
        // Two progress steps per file: after file i the bar stands at 2*(i+1). The tenth file
        // gives 20, and 30 files fill the bar's 60.
        PathWindow::progress(w, 2 * (i + 1));
    }
    // A false commit shows r.error() and closes the window; the program keeps running.
    if (!r.commit()) {
        message(QStringLiteral(" Při obnově dat vznikla chyba: ") + r.error() +
                    QStringLiteral("| Data zůstala beze změny."),
                QStringLiteral("Chyba!"), Stop);
        w.close();
        return;
    }
    PathWindow::progress(w, PathWindow::ProgressEnd);
    // `failed` stays set once any stage attempt failed, even when a retry then succeeded, so the
    // user gets the warning text.
    if (!failed)
        message(QStringLiteral(" Data byla úspěšně obnovena!|| Aby se změny projevily, musí být "
                               "program znovu spuštěn.| Stiskněte OK pro ukončení programu."),
                QStringLiteral("Hotovo!"), QStringLiteral("inform.ico"));
    else
        message(QStringLiteral("Data byla obnovena! |Během obnovy ale vznikly potíže a tak některé "
                               "soubory nemusí být obnoveny v pořádku.|| Aby se změny projevily, "
                               "musí být program znovu spuštěn.| Stiskněte OK pro ukončení "
                               "programu."),
                QStringLiteral("Hotovo!"), Warning);
    w.close();
    // The messages ask for a restart before the restored data takes effect, so the program ends
    // here.
    endProgram();
}

} // namespace

void Obnova_dat()
{
    static SingleCopy running;
    // The static SingleCopy keeps a second restore from starting while one runs. PathWindow calls
    // restore with the checked path.
    runOnce(running, QStringLiteral("Obnova_dat"), [] { PathWindow(restoreTexts()).run(restore); });
}

} // namespace tvx::maint
