/*
 * Prints a delivery note from a DeliveryTexts table; there is one table in Czech and one in
 * German. The table gives the procedure name, every label, and whether the company's delivery text
 * goes above the items. The constructor names the document after its number and builds the header,
 * detail and totals bands at the page width. Header and detail both use the fixed DeliveryColumns
 * edges, so each title sits above its cells.
 */
#include "sales/DeliveryNoteReport.h"

#include "sales/InvoiceLayoutParts.h"

namespace tvx::sales {

using namespace tvx::print;

namespace {

// Requires a non-null text. Both tables below set every member; the German DIČ label is an empty
// string, not a null.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Left edges of the columns. Each width is the next edge minus this one, and the serial number
// runs to the page width.
struct DeliveryColumns {
    double orderNo = 8, name = 40, quantity = 104, unit = 125, warranty = 141, serial = 159;
};

} // namespace

// The members are set by position, so they must follow the order declared in DeliveryTexts:
// procedure, heading, page, number and so on.
const DeliveryTexts CzechDelivery{
    u"Dodaci_list",
    u"DODACÍ LIST",
    u"Strana: %1",
    u"k faktuře číslo:",
    u"Dodavatel",
    u"Odběratel",
    u"IČO:",
    u"DIČ:",
    u"Bankovní spojení:",
    u"Č. účtu:",
    u"Datum dodání:",
    u"Vystavil:",
    u"Obj. číslo",
    u"Kategorie / Název zboží",
    u"Množství",
    u"MJ",
    u"Záruka",
    u"Výrobní číslo",
    u"Počet položek:",
    u"Předal",
    u"Převzal (podpis, razítko)",
    true,
};

// It leaves the DIČ label empty and does not print the opening text.
const DeliveryTexts GermanDelivery{
    u"Dodaci_list_NJ",
    u"LIEFERSCHEIN",
    u"Seite: %1",
    u"zur Rechnung Nr.:",
    u"Lieferant",
    u"Abnehmer",
    u"IČO (CZ):",
    u"",
    u"Bankverbindung:",
    u"Kontonummer:",
    u"Lieferdatum:",
    u"Ausfertiger:",
    u"Bestell. Nr.",
    u"Bezeichnung von Waren",
    u"Menge",
    u"Einheit",
    u"Garantie",
    u"Seriennummer",
    u"Anzahl der Positionen:",
    u"Übergeben",
    u"Übernommen (Unterschrift, Stempel)",
    false,
};

DeliveryNoteReport::DeliveryNoteReport(std::shared_ptr<const InvoiceRecords> records, int year,
                                       const DeliveryTexts& texts)
    : InvoiceReport(QString::fromUtf16(texts.procedure), std::move(records), year), T_(texts)
{
    // Both languages get the same document name prefix, followed by the document number.
    setDocumentName(QStringLiteral("Dodaci_list_") + documentNumber());
    const double width = pageLayout(layout());
    headerBand(width);
    detailBand(width);
    totalsBand(width);
}

void DeliveryNoteReport::headerBand(double width)
{
    Band& h = layout().pageHeader(0);
    // The German note is for a customer abroad: without the Czech numbers.
    const HeaderTexts t{s(T_.heading),  s(T_.number), s(T_.page),    s(T_.supplier),
                        s(T_.customer), s(T_.ico),    s(T_.dic),     s(T_.bank),
                        s(T_.account),  false,        T_.openingText};
    // firmAndCustomer answers the y below the firm and customer block.
    double y = firmAndCustomer(h, *this, t, width);

    // The next part starts 2 below whichever is lower, the customer block or the two rows beside
    // the firm, whose labels are 36 wide.
    y = std::max(y, besideTheFirm(h, width, 36,
                                  {{s(T_.date), invoiceDate("VYSTAVENI")},
                                   {s(T_.issuedBy), invoiceText("VYSTAVIL")}})) +
        2;
    // Each wrapped line of the delivery text is 4.3 high, with 1.5 after the last. For example,
    // three lines push y down by 12.9 + 1.5 = 14.4.
    if (T_.openingText) {
        for (const QString& line : wrappedLines(company()["FAK_TEXT_DZLIST"].toText(), 105)) {
            h.text(0, y, width, 4.3, line, FontText);
            y += 4.3;
        }
        y += 1.5;
    }

    // Same edges as detailBand, so titles and cells line up.
    const DeliveryColumns c;
    h.setHeight(
        columnTitles(h, y, width,
                     {{c.orderNo, c.name - c.orderNo, s(T_.colOrder)},
                      {c.name, c.quantity - c.name, s(T_.colName)},
                      {c.quantity, c.unit - c.quantity - 1, s(T_.colQuantity), Align::Right},
                      {c.unit, c.warranty - c.unit, s(T_.colUnit)},
                      {c.warranty, c.serial - c.warranty, s(T_.colWarranty)},
                      {c.serial, width - c.serial, s(T_.colSerial)}}));
}

void DeliveryNoteReport::detailBand(double width)
{
    const DeliveryColumns c;
    Band& d = layout().detail(ItemHeight);
    itemIdentity(d, *this, c.orderNo, c.name, c.quantity - c.name, width);
    // The quantity is right-aligned in 125 - 104 - 1 = 20, leaving 1 before the unit.
    d.number(c.quantity, 0, c.unit - c.quantity - 1, 4.5, itemNumber("MNOZSTVI"),
             QStringLiteral("@N-9_`2"), FontText);
    d.field(c.unit, 0, c.warranty - c.unit, 4.5, itemText("NOVA_MJ"), FontText);
    d.field(c.warranty, 0, c.serial - c.warranty, 4.5, itemText("ZARUKA"), FontText);
    // The serial number uses the small font.
    d.field(c.serial, 0, width - c.serial, 4.5, itemText("SERIAL_NO"), FontSmall);
}

void DeliveryNoteReport::totalsBand(double width)
{
    Band& t = layout().totals(0);
    t.line(0, 1, width, 1, 0.3);
    t.text(0, 3, 50, 5, s(T_.lines), FontBold);
    // The number of item lines that totals() counted, made a Decimal for the numeric picture and
    // left-aligned next to its label.
    t.number(
        50, 3, 15, 5, [this] { return Decimal(totals().count()); }, QStringLiteral("@P<<#P"),
        FontBold, Align::Left);
    // The signatures start at 10, below the count line, which spans 3 to 8. They give the band its
    // height.
    const double y = signatures(t, 10, width, s(T_.handed), s(T_.taken));
    t.setHeight(y);
}

} // namespace tvx::sales
