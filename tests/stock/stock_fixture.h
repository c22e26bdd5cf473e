#pragma once
// A data directory with two warehouses, categories, kinds, units and stock cards written
// straight to the files, the headless back end, and the stock list run on a procedure thread
// as the menu runs it (or as an item form runs it for a selection).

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
#include "runtime/values/Picture.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"
#include "stock/StockCard.h"
#include "stock/StockCards.h"
#include "ui/Requests.h"
#include "ui/WindowMessages.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

namespace tvx::testing {

using dict::FileId;

// A card as the test writes it; fields left out keep the file's blank values.
struct Card {
    QString Name;
    QString Warehouse = QStringLiteral("1");
    std::map<const char*, QString> More; // other fields by name ("MNOZSTVI", "CENA", ...)
};

class StockTest : public ::testing::Test, public HeadlessSteps {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_dir.enter());
        registerDefinedFileManagers();
        m_hooks = ErrorManager::DefaultHooks();
        ui::useWindowMessageBoxes();
        IniMgr::instance().open(QStringLiteral("tarvenix.ini"));
        IniMgr::instance().update(QStringLiteral("Sklad"), QStringLiteral("Tab:?CurrentTab"),
                                  QStringLiteral("1"));
        glo().Zvoleny_sklad = QStringLiteral("1");
        glo().Popis_skladu = QStringLiteral("Brno");
        put(FileId::SKLADY_DAT, {{{"KOD", "1"}, {"NAZEV", "Hlavní"}, {"POPIS", "Brno"}},
                                 {{"KOD", "2"}, {"NAZEV", "Prodejna"}, {"POPIS", "Praha"}}});
        put(FileId::KAT_DAT, {{{"KOD", "1"}, {"KATEGORIE", "Odpory"}},
                              {{"KOD", "2"}, {"KATEGORIE", "Kondenzátory"}}});
        put(FileId::POU_DAT, {{{"KOD", "1"}, {"POUZDRA", "SMD"}}});
        put(FileId::MJ_DAT, {{{"KOD", "1"}, {"NAZEV", "ks"}}, {{"KOD", "2"}, {"NAZEV", "m"}}});
        dict::closeThreadFiles();
        rt.emplace(gui);
    }
    void TearDown() override
    {
        rt.reset();
        dict::closeThreadFiles();
        IniMgr::instance().close();
        ErrorManager::SetDefaultHooks(m_hooks);
        m_dir.leave();
    }

    // Writes cards numbered from 1 in the given order.
    static void cards(const std::vector<Card>& all)
    {
        std::vector<Fields> records;
        long long number = 0;
        for (const Card& c : all) {
            Fields f{{"KOD", QString::number(++number)},
                     {"NAZEV", c.Name},
                     {"CISLO_SKLADU", c.Warehouse},
                     {"MJ", QStringLiteral("ks")}};
            for (const auto& [name, value] : c.More)
                f.emplace_back(name, value);
            records.push_back(std::move(f));
        }
        put(FileId::SOU2_DAT, records);
    }
    // A field of the card named `name` as stored; nullopt when there is no such card.
    static std::optional<QString> stored(const QString& name, const char* fieldName)
    {
        std::optional<QString> value;
        FileManager& fm = fileManager(FileId::SOU2_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        const dict::Record r(fm.Decl(), fm.Buffer());
        while (fm.File().next() == 0)
            if (r["NAZEV"].toText() == name)
                value = r[fieldName].toText();
        fm.Close();
        return value;
    }
    static long long cardCount()
    {
        FileManager& fm = fileManager(FileId::SOU2_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        const long long n = fm.File().records();
        fm.Close();
        return n;
    }

    // Runs the stock list on a new procedure thread with `request` (SelectRecord: as an item
    // form asks for a card); returns its window.
    int start(int request = ui::NoRequest)
    {
        rt->start(QStringLiteral("SOUCASTKY"), [this, request] {
            ui::GlobalRequest() = request;
            const int r = stock::SOUCASTKY();
            if (request == ui::SelectRecord) {
                response = r;
                FileManager& fm = fileManager(FileId::SOU2_DAT);
                chosen = dict::Record(fm.Decl(), fm.Buffer())["NAZEV"].toText();
            }
        });
        gui.waitIdle();
        window = gui.findWindow(QStringLiteral("Sklad materiálu a výrobků"));
        list = window ? gui.currentList(window) : 0;
        return window;
    }
    win::Headless::Control model()
    {
        gui.waitIdle();
        const auto w = gui.window(window);
        return w ? w->controls.at(list) : win::Headless::Control{};
    }
    // The card names the list shows, top to bottom.
    QStringList shown()
    {
        QStringList out;
        for (const win::ListRow& r : model().rows)
            out.append(r.cells.value(1).trimmed());
        return out;
    }
    // The row showing card `name`.
    std::optional<win::ListRow> row(const QString& name)
    {
        for (const win::ListRow& r : model().rows)
            if (r.cells.value(1).trimmed() == name)
                return r;
        return std::nullopt;
    }
    using HeadlessSteps::tab;
    // Chooses the tab `caption` of the list.
    QString tab(const QString& caption) { return tab(window, caption); }
    int window = 0;
    int list = 0;
    int response = 0;
    QString chosen;

private:
    ScratchDir m_dir;
    ErrorHooks m_hooks;
};

} // namespace tvx::testing
