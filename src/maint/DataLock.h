#pragma once
// Keeps every other open away from data files while a maintenance procedure replaces them:
// other stations, and the program's own other windows, whose opens count as stations too.

#include "runtime/files/FileLocks.h"

#include <QString>
#include <memory>
#include <vector>

namespace tvx::maint {

class DataLock {
public:
    DataLock() = default;
    ~DataLock() { release(); }
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // Takes every file of `names` (disk names in the working directory, present or not) in
    // exclusive share mode and keeps it until release(). A change that a crashed station left
    // unfinished in a record file is undone first. Returns "" when every file is held;
    // otherwise holds nothing and returns the name of the first file that another open uses
    // or that holds such an unfinished change (the thread's file error state tells which).
    QString take(const std::vector<QString>& names);
    void release() { held_.clear(); }

private:
    std::vector<std::unique_ptr<FileLocks>> held_;
};

} // namespace tvx::maint
