#pragma once
// The VAT rates the documents know: a standard and a reduced rate, in per cent, as they are in
// force on a document's day (an invoice: its day of taxable supply).
//
// The program's texts and the invoice arithmetic were written for the pair 22 and 5: the
// columns "DPH 22%" and "DPH 5%", the totals "DPH 22%:", the drop list "22|5|0". The pair
// comes from the firm's table of rates (VatTable.h); a firm whose table holds only the
// default pair sees exactly those texts. Rates stored with a document's items stay as stored.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace tvx::sales {

struct VatRates {
    int Standard = 22; // the rate of the column "DPH 22%"
    int Reduced = 5;   // the rate of the column "DPH 5%"

    friend bool operator==(const VatRates&, const VatRates&) = default;
};

// The rates in force on day number `day`, from the rate table of the working directory (the
// file is created with the default table when it is missing). When the table cannot be read
// the thread's file error state tells why and the default pair is answered; callers that must
// not go on in that case read the table themselves (VatTable::read).
VatRates vatRatesOn(std::int32_t day);

// A text of the program that names a rate as 22 or 5 ("DPH 22%:", "Základ DPH 5% :",
// "Sazba 22% DPH"), with the rates of `rates` in their place. Only a number directly followed
// by "%" (or by " %") is a rate; other numbers of the text stay.
QString vatLabel(QStringView text, const VatRates& rates);

// The choices of an item's rate drop list: standard, reduced and 0 ("22|5|0").
QString vatChoices(const VatRates& rates);

} // namespace tvx::sales
