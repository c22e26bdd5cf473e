/*
 * Computes one item's values and the document's totals by the formulas stated with the types, with
 * the VAT totals and the amount due rounded as the accounting year's mode asks.
 */
#include "sales/InvoiceTotals.h"

namespace tvx::sales {
namespace {

const Decimal Hundred = 100;
const Decimal Tenth = Decimal::fromScaled(1, 1);
const Decimal FourHundredths = Decimal::fromScaled(4, 2);
const Decimal FourTenths = Decimal::fromScaled(4, 1);

// A product or quotient stored into a 2-place value.
Decimal amount(const Decimal& v)
{
    return v.rounded(2);
}

Decimal roundedAmount(const Decimal& x, int mode)
{
    // For x = 123.43: mode 1 gives 123.47 and then 123.5, mode 2 gives 123.83 and then 124, and
    // mode 3 gives 123.39 and then 123.4. Any other mode leaves x unchanged.
    switch (mode) {
    case 1:
        return (x + FourHundredths).roundedTo(Tenth);
    case 2:
        return (x + FourTenths).roundedTo(1);
    case 3:
        return (x - FourHundredths).roundedTo(Tenth);
    default:
        return x;
    }
}

} // namespace

LineValues lineValues(const InvoiceLine& line, const VatRates& rates)
{
    LineValues v;
    const Decimal gross = line.Price * line.Quantity;
    // Take P = 100, Q = 3 and S = 10: gross is 300 and ItemTotal is 300 − 30 = 270. With a
    // standard rate of 21, DPH_22 is 56.70 and ItemTotal_DPH is 326.70. A line whose rate is
    // neither of the two gets no VAT added.
    v.ItemTotal = amount(gross - Decimal(line.Discount) / Hundred * gross);
    if (line.Vat == rates.Standard)
        v.DPH_22 = amount(v.ItemTotal * Decimal(rates.Standard) / Hundred);
    if (line.Vat == rates.Reduced)
        v.DPH_5 = amount(v.ItemTotal * Decimal(rates.Reduced) / Hundred);
    v.ItemTotal_DPH = v.ItemTotal + v.DPH_22 + v.DPH_5;
    return v;
}

InvoiceTotals invoiceTotals(std::span<const InvoiceLine> lines, const Decimal& advance,
                            int roundingMode, const VatRates& rates)
{
    InvoiceTotals t;
    Decimal vatStandard, vatReduced;
    for (const InvoiceLine& line : lines) {
        const LineValues v = lineValues(line, rates);
        t.CELKEM_BEZ_DPH += v.ItemTotal;
        vatStandard += v.DPH_22;
        vatReduced += v.DPH_5;
    }
    // A sum of 56.72 becomes 56.76 and then 56.8, while 56.70 becomes 56.74 and stays 56.7.
    t.TOTALDPH_22 = (vatStandard + FourHundredths).roundedTo(Tenth);
    t.TOTALDPH_5 = (vatReduced + FourHundredths).roundedTo(Tenth);
    t.CELKEM_S_DPH = t.TOTALDPH_5 + t.TOTALDPH_22 + t.CELKEM_BEZ_DPH;
    const Decimal x = t.CELKEM_S_DPH - advance;
    t.CASTKA = amount(roundedAmount(x, roundingMode));
    // With x = 326.72 and mode 2, CASTKA is 327.00 and ZAOKROUHLENO is 0.28.
    t.ZAOKROUHLENO = t.CASTKA - x;
    return t;
}

} // namespace tvx::sales
