#pragma once
// The ASCII driver: a text file of lines, one line per record (CSV exports, the error log, the
// program history).
//
// The record buffer is the line, Windows-1250 bytes stored exactly as given; the usual
// declaration is a single STRING field as wide as the record (see lineDeclaration()).
//
// Writing (add/append) appends the buffer without its trailing spaces (the padding of the
// STRING; a buffer of a single CSTRING field ends at its zero) followed by CR LF, in one write
// to the end of the file, so that several opens appending to one log never mix their lines.
// Reading accepts lines ended by CR LF or by LF alone, and a last line without an ending. A
// line longer than the record is cut to the record's width; the rest of that line is skipped,
// the next read gets the next line, and truncated() tells that the last read line was cut.
// Bytes are never interpreted: a CR or LF inside the buffer is written as it is (and then reads
// back as a line end).
//
// A record's position is the byte offset of its line in the file plus one.
//
// Not supported (47 with a driver text that says so): keys (get, set by key, setFromRecord,
// setAt), put, deleteRecord, hold, build and pack. The driver keeps no lock file: share modes
// are not enforced between opens of a text file.

#include "runtime/files/RecordFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

class AsciiFile : public RecordFile {
public:
    // `decl` gives the buffer width (recordSize > 0) and the default disk name.
    explicit AsciiFile(FileDecl decl);
    ~AsciiFile() override;

    // A declaration of one STRING field `LINE` of `width` bytes, the usual record of a line
    // file.
    static FileDecl lineDeclaration(const std::string& label, const std::string& diskName,
                                    int width = 1024);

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
    int getPosition(std::int64_t position) override;
    int set(int key) override;
    int setFromRecord(int key) override;
    int setAt(int key, std::int64_t position) override;
    int setRecordOrder(std::int64_t position = 0) override;
    int next() override;
    int previous() override;
    bool eof() const override { return eof_; }
    // The number of lines (a last line without an ending counts).
    std::int64_t records() override;
    std::int64_t position() const override { return current_ < 0 ? 0 : current_ + 1; }
    FileState saveState() const override;
    int restoreState(const FileState& state) override;

    // Appends the buffer as a line; 5 when opened read only.
    int add() override;
    int append() override;
    int put() override;
    int deleteRecord() override;
    int hold() override;
    void release() override {}
    void watch() override {}

    // True when the last line read was longer than the record and was cut.
    bool truncated() const { return truncated_; }

private:
    struct Line {
        std::int64_t start = 0; // offset of the first byte
        std::int64_t end = 0;   // offset after the line's ending
    };

    int unsupported(const char* operation);
    int osFailure(int err);
    int checkOpen();
    bool singleCString() const;
    // Reads the bytes [offset, offset + n) through the read cache; fewer at the end of file.
    // Returns the count or -1 with errno.
    std::int64_t readAt(std::int64_t offset, char* out, std::int64_t n);
    // Finds the line starting at `start` (< file size). false with errno on a read error.
    bool lineFrom(std::int64_t start, Line& line);
    // Finds the line that ends at `end` (> 0). false with errno on a read error.
    bool lineBefore(std::int64_t end, Line& line);
    // Makes `line` the current record: copies its text into the buffer.
    int takeLine(const Line& line);
    std::int64_t fileSize();

    FileDecl decl_;
    std::string name_;
    std::vector<char> buffer_;
    int fd_ = -1;
    int mode_ = 0;
    std::int64_t current_ = -1; // offset of the current line, -1 none
    std::int64_t nextFrom_ = 0; // where next() reads
    std::int64_t prevTo_ = 0;   // previous() reads the line ending here
    bool sequence_ = false;
    bool eof_ = false;
    bool truncated_ = false;
    std::int64_t cacheStart_ = 0;
    std::vector<char> cache_;
};

} // namespace tvx
