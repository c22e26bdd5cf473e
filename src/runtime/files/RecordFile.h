#pragma once
// One open of a record file: the interface every file driver implements (the SQLite record-file
// driver, the ASCII line driver and the DOS flat-file driver).
//
// An instance is one open: it has its own share mode, current position, read sequence and
// record buffer. Two instances of the same file, in one thread, two threads or two processes,
// behave towards each other like two stations. An instance is used by one thread at a time.
//
// Every operation that can fail returns 0 or an error code of Errors.h and leaves the thread's
// error state (errorCode(), errorText(), fileErrorCode(), fileErrorText()) set accordingly; a
// successful operation clears it. No operation throws.
//
// Positions: every record has a position (> 0) that stays the same for the life of the record
// (pack may renumber). position() of the current record can be kept and later passed to
// getPosition() or setAt() to read it again.
//
// Read sequences: set...() chooses the order (a key or record order) and the starting point;
// next() and previous() then walk that order. get() and getPosition() make the record read the
// current one, and a later next()/previous() continues from it in the order last chosen (or, for
// get(), in the key it used).

#include "runtime/files/Errors.h"
#include "runtime/files/RecordDecl.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

// Access modes of open(): low nibble access, high nibble sharing (see FileLocks.h).
namespace openmode {
constexpr int ReadOnly = 0x00;
constexpr int ReadWrite = 0x02;
constexpr int DenyAll = 0x10;
constexpr int DenyWrite = 0x20;
constexpr int DenyNone = 0x40;
constexpr int Shared = ReadWrite | DenyNone;        // 66: the usual open of the program
constexpr int SharedReadOnly = ReadOnly | DenyNone; // 64
constexpr int DenyWriters = ReadWrite | DenyWrite;  // 34
constexpr int Exclusive = ReadWrite | DenyAll;      // 18
} // namespace openmode

// A saved read state of one instance: what saveState() returns and restoreState() puts back.
struct FileState {
    int key = -1;              // order of the sequence: key index, -1 record order
    std::int64_t position = 0; // current record, 0 = none
    bool atEnd = false;        // the sequence has run past its end
    bool hasSequence = false;  // a set...() or read has established a sequence
    std::vector<char> buffer;  // the record buffer
    std::string driverState;   // anything else the driver needs, opaque to callers
};

class RecordFile {
public:
    RecordFile() = default;
    virtual ~RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // ---- Declaration, name and buffer ----------------------------------------------------

    // The declaration the instance was made with (layout, keys, owner password).
    virtual const FileDecl& declaration() const = 0;

    // The name on disk used by the next open/create; defaults to declaration().diskName.
    // Relative names are relative to the working directory. Changing it while open takes
    // effect at the next open.
    virtual void setName(const std::string& diskName) = 0;
    virtual const std::string& name() const = 0;

    // The record buffer: declaration().recordSize bytes, Windows-1250 texts. It belongs to
    // the instance; reads fill it, writes take the record from it.
    virtual char* record() = 0;
    virtual const char* record() const = 0;
    int recordSize() const { return declaration().recordSize; }
    // Fills the buffer with zero bytes (numbers 0, CSTRINGs empty) and then every STRING
    // field with spaces: a blank record.
    virtual void clearRecord() = 0;

    // ---- Open, create and maintenance -----------------------------------------------------

    // Opens the file in `accessMode` (see openmode). Returns 0; 2 file not found, 3 path not
    // found, 4 too many open files, 5 access denied (also a share-mode conflict with another
    // open), 36 not a valid data file, 46 keys must be rebuilt, 47 declaration mismatch,
    // 52 already open (the instance stays open as it was), 90 file system error.
    virtual int open(int accessMode = openmode::Shared) = 0;
    // open(openmode::Shared).
    int share() { return open(openmode::Shared); }
    // Closes the file, releasing holds and the share mode; harmless when closed. Fails only
    // while the instance takes part in an active transaction (56): the caller ends it first.
    virtual int close() = 0;
    virtual bool isOpen() const = 0;
    // The access mode of the current open.
    virtual int openMode() const = 0;

    // Creates the file empty, replacing any file of that name. The instance must be closed
    // (52 otherwise); 54 when the declaration says the file may not be created (nothing on
    // disk is touched); 5 when another open uses the file; the new file is not left open.
    virtual int create() = 0;
    // Rebuilds every key from the records (repairs 46, and takes a changed key declaration).
    // Needs this instance open for writing with other writers denied (34 or exclusive), or
    // closed (then it opens the file exclusively itself and closes it again); 63 otherwise or
    // when others have the file open. 40 when the records duplicate a unique key (the file is
    // left as it was). The read sequence starts afresh.
    virtual int build() = 0;
    // Rewrites the file without free space; positions stay. Same access rules as build().
    virtual int pack() = 0;
    // Makes every change durable on disk now.
    virtual int flush() = 0;
    // A driver option "Name=value" or "Name" (e.g. "Recover=10", "FULLBUILD=on",
    // "QUICKSCAN=on"). Unknown options are accepted and ignored; returns 0. Options are kept
    // by the instance and apply to its later opens/builds.
    virtual int send(std::string_view option) = 0;
    // Renames the closed file (and whatever the driver keeps beside it) to `newName`. 5 when
    // another open uses the file or `newName` exists (nothing is replaced).
    virtual int rename(const std::string& newName) = 0;
    // Deletes the closed file (and whatever the driver keeps beside it). 5 when another open
    // uses it.
    virtual int removeFile() = 0;

    // Checks the open file's storage for damage with the driver's own consistency check (for
    // the SQLite driver the engine's integrity check, its indexes included). 0 when sound or
    // when the driver has no such check; 36 with the findings in the driver text when damaged;
    // 37 when not open.
    virtual int verify() { return fileerrors::set(isOpen() ? NoError : FileNotOpen); }

    // ---- Reading ------------------------------------------------------------------------

    // Reads the record whose components of key `key` equal those in the buffer (the first in
    // key order when duplicates exist). 35 when there is none (the buffer is left as it was),
    // 37 not open, 47 for a key index out of range.
    virtual int get(int key) = 0;
    // Reads the record at `position`. 35 when there is none.
    virtual int getPosition(std::int64_t position) = 0;

    // Key order from its start: next() reads the first record, previous() the last.
    virtual int set(int key) = 0;
    // Key order from the value of the key's components in the buffer: next() reads the first
    // record at or after that value, previous() the last one at or before it. Components
    // beyond those the caller cares about are left at their lowest (for descending: highest)
    // values in the buffer to position at the start of a group.
    virtual int setFromRecord(int key) = 0;
    // Key order at an exact record: next() reads the record at `position` (which must be in
    // the key), previous() the one before it. 35 when there is no record at `position`.
    virtual int setAt(int key, std::int64_t position) = 0;
    // Record order from its start (next() reads the first, previous() the last record), or
    // from `position` (next() reads the record at that position or the first one after it).
    virtual int setRecordOrder(std::int64_t position = 0) = 0;

    // Read the next / previous record of the sequence. 33 at the end (eof() is then true;
    // the buffer is left as it was), 37 not open.
    virtual int next() = 0;
    virtual int previous() = 0;
    // True when the last next()/previous() ran past the end of the sequence.
    virtual bool eof() const = 0;

    // The number of records; -1 on failure (error set).
    virtual std::int64_t records() = 0;
    // The position of the current record, 0 when there is none.
    virtual std::int64_t position() const = 0;

    // The read state (sequence, current record and buffer) and its restoration; restoring
    // re-establishes the sequence at the saved record even when records were added or deleted
    // in between (a deleted current record continues with its neighbour).
    virtual FileState saveState() const = 0;
    virtual int restoreState(const FileState& state) = 0;

    // ---- Writing ------------------------------------------------------------------------

    // Adds the buffer as a new record; it becomes the current record. 40 when a unique key
    // would be duplicated (nothing is written), 5 when opened read-only.
    virtual int add() = 0;
    // Adds the buffer like add(); meant for bulk loading followed by build(). Keys stay
    // consistent either way.
    virtual int append() = 0;
    // Rewrites the current record from the buffer. 40 duplicate key, 33 no current record,
    // 89 when watching and another open changed or deleted the record since this one read
    // it (nothing is written), 43 when another open holds it.
    virtual int put() = 0;
    // Deletes the current record. 33 no current record, 43 when another open holds it.
    virtual int deleteRecord() = 0;

    // Holds the current record against holds by other opens: 0 or 43 (held elsewhere),
    // 33 when there is no current record. A hold lasts until release(), close, or the death
    // of the holding process.
    virtual int hold() = 0;
    // Releases every hold of this instance.
    virtual void release() = 0;
    // Watches records read from now on: a later put() of a record changed by another open
    // since this instance read it gives 89. Watching is on from every open; the call exists
    // for callers that want to state it.
    virtual void watch() = 0;

    // ---- Transactions -------------------------------------------------------------------

    // True when the driver can take part in a Transaction (Transaction.h); false gives 80.
    virtual bool supportsTransactions() const { return false; }
};

} // namespace tvx
