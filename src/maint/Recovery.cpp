/*
 * Finishes maintenance work that a dead process left half-done in a data directory. The restore
 * journal and then the year-transfer journal are each replayed through FileSwitch::recover, which
 * is allowed to touch only names that isDataFileName accepts. When both are settled, the staged
 * copies left by a run that died before its switch began are removed. recoveryFailedText turns the
 * joined problems into the message for the user.
 */
#include "maint/Recovery.h"

#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "maint/RestoreData.h"
#include "maint/YearTransfer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tvx::maint {

bool isDataFileName(const QString& name)
{
    // Accepts 1 to 64 letters, digits or underscores, then ".tps", then at most one of the four
    // suffixes, in any case. For example "fak_dat05.TPS.novy" matches, while "a.b.tps" and
    // "x.tps.obnova.part" do not.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9_]{1,64}\\.tps(\\.(obnova|pred-obnovou|novy|pred-prevodem))?$"),
        QRegularExpression::CaseInsensitiveOption);
    return FileSwitch::plainName(name) && pattern.match(name).hasMatch();
}

QString recoveryFailedText(const QString& problem)
{
    return QStringLiteral(" Přerušenou obnovu nebo převod dat nelze dokončit:| ") + problem +
           QStringLiteral("|| Data v adresáři zůstala beze změny. Spusťte opravu dat (repair) "
                          "a akci opakujte.");
}

QString recoverInterruptedWork(const QString& dir)
{
    QStringList problems;
    // Both journals are tried even when the first one reports a problem, so the user is told about
    // everything at once.
    for (const QString& journal : {RestoreData::journalName(), YearTransfer::journalName()})
        if (QString p = FileSwitch::recover(dir, journal, isDataFileName); !p.isEmpty())
            problems << p;
    // Prepared files are removed only after both journals are settled, so a journal kept for a
    // later try still finds the staged copies it names.
    if (!problems.isEmpty())
        return problems.join(QLatin1Char('|'));
    // Files prepared by a run that died before its switch began.
    const QStringList leftovers =
        QDir(dir).entryList({QStringLiteral("*.obnova"), QStringLiteral("*.obnova.lck"),
                             QStringLiteral("*.novy"), QStringLiteral("*.novy.lck"),
                             QStringLiteral("*.obnova.part"), QStringLiteral("*.novy.part")},
                            QDir::Files | QDir::Hidden);
    // A file that cannot be removed is left in place; the result stays "" either way.
    for (const QString& f : leftovers)
        QFile::remove(pathIn(dir, f));
    return {};
}

} // namespace tvx::maint
