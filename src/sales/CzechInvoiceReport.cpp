/*
 * Lays out the Czech invoice, or the preferential one, as three bands built once in the
 * constructor. The page header holds the firm, the customer, the dates and the column titles. The
 * detail band prints one line per item. The totals band holds the VAT recapitulation, the QR
 * payment, the amounts, the appendix, the optional declaration and the signatures. Header and
 * detail take their column edges from czechColumns(width), so each title sits over its cells.
 * Values are handed to the bands as callables, such as lambdas over totals(), so each is read when
 * the band asks for it.
 */
#include "sales/CzechInvoiceReport.h"

#include "sales/InvoiceLayoutParts.h"
#include "sales/QrPaymentBand.h"

namespace tvx::sales {

using namespace tvx::print;

// The preferential flag picks the procedure name passed to InvoiceReport. Preferential_ is
// initialised before the body runs, so headerBand and totalsBand can already read it.
CzechInvoiceReport::CzechInvoiceReport(std::shared_ptr<const InvoiceRecords> records, int year,
                                       bool preferential)
    : InvoiceReport(preferential ? QStringLiteral("Tisk_faktury_PV")
                                 : QStringLiteral("Tisk_faktury_CZ"),
                    std::move(records), year),
      Preferential_(preferential)
{
    // pageLayout gives the usable width, and each band is laid out against that one value.
    const double width = pageLayout(layout());
    headerBand(width);
    detailBand(width);
    totalsBand(width);
}

void CzechInvoiceReport::headerBand(double width)
{
    // The header starts with height 0 and gets its real height at the end, from the bottom that
    // columnTitles returns.
    Band& h = layout().pageHeader(0);
    // The last member is true only for the plain invoice; the preferential one passes false.
    const HeaderTexts t{creditNote() ? QStringLiteral("DOBROPIS") : QStringLiteral("FAKTURA"),
                        QStringLiteral("Daňový doklad číslo:"),
                        QStringLiteral("Strana: %1"),
                        QStringLiteral("Dodavatel"),
                        QStringLiteral("Odběratel"),
                        QStringLiteral("IČO:"),
                        QStringLiteral("DIČ:"),
                        QStringLiteral("Bankovní spojení:"),
                        QStringLiteral("Č. účtu:"),
                        !Preferential_};
    // firmAndCustomer answers the y below the firm and customer block, which is where the next
    // parts start.
    double y = firmAndCustomer(h, *this, t, width);

    // Dates and who issued the invoice, under the customer.
    const double row = besideTheFirm(
        h, width, 52,
        {{QStringLiteral("Doklad vystaven:"), invoiceDate("VYSTAVENI")},
         {QStringLiteral("Uskutečnění zdanitelného plnění:"), invoiceDate("ZD_PLNENI")},
         {QStringLiteral("Splatnost:"), invoiceDate("SPLATNOST")},
         {QStringLiteral("Forma úhrady:"), invoiceText("FORMA_UHRADY")},
         {QStringLiteral("Doklad vystavil:"), invoiceText("VYSTAVIL")}});
    // The box is placed by hand, not from besideTheFirm's result. 2 * 4.6 steps down to the third
    // of the rows above, Splatnost, so reordering or adding rows there leaves the box on the wrong
    // row.
    h.box(width / 2 + 2 + 51, CustomerBottom + 2 * 4.6, 36, 4.5); // the due date
    // The next part starts 2 below whichever is lower, the customer block or the date rows.
    y = std::max(y, row) + 2;
    y = openingText(h, *this, y, width);

    // Each column's width is the next column's edge minus its own. The right-aligned price and
    // total columns give up 1 on the right, so their figures keep clear of the next column or the
    // page edge.
    const Columns c = czechColumns(width);
    h.setHeight(columnTitles(
        h, y, width,
        {{c.orderNo, c.name - c.orderNo, QStringLiteral("Obj. číslo")},
         {c.name, c.quantity - c.name, QStringLiteral("Kategorie / Název zboží")},
         {c.quantity, c.price - c.quantity, QStringLiteral("Množství / MJ")},
         {c.price, c.vat - c.price - 1, QStringLiteral("Cena/MJ"), Align::Right},
         {c.vat, c.discount - c.vat, QStringLiteral("DPH"), Align::Right},
         {c.discount, c.total - c.discount, QStringLiteral("Sleva"), Align::Right},
         {c.total, width - c.total - 1, QStringLiteral("Celkem bez DPH"), Align::Right}}));
}

void CzechInvoiceReport::detailBand(double width)
{
    // Uses the same edges as the header titles, so the cells line up under them.
    const Columns c = czechColumns(width);
    Band& d = layout().detail(ItemHeight);
    // The order number and name cells, which fill the space up to the quantity column.
    itemIdentity(d, *this, c.orderNo, c.name, c.quantity - c.name, width);
    // Quantity and unit share the quantity column: 18 for the number, a gap of 1, then 9 for the
    // unit.
    d.number(c.quantity, 0, 18, 4.5, itemNumber("MNOZSTVI"), QStringLiteral("@N-9_`2"), FontText);
    d.field(c.quantity + 19, 0, 9, 4.5, itemText("NOVA_MJ"), FontText);
    d.number(c.price, 0, c.vat - c.price - 1, 4.5, itemNumber("NOVA_CENA"),
             QStringLiteral("@N-11_`2"), FontText);
    d.number(c.vat, 0, c.discount - c.vat, 4.5, itemNumber("NOVE_DPH"), QStringLiteral("@P<# %P"),
             FontText);
    d.number(c.discount, 0, c.total - c.discount, 4.5, itemNumber("SLEVA"),
             QStringLiteral("@P<<# %P"), FontText);
    // The line total comes from totals(), not from an item field.
    d.number(
        c.total, 0, width - c.total - 1, 4.5, [this] { return totals().itemTotal(); },
        AmountPicture, FontText);
}

// Answers the band's height, which is also set on the band.
double CzechInvoiceReport::totalsBand(double width)
{
    Band& t = layout().totals(0);
    // One currency callable is placed beside every amount.
    const auto currency = invoiceText("MENA");
    const VatRates& r = rates();
    // A rule across the top separates the totals from the last item line.
    t.line(0, 1, width, 1, 0.3);

    // The VAT recapitulation on the left.
    const double groupW = 78;
    // Draws one VAT group in a box 15 high: the title, then the base at +5 and the VAT at +9.8.
    // Labels start at 2, amounts fill 32 to 64, and the currency fills 65 to 76, inside the group
    // width of 78.
    auto vatGroup = [&](double top, const QString& title, const QString& baseLabel,
                        std::function<Decimal()> base, const QString& vatLabelText,
                        std::function<Decimal()> vat) {
        t.box(0, top, groupW, 15);
        t.text(2, top + 0.5, groupW - 4, 4.5, title, FontBold);
        t.text(2, top + 5, 30, 4.5, baseLabel, FontText);
        t.number(32, top + 5, 32, 4.5, std::move(base), AmountPicture, FontText);
        t.field(65, top + 5, 11, 4.5, currency, FontText);
        t.text(2, top + 9.8, 30, 4.5, vatLabelText, FontText);
        t.number(32, top + 9.8, 32, 4.5, std::move(vat), AmountPicture, FontText);
        t.field(65, top + 9.8, 11, 4.5, currency, FontText);
    };
    // The first box spans 3 to 18. The second starts at 20, after a gap of 2, and ends at 35.
    // Every label goes through vatLabel with the current rates.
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
    // The amount block starts 72 from the right: label 34, number at +34 (28 wide), currency at
    // +63 (9 wide), so the currency ends exactly at width.
    t.text(x, 4, 34, 5, QStringLiteral("Uhrazená záloha:"), FontText);
    t.number(x + 34, 4, 28, 5, invoiceNumber("ZALOHA"), AmountPicture, FontText);
    t.field(x + 63, 4, 9, 5, currency, FontText);
    t.text(x, 10, 34, 5, QStringLiteral("Zaokrouhleno:"), FontText);
    t.number(
        x + 34, 10, 28, 5, [this] { return totals().rounding(); }, AmountPicture, FontText);
    t.field(x + 63, 10, 9, 5, currency, FontText);
    // The total due is framed from x - 1 with width 73, so the frame also ends at width. It spans
    // 19 to 27.
    t.box(x - 1, 19, 73, 8, 0.4);
    t.text(x, 20, 34, 6, QStringLiteral("Celkem k úhradě :"), FontBold);
    t.number(x + 31, 20, 31, 6, invoiceNumber("CASTKA"), AmountPicture, FontBig);
    t.field(x + 63, 20, 9, 6, currency, FontBold);

    // The appendix starts at 38, which is 3 below the second VAT box ending at 35.
    double y = appendix(t, *this, 38, width, QStringLiteral("Poznámka"));
    // The declaration is 28 high and starts at y + 2. Adding 32 leaves 2 below it, before the
    // signatures begin at y + 4.
    if (Preferential_) {
        declaration(t, y + 2, width);
        y += 32;
    }
    y = signatures(t, y + 4, width, QStringLiteral("Převzal"), QStringLiteral("Podpis"));
    // The band's height is the bottom of the signature lines.
    t.setHeight(y);
    return y;
}

// Draws the exporter's declaration in a box 28 high. The sentence runs over a fixed line and a
// field that ends with the invoice's origin. Below it, at +17, come the firm's town, who issued
// the invoice and the issue date, with the dotted signature line on the right.
void CzechInvoiceReport::declaration(Band& t, double top, double width)
{
    t.box(0, top, width, 28);
    t.text(2, top + 0.5, 80, 4.5, QStringLiteral("Preferenční věta"), FontBold);
    t.text(2, top + 5, width - 4, 4.5,
           QStringLiteral("Vývozce výrobků uvedených v tomto dokumentu prohlašuje, že kromě "
                          "zřetelně označených mají"),
           FontText);
    t.field(
        2, top + 9.5, width - 4, 4.5,
        [this]() -> QString {
            // The origin is trimmed so the field's padding does not follow the text.
            return QStringLiteral("tyto výrobky preferenční původ v ") +
                   invoice()["PUVOD"].toText().trimmed();
        },
        FontText);
    t.field(
        2, top + 17, 40, 4.5, [this] { return firm().Mesto; }, FontText);
    t.field(44, top + 17, 40, 4.5, invoiceText("VYSTAVIL"), FontText);
    t.field(86, top + 17, 30, 4.5, invoiceDate("VYSTAVENI"), FontText);
    // 66 dots centred in a cell 66 wide that starts 70 from the right, leaving 4 free at the edge.
    t.text(width - 70, top + 17, 66, 4.5, QString(66, u'.'), FontText, Align::Center);
    t.text(width - 70, top + 21.5, 66, 4.5, QStringLiteral("Podpis vývozce"), FontSmall,
           Align::Center);
}

} // namespace tvx::sales
