#pragma once
// Replaces a set of files in one directory by prepared ones so that either every file is
// replaced or none is, also when the process dies half-way.
//
// Each replacement names the file (target), its prepared successor (staged, beside it) and the
// name the old file moves to (aside): an archive that stays, or a temporary name removed once
// every file is replaced. Before the first rename the list is written to a journal in the
// directory; once every rename is done the journal is marked complete. A failure undoes the
// renames made so far; a journal that a dead process left behind is finished by recover():
// undone when incomplete, cleaned up when complete. Everything the program or the repair tool
// opens therefore sees the directory before or after the whole switch.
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

    // Adds a replacement (names within the directory). A missing target is simply created from
    // the staged file. With `keepAside` the old file stays under `aside` afterwards.
    void replace(const QString& target, const QString& staged, const QString& aside,
                 bool keepAside);

    // Performs every replacement. True when all are done; false when one failed: everything is
    // then as before (staged files removed) and error() says what failed.
    bool run();
    const QString& error() const { return error_; }

    // Finishes a switch left behind by a process that died in run(), when the journal exists.
    // Returns false when there was nothing to finish or it was finished; true when the
    // journal remains because the finishing failed.
    static bool recover(const QString& dir, const QString& journal);

    // Called before each step of run() with the step's number (from 1); for tests that stop the
    // process at a given step. Not thread safe; set it before run().
    static void setStepHook(std::function<void(int)> hook);

private:
    struct Entry {
        QString target, staged, aside;
        bool keep = false;
    };
    static bool undo(const QString& dir, const std::vector<Entry>& done);
    static void finish(const QString& dir, const std::vector<Entry>& entries);
    void step();

    QString dir_, journal_, error_;
    std::vector<Entry> entries_;
    int step_ = 0;
};

} // namespace tvx::maint
