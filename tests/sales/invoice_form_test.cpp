// The invoice form and the item form over real record files on the headless back end.
#include "invoice_fixture.h"

namespace tvx::testing {
namespace {

QString today(int offset = 0)
{
    return QString::number(date::today() + offset);
}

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
        EXPECT_EQ(gui.press(window, button), QString());
        gui.waitIdle();
        form = gui.findWindow(caption);
        return form;
    }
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
        gui.window(form)->desc.forEach([&](const win::ControlDesc& c) {
            if (c.type == win::ControlType::List && c.text == u"Položky faktury")
                id = c.id;
        });
        return id;
    }
    std::vector<win::ListRow> items() { return rows(form, itemList()); }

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
    const Case cases[] = {
        {0, "132,51", "0,00", "132.51"},
        {1, "132,60", "0,09", "132.60"},
        {2, "133,00", "0,49", "133.00"},
        {3, "132,50", "-0,01", "132.50"},
    };
    ASSERT_NE(start(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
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
        EXPECT_EQ(gui.findWindow(QStringLiteral("Editace faktury")), 0);
        EXPECT_EQ(stored(FileId::FAK_DAT).at(0)["CASTKA"], QString::fromLatin1(c.stored));
    }
    // An advance is taken off before the rounding.
    app::session().setRounding(2);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(gui.type(form, QStringLiteral("Uhrazena zálona:"), QStringLiteral("100,00")),
              QString());
    EXPECT_EQ(text(form, QStringLiteral("Celkem k úhradě:")), QStringLiteral("33,00"));
    EXPECT_EQ(text(form, QStringLiteral("Zaokrouhleno:")), QStringLiteral("0,49"));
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
    EXPECT_EQ(gui.selectRow(form, itemList(), 1), QString());
    const int itemForm =
        openItemForm(QStringLiteral("&Změň"), QStringLiteral("Úprava položky faktury"));
    ASSERT_NE(itemForm, 0);
    const int discount = gui.findControl(itemForm, QStringLiteral("Sleva:"));
    const auto colour = [&] {
        gui.waitIdle();
        return gui.window(itemForm)->controls.at(discount).colour;
    };

    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Sleva:"), QStringLiteral("150")), QString());
    const auto refused = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->text.contains(QStringLiteral("0 .. 100"))) << refused->text.toStdString();
    EXPECT_EQ(colour(), QStringLiteral("#ff0000"));
    EXPECT_EQ(gui.window(itemForm)->focus, discount);
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
    EXPECT_TRUE(dialog(QStringLiteral("OK")));
    EXPECT_NE(gui.findWindow(QStringLiteral("Úprava položky faktury")), 0) << "nothing saved";

    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Sleva:"), QStringLiteral("15")), QString());
    EXPECT_EQ(colour(), QString());
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
    gui.waitIdle();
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
    EXPECT_EQ(text(itemForm, QStringLiteral("Sleva:")), QStringLiteral("10"));
    EXPECT_EQ(text(itemForm, QStringLiteral("Záruka:")), QStringLiteral("24"));
    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Název:"), QStringLiteral("Montáž")), QString());
    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Cena"), QStringLiteral("100")), QString());
    EXPECT_EQ(gui.choose(itemForm, QStringLiteral("DPH:"), QStringLiteral("22")), QString());
    EXPECT_EQ(gui.type(itemForm, QStringLiteral("Množství:"), QStringLiteral("2")), QString());
    EXPECT_EQ(text(itemForm, QStringLiteral("Cena celkem:")), QStringLiteral("180,00"));
    EXPECT_EQ(text(itemForm, QStringLiteral("Celkem s DPH:")), QStringLiteral("219,60"));
    EXPECT_EQ(gui.press(itemForm, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(items().size(), 1u);
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nová faktura")), 0);

    const auto fak = stored(FileId::FAK_DAT);
    ASSERT_EQ(fak.size(), 1u);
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
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    ASSERT_NE(openForm(QStringLiteral("&Edituj"), QStringLiteral("Editace faktury")), 0);
    EXPECT_EQ(text(form, QStringLiteral("Adresa:")), QStringLiteral("Dlouhá 1"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(stored(FileId::FAK_DAT).at(0).at("ULICE"), QStringLiteral("Dlouhá 1"));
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
    const int copy =
        openItemForm(QStringLiteral("&Kopíruj"), QStringLiteral("Nová položka faktury"));
    ASSERT_NE(copy, 0);
    EXPECT_EQ(text(copy, QStringLiteral("Výrobní číslo:")), QStringLiteral("SN-0042"));
    EXPECT_EQ(gui.press(copy, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(items().size(), 2u);
    const auto pol = stored(FileId::POL_DAT);
    ASSERT_EQ(pol.size(), 2u);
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
    EXPECT_EQ(stored(FileId::POL_DAT).size(), 3u);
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

} // namespace
} // namespace tvx::testing
