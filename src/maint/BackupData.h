#pragma once
// The work of a backup: every file of the data directory (the working directory) copied into a
// backup directory as one consistent snapshot, each copy checked, and the whole set put in
// place of the previous backup there only when every copy is good.
//
// The copies are made beside the previous backup's files under temporary names, measured into
// the backup's list of contents (BackupManifest), and then moved into place with the list as
// the last file, in one switch (FileSwitch): a backup killed or failing at any point leaves the
// previous backup as it was, and a set that is neither the previous one nor the new one whole
// never passes the restore's check of the list.

#include <QString>
#include <functional>
#include <vector>

namespace tvx::maint {

struct CopyResult {
    QString name;  // disk name, the same in both directories
    int error = 0; // 0, or the runtime's error code of the failed copy
    QString detail;
};

struct BackupResult {
    // Set when the snapshot could not be taken: nothing was copied, `blocker` names the file
    // that another station holds (exclusively, or writing beyond the wait).
    int snapshotError = 0;
    QString blocker;
    std::vector<CopyResult> files; // one per file of backupNames(), in order
    // Set when the copies could not be put in place (the list could not be written, a rename
    // failed, an unfinished earlier backup could not be put back): the text for the user.
    QString placeError;
    bool complete() const;
    // The names of the files whose copy failed, separated by ", ".
    QString failedNames() const;
};

// Copies every file of backupNames() from the working directory into `dir`, replacing the
// backup there only when every copy succeeded (see above). Writers of every file wait while the
// copies are made, so a transaction of another station is in the backup completely or not at
// all. Record files that the program creates on first use are created first when missing, so
// that the backup holds every file. `afterFile` is called after each file with the number of
// files done.
BackupResult backupData(const QString& dir, const std::function<void(int)>& afterFile = {});

// Puts back a backup into `dir` that died while it moved its files into place, and removes
// copies that a backup left there. Returns "" when nothing is left to finish; else the text
// for the user.
QString recoverBackupDir(const QString& dir);

} // namespace tvx::maint
