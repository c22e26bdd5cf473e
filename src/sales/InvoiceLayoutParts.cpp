/*
 * Draws the shared parts of the invoice pages into a band at fixed millimetre coordinates: the
 * page setup, the header with the firm's and the customer's blocks, wrapped texts, label rows,
 * column titles, an item's first columns and signature lines. Each drawing function takes a top
 * and returns the next free top, so callers chain them down the page. The firm's block sits in the
 * left half and the customer's block in the right, both starting at Top.
 */
#include "sales/InvoiceLayoutParts.h"

#include <QDir>
#include <QImageReader>

namespace tvx::sales {

using namespace tvx::print;

namespace {

constexpr double Line = 4.3; // one line of the 9-point text
constexpr double Top = 17;   // the blocks' top
constexpr double FirmH = 58; // the firm's block
// 52 − 2 − 17 = 33 mm, so the customer's block ends 2 mm above CustomerBottom, where the rows
// beside the firm start.
constexpr double CustomerH = CustomerBottom - 2 - Top;

// Characters of the 9-point text in `mm` (a little less than the average letter needs).
int charactersIn(double mm)
{
    // A width of 186 mm gives 106 characters per line.
    return int(mm / 1.75);
}

void firm(Band& b, const InvoiceReport& r, const HeaderTexts& t, double w)
{
    const CompanyBlock& f = r.firm();
    b.box(0, Top, w, FirmH);
    b.text(2, Top + 0.5, 40, 4, t.Supplier, FontSmall);
    if (!f.Logo.isEmpty()) {
        // The logo keeps its proportions inside its corner of the block.
        const QString file = QDir::current().absoluteFilePath(f.Logo);
        const QSizeF size =
            QSizeF(QImageReader(file).size()).scaled(QSizeF(25, 16), Qt::KeepAspectRatio);
        if (!size.isEmpty())
            b.image(w - 2 - size.width(), Top + 1, size.width(), size.height(), file);
    }
    // The first three lines stop 26 mm short of the inner width, leaving room for a logo of up to
    // 25 mm.
    const double inner = w - 4;
    double y = Top + 4.5;
    b.text(2, y, inner - 26, 5, f.Jmeno, FontBold);
    y += 5;
    b.text(2, y, inner - 26, Line, f.Veta, FontSmall);
    y += Line;
    // Without the note this line stays blank, but y still advances so the rows below keep their
    // places.
    if (t.WithNote)
        b.text(2, y, inner - 26, Line, f.Poznamka, FontSmall);
    y += Line + 1;
    b.text(2, y, inner, Line, f.Ulice, FontText);
    y += Line;
    b.text(2, y, inner, Line, f.Mp, FontText);
    y += Line + 1;
    b.text(2, y, 22, Line, t.Ico, FontText);
    b.text(24, y, 28, Line, f.Ico, FontText);
    // With the Dic label empty, the firm's VAT number is left out of the row entirely.
    if (!t.Dic.isEmpty()) {
        b.text(52, y, 10, Line, t.Dic, FontText);
        b.text(62, y, inner - 60, Line, f.Dic, FontText);
    }
    y += Line;
    b.text(2, y, 30, Line, t.Bank, FontText);
    b.text(32, y, inner - 30, Line, f.Banka, FontText);
    y += Line;
    b.text(2, y, 30, Line, t.Account, FontText);
    b.text(32, y, inner - 30, Line, f.Ucet, FontBold);
    y += Line;
    // The "Internet:" label sits on the E-mail row only; the E-mail and WWW rows share the value
    // column at 32 mm.
    b.text(2, y, 16, Line, QStringLiteral("Internet:"), FontText);
    b.text(18, y, 14, Line, QStringLiteral("E-mail:"), FontText);
    b.text(32, y, inner - 30, Line, f.EMail, FontText);
    y += Line;
    b.text(18, y, 14, Line, QStringLiteral("WWW:"), FontText);
    b.text(32, y, inner - 30, Line, f.Www, FontText);
    y += Line;
    b.text(2, y, inner, Line, f.Tel1, FontText);
    y += Line;
    b.text(2, y, inner, Line, f.Tel2, FontText);
}

void customer(Band& b, const InvoiceReport& r, const HeaderTexts& t, double x, double w)
{
    b.box(x, Top, w, CustomerH, 0.4);
    b.text(x + 2, Top + 0.5, 40, 4, t.Customer, FontSmall);
    const double inner = w - 4;
    double y = Top + 4.5;
    b.field(x + 2, y, inner, 5, r.invoiceText("ODBERATEL"), FontBold);
    y += 5;
    b.field(x + 2, y, inner, Line, r.invoiceText("ULICE"), FontText);
    y += Line;
    b.field(x + 2, y, 14, Line, r.invoiceText("PSC"), FontText);
    b.field(x + 16, y, inner - 14, Line, r.invoiceText("MESTO"), FontText);
    y += Line;
    b.field(x + 2, y, inner, Line, r.invoiceText("STAT"), FontText);
    y += Line + 0.5;
    // Labels are 10 mm wide and values start 12 mm into each half. The phone and fax in the right
    // half print even when CustomerIds hides the IČO and DIČ.
    const double half = inner / 2;
    if (t.CustomerIds)
        b.text(x + 2, y, 10, Line, t.Ico, FontText)
            .field(x + 12, y, half - 10, Line, r.invoiceText("ICO"), FontText);
    b.text(x + 2 + half, y, 10, Line, t.Phone, FontText)
        .field(x + 12 + half, y, half - 10, Line, r.invoiceText("TELEFON1"), FontText);
    y += Line;
    if (t.CustomerIds)
        b.text(x + 2, y, 10, Line, QStringLiteral("DIČ:"), FontText)
            .field(x + 12, y, half - 10, Line, r.invoiceText("DIC"), FontText);
    b.text(x + 2 + half, y, 10, Line, t.Fax, FontText)
        .field(x + 12 + half, y, half - 10, Line, r.invoiceText("FAX"), FontText);
}

} // namespace

double pageLayout(ReportLayout& l)
{
    l.paper(210, 297).margins(12, 10, 12, 10);
    l.font(FontText, QStringLiteral("Arial CE"), 9)
        .font(FontBold, QStringLiteral("Arial CE"), 9, print::Bold)
        .font(FontSmall, QStringLiteral("Arial CE"), 7)
        .font(FontBig, QStringLiteral("Arial CE"), 11, print::Bold)
        .font(FontTitle, QStringLiteral("Arial CE"), 18, print::Bold);
    // The 210 mm paper less the two 12 mm margins.
    return 186;
}

double firmAndCustomer(Band& b, const InvoiceReport& r, const HeaderTexts& t, double width)
{
    b.text(0, 0, 90, 4, QStringLiteral("Vytištěno programem TARVENIX"), FontSmall);
    b.pageNumber(width - 40, 0, 40, 4, t.Page, FontSmall, Align::Right);
    b.text(0, 5, 80, 10, t.Heading, FontTitle);
    b.text(width - 100, 7, 58, 6, t.Number, FontBold, Align::Right);
    b.box(width - 40, 5.5, 40, 9, 0.4);
    const QString number = r.documentNumber();
    b.text(width - 40, 5.5, 40, 9, number, FontBig, Align::Center);
    // Each block is a millimetre short of half the width, leaving a 2 mm gap between them.
    const double half = width / 2 - 1;
    firm(b, r, t, half);
    customer(b, r, t, width / 2 + 1, half);
    // 17 + 58 = 75. The firm's block is the taller one, so this is the header's lower edge, beside
    // which besideTheFirm places its rows.
    return Top + FirmH;
}

double openingText(Band& b, const InvoiceReport& r, double top, double width)
{
    const QStringList lines =
        wrappedLines(r.invoice()["TEXT_FAKTURY"].toText().trimmed(), charactersIn(width));
    for (const QString& line : lines) {
        b.text(0, top, width, Line, line, FontText);
        top += Line;
    }
    // The 1.5 mm gap after the text is added only when there is text.
    return top + (lines.isEmpty() ? 0 : 1.5);
}

double appendix(Band& b, const InvoiceReport& r, double top, double width, const QString& label)
{
    const QStringList lines =
        wrappedLines(plainAppendix(r.invoice()["DODATEK"].toText()), charactersIn(width));
    // No appendix text means no label either.
    if (lines.isEmpty())
        return top;
    b.text(0, top, width, Line, label, FontBold);
    top += Line;
    for (const QString& line : lines) {
        b.text(0, top, width, Line, line, FontText);
        top += Line;
    }
    return top + 1;
}

double signatures(Band& b, double top, double width, const QString& left, const QString& right)
{
    const double w = 70;
    const QString dots(60, u'.');
    b.text(0, top + 8, w, Line, dots, FontText, Align::Center);
    b.text(0, top + 8 + Line, w, Line, left, FontSmall, Align::Center);
    b.text(width - w, top + 8, w, Line, dots, FontText, Align::Center);
    b.text(width - w, top + 8 + Line, w, Line, right, FontSmall, Align::Center);
    // The dotted lines sit 8 mm below top with the captions under them, then 1 mm of space: top +
    // 17.6 in all.
    return top + 8 + 2 * Line + 1;
}

double besideTheFirm(Band& b, double width, double labelWidth,
                     const std::vector<LabelledValue>& rows)
{
    // One millimetre left of where the text in the customer's block starts. Rows are 4.6 mm apart,
    // so three rows end at 52 + 13.8 = 65.8. A row without a value function prints only its label.
    const double x = width / 2 + 2;
    double y = CustomerBottom;
    for (const LabelledValue& r : rows) {
        b.text(x, y, labelWidth, 4.5, r.label, FontText);
        if (r.value)
            b.field(x + labelWidth, y, width - x - labelWidth, 4.5, r.value, FontBold);
        y += 4.6;
    }
    return y;
}

double columnTitles(Band& b, double top, double width, const std::vector<ColumnTitle>& titles)
{
    // A filled box 6 mm high. The returned top leaves 1 mm below it.
    b.box(0, top, width, 6, 0.2, true);
    for (const ColumnTitle& t : titles)
        b.text(t.x, top, t.w, 6, t.text, FontBold, t.align);
    return top + 7;
}

void itemIdentity(Band& d, const InvoiceReport& r, double orderNo, double name, double nameWidth,
                  double width)
{
    // The line number is a function, so it is read from the totals' count each time the band
    // prints.
    d.number(
        0, 0, orderNo - 1, 4.5, [&r] { return Decimal(r.totals().count()); },
        QStringLiteral("@P<<#P"), FontText, Align::Left);
    d.field(orderNo, 0, name - orderNo, 4.5, r.itemText("NOVE_OBJ_CISLO"), FontText);
    d.field(name, 0, nameWidth, 4.5, r.itemText("NOVA_KATEGORIE"), FontSmall);
    // The name starts 4.2 mm down, under the small category line. The rule lies 0.2 mm above the
    // item's 9 mm height.
    d.field(name, 4.2, nameWidth, 4.5, r.itemText("NOVY_NAZEV"), FontText);
    d.line(0, ItemHeight - 0.2, width, ItemHeight - 0.2, 0.1);
}

Columns czechColumns(double width)
{
    // The total column starts 30 mm before the right edge, at 156 mm for a width of 186.
    return {7, 35, 88, 114, 134, 146, width - 30};
}

} // namespace tvx::sales
