/*
 * Provides the common body of a record-file driver over a plain file used through a raw
 * descriptor. open, create, rename and remove map errno to the runtime's codes, and the read and
 * write loops retry on EINTR. Every key, rewrite, delete and hold operation fails with 47, naming
 * the driver and the unit. Sequential reading goes through next(): it starts record order 0 when
 * none is set, checks the file size, and hands off to readNext(). opened(), closed(), extraState()
 * and restoreExtraState() are called at open, close and state save/restore. Each operation ends by
 * setting or clearing the thread's error state and returns its code.
 */
#include "runtime/files/FlatFile.h"

#include "runtime/files/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx {

namespace {

QString qname(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The error code for a failed open(2), rename(2) or unlink(2) of `path`.
int pathErrorCode(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: {
        // For ENOENT, if the parent directory exists (or the name has none), the file itself is
        // missing and the result is 2; otherwise 3. For example, "data/X.TXT" with no "data"
        // folder gives 3. The error_code overload keeps is_directory from throwing.
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::error_code ec;
        return parent.empty() || std::filesystem::is_directory(parent, ec) ? FileNotFound
                                                                           : PathNotFound;
    }
    case ENOTDIR:
        return PathNotFound;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // EISDIR, e.g. opening a directory for writing, is reported as access denied.
    case EISDIR:
        return AccessDenied;
    default:
        return FileSystemError;
    }
}

int openFlags(int accessMode, bool appendWrites)
{
    const int append = appendWrites ? O_APPEND : 0;
    // Only the access nibble picks the flags; the sharing nibble plays no part here. Read-only
    // opens never get O_APPEND.
    switch (accessMode & 0x0F) {
    case 0:
        return O_RDONLY;
    case 1:
        return O_WRONLY | append;
    default:
        return O_RDWR | append;
    }
}

bool validMode(int accessMode)
{
    // Together with the 0xFF bound, the shift limits the sharing nibble to 0..4: 0x42 passes, 0x52
    // fails.
    return accessMode >= 0 && accessMode <= 0xFF && (accessMode & 0x0F) <= 2 &&
           (accessMode >> 4) <= 4;
}

} // namespace

// buffer_ holds at least one byte, filled with `fill`, even when recordSize is 0 or negative.
FlatFile::FlatFile(FileDecl decl, const char* driver, const char* unit, char fill,
                   bool appendWrites)
    : decl_(std::move(decl)), name_(decl_.diskName),
      buffer_(static_cast<std::size_t>(std::max(decl_.recordSize, 1)), fill), driver_(driver),
      unit_(unit), appendWrites_(appendWrites)
{
}

FlatFile::~FlatFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDecl FlatFile::singleFieldDeclaration(const std::string& label, const std::string& diskName,
                                          const char* field, int size)
{
    FileDecl d;
    d.label = label;
    d.diskName = diskName;
    d.recordSize = size;
    d.fields.push_back(FieldDecl{field, FieldType::String, 0, size, 0});
    return d;
}

int FlatFile::fail(int code, const QString& detail) const
{
    return fileerrors::set(code, detail, qname(name_));
}

int FlatFile::osFailure(int err) const
{
    return fileerrors::setFileSystem(err, systemText(err), qname(name_));
}

int FlatFile::unsupported(const QString& operation) const
{
    return fail(InvalidFileDeclaration, QStringLiteral("The %1 driver does not support %2")
                                            .arg(QLatin1StringView(driver_), operation));
}

int FlatFile::checkOpen() const
{
    return fd_ < 0 ? fail(FileNotOpen) : 0;
}

int FlatFile::checkWritable() const
{
    if (const int rc = checkOpen())
        return rc;
    // Write-only (1) and read/write (2) pass; only access 0 is refused.
    if ((mode_ & 0x0F) == 0)
        return fail(AccessDenied, QStringLiteral("Opened read only"));
    return 0;
}

int FlatFile::endOfSequence()
{
    // eof_ records that the sequence ran out, and saveState carries it; the call reports 33.
    eof_ = true;
    return fail(RecordNotAvailable);
}

std::int64_t FlatFile::fileSize() const
{
    struct stat st;
    // A -1 result leaves fstat's errno in place for the caller, and next() reads it.
    if (::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

std::int64_t FlatFile::readFully(std::int64_t offset, char* out, std::int64_t n) const
{
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd_, out + done, static_cast<std::size_t>(n - done), offset + done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A file shorter than offset+n gives a count below n, which callers compare; -1 means a
        // read error, with errno set.
        if (got == 0)
            break; // end of file
        done += got;
    }
    return done;
}

int FlatFile::writeFully(const char* data, std::size_t n, std::int64_t offset) const
{
    std::size_t done = 0;
    while (done < n) {
        // A negative offset writes at the current file position (the end under O_APPEND);
        // otherwise pwrite writes at offset+done without moving the position.
        const ssize_t written = offset < 0 ? ::write(fd_, data + done, n - done)
                                           : ::pwrite(fd_, data + done, n - done,
                                                      offset + static_cast<std::int64_t>(done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return osFailure(errno);
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// ---- Open, create and maintenance --------------------------------------------------------

int FlatFile::open(int accessMode)
{
    if (fd_ >= 0)
        return fail(FileAlreadyOpen);
    if (!validMode(accessMode))
        return fail(AccessDenied, QStringLiteral("Invalid access mode"));
    const int fd = ::open(name_.c_str(), openFlags(accessMode, appendWrites_) | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        const int code = pathErrorCode(err, name_);
        // Only errno values without a runtime code keep the system's number as driver code; mapped
        // ones carry the system text as detail.
        return code == FileSystemError ? osFailure(err) : fail(code, systemText(err));
    }
    struct stat st;
    // Opening a directory read-only succeeds, so it is caught here, its descriptor closed, and the
    // open refused as 5.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(AccessDenied, QStringLiteral("Is a directory"));
    }
    fd_ = fd;
    mode_ = accessMode;
    current_ = -1;
    sequence_ = false;
    eof_ = false;
    opened();
    fileerrors::clear();
    return 0;
}

int FlatFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    closed();
    fileerrors::clear();
    return 0;
}

int FlatFile::create()
{
    if (fd_ >= 0)
        return fail(FileAlreadyOpen);
    if (!decl_.creatable)
        return fail(NoCreateAttribute,
                    QStringLiteral("The file may not be created by the program"));
    // An existing file is truncated to empty. The descriptor is closed at once, so open() must
    // still follow.
    const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        int code = pathErrorCode(err, name_);
        if (code == FileNotFound) // creating: only the folder can be missing
            code = PathNotFound;
        return code == FileSystemError ? osFailure(err) : fail(code, systemText(err));
    }
    ::close(fd);
    fileerrors::clear();
    return 0;
}

int FlatFile::build()
{
    return unsupported(QStringLiteral("building keys"));
}

int FlatFile::pack()
{
    return unsupported(QStringLiteral("pack"));
}

int FlatFile::flush()
{
    if (const int rc = checkOpen())
        return rc;
    // Only opens with write access are synced; a read-only open succeeds without calling fsync.
    if ((mode_ & 0x0F) != 0 && ::fsync(fd_) != 0)
        return osFailure(errno);
    fileerrors::clear();
    return 0;
}

// Accepts any text and ignores it, always succeeding.
int FlatFile::send(std::string_view)
{
    fileerrors::clear();
    return 0;
}

int FlatFile::rename(const std::string& newName)
{
    if (fd_ >= 0)
        return fail(FileAlreadyOpen);
    if (::rename(name_.c_str(), newName.c_str()) != 0) {
        const int err = errno;
        const int code = pathErrorCode(err, name_);
        return code == FileSystemError ? osFailure(err) : fail(code);
    }
    fileerrors::clear();
    return 0;
}

int FlatFile::removeFile()
{
    if (fd_ >= 0)
        return fail(FileAlreadyOpen);
    if (::unlink(name_.c_str()) != 0) {
        const int err = errno;
        const int code = pathErrorCode(err, name_);
        return code == FileSystemError ? osFailure(err) : fail(code);
    }
    fileerrors::clear();
    return 0;
}

// ---- Reading -----------------------------------------------------------------------------

int FlatFile::get(int)
{
    return unsupported(QStringLiteral("keys"));
}

int FlatFile::set(int)
{
    return unsupported(QStringLiteral("keys"));
}

int FlatFile::setFromRecord(int)
{
    return unsupported(QStringLiteral("keys"));
}

int FlatFile::setAt(int, std::int64_t)
{
    return unsupported(QStringLiteral("keys"));
}

int FlatFile::next()
{
    if (const int rc = checkOpen())
        return rc;
    // The first next() without a chosen order starts record order 0.
    if (!sequence_)
        setRecordOrder(0);
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    // Once nextFrom_ reaches the current file size, the sequence ends with 33 instead of reading.
    if (nextFrom_ >= size)
        return endOfSequence();
    return readNext(size);
}

FileState FlatFile::saveState() const
{
    FileState s;
    s.key = -1;
    s.position = position();
    s.atEnd = eof_;
    s.hasSequence = sequence_;
    s.buffer = buffer_;
    // Three numbers packed as text separated by spaces, such as "120 80 0", read back by
    // restoreState with sscanf.
    s.driverState = std::to_string(nextFrom_) + ' ' + std::to_string(prevTo_) + ' ' +
                    std::to_string(extraState());
    return s;
}

int FlatFile::restoreState(const FileState& state)
{
    // A buffer of another size is ignored, and the current contents stay.
    if (state.buffer.size() == buffer_.size())
        buffer_ = state.buffer;
    current_ = state.position - 1;
    eof_ = state.atEnd;
    sequence_ = state.hasSequence;
    long long nextFrom = 0;
    long long prevTo = 0;
    int extra = 0;
    // A driverState that does not yield all three numbers, such as an empty one, restarts at
    // offset 0 with prevTo_ set to kToEnd, and restoreExtraState is not called.
    if (std::sscanf(state.driverState.c_str(), "%lld %lld %d", &nextFrom, &prevTo, &extra) == 3) {
        nextFrom_ = nextFrom;
        prevTo_ = prevTo;
        restoreExtraState(extra);
    } else {
        nextFrom_ = 0;
        prevTo_ = kToEnd;
    }
    fileerrors::clear();
    return 0;
}

// ---- Writing -----------------------------------------------------------------------------

int FlatFile::append()
{
    // Appending is the same operation as add().
    return add();
}

int FlatFile::put()
{
    // The message names the driver and the unit word given at construction, and the call fails
    // with 47.
    return unsupported(QStringLiteral("rewriting a %1").arg(QLatin1StringView(unit_)));
}

int FlatFile::deleteRecord()
{
    return unsupported(QStringLiteral("deleting a %1").arg(QLatin1StringView(unit_)));
}

int FlatFile::hold()
{
    return unsupported(QStringLiteral("holding a %1").arg(QLatin1StringView(unit_)));
}

} // namespace tvx
