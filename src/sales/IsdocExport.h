#pragma once
// The electronic form of an invoice or credit note: an ISDOC 6.0.2 document (UTF-8 XML) that
// the customer's accounting reads without retyping.
//
// Supplier: the company record; customer: the address copied into the invoice; one line per
// item with its VAT rate, then the VAT recapitulation per rate, the totals with the advance,
// the rounding and the amount to pay, and the way of payment with the firm's account and the
// variable symbol. The amounts are those of the invoice arithmetic (InvoiceTotals): the VAT
// totals rounded up to tenths, and the amount to pay as stored with the invoice, the rounding
// being what lies between. An invoice in euros or dollars carries its amounts in its currency
// beside their value in crowns at the company record's exchange rate.

#include "sales/InvoiceRecords.h"

#include <QByteArray>
#include <QString>

namespace tvx::sales {

struct IsdocDocument {
    QByteArray Xml;  // empty when the document cannot be made
    QString Failure; // why not, one Czech sentence
};

// The document of the invoice in `records`; `year` is its accounting year (two digits).
// Refused: an invoice without items (the format needs at least one line), without a date of
// issue, or in a currency other than Kč without an exchange rate in the company record.
IsdocDocument isdocDocument(const InvoiceRecords& records, int year);

// "FAK_" + year (2 digits) + number (5 digits) + ".isdoc", beside the invoice's printed pages.
QString isdocFileName(int year, long long number);

// The document number of the invoice a credit note corrects, when its texts name one
// ("… k faktuře č. 2600012", "faktura 12"): a seven-digit number as it stands, a shorter one as
// a number of the same accounting year. Empty for an invoice, or when no text names one.
QString correctedInvoice(const dict::Record& creditNote, int year);

// Writes the document of `invoice` (the current record of the invoice list or form) into
// `directory` under isdocFileName(), replacing a file of that name only once the new one is
// complete. `written` receives the file's path. Returns an empty text, or one Czech sentence.
QString exportIsdoc(const dict::Record& invoice, int year, const QString& directory,
                    QString* written = nullptr);

} // namespace tvx::sales
