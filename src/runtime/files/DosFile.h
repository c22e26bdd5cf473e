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

#include "runtime/files/RecordFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

class DosFile : public RecordFile {
public:
    // `decl` gives the block size (recordSize > 0) and the default disk name.
    explicit DosFile(FileDecl decl);
    ~DosFile() override;

    // A declaration of one STRING field `BUFFER` of `size` bytes.
    static FileDecl blockDeclaration(const std::string& label, const std::string& diskName,
                                     int size);

    const FileDecl& declaration() const override { return decl_; }
    void setName(const std::string& diskName) override { name_ = diskName; }
    const std::string& name() const override { return name_; }
    char* record() override { return buffer_.data(); }
    const char* record() const override { return buffer_.data(); }
    void clearRecord() override;

    // Opens an existing file: 2 when it does not exist, 3 when its folder does not, 5 when it
    // may not be opened with the access asked for, 52 when already open.
    int open(int accessMode = openmode::Shared) override;
    int close() override;
    bool isOpen() const override { return fd_ >= 0; }
    int openMode() const override { return mode_; }
    // Creates the file empty (replacing it); it is not left open.
    int create() override;
    int build() override;
    int pack() override;
    int flush() override;
    int send(std::string_view option) override;
    int rename(const std::string& newName) override;
    int removeFile() override;

    int get(int key) override;
    // Reads the block at byte offset position - 1; 35 when that is at or past the end.
    int getPosition(std::int64_t position) override;
    int set(int key) override;
    int setFromRecord(int key) override;
    int setAt(int key, std::int64_t position) override;
    int setRecordOrder(std::int64_t position = 0) override;
    int next() override;
    int previous() override;
    bool eof() const override { return eof_; }
    // The number of blocks, a short last block included.
    std::int64_t records() override;
    std::int64_t position() const override { return current_ < 0 ? 0 : current_ + 1; }
    FileState saveState() const override;
    int restoreState(const FileState& state) override;

    // Writes the buffer as a new block at the end; 5 when opened read only.
    int add() override;
    int append() override;
    // Rewrites the current block from the buffer; 33 when there is none, 5 when read only.
    int put() override;
    int deleteRecord() override;
    int hold() override;
    void release() override {}
    void watch() override {}

    // The number of bytes the last read took from the file (less than recordSize() for a short
    // last block).
    int bytesRead() const { return bytesRead_; }

private:
    int unsupported(const char* operation);
    int osFailure(int err);
    int checkOpen();
    int checkWritable();
    // Reads the block [start, start + length) (length <= recordSize) into the buffer and makes
    // it the current record.
    int readBlock(std::int64_t start, std::int64_t length);
    int writeAt(std::int64_t offset);
    std::int64_t fileSize();

    FileDecl decl_;
    std::string name_;
    std::vector<char> buffer_;
    int fd_ = -1;
    int mode_ = 0;
    std::int64_t current_ = -1; // offset of the current block, -1 none
    std::int64_t nextFrom_ = 0; // where next() reads
    std::int64_t prevTo_ = 0;   // previous() reads the block ending here (-1: the file's end)
    bool sequence_ = false;
    bool eof_ = false;
    int bytesRead_ = 0;
};

} // namespace tvx
