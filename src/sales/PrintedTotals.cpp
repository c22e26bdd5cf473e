/*
 * Accumulates a printed invoice's running totals, recomputing both VATs and the rounding after
 * each item.
 */
#include "sales/PrintedTotals.h"

namespace tvx::sales {
namespace {

const Decimal Hundred = 100;
const Decimal Tenth = Decimal::fromScaled(1, 1);
const Decimal FourHundredths = Decimal::fromScaled(4, 2);

Decimal vatOf(const Decimal& base, int rate)
{
    return (base * Decimal(rate) / Hundred + FourHundredths).roundedTo(Tenth);
}

} // namespace

void PrintedTotals::add(const InvoiceLine& line)
{
    ItemTotal_ = lineValues(line, Rates_).ItemTotal;
    // An item at neither rate (a 0 % item, say) enters no base, only Lines_.
    if (line.Vat == Rates_.Standard)
        Base22_ += ItemTotal_;
    if (line.Vat == Rates_.Reduced)
        Base5_ += ItemTotal_;
    ++Count_;
    Vat22_ = vatOf(Base22_, Rates_.Standard);
    Vat5_ = vatOf(Base5_, Rates_.Reduced);
    Lines_ += ItemTotal_;
    // Recomputed on every add, so after the last item it holds the final rounding.
    Rounding_ = Amount_ - (Lines_ + Vat22_ + Vat5_ - Advance_);
}

} // namespace tvx::sales
