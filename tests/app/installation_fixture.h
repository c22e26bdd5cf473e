#pragma once
// A fresh installation in a scratch directory, as the installation leaves it: the company file
// with one company record, an empty user file and the marker INSTALL.LOG. The program's first
// procedure thread (the initialisation, then the main frame) runs on the headless back end,
// and the test acts as the user.

#include "app/Company.h"
#include "app/MainFrame.h"
#include "app/ProcedureServices.h"
#include "app/Procedures.h"
#include "app/ProgramEnd.h"
#include "app/Session.h"
#include "data/ErrorManager.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "dict/YearNames.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/headless/Headless.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tvx::testing {

using dict::FileId;

struct UserRow {
    long long kod = 0;
    QString jmeno;
    QString heslo;
    std::vector<const char*> rights; // "ACS_SKL", ...
};

struct YearRow {
    long long kod = 0;
    int rok = 0; // two digits
    int zaokrouhleni = 2;
};

inline const QString InstalledCompanyName = QStringLiteral("Zkušební firma s.r.o.");

// Adds one record to `id`, filled by `fill`, from the test's own thread.
template <typename Fill> void write(FileId id, Fill fill)
{
    RecordFile& f = dict::threadFile(id);
    ASSERT_EQ(dict::openFile(id), 0);
    f.clearRecord();
    fill(dict::Record(f.declaration(), f.record()));
    EXPECT_EQ(f.add(), 0);
    f.close();
}

// What the installation writes: the company file, the empty user file and the marker.
inline void install()
{
    ASSERT_EQ(dict::installFile(FileId::TARVENIX), 0);
    ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
    write(FileId::TARVENIX, [](const dict::Record& r) {
        ASSERT_EQ(r["JMENO"].setText(InstalledCompanyName), dict::FieldStatus::Ok);
    });
    QFile marker(QStringLiteral("INSTALL.LOG"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

inline void addUsers(const std::vector<UserRow>& users)
{
    for (const UserRow& u : users)
        write(FileId::USER_DAT, [&u](const dict::Record& r) {
            ASSERT_EQ(r["KOD"].setInt(u.kod), dict::FieldStatus::Ok);
            ASSERT_EQ(r["JMENO"].setText(u.jmeno), dict::FieldStatus::Ok);
            ASSERT_EQ(r["HESLO"].setText(u.heslo), dict::FieldStatus::Ok);
            for (const char* right : u.rights)
                ASSERT_EQ(r[right].setInt(1), dict::FieldStatus::Ok);
        });
}

inline void addYears(const std::vector<YearRow>& years)
{
    for (const YearRow& y : years)
        write(FileId::SETTINGS, [&y](const dict::Record& r) {
            ASSERT_EQ(r["KOD"].setInt(y.kod), dict::FieldStatus::Ok);
            ASSERT_EQ(r["UCETNI_ROK"].setInt(y.rok), dict::FieldStatus::Ok);
            ASSERT_EQ(r["ZAOKROUHLOVANI"].setInt(y.zaokrouhleni), dict::FieldStatus::Ok);
        });
}

// Every record of `id` in record order, each as the values of `fields`.
inline std::vector<QStringList> rows(FileId id, const std::vector<const char*>& fields)
{
    std::vector<QStringList> out;
    RecordFile& f = dict::threadFile(id);
    EXPECT_EQ(dict::openFile(id, openmode::SharedReadOnly), 0);
    const dict::Record r(f.declaration(), f.record());
    f.setRecordOrder();
    while (f.next() == 0) {
        QStringList row;
        for (const char* field : fields)
            row << r[field].toText();
        out.push_back(row);
    }
    f.close();
    return out;
}

class InstallationTest : public ::testing::Test {
protected:
    static inline const QString CompanyName = InstalledCompanyName;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dir_.enter());
        hooks_ = ErrorManager::DefaultHooks();
        app::prepareProcedureServices();
        app::clearProgramEnd();
        app::Procedures::program() = app::Procedures{};
        app::session().withdrawAll();
        app::session().setFreshInstallation(false);
        glo().clear();
        dict::setPlainYearNames();
    }
    void TearDown() override
    {
        rt.reset();
        dict::closeThreadFiles();
        dict::setPlainYearNames();
        ErrorManager::SetDefaultHooks(hooks_);
        fileerrors::resetTexts();
        app::clearProgramEnd();
        dir_.leave();
    }

    // Starts the program's first procedure thread and waits until it waits for the user.
    void startProgram()
    {
        rt.emplace(gui);
        rt->start(QString::fromUtf16(app::MainFrameName), [] {
            app::runProgram(app::Pace::AtOnce);
            dict::closeThreadFiles();
        });
        gui.waitIdle();
    }

    // The login window's choices and OK. Returns the first action that failed.
    QString logIn(const QString& user, const QString& password, const QString& year = {})
    {
        const int login = gui.findWindow(QStringLiteral("Přihlášení"));
        if (!login)
            return QStringLiteral("no login window");
        for (QString why :
             {gui.choose(login, QStringLiteral("Uživatel:"), user),
              year.isEmpty() ? QString() : gui.choose(login, QStringLiteral("Účetní rok:"), year),
              gui.type(login, QStringLiteral("Heslo:"), password),
              gui.press(login, QStringLiteral("OK"))})
            if (!why.isEmpty())
                return why;
        gui.waitIdle();
        return {};
    }

    // The frame's log-out item: withdraws the rights and opens the login.
    QString logOut()
    {
        const QString why = gui.menu(
            frame(), {QStringLiteral("&Konec / Odhlášení"), QStringLiteral("Odhlášení uživatele")});
        gui.waitIdle();
        return why;
    }

    // Answers the only message box shown and returns its caption and text.
    QString answer(const QString& button)
    {
        gui.waitIdle();
        const auto shown = gui.dialogs();
        if (shown.size() != 1)
            return QStringLiteral("%1 message boxes").arg(shown.size());
        const QString seen = shown.front().caption + u'|' + shown.front().text;
        const QString why = gui.answer(button);
        gui.waitIdle();
        return why.isEmpty() ? seen : why;
    }

    // The main frame, whatever its caption says.
    int frame() const
    {
        for (int w : gui.windows())
            if (const auto m = gui.window(w); m && m->desc.kind == win::WindowKind::Frame)
                return w;
        return 0;
    }

    // Waits until the program's thread has ended.
    void waitEnded()
    {
        rt->waitAllEnded();
        EXPECT_EQ(rt->threadCount(), 0);
    }

    win::Headless gui;
    std::optional<win::Runtime> rt;

private:
    ScratchDir dir_;
    ErrorHooks hooks_;
};

} // namespace tvx::testing
