#pragma once
// What a test of lists and forms does on the headless back end: records written straight to
// the files, and the steps a user takes on the windows (read a field, see whether a button
// may be pressed, choose a tab, answer a dialog), with a last step that closes whatever is
// left open and waits for the procedure threads.
//
//     class MyTest : public ::testing::Test, public HeadlessSteps { ... rt.emplace(gui); ... };

#include "data/FileManager.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/files/Transaction.h"
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvx::testing {

using Fields = std::vector<std::pair<const char*, QString>>;

// Writes records straight to a file of the calling thread, in one transaction: thousands of
// records go in one go, not synced one by one.
inline void put(dict::FileId id, const std::vector<Fields>& records)
{
    FileManager& fm = fileManager(id);
    ASSERT_EQ(fm.Open(), LevelOk);
    ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
    Transaction batch;
    ASSERT_EQ(batch.add(&fm.File()), 0);
    ASSERT_EQ(batch.begin(2), 0);
    for (const Fields& fields : records) {
        fm.File().clearRecord();
        const dict::Record r(fm.Decl(), fm.Buffer());
        for (const auto& [name, value] : fields)
            ASSERT_EQ(r[name].setText(value), dict::FieldStatus::Ok) << name;
        ASSERT_EQ(fm.File().add(), 0);
    }
    ASSERT_EQ(batch.commit(), 0);
    fm.Close();
}

// Runs `procedure` on the calling procedure thread with the first record of each of `files` in
// its buffer, as the caller of an update procedure leaves them; closes them afterwards.
inline void onFirstRecords(std::initializer_list<dict::FileId> files,
                           const std::function<void()>& procedure)
{
    for (dict::FileId f : files) {
        FileManager& fm = fileManager(f);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        ASSERT_EQ(fm.File().next(), 0);
    }
    procedure();
    for (auto f = std::rbegin(files); f != std::rend(files); ++f)
        fileManager(*f).Close();
}

class HeadlessSteps {
public:
    // The shown text of control `what` (a prompt or "#id") of window `w`.
    QString text(int w, const QString& what)
    {
        gui.waitIdle();
        return gui.value(w, what).value_or(QStringLiteral("<none>")).trimmed();
    }
    // True when control `what` of window `w` is shown and may be used.
    bool enabled(int w, const QString& what)
    {
        gui.waitIdle();
        const auto m = gui.window(w);
        const int id = gui.findControl(w, what);
        return m && id && m->controls.at(id).enabled && !m->controls.at(id).hidden;
    }
    // Chooses the tab `caption` of window `w`'s sheet.
    QString tab(int w, const QString& caption)
    {
        gui.waitIdle();
        const auto m = gui.window(w);
        int sheet = 0;
        m->desc.forEach([&](const win::ControlDesc& c) {
            if (c.type == win::ControlType::Sheet)
                sheet = c.id;
        });
        return gui.choose(w, QStringLiteral("#") + QString::number(sheet), caption);
    }
    // The oldest open dialog (message box or popup), answered with `answer` when given.
    std::optional<win::DialogRequest> dialog(const QString& answer = {})
    {
        gui.waitIdle();
        const auto open = gui.dialogs();
        if (open.empty())
            return std::nullopt;
        if (!answer.isEmpty()) {
            EXPECT_EQ(gui.answer(answer), QString());
        }
        gui.waitIdle();
        return open.front();
    }
    // A dialog still open at the end of a test is one it did not expect: each fails the test
    // and is answered with its first button.
    void failOnOpenDialogs()
    {
        gui.waitIdle();
        for (int round = 0; round < 5 && !gui.dialogs().empty(); ++round) {
            const win::DialogRequest d = gui.dialogs().front();
            ADD_FAILURE() << "a dialog is still open: " << d.caption.toStdString() << ": "
                          << d.text.toStdString();
            gui.answer(d.kind == win::DialogKind::Message ? d.buttonLabels.value(0) : QString());
            gui.waitIdle();
        }
    }
    // Closes every window left and waits for the procedure threads. Closing a changed form
    // asks whether to save it: not.
    void finish()
    {
        failOnOpenDialogs();
        for (int round = 0; round < 10 && !(gui.windows().empty() && gui.dialogs().empty());
             ++round) {
            if (!gui.dialogs().empty()) {
                const QStringList labels = gui.dialogs().front().buttonLabels;
                gui.answer(labels.contains(QStringLiteral("&Ne")) ? QStringLiteral("&Ne")
                                                                  : labels.value(0));
            } else {
                gui.close(gui.windows().back());
            }
            gui.waitIdle();
        }
        rt->waitAllEnded();
    }

    win::Headless gui;
    std::optional<win::Runtime> rt;
};

} // namespace tvx::testing
