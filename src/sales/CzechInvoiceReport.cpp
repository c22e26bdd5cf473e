#include "sales/CzechInvoiceReport.h"

#include "sales/InvoiceLayoutParts.h"
#include "sales/QrPaymentBand.h"

namespace tvx::sales {

using namespace tvx::print;

namespace {

const QString Amount = QStringLiteral("@N-14_`2");
const QString Text = QStringLiteral("text");
const QString Bold = QStringLiteral("bold");
const QString Small = QStringLiteral("small");

} // namespace

CzechInvoiceReport::CzechInvoiceReport(std::shared_ptr<const InvoiceRecords> records, int year,
                                       bool preferential)
    : InvoiceReport(preferential ? QStringLiteral("Tisk_faktury_PV")
                                 : QStringLiteral("Tisk_faktury_CZ"),
                    std::move(records), year),
      Preferential_(preferential)
{
    const double width = pageLayout(layout());
    headerBand(width);
    detailBand(width);
    totalsBand(width);
}

void CzechInvoiceReport::headerBand(double width)
{
    Band& h = layout().pageHeader(0);
    HeaderTexts t;
    t.Heading = creditNote() ? QStringLiteral("DOBROPIS") : QStringLiteral("FAKTURA");
    t.Number = QStringLiteral("Daňový doklad číslo:");
    t.Page = QStringLiteral("Strana: %1");
    t.Supplier = QStringLiteral("Dodavatel");
    t.Customer = QStringLiteral("Odběratel");
    t.Ico = QStringLiteral("IČO:");
    t.Dic = QStringLiteral("DIČ:");
    t.Bank = QStringLiteral("Bankovní spojení:");
    t.Account = QStringLiteral("Č. účtu:");
    t.Phone = QStringLiteral("Tel.:");
    t.Fax = QStringLiteral("FAX:");
    t.WithNote = !Preferential_;
    double y = firmAndCustomer(h, *this, t, width);

    // Dates and who issued the invoice, under the customer.
    const double x = width / 2 + 2;
    const double labels = 52;
    const struct {
        const char16_t* label;
        const char* field;
        bool date;
    } rows[] = {{u"Doklad vystaven:", "VYSTAVENI", true},
                {u"Uskutečnění zdanitelného plnění:", "ZD_PLNENI", true},
                {u"Splatnost:", "SPLATNOST", true},
                {u"Forma úhrady:", "FORMA_UHRADY", false},
                {u"Doklad vystavil:", "VYSTAVIL", false}};
    double row = CustomerBottom;
    for (const auto& r : rows) {
        h.text(x, row, labels, 4.5, QString::fromUtf16(r.label), Text);
        h.field(x + labels, row, 38, 4.5, r.date ? invoiceDate(r.field) : invoiceText(r.field),
                Bold);
        if (QStringView(r.label) == u"Splatnost:")
            h.box(x + labels - 1, row, 36, 4.5);
        row += 4.6;
    }
    y = std::max(y, row) + 2;
    y = openingText(h, *this, y, width);

    const Columns c = czechColumns(width);
    h.box(0, y, width, 6, 0.2, true);
    h.text(c.orderNo, y, 28, 6, QStringLiteral("Obj. číslo"), Bold);
    h.text(c.name, y, 60, 6, QStringLiteral("Kategorie / Název zboží"), Bold);
    h.text(c.quantity, y, 28, 6, QStringLiteral("Množství / MJ"), Bold);
    h.text(c.price, y, c.vat - c.price - 1, 6, QStringLiteral("Cena/MJ"), Bold, Align::Right);
    h.text(c.vat, y, c.discount - c.vat, 6, QStringLiteral("DPH"), Bold, Align::Right);
    h.text(c.discount, y, c.total - c.discount, 6, QStringLiteral("Sleva"), Bold, Align::Right);
    h.text(c.total, y, width - c.total - 1, 6, QStringLiteral("Celkem bez DPH"), Bold,
           Align::Right);
    h.setHeight(y + 7);
}

void CzechInvoiceReport::detailBand(double width)
{
    const Columns c = czechColumns(width);
    Band& d = layout().detail(9);
    d.number(
        0, 0, c.orderNo - 1, 4.5, [this] { return Decimal(totals().count()); },
        QStringLiteral("@P<<#P"), Text, Align::Left);
    d.field(c.orderNo, 0, c.name - c.orderNo, 4.5, itemText("NOVE_OBJ_CISLO"), Text);
    d.field(c.name, 0, c.quantity - c.name, 4.5, itemText("NOVA_KATEGORIE"), Small);
    d.field(c.name, 4.2, c.quantity - c.name + 30, 4.5, itemText("NOVY_NAZEV"), Text);
    d.number(c.quantity, 0, 18, 4.5, itemNumber("MNOZSTVI"), QStringLiteral("@N-9_`2"), Text);
    d.field(c.quantity + 19, 0, 9, 4.5, itemText("NOVA_MJ"), Text);
    d.number(c.price, 0, c.vat - c.price - 1, 4.5, itemNumber("NOVA_CENA"),
             QStringLiteral("@N-11_`2"), Text);
    d.number(c.vat, 0, c.discount - c.vat, 4.5, itemNumber("NOVE_DPH"), QStringLiteral("@P<# %P"),
             Text);
    d.number(c.discount, 0, c.total - c.discount, 4.5, itemNumber("SLEVA"),
             QStringLiteral("@P<<# %P"), Text);
    d.number(
        c.total, 0, width - c.total - 1, 4.5, [this] { return totals().itemTotal(); }, Amount,
        Text);
    d.line(0, 8.8, width, 8.8, 0.1);
}

double CzechInvoiceReport::totalsBand(double width)
{
    Band& t = layout().totals(0);
    const auto currency = invoiceText("MENA");
    const VatRates& r = rates();
    t.line(0, 1, width, 1, 0.3);

    // The VAT recapitulation on the left.
    const double groupW = 78;
    auto vatGroup = [&](double top, const QString& title, const QString& baseLabel,
                        std::function<Decimal()> base, const QString& vatLabelText,
                        std::function<Decimal()> vat) {
        t.box(0, top, groupW, 15);
        t.text(2, top + 0.5, groupW - 4, 4.5, title, Bold);
        t.text(2, top + 5, 30, 4.5, baseLabel, Text);
        t.number(32, top + 5, 32, 4.5, std::move(base), Amount, Text);
        t.field(65, top + 5, 11, 4.5, currency, Text);
        t.text(2, top + 9.8, 30, 4.5, vatLabelText, Text);
        t.number(32, top + 9.8, 32, 4.5, std::move(vat), Amount, Text);
        t.field(65, top + 9.8, 11, 4.5, currency, Text);
    };
    vatGroup(
        3, vatLabel(u"Sazba 5% DPH", r), vatLabel(u"Základ DPH 5% :", r),
        [this] { return totals().base5(); }, vatLabel(u"DPH 5% :", r),
        [this] { return totals().vat5(); });
    vatGroup(
        20, vatLabel(u"Sazba 22% DPH", r), vatLabel(u"Základ DPH 22%:", r),
        [this] { return totals().base22(); }, vatLabel(u"DPH 22% :", r),
        [this] { return totals().vat22(); });

    // The QR payment between the recapitulation and the amounts.
    placeQrPayment(t, groupW + 4, 3, 30, invoice(), company(), year());

    // The amounts on the right.
    const double x = width - 72;
    t.text(x, 4, 34, 5, QStringLiteral("Uhrazena záloha:"), Text);
    t.number(x + 34, 4, 28, 5, invoiceNumber("ZALOHA"), Amount, Text);
    t.field(x + 63, 4, 9, 5, currency, Text);
    t.text(x, 10, 34, 5, QStringLiteral("Zaokrouhleno:"), Text);
    t.number(
        x + 34, 10, 28, 5, [this] { return totals().rounding(); }, Amount, Text);
    t.field(x + 63, 10, 9, 5, currency, Text);
    t.box(x - 1, 19, 73, 8, 0.4);
    t.text(x, 20, 34, 6, QStringLiteral("Celkem k úhradě :"), Bold);
    t.number(x + 31, 20, 31, 6, invoiceNumber("CASTKA"), Amount, QStringLiteral("big"));
    t.field(x + 63, 20, 9, 6, currency, Bold);

    double y = appendix(t, *this, 38, width, QStringLiteral("Poznámka"));
    if (Preferential_) {
        declaration(t, y, width);
        y += 30;
    }
    y = signatures(t, y + 4, width, QStringLiteral("Převzal"), QStringLiteral("Podpis"));
    t.setHeight(y);
    return y;
}

void CzechInvoiceReport::declaration(Band& t, double top, double width)
{
    t.box(0, top, width, 28);
    t.text(2, top + 0.5, 80, 4.5, QStringLiteral("Preferenční věta"), Bold);
    t.text(2, top + 5, width - 4, 4.5,
           QStringLiteral("Vývozce výrobků uvedených v tomto dokumentu prohlašuje, že kromě "
                          "zřetelně označených mají"),
           Text);
    t.field(
        2, top + 9.5, width - 4, 4.5,
        [this]() -> QString {
            return QStringLiteral("tyto výrobky preferenční původ v ") +
                   invoice()["PUVOD"].toText().trimmed();
        },
        Text);
    t.field(
        2, top + 17, 40, 4.5, [this] { return firm().Mesto; }, Text);
    t.field(44, top + 17, 40, 4.5, invoiceText("VYSTAVIL"), Text);
    t.field(86, top + 17, 30, 4.5, invoiceDate("VYSTAVENI"), Text);
    t.text(width - 70, top + 17, 66, 4.5, QString(66, u'.'), Text, Align::Center);
    t.text(width - 70, top + 21.5, 66, 4.5, QStringLiteral("Podpis vývozce"), Small, Align::Center);
}

} // namespace tvx::sales
