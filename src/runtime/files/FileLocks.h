#pragma once
// Share modes and record holds of one open of a record file, kept as byte-range locks on a small
// lock file beside the record file ("FAK_DAT.TPS.lck").
//
// The locks are Linux open-file-description locks: they belong to the open of the lock file made
// by one FileLocks object, not to the process. Two objects therefore conflict exactly as two
// processes do (so two threads of one program share a file like two stations), and every lock
// vanishes when its object closes or its process dies, however it dies.
//
// The record file itself is never locked here: its own engine takes locks on it, and a second
// descriptor of the same file closing would drop those.
//
// Share modes follow the usual operating-system encoding of the open mode byte:
//   low nibble  (access):  0 read only, 1 write only, 2 read/write
//   high nibble (sharing): 0 compatibility, 1 deny all (exclusive), 2 deny write,
//                          3 deny read, 4 deny none
// An open is refused with 5 (access denied) when its access is denied by an existing open, or
// when it would deny an access that an existing open already has. Compatibility mode is taken as
// deny none, whatever the access: that is how a 32-bit program's compatibility opens behave, and
// it lets any number of plain read-only opens (mode 0) live beside the shared ones (34, 66).
// An exclusive open (0x12) therefore conflicts with every other open, a deny-write open (0x22)
// with every open that has write access, and vice versa.
//
// Holds: holding a record takes an exclusive lock on one byte of the lock file derived from the
// record's position; another object's hold of the same position gives 43 (record already held).
//
// One object is used by one thread at a time (like the file instance it belongs to).

#include <cstdint>
#include <string>

namespace tvx {

class FileLocks {
public:
    // Error codes returned by the operations.
    enum Code : int {
        Ok = 0,
        PathNotFound = 3,    // the lock file's directory does not exist
        TooManyOpen = 4,     // the process or the system is out of descriptors
        AccessDenied = 5,    // share conflict, or the lock file may not be opened
        RecordNotFound = 35, // a negative position
        FileNotOpen = 37,    // hold or probe without open
        RecordHeld = 43,     // the record is held by another open
        FileSystemError = 90 // any other failure of the operating system; see osError()
    };

    FileLocks() = default;
    ~FileLocks(); // closes (releases every lock)
    FileLocks(const FileLocks&) = delete;
    FileLocks& operator=(const FileLocks&) = delete;

    // Opens (creating when missing) the lock file at `lockPath` and takes the share mode
    // `accessMode` (see above). Checking for conflicts and taking the mode is atomic against every
    // other FileLocks on the same lock file. An object that is already open is closed first.
    // Returns Ok; AccessDenied when the mode conflicts with another open (the object stays closed);
    // PathNotFound, TooManyOpen, AccessDenied or FileSystemError when the lock file cannot be
    // opened or locked. An invalid access nibble (3..15) or sharing nibble (5..15) gives
    // AccessDenied, as the operating system's share modes do for an invalid mode.
    int open(const std::string& lockPath, int accessMode);

    // Releases the share mode and every hold and closes the lock file. Harmless when closed.
    void close();

    // Removes the lock file from its directory while this object still holds it in exclusive
    // mode; the locks stay until close(). Used when the record file goes away (remove, rename):
    // an open that reached the old lock file in the meantime finds, once it gets its locks,
    // that the file is gone and opens the name afresh, so every later open of the name meets
    // on one lock file. Removing it after close() instead would let such an open keep locks on
    // the orphaned file that nobody else sees.
    // Returns Ok (also when the file is already gone); FileNotOpen; AccessDenied unless open in
    // exclusive mode; FileSystemError (or another code of an OS failure) when unlinking fails.
    int unlinkHeld();

    // Holds the record at `position` (any value >= 0, e.g. the record's row id) for this open.
    // Holding a position this object already holds succeeds again. Does not wait.
    // Returns Ok; RecordHeld when another open holds it; FileNotOpen; RecordNotFound for a
    // negative position; FileSystemError when the operating system fails.
    int hold(std::int64_t position);

    // Tells whether another open holds `position`, without taking it: Ok when free or held by
    // this object, RecordHeld when held elsewhere; FileNotOpen, RecordNotFound or
    // FileSystemError as for hold().
    int probe(std::int64_t position) const;

    // Releases this object's hold of `position`; nothing happens when it holds none.
    void release(std::int64_t position);

    // Releases every hold of this object; the share mode stays.
    void releaseAll();

    bool isOpen() const { return fd_ >= 0; }

    // The access mode of the current open (meaningful while open).
    int accessMode() const { return mode_; }

    // The operating system's error number and text of the last failure that gave
    // FileSystemError (or another code from an OS failure); 0 and empty after success.
    int osError() const { return osErrno_; }
    std::string osErrorText() const;

private:
    int takeShareMode(int accessMode);
    int fail(int err);

    int fd_ = -1;
    int mode_ = 0;
    std::string path_;
    mutable int osErrno_ = 0;
};

} // namespace tvx
