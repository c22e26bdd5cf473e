#include "sales/ForeignInvoiceReport.h"

#include "sales/InvoiceLayoutParts.h"

namespace tvx::sales {

using namespace tvx::print;

namespace {

const QString Amount = QStringLiteral("@N-14_`2");
const QString Text = QStringLiteral("text");
const QString Bold = QStringLiteral("bold");
const QString Small = QStringLiteral("small");

QString s(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Left edges of the columns: line number, order number, name, quantity, price, total.
struct ForeignColumns {
    double orderNo = 7, name = 40, quantity = 116, price = 136, total = 158;
};

} // namespace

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
    HeaderTexts t;
    t.Heading = s(creditNote() ? T_.creditNote : T_.invoice);
    t.Number = s(T_.number);
    t.Page = s(T_.page);
    t.Supplier = s(T_.supplier);
    t.Customer = s(T_.customer);
    t.Ico = s(T_.ico);
    t.Bank = s(T_.bank);
    t.Account = s(T_.account);
    t.Phone = QStringLiteral("Tel.:");
    t.Fax = QStringLiteral("FAX:");
    t.CustomerIds = false;
    double y = firmAndCustomer(h, *this, t, width);

    const double x = width / 2 + 2;
    const double labels = 40;
    double row = CustomerBottom;
    if (T_.order) {
        h.text(x, row, labels, 4.5, s(T_.order), Text);
        row += 4.6;
    }
    const struct {
        const char16_t* label;
        const char* field;
        bool date;
    } rows[] = {{T_.issued, "VYSTAVENI", true},
                {T_.due, "SPLATNOST", true},
                {T_.issuedBy, "VYSTAVIL", false}};
    for (const auto& r : rows) {
        h.text(x, row, labels, 4.5, s(r.label), Text);
        h.field(x + labels, row, 50, 4.5, r.date ? invoiceDate(r.field) : invoiceText(r.field),
                Bold);
        row += 4.6;
    }
    y = std::max(y, row) + 2;
    y = openingText(h, *this, y, width);

    const ForeignColumns c;
    h.box(0, y, width, 6, 0.2, true);
    h.text(c.orderNo, y, c.name - c.orderNo, 6, s(T_.colOrder), Bold);
    h.text(c.name, y, c.quantity - c.name, 6, s(T_.colName), Bold);
    h.text(c.quantity, y, c.price - c.quantity, 6, s(T_.colQuantity), Bold, Align::Right);
    h.text(c.price, y, c.total - c.price, 6, s(T_.colPrice), Bold, Align::Right);
    h.text(c.total, y, width - c.total - 1, 6, s(T_.colTotal), Bold, Align::Right);
    h.setHeight(y + 7);
}

void ForeignInvoiceReport::detailBand(double width)
{
    const ForeignColumns c;
    Band& d = layout().detail(9);
    d.number(
        0, 0, c.orderNo - 1, 4.5, [this] { return Decimal(totals().count()); },
        QStringLiteral("@P<<#P"), Text, Align::Left);
    d.field(c.orderNo, 0, c.name - c.orderNo, 4.5, itemText("NOVE_OBJ_CISLO"), Text);
    d.field(c.name, 0, c.quantity - c.name, 4.5, itemText("NOVA_KATEGORIE"), Small);
    d.field(c.name, 4.2, c.quantity - c.name, 4.5, itemText("NOVY_NAZEV"), Text);
    d.number(c.quantity, 0, 12, 4.5, itemNumber("MNOZSTVI"), QStringLiteral("@N-9_`2"), Text);
    d.field(c.quantity + 13, 0, 7, 4.5, itemText("NOVA_MJ"), Text);
    d.number(c.price, 0, c.total - c.price, 4.5, itemNumber("NOVA_CENA"),
             QStringLiteral("@N-11_`2"), Text);
    d.number(
        c.total, 0, width - c.total - 1, 4.5, [this] { return totals().itemTotal(); }, Amount, Text);
    d.line(0, 8.8, width, 8.8, 0.1);
}

void ForeignInvoiceReport::totalsBand(double width)
{
    Band& t = layout().totals(0);
    t.line(0, 1, width, 1, 0.3);
    const double x = width - 80;
    t.box(x - 1, 3, 81, 8, 0.4);
    t.text(x, 4, 34, 6, s(T_.total), Bold);
    t.number(x + 30, 4, 38, 6, invoiceNumber("CASTKA"), Amount, QStringLiteral("big"));
    t.field(x + 70, 4, 10, 6, invoiceText("MENA"), Bold);

    // The exporter's declaration of origin.
    double y = 15;
    t.box(0, y, width, 30);
    t.text(2, y + 1, width - 4, 4.5, s(T_.declaration1), Small);
    t.text(2, y + 5.5, width - 4, 4.5, s(T_.declaration2), Small);
    t.field(2, y + 10, 20, 4.5, invoiceText("PUVOD"), Bold);
    t.text(2, y + 14.5, width - 4, 4.5, s(T_.declaration3), Small);
    t.field(2, y + 21, 40, 4.5, invoiceText("VYSTAVIL"), Text);
    t.field(
        44, y + 21, 40, 4.5, [this] { return firm().Mesto; }, Text);
    t.field(86, y + 21, 30, 4.5, invoiceDate("VYSTAVENI"), Text);
    t.text(width - 70, y + 20, 66, 4.5, QString(66, u'.'), Text, Align::Center);
    t.text(width - 70, y + 24.5, 66, 4.5, s(T_.signature), Small, Align::Center);

    y = appendix(t, *this, y + 33, width, s(T_.note));
    // The final signature line with the name of who issued the invoice.
    t.text(width - 70, y + 8, 66, 4.5, QString(66, u'.'), Text, Align::Center);
    t.field(width - 70, y + 12.5, 66, 4.5, invoiceText("VYSTAVIL"), Small, Align::Center);
    t.setHeight(y + 18);
}

} // namespace tvx::sales
