#pragma once
// A data directory with an empty USER_DAT, the headless back end, and the user form run on a
// procedure thread the way a list runs it: the list opens the file, primes a new record or
// reads the chosen one, puts the request into the thread's request variable and runs the form.

#include "UpdateUSER.h"
#include "data/FileRegistry.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/ThreadFiles.h"
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"
#include "ui/WindowMessages.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace tvx::testing {

using dict::FileId;

// A user as stored in USER_DAT.
struct User {
    long long kod = 0;
    QString jmeno;
    bool sklad = false; // USR:ACS_SKL
    bool operator==(const User&) const = default;
};
inline void PrintTo(const User& u, std::ostream* os)
{
    *os << u.kod << ' ' << u.jmeno.toStdString() << (u.sklad ? " +sklad" : "");
}

// What the form's run left behind on its thread.
struct Outcome {
    int response = 0;
    User current; // the primary record after the form returned
    // The caller's manager still counted a numbered record as its own after the form.
    bool autoIncDone = false;
    // The caller inserted a record of its own on that manager after the form (`then`).
    std::function<void()> then;
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_dir.enter());
        registerDefinedFileManagers();
        m_hooks = ErrorManager::DefaultHooks();
        ui::useWindowMessageBoxes();
        // The users file comes with the installation: the program never creates it.
        ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
        dict::closeThreadFiles();
        rt.emplace(gui);
    }
    void TearDown() override
    {
        rt.reset();
        dict::closeThreadFiles();
        ErrorManager::SetDefaultHooks(m_hooks);
        m_dir.leave();
    }

    // Runs the user form with `request` on a new procedure thread. For requests other than an
    // insert the record with code `kod` is read first. `declare` may adjust the form before
    // it runs; `primary` may give the form another relation manager (made on the form's
    // thread, owned by it).
    using MakeRelations = std::function<std::unique_ptr<RelationManager>()>;
    void start(int request, long long kod = 0, std::function<void(UpdateUSER&)> declare = {},
               MakeRelations primary = {})
    {
        rt->start(QStringLiteral("Uzivatele"), [this, request, kod, declare, primary] {
            ErrorManager::ForThread().PushProcedureName(QStringLiteral("Uzivatele"));
            FileManager& fm = fileManager(FileId::USER_DAT);
            ASSERT_EQ(fm.Open(), LevelOk);
            if (request == ui::InsertRecord) {
                ASSERT_EQ(fm.PrimeNewRecord(), LevelOk);
            } else {
                fm.File().clearRecord();
                ASSERT_EQ(field("KOD").setInt(kod), dict::FieldStatus::Ok);
                ASSERT_EQ(fm.FetchByKey(0), LevelOk);
            }
            std::unique_ptr<RelationManager> own = primary ? primary() : nullptr;
            UpdateUSER form(own ? *own : relationManager(FileId::USER_DAT));
            if (declare)
                declare(form);
            outcome.response = ui::RunWithRequest(form, request);
            outcome.current = {field("KOD").toInt(), field("JMENO").toText(),
                               field("ACS_SKL").toInt() != 0};
            outcome.autoIncDone = fm.AutoIncDone;
            if (outcome.then)
                outcome.then();
            fm.Close();
            ErrorManager::ForThread().PopProcedureName();
        });
    }

    // The calling thread's USER_DAT field `name`.
    static dict::FieldRef field(const char* name)
    {
        FileManager& fm = fileManager(FileId::USER_DAT);
        return dict::Record(fm.Decl(), fm.Buffer())[name];
    }

    // Adds users straight to the file.
    static void put(const std::vector<User>& users)
    {
        FileManager& fm = fileManager(FileId::USER_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        for (const User& u : users) {
            fm.File().clearRecord();
            ASSERT_EQ(field("KOD").setInt(u.kod), dict::FieldStatus::Ok);
            ASSERT_EQ(field("JMENO").setText(u.jmeno), dict::FieldStatus::Ok);
            ASSERT_EQ(fm.File().add(), 0);
        }
        fm.Close();
    }

    // Every user in the file, in record order.
    static std::vector<User> users()
    {
        std::vector<User> all;
        FileManager& fm = fileManager(FileId::USER_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        while (fm.File().next() == 0)
            all.push_back(
                {field("KOD").toInt(), field("JMENO").toText(), field("ACS_SKL").toInt() != 0});
        fm.Close();
        return all;
    }

    // The open window with this caption once every thread waits; 0 when there is none.
    int windowNamed(const QString& caption)
    {
        gui.waitIdle();
        return gui.findWindow(caption);
    }

    // The text a field shows, without the blanks its picture pads it with.
    QString shown(int window, const QString& what)
    {
        gui.waitIdle();
        return gui.value(window, what).value_or(QStringLiteral("<none>")).trimmed();
    }

    // The caption of the message box now open, "" when none is.
    QString messageShown()
    {
        gui.waitIdle();
        const auto d = gui.dialogs();
        return d.empty() ? QString() : d.front().caption;
    }

    // Waits for the form's thread to end and returns what it left. A form still open here is
    // a failure; it is then closed (declining every question) so that the test can end.
    Outcome finish()
    {
        gui.waitIdle();
        for (int round = 0; round < 5 && !(gui.windows().empty() && gui.dialogs().empty());
             ++round) {
            ADD_FAILURE() << "the form should have ended";
            for (const win::DialogRequest& d : gui.dialogs())
                gui.answer(d.buttonLabels.contains(QStringLiteral("&Ne"))
                               ? QStringLiteral("&Ne")
                               : d.buttonLabels.value(0));
            for (int w : gui.windows())
                gui.close(w);
            gui.waitIdle();
        }
        rt->waitAllEnded();
        return outcome;
    }

    win::Headless gui;
    std::optional<win::Runtime> rt;
    Outcome outcome;

private:
    ScratchDir m_dir;
    ErrorHooks m_hooks;
};

} // namespace tvx::testing
