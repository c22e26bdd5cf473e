#include "maint/PathHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tvx::maint {

bool PathExists(const QString& path)
{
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
    if (n < 0) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace tvx::maint
