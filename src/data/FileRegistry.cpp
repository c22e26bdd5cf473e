/*
 * Keeps one process-wide table of manager factories, guarded by a mutex, and a thread_local record
 * per thread holding that thread's registry and one manager slot per dictionary file. fileManager
 * fills a slot at first use: it copies the factory under the lock, runs it, falls back to a plain
 * FileManager, then runs Init on the thread's file instance. FileMapping and StatusQ are plain
 * vectors searched linearly; StatusQ is searched newest-first because Add appends.
 */
#include "data/FileRegistry.h"

#include "dict/ThreadFiles.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace tvx {

namespace {

// The factories of the per-file definitions, shared by all threads.
std::mutex factoriesMutex;
std::array<FileManagerFactory, dict::FileCount>& factories()
{
    // A function-local static is initialised once, even under concurrent first calls; every slot
    // stays an empty function until setFileManagerFactory fills it.
    static std::array<FileManagerFactory, dict::FileCount> table;
    return table;
}

// Everything the registry keeps for one thread. The managers are declared last so that they end
// first, while the registry they leave is still there.
struct ThreadRegistry {
    FileRegistry registry;
    std::array<std::unique_ptr<FileManager>, dict::FileCount> managers;
};

ThreadRegistry& threadRegistry()
{
    // thread_local gives each thread its own registry and managers, destroyed when that thread
    // exits.
    thread_local ThreadRegistry data;
    return data;
}

} // namespace

FileRegistry& FileRegistry::ForThread()
{
    return threadRegistry().registry;
}

void FileRegistry::Map(const RecordFile* file, FileManager* manager)
{
    // An already-entered file gets its manager replaced rather than a second pair, so ManagerOf
    // never sees two entries for one file.
    for (auto& entry : FileMapping_) {
        if (entry.first == file) {
            entry.second = manager;
            return;
        }
    }
    FileMapping_.emplace_back(file, manager);
}

void FileRegistry::Unmap(const RecordFile* file, const FileManager* manager)
{
    // Both file and manager must match, so a manager that Map has since replaced cannot remove the
    // newer mapping.
    std::erase_if(FileMapping_,
                  [&](const auto& e) { return e.first == file && e.second == manager; });
}

FileManager* FileRegistry::ManagerOf(const RecordFile* file) const
{
    for (const auto& entry : FileMapping_)
        if (entry.first == file)
            return entry.second;
    return nullptr;
}

FileStatus* FileRegistry::Newest(const RecordFile* file)
{
    // Walking from the back returns the latest Add for the file.
    for (auto it = StatusQ_.rbegin(); it != StatusQ_.rend(); ++it)
        if ((*it)->Id == file)
            return it->get();
    return nullptr;
}

FileStatus* FileRegistry::NewestOf(const RecordFile* file, const QString& proc)
{
    for (auto it = StatusQ_.rbegin(); it != StatusQ_.rend(); ++it)
        if ((*it)->Id == file && (*it)->Proc == proc)
            return it->get();
    return nullptr;
}

FileStatus& FileRegistry::Add(const RecordFile* file, const QString& proc, int usage)
{
    // Entries are held by pointer, so a FileStatus returned by Add or found by Newest stays at the
    // same address when the vector grows; only Remove or Forget ends it.
    auto entry = std::make_unique<FileStatus>();
    entry->Thread = std::this_thread::get_id();
    entry->Proc = proc;
    entry->Id = file;
    entry->UStat = usage;
    StatusQ_.push_back(std::move(entry));
    return *StatusQ_.back();
}

void FileRegistry::Remove(const FileStatus* entry)
{
    std::erase_if(StatusQ_, [&](const auto& e) { return e.get() == entry; });
}

void FileRegistry::Forget(const RecordFile* file)
{
    std::erase_if(StatusQ_, [&](const auto& e) { return e->Id == file; });
}

void setFileManagerFactory(dict::FileId id, FileManagerFactory factory)
{
    const std::lock_guard lock(factoriesMutex);
    factories()[static_cast<std::size_t>(id)] = std::move(factory);
}

FileManager& fileManager(dict::FileId id)
{
    auto& slot = threadRegistry().managers[static_cast<std::size_t>(id)];
    if (!slot) {
        FileManagerFactory factory;
        {
            const std::lock_guard lock(factoriesMutex);
            // The factory is copied while the lock is held and run after it is released, so the
            // mutex covers only the copy.
            factory = factories()[static_cast<std::size_t>(id)];
        }
        // An empty factory, or one that returns null, gives the default manager.
        std::unique_ptr<FileManager> manager = factory ? factory() : nullptr;
        if (!manager)
            manager = std::make_unique<FileManager>();
        manager->DictFile = id;
        // The lambda captures the id by value and asks for the disk name at each call, so messages
        // show the name current when they are raised.
        if (dict::isPerYear(id))
            manager->FileName = [id] { return QString::fromStdString(dict::currentDiskName(id)); };
        manager->Init(dict::threadFile(id), ErrorManager::ForThread());
        // The slot is filled only after Init returns; later calls return this same manager.
        slot = std::move(manager);
    }
    return *slot;
}

} // namespace tvx
