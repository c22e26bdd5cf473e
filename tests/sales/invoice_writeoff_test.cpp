// The write-off of an invoice item from stock: through the invoice form, and the write-off
// itself over a table of cases.
#include "invoice_fixture.h"
#include "runtime/window/Dialogs.h"
#include "sales/StockWriteOff.h"

namespace tvx::testing {
namespace {

// A stock card in warehouse 1. The quantity goes in as text, such as "5", and reads back with two
// decimals, as "5.00".
Fields card(int code, const QString& name, const QString& quantity)
{
    return {{"KOD", QString::number(code)},
            {"NAZEV", name},
            {"CISLO_SKLADU", QStringLiteral("1")},
            {"MNOZSTVI", quantity},
            {"MJ", QStringLiteral("ks")}};
}

// An invoice header paid in cash, neither paid yet nor a credit note.
Fields invoice(int number, const QString& customer)
{
    return {{"CISLO", QString::number(number)},
            {"ODBERATEL", customer},
            {"MENA", QStringLiteral("Kč")},
            {"PUVOD", QStringLiteral("CZ")},
            {"FORMA_UHRADY", QStringLiteral("Hotově")},
            {"ZAPLACENO", QStringLiteral("0")},
            {"DOBROPIS", QStringLiteral("0")}};
}

// KOD ties the item to invoice `invoice`. The serial number SN-7 is expected to come back on the
// issue line.
Fields item(int invoice, const QString& category, const QString& name, const QString& quantity)
{
    return {{"KOD", QString::number(invoice)},
            {"NOVA_KATEGORIE", category},
            {"NOVY_NAZEV", name},
            {"MNOZSTVI", quantity},
            {"NOVA_CENA", QStringLiteral("10")},
            {"NOVE_DPH", QStringLiteral("22")},
            {"ZARUKA", QStringLiteral("24")},
            {"SERIAL_NO", QStringLiteral("SN-7")}};
}

QString quantityOf(const QString& name)
{
    for (auto& c : stored(FileId::SOU2_DAT))
        if (c["NAZEV"] == name)
            return c["MNOZSTVI"];
    return QStringLiteral("<none>");
}

TEST_F(InvoiceTest, WritingOffTheWholeStockLeavesZeroAndASecondTimeAsksAndIsRefused)
{
    put(FileId::SOU2_DAT, {card(4, QStringLiteral("Rezistor"), QStringLiteral("5"))});
    put(FileId::FAK_DAT, {invoice(7, QStringLiteral("Alfa s.r.o."))});
    put(FileId::POL_DAT,
        {item(7, QStringLiteral("Odpory"), QStringLiteral("Rezistor"), QStringLiteral("5"))});
    dict::closeThreadFiles();
    ASSERT_NE(start(), 0);
    // The gui helpers return an empty string when the action went through, so each check of this
    // kind expects QString().
    EXPECT_EQ(gui.press(window, QStringLiteral("&Edituj")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Editace faktury"));
    ASSERT_NE(form, 0);
    // The issue names who issues the invoice as the form shows it, saved or not.
    EXPECT_EQ(gui.choose(form, QStringLiteral("Vystavil:"), QStringLiteral("Novák")), QString());
    EXPECT_EQ(tab(form, QStringLiteral("Položky faktury")), QString());
    const QString writeOff = QStringLiteral("Odepsat ze skladu");
    EXPECT_TRUE(enabled(form, writeOff));

    // "Storno" to the question writes nothing.
    EXPECT_EQ(gui.press(form, writeOff), QString());
    // Answers the open question with the named button and returns that dialog so its text can be
    // checked.
    auto asked = dialog(QStringLiteral("&Storno"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, win::messageText(QStringLiteral(
                               "Chcete vybranou položku odečíst ze skladu?|            Stiskněte "
                               "OK pro pokračování.")));
    EXPECT_TRUE(stored(FileId::SKL_OUT).empty());

    EXPECT_EQ(gui.press(form, writeOff), QString());
    EXPECT_TRUE(dialog(QStringLiteral("&OK")));
    // The confirmation dialog is checked by its caption and then closed with its first button.
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->caption, QStringLiteral("Hotovo"));
    dialog(done->buttonLabels.value(0));
    // The card held 5 and 5 were written off, so 0.00 is left.
    EXPECT_EQ(quantityOf(QStringLiteral("Rezistor")), QStringLiteral("0.00"));
    const auto issues = stored(FileId::SKL_OUT);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].at("KOD"), QStringLiteral("1")) << "an empty issue file starts at 1";
    EXPECT_EQ(issues[0].at("ODBERATEL"), QStringLiteral("1"));
    EXPECT_EQ(issues[0].at("PRIJATO"), QString::number(date::today()));
    // The issue points back to invoice 7, and its line names card KOD 4 as SOUCASTKA.
    EXPECT_EQ(issues[0].at("CISLO_FAKTURY"), QStringLiteral("7"));
    EXPECT_EQ(issues[0].at("VYSTAVIL"), QStringLiteral("Novák"));
    const auto lines = stored(FileId::POL_OUT);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("KOD"), QStringLiteral("1"));
    EXPECT_EQ(lines[0].at("SOUCASTKA"), QStringLiteral("4"));
    EXPECT_EQ(lines[0].at("MNOZSTVI"), QStringLiteral("5.00"));
    EXPECT_EQ(lines[0].at("SERIAL_NO"), QStringLiteral("SN-7"));

    // Again: the question names the issue; going on finds the card empty and writes nothing.
    EXPECT_EQ(gui.press(form, writeOff), QString());
    // This time the question names issue 1. Answering Ano goes on to the stock check, which finds
    // 0 where 5 are needed and refuses, so the counts and the card stay as they were.
    asked = dialog(QStringLiteral("&Ano"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text,
              QStringLiteral("Položka již byla odepsána výdejkou č. 1. Odepsat znovu?"));
    const auto refused = dialog();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text,
              QStringLiteral("Na skladové kartě není dostatečné množství pro odepsání!"));
    dialog(refused->buttonLabels.value(0));
    EXPECT_EQ(stored(FileId::SKL_OUT).size(), 1u);
    EXPECT_EQ(stored(FileId::POL_OUT).size(), 1u);
    EXPECT_EQ(quantityOf(QStringLiteral("Rezistor")), QStringLiteral("0.00"));
    finish();
}

TEST_F(InvoiceTest, AWriteOffIsRefusedWholeWhenSomethingIsMissingOrTooLittle)
{
    // The two cards named "Dvojče" are out of code order: KOD 2 with 3 comes first in record
    // order, then KOD 1 with 8. The last case expects the write-off to take KOD 2.
    put(FileId::SOU2_DAT, {card(4, QStringLiteral("Rezistor"), QStringLiteral("5")),
                           card(2, QStringLiteral("Dvojče"), QStringLiteral("3")),
                           card(1, QStringLiteral("Dvojče"), QStringLiteral("8"))});
    // Issue 41 already exists, so a successful write-off must number its issue 42.
    put(FileId::SKL_OUT, {{{"KOD", "41"}, {"ODBERATEL", "2"}}});
    dict::closeThreadFiles();
    using sales::WriteOff;
    struct Case {
        const char* what;
        QString customer, category, name, quantity;
        WriteOff::Outcome outcome;
        // Quantities read back after the case, as two-decimal text.
        const char* rezistor; // the card afterwards
        const char* first;    // the first "Dvojče" in record order afterwards
    };
    const QString alfa = QStringLiteral("Alfa s.r.o."), odpory = QStringLiteral("Odpory");
    const QString rezistor = QStringLiteral("Rezistor");
    // "5.01" asks one hundredth more than the 5.00 on the card. Each unknown name, customer or
    // category must yield NotFound. None of these may touch a card.
    const Case cases[] = {
        {"one hundredth too much", alfa, odpory, rezistor, "5.01", WriteOff::Insufficient, "5.00",
         "3.00"},
        {"unknown customer", QStringLiteral("Nikdo"), odpory, rezistor, "1", WriteOff::NotFound,
         "5.00", "3.00"},
        {"unknown category", alfa, QStringLiteral("Cívky"), rezistor, "1", WriteOff::NotFound,
         "5.00", "3.00"},
        {"unknown card", alfa, odpory, QStringLiteral("Tranzistor"), "1", WriteOff::NotFound,
         "5.00", "3.00"},
        {"the first card of a name", alfa, odpory, QStringLiteral("Dvojče"), "3", WriteOff::Done,
         "5.00", "0.00"},
    };
    // The files carry over from case to case. Only the last case succeeds, so each earlier case
    // also shows that a refused write-off leaves no issue and no line behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The invoice and the item are built in local buffers sized to their declared records,
        // cleared and filled with only the fields that the write-off reads.
        std::vector<char> fakBytes(
            static_cast<std::size_t>(dict::decl(FileId::FAK_DAT).recordSize));
        std::vector<char> polBytes(
            static_cast<std::size_t>(dict::decl(FileId::POL_DAT).recordSize));
        dict::Record fak(dict::decl(FileId::FAK_DAT), fakBytes.data());
        dict::Record pol(dict::decl(FileId::POL_DAT), polBytes.data());
        fak.clear();
        pol.clear();
        ASSERT_EQ(fak["CISLO"].setInt(3), dict::FieldStatus::Ok);
        ASSERT_EQ(fak["ODBERATEL"].setText(c.customer), dict::FieldStatus::Ok);
        ASSERT_EQ(pol["NOVA_KATEGORIE"].setText(c.category), dict::FieldStatus::Ok);
        ASSERT_EQ(pol["NOVY_NAZEV"].setText(c.name), dict::FieldStatus::Ok);
        ASSERT_EQ(pol["MNOZSTVI"].setText(c.quantity), dict::FieldStatus::Ok);
        const std::size_t issuesBefore = stored(FileId::SKL_OUT).size();
        const WriteOff w = sales::writeOffStock(fak, pol);
        EXPECT_EQ(w.Result, c.outcome);
        EXPECT_EQ(quantityOf(rezistor), QString::fromLatin1(c.rezistor));
        const auto cards = stored(FileId::SOU2_DAT);
        // cards[1] is the first "Dvojče" in record order. cards[2], the second one, must keep 8.00
        // in every case.
        EXPECT_EQ(cards[1].at("MNOZSTVI"), QString::fromLatin1(c.first));
        EXPECT_EQ(cards[2].at("MNOZSTVI"), QStringLiteral("8.00"));
        const auto issues = stored(FileId::SKL_OUT);
        EXPECT_EQ(issues.size(), issuesBefore + (c.outcome == WriteOff::Done ? 1 : 0));
        if (c.outcome == WriteOff::Done) {
            // 42 is the highest issue, 41, plus one.
            EXPECT_EQ(w.Issue, 42) << "the next number after the highest";
            EXPECT_EQ(stored(FileId::POL_OUT).at(0).at("SOUCASTKA"), QStringLiteral("2"));
        } else {
            // No case before the successful one writes a line, so the line file is still empty
            // here.
            EXPECT_TRUE(stored(FileId::POL_OUT).empty());
        }
    }
}

} // namespace
} // namespace tvx::testing
