#include "runtime/files/AsciiFile.h"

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

constexpr std::int64_t kCacheSize = 64 * 1024;
constexpr std::int64_t kToEnd = -1; // prevTo_: previous() reads the last line of the file

QString qname(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// The error code for a failed open(2) of `path`.
int openErrorCode(int err, const std::string& path)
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
        return O_WRONLY | O_APPEND;
    default:
        return O_RDWR | O_APPEND;
    }
}

bool validMode(int accessMode)
{
    return accessMode >= 0 && accessMode <= 0xFF && (accessMode & 0x0F) <= 2 &&
           (accessMode >> 4) <= 4;
}

} // namespace

AsciiFile::AsciiFile(FileDecl decl)
    : decl_(std::move(decl)), name_(decl_.diskName),
      buffer_(static_cast<std::size_t>(std::max(decl_.recordSize, 1)), ' ')
{
}

AsciiFile::~AsciiFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDecl AsciiFile::lineDeclaration(const std::string& label, const std::string& diskName,
                                    int width)
{
    FileDecl d;
    d.label = label;
    d.diskName = diskName;
    d.recordSize = width;
    d.fields.push_back(FieldDecl{"LINE", FieldType::String, 0, width, 0});
    return d;
}

bool AsciiFile::singleCString() const
{
    return decl_.fields.size() == 1 && decl_.fields[0].type == FieldType::CString &&
           decl_.fields[0].offset == 0;
}

void AsciiFile::clearRecord()
{
    std::fill(buffer_.begin(), buffer_.end(), singleCString() ? '\0' : ' ');
}

int AsciiFile::unsupported(const char* operation)
{
    return fileerrors::set(
        InvalidFileDeclaration,
        QStringLiteral("The ASCII driver does not support %1").arg(QLatin1StringView(operation)),
        qname(name_));
}

int AsciiFile::osFailure(int err)
{
    return fileerrors::setFileSystem(err, QString::fromLocal8Bit(std::strerror(err)), qname(name_));
}

int AsciiFile::checkOpen()
{
    if (fd_ < 0)
        return fileerrors::set(FileNotOpen, {}, qname(name_));
    return 0;
}

// ---- Open, create and maintenance --------------------------------------------------------

int AsciiFile::open(int accessMode)
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    if (!validMode(accessMode))
        return fileerrors::set(AccessDenied, QStringLiteral("Invalid access mode"), qname(name_));
    const int fd = ::open(name_.c_str(), openFlags(accessMode) | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        const int code = openErrorCode(err, name_);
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
    truncated_ = false;
    cache_.clear();
    fileerrors::clear();
    return 0;
}

int AsciiFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    cache_.clear();
    fileerrors::clear();
    return 0;
}

int AsciiFile::create()
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        const int code = openErrorCode(err, name_);
        // A missing folder when creating is a missing path, never a missing file.
        const int c = code == FileNotFound ? PathNotFound : code;
        if (c == FileSystemError)
            return osFailure(err);
        return fileerrors::set(c, QString::fromLocal8Bit(std::strerror(err)), qname(name_));
    }
    ::close(fd);
    fileerrors::clear();
    return 0;
}

int AsciiFile::build()
{
    return unsupported("building keys");
}

int AsciiFile::pack()
{
    return unsupported("pack");
}

int AsciiFile::flush()
{
    if (const int rc = checkOpen())
        return rc;
    if ((mode_ & 0x0F) != 0 && ::fsync(fd_) != 0)
        return osFailure(errno);
    fileerrors::clear();
    return 0;
}

int AsciiFile::send(std::string_view)
{
    fileerrors::clear();
    return 0;
}

int AsciiFile::rename(const std::string& newName)
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    if (::rename(name_.c_str(), newName.c_str()) != 0) {
        const int err = errno;
        const int code = openErrorCode(err, name_);
        return code == FileSystemError ? osFailure(err) : fileerrors::set(code, {}, qname(name_));
    }
    fileerrors::clear();
    return 0;
}

int AsciiFile::removeFile()
{
    if (fd_ >= 0)
        return fileerrors::set(FileAlreadyOpen, {}, qname(name_));
    if (::unlink(name_.c_str()) != 0) {
        const int err = errno;
        const int code = openErrorCode(err, name_);
        return code == FileSystemError ? osFailure(err) : fileerrors::set(code, {}, qname(name_));
    }
    fileerrors::clear();
    return 0;
}

// ---- Reading -----------------------------------------------------------------------------

std::int64_t AsciiFile::fileSize()
{
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

std::int64_t AsciiFile::readAt(std::int64_t offset, char* out, std::int64_t n)
{
    std::int64_t done = 0;
    while (done < n) {
        const std::int64_t at = offset + done;
        const std::int64_t cacheEnd = cacheStart_ + static_cast<std::int64_t>(cache_.size());
        if (at < cacheStart_ || at >= cacheEnd) {
            // Refill so that `at` lies in the cache; reading backwards wants it near the end.
            const std::int64_t start = std::max<std::int64_t>(0, at - kCacheSize / 2);
            cache_.resize(kCacheSize);
            ssize_t got;
            do {
                got = ::pread(fd_, cache_.data(), kCacheSize, start);
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                cache_.clear();
                return -1;
            }
            cache_.resize(static_cast<std::size_t>(got));
            cacheStart_ = start;
            if (at >= start + got)
                return done; // end of file
        }
        const std::int64_t avail = cacheStart_ + static_cast<std::int64_t>(cache_.size()) - at;
        const std::int64_t take = std::min(avail, n - done);
        std::memcpy(out + done, cache_.data() + (at - cacheStart_), static_cast<std::size_t>(take));
        done += take;
    }
    return done;
}

bool AsciiFile::lineFrom(std::int64_t start, Line& line)
{
    char chunk[4096];
    std::int64_t at = start;
    for (;;) {
        const std::int64_t got = readAt(at, chunk, sizeof chunk);
        if (got < 0)
            return false;
        if (got == 0) { // a last line without an ending
            line = {start, at};
            return true;
        }
        if (const void* lf = std::memchr(chunk, '\n', static_cast<std::size_t>(got))) {
            line = {start, at + (static_cast<const char*>(lf) - chunk) + 1};
            return true;
        }
        at += got;
    }
}

bool AsciiFile::lineBefore(std::int64_t end, Line& line)
{
    // The line's own ending (if any) is the byte before `end`; its start follows the LF before.
    std::int64_t scan = end - 1;
    char c;
    if (readAt(scan, &c, 1) != 1)
        return false;
    if (c != '\n')
        scan = end; // a last line without an ending
    char chunk[4096];
    while (scan > 0) {
        const std::int64_t from =
            std::max<std::int64_t>(0, scan - static_cast<std::int64_t>(sizeof chunk));
        const std::int64_t n = scan - from;
        if (readAt(from, chunk, n) != n)
            return false;
        for (std::int64_t i = n - 1; i >= 0; --i) {
            if (chunk[i] == '\n') {
                line = {from + i + 1, end};
                return true;
            }
        }
        scan = from;
    }
    line = {0, end};
    return true;
}

int AsciiFile::takeLine(const Line& line)
{
    std::int64_t textEnd = line.end;
    char c;
    if (textEnd > line.start && readAt(textEnd - 1, &c, 1) == 1 && c == '\n') {
        --textEnd;
        if (textEnd > line.start && readAt(textEnd - 1, &c, 1) == 1 && c == '\r')
            --textEnd;
    }
    const bool cstring = singleCString();
    const std::int64_t room = static_cast<std::int64_t>(buffer_.size()) - (cstring ? 1 : 0);
    const std::int64_t length = textEnd - line.start;
    const std::int64_t n = std::min(length, room);
    std::vector<char> text(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    if (n > 0 && readAt(line.start, text.data(), n) != n)
        return osFailure(errno ? errno : EIO);
    clearRecord();
    std::copy(text.begin(), text.end(), buffer_.begin());
    truncated_ = length > room;
    current_ = line.start;
    nextFrom_ = line.end;
    prevTo_ = line.start;
    sequence_ = true;
    eof_ = false;
    fileerrors::clear();
    return 0;
}

int AsciiFile::get(int)
{
    return unsupported("keys");
}

int AsciiFile::getPosition(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    const std::int64_t start = position - 1;
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    char before = '\n';
    if (start < 0 || start >= size || (start > 0 && readAt(start - 1, &before, 1) != 1) ||
        before != '\n')
        return fileerrors::set(RecordNotFound, {}, qname(name_));
    Line line;
    if (!lineFrom(start, line))
        return osFailure(errno);
    return takeLine(line);
}

int AsciiFile::set(int)
{
    return unsupported("keys");
}

int AsciiFile::setFromRecord(int)
{
    return unsupported("keys");
}

int AsciiFile::setAt(int, std::int64_t)
{
    return unsupported("keys");
}

int AsciiFile::setRecordOrder(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    cache_.clear(); // another open may have appended since the last read
    sequence_ = true;
    eof_ = false;
    if (position <= 1) {
        nextFrom_ = 0;
        prevTo_ = kToEnd;
    } else {
        // Start at the line that contains or follows the offset.
        const std::int64_t at = position - 1;
        char before = '\n';
        if (readAt(at - 1, &before, 1) == 1 && before != '\n') {
            Line rest;
            if (!lineFrom(at, rest))
                return osFailure(errno);
            nextFrom_ = rest.end;
        } else {
            nextFrom_ = at;
        }
        prevTo_ = nextFrom_;
    }
    fileerrors::clear();
    return 0;
}

int AsciiFile::next()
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
    Line line;
    if (!lineFrom(nextFrom_, line))
        return osFailure(errno);
    return takeLine(line);
}

int AsciiFile::previous()
{
    if (const int rc = checkOpen())
        return rc;
    if (!sequence_)
        setRecordOrder(0);
    std::int64_t end = prevTo_;
    if (end == kToEnd) {
        end = fileSize();
        if (end < 0)
            return osFailure(errno);
    }
    if (end <= 0) {
        eof_ = true;
        return fileerrors::set(RecordNotAvailable, {}, qname(name_));
    }
    Line line;
    if (!lineBefore(end, line))
        return osFailure(errno);
    return takeLine(line);
}

std::int64_t AsciiFile::records()
{
    if (checkOpen())
        return -1;
    cache_.clear();
    std::int64_t count = 0;
    std::int64_t at = 0;
    char chunk[4096];
    char last = '\n';
    for (;;) {
        const std::int64_t got = readAt(at, chunk, sizeof chunk);
        if (got < 0) {
            osFailure(errno);
            return -1;
        }
        if (got == 0)
            break;
        count += std::count(chunk, chunk + got, '\n');
        last = chunk[got - 1];
        at += got;
    }
    fileerrors::clear();
    return count + (last != '\n' ? 1 : 0);
}

FileState AsciiFile::saveState() const
{
    FileState s;
    s.key = -1;
    s.position = position();
    s.atEnd = eof_;
    s.hasSequence = sequence_;
    s.buffer = buffer_;
    s.driverState =
        std::to_string(nextFrom_) + ' ' + std::to_string(prevTo_) + ' ' + (truncated_ ? '1' : '0');
    return s;
}

int AsciiFile::restoreState(const FileState& state)
{
    if (state.buffer.size() == buffer_.size())
        buffer_ = state.buffer;
    current_ = state.position - 1;
    eof_ = state.atEnd;
    sequence_ = state.hasSequence;
    long long nextFrom = 0;
    long long prevTo = 0;
    int cut = 0;
    if (std::sscanf(state.driverState.c_str(), "%lld %lld %d", &nextFrom, &prevTo, &cut) == 3) {
        nextFrom_ = nextFrom;
        prevTo_ = prevTo;
        truncated_ = cut != 0;
    } else {
        nextFrom_ = 0;
        prevTo_ = kToEnd;
    }
    fileerrors::clear();
    return 0;
}

// ---- Writing -----------------------------------------------------------------------------

int AsciiFile::add()
{
    if (const int rc = checkOpen())
        return rc;
    if ((mode_ & 0x0F) == 0)
        return fileerrors::set(AccessDenied, QStringLiteral("Opened read only"), qname(name_));

    std::size_t length = buffer_.size();
    if (singleCString()) {
        length = static_cast<std::size_t>(std::find(buffer_.begin(), buffer_.end(), '\0') -
                                          buffer_.begin());
    } else {
        while (length > 0 && (buffer_[length - 1] == ' ' || buffer_[length - 1] == '\0'))
            --length;
    }
    std::string line(buffer_.data(), length);
    line += "\r\n";

    // O_APPEND places the whole line at the current end in one write.
    const std::int64_t before = fileSize();
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return osFailure(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    cache_.clear();
    const std::int64_t after = fileSize();
    // The line just written is the current record (another open may have appended in between,
    // so take its start from the end of the file).
    current_ = after >= static_cast<std::int64_t>(line.size())
                   ? after - static_cast<std::int64_t>(line.size())
                   : before;
    fileerrors::clear();
    return 0;
}

int AsciiFile::append()
{
    return add();
}

int AsciiFile::put()
{
    return unsupported("rewriting a line");
}

int AsciiFile::deleteRecord()
{
    return unsupported("deleting a line");
}

int AsciiFile::hold()
{
    return unsupported("holding a line");
}

} // namespace tvx
