#pragma once
// A data directory with a few customers, categories, units and stock cards written straight to
// the files, the headless back end, and the invoice list run on a procedure thread as the menu
// runs it.

#include "app/Company.h"
#include "app/Session.h"
#include "data/FileRegistry.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "headless_steps.h"
#include "runtime/files/Transaction.h"
#include "runtime/headless/Headless.h"
#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/values/Date.h"
#include "runtime/window/Runtime.h"
#include "sales/Invoices.h"
#include "scratch_dir.h"
#include "ui/Requests.h"
#include "ui/WindowMessages.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tvx::testing {

using dict::FileId;

// Every record of a file, in record order, each as its fields' texts by name.
inline std::vector<std::map<std::string, QString>> stored(FileId id)
{
    std::vector<std::map<std::string, QString>> all;
    FileManager& fm = fileManager(id);
    EXPECT_EQ(fm.Open(), LevelOk);
    EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
    fm.File().setRecordOrder();
    const dict::Record r(fm.Decl(), fm.Buffer());
    while (fm.File().next() == 0) {
        std::map<std::string, QString> fields;
        for (const FieldDecl& f : fm.Decl().fields)
            fields[f.name] = r[f.name].toText();
        all.push_back(std::move(fields));
    }
    fm.Close();
    return all;
}

// The sample records of the invoice tests: three customers, two categories, units and cards.
inline void sampleMasterData()
{
    put(FileId::ADR_DAT, {{{"KOD", "1"},
                           {"NAZEV", "Alfa s.r.o."},
                           {"ULICE", "Dlouhá 1"},
                           {"MESTO", "Brno"},
                           {"PSC", "60200"},
                           {"ICO", "12345678"},
                           {"DIC", "CZ12345678"},
                           {"FORMA_UHRADY", "Převodem"},
                           {"VZTAH", "Odběratel"},
                           {"SPLATNOST", "14"},
                           {"SLEVA", "10"}},
                          {{"KOD", "2"}, {"NAZEV", "Beta a.s."}, {"FORMA_UHRADY", "Hotově"}}});
    put(FileId::KAT_DAT,
        {{{"KOD", "1"}, {"KATEGORIE", "Odpory"}}, {{"KOD", "2"}, {"KATEGORIE", "Kondenzátory"}}});
    put(FileId::MJ_DAT, {{{"KOD", "1"}, {"NAZEV", "ks"}}, {{"KOD", "2"}, {"NAZEV", "m"}}});
    put(FileId::SKLADY_DAT, {{{"KOD", "1"}, {"NAZEV", "Hlavní"}, {"POPIS", "Brno"}}});
    // The users file comes with the installation: the program never creates it.
    ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
    put(FileId::USER_DAT,
        {{{"KOD", "1"}, {"JMENO", "Novák"}}, {{"KOD", "2"}, {"JMENO", "Svoboda"}}});
}

class InvoiceTest : public ::testing::Test, public HeadlessSteps {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_dir.enter());
        registerDefinedFileManagers();
        m_hooks = ErrorManager::DefaultHooks();
        ui::useWindowMessageBoxes();
        IniMgr::instance().open(QStringLiteral("tarvenix.ini"));
        IniMgr::instance().update(QStringLiteral("Fakturace"), QStringLiteral("Tab:?CurrentTab"),
                                  QStringLiteral("1"));
        glo().Ucetni_rok = 26;
        glo().Zvoleny_sklad = QStringLiteral("1");
        app::session().setRounding(0);
        ASSERT_NO_FATAL_FAILURE(sampleMasterData());
        dict::closeThreadFiles();
        rt.emplace(gui);
    }
    void TearDown() override
    {
        rt.reset();
        dict::closeThreadFiles();
        IniMgr::instance().close();
        ErrorManager::SetDefaultHooks(m_hooks);
        app::session().setRounding(0);
        m_dir.leave();
    }

    // Runs the invoice list on a new procedure thread; returns its window.
    int start()
    {
        rt->start(QStringLiteral("FAKTURY"), [] { sales::FAKTURY(); });
        gui.waitIdle();
        window = gui.findWindow(QStringLiteral("Fakturace"));
        list = window ? gui.currentList(window) : 0;
        return window;
    }
    std::vector<win::ListRow> rows(int w, int l)
    {
        gui.waitIdle();
        const auto m = gui.window(w);
        return m ? m->controls.at(l).rows : std::vector<win::ListRow>{};
    }
    // The invoice numbers the list shows, top to bottom.
    QStringList shown()
    {
        QStringList out;
        for (const win::ListRow& r : rows(window, list))
            out.append(r.cells.value(0).trimmed());
        return out;
    }
    int window = 0;
    int list = 0;

private:
    ScratchDir m_dir;
    ErrorHooks m_hooks;
};

} // namespace tvx::testing
