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

#include "runtime/files/FlatFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

class AsciiFile : public FlatFile {
public:
    // `decl` gives the buffer width (recordSize > 0) and the default disk name.
    explicit AsciiFile(FileDecl decl);

    // A declaration of one STRING field `LINE` of `width` bytes, the usual record of a line
    // file.
    static FileDecl lineDeclaration(const std::string& label, const std::string& diskName,
                                    int width = 1024);

    void clearRecord() override;

    int getPosition(std::int64_t position) override;
    int setRecordOrder(std::int64_t position = 0) override;
    int previous() override;
    // The number of lines (a last line without an ending counts).
    std::int64_t records() override;

    // Appends the buffer as a line; 5 when opened read only.
    int add() override;

    // True when the last line read was longer than the record and was cut.
    bool truncated() const { return truncated_; }

private:
    struct Line {
        std::int64_t start = 0; // offset of the first byte
        std::int64_t end = 0;   // offset after the line's ending
    };

    void opened() override;
    void closed() override;
    int readNext(std::int64_t size) override;
    int extraState() const override { return truncated_ ? 1 : 0; }
    void restoreExtraState(int value) override { truncated_ = value != 0; }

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

    bool truncated_ = false;
    std::int64_t cacheStart_ = 0;
    std::vector<char> cache_;
};

} // namespace tvx
