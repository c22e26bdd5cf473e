#include "maint/BackupData.h"

#include "dict/ThreadFiles.h"
#include "maint/DataFiles.h"
#include "maint/PathHelpers.h"
#include "runtime/files/Errors.h"
#include "runtime/files/FileSnapshot.h"

#include <QFile>

namespace tvx::maint {
namespace {

// How long the backup waits for a writing station to finish its write.
constexpr int WriterWaitMs = 30000;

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
    for (dict::FileId id : backupOrder())
        createMissing(id);
    for (dict::FileId id : programFiles())
        createMissing(id);
}

} // namespace

bool BackupResult::complete() const
{
    if (snapshotError != 0)
        return false;
    for (const CopyResult& r : files)
        if (r.error != 0)
            return false;
    return true;
}

BackupResult backupData(const QString& dir, const std::function<void(int)>& afterFile)
{
    BackupResult result;
    dict::closeThreadFiles();
    createMissingFiles();
    const std::vector<QString> names = backupNames();
    std::vector<std::string> paths;
    for (const QString& n : names)
        paths.push_back(n.toStdString());

    FileSnapshot snapshot;
    if (int rc = snapshot.take(paths, WriterWaitMs)) {
        result.snapshotError = rc;
        result.blocker = fileerrors::fileName();
        return result;
    }
    int done = 0;
    for (const QString& name : names) {
        CopyResult r{name, snapshot.copy(name.toStdString(), pathIn(dir, name).toStdString()), {}};
        if (r.error != 0)
            r.detail = fileerrors::driverText();
        result.files.push_back(r);
        if (afterFile)
            afterFile(++done);
    }
    snapshot.release();
    return result;
}

} // namespace tvx::maint
