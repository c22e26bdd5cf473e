#pragma once
// The DOS driver: a flat binary file read and written in blocks of the record's size (picture
// files, the logo file).
//
// A record's position is its byte offset in the file plus one; getPosition() reads a block at
// any offset, not only at multiples of the record size. Reading in record order walks the file in
// blocks from the start (or from a position); previous() reads the block before the current one,
// and from the end of the file the last block counted from the start, which may be short.
//
// A short block at the end of the file is read like any other: the read succeeds, the bytes that
// are there fill the start of the buffer, the rest of the buffer is zeroed, and bytesRead() tells
// how many bytes came from the file. records() counts that short block as a record.
//
// add() writes the whole buffer at the end of the file; put() rewrites the whole buffer at the
// current record's position (over a short last block it therefore lengthens the file to a full
// block).
//
// Not supported (47 with a driver text that says so): keys (get, set by key, setFromRecord,
// setAt), deleteRecord, hold, build and pack. The driver keeps no lock file: share modes are not
// enforced between opens of a flat file.

#include "runtime/files/FlatFile.h"

#include <cstdint>
#include <string>

namespace tvx {

class DosFile : public FlatFile {
public:
    // `decl` gives the block size (recordSize > 0) and the default disk name.
    explicit DosFile(FileDecl decl);

    // A declaration of one STRING field `BUFFER` of `size` bytes.
    static FileDecl blockDeclaration(const std::string& label, const std::string& diskName,
                                     int size);

    void clearRecord() override;

    // As FlatFile::open(), but 47 when the declared block size is not above zero.
    int open(int accessMode = openmode::Shared) override;

    // Reads the block at byte offset position - 1; 35 when that is at or past the end.
    int getPosition(std::int64_t position) override;
    int setRecordOrder(std::int64_t position = 0) override;
    int previous() override;
    // The number of blocks, a short last block included.
    std::int64_t records() override;

    // Writes the buffer as a new block at the end; 5 when opened read only.
    int add() override;
    // Rewrites the current block from the buffer; 33 when there is none, 5 when read only.
    int put() override;

    // The number of bytes the last read took from the file (less than recordSize() for a short
    // last block).
    int bytesRead() const { return bytesRead_; }

private:
    void opened() override { bytesRead_ = 0; }
    int readNext(std::int64_t size) override;
    int extraState() const override { return bytesRead_; }
    void restoreExtraState(int value) override { bytesRead_ = value; }

    // Reads the block [start, start + length) (length <= recordSize) into the buffer and makes
    // it the current record.
    int readBlock(std::int64_t start, std::int64_t length);
    int writeAt(std::int64_t offset);

    int bytesRead_ = 0;
};

} // namespace tvx
