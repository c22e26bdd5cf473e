#pragma once
// Checks of the Czech identifiers on an address card. A value that fails is not refused: the
// card asks whether to keep it (a foreign firm, a number not yet known for sure).

#include <QString>

namespace tvx::master {

// IČO: up to eight digits (fewer are taken with leading zeros) whose last is the check digit:
// the first seven weighted 8..2, their sum's remainder r modulo 11, the check digit
// (11 - r) modulo 10. Blanks around are ignored.
bool icoValid(const QString& ico);

// DIČ of a Czech payer: "CZ" followed by 8 to 10 digits (blanks ignored, either case). A
// number of another country (two other letters first) is not asked about.
bool dicValid(const QString& dic);

// A Czech postal code: five digits, a blank after the third allowed ("602 00").
bool pscValid(const QString& psc);

// True when `country` is empty or names the Czech Republic (then a PSČ is a Czech one).
bool czechCountry(const QString& country);

// The question for a failing value, or "" when `value` is empty or passes. `field` is what the
// card calls the value: "IČO", "DIČ", "PSČ".
QString identifierQuestion(const QString& field, const QString& value, const QString& country);

} // namespace tvx::master
