#pragma once
// The per-thread file registry and the thread's file managers.
//
// FileMapping maps each file instance of the thread to its file manager. StatusQ records which
// procedure of the thread uses which file instance: when a called procedure starts using a file
// that its caller uses, the caller's file state is saved in the called procedure's entry, and put
// back when the called procedure closes the file (FileManager::EnsureUsable and Close). So an
// update form or a lookup does not disturb the caller's current record.
//
// fileManager(id) gives the thread's FileManager of a dictionary file, made at first use by the
// factory registered for the file (per-file definitions), by default a plain FileManager that
// registers every declared key. Managers end with their thread.

#include "data/FileManager.h"
#include "dict/Dictionary.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tvx {

// One StatusQ entry: a procedure's use of a file instance on this thread.
struct FileStatus {
    std::thread::id Thread;
    QString Proc;                   // the procedure's name (error manager's name stack)
    const RecordFile* Id = nullptr; // the file instance
    int UStat = 0;                  // highest usage seen
    int Hold = 0;                   // id of the saved file state of the caller, 0 = none
    int ScopeLevel = 0;
    int NestedOpen = 0; // logical opens beyond the first of this procedure
};

class FileRegistry {
public:
    // The calling thread's registry.
    static FileRegistry& ForThread();

    // FileMapping: enters / removes a file instance and its manager; the manager of an instance
    // (nullptr when none).
    void Map(const RecordFile* file, FileManager* manager);
    void Unmap(const RecordFile* file, const FileManager* manager);
    FileManager* ManagerOf(const RecordFile* file) const;

    // StatusQ. The newest entry for `file` (nullptr when none); the newest entry for `file` of
    // procedure `proc`; adds an entry and returns it; removes the entry.
    FileStatus* Newest(const RecordFile* file);
    FileStatus* NewestOf(const RecordFile* file, const QString& proc);
    FileStatus& Add(const RecordFile* file, const QString& proc, int usage);
    void Remove(const FileStatus* entry);
    // Removes every entry of `file` (its manager ends).
    void Forget(const RecordFile* file);
    const std::vector<std::unique_ptr<FileStatus>>& StatusQ() const { return StatusQ_; }

private:
    std::vector<std::pair<const RecordFile*, FileManager*>> FileMapping_;
    std::vector<std::unique_ptr<FileStatus>> StatusQ_;
};

// Makes the (not yet set-up) file manager of one dictionary file.
using FileManagerFactory = std::function<std::unique_ptr<FileManager>()>;

// Registers the factory of file `id` for threads that make its manager afterwards (an empty
// function restores the default). Call at start-up, before procedure threads run; thread-safe.
void setFileManagerFactory(dict::FileId id, FileManagerFactory factory);

// The calling thread's file manager of `id`, made at first use: the factory's manager (or a
// plain FileManager) is initialised with Init() on the thread's instance of the file and the
// thread's error manager. Per-year files name themselves in messages by their current disk name
// and follow the accounting year at each physical open.
FileManager& fileManager(dict::FileId id);

} // namespace tvx
