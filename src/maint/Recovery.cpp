#include "maint/Recovery.h"

#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "maint/RestoreData.h"
#include "maint/YearTransfer.h"

#include <QDir>
#include <QFile>

namespace tvx::maint {

bool recoverInterruptedWork(const QString& dir)
{
    bool pending = false;
    for (const QString& journal : {RestoreData::journalName(), YearTransfer::journalName()})
        pending = FileSwitch::recover(dir, journal) || pending;
    if (pending)
        return false;
    // Files prepared by a run that died before its switch began.
    const QStringList leftovers =
        QDir(dir).entryList({QStringLiteral("*.obnova"), QStringLiteral("*.obnova.lck"),
                             QStringLiteral("*.novy"), QStringLiteral("*.novy.lck"),
                             QStringLiteral("*.obnova.part"), QStringLiteral("*.novy.part")},
                            QDir::Files | QDir::Hidden);
    for (const QString& f : leftovers)
        QFile::remove(pathIn(dir, f));
    return true;
}

} // namespace tvx::maint
