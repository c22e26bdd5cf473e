/*
 * Reads and appends the lines of a text file through a byte-range read cache, with one line per
 * record. lineFrom and lineBefore find a line's byte range going forwards or backwards. takeLine
 * copies that range into the record buffer and sets current_, nextFrom_ and prevTo_, and
 * getPosition, readNext and previous all end in it. nextFrom_ is where the next forward read
 * starts, and prevTo_ is where the next backward read ends; prevTo_ holds kToEnd until a line is
 * taken. The cache is cleared on open, close, add, setRecordOrder and records(), because another
 * open may have changed the file.
 */
#include "runtime/files/AsciiFile.h"

#include "runtime/files/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tvx {

namespace {

// On a miss, half of this is kept before the missed offset, so scans in both directions mostly hit
// the cache.
constexpr std::int64_t kCacheSize = 64 * 1024;

} // namespace

// add() writes with offset -1 and relies on these append writes to place each line at the file's
// end.
AsciiFile::AsciiFile(FileDecl decl)
    : FlatFile(std::move(decl), "ASCII", "line", ' ', /*appendWrites=*/true)
{
}

FileDecl AsciiFile::lineDeclaration(const std::string& label, const std::string& diskName,
                                    int width)
{
    return singleFieldDeclaration(label, diskName, "LINE", width);
}

bool AsciiFile::singleCString() const
{
    return decl_.fields.size() == 1 && decl_.fields[0].type == FieldType::CString &&
           decl_.fields[0].offset == 0;
}

void AsciiFile::clearRecord()
{
    // A single CSTRING at offset 0 is cleared with zeros so the copied text ends at the first
    // zero; any other record is padded with spaces, which add() strips again.
    std::fill(buffer_.begin(), buffer_.end(), singleCString() ? '\0' : ' ');
}

void AsciiFile::opened()
{
    // A new open starts with no cut line and no cached bytes from an earlier file.
    truncated_ = false;
    cache_.clear();
}

void AsciiFile::closed()
{
    cache_.clear();
}

// ---- Reading -----------------------------------------------------------------------------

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
            const std::int64_t got = readFully(start, cache_.data(), kCacheSize);
            if (got < 0) {
                cache_.clear();
                return -1;
            }
            cache_.resize(static_cast<std::size_t>(got));
            cacheStart_ = start;
            // The file ends before `at`, so the bytes copied so far are the result, possibly 0.
            if (at >= start + got)
                return done; // end of file
        }
        // Always positive here, because `at` lies inside the cache after the check or the refill.
        const std::int64_t avail = cacheStart_ + static_cast<std::int64_t>(cache_.size()) - at;
        const std::int64_t take = std::min(avail, n - done);
        std::memcpy(out + done, cache_.data() + (at - cacheStart_), static_cast<std::size_t>(take));
        done += take;
    }
    return done;
}

bool AsciiFile::lineFrom(std::int64_t start, Line& line)
{
    // Reads ahead in 4 KiB chunks until an LF. The line's end includes the LF, so the CRLF line
    // "ab" at offset 0 gives {0, 4}.
    char chunk[4096];
    std::int64_t at = start;
    for (;;) {
        const std::int64_t got = readAt(at, chunk, sizeof chunk);
        if (got < 0)
            return false;
        // Reading nothing at `start` itself yields the empty range {start, start}, which is why
        // callers must pass an offset inside the file.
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

// For example, in "ab\ncd\n" with end 6, the LF at 5 is this line's ending and is skipped. The LF
// at 2 is found, so the line is {3, 6}.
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
    // No LF before the line, so it is the first line of the file.
    line = {0, end};
    return true;
}

int AsciiFile::takeLine(const Line& line)
{
    std::int64_t textEnd = line.end;
    char c;
    // Only an LF and a CR directly before it are dropped, so a lone CR elsewhere stays in the
    // record.
    if (textEnd > line.start && readAt(textEnd - 1, &c, 1) == 1 && c == '\n') {
        --textEnd;
        if (textEnd > line.start && readAt(textEnd - 1, &c, 1) == 1 && c == '\r')
            --textEnd;
    }
    const bool cstring = singleCString();
    // A single CSTRING keeps its last byte free for the zero that clearRecord() wrote.
    const std::int64_t room = static_cast<std::int64_t>(buffer_.size()) - (cstring ? 1 : 0);
    const std::int64_t length = textEnd - line.start;
    // Only `room` bytes are read. The rest of a long line is skipped because nextFrom_ becomes the
    // line's end. For example, a 1500-byte line in a 1024-byte STRING fills the buffer and sets
    // truncated_.
    const std::int64_t n = std::min(length, room);
    std::vector<char> text(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    if (n > 0 && readAt(line.start, text.data(), n) != n)
        return osFailure(errno ? errno : EIO);
    clearRecord();
    std::copy(text.begin(), text.end(), buffer_.begin());
    truncated_ = length > room;
    // The next forward read starts after this line, and the next backward read ends where this
    // line starts.
    current_ = line.start;
    nextFrom_ = line.end;
    prevTo_ = line.start;
    sequence_ = true;
    eof_ = false;
    fileerrors::clear();
    return 0;
}

int AsciiFile::getPosition(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    // A position is an offset plus one, and it must be the start of a line: offset 0, or a byte
    // after an LF. A position inside a line or past the end gives RecordNotFound.
    const std::int64_t start = position - 1;
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    char before = '\n';
    if (start < 0 || start >= size || (start > 0 && readAt(start - 1, &before, 1) != 1) ||
        before != '\n')
        return fail(RecordNotFound);
    Line line;
    if (!lineFrom(start, line))
        return osFailure(errno);
    return takeLine(line);
}

int AsciiFile::setRecordOrder(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    cache_.clear(); // another open may have appended since the last read
    sequence_ = true;
    eof_ = false;
    // Positions 0 and 1 start forward reads at the file's start and backward reads at its end;
    // kToEnd is resolved in previous().
    if (position <= 1) {
        nextFrom_ = 0;
        prevTo_ = kToEnd;
    } else {
        // Start at the line that contains or follows the offset.
        const std::int64_t at = position - 1;
        char before = '\n';
        // An offset inside a line moves to the next line. For example, in "ab\ncdef\n" position 6
        // is offset 5 after 'd', so lineFrom finds the end 8 and previous() would then return
        // "cdef".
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

// The size argument is unused; the line's own length decides what is read.
int AsciiFile::readNext(std::int64_t)
{
    Line line;
    if (!lineFrom(nextFrom_, line))
        return osFailure(errno);
    return takeLine(line);
}

int AsciiFile::previous()
{
    if (const int rc = checkOpen())
        return rc;
    // Outside a sequence the order restarts at position 0, so the first previous() takes the last
    // line of the file.
    if (!sequence_)
        setRecordOrder(0);
    std::int64_t end = prevTo_;
    if (end == kToEnd) {
        end = fileSize();
        if (end < 0)
            return osFailure(errno);
    }
    // Nothing lies before offset 0, so the backward sequence ends.
    if (end <= 0)
        return endOfSequence();
    Line line;
    if (!lineBefore(end, line))
        return osFailure(errno);
    return takeLine(line);
}

// Counts LFs over the whole file and adds one when the last byte is not an LF. For example, "a\nb"
// counts 2, and an empty file counts 0 because `last` starts as an LF.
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

// ---- Writing -----------------------------------------------------------------------------

int AsciiFile::add()
{
    if (const int rc = checkWritable())
        return rc;

    std::size_t length = buffer_.size();
    if (singleCString()) {
        // Without any zero, the whole buffer is written.
        length = static_cast<std::size_t>(std::find(buffer_.begin(), buffer_.end(), '\0') -
                                          buffer_.begin());
    } else {
        // Trailing spaces and zeros are stripped, so an all-blank record writes an empty line.
        while (length > 0 && (buffer_[length - 1] == ' ' || buffer_[length - 1] == '\0'))
            --length;
    }
    std::string line(buffer_.data(), length);
    line += "\r\n";

    // O_APPEND places the whole line at the current end in one write.
    const std::int64_t before = fileSize();
    if (const int rc = writeFully(line.data(), line.size(), /*offset=*/-1))
        return rc;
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

} // namespace tvx
