#pragma once
// How an invoice is named outside the program: its number with the accounting year, the base
// name of the files made of it, and its currency as an ISO code.

#include <QString>

namespace tvx::sales {

// The two-digit year followed by the five-digit number: year 26, invoice 12 → "2600012".
// The variable symbol of a payment and the document number of an electronic invoice.
QString documentNumber(int year, long long number);

// "FAK_" + documentNumber(): the base name the page files of a printed invoice share, and so
// the PDF and the electronic invoice of it.
QString documentBaseName(int year, long long number);

// The ISO 4217 code of an invoice currency: "Kč" and "CZK" → "CZK", "EUR", "USD" as they are
// (blanks and case ignored). Empty for a currency that is not three letters.
QString currencyCode(const QString& currency);

} // namespace tvx::sales
