#pragma once
// The writer's turn of a data file: one byte of the file's lock file ("<file>.lck", byte 5)
// that a station locks exclusively for the length of a write or a transaction. Internal to the
// runtime.
//
// SQLite alone lets waiting writers poll for the database lock, and under steady load a poller
// can lose every time; waiting on this byte instead queues the writers in the kernel. The lock
// is an open-file-description lock, so it belongs to one instance and vanishes when its process
// dies.

#include <string>

namespace tvx {

class WriterGate {
public:
    WriterGate() = default;
    ~WriterGate() { close(); }
    WriterGate(const WriterGate&) = delete;
    WriterGate& operator=(const WriterGate&) = delete;

    // Opens the lock file (which must exist). Returns 0 or an errno value.
    int open(const std::string& lockPath);
    void close();

    // Takes the turn, waiting as long as it takes (timeoutMs < 0) or up to timeoutMs.
    // Returns 0; EBUSY when this thread already has the file's turn through another instance
    // (waiting would never end) or the time ran out; another errno value on failure.
    int lock(int timeoutMs = -1);
    void unlock();
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
    std::string m_path;
};

} // namespace tvx
