/*
 * Path joining, plus the file operations that the maintenance work builds its all-or-nothing
 * changes on. CopyDiskFile writes through QSaveFile, so the target changes only on commit.
 * writeDurably and syncDirectory flush file contents and directory entries with fsync.
 * removeRecordFile deletes a record file together with its ".lck" file.
 */
#include "maint/PathHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tvx::maint {

bool PathExists(const QString& path)
{
    // A path of blanks only is refused before the file system is asked.
    return !path.trimmed().isEmpty() && QFileInfo::exists(path);
}

QString TrimBackslash(const QString& path, bool add)
{
    QString p = path;
    while (!p.isEmpty() && p.back().isSpace())
        p.chop(1);
    const bool ends = p.endsWith(PathSeparator);
    if (add && !ends)
        p += PathSeparator;
    else if (!add && ends && p.size() > 1)
        p.chop(1);
    return p;
}

QString pathIn(const QString& dir, const QString& name)
{
    return TrimBackslash(dir, true) + name;
}

bool CopyDiskFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buf[1 << 16];
    qint64 n;
    while ((n = in.read(buf, sizeof buf)) > 0)
        if (out.write(buf, n) != n) {
            out.cancelWriting();
            return false;
        }
    // A negative read count is a read error. The partial copy is discarded, and the target stays
    // as it was.
    if (n < 0) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool writeDurably(const QString& path, const QByteArray& bytes, bool append)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // EINTR repeats the same write. A zero count or any other error ends the loop with ok
        // false.
        ok = n > 0 || (n < 0 && errno == EINTR);
        done += n > 0 ? n : 0;
    }
    // fsync runs only when every byte was written. close follows either way.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncDirectory(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool removeRecordFile(const QString& path)
{
    ::unlink(QFile::encodeName(path + QStringLiteral(".lck")).constData());
    // The result of removing the lock file is ignored. ENOENT counts as success, so removing an
    // absent file is not a failure.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

} // namespace tvx::maint
