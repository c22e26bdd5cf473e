// The data conversion: hands the data directory over to the repair program and ends the
// program, whose open files would stand in the repair's way.

#include "maint/MaintenanceWindow.h"
#include "maint/Procedures.h"
#include "maint/ProgramEnd.h"
#include "runtime/files/Errors.h"
#include "runtime/window/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tvx::maint {

using namespace tvx::win;

namespace {

enum Control : int { StartButton = 1, CancelButton, HelpButton, FirstText = 10 };

WindowDesc describe()
{
    WindowDesc d(WindowKind::MdiChild, QStringLiteral("Rekonstrukce dat"));
    d.help(QStringLiteral("repair.htm")).named(QStringLiteral("Konverze_dat"));
    d.staticText(FirstText, QStringLiteral("Rekonstrukce datových souborů"));
    d.button(StartButton, QStringLiteral("Start")).isDefault();
    d.button(CancelButton, QStringLiteral("Storno"));
    d.button(HelpButton, QStringLiteral("Nápověda"));
    return d;
}

// The repair program beside the program itself.
QString repairProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/repair");
}

// Starts the repair without waiting; true when it runs. The repair waits until this program
// has ended and its files are closed, and writes its report to "repair.log" in the data
// directory.
bool startRepair()
{
    const QString program = repairProgram();
    if (!QFileInfo(program).isExecutable()) {
        fileerrors::set(FileNotFound, program, program);
        return false;
    }
    QProcess repair;
    repair.setProgram(program);
    repair.setArguments({QStringLiteral("--rebuild"), QStringLiteral("--after"),
                         QString::number(QCoreApplication::applicationPid()), QDir::currentPath()});
    repair.setStandardOutputFile(QDir::current().filePath(QStringLiteral("repair.log")));
    repair.setStandardErrorFile(QDir::current().filePath(QStringLiteral("repair.log")),
                                QIODevice::Append);
    if (!repair.startDetached()) {
        fileerrors::set(AccessDenied, program, program);
        return false;
    }
    return true;
}

// True when the program is to end.
bool convert()
{
    message(QStringLiteral(" Bude zahájena rekonstrukce dat.|| Aby se rekonstrukce mohla "
                           "provést,| musí být program ukončen.| Stiskněte OK pro ukončení "
                           "programu."),
            QStringLiteral("Ukončení programu!"), QStringLiteral("WARNING2.ICO"));
    if (startRepair())
        return true;
    message(fileerrors::text() + QStringLiteral(": ") + repairProgram(), QStringLiteral("Chyba!"),
            QStringLiteral("STOP.ICO"));
    return false;
}

} // namespace

void Konverze_dat()
{
    static SingleCopy running;
    runOnce(running, QStringLiteral("Konverze_dat"), [] {
        runWindow(describe(), {StartButton, CancelButton, HelpButton}, [](Window&) {
            if (!convert())
                return true;
            endProgram();
            return false;
        });
    });
}

} // namespace tvx::maint
