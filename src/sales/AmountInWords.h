#pragma once
// An amount of Czech crowns written out in words, as a cash voucher carries it beside the
// figures: "jedno sto třicet dva korun 51 haléřů".
//
// The crowns are words, the hellers figures. Every order is written with its count ("jedno
// sto", "jeden tisíc"), so that no word can be put in front of the amount afterwards. The noun
// follows the whole number: 1 "koruna", 2 to 4 "koruny", otherwise "korun"; a compound number
// takes the invariable "jedna" and "dva" ("dvacet jedna korun", "třicet dva korun"), as it
// does with thousands and millions ("dvě stě třicet čtyři tisíc").

#include "runtime/values/Decimal.h"

#include <QString>

namespace tvx::sales {

// `amount` rounded to hellers (half away from zero); a negative amount begins with "minus".
// Amounts up to 999 999 999 999.99 are written; beyond that the figures alone are answered.
QString czechAmountInWords(const Decimal& amount);

} // namespace tvx::sales
