// The calculation list and forms over real record files on the headless back end: the part's
// items with their colours and totals, "Rozpočítat na", the item form's prices, copying an
// item, and a new calculation with a part.
#include "calc_fixture.h"

namespace tvx::testing {
namespace {

using Colours = QStringList;

class CalcForms : public CalcTest {
protected:
    // Three cards: a resistor delivered in 3 weeks, a capacitor in 2, a choke whose delivery
    // term is no number; the part uses 2 resistors (no final price), 3 capacitors at 5.00 and
    // 1 choke at 8.00 per product.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CalcTest::SetUp());
        cards({{QStringLiteral("Rezistor"),
                QStringLiteral("1"),
                {{"KATEGORIE", "1"},
                 {"POUZDRO", "1"},
                 {"MNOZSTVI", "5"},
                 {"CENA", "10"},
                 {"DOD_TERMIN", "3"}}},
               {QStringLiteral("Kondenzátor"),
                QStringLiteral("1"),
                {{"KATEGORIE", "2"}, {"MNOZSTVI", "100"}, {"CENA", "4"}, {"DOD_TERMIN", "2"}}},
               {QStringLiteral("Tlumivka"),
                QStringLiteral("1"),
                {{"KATEGORIE", "1"}, {"MNOZSTVI", "1"}, {"CENA", "7.50"}, {"DOD_TERMIN", "x?"}}},
               {QStringLiteral("Zdroj"),
                QStringLiteral("1"),
                {{"CENA", "100"}, {"RABAT", "15"}, {"DPH", "22"}, {"MNOZSTVI", "4"}}}});
        calculation({{1, "2", "0"}, {2, "3", "5"}, {3, "1", "8"}});
    }

    int openPart()
    {
        startOnPart(calc::UpdateKALKULACE1);
        return gui.findWindow(QStringLiteral("Úprava karty"));
    }
    // The colours of the coloured columns: category, name, kind, on hand, need.
    Colours colours(int w, const QString& name)
    {
        const auto r = itemRow(w, name);
        if (!r)
            return {QStringLiteral("<no row>")};
        const QStringList& f = r->foreground;
        return {f.value(0), f.value(1), f.value(2), f.value(4), f.value(5)};
    }
};

const QString Blue = QStringLiteral("#0000ff");
const QString Red = QStringLiteral("#ff0000");

TEST_F(CalcForms, ItemsAreOrderedCostedAndColouredAndFollowTheNumberOfProducts)
{
    const int form = openPart();
    ASSERT_NE(form, 0);
    QStringList names;
    for (const win::ListRow& r : rowsOf(form))
        names.append(r.cells.value(1).trimmed());
    // By category ("Kondenzátory" before "Odpory"), then by name.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Kondenzátor"), QStringLiteral("Rezistor"),
                                  QStringLiteral("Tlumivka")}));
    // The resistor has no final price: it is costed at the card's 10.00.
    EXPECT_EQ(text(form, QStringLiteral("Cena celkem bez rabatu:")), QStringLiteral("39,50"));
    EXPECT_EQ(text(form, QStringLiteral("Cena celkem s rabatem:")), QStringLiteral("43,00"));
    // One product: the resistors' need of 2 fits the 5 on hand.
    EXPECT_EQ(itemRow(form, QStringLiteral("Rezistor"))->cells.value(5).trimmed(),
              QStringLiteral("2,00"));
    EXPECT_EQ(colours(form, QStringLiteral("Rezistor")),
              (Colours{Blue, Blue, Blue, QString(), QString()}));

    EXPECT_EQ(gui.type(form, QStringLiteral("Rozpočítat na"), QStringLiteral("3")), QString());
    gui.waitIdle();
    const auto rezistor = itemRow(form, QStringLiteral("Rezistor"));
    ASSERT_TRUE(rezistor);
    EXPECT_EQ(rezistor->cells.value(5).trimmed(), QStringLiteral("6,00"));
    // 6 needed, 5 on hand: the need is red; 2 per product fit, so "Na skladě" stays default.
    EXPECT_EQ(colours(form, QStringLiteral("Rezistor")),
              (Colours{Blue, Blue, Blue, QString(), Red}));
    // Delivery term "2" is not long; a term that is no number counts as none.
    EXPECT_EQ(colours(form, QStringLiteral("Kondenzátor")),
              (Colours{QString(), QString(), QString(), QString(), QString()}));
    EXPECT_EQ(colours(form, QStringLiteral("Tlumivka")),
              (Colours{QString(), QString(), QString(), QString(), Red}));
    // The totals do not depend on the number of products.
    EXPECT_EQ(text(form, QStringLiteral("Cena celkem s rabatem:")), QStringLiteral("43,00"));
    finish();
}

TEST_F(CalcForms, AQuantityPerProductAboveStockIsRedOnHand)
{
    put(FileId::KAL_SOUL, {{{"KOD", "1"}, {"NAZEV", "3"}, {"MNOZSTVI", "1.5"}}});
    dict::closeThreadFiles();
    const int form = openPart();
    ASSERT_NE(form, 0);
    // Two lines of the choke now: 1.50 per product is more than the 1 on hand.
    int red = 0;
    for (const win::ListRow& r : rowsOf(form))
        if (r.cells.value(1).trimmed() == u"Tlumivka" && r.foreground.value(4) == Red)
            ++red;
    EXPECT_EQ(red, 1);
    finish();
}

TEST_F(CalcForms, ANewItemIsPricedWithTheRabatAndTotalledWithVat)
{
    const int form = openPart();
    ASSERT_NE(form, 0);
    ASSERT_EQ(gui.press(form, QStringLiteral("&Vlož")), QString());
    gui.waitIdle();
    const int item = gui.findWindow(QStringLiteral("Nová položka kalkulace"));
    ASSERT_NE(item, 0);
    EXPECT_EQ(text(item, QStringLiteral("Cena:")), QStringLiteral("0,00"));
    EXPECT_EQ(text(item, QStringLiteral("Cena celkem:")), QStringLiteral("0,00 Kč"));
    EXPECT_EQ(text(item, QStringLiteral("Celkem s DPH:")), QStringLiteral("0,00 Kč"));

    // A code no card has opens the stock list for a choice.
    EXPECT_EQ(gui.type(item, QStringLiteral("Kód součástky:"), QStringLiteral("77")), QString());
    gui.waitIdle();
    const int stockList = gui.findWindow(QStringLiteral("Sklad materiálu a výrobků"));
    ASSERT_NE(stockList, 0);
    EXPECT_EQ(gui.choose(stockList,
                         QStringLiteral("#") + QString::number(gui.currentList(stockList)),
                         QStringLiteral("Zdroj")),
              QString());
    EXPECT_EQ(gui.press(stockList, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(item, QStringLiteral("Kód součástky:")), QStringLiteral("4"));
    EXPECT_EQ(text(item, QStringLiteral("Rabat:")), QStringLiteral("15 %"));
    EXPECT_EQ(text(item, QStringLiteral("DPH:")), QStringLiteral("22 %"));

    EXPECT_EQ(gui.type(item, QStringLiteral("Množství:"), QStringLiteral("2")), QString());
    EXPECT_EQ(gui.enter(item, QStringLiteral("Cena:")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(item, QStringLiteral("Cena:")), QStringLiteral("115,00"));
    EXPECT_EQ(text(item, QStringLiteral("Cena celkem:")), QStringLiteral("230,00 Kč"));
    EXPECT_EQ(text(item, QStringLiteral("Celkem s DPH:")), QStringLiteral("280,60 Kč"));
    // A price typed over the offered one counts from then on.
    EXPECT_EQ(gui.type(item, QStringLiteral("Cena:"), QStringLiteral("120")), QString());
    EXPECT_EQ(text(item, QStringLiteral("Cena celkem:")), QStringLiteral("240,00 Kč"));
    EXPECT_EQ(gui.press(item, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nová položka kalkulace")), 0);
    EXPECT_EQ(storedItems("CENA").last(), QStringLiteral("120.00"));
    EXPECT_EQ(storedItems("KOD").last(), QStringLiteral("1"));
    ASSERT_TRUE(itemRow(form, QStringLiteral("Zdroj")));
    // 43.00 + 2 x 120.00
    EXPECT_EQ(text(form, QStringLiteral("Cena celkem s rabatem:")), QStringLiteral("283,00"));
    finish();
}

TEST_F(CalcForms, AnItemWithoutACardIsNotSaved)
{
    const int form = openPart();
    ASSERT_NE(form, 0);
    ASSERT_EQ(gui.press(form, QStringLiteral("&Vlož")), QString());
    gui.waitIdle();
    const int item = gui.findWindow(QStringLiteral("Nová položka kalkulace"));
    ASSERT_NE(item, 0);
    EXPECT_EQ(gui.press(item, QStringLiteral("OK")), QString());
    const auto missing = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->caption, QStringLiteral("Chybějící údaje"));
    EXPECT_NE(gui.findWindow(QStringLiteral("Nová položka kalkulace")), 0);
    EXPECT_EQ(storedItems("KOD").size(), 3);
    finish();
}

TEST_F(CalcForms, CopyAddsTheHighlightedItemAgain)
{
    const int form = openPart();
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.choose(form, QStringLiteral("#") + QString::number(gui.currentList(form)),
                         QStringLiteral("Kondenzátor")),
              QString());
    ASSERT_EQ(gui.press(form, QStringLiteral("&Kopíruj")), QString());
    gui.waitIdle();
    const int item = gui.findWindow(QStringLiteral("Nová položka kalkulace"));
    ASSERT_NE(item, 0);
    EXPECT_EQ(text(item, QStringLiteral("Kód součástky:")), QStringLiteral("2"));
    EXPECT_EQ(text(item, QStringLiteral("Množství:")), QStringLiteral("3,00"));
    EXPECT_EQ(text(item, QStringLiteral("Cena:")), QStringLiteral("5,00"));
    EXPECT_EQ(gui.press(item, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(storedItems("NAZEV"), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                 QStringLiteral("3"), QStringLiteral("2")}));
    EXPECT_EQ(text(form, QStringLiteral("Cena celkem s rabatem:")), QStringLiteral("58,00"));
    finish();
}

TEST_F(CalcForms, ANewCalculationGetsItsPartUnderItsOwnNumber)
{
    rt->start(QStringLiteral("KALKULACE"), [] { calc::KALKULACE(); });
    gui.waitIdle();
    const int calcList = gui.findWindow(QStringLiteral("Kalkulace"));
    ASSERT_NE(calcList, 0);
    EXPECT_EQ(rowsOf(calcList).size(), 1u);
    ASSERT_EQ(gui.press(calcList, QStringLiteral("&Nová")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Nová kalkulace"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(text(form, QStringLiteral("Číslo:")), QStringLiteral("2"));
    EXPECT_EQ(text(form, QStringLiteral("Datum:")),
              Picture::compile("@D17")->format(Decimal(date::today())).trimmed());
    EXPECT_EQ(text(form, QStringLiteral("Vystavil:")), QStringLiteral("Dvořák"));
    EXPECT_EQ(gui.type(form, QStringLiteral("Název:"), QStringLiteral("Předzesilovač")), QString());
    EXPECT_FALSE(enabled(form, QStringLiteral("&Tisk"))) << "nothing to print without parts";
    ASSERT_EQ(gui.press(form, QStringLiteral("&Vlož")), QString());
    gui.waitIdle();
    const int part = gui.findWindow(QStringLiteral("Přidání karty"));
    ASSERT_NE(part, 0);
    EXPECT_EQ(gui.type(part, QStringLiteral("Název:"), QStringLiteral("Krabička")), QString());
    EXPECT_EQ(gui.press(part, QStringLiteral("OK")), QString());
    gui.waitIdle();
    ASSERT_EQ(rowsOf(form).size(), 1u);
    EXPECT_EQ(rowsOf(form)[0].cells.value(0).trimmed(), QStringLiteral("Krabička"));
    EXPECT_TRUE(enabled(form, QStringLiteral("&Tisk")));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(rowsOf(calcList).size(), 2u);

    // The part belongs to calculation 2, the one of the test's data keeps its own.
    FileManager& parts = fileManager(FileId::KALKPART);
    ASSERT_EQ(parts.Open(), LevelOk);
    ASSERT_EQ(parts.EnsureUsable(2), LevelOk);
    parts.File().setRecordOrder();
    const dict::Record r(parts.Decl(), parts.Buffer());
    QStringList owners;
    while (parts.File().next() == 0)
        owners.append(r["NAZEV"].toText() + u'=' + r["CISLO"].toText());
    parts.Close();
    EXPECT_EQ(owners, (QStringList{QStringLiteral("Deska=1"), QStringLiteral("Krabička=2")}));
    finish();
}

} // namespace
} // namespace tvx::testing
