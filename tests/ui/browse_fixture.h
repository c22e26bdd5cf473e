#pragma once
// A data directory with categories (KAT_DAT), the headless back end, and a category list run
// on a procedure thread as the menu runs it. The list declares what the framework offers: two
// orders with a "Contains" locator and the name thumb steps, an order positioned by an entry
// locator, record buttons, a print button, a search, row colours; the test may change the
// declaration before the list runs.

#include "data/FileRegistry.h"
#include "data/definitions/DefinedFileManager.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "headless_steps.h"
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"
#include "ui/BrowseList.h"
#include "ui/UpdateForm.h"
#include "ui/WindowMessages.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tvx::testing {

using dict::FileId;

class UpdateCategory : public ui::UpdateForm {
public:
    UpdateCategory() : UpdateForm(relationManager(FileId::KAT_DAT), QStringLiteral("UpdateKAT"))
    {
        captions(QStringLiteral("Přidání kategorie"), QStringLiteral("Změna kategorie"),
                 QStringLiteral("Zobrazení kategorie"));
        window(win::WindowKind::MdiChild, QStringLiteral("Kategorie"));
        fields().entry(QStringLiteral("Kód:"), "DAT:KOD", QStringLiteral("@n5")).readOnly();
        fields()
            .entry(QStringLiteral("Kategorie:"), "DAT:KATEGORIE", QStringLiteral("@s50"))
            .required();
        okButton(QStringLiteral("OK"));
        cancelButton(QStringLiteral("Storno"));
    }
};

// Records read into the page (each fills one row).
inline std::atomic<int> rowsFilled{0};

class CategoryList : public ui::BrowseList {
public:
    explicit CategoryList(const std::function<void(CategoryList&)>& declare = {})
        : BrowseList(relationManager(FileId::KAT_DAT), QStringLiteral("TestKategorie"))
    {
        window(QStringLiteral("Kategorie"));
        column(QStringLiteral("Kategorie"), "DAT:KATEGORIE", QStringLiteral("@s50"));
        column(QStringLiteral("Kód"), "DAT:KOD", QStringLiteral("@n5"));
        tab(QStringLiteral("Dle názvu"), "DAT:KeyNazev")
            .locator(ui::LocatorKind::Contains, QStringLiteral("Hledat:"), QStringLiteral("@s50"))
            .thumb(ui::StepTable(ui::StepTable::Names));
        tab(QStringLiteral("Dle kódu"), "DAT:KeyKod");
        tab(QStringLiteral("Od názvu"), "DAT:KeyNazev")
            .locator(ui::LocatorKind::Entry, QStringLiteral("Od:"), QStringLiteral("@s50"));
        rows(5);
        recordButtons();
        printButton(QStringLiteral("&Tisk"), 2);
        updateWith<UpdateCategory>();
        searchable(QStringLiteral("Kategorie|@s50|DAT:Kategorie|Kód|@n5|DAT:Kod|"));
        colours([this](win::ListRow& row) {
            ++rowsFilled;
            // Codes above 100 are shown red on yellow in their code column only.
            if (field("KOD").toInt() > 100) {
                row.foreground = {QString(), QStringLiteral("#ff0000")};
                row.background = {QString(), QStringLiteral("#ffff00")};
            }
        });
        if (declare)
            declare(*this);
    }
    int RunProcedure(int number, int request) override
    {
        if (number == 2) { // the print procedure: the test sees what it printed
            printed = field("KATEGORIE").toText();
            return ui::RequestCompleted;
        }
        return BrowseList::RunProcedure(number, request);
    }
    inline static QString printed;
};

class BrowseTest : public ::testing::Test, public HeadlessSteps {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_dir.enter());
        registerDefinedFileManagers();
        m_hooks = ErrorManager::DefaultHooks();
        ui::useWindowMessageBoxes();
        rt.emplace(gui);
        rowsFilled = 0;
        CategoryList::printed.clear();
    }
    void TearDown() override
    {
        rt.reset();
        dict::closeThreadFiles();
        ErrorManager::SetDefaultHooks(m_hooks);
        m_dir.leave();
    }

    // Adds categories straight to the file, numbered from 1 in the given order.
    static void put(const QStringList& names, long long firstCode = 1)
    {
        FileManager& fm = fileManager(FileId::KAT_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        long long code = firstCode;
        for (const QString& n : names) {
            fm.File().clearRecord();
            dict::Record r(fm.Decl(), fm.Buffer());
            ASSERT_EQ(r["KOD"].setInt(code++), dict::FieldStatus::Ok);
            ASSERT_EQ(r["KATEGORIE"].setText(n), dict::FieldStatus::Ok);
            ASSERT_EQ(fm.File().add(), 0);
        }
        fm.Close();
    }
    // Deletes a category as another station would: from this thread's own file instance.
    static void removeElsewhere(const QString& name)
    {
        FileManager& fm = fileManager(FileId::KAT_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        while (fm.File().next() == 0)
            if (dict::Record(fm.Decl(), fm.Buffer())["KATEGORIE"].toText() == name) {
                ASSERT_EQ(fm.File().deleteRecord(), 0);
                break;
            }
        fm.Close();
    }
    // Every category name in the file, in record order.
    static QStringList names()
    {
        QStringList all;
        FileManager& fm = fileManager(FileId::KAT_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        while (fm.File().next() == 0)
            all.append(dict::Record(fm.Decl(), fm.Buffer())["KATEGORIE"].toText());
        fm.Close();
        return all;
    }

    // Runs the list on a procedure thread with `request`; returns its window.
    int start(int request = ui::NoRequest, std::function<void(CategoryList&)> declare = {})
    {
        rt->start(QStringLiteral("TestKategorie"), [this, request, declare] {
            ui::GlobalRequest() = request;
            CategoryList categories(declare);
            response = categories.Run();
            chosen = dict::Record(categories.file().Decl(), categories.file().Buffer())["KATEGORIE"]
                         .toText();
        });
        gui.waitIdle();
        window = gui.findWindow(QStringLiteral("Kategorie"));
        list = window ? gui.currentList(window) : 0;
        return window;
    }

    // Opens the form `caption` by `how` (a button of the list, or a key), types `name` as the
    // category and confirms the form.
    void fillForm(const QString& how, const QString& caption, const QString& name)
    {
        EXPECT_EQ(how.startsWith(u'&') ? gui.press(window, how) : gui.key(window, how), QString());
        gui.waitIdle();
        const int form = gui.findWindow(caption);
        ASSERT_NE(form, 0);
        gui.type(form, QStringLiteral("Kategorie:"), name);
        gui.press(form, QStringLiteral("OK"));
    }

    // The list's model now.
    win::Headless::Control model()
    {
        gui.waitIdle();
        const auto w = gui.window(window);
        return w ? w->controls.at(list) : win::Headless::Control{};
    }
    // The names the list shows, top to bottom.
    QStringList shown()
    {
        QStringList out;
        for (const win::ListRow& r : model().rows)
            out.append(r.cells.value(0).trimmed());
        return out;
    }
    // The name in the highlighted row.
    QString highlighted()
    {
        const auto m = model();
        return m.choice >= 1 ? m.rows[std::size_t(m.choice - 1)].cells.value(0).trimmed()
                             : QString();
    }
    // Chooses the list's tab with this caption.
    using HeadlessSteps::tab;
    QString tab(const QString& caption) { return tab(window, caption); }
    using HeadlessSteps::enabled;
    bool enabled(const QString& what) { return enabled(window, what); }
    // Ends the list (closing its window) and waits for its thread.
    void finish()
    {
        failOnOpenDialogs();
        if (gui.findWindow(QStringLiteral("Kategorie")))
            gui.close(window);
        rt->waitAllEnded();
    }

    int window = 0;
    int list = 0;
    int response = 0;
    QString chosen;

private:
    ScratchDir m_dir;
    ErrorHooks m_hooks;
};

} // namespace tvx::testing
