// The stock cards' CSV export read back with Python's csv module: one warehouse or all, the
// category and kind names (empty for a code no record has), numbers with a decimal comma,
// quotes in names, and an empty warehouse.

#include "csv_reader.h"
#include "documents_dir.h"
#include "stock/Export_Sklad_To_CSV.h"
#include "stock_fixture.h"

namespace tvx::testing {
namespace {

using master::CsvFile;
using stock::Export_Sklad_To_CSV;

class StockCsvTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // Category 9 and kind 7 are in no code list: their names must come out empty, not the
        // name of whatever record was read before.
        cards({{QStringLiteral("Odpor 10k"),
                QStringLiteral("1"),
                {{"KATEGORIE", "1"},
                 {"POUZDRO", "1"},
                 {"MNOZSTVI", "1250.5"},
                 {"CENA", "0.1"},
                 {"CENA_EUR", "0.01"},
                 {"DPH", "21"},
                 {"OBJ_CISLO", "R-10K"}}},
               {QStringLiteral("Kabel \"silový\", 3×2,5"),
                QStringLiteral("2"),
                {{"KATEGORIE", "9"},
                 {"POUZDRO", "7"},
                 {"MNOZSTVI", "-3"},
                 {"CENA", "1234.56"},
                 {"DPH", "12"}}},
               {QStringLiteral("Kondenzátor 100n"),
                QStringLiteral("1"),
                {{"KATEGORIE", "2"}, {"CENA_USD", "2.5"}, {"DPH", "0"}}}});
    }

    std::vector<QStringList> exported(int warehouse)
    {
        Export_Sklad_To_CSV e;
        e.Warehouse(warehouse);
        EXPECT_EQ(e.Write(QStringLiteral("sklad.csv"), CsvFile::Encoding::Windows1250), QString());
        return readCsv(QStringLiteral("sklad.csv"), QStringLiteral("cp1250"));
    }
};

TEST_F(StockCsvTest, EveryWarehouseOrOneWithNamesAndCzechNumbers)
{
    const QStringList resistor{QStringLiteral("Odpory"),  QStringLiteral("Odpor 10k"),
                               QStringLiteral("SMD"),     QStringLiteral("R-10K"),
                               QStringLiteral("1250,50"), QStringLiteral("ks"),
                               QStringLiteral("0,10"),    QStringLiteral("0,00"),
                               QStringLiteral("0,01"),    QStringLiteral("21")};
    const QStringList cable{QString(),
                            QStringLiteral("Kabel \"silový\", 3×2,5"),
                            QString(),
                            QString(),
                            QStringLiteral("-3,00"),
                            QStringLiteral("ks"),
                            QStringLiteral("1234,56"),
                            QStringLiteral("0,00"),
                            QStringLiteral("0,00"),
                            QStringLiteral("12")};
    const QStringList capacitor{QStringLiteral("Kondenzátory"),
                                QStringLiteral("Kondenzátor 100n"),
                                QString(),
                                QString(),
                                QStringLiteral("0,00"),
                                QStringLiteral("ks"),
                                QStringLiteral("0,00"),
                                QStringLiteral("2,50"),
                                QStringLiteral("0,00"),
                                QStringLiteral("0")};
    struct Case {
        int warehouse;
        std::vector<QStringList> rows;
    };
    const Case cases[] = {
        {0, {Export_Sklad_To_CSV::Header, resistor, cable, capacitor}},
        {1, {Export_Sklad_To_CSV::Header, resistor, capacitor}},
        {2, {Export_Sklad_To_CSV::Header, cable}},
        {3, {Export_Sklad_To_CSV::Header}}, // a warehouse without cards
    };
    for (const Case& c : cases)
        EXPECT_EQ(exported(c.warehouse), c.rows) << "warehouse " << c.warehouse;
}

// The dialog's warehouse choice: left empty it exports every warehouse. The file is proposed
// in the documents folder.
TEST_F(StockCsvTest, TheDialogExportsTheChosenWarehouse)
{
    DocumentsDir documents;
    const QString file = documents.file(QStringLiteral("sklad.csv"));
    for (const char* choice : {"2  Prodejna", ""}) {
        rt->start(QStringLiteral("Export_Sklad_To_CSV"), [] { Export_Sklad_To_CSV().Run(); });
        gui.waitIdle();
        const int w = gui.findWindow(QStringLiteral("Export skladu"));
        ASSERT_NE(w, 0);
        EXPECT_EQ(gui.value(w, QStringLiteral("Exportovat do:")).value_or(QString()).trimmed(),
                  file);
        if (*choice) { // otherwise left as the dialog opens: empty
            EXPECT_EQ(gui.choose(w, QStringLiteral("Vyberte sklad:"), QString::fromUtf8(choice)),
                      QString());
        }
        EXPECT_EQ(gui.press(w, QStringLiteral("Start")), QString());
        gui.waitIdle();
        ASSERT_EQ(gui.dialogs().size(), 1u);
        EXPECT_EQ(gui.dialogs().front().caption, QStringLiteral("Hotovo"));
        EXPECT_TRUE(gui.dialogs().front().text.contains(QStringLiteral("Soubor: ") + file));
        gui.answer(QStringLiteral("OK"));
        rt->waitAllEnded();
        const auto rows = readCsv(file, QStringLiteral("cp1250"));
        EXPECT_EQ(rows.size(), *choice ? 2u : 4u) << choice;
    }
}

} // namespace
} // namespace tvx::testing
