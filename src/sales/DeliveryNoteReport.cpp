#include "sales/DeliveryNoteReport.h"

#include "sales/InvoiceLayoutParts.h"

namespace tvx::sales {

using namespace tvx::print;

namespace {

const QString Text = QStringLiteral("text");
const QString Bold = QStringLiteral("bold");
const QString Small = QStringLiteral("small");

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

struct DeliveryColumns {
    double orderNo = 8, name = 40, quantity = 112, unit = 132, warranty = 142, serial = 158;
};

} // namespace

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
    const double width = pageLayout(layout());
    headerBand(width);
    detailBand(width);
    totalsBand(width);
}

void DeliveryNoteReport::headerBand(double width)
{
    Band& h = layout().pageHeader(0);
    HeaderTexts t;
    t.Heading = s(T_.heading);
    t.Number = s(T_.number);
    t.Page = s(T_.page);
    t.Supplier = s(T_.supplier);
    t.Customer = s(T_.customer);
    t.Ico = s(T_.ico);
    t.Dic = s(T_.dic);
    t.Bank = s(T_.bank);
    t.Account = s(T_.account);
    t.Phone = QStringLiteral("Tel.:");
    t.Fax = QStringLiteral("FAX:");
    t.CustomerIds = T_.openingText;
    double y = firmAndCustomer(h, *this, t, width);

    const double x = width / 2 + 2;
    double row = CustomerBottom;
    h.text(x, row, 36, 4.5, s(T_.date), Text);
    h.field(x + 36, row, 50, 4.5, invoiceDate("VYSTAVENI"), Bold);
    row += 4.6;
    h.text(x, row, 36, 4.5, s(T_.issuedBy), Text);
    h.field(x + 36, row, 50, 4.5, invoiceText("VYSTAVIL"), Bold);
    y = std::max(y, row + 4.6) + 2;
    if (T_.openingText) {
        for (const QString& line : wrappedLines(company()["FAK_TEXT_DZLIST"].toText(), 105)) {
            h.text(0, y, width, 4.3, line, Text);
            y += 4.3;
        }
        y += 1.5;
    }

    const DeliveryColumns c;
    h.box(0, y, width, 6, 0.2, true);
    h.text(c.orderNo, y, c.name - c.orderNo, 6, s(T_.colOrder), Bold);
    h.text(c.name, y, c.quantity - c.name, 6, s(T_.colName), Bold);
    h.text(c.quantity, y, c.unit - c.quantity - 1, 6, s(T_.colQuantity), Bold, Align::Right);
    h.text(c.unit, y, c.warranty - c.unit, 6, s(T_.colUnit), Bold);
    h.text(c.warranty, y, c.serial - c.warranty, 6, s(T_.colWarranty), Bold);
    h.text(c.serial, y, width - c.serial, 6, s(T_.colSerial), Bold);
    h.setHeight(y + 7);
}

void DeliveryNoteReport::detailBand(double width)
{
    const DeliveryColumns c;
    Band& d = layout().detail(9);
    d.number(
        0, 0, c.orderNo - 1, 4.5, [this] { return Decimal(totals().count()); },
        QStringLiteral("@P<<#P"), Text, Align::Left);
    d.field(c.orderNo, 0, c.name - c.orderNo, 4.5, itemText("NOVE_OBJ_CISLO"), Text);
    d.field(c.name, 0, c.quantity - c.name, 4.5, itemText("NOVA_KATEGORIE"), Small);
    d.field(c.name, 4.2, c.quantity - c.name, 4.5, itemText("NOVY_NAZEV"), Text);
    d.number(c.quantity, 0, c.unit - c.quantity - 1, 4.5, itemNumber("MNOZSTVI"),
             QStringLiteral("@N-9_`2"), Text);
    d.field(c.unit, 0, c.warranty - c.unit, 4.5, itemText("NOVA_MJ"), Text);
    d.field(c.warranty, 0, c.serial - c.warranty, 4.5, itemText("ZARUKA"), Text);
    d.field(c.serial, 0, width - c.serial, 4.5, itemText("SERIAL_NO"), Small);
    d.line(0, 8.8, width, 8.8, 0.1);
}

void DeliveryNoteReport::totalsBand(double width)
{
    Band& t = layout().totals(0);
    t.line(0, 1, width, 1, 0.3);
    t.text(0, 3, 50, 5, s(T_.lines), Bold);
    t.number(
        50, 3, 15, 5, [this] { return Decimal(totals().count()); }, QStringLiteral("@P<<#P"), Bold,
        Align::Left);
    const double y = signatures(t, 10, width, s(T_.handed), s(T_.taken));
    t.setHeight(y);
}

} // namespace tvx::sales
