/*
 * Prints the foreign invoice, German or English, from a ForeignTexts table of labels. The
 * constructor builds the header, detail and totals bands at the page width. Header and detail
 * share the fixed ForeignColumns edges. There is no VAT recapitulation: one framed final amount,
 * the exporter's declaration of origin, the appendix and a last signature line naming who issued
 * the invoice.
 */
#include "sales/ForeignInvoiceReport.h"

#include "sales/InvoiceLayoutParts.h"

namespace tvx::sales {

using namespace tvx::print;

namespace {

// Answers an empty string for a null text. The English table has no order label.
QString s(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Left edges of the columns: line number, order number, name, quantity, price, total.
struct ForeignColumns {
    double orderNo = 7, name = 40, quantity = 116, price = 136, total = 158;
};

} // namespace

// German labels; every text, including the order label, is set.
const ForeignTexts GermanTexts{
    u"Tisk_faktury_NJ",
    u"RECHNUNG",
    u"GUTSCHRIFT",
    u"Seite: %1",
    u"Rechnung Nr.:",
    u"Lieferant",
    u"Abnehmer",
    u"IČO (CZ):",
    u"Bankverbindung:",
    u"Kontonummer:",
    u"Auftrag Nr.:",
    u"Ausstellungsdatum:",
    u"Zahlung:",
    u"Ausfertiger:",
    u"Bestell. Nr.",
    u"Bezeichnung von Waren",
    u"Menge",
    u"Einzelbetrag",
    u"Nettobetrag",
    u"Endbetrag:",
    u"Der Ausführer (Ermächtigter Ausführer, Bewilligungs-Nr. .....) der Waren, auf die sich "
    u"dieses Handelspapier bezicht, erklärt, dass diese",
    u"Waren, soweit nicht anders angegeben, präferenzbegunstigte",
    u"Ursprungswaren sind.",
    u"Stempel / Unterschrift",
    u"Bemerkung",
};

// The nullptr order label makes headerBand leave out the order row.
const ForeignTexts EnglishTexts{
    u"Tisk_faktury_ENG",
    u"INVOICE",
    u"CREDIT NOTE",
    u"Page: %1",
    u"Invoice No.:",
    u"Supplier",
    u"Customer",
    u"IČO (CZ VAT No.):",
    u"Bank:",
    u"Account:",
    nullptr,
    u"Date:",
    u"Maturity date:",
    u"Printed by:",
    u"Order No.",
    u"Product name",
    u"QTY",
    u"Unit price",
    u"Total",
    u"Total price:",
    u"The exporter of the products covered by this document declares that, except where "
    u"otherwise",
    u"clearly indicated, these products are of",
    u"preferential origin.",
    u"Signature of exporter",
    u"Note",
};

// The procedure name comes from the table.
ForeignInvoiceReport::ForeignInvoiceReport(std::shared_ptr<const InvoiceRecords> records, int year,
                                           const ForeignTexts& texts)
    : InvoiceReport(QString::fromUtf16(texts.procedure), std::move(records), year), T_(texts)
{
    const double width = pageLayout(layout());
    headerBand(width);
    detailBand(width);
    totalsBand(width);
}

void ForeignInvoiceReport::headerBand(double width)
{
    Band& h = layout().pageHeader(0);
    // A credit note takes the table's credit note heading. The DIČ label is left empty, and both
    // flags are false.
    const HeaderTexts t{s(creditNote() ? T_.creditNote : T_.invoice),
                        s(T_.number),
                        s(T_.page),
                        s(T_.supplier),
                        s(T_.customer),
                        s(T_.ico),
                        {},
                        s(T_.bank),
                        s(T_.account),
                        false,
                        false};
    double y = firmAndCustomer(h, *this, t, width);

    std::vector<LabelledValue> rows;
    // The order row carries only its label; its value is empty.
    if (T_.order)
        rows.push_back({s(T_.order), {}});
    rows.push_back({s(T_.issued), invoiceDate("VYSTAVENI")});
    rows.push_back({s(T_.due), invoiceDate("SPLATNOST")});
    rows.push_back({s(T_.issuedBy), invoiceText("VYSTAVIL")});
    // The rows beside the firm have labels 40 wide, and the next part starts 2 below the lower
    // block.
    y = std::max(y, besideTheFirm(h, width, 40, rows)) + 2;
    y = openingText(h, *this, y, width);

    const ForeignColumns c;
    h.setHeight(columnTitles(h, y, width,
                             {{c.orderNo, c.name - c.orderNo, s(T_.colOrder)},
                              {c.name, c.quantity - c.name, s(T_.colName)},
                              {c.quantity, c.price - c.quantity, s(T_.colQuantity), Align::Right},
                              {c.price, c.total - c.price, s(T_.colPrice), Align::Right},
                              {c.total, width - c.total - 1, s(T_.colTotal), Align::Right}}));
}

void ForeignInvoiceReport::detailBand(double width)
{
    const ForeignColumns c;
    Band& d = layout().detail(ItemHeight);
    itemIdentity(d, *this, c.orderNo, c.name, c.quantity - c.name, width);
    // Quantity 12 wide, then the unit at +13, 7 wide. 116 + 13 + 7 = 136 is the price column's
    // edge.
    d.number(c.quantity, 0, 12, 4.5, itemNumber("MNOZSTVI"), QStringLiteral("@N-9_`2"), FontText);
    d.field(c.quantity + 13, 0, 7, 4.5, itemText("NOVA_MJ"), FontText);
    d.number(c.price, 0, c.total - c.price, 4.5, itemNumber("NOVA_CENA"),
             QStringLiteral("@N-11_`2"), FontText);
    d.number(
        c.total, 0, width - c.total - 1, 4.5, [this] { return totals().itemTotal(); },
        AmountPicture, FontText);
}

// Lays out the framed final amount, the declaration of origin box, the appendix, and a last
// signature line naming who issued the invoice.
void ForeignInvoiceReport::totalsBand(double width)
{
    Band& t = layout().totals(0);
    t.line(0, 1, width, 1, 0.3);
    // The final amount block starts 80 from the right. The frame from x - 1, 81 wide, and the
    // currency at x + 70, 10 wide, both end at width.
    const double x = width - 80;
    t.box(x - 1, 3, 81, 8, 0.4);
    t.text(x, 4, 34, 6, s(T_.total), FontBold);
    t.number(x + 30, 4, 38, 6, invoiceNumber("CASTKA"), AmountPicture, FontBig);
    t.field(x + 70, 4, 10, 6, invoiceText("MENA"), FontBold);

    // The exporter's declaration of origin.
    double y = 15;
    // The declaration box spans 15 to 45. The origin is printed in bold between its second and
    // third line. Issuer, town and date stand at y + 21, and the signature dots sit on the right.
    t.box(0, y, width, 30);
    t.text(2, y + 1, width - 4, 4.5, s(T_.declaration1), FontSmall);
    t.text(2, y + 5.5, width - 4, 4.5, s(T_.declaration2), FontSmall);
    t.field(2, y + 10, 20, 4.5, invoiceText("PUVOD"), FontBold);
    t.text(2, y + 14.5, width - 4, 4.5, s(T_.declaration3), FontSmall);
    t.field(2, y + 21, 40, 4.5, invoiceText("VYSTAVIL"), FontText);
    t.field(
        44, y + 21, 40, 4.5, [this] { return firm().Mesto; }, FontText);
    t.field(86, y + 21, 30, 4.5, invoiceDate("VYSTAVENI"), FontText);
    t.text(width - 70, y + 20, 66, 4.5, QString(66, u'.'), FontText, Align::Center);
    t.text(width - 70, y + 24.5, 66, 4.5, s(T_.signature), FontSmall, Align::Center);

    // The appendix starts at 48, which is 3 below the declaration box.
    y = appendix(t, *this, y + 33, width, s(T_.note));
    // The final signature line with the name of who issued the invoice.
    t.text(width - 70, y + 8, 66, 4.5, QString(66, u'.'), FontText, Align::Center);
    // The issuer's name sits under the dotted line.
    t.field(width - 70, y + 12.5, 66, 4.5, invoiceText("VYSTAVIL"), FontSmall, Align::Center);
    // The band's height covers that name line, which ends at y + 17.
    t.setHeight(y + 18);
}

} // namespace tvx::sales
