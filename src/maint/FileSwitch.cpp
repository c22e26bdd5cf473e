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
const QString Yes = QStringLiteral("1");
const QString No = QStringLiteral("0");

bool exists(const QString& dir, const QString& name)
{
    return QFileInfo::exists(pathIn(dir, name));
}

bool move(const QString& dir, const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(pathIn(dir, from)).constData(),
                       QFile::encodeName(pathIn(dir, to)).constData()) == 0;
}

// Removes a file; a file that is not there counts as removed.
bool removeFile(const QString& dir, const QString& name)
{
    const QString path = pathIn(dir, name);
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// Counts the steps of a run or a recovery for the test hook.
class FileSwitch::Steps {
public:
    void next()
    {
        ++count_;
        if (g_stepHook)
            g_stepHook(count_);
    }

private:
    int count_ = 0;
};

FileSwitch::FileSwitch(QString dir, QString journal)
    : dir_(std::move(dir)), journal_(std::move(journal))
{
}

void FileSwitch::replace(const QString& target, const QString& staged, const QString& aside,
                         bool keepAside)
{
    entries_.push_back({target, staged, aside, keepAside, true});
}

void FileSwitch::setStepHook(std::function<void(int)> hook)
{
    g_stepHook = std::move(hook);
}

bool FileSwitch::plainName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool FileSwitch::run()
{
    error_.clear();
    Steps steps;
    for (Entry& e : entries_) {
        if (!plainName(e.target) || !plainName(e.staged) || !plainName(e.aside)) {
            error_ = e.target + QStringLiteral(": neplatné jméno souboru");
            return false;
        }
        if (!exists(dir_, e.staged)) {
            error_ = e.staged + QStringLiteral(": připravený soubor chybí");
            return false;
        }
        if (exists(dir_, e.aside)) {
            error_ = e.aside + QStringLiteral(": soubor tohoto jména již existuje");
            return false;
        }
        e.existed = exists(dir_, e.target);
    }
    QByteArray text;
    for (const Entry& e : entries_)
        text +=
            (QStringList{e.target, e.staged, e.aside, e.keep ? Yes : No, e.existed ? Yes : No}.join(
                 QLatin1Char('\t')) +
             QLatin1Char('\n'))
                .toUtf8();
    // The journal appears whole or not at all.
    const QString journal = pathIn(dir_, journal_);
    const QString partial = journal + QStringLiteral(".part");
    steps.next();
    if (!writeDurably(partial, text, false) ||
        std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(journal).constData()) != 0) {
        error_ = journal_ + QStringLiteral(": ") + systemError();
        QFile::remove(partial);
        for (const Entry& e : entries_)
            removeFile(dir_, e.staged);
        return false;
    }
    syncDirectory(dir_);

    const auto fail = [&](const QString& why) {
        error_ = why;
        syncDirectory(dir_);
        // The journal stays when something could not be put back, so that the next start or
        // repair tries again.
        if (rollBack(dir_, entries_, steps) && removeFile(dir_, journal_))
            syncDirectory(dir_);
        return false;
    };
    for (const Entry& e : entries_) {
        steps.next();
        bool ok = !e.existed || move(dir_, e.target, e.aside);
        if (ok) {
            steps.next();
            ok = move(dir_, e.staged, e.target);
        }
        if (!ok)
            return fail(e.target + QStringLiteral(": ") + systemError());
    }
    syncDirectory(dir_);
    steps.next();
    // Until the mark is on disk a recovery would undo the switch, so the clean-up must not
    // begin without it.
    if (!writeDurably(journal, CompleteMark.toUtf8() + '\n', true))
        return fail(journal_ + QStringLiteral(": ") + systemError());
    finish(dir_, entries_, steps);
    steps.next();
    removeFile(dir_, journal_);
    syncDirectory(dir_);
    return true;
}

// Each entry moves through these states, one rename or removal at a time (T target, S staged,
// A aside; "-" absent):
//   switch:   T=old S=new A=-  ->  T=-   S=new A=old  ->  T=new S=-   A=old
//   undo:     T=new S=-   A=old  ->  T=-   S=new A=old  ->  T=old S=new A=-  ->  T=old S=- A=-
// The aside file exists exactly while the old file is away from its place, so the files alone
// say where an entry stands, and each step below applies only in the state it leaves. A target
// that did not exist before goes T=new S=-  ->  T=- S=new  ->  T=- S=-.
bool FileSwitch::rollBack(const QString& dir, const std::vector<Entry>& entries, Steps& steps)
{
    bool all = true;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        const bool away = e->existed ? exists(dir, e->aside) : true;
        if (away && exists(dir, e->target) && !exists(dir, e->staged)) {
            steps.next();
            if (!move(dir, e->target, e->staged)) {
                all = false;
                continue;
            }
        }
        if (e->existed && exists(dir, e->aside) && !exists(dir, e->target)) {
            steps.next();
            if (!move(dir, e->aside, e->target)) {
                all = false;
                continue;
            }
        }
        syncDirectory(dir);
        steps.next();
        all = removeRecordFile(pathIn(dir, e->staged)) && all;
    }
    syncDirectory(dir);
    return all;
}

void FileSwitch::finish(const QString& dir, const std::vector<Entry>& entries, Steps& steps)
{
    for (const Entry& e : entries)
        if (!e.keep) {
            steps.next();
            removeRecordFile(pathIn(dir, e.aside));
        }
    syncDirectory(dir);
}

QString FileSwitch::recover(const QString& dir, const QString& journal, const NameCheck& accept)
{
    QFile::remove(pathIn(dir, journal) + QStringLiteral(".part"));
    QFile f(pathIn(dir, journal));
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return journal + QStringLiteral(": ") + f.errorString();
    std::vector<Entry> entries;
    bool complete = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty())
            continue;
        if (line == CompleteMark) {
            complete = true;
            continue;
        }
        // Lines of four fields come from journals written before the fifth was added.
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 4 && parts.size() != 5)
            return journal + QStringLiteral(": nesrozumitelný řádek \"") + line +
                   QStringLiteral("\"");
        for (int i = 0; i < 3; ++i)
            if (!plainName(parts[i]) || (accept && !accept(parts[i])))
                return journal + QStringLiteral(": neplatné jméno souboru \"") + parts[i] +
                       QStringLiteral("\"");
        entries.push_back(
            {parts[0], parts[1], parts[2], parts[3] == Yes, parts.size() < 5 || parts[4] == Yes});
    }
    f.close();
    Steps steps;
    if (complete)
        finish(dir, entries, steps);
    else if (!rollBack(dir, entries, steps))
        return journal + QStringLiteral(": některé soubory nelze vrátit na místo");
    steps.next();
    if (!removeFile(dir, journal))
        return journal + QStringLiteral(": ") + systemError();
    syncDirectory(dir);
    return {};
}

} // namespace tvx::maint
