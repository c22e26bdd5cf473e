// The reindex: the keys of every record file rebuilt and every file packed, one file after
// another, stopping at the first file that cannot be treated.

#include "dict/ThreadFiles.h"
#include "maint/DataFiles.h"
#include "maint/MaintenanceWindow.h"
#include "maint/Procedures.h"
#include "maint/ProgramEnd.h"
#include "runtime/files/Errors.h"
#include "runtime/window/Dialogs.h"
#include "ui/CheckFileError.h"

#include <QFile>

namespace tvx::maint {

using namespace tvx::win;

namespace {

enum Control : int {
    StatusLine = 1,
    Counter,
    StartButton,
    CancelButton,
    HelpButton,
    FirstText = 10,
};
constexpr int StepsPerFile = 3;

const QString Warning = QStringLiteral("WARNING2.ICO");

WindowDesc describe()
{
    WindowDesc d(WindowKind::MdiChild, QStringLiteral("Reindexace datových souborů"));
    d.help(QStringLiteral("repair.htm")).named(QStringLiteral("Reindexace_dat"));
    int id = FirstText;
    for (const char16_t* line :
         {u"Reindexace datových souborů se používá",
          u"v případě poškození datových souborů v důsledku",
          u"špatného ukončení nebo pádu programu.", u"Pro zahájení reindexace klepněte na START.",
          u"Proces reindexace nebude možné přerušit."})
        d.staticText(id++, QString::fromUtf16(line));
    d.staticText(StatusLine, QString(45, QLatin1Char(' ')));
    d.progress(Counter).range(0, StepsPerFile * static_cast<int>(reindexOrder().size()));
    d.button(StartButton, QStringLiteral("Start")).isDefault();
    d.button(CancelButton, QStringLiteral("Storno"));
    d.button(HelpButton, QStringLiteral("Nápověda"));
    return d;
}

// Opens the file for the rebuild, other writers denied. A file that another open keeps is
// reported with the runtime's sharing error; a missing file that the program creates on first
// use is created, as any procedure would.
int openForRebuild(dict::FileId id)
{
    const int rc = dict::openFile(id, openmode::DenyWriters);
    const QString name = QString::fromStdString(dict::threadFile(id).name());
    if (rc == AccessDenied && QFile::exists(name))
        return fileerrors::set(SharingViolation, fileerrors::driverText(), name);
    return rc;
}

// Rebuilds one file; false when it failed (the user has been told).
bool reindexFile(Window& w, dict::FileId id, int& counter)
{
    auto advance = [&] { w.setProp(Counter, Prop::Progress, QString::number(++counter)); };
    RecordFile& f = dict::threadFile(id);
    f.close();
    const QString name = QString::fromStdString(f.name());
    w.setText(StatusLine, QString(QStringLiteral("Reindexuji soubor: ") + name).leftJustified(45));
    advance();
    openForRebuild(id);
    if (ui::CheckFileError(name, Warning) != 0)
        return false;
    f.send("FULLBUILD=ON");
    f.build();
    if (ui::CheckFileError(name, Warning) != 0) {
        f.close();
        return false;
    }
    advance();
    f.pack();
    if (ui::CheckFileError(name, Warning) != 0) {
        f.close();
        return false;
    }
    f.send("FULLBUILD=OFF");
    f.close();
    advance();
    return true;
}

// True when every file was rebuilt.
bool reindexAll(Window& w)
{
    dict::closeThreadFiles();
    int counter = 0;
    for (dict::FileId id : reindexOrder())
        if (!reindexFile(w, id, counter))
            return false;
    return true;
}

// False when the window is to close.
bool start(Window& w)
{
    switch (confirmOthersClosed(QStringLiteral("Data nebyla reindexována!"))) {
    case Confirmation::Cancelled:
        w.setText(StatusLine, QString(45, QLatin1Char(' ')));
        w.setProp(Counter, Prop::Progress, QStringLiteral("0"));
        return true;
    case Confirmation::Closed:
        return false;
    case Confirmation::Go:
        break;
    }
    w.disable(StartButton);
    w.disable(CancelButton);
    if (!reindexAll(w)) {
        w.enable(CancelButton); // the window stays so that the user sees where it stopped
        return true;
    }
    w.setProp(Counter, Prop::Progress,
              QString::number(StepsPerFile * static_cast<int>(reindexOrder().size())));
    message(QStringLiteral(" Data byla úspěšně reindexována!|| Aby se změny projevily, musí být "
                           "program znovu spuštěn.| Stiskněte OK pro ukončení programu."),
            QStringLiteral("Hotovo!"), QStringLiteral("inform.ico"));
    endProgram();
    return false;
}

} // namespace

void Reindexace_dat()
{
    static SingleCopy running;
    runOnce(running, QStringLiteral("Reindexace_dat"), [] {
        runWindow(describe(), {StartButton, CancelButton, HelpButton}, start);
    });
}

} // namespace tvx::maint
