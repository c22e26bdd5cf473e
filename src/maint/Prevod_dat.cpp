// The year transfer: the current accounting year's document files set aside as its archive,
// empty files and the next year in their place, all in one switch or not at all.

#include "maint/MaintenanceWindow.h"
#include "maint/Procedures.h"
#include "maint/ProgramEnd.h"
#include "maint/Recovery.h"
#include "maint/YearTransfer.h"
#include "runtime/window/Dialogs.h"
#include "ui/CheckFileError.h"

#include <QDir>

namespace tvx::maint {

using namespace tvx::win;

namespace {

// Control ids of the window. The texts take ids from 10 upwards, one per line.
enum Control : int { Counter = 1, StartButton, CancelButton, HelpButton, FirstText = 10 };
// The counter's range. Each callback from prepare adds 3, and a successful commit sets the counter
// to the end.
constexpr int CounterEnd = 60;

const QString Stop = QStringLiteral("STOP.ICO");

WindowDesc describe()
{
    WindowDesc d(WindowKind::MdiChild, QStringLiteral("Převod dat"));
    d.help(QStringLiteral("prevod.htm")).named(QStringLiteral("Prevod_dat"));
    int id = FirstText;
    for (const char16_t* line :
         {u"Převod dat do nového účetního roku.", u"Převod dat se týká modulů:",
          u"FAKTURACE, PARAGONY, OBJEDNÁVKY,", u"ZAKÁZKY, OPRAVY a SKLADOVÝCH PŘÍJEMEK a VÝDEJEK.",
          u"Data z uvedených modulů nebudou smazána", u"a budou uložena pro pozdější použití.",
          u"Program automaticky vytvoří nové (čisté) soubory", u"a nastaví nový účetní rok."})
        d.staticText(id++, QString::fromUtf16(line));
    d.progress(Counter).range(0, CounterEnd);
    d.button(StartButton, QStringLiteral("Start")).isDefault();
    d.button(CancelButton, QStringLiteral("Storno"));
    d.button(HelpButton, QStringLiteral("&Nápověda"));
    return d;
}

void setCounter(Window& w, int value)
{
    w.setProp(Counter, Prop::Progress, QString::number(value));
}

void enableButtons(Window& w, bool on)
{
    w.enable(StartButton, on);
    w.enable(CancelButton, on);
    // The help button is disabled as well, so none of the three buttons can be pressed while the
    // transfer runs.
    w.enable(HelpButton, on);
}

void report(const TransferProblem& p)
{
    // A nonzero code is turned into a file-error text for its file; with code 0 the problem
    // carries its own text.
    const QString text = p.code != 0 ? ui::fileErrorText(p.file, p.code) : p.text;
    message(text, QStringLiteral("Chyba!"), Stop);
}

// True when the year was transferred.
bool transfer(Window& w)
{
    enableButtons(w, false);
    const int backup = message(
        QStringLiteral("Před začátkem převodu doporučujeme provést zálohování stávajících "
                       "dat.|Chcete spustit zálohování dat?"),
        QStringLiteral("Potvrzení"), QStringLiteral("QUESTION.ICO"), QStringLiteral("&Ano|&Ne"));
    // "&Ano" (1) runs the backup procedure first. The transfer then goes on whatever the backup
    // did.
    if (backup == 1)
        Zalohovani_dat();
    // Interrupted earlier work is dealt with before the transfer. If that fails, nothing is
    // transferred and the buttons come back.
    if (const QString problem = recoverInterruptedWork(QDir::currentPath()); !problem.isEmpty()) {
        message(recoveryFailedText(problem), QStringLiteral("Chyba!"), QStringLiteral("STOP.ICO"));
        enableButtons(w, true);
        return false;
    }
    int counter = 0;
    YearTransfer t;
    // The callback adds 3 to the counter each time prepare calls it: after the fifth call the
    // counter stands at 15.
    const TransferProblem p = t.prepare([&] { setCounter(w, counter += 3); });
    if (!p.ok()) {
        report(p);
        enableButtons(w, true);
        return false;
    }
    // commit runs only after prepare succeeded. On failure its error is shown, and the window
    // stays open with its buttons enabled for another try.
    if (!t.commit()) {
        message(QStringLiteral(" Při převodu dat vznikla chyba: ") + t.error() +
                    QStringLiteral("| Všechny soubory zůstaly beze změny."),
                QStringLiteral("Chyba!"), Stop);
        enableButtons(w, true);
        return false;
    }
    setCounter(w, CounterEnd);
    message(QStringLiteral(" Data byla úspěšně převedena!|| Aby se změny projevily, musí být "
                           "program znovu spuštěn.| Stiskněte OK pro ukončení programu."),
            QStringLiteral("Hotovo!"), QStringLiteral("inform.ico"));
    return true;
}

// False when the window is to close.
bool start(Window& w)
{
    // Cancelled resets the counter and keeps the window; Closed closes it. Only Go reaches the
    // transfer.
    switch (confirmOthersClosed(QStringLiteral("Data nebyla převedena!"))) {
    case Confirmation::Cancelled:
        setCounter(w, 0);
        return true;
    case Confirmation::Closed:
        return false;
    case Confirmation::Go:
        break;
    }
    // A failed transfer keeps the window open. A finished one ends the program, since its message
    // asks for a restart before the new year takes effect.
    if (!transfer(w))
        return true;
    endProgram();
    return false;
}

} // namespace

void Prevod_dat()
{
    static SingleCopy running;
    runOnce(running, QStringLiteral("Prevod_dat"), [] {
        // start returns false to close the window. That happens when the box was closed without a
        // choice, and when the program ends.
        runWindow(describe(), {StartButton, CancelButton, HelpButton}, start);
    });
}

} // namespace tvx::maint
