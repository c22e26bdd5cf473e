// The receipt list, the receipt form and the item form over real record files on the headless
// back end: the stock moves with the items, and only when they are really stored or deleted.
#include "gui_app.h"
#include "recording_printer.h"
#include "stock/Receipts.h"
#include "stock_fixture.h"

namespace tvx::testing {
namespace {

const QString Supplier = QStringLiteral("Součástky Brno s.r.o.");
const QString Card = QStringLiteral("Odpor 10k");
const QString Other = QStringLiteral("Kondenzátor 1u");

class ReceiptTest : public StockTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup must finish without a fatal failure before any record is
        // written, or the puts below would run against an unprepared directory.
        ASSERT_NO_FATAL_FAILURE(StockTest::SetUp());
        ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
        // One user plus supplier 1 with street and city, which the receipt form later copies into
        // "Ulice:" and "Město:" once the supplier is chosen.
        put(FileId::USER_DAT, {{{"KOD", "1"}, {"JMENO", "Novák"}}});
        put(FileId::ADR_DAT,
            {{{"KOD", "1"}, {"NAZEV", Supplier}, {"ULICE", "Dlouhá 5"}, {"MESTO", "Brno"}}});
        // Card starts with MNOZSTVI 1, CENA 99.90 and KATEGORIE 1, and Other with MNOZSTVI 4.
        // Every expected quantity in the tests below is counted from these two starting values.
        cards({{Card,
                QStringLiteral("1"),
                {{"MNOZSTVI", "1"}, {"CENA", "99.90"}, {"KATEGORIE", "1"}}},
               {Other, QStringLiteral("1"), {{"MNOZSTVI", "4"}}}});
        // This thread's files are closed after seeding, so the program run by the tests starts
        // with them closed.
        dict::closeThreadFiles();
    }

    // The receipt list run as the menu runs it; returns its window.
    int list()
    {
        // The list is started as a task named SKLAD_IN and waited on until idle. A missing window
        // comes back as 0, which callers check.
        rt->start(QStringLiteral("SKLAD_IN"), [] { stock::SKLAD_IN(); });
        gui.waitIdle();
        return gui.findWindow(QStringLiteral("Příjem na sklad"));
    }
    // "&Nová" in the list; returns the receipt form.
    int newReceipt()
    {
        const int l = list();
        // EXPECT rather than ASSERT here and in the other value-returning helpers, because gtest's
        // ASSERT macros only compile in functions returning void.
        EXPECT_NE(l, 0);
        EXPECT_EQ(gui.press(l, QStringLiteral("&Nová")), QString());
        gui.waitIdle();
        return gui.findWindow(QStringLiteral("Příjem do skladu"));
    }
    // Opens the items tab of the receipt form. The form's description is walked for Sheet
    // controls, and because each match overwrites `sheet`, the last one is used. It is then
    // addressed as "#<id>" and the tab titled "Položky příjemky" is chosen. Every gui call in
    // these tests is expected to return an empty string.
    void itemsTab(int form)
    {
        gui.waitIdle();
        const auto w = gui.window(form);
        int sheet = 0;
        w->desc.forEach([&](const win::ControlDesc& c) {
            if (c.type == win::ControlType::Sheet)
                sheet = c.id;
        });
        EXPECT_EQ(gui.choose(form, QStringLiteral("#") + QString::number(sheet),
                             QStringLiteral("Položky příjemky")),
                  QString());
    }
    // "&Vlož" on the receipt form: the item form picks `card` from the stock list; the
    // quantity and price are typed (a price left empty is not touched). Returns the item form.
    int item(int form, const QString& card, const QString& quantity)
    {
        EXPECT_EQ(gui.press(form, QStringLiteral("&Vlož")), QString());
        gui.waitIdle();
        const int stock = gui.findWindow(QStringLiteral("Sklad materiálu a výrobků"));
        EXPECT_NE(stock, 0) << "the item form asks for its card";
        // The stock list's current list control is addressed by "#<id>", and the row showing
        // `card` is chosen before "&Vyber" hands it to the item form.
        EXPECT_EQ(
            gui.choose(stock, QStringLiteral("#") + QString::number(gui.currentList(stock)), card),
            QString());
        EXPECT_EQ(gui.press(stock, QStringLiteral("&Vyber")), QString());
        gui.waitIdle();
        const int itemForm = gui.findWindow(QStringLiteral("Nová položka příjemky"));
        EXPECT_NE(itemForm, 0);
        EXPECT_EQ(gui.type(itemForm, QStringLiteral("Množství:"), quantity), QString());
        return itemForm;
    }
    // Adds an item with a typed price and confirms it. The item form must be gone afterwards; if
    // it is still open, the save was refused.
    void itemSaved(int form, const QString& card, const QString& quantity, const QString& price)
    {
        const int itemForm = item(form, card, quantity);
        EXPECT_EQ(gui.type(itemForm, QStringLiteral("Cena:"), price), QString());
        EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.findWindow(QStringLiteral("Nová položka příjemky")), 0);
    }
    // The item rows the receipt form shows.
    std::vector<win::ListRow> itemRows(int form)
    {
        gui.waitIdle();
        const auto w = gui.window(form);
        // The rows of the form's current list control after the form has gone idle, read straight
        // from the window's control state.
        return w->controls.at(gui.currentList(form)).rows;
    }
    // Rewrites the quantity of the card named `name`, as another station's issue would.
    static void quantity(const QString& name, const char* value)
    {
        // Scans every record of SOU2_DAT in record order and rewrites MNOZSTVI on each one whose
        // NAZEV equals `name`. It writes the file directly, not through the program's forms.
        FileManager& fm = fileManager(FileId::SOU2_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        const dict::Record r(fm.Decl(), fm.Buffer());
        while (fm.File().next() == 0)
            if (r["NAZEV"].toText() == name) {
                ASSERT_EQ(r["MNOZSTVI"].setText(QString::fromLatin1(value)), dict::FieldStatus::Ok);
                ASSERT_EQ(fm.File().put(), 0);
            }
        fm.Close();
    }
    static long long records(FileId id)
    {
        // Opens the file only to read its record count and closes it again, so each call sees what
        // the program has stored by then.
        FileManager& fm = fileManager(id);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        const long long n = fm.File().records();
        fm.Close();
        return n;
    }
    // A stored receipt number 1 from supplier 1 with items (card number, quantity).
    static void storedReceipt(const std::vector<std::pair<const char*, const char*>>& items)
    {
        // Head KOD 1 from supplier 1. Each item row carries the same KOD 1 and CENA 10. The cards'
        // MNOZSTVI is not raised by this put, as the viewed-receipt test's 1.00 confirms.
        put(FileId::SKL_IN, {{{"KOD", "1"}, {"DODAVATEL", "1"}, {"PRIJATO", "80000"}}});
        std::vector<Fields> rows;
        for (const auto& [card, quantity] : items)
            rows.push_back(
                {{"KOD", "1"}, {"SOUCASTKA", card}, {"MNOZSTVI", quantity}, {"CENA", "10"}});
        put(FileId::POL_IN, rows);
    }
};

TEST_F(ReceiptTest, ItemsRaiseTheCardAndADeletedItemLowersItOnlyWhenReallyDeleted)
{
    const int form = newReceipt();
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.choose(form, QStringLiteral("Dodavatel:"), Supplier), QString());
    EXPECT_EQ(text(form, QStringLiteral("Ulice:")), QStringLiteral("Dlouhá 5"));
    EXPECT_EQ(text(form, QStringLiteral("Město:")), QStringLiteral("Brno"));
    itemsTab(form);
    // Card 1 + 2,5 = 3.50. CENA_MIN and CENA_MAX both become the item's price 120.00, while CENA
    // keeps the card's own 99.90.
    itemSaved(form, Card, QStringLiteral("2,5"), QStringLiteral("120"));
    EXPECT_EQ(stored(Card, "MNOZSTVI"), QStringLiteral("3.50"));
    EXPECT_EQ(stored(Card, "CENA_MIN"), QStringLiteral("120.00"));
    EXPECT_EQ(stored(Card, "CENA_MAX"), QStringLiteral("120.00"));
    EXPECT_EQ(stored(Card, "CENA"), QStringLiteral("99.90"));
    // Other 4 + 1 = 5, checked as 5.00 after the delete below.
    itemSaved(form, Other, QStringLiteral("1"), QStringLiteral("5"));
    // The items stand by their card names; the locator finds one by the beginning of its name.
    const auto rows = itemRows(form);
    ASSERT_EQ(rows.size(), 2u);
    // Other is expected in the first row even though it was entered second. Card's row also shows
    // "Odpory" in its first cell.
    EXPECT_EQ(rows[0].cells.value(1).trimmed(), Other);
    EXPECT_EQ(rows[1].cells.value(0).trimmed(), QStringLiteral("Odpory"));
    EXPECT_EQ(rows[1].cells.value(1).trimmed(), Card);
    EXPECT_EQ(gui.type(form, QStringLiteral("Hledat:"), QStringLiteral("odp")), QString());
    gui.waitIdle();
    // Typing "odp" moves the choice to 2, the second row, which holds Card.
    EXPECT_EQ(gui.window(form)->controls.at(gui.currentList(form)).choice, 2);
    // Only the item found is deleted below: the other stays, and so does its card.

    // A declined delete leaves the card as it was; a confirmed one lowers it, and the price
    // range stays widened.
    EXPECT_EQ(gui.press(form, QStringLiteral("&Smaž")), QString());
    // Declining with "&Ne" must leave both the card's 3.50 and the two rows untouched.
    ASSERT_TRUE(dialog(QStringLiteral("&Ne")));
    EXPECT_EQ(stored(Card, "MNOZSTVI"), QStringLiteral("3.50"));
    EXPECT_EQ(itemRows(form).size(), 2u);
    EXPECT_EQ(gui.press(form, QStringLiteral("&Smaž")), QString());
    ASSERT_TRUE(dialog(QStringLiteral("&Ano")));
    // Confirming removes Card's 2.50 again: 3.50 - 2.50 = 1.00. CENA_MAX keeps the 120.00 the item
    // set.
    EXPECT_EQ(stored(Card, "MNOZSTVI"), QStringLiteral("1.00"));
    EXPECT_EQ(stored(Card, "CENA_MAX"), QStringLiteral("120.00"));
    EXPECT_EQ(itemRows(form).size(), 1u);
    // One item is left in POL_IN, and Other's 5.00 from its own item stands.
    EXPECT_EQ(records(FileId::POL_IN), 1);
    EXPECT_EQ(stored(Other, "MNOZSTVI"), QStringLiteral("5.00"));

    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Příjem do skladu")), 0);
    // OK closes the form and stores exactly one receipt head.
    EXPECT_EQ(records(FileId::SKL_IN), 1);
    finish();
}

TEST_F(ReceiptTest, ANewSupplierTheSupplierCardAndAUserTextAreReachedFromTheForm)
{
    // One user text with KOD 1, which the texts list offers when "Vlož uživatelský text" is
    // pressed.
    put(FileId::TEXTY, {{{"KOD", "1"}, {"TEXT", "Zboží převzato bez výhrad."}}});
    const int form = newReceipt();
    ASSERT_NE(form, 0);
    // A name the address book lacks: its card form adds it, and the receipt takes it.
    EXPECT_EQ(gui.type(form, QStringLiteral("Dodavatel:"), QStringLiteral("Nový dodavatel")),
              QString());
    gui.waitIdle();
    // Typing a supplier name that is not in the address book opens the card form for adding it,
    // with "Název:" already filled with the typed name.
    const int added = gui.findWindow(QStringLiteral("Přidání nové karty"));
    ASSERT_NE(added, 0);
    EXPECT_EQ(text(added, QStringLiteral("Název:")), QStringLiteral("Nový dodavatel"));
    EXPECT_EQ(gui.type(added, QStringLiteral("Město:"), QStringLiteral("Olomouc")), QString());
    EXPECT_EQ(gui.choose(added, QStringLiteral("Vztah:"), QStringLiteral("Dodavatel")), QString());
    EXPECT_EQ(gui.choose(added, QStringLiteral("Forma úhrady:"), QStringLiteral("Převodem")),
              QString());
    EXPECT_EQ(gui.press(added, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // After OK on the new card, the receipt form shows the new supplier and the city typed on its
    // card.
    EXPECT_EQ(text(form, QStringLiteral("Dodavatel:")), QStringLiteral("Nový dodavatel"));
    EXPECT_EQ(text(form, QStringLiteral("Město:")), QStringLiteral("Olomouc"));

    // "Edituj" opens the chosen supplier's card.
    EXPECT_EQ(gui.press(form, QStringLiteral("Edituj")), QString());
    gui.waitIdle();
    // "Edituj" opens the chosen supplier's card titled "Změna karty". It is left with "Storno", so
    // nothing on it changes.
    const int card = gui.findWindow(QStringLiteral("Změna karty"));
    ASSERT_NE(card, 0);
    EXPECT_EQ(text(card, QStringLiteral("Název:")), QStringLiteral("Nový dodavatel"));
    EXPECT_EQ(gui.press(card, QStringLiteral("Storno")), QString());
    gui.waitIdle();

    // The user text becomes the note.
    itemsTab(form);
    EXPECT_EQ(gui.press(form, QStringLiteral("Vlož uživatelský text")), QString());
    gui.waitIdle();
    const int texts = gui.findWindow(QStringLiteral("Uživatelské texty"));
    ASSERT_NE(texts, 0);
    // "&Vyber" takes the highlighted text, the only one stored, into "Poznámka:".
    EXPECT_EQ(gui.press(texts, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(form, QStringLiteral("Poznámka:")),
              QStringLiteral("Zboží převzato bez výhrad."));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Příjem do skladu")), 0);
    finish();
}

TEST_F(ReceiptTest, ABlankDateIsTodayAndAMissingSupplierBlocksSaving)
{
    const int form = newReceipt();
    ASSERT_NE(form, 0);
    // Typing an empty date fills in today's date, formatted with the "@d17" picture and trimmed.
    EXPECT_EQ(gui.type(form, QStringLiteral("Přijato:"), QString()), QString());
    EXPECT_EQ(text(form, QStringLiteral("Přijato:")),
              Picture::compile("@d17")->format(Decimal(date::today())).trimmed());
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    // OK without a supplier raises a dialog captioned "Chybějící údaje", and the form stays open.
    const auto missing = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->caption, QStringLiteral("Chybějící údaje"));
    EXPECT_NE(gui.findWindow(QStringLiteral("Příjem do skladu")), 0);
    finish();
}

TEST_F(ReceiptTest, APriceLeftZeroBecomesTheSalePriceWhenTheCardHasNoAverage)
{
    const int form = newReceipt();
    ASSERT_NE(form, 0);
    itemsTab(form);
    const int itemForm = item(form, Card, QStringLiteral("1"));
    // The card has no average price, so "Průměrná cena:" is shown blank. Enter in an empty "Cena:"
    // then fills in the card's CENA 99.90, shown as "99,90".
    EXPECT_EQ(text(itemForm, QStringLiteral("Průměrná cena:")), QString()); // blank when zero
    EXPECT_EQ(gui.enter(itemForm, QStringLiteral("Cena:")), QString());
    EXPECT_EQ(text(itemForm, QStringLiteral("Cena:")), QStringLiteral("99,90"));
    finish();
}

TEST_F(ReceiptTest, AQuantityUnderTheItemMinimumIsRefusedAndStoresNothing)
{
    const int form = newReceipt();
    ASSERT_NE(form, 0);
    itemsTab(form);
    // A quantity of 0 is refused at once. The refusal text names the minimum 0,01.
    const int itemForm = item(form, Card, QStringLiteral("0"));
    const auto refused = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->text.contains(QStringLiteral("0,01"))) << refused->text.toStdString();
    const int quantity = gui.findControl(itemForm, QStringLiteral("Množství:"));
    // Waits until idle before reading, so the colour reflects the latest check of the quantity
    // control.
    const auto colour = [&] {
        gui.waitIdle();
        return gui.window(itemForm)->controls.at(quantity).colour;
    };
    EXPECT_EQ(colour(), QStringLiteral("#ff0000")) << "the refused quantity is shown red";
    // OK on the refused item raises another dialog, and the item form stays open. Nothing reaches
    // POL_IN and Card keeps its 1.00.
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
    dialog(QStringLiteral("OK"));
    EXPECT_NE(gui.findWindow(QStringLiteral("Nová položka příjemky")), 0);
    EXPECT_EQ(records(FileId::POL_IN), 0);
    EXPECT_EQ(stored(Card, "MNOZSTVI"), QStringLiteral("1.00"));
    // Once "2" is typed, the control's colour is cleared to an empty string.
    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Množství:"), QStringLiteral("2")), QString());
    EXPECT_EQ(colour(), QString()) << "a passing quantity gets its colour back";
    finish();
}

// Cancelling a new receipt whose items were entered takes their stock back with it: by
// "Storno" and its question, and when the program ends while that question is open (nobody
// can answer it then, and a receipt never confirmed must not stay).
class ReceiptCancel : public ReceiptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReceiptCancel, TakesTheStockOfItsItemsBack)
{
    const bool programEnds = GetParam();
    const int form = newReceipt();
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.choose(form, QStringLiteral("Dodavatel:"), Supplier), QString());
    itemsTab(form);
    // Card 1 + 2 = 3 and Other 4 + 3 = 7, so both cards are raised before the cancel.
    itemSaved(form, Card, QStringLiteral("2"), QStringLiteral("10"));
    itemSaved(form, Other, QStringLiteral("3"), QStringLiteral("20"));
    EXPECT_EQ(stored(Other, "MNOZSTVI"), QStringLiteral("7.00"));
    EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    if (programEnds) {
        gui.waitIdle();
        // Exactly one question must be open when the runtime is reset; that question is left
        // unanswered.
        ASSERT_EQ(gui.dialogs().size(), 1u);
        rt.reset(); // every window closes down, the question gets no answer
    } else {
        ASSERT_TRUE(dialog(QStringLiteral("&Ano")));
        gui.waitIdle();
        EXPECT_EQ(gui.findWindow(QStringLiteral("Příjem do skladu")), 0);
    }
    // Either way, both cards are back at their starting 1.00 and 4.00, and no head or item stays
    // stored.
    EXPECT_EQ(stored(Card, "MNOZSTVI"), QStringLiteral("1.00"));
    EXPECT_EQ(stored(Other, "MNOZSTVI"), QStringLiteral("4.00"));
    EXPECT_EQ(records(FileId::SKL_IN), 0);
    EXPECT_EQ(records(FileId::POL_IN), 0);
    // finish() runs only on the "Storno" path; the other path has already reset `rt`.
    if (!programEnds)
        finish();
}

// false runs the "Storno" case and true the "ProgramEnds" case, named by the lambda.
INSTANTIATE_TEST_SUITE_P(Ways, ReceiptCancel, ::testing::Values(false, true),
                         [](const auto& c) { return c.param ? "ProgramEnds" : "Storno"; });

TEST_F(ReceiptTest, DeletingAReceiptReturnsEveryCardOrRefusesNamingTheCard)
{
    // The receipt's 0.5 of the first card were issued meanwhile down to 0.25.
    quantity(Card, "0.25");
    // Other is set to 7 so that a partial return would show: its item of 3 would bring it to 4.
    quantity(Other, "7");
    // Item 1 takes 0.5 of card 1, but the card holds only 0.25, so returning the goods would bring
    // it to 0.25 - 0.5 = -0.25. The delete is refused with the card named as "č. 1 „Odpor 10k“".
    storedReceipt({{"1", "0.5"}, {"2", "3"}});
    const int l = list();
    ASSERT_NE(l, 0);
    EXPECT_EQ(gui.press(l, QStringLiteral("&Smaž")), QString());
    ASSERT_TRUE(dialog(QStringLiteral("&Ano")));
    const auto refused = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->text.contains(QStringLiteral("č. 1 „Odpor 10k“")))
        << refused->text.toStdString();
    EXPECT_EQ(records(FileId::SKL_IN), 1);
    EXPECT_EQ(records(FileId::POL_IN), 2);
    // The refusal changes nothing: both records stay, and Other still holds 7.00 rather than 4.00.
    EXPECT_EQ(stored(Other, "MNOZSTVI"), QStringLiteral("7.00"));
    finish();

    // With the goods back in stock the receipt goes, and every card with it.
    quantity(Card, "1.5");
    const int again = list();
    ASSERT_NE(again, 0);
    EXPECT_EQ(gui.press(again, QStringLiteral("&Smaž")), QString());
    ASSERT_TRUE(dialog(QStringLiteral("&Ano")));
    EXPECT_EQ(records(FileId::SKL_IN), 0);
    EXPECT_EQ(records(FileId::POL_IN), 0);
    EXPECT_EQ(stored(Card, "MNOZSTVI"), QStringLiteral("1.00"));
    EXPECT_EQ(stored(Other, "MNOZSTVI"), QStringLiteral("4.00"));
    finish();
}

TEST_F(ReceiptTest, AViewedReceiptNeitherAddsNorDeletesItems)
{
    storedReceipt({{"1", "2"}});
    // The stored receipt is opened on its first SKL_IN record with the global request set to
    // ViewRecord, then shown through UpdatePOL_SKL_IN.
    rt->start(QStringLiteral("Zobrazeni"), [] {
        FileManager& fm = fileManager(FileId::SKL_IN);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        ASSERT_EQ(fm.File().setRecordOrder(), 0);
        ASSERT_EQ(fm.File().next(), 0);
        ui::GlobalRequest() = ui::ViewRecord;
        stock::UpdatePOL_SKL_IN();
        fm.Close();
    });
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Zobrazení příjemky"));
    ASSERT_NE(form, 0);
    itemsTab(form);
    EXPECT_EQ(itemRows(form).size(), 1u);
    // The return values of "&Vlož" and "&Smaž" are not checked. What matters is that neither opens
    // a dialog or a window.
    gui.press(form, QStringLiteral("&Vlož"));
    gui.press(form, QStringLiteral("&Smaž"));
    gui.waitIdle();
    EXPECT_TRUE(gui.dialogs().empty());
    // The item can be looked at; OK on it changes nothing.
    EXPECT_EQ(gui.press(form, QStringLiteral("&Zobraz")), QString());
    gui.waitIdle();
    const int item = gui.findWindow(QStringLiteral("Zobrazení položky příjemky"));
    ASSERT_NE(item, 0);
    EXPECT_EQ(text(item, QStringLiteral("Množství:")), QStringLiteral("2,00"));
    gui.press(item, QStringLiteral("OK"));
    gui.waitIdle();
    // OK may leave the item view open, so it is closed directly if it is still there.
    if (gui.findWindow(QStringLiteral("Zobrazení položky příjemky")) != 0)
        gui.close(item);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nová položka příjemky")), 0);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Sklad materiálu a výrobků")), 0);
    // The one item and Card's 1.00 are unchanged.
    EXPECT_EQ(records(FileId::POL_IN), 1);
    EXPECT_EQ(stored(Card, "MNOZSTVI"), QStringLiteral("1.00"));
    finish();
}

TEST_F(ReceiptTest, TheListPrintsTheHighlightedReceiptWithExactValues)
{
    ensureGuiApp();
    // The receipt's head carries the firm's own record.
    ASSERT_EQ(dict::installFile(FileId::TARVENIX), 0);
    // The receipt head prints this firm record (JMENO, ULICE) alongside the supplier.
    put(FileId::TARVENIX, {{{"JMENO", "Příjemce s.r.o."}, {"ULICE", "Krátká 1"}}});
    // 2.5 × 10 = 25,00 and 0.333 × 10 printed as 3,30, so the total is 28,30 and the quantities
    // sum to 2.5 + 0.33 = 2,83.
    storedReceipt({{"1", "2.5"}, {"2", "0.333"}}); // 2.5 x 10 and 0.33 x 10
    auto printer = std::make_shared<RecordingPrinter>();
    print::setPrinter(printer);
    const int l = list();
    ASSERT_NE(l, 0);
    EXPECT_EQ(gui.press(l, QStringLiteral("&Tisk")), QString());
    gui.waitIdle();
    finish();
    // The printer is restored before the ASSERT below, which returns early on failure and would
    // otherwise leave the recording printer installed.
    print::setPrinter(nullptr);
    ASSERT_EQ(printer->texts.size(), 1u);
    const QStringList& printed = printer->texts[0];
    // Each part must match one printed text exactly or occur inside one.
    for (const QString& part :
         {QStringLiteral("PŘÍJMOVÝ LIST"), QStringLiteral("Příjemce s.r.o."), Supplier,
          QStringLiteral("Dlouhá 5"), Card, Other, QStringLiteral("25,00"), QStringLiteral("3,30"),
          QStringLiteral("28,30"), QStringLiteral("2,83"), QStringLiteral("Převzal"),
          QStringLiteral("Předal")})
        EXPECT_TRUE(printed.contains(part) ||
                    std::any_of(printed.begin(), printed.end(),
                                [&part](const QString& t) { return t.contains(part); }))
            << part.toStdString() << "\n"
            << printed.join(u'|').toStdString();
}

} // namespace
} // namespace tvx::testing
