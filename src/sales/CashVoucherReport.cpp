/*
 * Lays out the cash voucher of an invoice as a single totals band. The constructor names the
 * document after its number, takes the page width from pageLayout and passes it to voucher, which
 * places boxes, texts and fields at coordinates derived from that width. Fixed texts are read when
 * the band is built. Fields and numbers get callables that read the invoice record and its totals.
 * creditNote() switches the labels between the receipt and the payment voucher, and paid() strips
 * the sign so both show a positive amount.
 */
#include "sales/CashVoucherReport.h"

#include "sales/AmountInWords.h"
#include "sales/InvoiceIdentity.h"
#include "sales/InvoiceLayoutParts.h"
#include "sales/VatRates.h"

namespace tvx::sales {

using namespace tvx::print;

namespace {

// Height of one text row, also used as the step between rows throughout the voucher.
constexpr double Line = 4.6;

} // namespace

CashVoucherReport::CashVoucherReport(std::shared_ptr<const InvoiceRecords> records, int year)
    : InvoiceReport(QStringLiteral("Pokladni_doklad"), std::move(records), year)
{
    // The document name is the fixed prefix followed by documentNumber().
    setDocumentName(QStringLiteral("Pokladni_doklad_") + documentNumber());
    // The returned width is what every x position in voucher is computed from.
    const double width = pageLayout(layout());
    layout().pageHeader(5).text(0, 0, 90, 4, QStringLiteral("Vytištěno programem TARVENIX"),
                                FontSmall);
    layout().detail(0); // the items count only in the recapitulation at the end
    voucher(width);
}

Decimal CashVoucherReport::paid() const
{
    const Decimal amount = invoice()["CASTKA"].toDecimal();
    // A credit note's negative CASTKA prints positive; the title, not the sign, says the money
    // goes out.
    return amount.sign() < 0 ? -amount : amount;
}

QString CashVoucherReport::inWords() const
{
    const Decimal amount = paid();
    // Only a CZK currency code gets words; any other currency gets the amount rounded to two
    // places followed by the stored MENA text, trimmed.
    if (currencyCode(invoice()["MENA"].toText()) == QStringLiteral("CZK"))
        return QStringLiteral("Slovy: ") + czechAmountInWords(amount);
    return QStringLiteral("Slovy: ") + QString::fromStdString(amount.rounded(2).toString(2)) +
           u' ' + invoice()["MENA"].toText().trimmed();
}

void CashVoucherReport::voucher(double width)
{
    // The whole voucher is drawn into this band; each y below is an offset inside it.
    Band& t = layout().totals(0);
    // A credit note's money goes out of the till: the voucher is one of payment.
    const bool out = creditNote();
    t.text(0, 0, 120, 10,
           out ? QStringLiteral("Výdajový pokladní doklad")
               : QStringLiteral("Příjmový pokladní doklad"),
           FontTitle);
    t.text(width - 80, 2, 38, 6, QStringLiteral("číslo:"), FontBold, Align::Right);
    // The number box is 40 wide and flush with the right edge, with its "číslo:" label
    // right-aligned just left of it.
    t.box(width - 40, 0.5, 40, 9, 0.4);
    t.text(width - 40, 0.5, 40, 9, documentNumber(), FontBig, Align::Center);

    // Who received: the firm.
    const double half = width / 2 - 1;
    // The firm's lines are fixed texts read now, while the customer's side uses fields fed by
    // callables.
    const CompanyBlock& f = firm();
    double y = 13;
    // With width 180, half is 89 and x is 91, so the boxes span 0..89 and 91..180 with a 2-unit
    // gap.
    t.box(0, y, half, 30);
    t.text(2, y + 0.5, 40, 4, out ? QStringLiteral("Plátce") : QStringLiteral("Příjemce"),
           FontSmall);
    t.text(2, y + 4.5, half - 4, 5, f.Jmeno, FontBold);
    t.text(2, y + 9.5, half - 4, Line, f.Ulice, FontText);
    t.text(2, y + 9.5 + Line, half - 4, Line, f.Mp, FontText);
    t.text(2, y + 10 + 2 * Line, half - 4, Line, QStringLiteral("IČO: ") + f.Ico, FontText);
    t.text(2, y + 10 + 3 * Line, half - 4, Line, QStringLiteral("DIČ: ") + f.Dic, FontText);

    // From whom: the customer.
    const double x = width / 2 + 1;
    t.box(x, y, half, 30, 0.4);
    t.text(x + 2, y + 0.5, 40, 4,
           out ? QStringLiteral("Vyplaceno komu") : QStringLiteral("Přijato od"), FontSmall);
    t.field(x + 2, y + 4.5, half - 4, 5, invoiceText("ODBERATEL"), FontBold);
    t.field(x + 2, y + 9.5, half - 4, Line, invoiceText("ULICE"), FontText);
    t.field(
        x + 2, y + 9.5 + Line, half - 4, Line,
        [this]() -> QString {
            // Trimming the joined text drops the space when PSC or MESTO is empty.
            return QString(invoice()["PSC"].toText().trimmed() + u' ' +
                           invoice()["MESTO"].toText().trimmed())
                .trimmed();
        },
        FontText);
    t.field(
        x + 2, y + 10 + 2 * Line, half - 4, Line,
        [this]() -> QString {
            const QString ico = invoice()["ICO"].toText().trimmed();
            // Without an IČO the line stays empty rather than showing a bare label.
            return ico.isEmpty() ? QString() : QStringLiteral("IČO: ") + ico;
        },
        FontText);

    y += 33;
    t.text(0, y, 30, Line, QStringLiteral("Datum:"), FontText);
    t.field(
        30, y, 50, Line,
        [this] {
            const bool paid = invoice()["ZAPLACENO_KDY"].toInt() != 0;
            // Paid invoices show the payment day and unpaid ones the issue day; invoiceDate
            // returns a callable, invoked here.
            return invoiceDate(paid ? "ZAPLACENO_KDY" : "VYSTAVENI")();
        },
        FontBold);
    y += Line;
    t.text(0, y, 30, Line, QStringLiteral("Účel platby:"), FontText);
    t.field(
        30, y, width - 30, Line,
        [this]() -> QString {
            return (creditNote() ? QStringLiteral("Vrácení platby k dobropisu č. ")
                                 : QStringLiteral("Úhrada faktury č. ")) +
                   documentNumber();
        },
        FontBold);

    // The VAT recapitulation of the invoice.
    y += Line + 3;
    const VatRates& r = rates();
    const double col = 40;
    // The header row spans four columns of col, 160 units in all.
    t.box(0, y, 4 * col, 6, 0.2, true);
    t.text(2, y, col, 6, QStringLiteral("Sazba DPH"), FontBold);
    t.text(col, y, col - 2, 6, QStringLiteral("Základ"), FontBold, Align::Right);
    t.text(2 * col, y, col - 2, 6, QStringLiteral("DPH"), FontBold, Align::Right);
    t.text(3 * col, y, col - 2, 6, QStringLiteral("Celkem"), FontBold, Align::Right);
    y += 6.5;
    // rateRow captures y by reference and advances it by Line, so each call draws the next row;
    // base and vat are copied into the total column's callable.
    auto rateRow = [&](const QString& label, std::function<Decimal()> base,
                       std::function<Decimal()> vat) {
        t.text(2, y, col, Line, label, FontText);
        t.number(col, y, col - 2, Line, base, AmountPicture, FontText);
        t.number(2 * col, y, col - 2, Line, vat, AmountPicture, FontText);
        t.number(
            3 * col, y, col - 2, Line, [base, vat] { return base() + vat(); }, AmountPicture,
            FontText);
        y += Line;
    };
    rateRow(
        QString::number(r.Standard) + QStringLiteral(" %"), [this] { return totals().base22(); },
        [this] { return totals().vat22(); });
    rateRow(
        QString::number(r.Reduced) + QStringLiteral(" %"), [this] { return totals().base5(); },
        [this] { return totals().vat5(); });
    // The untaxed base is whatever of lines() remains after both rated bases, with zero VAT.
    rateRow(
        QStringLiteral("Bez DPH"),
        [this] { return totals().lines() - totals().base22() - totals().base5(); },
        [] { return Decimal(); });
    t.text(2, y, 80, Line, QStringLiteral("Uhrazená záloha:"), FontText);
    // The advance is shown negated, as a deduction in the total column.
    t.number(
        3 * col, y, col - 2, Line, [this] { return -invoice()["ZALOHA"].toDecimal(); },
        AmountPicture, FontText);
    y += Line;
    t.text(2, y, 80, Line, QStringLiteral("Zaokrouhleno:"), FontText);
    t.number(
        3 * col, y, col - 2, Line, [this] { return totals().rounding(); }, AmountPicture, FontText);
    y += Line + 2;

    // The amount in figures and in words.
    t.box(0, y, width, 16, 0.4);
    t.text(2, y + 1, 40, 6,
           out ? QStringLiteral("Celkem vyplaceno:") : QStringLiteral("Celkem přijato:"), FontBold);
    // The figure comes from paid(), so a credit note shows no minus here either.
    t.number(
        40, y + 1, 40, 6, [this] { return paid(); }, AmountPicture, FontBig);
    t.field(82, y + 1, 20, 6, invoiceText("MENA"), FontBold);
    // inWords is passed as a callable, like the other fields in this band.
    t.field(
        2, y + 8.5, width - 4, 6, [this] { return inWords(); }, FontText);
    // The amount box is 16 high, so stepping 19 leaves a gap of 3 before the signatures.
    y += 19;

    // Signatures: who issued, who received the money, who paid.
    const double w = width / 3;
    // Forty dots form each signature line.
    const QString dots(40, u'.');
    const QString labels[] = {QStringLiteral("Vystavil"),
                              out ? QStringLiteral("Vyplatil (pokladník)")
                                  : QStringLiteral("Přijal (pokladník)"),
                              out ? QStringLiteral("Přijal") : QStringLiteral("Zaplatil")};
    // Three columns, each width/3 wide: the dots at y+10 and the label one row below.
    for (int i = 0; i < 3; ++i) {
        t.text(i * w, y + 10, w, Line, dots, FontText, Align::Center);
        t.text(i * w, y + 10 + Line, w, Line, labels[i], FontSmall, Align::Center);
    }
    // The issuer's name sits above the first dotted line, at y+5.
    t.field(0, y + 5, w, Line, invoiceText("VYSTAVIL"), FontText, Align::Center);
    // The labels end at y + 10 + 2 × Line, and the height adds 2 below them.
    t.setHeight(y + 12 + 2 * Line);
}

} // namespace tvx::sales
