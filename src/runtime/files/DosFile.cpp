/*
 * Implements the DOS block driver over FlatFile: every read goes through readBlock(), which loads
 * up to one block into the zeroed buffer and sets the cursors current_, nextFrom_ and prevTo_, and
 * every write goes through writeAt(). nextFrom_ is where the next forward read starts and prevTo_
 * is where the previous block ends, with kToEnd meaning the end of the file. A position is a byte
 * offset plus one, so blocks need not lie on multiples of the record size.
 */
#include "runtime/files/DosFile.h"

#include "runtime/files/Errors.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tvx {

DosFile::DosFile(FileDecl decl)
    : FlatFile(std::move(decl), "DOS", "block", '\0', /*appendWrites=*/false)
{
}

FileDecl DosFile::blockDeclaration(const std::string& label, const std::string& diskName, int size)
{
    return singleFieldDeclaration(label, diskName, "BUFFER", size);
}

// Fields that do not fit inside the buffer are left as zeros.
void DosFile::clearRecord()
{
    std::fill(buffer_.begin(), buffer_.end(), '\0');
    for (const FieldDecl& f : decl_.fields) {
        if (f.type == FieldType::String && f.offset >= 0 &&
            f.offset + f.size <= static_cast<int>(buffer_.size()))
            std::fill_n(buffer_.begin() + f.offset, f.size, ' ');
    }
}

int DosFile::open(int accessMode)
{
    // Blocks of no bytes cannot be counted or walked; refuse the declaration before touching
    // the file.
    if (decl_.recordSize <= 0 && fd_ < 0)
        return fail(InvalidFileDeclaration,
                    QStringLiteral("The block size %1 of the DOS driver must be above zero")
                        .arg(decl_.recordSize));
    return FlatFile::open(accessMode);
}

// ---- Reading -----------------------------------------------------------------------------

int DosFile::readBlock(std::int64_t start, std::int64_t length)
{
    std::vector<char> block(static_cast<std::size_t>(length));
    const std::int64_t done = readFully(start, block.data(), length);
    if (done < 0)
        return osFailure(errno);
    // Nothing was left at `start` to read.
    if (done == 0) // the file was shortened meanwhile
        return fail(RecordNotFound);
    // The buffer is zeroed first so that the tail after a short block holds zeros. A forward read
    // then continues after the bytes read, and previous() reads the block that ends at `start`.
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

int DosFile::getPosition(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    // For example, with a record size of 100 and a file of 250 bytes, position 201 gives start 200
    // and a block of min(100, 50) = 50 bytes.
    const std::int64_t start = position - 1;
    if (start < 0 || start >= size)
        return fail(RecordNotFound);
    return readBlock(start, std::min<std::int64_t>(recordSize(), size - start));
}

int DosFile::setRecordOrder(std::int64_t position)
{
    if (const int rc = checkOpen())
        return rc;
    sequence_ = true;
    eof_ = false;
    // With position 0 or 1, the next read starts at offset 0, and previous() reads the last block
    // of the file.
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

int DosFile::readNext(std::int64_t size)
{
    // The length is bounded by `size - nextFrom_`, so the last block can be short.
    return readBlock(nextFrom_, std::min<std::int64_t>(recordSize(), size - nextFrom_));
}

int DosFile::previous()
{
    if (const int rc = checkOpen())
        return rc;
    // With no sequence running, the walk restarts, and previous() begins at the end of the file.
    if (!sequence_)
        setRecordOrder(0);
    const std::int64_t size = fileSize();
    if (size < 0)
        return osFailure(errno);
    std::int64_t start;
    std::int64_t end;
    if (prevTo_ == kToEnd) {
        end = size;
        // This is the last block counted from offset 0. For a 250-byte file and a record size of
        // 100, start is 249 / 100 * 100 = 200 and the block holds 50 bytes. An empty file gives an
        // end of 0, which ends the sequence.
        start = size > 0 ? (size - 1) / recordSize() * recordSize() : 0;
    } else {
        end = std::min(prevTo_, size);
        // This is the block ending at prevTo_, cut short at offset 0. It lies on a multiple of the
        // record size only if prevTo_ does.
        start = std::max<std::int64_t>(0, end - recordSize());
    }
    if (end <= 0)
        return endOfSequence();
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
    // A ceiling division, so 250 bytes with a record size of 100 count as 3 blocks.
    return (size + recordSize() - 1) / recordSize();
}

// ---- Writing -----------------------------------------------------------------------------

int DosFile::writeAt(std::int64_t offset)
{
    // The whole buffer is written, even when the block it was read from was short.
    if (const int rc = writeFully(buffer_.data(), buffer_.size(), offset))
        return rc;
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
    // The block is written at the current file size, so after a short last block it does not start
    // at a multiple of the record size.
    return writeAt(size);
}

int DosFile::put()
{
    if (const int rc = checkWritable())
        return rc;
    // A negative current_ means there is no current block to rewrite.
    if (current_ < 0)
        return fail(RecordNotAvailable);
    return writeAt(current_);
}

} // namespace tvx
