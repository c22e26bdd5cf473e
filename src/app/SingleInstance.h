#pragma once
// One running copy per data directory.
//
// A copy claims its directory under the directory's mutex name (MutexName.h). On Linux the
// claim is an open-file-description lock on a file named after the mutex name in the user's
// runtime directory ($XDG_RUNTIME_DIR, else /tmp/tarvenix-UID). The system drops the lock
// when the process ends in any way, so a crashed copy never blocks the next start.
//
// The name carries only 128 bits and can in rare cases be the same for two directories;
// the lock therefore sits on a byte of the file chosen by a digest of the full directory
// identity, so two different directories never refuse each other even then.

#include <QByteArray>
#include <QString>

namespace tvx::app {

class SingleInstance {
public:
    enum class Result {
        Acquired,       // this copy now holds the directory
        AlreadyRunning, // another running copy holds it
        Unavailable,    // the lock could not be set up (runtime directory unusable)
    };

    SingleInstance() = default;
    ~SingleInstance(); // releases
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Claims `name` for `identity` (the directory's mutex source). `lockDir` empty = the
    // user's runtime directory. A held claim is released first. `error` is set for
    // Unavailable.
    Result acquire(const QString& name, const QByteArray& identity, const QString& lockDir = {});
    // Gives the claim up; nothing happens when none is held.
    void release();
    bool held() const { return m_fd >= 0; }
    QString error() const { return m_error; }
    // The lock file of the held claim (empty when none).
    QString lockFile() const { return m_file; }

    // $XDG_RUNTIME_DIR, else /tmp/tarvenix-UID (created private to the user). Empty, with
    // `error` set, when that directory is not a private directory of the user.
    static QString runtimeDirectory(QString* error = nullptr);

private:
    int m_fd = -1;
    QString m_file;
    QString m_error;
};

} // namespace tvx::app
