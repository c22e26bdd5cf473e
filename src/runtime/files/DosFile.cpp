#include "runtime/files/DosFile.h"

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

constexpr std::int64_t kToEnd = -1; // prevTo_: previous() reads the last block of the file

QString qname(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// The error code for a failed open(2), rename(2) or unlink(2) of `path`.
int pathErrorCode(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: {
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
    case EISDIR:
        return AccessDenied;
    default:
        return FileSystemError;
    }
}

int openFlags(int accessMode)
{
    switch (accessMode & 0x0F) {
    case 0:
        return O_RDONLY;
    case 1:
        return O_WRONLY;
    default:
        return O_RDWR;
    }
}

bool validMode(int accessMode)
{
    return accessMode >= 0 && accessMode <= 0xFF && (accessMode & 0x0F) <= 2 &&
           (accessMode >> 4) <= 4;
}

} // namespace

DosFile::DosFile(FileDecl decl)
    : decl_(std::move(decl)), name_(decl_.diskName),
      buffer_(static_cast<std::size_t>(std::max(decl_.recordSize, 1)), '\0')
{
}

DosFile::~DosFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDecl DosFile::blockDeclaration(const std::string& label, const std::string& diskName, int size)
{
    FileDecl d;
    d.label = label;
    d.diskName = diskName;
    d.recordSize = size;
    d.fields.push_back(FieldDecl{"BUFFER", FieldType::String, 0, size, 0});
    return d;
}

void DosFile::clearRecord()
{
    std::fill(buffer_.begin(), buffer_.end(), '\0');
    for (const FieldDecl& f : decl_.fields) {
        if (f.type == FieldType::String && f.offset >= 0 &&
            f.offset + f.size <= static_cast<int>(buffer_.size()))
            std::fill_n(buffer_.begin() + f.offset, f.size, ' ');
    }
}

int DosFile::unsupported(const char* operation)
{
    return fileerrors::set(
        InvalidFileDeclaration,
        QStringLiteral("The DOS driver does not support %1").arg(QLatin1StringView(operation)),
        qname(name_));
}

int DosFile::osFailure(int err)
{
    return fileerrors::setFileSystem(err, QString::fromLocal8Bit(std::strerror(err)), qname(name_));
}

int DosFile::checkOpen()
{
    if (fd_ < 0)
        return fileerrors::set(FileNotOpen, {}, qname(name_));
    return 0;
}

int DosFile::checkWritable()
{
    if (const int rc = checkOpen())
        return rc;
    if ((mode_ & 0x0F) == 0)
        return fileerrors::set(AccessDenied, QStringLiteral("Opened read only"), qname(name_));
    return 0;
}

// ---- Open, create and maintenance --------------------------------------------------------

int DosFile::open(int accessMode)
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    if (!validMode(accessMode))
        return fileerrors::set(AccessDenied, QStringLiteral("Invalid access mode"), qname(name_));
    const int fd = ::open(name_.c_str(), openFlags(accessMode) | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        const int code = pathErrorCode(err, name_);
        if (code == FileSystemError)
            return osFailure(err);
        return fileerrors::set(code, QString::fromLocal8Bit(std::strerror(err)), qname(name_));
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fileerrors::set(AccessDenied, QStringLiteral("Is a directory"), qname(name_));
    }
    fd_ = fd;
    mode_ = accessMode;
    current_ = -1;
    sequence_ = false;
    eof_ = false;
    bytesRead_ = 0;
    fileerrors::clear();
    return 0;
}

int DosFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    fileerrors::clear();
    return 0;
}

int DosFile::create()
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        int code = pathErrorCode(err, name_);
        if (code == FileNotFound) // creating: only the folder can be missing
            code = PathNotFound;
        if (code == FileSystemError)
            return osFailure(err);
        return fileerrors::set(code, QString::fromLocal8Bit(std::strerror(err)), qname(name_));
    }
    ::close(fd);
    fileerrors::clear();
    return 0;
}

int DosFile::build()
{
    return unsupported("building keys");
}

int DosFile::pack()
{
    return unsupported("pack");
}

int DosFile::flush()
{
    if (const int rc = checkOpen())
        return rc;
    if ((mode_ & 0x0F) != 0 && ::fsync(fd_) != 0)
        return osFailure(errno);
    fileerrors::clear();
    return 0;
}

int DosFile::send(std::string_view)
{
    fileerrors::clear();
    return 0;
}

int DosFile::rename(const std::string& newName)
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    if (::rename(name_.c_str(), newName.c_str()) != 0) {
        const int err = errno;
        const int code = pathErrorCode(err, name_);
        return code == FileSystemError ? osFailure(err) : fileerrors::set(code, {}, qname(name_));
    }
    fileerrors::clear();
    return 0;
}

int DosFile::removeFile()
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    if (::unlink(name_.c_str()) != 0) {
        const int err = errno;
        const int code = pathErrorCode(err, name_);
        return code == FileSystemError ? osFailure(err) : fileerrors::set(code, {}, qname(name_));
    }
    fileerrors::clear();
    return 0;
}

// ---- Reading -----------------------------------------------------------------------------

std::int64_t DosFile::fileSize()
{
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

int DosFile::readBlock(std::int64_t start, std::int64_t length)
{
    std::vector<char> block(static_cast<std::size_t>(length));
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, block.data() + done, static_cast<std::size_t>(length - done),
                                  start + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return osFailure(errno);
        }
        if (n == 0)
            break; // the file was shortened meanwhile
        done += n;
    }
    if (done == 0)
        return fileerrors::set(RecordNotFound, {}, qname(name_));
    std::fill(buffer_.begin(), buffer_.end(), '\0');
    std::copy_n(block.begin(), done, buffer_.begin());
    bytesRead_ = static_cast<int>(done);
    current_ = start;
    nextFrom_ = start + done;
    prevTo_ = start;
    sequence_ = true;
    eof_ = false;
    fileerrors::clear();
    return 0;
}

int DosFile::get(int)
{
    return unsupported("keys");
}

int DosFile::getPosition(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    const std::int64_t start = position - 1;
    if (start < 0 || start >= size)
        return fileerrors::set(RecordNotFound, {}, qname(name_));
    return readBlock(start, std::min<std::int64_t>(recordSize(), size - start));
}

int DosFile::set(int)
{
    return unsupported("keys");
}

int DosFile::setFromRecord(int)
{
    return unsupported("keys");
}

int DosFile::setAt(int, std::int64_t)
{
    return unsupported("keys");
}

int DosFile::setRecordOrder(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    sequence_ = true;
    eof_ = false;
    if (position <= 1) {
        nextFrom_ = 0;
        prevTo_ = kToEnd;
    } else {
        nextFrom_ = position - 1;
        prevTo_ = position - 1;
    }
    fileerrors::clear();
    return 0;
}

int DosFile::next()
{
    if (const int rc = checkOpen())
        return rc;
    if (!sequence_)
        setRecordOrder(0);
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    if (nextFrom_ >= size) {
        eof_ = true;
        return fileerrors::set(RecordNotAvailable, {}, qname(name_));
    }
    return readBlock(nextFrom_, std::min<std::int64_t>(recordSize(), size - nextFrom_));
}

int DosFile::previous()
{
    if (const int rc = checkOpen())
        return rc;
    if (!sequence_)
        setRecordOrder(0);
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    std::int64_t start;
    std::int64_t end;
    if (prevTo_ == kToEnd) {
        end = size;
        start = size > 0 ? (size - 1) / recordSize() * recordSize() : 0;
    } else {
        end = std::min(prevTo_, size);
        start = std::max<std::int64_t>(0, end - recordSize());
    }
    if (end <= 0) {
        eof_ = true;
        return fileerrors::set(RecordNotAvailable, {}, qname(name_));
    }
    return readBlock(start, end - start);
}

std::int64_t DosFile::records()
{
    if (checkOpen())
        return -1;
    const std::int64_t size = fileSize();
    if (size < 0) {
        osFailure(errno);
        return -1;
    }
    fileerrors::clear();
    return (size + recordSize() - 1) / recordSize();
}

FileState DosFile::saveState() const
{
    FileState s;
    s.key = -1;
    s.position = position();
    s.atEnd = eof_;
    s.hasSequence = sequence_;
    s.buffer = buffer_;
    s.driverState = std::to_string(nextFrom_) + ' ' + std::to_string(prevTo_) + ' ' +
                    std::to_string(bytesRead_);
    return s;
}

int DosFile::restoreState(const FileState& state)
{
    if (state.buffer.size() == buffer_.size())
        buffer_ = state.buffer;
    current_ = state.position - 1;
    eof_ = state.atEnd;
    sequence_ = state.hasSequence;
    long long nextFrom = 0;
    long long prevTo = 0;
    int bytes = 0;
    if (std::sscanf(state.driverState.c_str(), "%lld %lld %d", &nextFrom, &prevTo, &bytes) == 3) {
        nextFrom_ = nextFrom;
        prevTo_ = prevTo;
        bytesRead_ = bytes;
    } else {
        nextFrom_ = 0;
        prevTo_ = kToEnd;
    }
    fileerrors::clear();
    return 0;
}

// ---- Writing -----------------------------------------------------------------------------

int DosFile::writeAt(std::int64_t offset)
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                                   offset + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return osFailure(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    current_ = offset;
    bytesRead_ = static_cast<int>(buffer_.size());
    fileerrors::clear();
    return 0;
}

int DosFile::add()
{
    if (const int rc = checkWritable())
        return rc;
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    return writeAt(size);
}

int DosFile::append()
{
    return add();
}

int DosFile::put()
{
    if (const int rc = checkWritable())
        return rc;
    if (current_ < 0)
        return fileerrors::set(RecordNotAvailable, {}, qname(name_));
    return writeAt(current_);
}

int DosFile::deleteRecord()
{
    return unsupported("deleting a block");
}

int DosFile::hold()
{
    return unsupported("holding a block");
}

} // namespace tvx
