#pragma once
// The parts the layouts of an invoice share: the page and its fonts, the firm's and the
// customer's blocks, the opening text, the appendix and the signature lines. Each part places
// its items in a band from a given top (millimetres) and answers where it ends.

#include "print/ReportLayout.h"
#include "sales/InvoiceReport.h"

namespace tvx::sales {

// The fonts of the layouts and the picture of their amounts.
inline const QString FontText = QStringLiteral("text");
inline const QString FontBold = QStringLiteral("bold");
inline const QString FontSmall = QStringLiteral("small");
inline const QString FontBig = QStringLiteral("big");
inline const QString FontTitle = QStringLiteral("title");
inline const QString AmountPicture = QStringLiteral("@N-14_`2");

// A4 upright with the fonts "text", "bold", "small", "big" and "title"; the printable width.
double pageLayout(print::ReportLayout& layout);

// Where the customer's block ends: the dates go under it, beside the firm's block.
inline constexpr double CustomerBottom = 52;

struct HeaderTexts {
    QString Heading;  // "FAKTURA", "DOBROPIS", "RECHNUNG" …
    QString Number;   // "Daňový doklad číslo:" (followed by the document number in a box)
    QString Page;     // "Strana: %1"
    QString Supplier; // group titles
    QString Customer;
    QString Ico;                             // "IČO:" / "IČO (CZ):"
    QString Dic;                             // "DIČ:"; empty: the firm's VAT number is left out
    QString Bank;                            // "Bankovní spojení:"
    QString Account;                         // "Č. účtu:"
    bool WithNote = false;                   // the firm's note (COM_POZNAMKA)
    bool CustomerIds = true;                 // the customer's IČO and DIČ
    QString Phone = QStringLiteral("Tel.:"); // the customer's telephone and fax
    QString Fax = QStringLiteral("FAX:");
};

// The page header's top: the program line and the page number, the heading word, the
// document number in a box, the firm ("Dodavatel") with its logo and the customer
// ("Odběratel"). Returns the bottom of the firm's block.
double firmAndCustomer(print::Band& band, const InvoiceReport& report, const HeaderTexts& texts,
                       double width);

// Rows of a label and its value (bold) under the customer's block, beside the firm's; returns
// the bottom of the last row.
struct LabelledValue {
    QString label;
    std::function<QString()> value;
};
double besideTheFirm(print::Band& band, double width, double labelWidth,
                     const std::vector<LabelledValue>& rows);

// The grey row of the item columns' titles at `top`; returns the bottom of the page header.
struct ColumnTitle {
    double x, w;
    QString text;
    print::Align align = print::Align::Left;
};
double columnTitles(print::Band& band, double top, double width,
                    const std::vector<ColumnTitle>& titles);

// The first columns of an item's two lines: the line number, the order number (`orderNo`),
// the category over the name (from `name`, `nameWidth` wide); and the rule under them.
inline constexpr double ItemHeight = 9;
void itemIdentity(print::Band& band, const InvoiceReport& report, double orderNo, double name,
                  double nameWidth, double width);

// FAK:TEXT_FAKTURY from `top`, wrapped; returns where the next item may start.
double openingText(print::Band& band, const InvoiceReport& report, double top, double width);

// `label` and the plain text of FAK:DODATEK under it, wrapped; returns the bottom.
double appendix(print::Band& band, const InvoiceReport& report, double top, double width,
                const QString& label);

// Two dotted lines with `left` and `right` under them; returns the bottom.
double signatures(print::Band& band, double top, double width, const QString& left,
                  const QString& right);

// The left edges of the item columns of the Czech layouts.
struct Columns {
    double orderNo, name, quantity, price, vat, discount, total;
};
Columns czechColumns(double width);

} // namespace tvx::sales
