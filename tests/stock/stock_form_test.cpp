// The card form and the card made from an order item, over real record files on the headless
// back end.
#include "stock_fixture.h"

namespace tvx::testing {
namespace {

// Adds ways to open the card form: from the list for an existing card (edit) or directly on a
// primed new record (insertDirectly). It also adds a helper that writes the company's exchange
// rates.
class CardFormTest : public StockTest {
protected:
    // Opens the list and the card `name` in the form for a change; returns the form.
    int edit(const QString& name)
    {
        EXPECT_NE(start(), 0);
        // The list control is addressed as "#" plus its id; the card is chosen by name before
        // Edit, so the form opens on that record.
        EXPECT_EQ(gui.choose(window, QStringLiteral("#") + QString::number(list), name), QString());
        EXPECT_EQ(gui.press(window, QStringLiteral("&Edituj")), QString());
        gui.waitIdle();
        // Returns 0 when the form did not open; each test asserts on that before using it.
        return gui.findWindow(QStringLiteral("Úprava karty"));
    }
    // The form run straight for a new card, as a list would run it.
    int insertDirectly()
    {
        rt->start(QStringLiteral("Karta"), [] {
            // The file is opened and a new record primed on this thread before InsertRecord is
            // set, as a list would do. The file is closed only after UpdateSOUCASTKY returns, that
            // is after the form has ended. An ASSERT failing inside the lambda returns only from
            // the lambda.
            FileManager& fm = fileManager(FileId::SOU2_DAT);
            ASSERT_EQ(fm.Open(), LevelOk);
            ASSERT_EQ(fm.PrimeNewRecord(), LevelOk);
            ui::GlobalRequest() = ui::InsertRecord;
            stock::UpdateSOUCASTKY();
            fm.Close();
        });
        gui.waitIdle();
        return gui.findWindow(QStringLiteral("Přidání karty"));
    }
    // The company's exchange rates.
    static void rates(const char* usd, const char* eur)
    {
        // The TARVENIX file must exist before put writes its single record; the thread's files are
        // then closed, as SetUp does after its own writes.
        ASSERT_EQ(dict::installFile(FileId::TARVENIX), 0);
        put(FileId::TARVENIX, {{{"KURZ_USD", usd}, {"KURZ_EUR", eur}}});
        dict::closeThreadFiles();
    }
};

TEST_F(CardFormTest, InventoryThenStornoKeepsTheStoredQuantity)
{
    // Stored quantity 7, counted 5, so inventory changes what the form shows.
    cards({{QStringLiteral("Rezistor"),
            QStringLiteral("1"),
            {{"MNOZSTVI", "7"}, {"INVENTURA", "5"}, {"MINIMUM", "6"}}}});
    const int form = edit(QStringLiteral("Rezistor"));
    ASSERT_NE(form, 0);
    // Inventory puts the counted 5 into "Na skladě" and today into the date in the form only.
    // Storno answered with "Ne" then discards both, so the file still holds 7.00 and an INV_KDY of
    // 0.
    EXPECT_EQ(gui.press(form, QStringLiteral("Inventarizuj")), QString());
    EXPECT_EQ(text(form, QStringLiteral("Na skladě:")), QStringLiteral("5,00"));
    EXPECT_EQ(text(form, QStringLiteral("Inv. dne:")),
              Picture::compile("@d17")->format(Decimal(date::today())).trimmed());
    EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    dialog(QStringLiteral("&Ne")); // do not save the changes
    EXPECT_EQ(gui.findWindow(QStringLiteral("Úprava karty")), 0);
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("7.00"));
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "INV_KDY"), QStringLiteral("0"));
    finish();
}

TEST_F(CardFormTest, InventorySavedTurnsTheRowFromRedAndBlueToDefault)
{
    // Quantity 2 under a minimum of 5 and never counted, so the row starts with the name in
    // NeverCountedColour and the quantity in UnderMinimumColour.
    cards({{QStringLiteral("Rezistor"),
            QStringLiteral("1"),
            {{"MNOZSTVI", "2"}, {"INVENTURA", "8"}, {"MINIMUM", "5"}}}});
    const int form = edit(QStringLiteral("Rezistor"));
    ASSERT_NE(form, 0);
    auto before = row(QStringLiteral("Rezistor"));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->foreground.value(1), stock::NeverCountedColour);
    EXPECT_EQ(before->foreground.value(3), stock::UnderMinimumColour);
    EXPECT_EQ(before->selected.value(3), QStringLiteral("#ffffff")) << "white while highlighted";
    EXPECT_EQ(before->selected.value(1), QString()) << "the name keeps the default";
    EXPECT_EQ(gui.press(form, QStringLiteral("Inventarizuj")), QString());
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Úprava karty")), 0);
    // Saving the inventory stores the counted 8, which is no longer under 5, with today's date.
    // The name turns to CountedColour and the quantity loses its colour.
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("8.00"));
    const auto after = row(QStringLiteral("Rezistor"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->foreground.value(1), stock::CountedColour);
    EXPECT_EQ(after->foreground.value(3), QString());
    finish();
}

TEST_F(CardFormTest, ForeignPricesFollowTheRateAndARateOfZeroChangesNothing)
{
    // The EUR rate is zero, so only USD can be recalculated.
    rates("24.50", "0");
    cards({{QStringLiteral("Rezistor"),
            QStringLiteral("1"),
            {{"CENA", "100"}, {"CENA_USD", "1"}, {"CENA_EUR", "2"}}}});
    const int form = edit(QStringLiteral("Rezistor"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.press(form, QStringLiteral("Přepočítej USD")), QString());
    // 100 / 24.50 = 4.0816..., shown with two places as 4,08.
    EXPECT_EQ(text(form, QStringLiteral("Cena USD:")), QStringLiteral("4,08")); // 100 / 24.50
    EXPECT_EQ(gui.press(form, QStringLiteral("Přepočítej EUR")), QString());
    const auto notSet = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(notSet);
    EXPECT_TRUE(notSet->text.contains(QStringLiteral("Kurz EUR není nastaven")))
        << notSet->text.toStdString();
    // With a rate of zero the form shows a message and keeps the stored EUR price 2,00.
    EXPECT_EQ(text(form, QStringLiteral("Cena EUR:")), QStringLiteral("2,00"));
    finish();
}

TEST_F(CardFormTest, AverageFollowsTheAcceptedPricesAndVatOffersTodaysRates)
{
    cards({{QStringLiteral("Rezistor"),
            QStringLiteral("1"),
            {{"CENA_MIN", "1"}, {"CENA_MAX", "2"}, {"DPH", "22"}}}});
    const int form = edit(QStringLiteral("Rezistor"));
    ASSERT_NE(form, 0);
    // (1 + 2) / 2 = 1,50; typing a max of 3,01 gives (1 + 3.01) / 2 = 2.005, shown as 2,01.
    EXPECT_EQ(text(form, QStringLiteral("Cena průměr:")), QStringLiteral("1,50"));
    EXPECT_EQ(gui.type(form, QStringLiteral("Cena max.:"), QStringLiteral("3,01")), QString());
    EXPECT_EQ(text(form, QStringLiteral("Cena průměr:")), QStringLiteral("2,01"));
    const auto f = gui.window(form);
    // The VAT field offers 22, 5 and 0 in that order.
    EXPECT_EQ(f->controls.at(gui.findControl(form, QStringLiteral("DPH:"))).items,
              (QStringList{QStringLiteral("22"), QStringLiteral("5"), QStringLiteral("0")}));
    finish();
}

TEST_F(CardFormTest, ANewCardNeedsAWarehouse)
{
    // With no chosen warehouse the new card starts without one, so OK must be refused.
    glo().Zvoleny_sklad.clear();
    const int form = insertDirectly();
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.type(form, QStringLiteral("Název:"), QStringLiteral("Bez skladu")), QString());
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    const auto missing = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->caption, QStringLiteral("Chybějící údaje"));
    EXPECT_EQ(missing->text, QStringLiteral("Nebyly vyplněny všechny požadované údaje: Sklad č."));
    // The refusal names the missing field and leaves the form open for the choice.
    ASSERT_NE(gui.findWindow(QStringLiteral("Přidání karty")), 0) << "the form stays open";
    EXPECT_EQ(gui.choose(form, QStringLiteral("Sklad č.:"), QStringLiteral("2  Prodejna")),
              QString());
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Přidání karty")), 0);
    EXPECT_EQ(stored(QStringLiteral("Bez skladu"), "CISLO_SKLADU"), QStringLiteral("2"));
    // A new card starts with a MINIMUM of 1.00 when nothing else sets it.
    EXPECT_EQ(stored(QStringLiteral("Bez skladu"), "MINIMUM"), QStringLiteral("1.00"));
    finish();
}

TEST_F(CardFormTest, ANameTheCategoriesLackIsAddedThroughTheirList)
{
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"KATEGORIE", "1"}}}});
    const int form = edit(QStringLiteral("Rezistor"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(text(form, QStringLiteral("Kategorie:")), QStringLiteral("Odpory"));
    // "Cívky" is in no category record, so typing it opens the category list as a lookup instead
    // of storing the text.
    EXPECT_EQ(gui.type(form, QStringLiteral("Kategorie:"), QStringLiteral("Cívky")), QString());
    gui.waitIdle();
    const int categories = gui.findWindow(QStringLiteral("Kategorie"));
    ASSERT_NE(categories, 0) << "the category list opens for a choice";
    EXPECT_EQ(gui.press(categories, QStringLiteral("&Nová")), QString());
    gui.waitIdle();
    const int added = gui.findWindow(QStringLiteral("Přidání kategorie"));
    ASSERT_NE(added, 0);
    EXPECT_EQ(gui.type(added, QStringLiteral("Kategorie:"), QStringLiteral("Cívky")), QString());
    EXPECT_EQ(gui.press(added, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.press(categories, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(form, QStringLiteral("Kategorie:")), QStringLiteral("Cívky"));
    EXPECT_EQ(gui.press(form, QStringLiteral("Vyprázdní pole \"Druh\"")), QString());
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // The new category gets code 3, after the fixture's 1 and 2; the card stores that code, and
    // the list shows the name in column 0.
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "KATEGORIE"), QStringLiteral("3"));
    EXPECT_EQ(row(QStringLiteral("Rezistor"))->cells.value(0).trimmed(), QStringLiteral("Cívky"));
    finish();
}

// A supplier the address book lacks is picked from the address list opened as a lookup,
// where it can be added; without a choice the typed name stays.
TEST_F(CardFormTest, ASupplierTheAddressBookLacksIsPickedFromItsList)
{
    put(FileId::ADR_DAT, {{{"KOD", "1"}, {"NAZEV", "Alfa Elektro"}, {"VZTAH", "Dodavatel"}}});
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {}}});
    const int form = edit(QStringLiteral("Rezistor"));
    ASSERT_NE(form, 0);
    // "Beta" matches no address, so the address list opens as a lookup.
    EXPECT_EQ(gui.type(form, QStringLiteral("Dodavatel:"), QStringLiteral("Beta")), QString());
    gui.waitIdle();
    const int book = gui.findWindow(QStringLiteral("Adresář"));
    ASSERT_NE(book, 0) << "the address list opens for a choice";
    EXPECT_EQ(gui.press(book, QStringLiteral("&Nová")), QString());
    gui.waitIdle();
    const int card = gui.findWindow(QStringLiteral("Přidání nové karty"));
    ASSERT_NE(card, 0);
    EXPECT_EQ(gui.type(card, QStringLiteral("Název:"), QStringLiteral("Beta Součástky")),
              QString());
    EXPECT_EQ(gui.choose(card, QStringLiteral("Vztah:"), QStringLiteral("Dodavatel")), QString());
    EXPECT_EQ(gui.press(card, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.press(book, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(form, QStringLiteral("Dodavatel:")), QStringLiteral("Beta Součástky"));
    const auto offered =
        gui.window(form)->controls.at(gui.findControl(form, QStringLiteral("Dod. EQ:"))).items;
    // The supplier list of the "Dod. EQ" field is refreshed to include the address just added.
    EXPECT_TRUE(offered.contains(QStringLiteral("Beta Součástky"))) << "the new card is offered";

    EXPECT_EQ(gui.type(form, QStringLiteral("Dod. EQ:"), QStringLiteral("Gama")), QString());
    gui.waitIdle();
    const int again = gui.findWindow(QStringLiteral("Adresář"));
    ASSERT_NE(again, 0);
    // Leaving the second lookup with "Konec" makes no choice, so the typed "Gama" stays and is
    // stored as is.
    EXPECT_EQ(gui.press(again, QStringLiteral("&Konec")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(form, QStringLiteral("Dod. EQ:")), QStringLiteral("Gama"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "DODAVATEL"), QStringLiteral("Beta Součástky"));
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "DOD_EQ"), QStringLiteral("Gama"));
    finish();
}

// The new card takes the next free number whatever card was read last, and the fields the
// order item does not give start from the card defaults, not from another card.
TEST_F(CardFormTest, CreateCardNumbersAutomaticallyAndStartsFromTheDefaults)
{
    // In record order the last card is number 2: "the last card read + 1" would take 3 again.
    put(FileId::SOU2_DAT,
        {{{"KOD", "1"}, {"NAZEV", "První"}, {"POZNAMKA", "vzor"}},
         {{"KOD", "3"}, {"NAZEV", "Třetí"}, {"POZNAMKA", "vzor"}},
         {{"KOD", "2"}, {"NAZEV", "Druhá"}, {"POZNAMKA", "vzor"}, {"MINIMUM", "9"}}});
    // The thread's files are closed after writing, so the order's thread reads the three cards
    // fresh.
    dict::closeThreadFiles();
    rt->start(QStringLiteral("Objednavka"), [this] {
        response =
            stock::Create_sklad({QStringLiteral("GM Elektronik s.r.o."), QStringLiteral("m"), 12,
                                 QStringLiteral("K-17"), QStringLiteral("Kabel CYKY"), 0});
    });
    gui.waitIdle();
    const int dialogWindow = gui.findWindow(QStringLiteral("Vytvoření skladové karty"));
    ASSERT_NE(dialogWindow, 0);
    EXPECT_EQ(gui.press(dialogWindow, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    ASSERT_FALSE(gui.helpShown().isEmpty());
    EXPECT_EQ(gui.helpShown().back().section(u'/', -1), QStringLiteral("Create_sklad.htm"));
    // OK without a warehouse must be refused with a dialog before the warehouse and category are
    // chosen.
    EXPECT_EQ(gui.press(dialogWindow, QStringLiteral("&OK")), QString());
    const auto noWarehouse = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(noWarehouse);
    EXPECT_EQ(
        gui.choose(dialogWindow, QStringLiteral("Vyberte sklad:"), QStringLiteral("002  Prodejna")),
        QString());
    EXPECT_EQ(
        gui.choose(dialogWindow, QStringLiteral("Vyberte kategorii:"), QStringLiteral("Odpory")),
        QString());
    EXPECT_EQ(gui.press(dialogWindow, QStringLiteral("&OK")), QString());
    const auto done = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->caption, QStringLiteral("Hotovo"));
    EXPECT_EQ(done->text, QStringLiteral("Karta úspěšně vytvořena!"));
    rt->waitAllEnded();
    EXPECT_EQ(response, ui::RequestCompleted);
    const QString name = QStringLiteral("Kabel CYKY");
    struct Expect {
        const char* field;
        const char* value;
    };
    // KOD 4 is one past the highest number, not one past card 2 read last. MINIMUM 1.00 and an
    // empty POZNAMKA come from the defaults, not from card 2's 9 and "vzor".
    for (const Expect& e : {Expect{"KOD", "4"},
                            {"CISLO_SKLADU", "2"},
                            {"KATEGORIE", "1"},
                            {"OBJ_CISLO", "K-17"},
                            {"CENA", "12.00"},
                            {"MJ", "m"},
                            {"DODAVATEL", "GM Elektronik s.r.o."},
                            {"DPH", "0"},
                            {"MINIMUM", "1.00"},
                            {"MNOZSTVI", "0.00"},
                            {"INV_KDY", "0"},
                            {"RABAT", "0"},
                            {"POZNAMKA", ""}})
        EXPECT_EQ(stored(name, e.field), QString::fromUtf8(e.value)) << e.field;
    // Exactly one card was added to the three.
    EXPECT_EQ(cardCount(), 4);
}

} // namespace
} // namespace tvx::testing
