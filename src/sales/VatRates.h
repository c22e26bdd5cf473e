#pragma once
// The VAT rates the invoice arithmetic knows: a standard and a reduced rate, in per cent.
//
// Today every date answers the program's long-standing pair, 22 and 5, the rates of the
// invoice form's two VAT columns. This is the one place where a table of rates valid from a
// given date is to answer instead (21 and 12 from 1 January 2024); everything that prices a
// document asks here.

#include <cstdint>

namespace tvx::sales {

struct VatRates {
    int Standard = 22; // the rate of the column "DPH 22%"
    int Reduced = 5;   // the rate of the column "DPH 5%"
};

// The rates in force on day number `day`.
VatRates vatRatesOn(std::int32_t day);

} // namespace tvx::sales
