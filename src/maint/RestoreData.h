#pragma once
// The work of a restore: the files of a backup directory put in place of the data directory's
// (the working directory's) files, all of them or none.
//
//     RestoreData r(dir);
//     if (r.checkBackup().kind == BackupCheck::Refused) ... nothing was touched
//     if (QString problem = r.check(); !problem.isEmpty()) ... nothing was touched
//     for (int i = 0; i < r.count(); ++i) r.stage(i);   // copies beside the data files
//     r.commit();                                       // one switch, undone on failure
//
// From check() until the object ends, every data file is held exclusively: no other station
// or window can open the data while it is replaced. Ending the object without commit() removes
// the copies and leaves the data as it was.

#include "maint/DataLock.h"

#include <QString>
#include <vector>

namespace tvx::maint {

// Whether a backup directory holds a set that may be restored.
struct BackupCheck {
    enum Kind {
        Good,     // its list of contents matches every file
        Unlisted, // no list: made before backups had one; restore only when the user agrees
        Refused,  // incomplete, altered, or another firm's
    } kind = Good;
    QString text; // for Unlisted the question, for Refused the reason, for the user
};

class RestoreData {
public:
    explicit RestoreData(QString backupDir);
    ~RestoreData(); // abandons an uncommitted restore

    // Checks the backup set against its list of contents (see BackupManifest), after putting
    // back a backup that died in that directory while it moved its files into place: every
    // file the restore takes must be listed and match its size and SHA-256, and the backup
    // must be of the firm whose data are in the working directory.
    BackupCheck checkBackup() const;

    // What must hold before anything is replaced. Returns "" when the restore may go on;
    // otherwise the text for the user (nothing was touched and nothing is held):
    // a file of the backup is missing, or another open uses a data file.
    QString check();

    // The files of the restore (disk names, the same in both directories), in order.
    int count() const { return static_cast<int>(names_.size()); }
    const QString& name(int i) const { return names_[static_cast<std::size_t>(i)]; }

    // Copies file `i` of the backup beside its data file and checks the copy with the storage
    // engine's integrity check. Returns 0, or the runtime's error code (the thread's file error
    // state has the details); the data file is not touched either way.
    int stage(int i);

    // Puts every staged copy in place of its data file in one switch (see FileSwitch). Every
    // file must have been staged. True when done; false when nothing changed, with error().
    bool commit();
    const QString& error() const { return error_; }

    // Removes the staged copies and lets the data files go; the data stay as they were.
    void abandon();

    // The journal of the switch in the data directory.
    static const QString& journalName();

private:
    static QString stagedName(const QString& name);

    QString dir_;
    std::vector<QString> names_;
    std::vector<bool> staged_;
    DataLock lock_;
    QString error_;
    bool committed_ = false;
};

} // namespace tvx::maint
