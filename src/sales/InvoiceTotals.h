#pragma once
// The arithmetic of an invoice: the values of one item line and the totals of the document,
// exact, with every stored or shown amount rounded to 2 places half away from zero.
//
// Line (P price, Q quantity, S discount in per cent):
//     ItemTotal     = P*Q - (S/100)*(P*Q)
//     DPH_22        = ItemTotal * standard rate / 100 when the line has the standard rate
//     DPH_5         = ItemTotal * reduced rate / 100 when the line has the reduced rate
//     ItemTotal_DPH = ItemTotal + DPH_22 + DPH_5
// Document:
//     CELKEM_BEZ_DPH = sum of ItemTotal
//     TOTALDPH_22    = ROUND(sum of DPH_22 + 0.04, 0.1)   (VAT totals go up to whole tenths)
//     TOTALDPH_5     = ROUND(sum of DPH_5 + 0.04, 0.1)
//     CELKEM_S_DPH   = CELKEM_BEZ_DPH + TOTALDPH_22 + TOTALDPH_5
//     x = CELKEM_S_DPH - advance; CASTKA by the rounding mode:
//         1 ROUND(x + 0.04, 0.1), 2 ROUND(x + 0.4, 1), 3 ROUND(x - 0.04, 0.1), other x
//     ZAOKROUHLENO   = CASTKA - x
// A credit note uses the same arithmetic; its amounts take the sign of its prices and
// quantities.

#include "runtime/values/Decimal.h"
#include "sales/VatRates.h"

#include <span>

namespace tvx::sales {

// One item line as the invoice item holds it.
struct InvoiceLine {
    Decimal Price;    // POL:NOVA_CENA
    Decimal Quantity; // POL:MNOZSTVI
    int Discount = 0; // POL:SLEVA, per cent
    int Vat = 0;      // POL:NOVE_DPH, per cent
};

struct LineValues {
    Decimal ItemTotal, DPH_22, DPH_5, ItemTotal_DPH;
};

struct InvoiceTotals {
    Decimal CELKEM_BEZ_DPH, TOTALDPH_22, TOTALDPH_5, CELKEM_S_DPH, ZAOKROUHLENO;
    Decimal CASTKA; // the amount due, stored as FAK:CASTKA
};

LineValues lineValues(const InvoiceLine& line, const VatRates& rates);

// `roundingMode` is the amount rounding 0..3 of the accounting year.
InvoiceTotals invoiceTotals(std::span<const InvoiceLine> lines, const Decimal& advance,
                            int roundingMode, const VatRates& rates);

} // namespace tvx::sales
