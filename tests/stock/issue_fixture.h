#pragma once
// The stock fixture with what issues need beside it: two customers, a user, the issue list run
// on a procedure thread as the menu runs it, and readers of the issue files as stored.

#include "stock/StockIssues.h"
#include "stock_fixture.h"

namespace tvx::testing {

class IssueTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        rt.reset(); // the files are written by this thread first
        ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
        put(FileId::USER_DAT, {{{"KOD", "1"}, {"JMENO", "Skladnik"}}});
        put(FileId::ADR_DAT,
            {{{"KOD", "1"},
              {"NAZEV", "Pivovar U Tygra"},
              {"ULICE", "Husova 7"},
              {"MESTO", "Praha"},
              {"PSC", "110 00"},
              {"ICO", "12345678"},
              {"VZTAH", "Odběratel"}},
             {{"KOD", "2"}, {"NAZEV", "Elektro Kos"}, {"MESTO", "Brno"}, {"VZTAH", "Odběratel"}}});
        glo().Prihlaseny_uzivatel = QStringLiteral("Skladnik");
        dict::closeThreadFiles();
        rt.emplace(gui);
    }

    // Writes issues (SKL_OUT) and their items (POL_OUT) straight to the files.
    void issues(const std::vector<Fields>& headers, const std::vector<Fields>& items)
    {
        rt.reset();
        put(FileId::SKL_OUT, headers);
        put(FileId::POL_OUT, items);
        dict::closeThreadFiles();
        rt.emplace(gui);
    }

    // The records of `file` in file order, each as the texts of `fields`.
    static std::vector<QStringList> records(FileId file, std::initializer_list<const char*> fields)
    {
        std::vector<QStringList> out;
        FileManager& fm = fileManager(file);
        if (fm.Open() != LevelOk)
            return out;
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        const dict::Record r(fm.Decl(), fm.Buffer());
        while (fm.File().next() == 0) {
            QStringList values;
            for (const char* f : fields)
                values.append(r[f].toText().trimmed());
            out.push_back(values);
        }
        fm.Close();
        return out;
    }
    // Every stored item as issue, card and quantity.
    static std::vector<QStringList> storedItems()
    {
        return records(FileId::POL_OUT, {"KOD", "SOUCASTKA", "MNOZSTVI"});
    }
    // Every stored issue as number and customer.
    static std::vector<QStringList> storedIssues()
    {
        return records(FileId::SKL_OUT, {"KOD", "ODBERATEL"});
    }

    // Runs the issue list as the menu does; returns its window.
    int startIssues()
    {
        rt->start(QStringLiteral("SKLAD_OUT"), [] { stock::SKLAD_OUT(); });
        gui.waitIdle();
        window = gui.findWindow(QStringLiteral("Výdej ze skladu"));
        list = window ? gui.currentList(window) : 0;
        return window;
    }
    // The rows of list `l` of window `w` as shown.
    std::vector<QStringList> rowsOf(int w, int l)
    {
        gui.waitIdle();
        std::vector<QStringList> out;
        if (const auto m = gui.window(w))
            for (const win::ListRow& r : m->controls.at(l).rows) {
                QStringList cells;
                for (QStringView c : r.cells)
                    cells.append(c.trimmed().toString());
                out.push_back(cells);
            }
        return out;
    }
    // Chooses the tab `caption` of window `w`'s tab sheet.
    QString tabOf(int w, const QString& caption)
    {
        gui.waitIdle();
        int sheet = 0;
        gui.window(w)->desc.forEach([&](const win::ControlDesc& c) {
            if (c.type == win::ControlType::Sheet)
                sheet = c.id;
        });
        return gui.choose(w, QStringLiteral("#") + QString::number(sheet), caption);
    }

    // From the open list: a new issue for `customer`; returns the issue form on its items tab.
    int newIssue(const QString& customer)
    {
        EXPECT_EQ(gui.press(window, QStringLiteral("&Nová")), QString());
        gui.waitIdle();
        const int form = gui.findWindow(QStringLiteral("Výdej ze skladu"));
        EXPECT_NE(form, window);
        EXPECT_EQ(gui.choose(form, QStringLiteral("Odběratel:"), customer), QString());
        EXPECT_EQ(tabOf(form, QStringLiteral("Položky výdejky")), QString());
        return form;
    }
    // In issue form `form`: a new item of card `code`, `quantity` typed and OK pressed.
    // Returns the item form (still open when the item was refused).
    int issueItem(int form, const QString& code, const QString& quantity)
    {
        EXPECT_EQ(gui.press(form, QStringLiteral("&Vlož")), QString());
        gui.waitIdle();
        const int item = gui.findWindow(QStringLiteral("Nová položka výdejky"));
        EXPECT_NE(item, 0);
        EXPECT_EQ(gui.type(item, QStringLiteral("Kód součástky:"), code), QString());
        EXPECT_EQ(gui.type(item, QStringLiteral("Množství:"), quantity), QString());
        EXPECT_EQ(gui.press(item, QStringLiteral("OK")), QString());
        gui.waitIdle();
        return item;
    }
};

} // namespace tvx::testing
