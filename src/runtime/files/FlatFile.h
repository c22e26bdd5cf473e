#pragma once
// What the keyless drivers over a plain file (the ASCII line driver and the DOS block driver)
// have in common: the declaration, name and record buffer, a file descriptor opened without a
// lock file, the maintenance operations on the name (create, rename, removeFile), the mapping of
// system errors to file error codes, a read sequence in record order kept as byte offsets, and
// the refusal of everything that needs keys or holds.
//
// A record's position is the byte offset of its first byte plus one. The derived driver reads
// and writes the records themselves: next() finds where the next record starts and leaves the
// reading to readNext(); previous(), getPosition(), setRecordOrder(), records() and add() are the
// driver's own.
//
// Refused (47 with a driver text naming the driver and the operation): keys (get, set by key,
// setFromRecord, setAt), put (unless the driver overrides it), deleteRecord, hold, build and
// pack. Share modes are not enforced between opens.

#include "runtime/files/RecordFile.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

class FlatFile : public RecordFile {
public:
    ~FlatFile() override;

    const FileDecl& declaration() const override { return decl_; }
    void setName(const std::string& diskName) override { name_ = diskName; }
    const std::string& name() const override { return name_; }
    char* record() override { return buffer_.data(); }
    const char* record() const override { return buffer_.data(); }

    // Opens an existing file: 2 when it does not exist, 3 when its folder does not, 5 when it
    // may not be opened with the access asked for, 52 when already open.
    int open(int accessMode = openmode::Shared) override;
    int close() override;
    bool isOpen() const override { return fd_ >= 0; }
    int openMode() const override { return mode_; }
    // Creates the file empty (replacing it); it is not left open. 54 when the declaration
    // says the file may not be created.
    int create() override;
    int build() override;
    int pack() override;
    int flush() override;
    int send(std::string_view option) override;
    int rename(const std::string& newName) override;
    int removeFile() override;

    int get(int key) override;
    int set(int key) override;
    int setFromRecord(int key) override;
    int setAt(int key, std::int64_t position) override;
    int next() override;
    bool eof() const override { return eof_; }
    std::int64_t position() const override { return current_ < 0 ? 0 : current_ + 1; }
    FileState saveState() const override;
    int restoreState(const FileState& state) override;

    int append() override;
    int put() override;
    int deleteRecord() override;
    int hold() override;
    void release() override {}
    void watch() override {}

protected:
    // `driver` names the driver in error texts ("The <driver> driver does not support ..."),
    // `unit` what a record is called there ("line", "block"). The buffer starts filled with
    // `fill`. With `appendWrites` a writable open appends every write at the end of the file.
    FlatFile(FileDecl decl, const char* driver, const char* unit, char fill, bool appendWrites);

    // prevTo_ when previous() is to read the last record of the file.
    static constexpr std::int64_t kToEnd = -1;

    // A declaration of the single STRING field `field` of `size` bytes.
    static FileDecl singleFieldDeclaration(const std::string& label, const std::string& diskName,
                                           const char* field, int size);

    // Called when an open succeeded and when the instance closes, for the driver's own state.
    virtual void opened() {}
    virtual void closed() {}
    // Reads the record that starts at nextFrom_ (< `size`, the file's size) and makes it the
    // current one.
    virtual int readNext(std::int64_t size) = 0;
    // A number the driver keeps in the saved state beside the sequence, and its restoration.
    virtual int extraState() const = 0;
    virtual void restoreExtraState(int value) = 0;

    // Sets the error state to `code` for this file and returns it.
    int fail(int code, const QString& detail = {}) const;
    // The error state for the system error `err`; returns its code.
    int osFailure(int err) const;
    int unsupported(const QString& operation) const;
    // 37 when closed.
    int checkOpen() const;
    // 37 when closed, 5 when opened read only.
    int checkWritable() const;
    // Marks the end of the sequence: eof() true, 33.
    int endOfSequence();
    // The file's size, -1 with errno.
    std::int64_t fileSize() const;
    // Reads up to `n` bytes at `offset`, fewer only at the end of the file. The count, or -1
    // with errno.
    std::int64_t readFully(std::int64_t offset, char* out, std::int64_t n) const;
    // Writes all `n` bytes at `offset`, or at the end of the file for an `offset` < 0 (an
    // appending open). 0 or the error of osFailure().
    int writeFully(const char* data, std::size_t n, std::int64_t offset) const;

    FileDecl decl_;
    std::string name_;
    std::vector<char> buffer_;
    int fd_ = -1;
    int mode_ = 0;
    std::int64_t current_ = -1; // offset of the current record, -1 none
    std::int64_t nextFrom_ = 0; // where next() reads
    std::int64_t prevTo_ = 0;   // previous() reads the record ending here (kToEnd: the file's end)
    bool sequence_ = false;
    bool eof_ = false;

private:
    const char* driver_;
    const char* unit_;
    bool appendWrites_;
};

} // namespace tvx
