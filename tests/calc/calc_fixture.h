#pragma once
// The stock fixture's data directory with a calculation "Zesilovač" (number 1) whose part
// "Deska" (number 1) holds the items a test gives, and the calculation's forms run on a
// procedure thread as the calculation form runs them.

#include "calc/Calculations.h"
#include "stock_fixture.h"

namespace tvx::testing {

class CalcTest : public StockTest {
protected:
    struct Item {
        long long Card;
        const char* Quantity;
        const char* Price;
    };

    // The users' file, which the program cannot create itself, with the user who made the
    // calculation.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StockTest::SetUp());
        ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
        put(FileId::USER_DAT,
            {{{"KOD", "1"}, {"JMENO", "Novák"}}, {{"KOD", "2"}, {"JMENO", "Dvořák"}}});
        dict::closeThreadFiles();
        glo().Prihlaseny_uzivatel = QStringLiteral("Dvořák");
    }

    // The calculation, its part and the part's items, written straight to the files.
    static void calculation(const std::vector<Item>& items)
    {
        put(FileId::KAL_DAT, {{{"CISLO", "1"},
                               {"NÁZEV", "Zesilovač"},
                               {"DATUM", QString::number(date::today())},
                               {"VYSTAVIL", "Novák"}}});
        put(FileId::KALKPART, {{{"KOD", "1"},
                                {"CISLO", "1"},
                                {"NAZEV", "Deska"},
                                {"POZNÁMKA", "Plošný spoj osazený"}}});
        std::vector<Fields> rows;
        for (const Item& i : items)
            rows.push_back({{"KOD", "1"},
                            {"NAZEV", QString::number(i.Card)},
                            {"MNOZSTVI", QString::fromUtf8(i.Quantity)},
                            {"CENA", QString::fromUtf8(i.Price)}});
        put(FileId::KAL_SOUL, rows);
        dict::closeThreadFiles();
    }

    // Runs `procedure` on a new procedure thread with the calculation and its first part in
    // their buffers and `request` in the request variable, as the calculation form runs its
    // sub-procedures.
    void startOnPart(int (*procedure)(), int request = ui::ChangeRecord)
    {
        rt->start(QStringLiteral("UpdateKALKULACE"), [procedure, request] {
            onFirstRecords({FileId::KAL_DAT, FileId::KALKPART}, [procedure, request] {
                ui::GlobalRequest() = request;
                procedure();
            });
        });
        gui.waitIdle();
    }

    // The rows of the first list of window `w` (the parts, the items), top to bottom.
    std::vector<win::ListRow> rowsOf(int w)
    {
        gui.waitIdle();
        const auto m = gui.window(w);
        const int id = gui.currentList(w);
        return m && id ? m->controls.at(id).rows : std::vector<win::ListRow>{};
    }
    // The item row showing card `name` in the part form `w`.
    std::optional<win::ListRow> itemRow(int w, const QString& name)
    {
        for (const win::ListRow& r : rowsOf(w))
            if (r.cells.value(1).trimmed() == name)
                return r;
        return std::nullopt;
    }
    // A stored field of every KAL_SOUL record, in record order.
    static QStringList storedItems(const char* fieldName)
    {
        QStringList out;
        FileManager& fm = fileManager(FileId::KAL_SOUL);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        const dict::Record r(fm.Decl(), fm.Buffer());
        while (fm.File().next() == 0)
            out.append(r[fieldName].toText());
        fm.Close();
        return out;
    }
};

} // namespace tvx::testing
