#pragma once
// Czech bank accounts and their international form.
//
// A Czech account is written "prefix-number/bank": an optional prefix of up to 6 digits, the
// number of 2 to 10 digits and the 4-digit bank code ("19-2000145399/0800", "2000145399/0800").
// Prefix and number each carry their own check digit: padded with leading zeros to 6 and 10
// digits, the sum of their digits weighted 6,3,7,9,10,5,8,4,2,1 (the prefix by the last six
// weights) is divisible by 11.
//
// The IBAN is "CZ", two check digits, the bank code, the prefix in 6 and the number in 10
// digits: 19-2000145399/0800 is CZ6508000000192000145399. Its check digits follow ISO 7064
// mod 97-10: the account part followed by "CZ00" with letters as numbers (C = 12, Z = 35),
// taken modulo 97, subtracted from 98.

#include <QString>

namespace tvx::sales {

struct CzechAccount {
    QString Prefix; // up to 6 digits, empty when the account has none
    QString Number; // 2 to 10 digits
    QString Bank;   // 4 digits

    // "19-2000145399" or "2000145399": the account without its bank code.
    QString withoutBank() const;
};

struct IbanResult {
    CzechAccount Account; // the account as read (filled as far as it could be read)
    QString Iban;         // empty when the account is not valid
    QString Error;        // why not, one Czech sentence for the user; empty when valid

    bool ok() const { return !Iban.isEmpty(); }
};

// Reads a Czech account, checks it and gives its IBAN. Blanks around the parts are ignored;
// anything else that is not a digit where digits belong is refused, as is a prefix or number
// whose check digit is wrong, a number of zeros only, and an empty text.
IbanResult czechIban(const QString& account);

// True for a well-formed IBAN whose check digits hold (blanks ignored).
bool ibanChecks(const QString& iban);

} // namespace tvx::sales
