#include "dict/ThreadFiles.h"

#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <memory>

namespace tvx::dict {
namespace {

// Destroyed with the thread; each instance's destructor closes its file.
thread_local std::array<std::unique_ptr<RecordFile>, FileCount> instances;

RecordFile& instance(FileId id)
{
    // The thread's error state must outlive the instances, whose destructors close files:
    // thread-local objects end in the reverse order of their first use.
    (void)fileerrors::code();
    auto& slot = instances[static_cast<std::size_t>(id)];
    if (!slot)
        slot = makeSqliteFile(decl(id));
    return *slot;
}

bool exists(const std::string& name)
{
    return QFileInfo::exists(QString::fromStdString(name));
}

} // namespace

std::string resolveDiskName(const std::string& diskName)
{
    if (exists(diskName))
        return diskName;
    const QFileInfo info(QString::fromStdString(diskName));
    const QDir dir = info.dir();
    const QStringList matches =
        dir.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System,
                      QDir::Name); // name filters ignore case
    for (const QString& m : matches) {
        if (m.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            const std::string found = m.toStdString();
            const auto slash = diskName.find_last_of('/');
            return slash == std::string::npos ? found : diskName.substr(0, slash + 1) + found;
        }
    }
    return diskName;
}

RecordFile& threadFile(FileId id)
{
    RecordFile& f = instance(id);
    if (!f.isOpen())
        f.setName(resolveDiskName(currentDiskName(id)));
    return f;
}

int openFile(FileId id, int accessMode)
{
    RecordFile& f = threadFile(id);
    if (f.isOpen())
        return f.open(accessMode); // the runtime answers 52 and keeps the open as it is
    int rc = f.open(accessMode);
    if (rc != FileNotFound)
        return rc;
    rc = f.create(); // 54 for a file the program may not create
    if (rc != 0)
        return rc;
    return f.open(accessMode);
}

int installFile(FileId id)
{
    FileDecl d = decl(id);
    d.creatable = true;
    const std::unique_ptr<RecordFile> f = makeSqliteFile(d);
    f->setName(resolveDiskName(currentDiskName(id)));
    return f->create();
}

void closeThreadFiles()
{
    for (auto& f : instances) {
        if (f && f->isOpen())
            (void)f->close();
    }
}

} // namespace tvx::dict
