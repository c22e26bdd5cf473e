#pragma once
// What the invoice list shows beyond the stored fields of an invoice: the colour of its row
// and the nine currency totals under the list. The totals are exact decimals, so a list of
// many invoices sums to the hundredth.

#include "dict/Record.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <cstdint>

namespace tvx::sales {

// Text colours of a row ("#rrggbb"); a paid invoice keeps the list's default (empty).
inline const QString OverdueColour = QStringLiteral("#ff0000");    // red
inline const QString UnpaidColour = QStringLiteral("#0000ff");     // blue
inline const QString CreditNoteColour = QStringLiteral("#ff8000"); // orange

// The text colour of invoice `fak` (a FAK_DAT record) on day `today`: a credit note orange,
// an unpaid invoice red when its due day is before today (or missing), blue otherwise; a paid
// invoice "" (the list's default).
QString invoiceColour(const dict::Record& fak, std::int32_t today);

// The currency totals of a set of invoices. A currency is told by FAK:MENA: "Kč", "EUR",
// "USD"; any other counts in none.
struct InvoiceListTotals {
    enum Currency { Czk, Eur, Usd, CurrencyCount };
    Decimal Suma[CurrencyCount];         // every invoice, credit notes and paid ones included
    Decimal Nezaplaceno[CurrencyCount];  // unpaid invoices, credit notes left out
    Decimal Posplatnosti[CurrencyCount]; // of those, the ones due before today

    // Adds invoice `fak` as seen on day `today`.
    void add(const dict::Record& fak, std::int32_t today);
};

// True when `fak` is unpaid and its due day lies before `today`. An invoice without a due day
// has been due since ever.
bool isOverdue(const dict::Record& fak, std::int32_t today);

} // namespace tvx::sales
