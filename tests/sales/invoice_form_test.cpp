// The invoice form and the item form over real record files on the headless back end.
#include "invoice_fixture.h"

namespace tvx::testing {
namespace {

// Day number of today moved by offset days, as the decimal text the date fields store; today(14)
// is two weeks ahead.
QString today(int offset = 0)
{
    return QString::number(date::today() + offset);
}

// Fields of an unpaid invoice in Kč, not a credit note, issued and supplied today and due in 14
// days, with the given number and customer name.
Fields invoice(int number, const QString& customer = QStringLiteral("Alfa s.r.o."))
{
    return {{"CISLO", QString::number(number)},
            {"ODBERATEL", customer},
            {"VYSTAVENI", today()},
            {"ZD_PLNENI", today()},
            {"SPLATNOST", today(14)},
            {"MENA", QStringLiteral("Kč")},
            {"ZAPLACENO", QStringLiteral("0")},
            {"DOBROPIS", QStringLiteral("0")}};
}

// Fields of one invoice item: KOD holds the number of the invoice it belongs to, vat and discount
// are percents, and the unit is always ks.
Fields item(int invoice, const QString& name, const QString& price, const QString& quantity,
            int vat, int discount = 0)
{
    return {{"KOD", QString::number(invoice)},
            {"NOVY_NAZEV", name},
            {"NOVA_CENA", price},
            {"MNOZSTVI", quantity},
            {"NOVE_DPH", QString::number(vat)},
            {"SLEVA", QString::number(discount)},
            {"NOVA_MJ", QStringLiteral("ks")}};
}

class InvoiceFormTest : public InvoiceTest {
protected:
    // Opens the invoice form from the list with `button`; returns its window.
    int openForm(const QString& button, const QString& caption)
    {
        // press returns an empty text when it found and pressed the button. waitIdle then lets the
        // procedure thread open the form before the window is looked up by caption; the result is
        // 0 when no such window came up. The form is kept in form for the helpers below.
        EXPECT_EQ(gui.press(window, button), QString());
        gui.waitIdle();
        form = gui.findWindow(caption);
        return form;
    }
    // Like openForm, but the button is pressed on the open invoice form, and the item form's
    // window is returned without being kept.
    int openItemForm(const QString& button, const QString& caption)
    {
        EXPECT_EQ(gui.press(form, button), QString());
        gui.waitIdle();
        return gui.findWindow(caption);
    }
    int itemList()
    {
        gui.waitIdle();
        int id = 0;
        // Scans the form's controls for the list with the items' heading. The result is 0 when
        // there is no such list, and with several matches the last one wins.
        gui.window(form)->desc.forEach([&](const win::ControlDesc& c) {
            if (c.type == win::ControlType::List && c.text == u"Položky faktury")
                id = c.id;
        });
        return id;
    }
    // The rows of the item list as the headless back end last drew them.
    std::vector<win::ListRow> items() { return rows(form, itemList()); }
    // "#id" of each button of the form with `tip` (or text), in the form's order.
    QStringList buttons(const QString& tipOrText)
    {
        gui.waitIdle();
        QStringList found;
        // Several buttons share a tip, such as the three calendars, so each is returned as "#"
        // plus its control id, which press accepts in place of a text.
        gui.window(form)->desc.forEach([&](const win::ControlDesc& c) {
            if (c.type == win::ControlType::Button && (c.tip == tipOrText || c.text == tipOrText))
                found.append(QStringLiteral("#") + QString::number(c.id));
        });
        return found;
    }

    int form = 0;
};

TEST_F(InvoiceFormTest, TheAmountDueFollowsEachRoundingMode)
{
    put(FileId::FAK_DAT, {invoice(1)});
    put(FileId::POL_DAT,
        {item(1, QStringLiteral("Základ"), QStringLiteral("100.00"), QStringLiteral("1"), 22),
         item(1, QStringLiteral("Snížená"), QStringLiteral("10.01"), QStringLiteral("1"), 5)});
    dict::closeThreadFiles();
    struct Case {
        int mode;
        const char* due;
        const char* rounding;
        const char* stored;
    };
    // The totals are a base of 110.01 plus 22.00 and 0.50 VAT, so 132.51 before rounding. Mode 0
    // leaves 132.51. Mode 1 gives 132.60, a difference of 0.09. Mode 2 gives 133.00, a difference
    // of 0.49. Mode 3 gives 132.50, a difference of -0.01. The form shows decimal commas, while
    // CASTKA is stored with a point.
    const Case cases[] = {
        {0, "132,51", "0,00", "132.51"},
        {1, "132,60", "0,09", "132.60"},
        {2, "133,00", "0,49", "133.00"},
        {3, "132,50", "-0,01", "132.50"},
    };
    ASSERT_NE(start(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is set before the form is opened in each round, and the same invoice is saved
        // again each time, so CASTKA holds only the latest round's amount.
        app::session().setRounding(c.mode);
        ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
        EXPECT_EQ(text(form, QStringLiteral("Celkem bez DPH:")), QStringLiteral("110,01"));
        EXPECT_EQ(text(form, QStringLiteral("DPH 22%:")), QStringLiteral("22,00"));
        EXPECT_EQ(text(form, QStringLiteral("DPH 5%:")), QStringLiteral("0,50"));
        EXPECT_EQ(text(form, QStringLiteral("Celkem s DPH:")), QStringLiteral("132,51"));
        EXPECT_EQ(text(form, QStringLiteral("Zaokrouhleno:")), QString::fromLatin1(c.rounding));
        EXPECT_EQ(text(form, QStringLiteral("Celkem k úhradě:")), QString::fromLatin1(c.due));
        EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
        gui.waitIdle();
        // After OK the form must be gone before the stored amount is read.
        EXPECT_EQ(gui.findWindow(QStringLiteral("Editace faktury")), 0);
        EXPECT_EQ(stored(FileId::FAK_DAT).at(0)["CASTKA"], QString::fromLatin1(c.stored));
    }
    // An advance is taken off before the rounding.
    app::session().setRounding(2);
    // In mode 2, 132.51 less the 100.00 advance is 32.51, which goes to 33.00 with the same
    // difference of 0.49 as without the advance.
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(gui.type(form, QStringLiteral("Uhrazená záloha:"), QStringLiteral("100,00")),
              QString());
    EXPECT_EQ(text(form, QStringLiteral("Celkem k úhradě:")), QStringLiteral("33,00"));
    EXPECT_EQ(text(form, QStringLiteral("Zaokrouhleno:")), QStringLiteral("0,49"));
    finish();
}

// The form shows amounts in the Czech form, and what it shows, typed back, is read unchanged.
TEST_F(InvoiceFormTest, AmountsShowTheCzechFormAndAreReadBackAsShown)
{
    put(FileId::FAK_DAT, {invoice(1)});
    put(FileId::POL_DAT,
        {item(1, QStringLiteral("Stroj"), QStringLiteral("83013.00"), QStringLiteral("1"), 22)});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    // 83013.00 is shown with a space between the thousands and a decimal comma, both in the
    // summary and in the item list's fourth cell.
    EXPECT_EQ(text(form, QStringLiteral("Celkem bez DPH:")), QStringLiteral("83 013,00"));
    EXPECT_EQ(items().at(0).cells.value(3).trimmed(), QStringLiteral("83 013,00"));
    const QString advance = QStringLiteral("Uhrazená záloha:");
    // The value is typed in the shown form, with the space and the comma; the check after it shows
    // the field keeps the same text.
    EXPECT_EQ(gui.type(form, advance, QStringLiteral("1 234,50")), QString());
    EXPECT_EQ(text(form, advance), QStringLiteral("1 234,50"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Editace faktury")), 0);
    // The typed "1 234,50" is read as 1234.50 and stored in the form with a point.
    EXPECT_EQ(stored(FileId::FAK_DAT).at(0)["ZALOHA"], QStringLiteral("1234.50"));
    finish();
}

TEST_F(InvoiceFormTest, ItemLinesShowTheirDiscountedTotalAndVat)
{
    put(FileId::FAK_DAT, {invoice(1)});
    put(FileId::POL_DAT,
        {item(1, QStringLiteral("Kabel"), QStringLiteral("19.99"), QStringLiteral("3"), 22, 10)});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    const auto r = items();
    // 19.99 × 3 = 59.97; less the 10 % discount of 5.997 gives 53.973, shown as 53.97. Its VAT of
    // 11.8734 shows as 11.87, and 53.97 + 11.87 = 65.84. The reduced-rate VAT cell is zero because
    // the item is at 22 %.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].cells.value(4).trimmed(), QStringLiteral("53,97")); // 59.97 - 5.997
    EXPECT_EQ(r[0].cells.value(6).trimmed(), QStringLiteral("11,87")); // 53.97 x 0.22
    EXPECT_EQ(r[0].cells.value(7).trimmed(), QStringLiteral("0,00"));
    EXPECT_EQ(r[0].cells.value(8).trimmed(), QStringLiteral("65,84"));
    EXPECT_EQ(r[0].cells.value(9).trimmed(), QStringLiteral("10 %"));
    // The document's VAT goes up to whole tenths.
    EXPECT_EQ(text(form, QStringLiteral("DPH 22%:")), QStringLiteral("11,90"));
    finish();
}

// A discount outside 0..100 is refused: the field turns red and keeps the focus, OK saves
// nothing, and a mended discount gets the field's colour back.
TEST_F(InvoiceFormTest, ADiscountOutOfRangeTurnsRedAndIsNotSaved)
{
    put(FileId::FAK_DAT, {invoice(1)});
    Fields line =
        item(1, QStringLiteral("Kabel"), QStringLiteral("19.99"), QStringLiteral("3"), 22, 10);
    line.insert(line.end(), {{"ZARUKA", QStringLiteral("24")}});
    put(FileId::POL_DAT, {line});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    // Rows of the item list are counted from 1.
    EXPECT_EQ(gui.selectRow(form, itemList(), 1), QString());
    const int itemForm =
        openItemForm(QStringLiteral("&Změň"), QStringLiteral("Úprava položky faktury"));
    ASSERT_NE(itemForm, 0);
    const int discount = gui.findControl(itemForm, QStringLiteral("Sleva:"));
    // Reads the discount field's colour after letting the form catch up; an empty text means the
    // field's own colour.
    const auto colour = [&] {
        gui.waitIdle();
        return gui.window(itemForm)->controls.at(discount).colour;
    };

    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Sleva:"), QStringLiteral("150")), QString());
    // The refusal is a message box answered with OK, and its text names the allowed range.
    const auto refused = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->text.contains(QStringLiteral("0 .. 100"))) << refused->text.toStdString();
    EXPECT_EQ(colour(), QStringLiteral("#ff0000"));
    EXPECT_EQ(gui.window(itemForm)->focus, discount);
    // Pressing OK while the bad discount is still in the field brings the refusal again and leaves
    // the item form open.
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
    EXPECT_TRUE(dialog(QStringLiteral("OK")));
    EXPECT_NE(gui.findWindow(QStringLiteral("Úprava položky faktury")), 0) << "nothing saved";

    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Sleva:"), QStringLiteral("15")), QString());
    EXPECT_EQ(colour(), QString());
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // Only the mended discount, 15, reached the file.
    EXPECT_EQ(stored(FileId::POL_DAT).at(0)["SLEVA"], QStringLiteral("15"));
    finish();
}

TEST_F(InvoiceFormTest, ANewInvoiceCopiesItsCustomerWhoseLaterChangesLeaveItAlone)
{
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Nová"), QStringLiteral("Nová faktura")), 0);
    EXPECT_EQ(text(form, QStringLiteral("Odběratel:")), QString());
    EXPECT_EQ(gui.choose(form, QStringLiteral("Odběratel:"), QStringLiteral("Alfa s.r.o.")),
              QString());
    // Choosing the customer copies the card's street, town, IČO and payment form into the invoice,
    // and makes the card button usable.
    EXPECT_EQ(text(form, QStringLiteral("Adresa:")), QStringLiteral("Dlouhá 1"));
    EXPECT_EQ(text(form, QStringLiteral("Město:")), QStringLiteral("Brno"));
    EXPECT_EQ(text(form, QStringLiteral("IČO:")), QStringLiteral("12345678"));
    EXPECT_EQ(text(form, QStringLiteral("Forma úhrady:")), QStringLiteral("Převodem"));
    EXPECT_TRUE(enabled(form, QStringLiteral("Úprava karty odběratele")));
    // The dates come when the issue date is entered: due after the card's 14 days.
    EXPECT_EQ(gui.enter(form, QStringLiteral("Datum vystavení:")), QString());
    gui.waitIdle();
    const QString shownToday = text(form, QStringLiteral("Datum vystavení:"));
    EXPECT_FALSE(shownToday.isEmpty());
    EXPECT_EQ(text(form, QStringLiteral("Datum zd. plnění:")), shownToday);

    // An item typed in takes the customer's discount.
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    const int itemForm =
        openItemForm(QStringLiteral("&Vlož"), QStringLiteral("Nová položka faktury"));
    ASSERT_NE(itemForm, 0);
    // The new item's discount of 10 comes from the customer's card.
    EXPECT_EQ(text(itemForm, QStringLiteral("Sleva:")), QStringLiteral("10"));
    EXPECT_EQ(text(itemForm, QStringLiteral("Záruka:")), QStringLiteral("24"));
    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Název:"), QStringLiteral("Montáž")), QString());
    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Cena"), QStringLiteral("100")), QString());
    EXPECT_EQ(gui.choose(itemForm, QStringLiteral("DPH:"), QStringLiteral("22")), QString());
    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Množství:"), QStringLiteral("2")), QString());
    // 100 × 2 = 200; less the 10 % discount that is 180.00, and 22 % VAT of 39.60 gives 219.60.
    EXPECT_EQ(text(itemForm, QStringLiteral("Cena celkem:")), QStringLiteral("180,00"));
    EXPECT_EQ(text(itemForm, QStringLiteral("Celkem s DPH:")), QStringLiteral("219,60"));
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // The item goes into the list at once, before the invoice itself is saved.
    EXPECT_EQ(items().size(), 1u);
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nová faktura")), 0);

    const auto fak = stored(FileId::FAK_DAT);
    ASSERT_EQ(fak.size(), 1u);
    // The first new invoice in an empty file gets the number 1.
    EXPECT_EQ(fak[0].at("CISLO"), QStringLiteral("1"));
    EXPECT_EQ(fak[0].at("ULICE"), QStringLiteral("Dlouhá 1"));
    EXPECT_EQ(fak[0].at("SPLATNOST"), today(14));
    EXPECT_EQ(fak[0].at("CASTKA"), QStringLiteral("219.60")); // 180 + 39.60 VAT
    finish();

    // The customer moves; the invoice keeps the address it was written with.
    FileManager& adr = fileManager(FileId::ADR_DAT);
    ASSERT_EQ(adr.Open(), LevelOk);
    ASSERT_EQ(adr.EnsureUsable(2), LevelOk);
    ASSERT_EQ(adr.File().setRecordOrder(), 0);
    ASSERT_EQ(adr.File().next(), 0);
    ASSERT_EQ(dict::Record(adr.Decl(), adr.Buffer())["ULICE"].setText(QStringLiteral("Nová 9")),
              dict::FieldStatus::Ok);
    ASSERT_EQ(adr.File().put(), 0);
    adr.Close();
    // Closes this thread's files so that the list, started again, reads the files afresh.
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    // The invoice shows the street it was stored with, not the card's new one, and after OK it
    // still stores that street.
    EXPECT_EQ(text(form, QStringLiteral("Adresa:")), QStringLiteral("Dlouhá 1"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(stored(FileId::FAK_DAT).at(0).at("ULICE"), QStringLiteral("Dlouhá 1"));
    finish();
}

TEST_F(InvoiceFormTest, TheCustomerComboShowsEachCardsDetailsBesideItsName)
{
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Nová"), QStringLiteral("Nová faktura")), 0);
    // The customer combo is found by its prompt; its column titles and its items come from the
    // headless window's description and state.
    const int combo = gui.findControl(form, QStringLiteral("Odběratel:"));
    ASSERT_NE(combo, 0);
    const auto shown = gui.window(form);
    ASSERT_TRUE(shown);
    const win::ControlDesc* d = shown->desc.find(combo);
    ASSERT_NE(d, nullptr);
    QStringList titles;
    for (const win::ColumnDesc& c : d->columns)
        titles.append(c.title);
    EXPECT_EQ(titles.join(u'|'), QStringLiteral("Odběratel|Ulice|Město|IČO|DIČ|Splatnost|Sleva"));
    // In the order of names; a card without details shows blanks.
    EXPECT_EQ(shown->controls.at(combo).items,
              (QStringList{QStringLiteral("Alfa s.r.o.\tDlouhá 1\tBrno\t12345678\t"
                                          "CZ12345678\t14\t10 %"),
                           QStringLiteral("Beta a.s.\t\t\t\t\t0\t0 %")}));
    // Choosing a row takes the name only.
    EXPECT_EQ(gui.choose(form, QStringLiteral("Odběratel:"), QStringLiteral("Alfa s.r.o.")),
              QString());
    // After the choice the combo holds only the name; the other cells of the row do not become
    // part of its text.
    EXPECT_EQ(text(form, QStringLiteral("Odběratel:")), QStringLiteral("Alfa s.r.o."));
    EXPECT_EQ(text(form, QStringLiteral("Adresa:")), QStringLiteral("Dlouhá 1"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(stored(FileId::FAK_DAT).at(0).at("ODBERATEL"), QStringLiteral("Alfa s.r.o."));
    finish();
}

TEST_F(InvoiceFormTest, CopyingAnItemCarriesEveryValueOfIt)
{
    put(FileId::FAK_DAT, {invoice(1)});
    Fields full =
        item(1, QStringLiteral("Zdroj"), QStringLiteral("12.34"), QStringLiteral("2.5"), 5, 7);
    full.insert(full.end(), {{"NOVA_KATEGORIE", QStringLiteral("Odpory")},
                             {"NOVE_OBJ_CISLO", QStringLiteral("ZD-15")},
                             {"ZARUKA", QStringLiteral("36")},
                             {"SERIAL_NO", QStringLiteral("SN-0042")}});
    put(FileId::POL_DAT, {full});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    EXPECT_EQ(gui.selectRow(form, itemList(), 1), QString());
    // Kopíruj opens the new-item form filled from the highlighted item, its serial number
    // included.
    const int copy =
        openItemForm(QStringLiteral("&Kopíruj"), QStringLiteral("Nová položka faktury"));
    ASSERT_NE(copy, 0);
    EXPECT_EQ(text(copy, QStringLiteral("Výrobní číslo:")), QStringLiteral("SN-0042"));
    EXPECT_EQ(gui.press(copy, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(items().size(), 2u);
    const auto pol = stored(FileId::POL_DAT);
    ASSERT_EQ(pol.size(), 2u);
    // Every stored field of the copy, the invoice number included, equals the original's.
    EXPECT_EQ(pol[1], pol[0]);
    finish();
}

TEST_F(InvoiceFormTest, StornoOnANewInvoiceRemovesItWithItsItems)
{
    put(FileId::FAK_DAT, {invoice(1)});
    put(FileId::POL_DAT,
        {item(1, QStringLiteral("Cizí"), QStringLiteral("1"), QStringLiteral("1"), 22)});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    // Invoice 1 and its item "Cizí" are data that the Storno on the new invoice must not touch.
    ASSERT_NE(openForm(QStringLiteral("&Nová"), QStringLiteral("Nová faktura")), 0);
    EXPECT_EQ(stored(FileId::FAK_DAT).size(), 2u) << "the new invoice is numbered at once";
    EXPECT_EQ(gui.choose(form, QStringLiteral("Odběratel:"), QStringLiteral("Beta a.s.")),
              QString());
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    for (const char* name : {"První", "Druhá"}) {
        const int itemForm =
            openItemForm(QStringLiteral("&Vlož"), QStringLiteral("Nová položka faktury"));
        ASSERT_NE(itemForm, 0);
        EXPECT_EQ(gui.type(itemForm, QStringLiteral("Název:"), QString::fromUtf8(name)), QString());
        EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
        gui.waitIdle();
    }
    // One item of invoice 1, plus the two just added to the new invoice.
    EXPECT_EQ(stored(FileId::POL_DAT).size(), 3u);
    // Storno on the new invoice may first ask whether to keep the changes. Answering no removes
    // the new invoice and both its items, and leaves invoice 1 and its item as they were.
    EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    // Asked whether to keep the changes: no.
    if (const auto asked = dialog(); asked && asked->buttonLabels.contains(QStringLiteral("&Ne")))
        dialog(QStringLiteral("&Ne"));
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nová faktura")), 0);
    const auto fak = stored(FileId::FAK_DAT);
    ASSERT_EQ(fak.size(), 1u);
    EXPECT_EQ(fak[0].at("CISLO"), QStringLiteral("1"));
    const auto pol = stored(FileId::POL_DAT);
    ASSERT_EQ(pol.size(), 1u);
    EXPECT_EQ(pol[0].at("NOVY_NAZEV"), QStringLiteral("Cizí"));
    finish();
}

TEST_F(InvoiceFormTest, ANumberBeyondWhatItemsCanHoldIsRefused)
{
    // With 99999 already used, Nová refuses to number another invoice: the message names 99999, no
    // form opens and the file keeps its one record.
    put(FileId::FAK_DAT, {invoice(99999)});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("&Nová")), QString());
    const auto refused = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->text.contains(QStringLiteral("99999"))) << refused->text.toStdString();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nová faktura")), 0);
    EXPECT_EQ(stored(FileId::FAK_DAT).size(), 1u);
    finish();
}

TEST_F(InvoiceFormTest, CtrlFAndF3FindItemsByTheirColumnsAndLineValues)
{
    put(FileId::FAK_DAT, {invoice(1)});
    put(FileId::POL_DAT,
        {item(1, QStringLiteral("Kabel UTP"), QStringLiteral("19.99"), QStringLiteral("3"), 22, 10),
         item(1, QStringLiteral("Montáž"), QStringLiteral("500"), QStringLiteral("1"), 22),
         item(1, QStringLiteral("Kabel HDMI"), QStringLiteral("150"), QStringLiteral("2"), 22)});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    // Id of the item list control, whose highlighted row, choice, is read after each search.
    const int items = itemList();
    const auto choice = [&] {
        gui.waitIdle();
        return gui.window(form)->controls.at(items).choice;
    };
    // Ctrl+F with a column and a text; an empty text of a number column finds nothing.
    struct Case {
        const char* column;
        const char* value;
        int from;  // the row highlighted before
        int found; // the row highlighted after; 0: "Nenalezeno."
    };
    // The items are Kabel UTP at row 1, Montáž at row 2 and Kabel HDMI at row 3. The search
    // ignores letter case, since "kabel" finds Kabel UTP. A number column is matched against the
    // line's computed value: 19.99 × 3 less 10 % is 53.97, which no stored field holds. When
    // nothing is found, the highlight stays where it was.
    const Case cases[] = {
        {"Název", "kabel", 2, 1},          // Ctrl+F looks from the first item
        {"Celkem bez DPH", "53.97", 3, 1}, // a line value: 59.97 less 10 %
        {"Sleva / MJ", "10", 3, 1},
        {"Název", "zdroj", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(gui.selectRow(form, items, c.from), QString());
        EXPECT_EQ(gui.key(form, QStringLiteral("Ctrl+F")), QString());
        gui.waitIdle();
        // Ctrl+F opens the search window, in which the column and the text are chosen.
        const int find = gui.findWindow(QStringLiteral("Vyhledávání..."));
        ASSERT_NE(find, 0);
        EXPECT_EQ(gui.choose(find, QStringLiteral("Hledat kde:"), QString::fromUtf8(c.column)),
                  QString());
        EXPECT_EQ(gui.type(find, QStringLiteral("Hledaný text:"), QString::fromUtf8(c.value)),
                  QString());
        EXPECT_EQ(gui.press(find, QStringLiteral("&Najdi")), QString());
        if (c.found == 0) {
            const auto none = dialog(QStringLiteral("OK"));
            ASSERT_TRUE(none);
            EXPECT_EQ(none->text, QStringLiteral("Nenalezeno."));
            EXPECT_EQ(choice(), c.from);
        } else {
            EXPECT_EQ(choice(), c.found);
        }
    }
    // F3 goes on after the highlighted item with the last search, and at the end says so.
    EXPECT_EQ(gui.selectRow(form, items, 1), QString());
    EXPECT_EQ(gui.key(form, QStringLiteral("Ctrl+F")), QString());
    gui.waitIdle();
    const int find = gui.findWindow(QStringLiteral("Vyhledávání..."));
    ASSERT_NE(find, 0);
    EXPECT_EQ(gui.choose(find, QStringLiteral("Hledat kde:"), QStringLiteral("Název")), QString());
    EXPECT_EQ(gui.type(find, QStringLiteral("Hledaný text:"), QStringLiteral("kabel")), QString());
    EXPECT_EQ(gui.press(find, QStringLiteral("&Najdi")), QString());
    EXPECT_EQ(choice(), 1);
    // From row 1, F3 moves to the next match, Kabel HDMI at row 3, passing over Montáž.
    EXPECT_EQ(gui.key(form, QStringLiteral("F3")), QString());
    EXPECT_EQ(choice(), 3);
    EXPECT_EQ(gui.key(form, QStringLiteral("F3")), QString());
    // With no match after row 3, F3 shows "Nenalezeno." and leaves row 3 highlighted.
    const auto end = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->text, QStringLiteral("Nenalezeno."));
    EXPECT_EQ(choice(), 3);
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    finish();
}

TEST_F(InvoiceFormTest, TheAppendixKeepsItsFormattingAndRefusesWhatItCannotHold)
{
    put(FileId::FAK_DAT, {invoice(1)});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    // Markup that fits is kept as it is, up to the field's last byte.
    const QString formatted = QStringLiteral(
        "<b>Děkujeme</b> za <i>objednávku</i>.<br><span style=\"font-size:14pt\"><u>Záruka "
        "24 měsíců</u></span>");
    // "<b>" and "</b>" take 7 characters together, so full is exactly 1024 ASCII characters; with
    // one more x it is 1025.
    const QString full = QStringLiteral("<b>") + QString(1024 - 7, u'x') + QStringLiteral("</b>");
    struct Case {
        QString typed;
        const char* refusal; // part of the message; nullptr: kept
    };
    // The cases are typed one after another into the same field. The refused ones come first and
    // the formatted text comes last, so the formatted text is what the final OK stores. The
    // message for the second case lists its two characters ¥ and 😀.
    const Case cases[] = {
        {full + u'x', "nevejde"},
        {QStringLiteral("Cena v ¥ 😀"), "¥😀"},
        {full, nullptr},
        {formatted, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.left(40).toStdString());
        EXPECT_EQ(gui.type(form, QStringLiteral("Dodatek:"), c.typed), QString());
        if (c.refusal) {
            const auto refused = dialog(QStringLiteral("OK"));
            ASSERT_TRUE(refused);
            // The refusal box carries the appendix's name as its caption.
            EXPECT_EQ(refused->caption, QStringLiteral("Dodatek"));
            EXPECT_TRUE(refused->text.contains(QString::fromUtf8(c.refusal)))
                << refused->text.toStdString();
            // OK refuses it once more; the form stays open with the text as typed.
            EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
            EXPECT_TRUE(dialog(QStringLiteral("OK")));
            EXPECT_NE(gui.findWindow(QStringLiteral("Editace faktury")), 0);
            // A refused text stays in the field as typed.
            EXPECT_EQ(gui.value(form, QStringLiteral("Dodatek:")), c.typed);
        }
    }
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Editace faktury")), 0);
    // The markup is stored unchanged.
    EXPECT_EQ(stored(FileId::FAK_DAT).at(0).at("DODATEK"), formatted);
    finish();
}

TEST_F(InvoiceFormTest, IssueDateSetsTheOtherDatesAndEachCalendarStoresItsChoice)
{
    ASSERT_NE(start(), 0);
    // The due date follows the card's days unless the invoice is paid in cash.
    const struct {
        const char* customer;
        int due; // days after today
    } customers[] = {{"Alfa s.r.o.", 14}, {"Beta a.s.", 0}};
    for (const auto& c : customers) {
        SCOPED_TRACE(c.customer);
        ASSERT_NE(openForm(QStringLiteral("&Nová"), QStringLiteral("Nová faktura")), 0);
        EXPECT_EQ(gui.choose(form, QStringLiteral("Odběratel:"), QString::fromUtf8(c.customer)),
                  QString());
        EXPECT_EQ(gui.enter(form, QStringLiteral("Datum vystavení:")), QString());
        EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
        gui.waitIdle();
        // The last record in record order is the invoice just saved.
        const auto fak = stored(FileId::FAK_DAT).back();
        EXPECT_EQ(fak.at("VYSTAVENI"), today());
        EXPECT_EQ(fak.at("ZD_PLNENI"), today());
        EXPECT_EQ(fak.at("SPLATNOST"), today(c.due));
    }
    // Each calendar opens on its field's day and stores the day chosen; giving up keeps it.
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    // The three calendar buttons come in the order of the dates below: issue, supply and due date.
    const QStringList calendars = buttons(QStringLiteral("Kalendář"));
    ASSERT_EQ(calendars.size(), 3);
    const struct {
        const char* field;
        int chosen; // days from today; 0: the calendar given up
    } dates[] = {{"VYSTAVENI", -3}, {"ZD_PLNENI", 0}, {"SPLATNOST", 30}};
    // The stored dates before the calendars are used, so a calendar that is given up can be
    // compared with them.
    const auto before = stored(FileId::FAK_DAT).back();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(dates[i].field);
        EXPECT_EQ(gui.press(form, calendars[i]), QString());
        const auto asked = dialog();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->caption, QStringLiteral("Zvolte datum"));
        // The calendar opens on the day its field holds, given as that field's stored day number
        // text.
        EXPECT_EQ(asked->text, before.at(dates[i].field));
        // An empty answer gives up the calendar and leaves its field unchanged.
        EXPECT_EQ(gui.answer(dates[i].chosen ? today(dates[i].chosen) : QString()), QString());
        gui.waitIdle();
    }
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    const auto after = stored(FileId::FAK_DAT).back();
    EXPECT_EQ(after.at("VYSTAVENI"), today(-3));
    EXPECT_EQ(after.at("ZD_PLNENI"), before.at("ZD_PLNENI"));
    EXPECT_EQ(after.at("SPLATNOST"), today(30));
    finish();
}

TEST_F(InvoiceFormTest, UserTextButtonsReplaceTheOpeningTextAndTheAppendix)
{
    put(FileId::FAK_DAT, {invoice(1)});
    // 306 characters, more than the 255 that the opening text holds.
    const QString longText = QString(300, u'a') + QStringLiteral(" konec");
    put(FileId::TEXTY, {{{"KOD", "1"}, {"TEXT", QStringLiteral("Fakturujeme Vám:")}},
                        {{"KOD", "2"}, {"TEXT", longText}}});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    // Two buttons share this tip: index 0 fills the opening text and index 1 the appendix.
    const QStringList textButtons = buttons(QStringLiteral("Vložit uživatelský text"));
    ASSERT_EQ(textButtons.size(), 2);
    // The appendix starts with a known value, so closing the list without a choice can be seen to
    // keep it.
    EXPECT_EQ(gui.type(form, QStringLiteral("Dodatek:"), QStringLiteral("<b>starý</b>")),
              QString());
    const struct {
        int button; // 0 the opening text, 1 the appendix
        int row;    // the user text chosen; 0: the list closed without a choice
        const char* prompt;
        QString shown;
    } cases[] = {
        {0, 1, "Úvodní text k faktuře:", QStringLiteral("Fakturujeme Vám:")},
        {1, 0, "Dodatek:", QStringLiteral("<b>starý</b>")},
        // The opening text holds 255 characters: a longer text is cut; the appendix takes it
        // whole.
        {0, 2, "Úvodní text k faktuře:", longText.left(255)},
        {1, 2, "Dodatek:", longText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        EXPECT_EQ(gui.press(form, textButtons[c.button]), QString());
        gui.waitIdle();
        // Each button opens the list of user texts, whose rows follow the TEXTY records.
        const int texts = gui.findWindow(QStringLiteral("Uživatelské texty"));
        ASSERT_NE(texts, 0);
        if (c.row) {
            EXPECT_EQ(gui.selectRow(texts, gui.currentList(texts), c.row), QString());
            EXPECT_EQ(gui.press(texts, QStringLiteral("&Vyber")), QString());
        } else {
            gui.close(texts);
        }
        gui.waitIdle();
        // A missing value compares as an empty text, and the shown value is trimmed before the
        // comparison.
        EXPECT_EQ(gui.value(form, QString::fromUtf8(c.prompt)).value_or(QString()).trimmed(),
                  c.shown);
    }
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    const auto fak = stored(FileId::FAK_DAT).at(0);
    // The opening text is stored cut to 255 characters, and the appendix is stored whole.
    EXPECT_EQ(fak.at("TEXT_FAKTURY"), longText.left(255));
    EXPECT_EQ(fak.at("DODATEK"), longText);
    finish();
}

TEST_F(InvoiceFormTest, EditujChangesTheCustomersCardWhichTheInvoiceThenWorksWith)
{
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Nová"), QStringLiteral("Nová faktura")), 0);
    // The card button stays disabled until a customer is chosen.
    EXPECT_FALSE(enabled(form, QStringLiteral("Úprava karty odběratele")));
    EXPECT_EQ(gui.choose(form, QStringLiteral("Odběratel:"), QStringLiteral("Alfa s.r.o.")),
              QString());
    EXPECT_TRUE(enabled(form, QStringLiteral("Úprava karty odběratele")));
    EXPECT_EQ(gui.press(form, QStringLiteral("Úprava karty odběratele")), QString());
    gui.waitIdle();
    const int card = gui.findWindow(QStringLiteral("Změna karty"));
    ASSERT_NE(card, 0);
    EXPECT_EQ(text(card, QStringLiteral("Název:")), QStringLiteral("Alfa s.r.o."));
    EXPECT_EQ(gui.type(card, QStringLiteral("Ulice:"), QStringLiteral("Krátká 2")), QString());
    EXPECT_EQ(gui.type(card, QStringLiteral("Sleva:"), QStringLiteral("5")), QString());
    EXPECT_EQ(gui.type(card, QStringLiteral("Splatnost:"), QStringLiteral("30")), QString());
    EXPECT_EQ(gui.press(card, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Změna karty")), 0);
    // The card is stored; the invoice keeps the address it copied when the customer was
    // chosen, and goes on with the changed card: its due days and its discount.
    const auto adr = stored(FileId::ADR_DAT).at(0);
    // The card's changes are stored at once, before the invoice is saved.
    EXPECT_EQ(adr.at("ULICE"), QStringLiteral("Krátká 2"));
    EXPECT_EQ(adr.at("SLEVA"), QStringLiteral("5"));
    EXPECT_EQ(text(form, QStringLiteral("Adresa:")), QStringLiteral("Dlouhá 1"));
    const int combo = gui.findControl(form, QStringLiteral("Odběratel:"));
    // The combo's row for Alfa is rebuilt from the changed card.
    EXPECT_TRUE(gui.window(form)->controls.at(combo).items.value(0).startsWith(
        QStringLiteral("Alfa s.r.o.\tKrátká 2\t")));
    EXPECT_EQ(gui.enter(form, QStringLiteral("Datum vystavení:")), QString());
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    const int itemForm =
        openItemForm(QStringLiteral("&Vlož"), QStringLiteral("Nová položka faktury"));
    ASSERT_NE(itemForm, 0);
    // The new item's discount of 5 now comes from the changed card; Storno leaves the item
    // unsaved.
    EXPECT_EQ(text(itemForm, QStringLiteral("Sleva:")), QStringLiteral("5"));
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // The due date is today plus the card's new 30 days, set when the issue date was entered after
    // the card was changed.
    EXPECT_EQ(stored(FileId::FAK_DAT).at(0).at("SPLATNOST"), today(30));
    finish();
}

} // namespace
} // namespace tvx::testing
