#include "runtime/files/FileLocks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx {

namespace {

// Layout of the lock file. Nothing is ever written to it; only byte ranges are locked, and locks
// may lie beyond its end.
//   byte 0          the gate: held exclusively while an open checks and takes its share mode
//   bytes 1..4      share mode: every open holds a shared lock on the bytes of its access and
//                   of what it denies, so a newcomer finds a conflict by testing one byte
//   bytes 5..4095   free for further file-wide locks
//   4096 + position a record hold
constexpr off_t kGate = 0;
constexpr off_t kAccessRead = 1;
constexpr off_t kAccessWrite = 2;
constexpr off_t kDenyRead = 3;
constexpr off_t kDenyWrite = 4;
constexpr off_t kHoldBase = 4096;

struct ShareMode {
    bool read = false;
    bool write = false;
    bool denyRead = false;
    bool denyWrite = false;
};

// Decodes the open mode byte; false for an invalid nibble.
bool decode(int accessMode, ShareMode& m)
{
    const int access = accessMode & 0x0F;
    const int sharing = (accessMode >> 4) & 0x0F;
    if (accessMode < 0 || accessMode > 0xFF || access > 2 || sharing > 4)
        return false;
    m.read = access == 0 || access == 2;
    m.write = access == 1 || access == 2;
    // 0 compatibility and 4 deny none deny nothing; 1 exclusive denies both.
    m.denyRead = sharing == 1 || sharing == 3;
    m.denyWrite = sharing == 1 || sharing == 2;
    return true;
}

// Sets (or with F_UNLCK clears) an OFD lock on [start, start + len); len 0 reaches to the end of
// every possible offset. With `wait` blocks until the lock is free. Returns 0 or -1 with errno.
int setLock(int fd, short type, off_t start, off_t len, bool wait)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    int rc;
    do {
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// 1 when another open description holds any lock on `byte`, 0 when none does, -1 with errno.
// Locks of this description never count (they cannot conflict with it).
int lockedElsewhere(int fd, off_t byte)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) < 0)
        return -1;
    return fl.l_type == F_UNLCK ? 0 : 1;
}

int codeForErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return FileLocks::PathNotFound;
    case EMFILE:
    case ENFILE:
        return FileLocks::TooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBADF: // a write lock on a lock file that could only be opened for reading
        return FileLocks::AccessDenied;
    default:
        return FileLocks::FileSystemError;
    }
}

// How often open() makes its open again when the lock file it locked has been removed.
constexpr int kOpenAttempts = 100;

// True when `fd` is still the file at `path` (not removed, nor replaced by a new lock file).
bool stillInPlace(int fd, const std::string& path)
{
    struct stat opened;
    struct stat named;
    if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool validPosition(std::int64_t position)
{
    return position >= 0 && position <= std::numeric_limits<off_t>::max() - kHoldBase;
}

} // namespace

FileLocks::~FileLocks()
{
    close();
}

int FileLocks::fail(int err)
{
    osErrno_ = err;
    return codeForErrno(err);
}

std::string FileLocks::osErrorText() const
{
    return osErrno_ == 0 ? std::string() : std::string(std::strerror(osErrno_));
}

int FileLocks::open(const std::string& lockPath, int accessMode)
{
    close();
    osErrno_ = 0;
    ShareMode m;
    if (!decode(accessMode, m))
        return AccessDenied;

    // A lock file is only ever removed by an exclusive open that still holds it (unlinkHeld()).
    // Whoever opened it just before and gets its locks once that open has closed holds them on
    // a file no longer in the directory, unseen by everyone who opens the name afterwards; such
    // an open is detected here and made again on the lock file now in place.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno == EROFS || errno == EACCES) && !m.write) {
            // A read-only open on read-only media or a directory we may not write: use an
            // existing lock file for reading. Its gate can then only be taken shared, which
            // still keeps writers out while we check.
            fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd_ < 0)
            return fail(errno);

        const int rc = takeShareMode(accessMode);
        if (rc == Ok && !stillInPlace(fd_, lockPath)) {
            ::close(fd_);
            fd_ = -1;
            continue;
        }
        if (rc != Ok) {
            ::close(fd_); // drops whatever was taken, the gate included
            fd_ = -1;
            return rc;
        }
        mode_ = accessMode;
        path_ = lockPath;
        return Ok;
    }
    // The lock file was replaced again and again under us: someone keeps removing the file.
    return AccessDenied;
}

int FileLocks::unlinkHeld()
{
    if (fd_ < 0)
        return FileNotOpen;
    if (((mode_ >> 4) & 0x0F) != 1)
        return AccessDenied; // others may hold the file: they would lose sight of each other
    osErrno_ = 0;
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        return fail(errno);
    return Ok;
}

// Checks the mode against the other opens and takes it, under the gate.
int FileLocks::takeShareMode(int accessMode)
{
    ShareMode m;
    decode(accessMode, m);
    const int flags = ::fcntl(fd_, F_GETFL);
    const bool writable = flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
    if (setLock(fd_, writable ? F_WRLCK : F_RDLCK, kGate, 1, true) < 0)
        return fail(errno);

    // What this open wants, against what the others deny, and the reverse.
    const struct {
        bool wanted;
        off_t conflictByte;
    } checks[] = {{m.read, kDenyRead},
                  {m.write, kDenyWrite},
                  {m.denyRead, kAccessRead},
                  {m.denyWrite, kAccessWrite}};
    for (const auto& c : checks) {
        if (!c.wanted)
            continue;
        const int held = lockedElsewhere(fd_, c.conflictByte);
        if (held < 0)
            return fail(errno);
        if (held > 0)
            return AccessDenied;
    }

    const struct {
        bool wanted;
        off_t byte;
    } takes[] = {{m.read, kAccessRead},
                 {m.write, kAccessWrite},
                 {m.denyRead, kDenyRead},
                 {m.denyWrite, kDenyWrite}};
    for (const auto& t : takes) {
        if (t.wanted && setLock(fd_, F_RDLCK, t.byte, 1, false) < 0)
            return fail(errno);
    }

    if (setLock(fd_, F_UNLCK, kGate, 1, false) < 0)
        return fail(errno);
    return Ok;
}

void FileLocks::close()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the only descriptor of the open description drops all its locks
    fd_ = -1;
    mode_ = 0;
    path_.clear();
}

int FileLocks::hold(std::int64_t position)
{
    if (fd_ < 0)
        return FileNotOpen;
    if (!validPosition(position))
        return RecordNotFound;
    osErrno_ = 0;
    if (setLock(fd_, F_WRLCK, kHoldBase + position, 1, false) == 0)
        return Ok;
    if (errno == EAGAIN || errno == EACCES)
        return RecordHeld;
    return fail(errno);
}

int FileLocks::probe(std::int64_t position) const
{
    if (fd_ < 0)
        return FileNotOpen;
    if (!validPosition(position))
        return RecordNotFound;
    osErrno_ = 0;
    const int held = lockedElsewhere(fd_, kHoldBase + position);
    if (held < 0) {
        osErrno_ = errno;
        return codeForErrno(errno);
    }
    return held > 0 ? RecordHeld : Ok;
}

void FileLocks::release(std::int64_t position)
{
    if (fd_ < 0 || !validPosition(position))
        return;
    setLock(fd_, F_UNLCK, kHoldBase + position, 1, false);
}

void FileLocks::releaseAll()
{
    if (fd_ < 0)
        return;
    setLock(fd_, F_UNLCK, kHoldBase, 0, false);
}

} // namespace tvx
