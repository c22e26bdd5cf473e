#include "maint/DataLock.h"

#include "dict/Dictionary.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/SqliteFile.h"

#include <QFile>

namespace tvx::maint {
namespace {

bool exists(const QString& name)
{
    return QFile::exists(name);
}

// Opening a record file once undoes a change its writer left unfinished (the storage engine's
// journal beside it), which would otherwise be played into whatever file takes the name.
void settle(const QString& name)
{
    if (!exists(name + QStringLiteral("-journal")) || !exists(name))
        return;
    if (const FileDecl* d = dict::findFile(name.toStdString())) {
        auto f = makeSqliteFile(*d);
        f->setName(name.toStdString());
        if (f->open(openmode::Exclusive) == 0)
            f->close();
    }
}

} // namespace

QString DataLock::take(const std::vector<QString>& names)
{
    release();
    for (const QString& name : names) {
        settle(name);
        auto locks = std::make_unique<FileLocks>();
        const int rc =
            locks->open(QString(name + QStringLiteral(".lck")).toStdString(), openmode::Exclusive);
        if (rc != 0) {
            release();
            fileerrors::set(rc, name + QStringLiteral(": the file is in use"), name);
            return name;
        }
        // Held alone now: a journal a writer died creating can go (see removeIgnoredJournal).
        if (!sqlitedb::removeIgnoredJournal(name.toStdString())) {
            release();
            fileerrors::set(AccessDenied,
                            name + QStringLiteral(": an interrupted change cannot be undone"),
                            name);
            return name;
        }
        held_.push_back(std::move(locks));
    }
    fileerrors::clear();
    return {};
}

} // namespace tvx::maint
