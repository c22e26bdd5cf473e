#pragma once
// The running values of a printed invoice, worked out item by item as the lines are printed:
// the line total, the VAT bases of the standard and the reduced rate, the VAT of each base so
// far, the sum of all lines, the rounding and the line counter.
//
// Per item (P price, Q quantity, S discount in per cent):
//     ITEMTOTAL    = P*Q - (S/100)*(P*Q), 2 places
//     ZAKLAD_22   += ITEMTOTAL when the item has the standard rate
//     ZAKLAD_5    += ITEMTOTAL when it has the reduced rate
//     DPH_22       = ROUND(ZAKLAD_22 * standard/100 + 0.04, 0.1)  (VAT of the base, up to tenths)
//     DPH_5        = ROUND(ZAKLAD_5 * reduced/100 + 0.04, 0.1)
//     sum         += ITEMTOTAL (items of every rate, 0 % included)
//     ZAOKROUHLENO = FAK:CASTKA - (sum + DPH_22 + DPH_5 - FAK:ZALOHA)
//
// The VAT printed is that of the bases, so it may lie a tenth away from the invoice form's
// (which sums the VAT of each line); FAK:CASTKA is printed as stored and the rounding shows
// what lies between.

#include "runtime/values/Decimal.h"
#include "sales/InvoiceTotals.h"

namespace tvx::sales {

class PrintedTotals {
public:
    // `amount` is FAK:CASTKA, `advance` FAK:ZALOHA, `rates` the rates of the invoice's day.
    PrintedTotals(const Decimal& amount, const Decimal& advance, const VatRates& rates)
        : Amount_(amount), Advance_(advance), Rates_(rates)
    {
    }

    // Takes the next item.
    void add(const InvoiceLine& line);

    const Decimal& itemTotal() const { return ItemTotal_; }
    const Decimal& base22() const { return Base22_; }
    const Decimal& base5() const { return Base5_; }
    const Decimal& vat22() const { return Vat22_; }
    const Decimal& vat5() const { return Vat5_; }
    const Decimal& lines() const { return Lines_; }
    const Decimal& rounding() const { return Rounding_; }
    int count() const { return Count_; }
    const VatRates& rates() const { return Rates_; }

private:
    Decimal Amount_, Advance_;
    VatRates Rates_;
    Decimal ItemTotal_, Base22_, Base5_, Vat22_, Vat5_, Lines_, Rounding_;
    int Count_ = 0;
};

} // namespace tvx::sales
