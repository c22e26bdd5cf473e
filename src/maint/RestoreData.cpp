/*
 * Carries a restore from a backup directory into the working directory. The constructor fixes the
 * list of disk names. checkBackup validates the backup against its manifest, and check confirms
 * the files are present and takes the lock. stage copies each file to "name.obnova" and records
 * its success in staged_, which runs parallel to names_. commit hands every copy to one
 * FileSwitch, keeping each old file as "name.pred-obnovou". abandon, which the destructor calls
 * unless commit succeeded, removes the copies and releases the lock.
 */
#include "maint/RestoreData.h"

#include "dict/ThreadFiles.h"
#include "maint/BackupData.h"
#include "maint/BackupManifest.h"
#include "maint/DataFiles.h"
#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "runtime/files/FileSnapshot.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace tvx::maint {

RestoreData::RestoreData(QString backupDir) : dir_(std::move(backupDir))
{
    names_ = backupNames();
    // A backup made before a program file existed lacks it: the data directory keeps its own.
    const std::size_t recordFiles = backupOrder().size();
    // Only the entries after the record files are examined, and they are walked from the end so
    // that an erase never shifts an unvisited index. With 12 names and 10 record files, i takes
    // the values 11 and then 10.
    for (std::size_t i = names_.size(); i-- > recordFiles;)
        if (!QFile::exists(pathIn(dir_, foundName(dir_, names_[i]))))
            names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
    staged_.assign(names_.size(), false);
}

RestoreData::~RestoreData()
{
    if (!committed_)
        abandon();
}

const QString& RestoreData::journalName()
{
    static const QString name = QStringLiteral("obnova-dat.journal");
    return name;
}

QString RestoreData::stagedName(const QString& name)
{
    return name + QStringLiteral(".obnova");
}

BackupCheck RestoreData::checkBackup() const
{
    const auto refuse = [](const QString& why) {
        return BackupCheck{BackupCheck::Refused, QLatin1Char(' ') + why};
    };
    // The backup directory is settled first, so that the manifest is read from files that are in
    // their final place.
    if (const QString problem = recoverBackupDir(dir_); !problem.isEmpty())
        return refuse(QStringLiteral("Záloha nebyla dokončena a nelze ji vrátit do "
                                     "předchozího stavu: ") +
                      problem);
    QString problem;
    const auto manifest = BackupManifest::read(dir_, &problem);
    if (!problem.isEmpty())
        return refuse(problem);
    // A missing manifest with no problem reported means the backup has no list at all; only this
    // case is left to the user's choice.
    if (!manifest)
        return {BackupCheck::Unlisted,
                QStringLiteral(" Záloha nemá soupis souborů (byla pořízena starší verzí "
                               "programu), a tak nelze ověřit, že je úplná.| Chcete ji přesto "
                               "obnovit?")};
    QStringList unlisted;
    for (const QString& n : names_) {
        const auto& listed = manifest->entries();
        if (std::none_of(listed.begin(), listed.end(), [&](const BackupManifest::Entry& e) {
                // Names are compared without regard to case, because the disk names may differ in
                // case from the listed ones.
                return e.name.compare(n, Qt::CaseInsensitive) == 0;
            }))
            unlisted << n;
    }
    if (!unlisted.isEmpty())
        return refuse(QStringLiteral("Soubor není v soupisu zálohy: ") +
                      unlisted.join(QStringLiteral(", ")) + QLatin1Char('.'));
    if (const QString wrong = manifest->verify(dir_); !wrong.isEmpty())
        return refuse(wrong);
    const BackupManifest::Firm ours = BackupManifest::firmIn(QDir::currentPath());
    // The firms are compared only when both are known; an unknown firm on either side lets the
    // restore go on.
    if (manifest->firm().known() && ours.known() && !(manifest->firm() == ours))
        return refuse(QStringLiteral("Záloha patří jiné firmě: ") + manifest->firm().name +
                      QStringLiteral(" (IČO ") + manifest->firm().ico +
                      QStringLiteral("); data programu patří firmě ") + ours.name +
                      QStringLiteral(" (IČO ") + ours.ico + QStringLiteral(")."));
    return {};
}

QString RestoreData::check()
{
    // The thread's own files are closed so that lock_.take does not count this window's opens as
    // another user.
    dict::closeThreadFiles();
    QStringList missing;
    for (const QString& n : names_)
        if (!QFile::exists(pathIn(dir_, foundName(dir_, n))))
            missing << n;
    if (!missing.isEmpty())
        return QStringLiteral(" V záloze chybí soubor: ") + missing.join(QStringLiteral(", ")) +
               QStringLiteral(".| Data nebyla obnovena.");
    // The lock is taken only once every file is present, so a missing file leaves nothing held.
    if (QString busy = lock_.take(names_); !busy.isEmpty())
        return QStringLiteral(" Soubor ") + busy +
               QStringLiteral(" má otevřený jiná stanice nebo jiné okno programu.| Ukončete "
                              "program na ostatních stanicích, zavřete ostatní okna a akci "
                              "opakujte.| Data nebyla obnovena.");
    return {};
}

int RestoreData::stage(int i)
{
    const QString& n = name(i);
    FileSnapshot copier;
    const int rc =
        copier.copy(pathIn(dir_, foundName(dir_, n)).toStdString(), stagedName(n).toStdString());
    // A failed copy clears the flag, even if an earlier call on the same index had succeeded.
    staged_[static_cast<std::size_t>(i)] = rc == 0;
    return rc;
}

bool RestoreData::commit()
{
    FileSwitch sw(QDir::currentPath(), journalName());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // One unstaged file abandons the whole restore before the switch runs, so no data file is
        // replaced.
        if (!staged_[i]) {
            error_ = names_[i] + QStringLiteral(": soubor nebyl připraven");
            abandon();
            return false;
        }
        sw.replace(names_[i], stagedName(names_[i]), names_[i] + QStringLiteral(".pred-obnovou"),
                   false);
    }
    if (!sw.run()) {
        error_ = sw.error();
        abandon();
        return false;
    }
    // Setting committed_ keeps the destructor from removing copies that the switch has already put
    // in place.
    committed_ = true;
    lock_.release();
    return true;
}

void RestoreData::abandon()
{
    // Every staged name is removed whether or not its copy was made; QFile::remove only returns
    // false for a file that does not exist.
    for (std::size_t i = 0; i < names_.size(); ++i)
        QFile::remove(stagedName(names_[i]));
    staged_.assign(names_.size(), false);
    lock_.release();
}

} // namespace tvx::maint
