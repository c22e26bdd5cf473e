// The stock list over real record files on the headless back end.
#include "runtime/headless/ScriptRunner.h"
#include "stock_fixture.h"

namespace tvx::testing {
namespace {

// Labels of the list window's summary fields, read with text(window, label).
const QString Count = QStringLiteral("Celkem karet na skladě:");
const QString AtAverage = QStringLiteral("Aktuální hodnota skladu (průměrná cena):");
const QString AtBase = QStringLiteral("Aktuální hodnota skladu (základní cena):");

TEST_F(StockTest, AnEmptyWarehouseShowsNoCardsZeroValuesAndCannotCopy)
{
    // The only card is in warehouse 1, while warehouse 2 is chosen below.
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "3"}, {"CENA", "2"}}}});
    glo().Zvoleny_sklad = QStringLiteral("2");
    ASSERT_NE(start(), 0);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(text(window, Count), QStringLiteral("0"));
    EXPECT_EQ(text(window, AtAverage), QStringLiteral("0,00 Kč"));
    EXPECT_EQ(text(window, AtBase), QStringLiteral("0,00 Kč"));
    EXPECT_FALSE(enabled(window, QStringLiteral("&Kopíruj")));
    EXPECT_FALSE(enabled(window, QStringLiteral("&Edituj")));

    // The other warehouse has the card, and copying is possible there.
    EXPECT_EQ(
        gui.choose(window, QStringLiteral("Zvolený sklad č.:"), QStringLiteral("001  Hlavní")),
        QString());
    // Choosing warehouse 1 in the window reloads the list. Its base value is 3 × 2 = 6,00. The
    // choice is written back to the globals, with Popis_skladu taken from the warehouse record's
    // POPIS.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Rezistor")});
    EXPECT_EQ(text(window, Count), QStringLiteral("1"));
    EXPECT_EQ(text(window, AtBase), QStringLiteral("6,00 Kč"));
    EXPECT_TRUE(enabled(window, QStringLiteral("&Kopíruj")));
    EXPECT_EQ(glo().Zvoleny_sklad.clipped(), QStringLiteral("1"));
    EXPECT_EQ(glo().Popis_skladu.clipped(), QStringLiteral("Brno"));
    finish();
}

TEST_F(StockTest, AverageAndValuesOfEachCardAndTheirTotals)
{
    cards({
        {QStringLiteral("Bez cen"),
         QStringLiteral("1"),
         {{"MNOZSTVI", "10"}, {"CENA", "0"}, {"CENA_MIN", "0"}, {"CENA_MAX", "0"}}},
        {QStringLiteral("Dioda"),
         QStringLiteral("1"),
         {{"MNOZSTVI", "3"}, {"CENA", "1234.5"}, {"CENA_MIN", "0.05"}, {"CENA_MAX", "0.10"}}},
    });
    ASSERT_NE(start(), 0);
    const auto none = row(QStringLiteral("Bez cen"));
    const auto diode = row(QStringLiteral("Dioda"));
    ASSERT_TRUE(none && diode);
    // Column 6 holds the average price and column 5 the base price, with a space between
    // thousands.
    EXPECT_EQ(none->cells.value(6).trimmed(), QStringLiteral("0,00"));
    // (0.05 + 0.10) / 2 = 0.075 is kept as 0.08; three of them are worth 0.24.
    EXPECT_EQ(diode->cells.value(6).trimmed(), QStringLiteral("0,08"));
    EXPECT_EQ(diode->cells.value(5).trimmed(), QStringLiteral("1 234,50"));
    EXPECT_EQ(text(window, Count), QStringLiteral("2"));
    EXPECT_EQ(text(window, AtAverage), QStringLiteral("0,24 Kč"));
    // 3 × 1234.50 = 3703.50; the card without prices counts in the total but adds zero.
    EXPECT_EQ(text(window, AtBase), QStringLiteral("3 703,50 Kč"));
    finish();
}

TEST_F(StockTest, RowColoursFollowTheMinimumAndTheLastInventory)
{
    // INV_KDY holds a day number, so today minus n is n days ago.
    const auto daysAgo = [](int n) { return QString::number(date::today() - n); };
    cards({
        {QStringLiteral("Na minimu"),
         QStringLiteral("1"),
         {{"MNOZSTVI", "5"}, {"MINIMUM", "5"}, {"INV_KDY", daysAgo(10)}}},
        {QStringLiteral("Pod minimem"),
         QStringLiteral("1"),
         {{"MNOZSTVI", "4"}, {"MINIMUM", "5"}, {"INV_KDY", daysAgo(10)}}},
        {QStringLiteral("Před 364 dny"),
         QStringLiteral("1"),
         {{"MNOZSTVI", "9"}, {"MINIMUM", "1"}, {"INV_KDY", daysAgo(364)}}},
        {QStringLiteral("Před 365 dny"),
         QStringLiteral("1"),
         {{"MNOZSTVI", "9"}, {"MINIMUM", "1"}, {"INV_KDY", daysAgo(365)}}},
        {QStringLiteral("Nikdy"), QStringLiteral("1"), {{"MNOZSTVI", "9"}, {"MINIMUM", "1"}}},
    });
    ASSERT_NE(start(), 0);
    struct Case {
        const char* name;
        QString nameColour;
        QString quantityColour;
    };
    // The edges: a quantity equal to the minimum is not under it, 364 days still counts as counted
    // and 365 does not, and a card with no INV_KDY is never counted.
    const Case cases[] = {
        {"Na minimu", stock::CountedColour, QString()},
        {"Pod minimem", stock::CountedColour, stock::UnderMinimumColour},
        {"Před 364 dny", stock::CountedColour, QString()},
        {"Před 365 dny", stock::CountedLongAgoColour, QString()},
        {"Nikdy", stock::NeverCountedColour, QString()},
    };
    for (const Case& c : cases) {
        const auto r = row(QString::fromUtf8(c.name));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->foreground.value(1), c.nameColour) << c.name;
        EXPECT_EQ(r->foreground.value(3), c.quantityColour) << c.name; // "Na skladě"
        EXPECT_EQ(r->foreground.value(4), c.quantityColour) << c.name; // "MJ"
    }

    // The third tab shows only the card under its minimum.
    EXPECT_EQ(tab(QStringLiteral("Pouze pod minimální hodnotou")), QString());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Pod minimem")});
    EXPECT_EQ(text(window, Count), QStringLiteral("1"));
    finish();
    // After finish, the ini file holds "3" for the third tab chosen last.
    EXPECT_EQ(IniMgr::instance().fetch(QStringLiteral("Sklad"), QStringLiteral("Tab:?CurrentTab")),
              QStringLiteral("3"));
}

TEST_F(StockTest, TabsShowTheirCardsInCategoryThenNameOrder)
{
    // "Jinde" is in warehouse 2 and never shows; "Elektrolyt" has zero quantity, so the nonzero
    // tab drops it.
    cards({
        {QStringLiteral("Trimr"), QStringLiteral("1"), {{"KATEGORIE", "1"}, {"MNOZSTVI", "2"}}},
        {QStringLiteral("Elektrolyt"),
         QStringLiteral("1"),
         {{"KATEGORIE", "2"}, {"MNOZSTVI", "0"}}},
        {QStringLiteral("Keramický"), QStringLiteral("1"), {{"KATEGORIE", "2"}, {"MNOZSTVI", "1"}}},
        {QStringLiteral("Jinde"), QStringLiteral("2"), {{"KATEGORIE", "1"}, {"MNOZSTVI", "1"}}},
    });
    ASSERT_NE(start(), 0);
    // "Kondenzátory" before "Odpory"; within a category by name.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Elektrolyt"), QStringLiteral("Keramický"),
                                    QStringLiteral("Trimr")}));
    EXPECT_EQ(model().rows.front().cells.value(0).trimmed(), QStringLiteral("Kondenzátory"));
    EXPECT_EQ(tab(QStringLiteral("Pouze nenulové množství")), QString());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Keramický"), QStringLiteral("Trimr")}));
    EXPECT_EQ(text(window, Count), QStringLiteral("2"));
    finish();
}

// A journey's "header" clicks a column header: the cards sort by that column, a second click
// the other way round; the average price sorts by its worked-out value.
TEST_F(StockTest, AHeaderClickReSortsTheCards)
{
    // Quantities are Elektrolyt 1, Trimr 5, Keramický 9; averages are Elektrolyt 1, Keramický 6,
    // Trimr 20. So quantity sorts E, T, K and back, and the average sorts E, K, T.
    cards({
        {QStringLiteral("Trimr"),
         QStringLiteral("1"),
         {{"KATEGORIE", "1"}, {"MNOZSTVI", "5"}, {"CENA_MIN", "10"}, {"CENA_MAX", "30"}}},
        {QStringLiteral("Elektrolyt"),
         QStringLiteral("1"),
         {{"KATEGORIE", "2"}, {"MNOZSTVI", "1"}, {"CENA_MIN", "1"}, {"CENA_MAX", "1"}}},
        {QStringLiteral("Keramický"),
         QStringLiteral("1"),
         {{"KATEGORIE", "2"}, {"MNOZSTVI", "9"}, {"CENA_MIN", "4"}, {"CENA_MAX", "8"}}},
    });
    ASSERT_NE(start(), 0);
    const QString e = QStringLiteral("Elektrolyt"), k = QStringLiteral("Keramický"),
                  t = QStringLiteral("Trimr");
    QString log;
    QTextStream logStream(&log);
    // Runs journey script lines against the same headless GUI; log collects its output.
    win::ScriptRunner runner{gui, logStream};
    const struct {
        const char* script;
        QStringList rows;
    } steps[] = {
        {"header \"Na skladě\"", {e, t, k}},
        {"header \"Na skladě\"", {k, t, e}},
        {"header \"Průměrná cena\"", {e, k, t}},
        {"header 2", {e, k, t}},
    };
    for (const auto& step : steps) {
        const win::ScriptResult r = runner.run(QString::fromUtf8(step.script));
        EXPECT_TRUE(r.ok) << step.script << ": " << r.message.toStdString();
        EXPECT_EQ(shown(), step.rows) << step.script;
    }
    // A header name no column has makes the step fail.
    EXPECT_FALSE(runner.run(QStringLiteral("header Cena")).ok) << "no such column";
    finish();
}

TEST_F(StockTest, TheMenuKeepsOneListWhileASelectionAlwaysOpensItsOwn)
{
    cards({{QStringLiteral("Rezistor"),
            QStringLiteral("1"),
            {{"KATEGORIE", "1"}, {"POUZDRO", "1"}}}});
    ASSERT_NE(start(), 0);
    const int first = window;
    // A second start from the menu opens nothing and activates the list already open.
    start();
    EXPECT_EQ(gui.windows().size(), 1u) << "a second start from the menu opens nothing";
    EXPECT_EQ(gui.active(), first);

    // A selection opens its own list even while the menu's list is open. Vyber closes it, returns
    // RequestCompleted, and leaves the chosen card in the record buffer, with its category and
    // kind names in the globals.
    ASSERT_NE(start(ui::SelectRecord), 0);
    EXPECT_EQ(gui.windows().size(), 2u);
    EXPECT_NE(window, first);
    EXPECT_TRUE(enabled(window, QStringLiteral("&Vyber")));
    EXPECT_EQ(gui.press(window, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.windows().size(), 1u);
    EXPECT_EQ(response, ui::RequestCompleted);
    EXPECT_EQ(chosen, QStringLiteral("Rezistor"));
    EXPECT_EQ(stock::GLOB_KATEG().clipped(), QStringLiteral("Odpory"));
    EXPECT_EQ(stock::Vybrany_druh().clipped(), QStringLiteral("SMD"));
    // The helpers act on window, so it is pointed back at the menu's list.
    window = first;
    EXPECT_FALSE(enabled(window, QStringLiteral("&Vyber"))) << "outside select mode it is hidden";
    finish();
}

TEST_F(StockTest, CopyOpensANewCardWithEveryFieldButTheNumber)
{
    cards({{QStringLiteral("Rezistor"),
            QStringLiteral("1"),
            {{"KATEGORIE", "1"},
             {"POUZDRO", "1"},
             {"MNOZSTVI", "7"},
             {"INVENTURA", "6"},
             {"INV_KDY", "80000"},
             {"MINIMUM", "3"},
             {"MJ", "m"},
             {"CENA_MIN", "1.1"},
             {"CENA_MAX", "2.2"},
             {"CENA", "3.3"},
             {"CENA_USD", "0.15"},
             {"CENA_EUR", "0.13"},
             {"DPH", "5"},
             {"SKLAD", "A12"},
             {"DODAVATEL", "GM Elektronik"},
             {"DOD_EQ", "TME"},
             {"OBJ_CISLO", "R-1k"},
             {"DOD_TERMIN", "3"},
             {"VAHA", "1.5"},
             {"VAHA_JEDN", "g"},
             {"ROZMERY", "2x1x1"},
             {"ZARUKA", "24"},
             {"POZNAMKA", "metalizovaný"},
             {"RABAT", "15"}}}});
    ASSERT_NE(start(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("&Kopíruj")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Přidání karty"));
    ASSERT_NE(form, 0);
    // The copy proposes the next number, 2, for the only card numbered 1.
    EXPECT_EQ(text(form, QStringLiteral("Kód:")), QStringLiteral("2"));
    EXPECT_EQ(gui.type(form, QStringLiteral("Název:"), QStringLiteral("Rezistor 2")), QString());
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Přidání karty")), 0);

    // Each field of the copy must equal the original's; only KOD differs, checked below.
    for (const char* f :
         {"KATEGORIE", "POUZDRO",  "MNOZSTVI",  "INVENTURA",   "INV_KDY",  "MINIMUM",   "MJ",
          "CENA_MIN",  "CENA_MAX", "CENA",      "CENA_USD",    "CENA_EUR", "DPH",       "SKLAD",
          "DODAVATEL", "DOD_EQ",   "OBJ_CISLO", "DOD_TERMIN",  "VAHA",     "VAHA_JEDN", "ROZMERY",
          "ZARUKA",    "POZNAMKA", "RABAT",     "CISLO_SKLADU"})
        EXPECT_EQ(stored(QStringLiteral("Rezistor 2"), f), stored(QStringLiteral("Rezistor"), f))
            << f;
    EXPECT_EQ(stored(QStringLiteral("Rezistor 2"), "KOD"), QStringLiteral("2"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Rezistor"), QStringLiteral("Rezistor 2")}));
    finish();
}

TEST_F(StockTest, DeletingWarnsThenAsksAndDeletes)
{
    cards({{QStringLiteral("Rezistor")}, {QStringLiteral("Trimr")}});
    ASSERT_NE(start(), 0);
    EXPECT_EQ(
        gui.choose(window, QStringLiteral("#") + QString::number(list), QStringLiteral("Trimr")),
        QString());
    EXPECT_EQ(gui.press(window, QStringLiteral("&Smaž")), QString());
    // The program's own warning comes first and is acknowledged with OK.
    const auto warning = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->caption, QStringLiteral("Upozornění!"));
    EXPECT_TRUE(warning->text.startsWith(QStringLiteral("UPOZORNĚNÍ!\nChystáte se smazat kartu")));
    const auto confirm = dialog();
    ASSERT_TRUE(confirm) << "the list's own confirmation follows";
    // The list's confirmation is accepted with its first button.
    dialog(confirm->buttonLabels.value(0));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Rezistor")});
    // stored gives nullopt once no card named "Trimr" remains.
    EXPECT_FALSE(stored(QStringLiteral("Trimr"), "KOD"));
    finish();
}

// Ten thousand cards worth 0.10 and 0.20 add up to the exact sum; summing them as binary
// fractions would drift by hundredths.
TEST_F(StockTest, TotalsOfManyCardsAreExact)
{
    std::vector<Card> many;
    // Base value is 5000 × 0.10 + 5000 × 0.20 = 1500.00. The average is 0.10 for the 3334
    // multiples of 3 in 0..9999 and 0.15 for the other 6666, so 333.40 + 999.90 = 1333.30.
    for (int i = 0; i < 10000; ++i)
        many.push_back({QStringLiteral("Karta %1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("1"),
                        {{"MNOZSTVI", "1"},
                         {"CENA", i % 2 ? "0.20" : "0.10"},
                         {"CENA_MIN", "0.10"},
                         {"CENA_MAX", i % 3 ? "0.20" : "0.10"}}});
    cards(many);
    ASSERT_NE(start(), 0);
    EXPECT_EQ(text(window, Count), QStringLiteral("10 000"));
    EXPECT_EQ(text(window, AtBase), QStringLiteral("1 500,00 Kč"));
    // 3334 cards average 0.10, 6666 average 0.15.
    EXPECT_EQ(text(window, AtAverage), QStringLiteral("1 333,30 Kč"));
    finish();
}

TEST(StockValues, AverageRowValuesAndColoursByTheirEdges)
{
    EXPECT_EQ(stock::averagePrice(Decimal(0), Decimal(0)), Decimal(0));
    EXPECT_EQ(stock::averagePrice(*Decimal::parse("0.01"), *Decimal::parse("0.02")),
              *Decimal::parse("0.02"));
    EXPECT_EQ(stock::valueOf(*Decimal::parse("0.33"), *Decimal::parse("0.5")),
              *Decimal::parse("0.17"));
    EXPECT_FALSE(stock::underMinimum(Decimal(5), Decimal(5)));
    EXPECT_TRUE(stock::underMinimum(*Decimal::parse("4.99"), Decimal(5)));
    EXPECT_EQ(stock::nameColour(0, 100000), stock::NeverCountedColour);
    EXPECT_EQ(stock::nameColour(100000 - 364, 100000), stock::CountedColour);
    EXPECT_EQ(stock::nameColour(100000 - 365, 100000), stock::CountedLongAgoColour);
}

} // namespace
} // namespace tvx::testing
