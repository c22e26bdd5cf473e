#pragma once
// The items of an invoice as its forms see them: an item record as a line of the arithmetic,
// the VAT rates of the invoice's day, and the items of one invoice read from the file.

#include "dict/Record.h"
#include "sales/FirstRecord.h"
#include "sales/InvoiceTotals.h"
#include "sales/VatRates.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace tvx::sales {

// The line of item `pol` (a POL_DAT record).
InvoiceLine itemLine(const dict::Record& pol);

// The rates in force on the day of taxable supply of invoice `fak` (a FAK_DAT record); on
// today while the invoice has no such day yet.
VatRates invoiceRates(const dict::Record& fak);

// The items of invoice `number` in key order with their positions, read through the
// thread's POL_DAT (its position and buffer are left as they were). `failed` is set when the
// file could not be read.
std::vector<RecordCopy> readItems(long long number, bool* failed = nullptr);

// The searchable columns of the invoice form's item list (title, picture and name of each)
// for the find dialog.
extern const QString ItemSearchColumns;

// Ctrl+F and F3 in the item list: the index of the first of `items` (POL_DAT records), from
// index `from` on, for which `expression` (made by the find dialog) holds. It may name the
// item's fields and its line values ItemTotal, DPH_22, DPH_5 and ItemTotal_DPH at `rates`.
// Shows what every list search shows: "Nebyla zadána žádná podmínka hledání." for an empty
// expression, "Nenalezeno." when no item fits. nullopt when none was found.
std::optional<std::size_t> findItem(const std::vector<RecordCopy>& items, std::size_t from,
                                    const QString& expression, const VatRates& rates);

// True while the invoice form opens the item form for a copy of an item: the new item keeps
// every value of the copied one instead of the defaults of a new item.
bool& copyingItem();

} // namespace tvx::sales
