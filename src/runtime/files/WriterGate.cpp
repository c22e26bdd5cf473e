/*
 * Serializes writers of one data file through an open-file-description write lock on a single byte
 * of its lock file. `open` keeps the descriptor, `lock` takes the byte and `unlock` releases it,
 * and `close` releases it before dropping the descriptor. A process-wide map records which thread
 * holds each path's turn. Two instances on the same path conflict even inside one process, so the
 * same thread asking twice gets EBUSY instead of blocking forever.
 */
#include "runtime/files/WriterGate.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace tvx {
namespace {

constexpr off_t GateByte = 5;

// The turns held in this process, by lock-file path, with the holding thread: a second instance
// of the same thread must not wait for the first.
std::mutex g_heldLock;
std::map<std::string, std::thread::id> g_held;

int setGate(int fd, short type, bool wait)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = GateByte;
    fl.l_len = 1;
    int rc;
    do {
        // F_OFD_SETLKW sleeps in the kernel until the byte is free; a signal interrupts it with
        // EINTR, and the call is simply retried.
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? errno : 0;
}

} // namespace

int WriterGate::open(const std::string& lockPath)
{
    // Releases any turn and descriptor of a previous open first, so reopening never leaks a held
    // lock.
    close();
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        return errno;
    m_path = lockPath;
    return 0;
}

void WriterGate::close()
{
    unlock();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int WriterGate::lock(int timeoutMs)
{
    if (m_fd < 0)
        return EBADF;
    if (m_locked)
        return 0;
    {
        // Only the holding thread is refused; another thread of this process goes on to wait on
        // the byte like any other station.
        std::lock_guard guard(g_heldLock);
        auto it = g_held.find(m_path);
        if (it != g_held.end() && it->second == std::this_thread::get_id())
            return EBUSY;
    }
    int rc;
    if (timeoutMs < 0) {
        rc = setGate(m_fd, F_WRLCK, true);
    } else {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // A refused non-blocking attempt reports EAGAIN or EACCES, depending on the system; both
        // mean another holder, so the loop polls every millisecond until the deadline.
        while ((rc = setGate(m_fd, F_WRLCK, false)) == EAGAIN || rc == EACCES) {
            if (std::chrono::steady_clock::now() >= until)
                return EBUSY;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (rc != 0)
        return rc;
    m_locked = true;
    std::lock_guard guard(g_heldLock);
    g_held[m_path] = std::this_thread::get_id();
    return 0;
}

void WriterGate::unlock()
{
    if (!m_locked)
        return;
    {
        std::lock_guard guard(g_heldLock);
        // Forgotten before the byte is released, so the map never names a thread for a turn it no
        // longer has.
        g_held.erase(m_path);
    }
    setGate(m_fd, F_UNLCK, false);
    m_locked = false;
}

} // namespace tvx
