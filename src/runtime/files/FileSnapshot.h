#pragma once
// Copies of several record files taken as one consistent snapshot: while a snapshot is held no
// station writes to any of its files, so a transaction of another station is in the copies
// either completely or not at all.
//
// Every write of the SQLite driver, single or in a transaction, runs while its station holds the
// writers' turn of each file it changes (byte 5 of the file's lock file, see WriterGate.h), and a
// transaction takes the turns of its files in the order of their absolute paths. A snapshot takes
// the turns of all its files in the same order and keeps them until release(): it waits for the
// writes under way to end, and later writers wait for it. Readers are not held up.
//
//     FileSnapshot s;
//     if (s.take({"ADR_DAT.TPS", "FAK_DAT.TPS"}, 30000) == 0)
//         for (...) s.copy(source, target);
//     s.release();
//
// Copies are made through the storage engine's online backup (so a change that a crashed
// station left behind is undone in the copy as it would be for any reader) and checked with the
// engine's integrity check. An object is used by one thread.

#include <memory>
#include <string>
#include <vector>

namespace tvx {

class FileSnapshot {
public:
    FileSnapshot();
    ~FileSnapshot(); // releases the snapshot
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;

    // Takes the writers' turn of every existing file of `paths` (disk names of record files;
    // missing ones are left out, their copy fails with 2). Waits up to `timeoutMs` for each.
    // Returns 0 with every turn held; otherwise nothing is held and the thread's file error
    // state says why: 5 a file is open exclusively elsewhere, 32 a file stayed busy beyond the
    // timeout (or this thread writes to it), 90 a lock file could not be used.
    int take(const std::vector<std::string>& paths, int timeoutMs);
    bool isHeld() const;

    // Copies record file `source` to `target` (replacing it only when the copy is complete and
    // sound). Returns 0; 2 the source does not exist; 36 the copy is damaged (the target is
    // left as it was); 3 the target's directory does not exist; 90 any other failure. May be
    // called without a snapshot held: the copy is then consistent only in itself.
    int copy(const std::string& source, const std::string& target);

    // Lets writers go on. Harmless when nothing is held.
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tvx
