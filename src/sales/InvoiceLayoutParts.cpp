#include "sales/InvoiceLayoutParts.h"

#include <QDir>

namespace tvx::sales {

using namespace tvx::print;

namespace {

const QString Text = QStringLiteral("text");
const QString Bold = QStringLiteral("bold");
const QString Small = QStringLiteral("small");

constexpr double Line = 4.3; // one line of the 9-point text
constexpr double Top = 17;   // the blocks' top
constexpr double FirmH = 58; // the firm's block
constexpr double CustomerH = CustomerBottom - 2 - Top;

// Characters of the 9-point text in `mm` (a little less than the average letter needs).
int charactersIn(double mm)
{
    return int(mm / 1.75);
}

void firm(Band& b, const InvoiceReport& r, const HeaderTexts& t, double w)
{
    const CompanyBlock& f = r.firm();
    b.box(0, Top, w, FirmH);
    b.text(2, Top + 0.5, 40, 4, t.Supplier, Small);
    if (!f.Logo.isEmpty())
        b.image(w - 27, Top + 1, 25, 16, QDir::current().absoluteFilePath(f.Logo));
    const double inner = w - 4;
    double y = Top + 4.5;
    b.text(2, y, inner - 26, 5, f.Jmeno, Bold);
    y += 5;
    b.text(2, y, inner - 26, Line, f.Veta, Small);
    y += Line;
    if (t.WithNote)
        b.text(2, y, inner - 26, Line, f.Poznamka, Small);
    y += Line + 1;
    b.text(2, y, inner, Line, f.Ulice, Text);
    y += Line;
    b.text(2, y, inner, Line, f.Mp, Text);
    y += Line + 1;
    b.text(2, y, 22, Line, t.Ico, Text);
    b.text(24, y, 28, Line, f.Ico, Text);
    if (!t.Dic.isEmpty()) {
        b.text(52, y, 10, Line, t.Dic, Text);
        b.text(62, y, inner - 60, Line, f.Dic, Text);
    }
    y += Line;
    b.text(2, y, 30, Line, t.Bank, Text);
    b.text(32, y, inner - 30, Line, f.Banka, Text);
    y += Line;
    b.text(2, y, 30, Line, t.Account, Text);
    b.text(32, y, inner - 30, Line, f.Ucet, Bold);
    y += Line;
    b.text(2, y, 16, Line, QStringLiteral("Internet:"), Text);
    b.text(18, y, 14, Line, QStringLiteral("E-mail:"), Text);
    b.text(32, y, inner - 30, Line, f.EMail, Text);
    y += Line;
    b.text(18, y, 14, Line, QStringLiteral("WWW:"), Text);
    b.text(32, y, inner - 30, Line, f.Www, Text);
    y += Line;
    b.text(2, y, inner, Line, f.Tel1, Text);
    y += Line;
    b.text(2, y, inner, Line, f.Tel2, Text);
}

void customer(Band& b, const InvoiceReport& r, const HeaderTexts& t, double x, double w)
{
    b.box(x, Top, w, CustomerH, 0.4);
    b.text(x + 2, Top + 0.5, 40, 4, t.Customer, Small);
    const double inner = w - 4;
    double y = Top + 4.5;
    b.field(x + 2, y, inner, 5, r.invoiceText("ODBERATEL"), Bold);
    y += 5;
    b.field(x + 2, y, inner, Line, r.invoiceText("ULICE"), Text);
    y += Line;
    b.field(x + 2, y, 14, Line, r.invoiceText("PSC"), Text);
    b.field(x + 16, y, inner - 14, Line, r.invoiceText("MESTO"), Text);
    y += Line;
    b.field(x + 2, y, inner, Line, r.invoiceText("STAT"), Text);
    y += Line + 0.5;
    const double half = inner / 2;
    if (t.CustomerIds)
        b.text(x + 2, y, 10, Line, t.Ico, Text)
            .field(x + 12, y, half - 10, Line, r.invoiceText("ICO"), Text);
    b.text(x + 2 + half, y, 10, Line, t.Phone, Text)
        .field(x + 12 + half, y, half - 10, Line, r.invoiceText("TELEFON1"), Text);
    y += Line;
    if (t.CustomerIds)
        b.text(x + 2, y, 10, Line, QStringLiteral("DIČ:"), Text)
            .field(x + 12, y, half - 10, Line, r.invoiceText("DIC"), Text);
    b.text(x + 2 + half, y, 10, Line, t.Fax, Text)
        .field(x + 12 + half, y, half - 10, Line, r.invoiceText("FAX"), Text);
}

} // namespace

double pageLayout(ReportLayout& l)
{
    l.paper(210, 297).margins(12, 10, 12, 10);
    l.font(Text, QStringLiteral("Arial CE"), 9)
        .font(Bold, QStringLiteral("Arial CE"), 9, print::Bold)
        .font(Small, QStringLiteral("Arial CE"), 7)
        .font(QStringLiteral("big"), QStringLiteral("Arial CE"), 11, print::Bold)
        .font(QStringLiteral("title"), QStringLiteral("Arial CE"), 18, print::Bold);
    return 186;
}

double firmAndCustomer(Band& b, const InvoiceReport& r, const HeaderTexts& t, double width)
{
    b.text(0, 0, 90, 4, QStringLiteral("Vytištěno programem TARVENIX"), Small);
    b.pageNumber(width - 40, 0, 40, 4, t.Page, Small, Align::Right);
    b.text(0, 5, 80, 10, t.Heading, QStringLiteral("title"));
    b.text(width - 100, 7, 58, 6, t.Number, Bold, Align::Right);
    b.box(width - 40, 5.5, 40, 9, 0.4);
    const QString number = r.documentNumber();
    b.text(width - 40, 5.5, 40, 9, number, QStringLiteral("big"), Align::Center);
    const double half = width / 2 - 1;
    firm(b, r, t, half);
    customer(b, r, t, width / 2 + 1, half);
    return Top + FirmH;
}

double openingText(Band& b, const InvoiceReport& r, double top, double width)
{
    const QStringList lines =
        wrappedLines(r.invoice()["TEXT_FAKTURY"].toText().trimmed(), charactersIn(width));
    for (const QString& line : lines) {
        b.text(0, top, width, Line, line, Text);
        top += Line;
    }
    return top + (lines.isEmpty() ? 0 : 1.5);
}

double appendix(Band& b, const InvoiceReport& r, double top, double width, const QString& label)
{
    const QStringList lines =
        wrappedLines(plainAppendix(r.invoice()["DODATEK"].toText()), charactersIn(width));
    if (lines.isEmpty())
        return top;
    b.text(0, top, width, Line, label, Bold);
    top += Line;
    for (const QString& line : lines) {
        b.text(0, top, width, Line, line, Text);
        top += Line;
    }
    return top + 1;
}

double signatures(Band& b, double top, double width, const QString& left, const QString& right)
{
    const double w = 70;
    const QString dots(60, u'.');
    b.text(0, top + 8, w, Line, dots, Text, Align::Center);
    b.text(0, top + 8 + Line, w, Line, left, Small, Align::Center);
    b.text(width - w, top + 8, w, Line, dots, Text, Align::Center);
    b.text(width - w, top + 8 + Line, w, Line, right, Small, Align::Center);
    return top + 8 + 2 * Line + 1;
}

Columns czechColumns(double width)
{
    return {7, 35, 90, 118, 138, 147, width - 30};
}

} // namespace tvx::sales
