#pragma once
// Replaces a set of files in one directory by prepared ones so that either every file is
// replaced or none is, also when the process dies half-way, and also when the recovery of such
// a death dies again.
//
// Each replacement names the file (target), its prepared successor (staged, beside it) and the
// name the old file moves to (aside): an archive that stays, or a temporary name removed once
// every file is replaced. Before the first rename the list is written to a journal in the
// directory, with whether each target existed; once every rename is done the journal is marked
// complete. A failure undoes the renames made so far; a journal that a dead process left behind
// is finished by recover(): undone when incomplete, cleaned up when complete.
//
// Every step of undoing and of cleaning up is decided from the journal and the files as they
// are now, and can be repeated from any point: a recovery killed anywhere and started again
// ends in the same state. The journal is the last thing removed. Everything the program or the
// repair tool opens therefore sees the directory before or after the whole switch.
//
// The caller keeps other stations away from the files while it runs (exclusive share modes).

#include <QString>
#include <functional>
#include <vector>

namespace tvx::maint {

class FileSwitch {
public:
    // A switch in directory `dir` with the journal named `journal` there.
    FileSwitch(QString dir, QString journal);

    // Adds a replacement (plain names within the directory). A missing target is simply
    // created from the staged file. With `keepAside` the old file stays under `aside`
    // afterwards.
    void replace(const QString& target, const QString& staged, const QString& aside,
                 bool keepAside);

    // Performs every replacement. True when all are done; false when one failed: everything is
    // then as before (staged files removed) and error() says what failed.
    bool run();
    const QString& error() const { return error_; }

    // Names that recover() accepts from a journal; any other name makes it refuse the journal.
    using NameCheck = std::function<bool(const QString&)>;

    // True when `name` is a plain file name: not empty, not "." or "..", no path separator,
    // drive mark or control character, so that it can only name a file of the directory.
    static bool plainName(const QString& name);

    // Finishes a switch left behind by a process that died in run(), when the journal exists.
    // Every name in the journal must be a plainName() that `accept` takes; otherwise nothing is
    // touched. Returns "" when there was nothing to finish or it was finished (the journal is
    // then gone); else the text for the user of why the journal remains: a name refused, or a
    // file that could not be put back (a later call tries again).
    static QString recover(const QString& dir, const QString& journal,
                           const NameCheck& accept = {});

    // Called before each step of run() and of recover() with the step's number (from 1); for
    // tests that stop the process at a given step. Not thread safe; set it before run().
    static void setStepHook(std::function<void(int)> hook);

private:
    struct Entry {
        QString target, staged, aside;
        bool keep = false;
        bool existed = true; // the target was there before the switch
    };
    class Steps;

    // Puts back every entry, last first, and removes the staged files. True when every file
    // is as before the switch.
    static bool rollBack(const QString& dir, const std::vector<Entry>& entries, Steps& steps);
    // Removes what a complete switch leaves behind: old files moved aside only for the switch.
    static void finish(const QString& dir, const std::vector<Entry>& entries, Steps& steps);

    QString dir_, journal_, error_;
    std::vector<Entry> entries_;
};

} // namespace tvx::maint
