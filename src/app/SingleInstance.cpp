#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx::app {

namespace {

QString systemError(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

// A byte offset from the identity's digest, kept well inside the range of off_t.
off_t lockOffset(const QByteArray& identity)
{
    const QByteArray digest = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<unsigned char>(digest.at(i));
    return static_cast<off_t>(v & 0x3FFFFFFFFFFFFFFFull);
}

} // namespace

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::runtimeDirectory(QString* error)
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty())
        return QFile::decodeName(xdg);

    // A fixed name in /tmp could have been made by someone else: it must be our own,
    // private, real directory.
    const QByteArray dir = "/tmp/tarvenix-" + QByteArray::number(getuid());
    if (mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = systemError("cannot create the runtime directory");
        return {};
    }
    struct stat st {};
    if (lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0) {
        if (error)
            *error = QStringLiteral("%1 is not a private directory of this user")
                         .arg(QFile::decodeName(dir));
        return {};
    }
    return QFile::decodeName(dir);
}

SingleInstance::Result SingleInstance::acquire(const QString& name, const QByteArray& identity,
                                               const QString& lockDir)
{
    release();
    m_error.clear();
    const QString dir = lockDir.isEmpty() ? runtimeDirectory(&m_error) : lockDir;
    if (dir.isEmpty())
        return Result::Unavailable;

    const QString file = QDir(dir).filePath(name + QStringLiteral(".lock"));
    // Close-on-exec: a program we start must not inherit, and so keep, our claim.
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = systemError("cannot open the lock file");
        return Result::Unavailable;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = lockOffset(identity);
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES)
            return Result::AlreadyRunning;
        errno = err;
        m_error = systemError("cannot lock the lock file");
        return Result::Unavailable;
    }
    m_fd = fd;
    m_file = file;
    return Result::Acquired;
}

void SingleInstance::release()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it could let a newcomer lock a fresh file while a third
    // copy still waits on the old one.
    ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}

} // namespace tvx::app
