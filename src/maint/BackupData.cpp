/*
 * Replaces the backup in a directory with a fresh copy of the data files, or leaves the previous
 * backup untouched. It first settles any switch that an earlier run left half done. It then
 * creates missing record files and takes a snapshot that makes writers wait. Each file is copied
 * under a temporary name and measured into the manifest. Only when every copy and the manifest are
 * good does one journaled FileSwitch move them into place, with the manifest last.
 */
#include "maint/BackupData.h"

#include "dict/ThreadFiles.h"
#include "maint/BackupManifest.h"
#include "maint/DataFiles.h"
#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "maint/Recovery.h"
#include "runtime/files/Errors.h"
#include "runtime/files/FileSnapshot.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tvx::maint {
namespace {

// How long the backup waits for a writing station to finish its write.
constexpr int WriterWaitMs = 30000;

// The same journal name is used by backupData and recoverBackupDir, so a recovery finds the
// journal that a killed backup left.
const QString Journal = QStringLiteral("zaloha.journal");
// Staged copies carry NewSuffix until the switch; the previous backup's files wait under OldSuffix
// until the switch deletes them.
const QString NewSuffix = QStringLiteral(".nova-zaloha");
const QString OldSuffix = QStringLiteral(".pred-zalohou");

// Only declarations marked creatable are touched. A file that is neither open nor on disk is
// opened once and, when the open returns 0, closed again.
void createMissing(dict::FileId id)
{
    if (!dict::decl(id).creatable)
        return;
    RecordFile& f = dict::threadFile(id);
    if (!f.isOpen() && !QFile::exists(QString::fromStdString(f.name())) && dict::openFile(id) == 0)
        f.close();
}

void createMissingFiles()
{
    // These are the two lists that backupNames() walks, so every name the snapshot asks for
    // exists.
    for (dict::FileId id : backupOrder())
        createMissing(id);
    for (dict::FileId id : programFiles())
        createMissing(id);
}

// The names a backup directory's journal may hold: the copies and the list, under their own
// names or the backup's temporary ones.
bool backupFileName(const QString& name)
{
    // Strips either suffix from the end, so "X.nova-zaloha" and "X.pred-zalohou" are both checked
    // as "X".
    QString plain = name;
    for (const QString& suffix : {NewSuffix, OldSuffix})
        if (plain.endsWith(suffix))
            plain.chop(suffix.size());
    // plainName is applied to the whole name, so a journal line with a path separator is refused.
    return FileSwitch::plainName(name) &&
           (isDataFileName(plain) || plain == BackupManifest::fileName());
}

void removeCopies(const QString& dir)
{
    // Staged copies and their ".lck" files are removed, hidden ones included.
    for (const QString& f :
         QDir(dir).entryList({QLatin1Char('*') + NewSuffix, QLatin1Char('*') + NewSuffix + ".lck"},
                             QDir::Files | QDir::Hidden))
        QFile::remove(pathIn(dir, f));
}

} // namespace

// True only when the snapshot was taken, nothing failed in placement and every copy's error is 0.
bool BackupResult::complete() const
{
    if (snapshotError != 0 || !placeError.isEmpty())
        return false;
    for (const CopyResult& r : files)
        if (r.error != 0)
            return false;
    return true;
}

QString BackupResult::failedNames() const
{
    QStringList names;
    for (const CopyResult& r : files)
        if (r.error != 0)
            names << r.name;
    return names.join(QStringLiteral(", "));
}

QString recoverBackupDir(const QString& dir)
{
    // When recovery fails, the staged copies are left in place, because the journal still names
    // them.
    const QString problem = FileSwitch::recover(dir, Journal, backupFileName);
    if (!problem.isEmpty())
        return problem;
    // Any copies still here did not come from a journaled switch, so nothing needs them.
    removeCopies(dir);
    // With no journal left, an old file still aside is no longer needed by any switch.
    for (const QString& f : QDir(dir).entryList({QLatin1Char('*') + OldSuffix}, QDir::Files))
        if (backupFileName(f))
            QFile::remove(pathIn(dir, f));
    return {};
}

BackupResult backupData(const QString& dir, const std::function<void(int)>& afterFile)
{
    BackupResult result;
    // A directory whose earlier switch cannot be settled is not written to at all.
    if (QString problem = recoverBackupDir(dir); !problem.isEmpty()) {
        result.placeError = problem;
        return result;
    }
    dict::closeThreadFiles();
    createMissingFiles();
    const std::vector<QString> names = backupNames();
    std::vector<std::string> paths;
    for (const QString& n : names)
        paths.push_back(n.toStdString());

    FileSnapshot snapshot;
    // A nonzero code means nothing was copied; the thread's file error state names the file that
    // blocked.
    if (int rc = snapshot.take(paths, WriterWaitMs)) {
        result.snapshotError = rc;
        result.blocker = fileerrors::fileName();
        return result;
    }
    BackupManifest manifest = BackupManifest::describe(QDir::currentPath());
    int done = 0;
    for (const QString& name : names) {
        const QString copy = pathIn(dir, name + NewSuffix);
        // The copy in the backup directory is measured, not the source, so the manifest describes
        // what a restore will read.
        CopyResult r{name, snapshot.copy(name.toStdString(), copy.toStdString()), {}};
        // A copy that succeeded but cannot be measured (size -1) still gets a nonzero error, so
        // the backup counts as incomplete.
        if (r.error != 0)
            r.detail = fileerrors::driverText();
        else if (const auto m = BackupManifest::measure(copy); m.size >= 0)
            manifest.add(name, m);
        else
            r.error = 90;
        result.files.push_back(r);
        // Called for failed files too, with 1, 2, … up to the number of names.
        if (afterFile)
            afterFile(++done);
    }
    snapshot.release();
    // With any failed copy, the staged files go and the previous backup stays whole.
    if (!result.complete()) {
        removeCopies(dir);
        return result;
    }
    // The manifest is staged under NewSuffix too, so the old one stays valid until the switch.
    if (!writeDurably(pathIn(dir, BackupManifest::fileName() + NewSuffix), manifest.text())) {
        result.placeError = BackupManifest::fileName() + QStringLiteral(": zápis se nezdařil");
        removeCopies(dir);
        return result;
    }
    // The list goes last: until it is in place, the directory's files do not match any list
    // that a restore would accept, unless they are the previous backup's whole.
    FileSwitch sw(dir, Journal);
    for (const QString& name : names)
        sw.replace(name, name + NewSuffix, name + OldSuffix, false);
    sw.replace(BackupManifest::fileName(), BackupManifest::fileName() + NewSuffix,
               BackupManifest::fileName() + OldSuffix, false);
    // On failure FileSwitch undoes the moves through its journal; its text becomes placeError.
    if (!sw.run())
        result.placeError = sw.error();
    return result;
}

} // namespace tvx::maint
