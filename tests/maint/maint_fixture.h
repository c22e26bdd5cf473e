#pragma once
// A data directory (the working directory) with the files the installation supplies, a backup
// directory beside it, the headless back end for the procedures' windows, and small helpers to
// put records into the files and look at the directory.

#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "dict/YearNames.h"
#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "maint/ProgramEnd.h"
#include "maint/Recovery.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/headless/Headless.h"
#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::testing {

using dict::FileId;

class MaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_dir.enter());
        ASSERT_TRUE(m_backup.isValid());
        ASSERT_TRUE(m_settings.isValid());
        IniMgr::instance().open(m_settings.filePath(QStringLiteral("tarvenix.ini")));
        ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
        ASSERT_EQ(dict::installFile(FileId::TARVENIX), 0);
        maint::setProgramEnd([this] { ++programEnded; });
        fileerrors::installTexts(
            {{5, QStringLiteral("Přístup odepřen")}, {64, QStringLiteral("Chyba sdílení")}});
    }
    void TearDown() override
    {
        rt.reset();
        dict::closeThreadFiles();
        dict::setPlainYearNames();
        maint::setProgramEnd({});
        fileerrors::resetTexts();
        glo().Ucetni_rok = 0;
        IniMgr::instance().close();
        m_dir.leave();
    }

    QString backupDir() const { return m_backup.path(); }

public:
    // The calling thread's field `name` of file `id`.
    static dict::FieldRef field(FileId id, const char* name)
    {
        RecordFile& f = dict::threadFile(id);
        return dict::Record(f.declaration(), f.record())[name];
    }

    // Adds records to `id`, each given as field name -> number.
    static void add(FileId id, const std::vector<std::map<const char*, long long>>& records)
    {
        ASSERT_EQ(dict::openFile(id), 0) << fileerrors::text().toStdString();
        RecordFile& f = dict::threadFile(id);
        for (const auto& r : records) {
            f.clearRecord();
            for (const auto& [name, value] : r)
                ASSERT_EQ(field(id, name).setInt(value), dict::FieldStatus::Ok) << name;
            ASSERT_EQ(f.add(), 0) << fileerrors::driverText().toStdString();
        }
        f.close();
    }

    // The values of field `name` of every record of the file at `diskName`, in record order;
    // nullopt when it cannot be opened.
    static std::optional<std::vector<long long>> values(FileId id, const QString& diskName,
                                                        const char* name)
    {
        auto f = makeSqliteFile(dict::decl(id));
        f->setName(diskName.toStdString());
        if (f->open(openmode::SharedReadOnly) != 0)
            return std::nullopt;
        std::vector<long long> all;
        dict::Record rec(f->declaration(), f->record());
        f->setRecordOrder();
        while (f->next() == 0)
            all.push_back(rec[name].toInt());
        f->close();
        return all;
    }

    // The bytes of every file of the data directory but the lock files.
    static std::map<QString, QByteArray> dataFiles()
    {
        std::map<QString, QByteArray> all;
        for (const QString& n : QDir().entryList(QDir::Files)) {
            if (n.endsWith(QStringLiteral(".lck")))
                continue;
            QFile f(n);
            if (f.open(QIODevice::ReadOnly))
                all[n] = f.readAll();
        }
        return all;
    }

    // Runs `work` in a child process that dies at step `step` of a file switch or of its
    // recovery. Returns the child's exit code: 9 when it died there, else 0 when `work`
    // returned true and 1 when it returned false.
    static int dyingAt(int step, const std::function<bool()>& work)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            maint::FileSwitch::setStepHook([step](int s) {
                if (s == step)
                    ::_exit(9);
            });
            ::_exit(work() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Copies the files of the current directory into the new directory `to` and enters it.
    static void enterCopy(const QString& to)
    {
        const QString from = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(to));
        for (const QString& n : QDir().entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(maint::pathIn(from, n), maint::pathIn(to, n)));
        ASSERT_TRUE(QDir::setCurrent(to));
    }

    // Kills `work` (a restore or a year transfer run in a child) at every `stride`-th step of
    // its switch; the recovery of what each kill left is killed in turn at every one of its
    // steps; then a recovery runs to its end, and `check` looks at the outcome in the current
    // directory. Each case works on a copy of the directory as it is now.
    static void killWorkThenRecovery(const std::function<bool()>& work, int stride,
                                     const std::function<void()>& check)
    {
        const QString root = QDir::currentPath();
        const auto recover = [] {
            return maint::recoverInterruptedWork(QDir::currentPath()).isEmpty();
        };
        for (int k1 = 1;; k1 += stride) {
            const QString once = maint::pathIn(root, QStringLiteral("k%1").arg(k1));
            ASSERT_NO_FATAL_FAILURE(enterCopy(once));
            const int worked = dyingAt(k1, work);
            for (int k2 = 1;; ++k2) {
                SCOPED_TRACE(::testing::Message()
                             << "work killed at " << k1 << ", recovery at " << k2);
                ASSERT_TRUE(QDir::setCurrent(once));
                const QString twice = maint::pathIn(once, QStringLiteral("r%1").arg(k2));
                ASSERT_NO_FATAL_FAILURE(enterCopy(twice));
                const int recovered = dyingAt(k2, recover);
                EXPECT_EQ(maint::recoverInterruptedWork(QDir::currentPath()), QString());
                check();
                ASSERT_TRUE(QDir::setCurrent(root));
                QDir(twice).removeRecursively();
                if (recovered != 9)
                    break;
            }
            QDir(once).removeRecursively();
            if (worked != 9) {
                EXPECT_EQ(worked, 0);
                break;
            }
        }
    }

    // Runs `procedure` on a procedure thread of a fresh headless runtime.
    void start(const QString& name, std::function<void()> procedure)
    {
        if (!rt)
            rt.emplace(gui);
        rt->start(name, std::move(procedure));
    }

    // The oldest message box once every thread waits; nullopt when none is open.
    std::optional<win::DialogRequest> dialog()
    {
        gui.waitIdle();
        const auto d = gui.dialogs();
        if (d.empty())
            return std::nullopt;
        return d.front();
    }

    // Answers the oldest dialog, after checking its caption.
    void answer(const QString& caption, const QString& button)
    {
        const auto d = dialog();
        ASSERT_TRUE(d) << "no dialog, expected " << caption.toStdString();
        ASSERT_EQ(d->caption, caption) << d->text.toStdString();
        ASSERT_EQ(gui.answer(button), QString());
    }

    // The window with `caption` once every thread waits, 0 when none.
    int window(const QString& caption)
    {
        gui.waitIdle();
        return gui.findWindow(caption);
    }

    // Waits for every procedure to end; fails when a window or a dialog is still open.
    void finish()
    {
        gui.waitIdle();
        EXPECT_TRUE(gui.dialogs().empty());
        EXPECT_TRUE(gui.windows().empty());
        for (int w : gui.windows())
            gui.close(w);
        rt->waitAllEnded();
    }

    win::Headless gui;
    std::optional<win::Runtime> rt;
    std::atomic<int> programEnded{0};

private:
    ScratchDir m_dir;
    QTemporaryDir m_backup;
    QTemporaryDir m_settings;
};

} // namespace tvx::testing
