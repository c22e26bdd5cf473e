#pragma once
// The items of an invoice as its forms see them: an item record as a line of the arithmetic,
// the VAT rates of the invoice's day, and the items of one invoice read from the file.

#include "dict/Record.h"
#include "sales/FirstRecord.h"
#include "sales/InvoiceTotals.h"
#include "sales/VatRates.h"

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

// True while the invoice form opens the item form for a copy of an item: the new item keeps
// every value of the copied one instead of the defaults of a new item.
bool& copyingItem();

} // namespace tvx::sales
