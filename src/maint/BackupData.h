#pragma once
// The work of a backup: every file of the data directory (the working directory) copied into a
// backup directory as one consistent snapshot, each copy checked.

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
    bool complete() const;
};

// Copies every file of backupNames() from the working directory into `dir`, replacing files of
// the same names there. Writers of every file wait while the copies are made, so a transaction
// of another station is in the backup completely or not at all. Record files that the program
// creates on first use are created first when missing, so that the backup holds every file.
// `afterFile` is called after each file with the number of files done.
BackupResult backupData(const QString& dir, const std::function<void(int)>& afterFile = {});

} // namespace tvx::maint
