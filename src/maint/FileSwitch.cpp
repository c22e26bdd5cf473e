#include "maint/FileSwitch.h"

#include "maint/PathHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tvx::maint {
namespace {

std::function<void(int)> g_stepHook;

const QString CompleteMark = QStringLiteral("HOTOVO");

// Makes the directory's entries (renames, new files) durable.
void syncDir(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeDurably(const QString& path, const QByteArray& bytes, bool append)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0)
        return false;
    const bool ok =
        ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() &&
        ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool exists(const QString& dir, const QString& name)
{
    return QFileInfo::exists(pathIn(dir, name));
}

bool move(const QString& dir, const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(pathIn(dir, from)).constData(),
                       QFile::encodeName(pathIn(dir, to)).constData()) == 0;
}

void removeFile(const QString& dir, const QString& name)
{
    QFile::remove(pathIn(dir, name));
    // A prepared record file may have had a lock file made beside it.
    QFile::remove(pathIn(dir, name + QStringLiteral(".lck")));
}

} // namespace

FileSwitch::FileSwitch(QString dir, QString journal)
    : dir_(std::move(dir)), journal_(std::move(journal))
{
}

void FileSwitch::replace(const QString& target, const QString& staged, const QString& aside,
                         bool keepAside)
{
    entries_.push_back({target, staged, aside, keepAside});
}

void FileSwitch::setStepHook(std::function<void(int)> hook)
{
    g_stepHook = std::move(hook);
}

void FileSwitch::step()
{
    ++step_;
    if (g_stepHook)
        g_stepHook(step_);
}

bool FileSwitch::run()
{
    error_.clear();
    step_ = 0;
    for (const Entry& e : entries_) {
        if (!exists(dir_, e.staged)) {
            error_ = e.staged + QStringLiteral(": připravený soubor chybí");
            return false;
        }
        if (exists(dir_, e.aside)) {
            error_ = e.aside + QStringLiteral(": soubor tohoto jména již existuje");
            return false;
        }
    }
    QByteArray text;
    for (const Entry& e : entries_)
        text += (QStringList{e.target, e.staged, e.aside,
                             e.keep ? QStringLiteral("1") : QStringLiteral("0")}
                     .join(QLatin1Char('\t')) +
                 QLatin1Char('\n'))
                    .toUtf8();
    // The journal appears whole or not at all.
    const QString journal = pathIn(dir_, journal_);
    const QString partial = journal + QStringLiteral(".part");
    step();
    if (!writeDurably(partial, text, false) ||
        std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(journal).constData()) != 0) {
        error_ = journal_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        for (const Entry& e : entries_)
            removeFile(dir_, e.staged);
        return false;
    }
    syncDir(dir_);

    std::vector<Entry> done;
    for (const Entry& e : entries_) {
        done.push_back(e);
        step();
        bool ok = !exists(dir_, e.target) || move(dir_, e.target, e.aside);
        if (ok) {
            step();
            ok = move(dir_, e.staged, e.target);
        }
        if (!ok) {
            error_ = e.target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            syncDir(dir_);
            if (undo(dir_, done))
                QFile::remove(journal);
            syncDir(dir_);
            for (const Entry& all : entries_)
                removeFile(dir_, all.staged);
            return false;
        }
    }
    syncDir(dir_);
    step();
    writeDurably(journal, CompleteMark.toUtf8() + '\n', true);
    step();
    finish(dir_, entries_);
    QFile::remove(journal);
    syncDir(dir_);
    return true;
}

// Puts back the files of `done`, last first. True when every file is back.
bool FileSwitch::undo(const QString& dir, const std::vector<Entry>& done)
{
    bool all = true;
    for (auto e = done.rbegin(); e != done.rend(); ++e) {
        // The staged file is gone only once it became the target.
        if (!exists(dir, e->staged) && exists(dir, e->target))
            all = move(dir, e->target, e->staged) && all;
        if (exists(dir, e->aside) && !exists(dir, e->target))
            all = move(dir, e->aside, e->target) && all;
    }
    return all;
}

// Removes what a complete switch leaves behind: the old files moved aside only for the switch.
void FileSwitch::finish(const QString& dir, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries)
        if (!e.keep)
            removeFile(dir, e.aside);
}

bool FileSwitch::recover(const QString& dir, const QString& journal)
{
    QFile f(pathIn(dir, journal));
    QFile::remove(pathIn(dir, journal) + QStringLiteral(".part"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    std::vector<Entry> entries;
    bool complete = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line == CompleteMark)
            complete = true;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 4)
            entries.push_back({parts[0], parts[1], parts[2], parts[3] == QStringLiteral("1")});
    }
    f.close();
    if (complete) {
        finish(dir, entries);
    } else {
        if (!undo(dir, entries))
            return true;
        syncDir(dir);
        for (const Entry& e : entries)
            removeFile(dir, e.staged);
    }
    QFile::remove(pathIn(dir, journal));
    syncDir(dir);
    return false;
}

} // namespace tvx::maint
