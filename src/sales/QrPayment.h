#pragma once
// The QR payment of an invoice: the short payment descriptor that Czech banking apps read
// from a QR code ("SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:CZK*X-VS:2600012*
// MSG:FAKTURA 2600012"), and the rule which invoices carry one.

#include "dict/Record.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <optional>

namespace tvx::sales {

struct PaymentOrder {
    QString Iban;           // the payee's account
    Decimal Amount;         // > 0, two decimals
    QString Currency;       // "CZK" or "EUR"
    QString VariableSymbol; // digits only, at most 10
    QString Message;        // for the payee, at most 60 characters
};

// The descriptor of `order`: "SPD*1.0*ACC:…*AM:…*CC:…*X-VS:…*MSG:…". A value may not hold
// the separator '*': it is written "%2A" (and '%' itself "%25"), as the format escapes
// characters; control characters are dropped, the message is cut to 60 characters and the
// variable symbol keeps its digits only. An empty variable symbol or message is left out.
QString paymentDescriptor(const PaymentOrder& order);

// The payment an invoice asks for, or nullopt when its print must show no QR code. Only an
// unpaid invoice (FAK:ZAPLACENO "0"), not a credit note, paid by transfer ("Převodem"), in
// Kč or EUR, with an amount to pay above zero that a payment order can carry, and only when
// the firm's account (COMP:CISLO_UCTU of `company`) is a valid Czech account. The variable
// symbol is the accounting year `year` (two digits) and the invoice number, the message
// "FAKTURA " followed by it.
std::optional<PaymentOrder> qrPaymentOf(const dict::Record& invoice, const dict::Record& company,
                                        int year);

} // namespace tvx::sales
