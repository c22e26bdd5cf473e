// The amount in Czech words of the cash voucher: the noun forms by count, the invariable
// "jedna"/"dva" of compound numbers, every order with its count, hellers in figures.

#include "sales/AmountInWords.h"

#include <gtest/gtest.h>

namespace tvx::sales {
namespace {

// The noun follows the count: 1 koruna, 2 to 4 koruny, 5 and up korun. Compounds from 21 keep
// "jedna" or "dva" unchanged with korun, so 21 gives "dvacet jedna korun". The same count rules
// pick the forms of tisíc, milion and miliarda. Hundreds take "jedno sto", zero hellers are left
// out, and a negative amount starts with "minus".
TEST(AmountInWordsTest, WritesTheCrownsInWordsAndTheHellersInFigures)
{
    // One amount as decimal text and the exact words expected for it.
    const struct {
        const char* amount;
        const char* words;
    } cases[] = {
        {"0.50", "nula korun 50 haléřů"},
        {"0.00", "nula korun"},
        {"0.01", "nula korun 1 haléř"},
        {"0.02", "nula korun 2 haléře"},
        {"0.21", "nula korun 21 haléřů"},
        {"1.00", "jedna koruna"},
        {"2.00", "dvě koruny"},
        {"4.00", "čtyři koruny"},
        {"5.00", "pět korun"},
        {"11.00", "jedenáct korun"},
        {"14.00", "čtrnáct korun"},
        {"19.00", "devatenáct korun"},
        {"21.00", "dvacet jedna korun"},
        {"22.00", "dvacet dva korun"},
        {"40.00", "čtyřicet korun"},
        {"100.00", "jedno sto korun"},
        {"101.00", "jedno sto jedna korun"},
        {"200.00", "dvě stě korun"},
        {"300.00", "tři sta korun"},
        {"600.00", "šest set korun"},
        {"1001.00", "jeden tisíc jedna korun"},
        {"1100.00", "jeden tisíc jedno sto korun"},
        {"2000.00", "dva tisíce korun"},
        {"4002.00", "čtyři tisíce dva korun"},
        {"5000.00", "pět tisíc korun"},
        {"12000.00", "dvanáct tisíc korun"},
        {"21000.00", "dvacet jedna tisíc korun"},
        {"132.51", "jedno sto třicet dva korun 51 haléřů"},
        {"1000000.00", "jeden milion korun"},
        {"2000000.00", "dva miliony korun"},
        {"5000000.00", "pět milionů korun"},
        {"1234567.89",
         "jeden milion dvě stě třicet čtyři tisíc pět set šedesát sedm korun 89 haléřů"},
        {"999999999.99", "devět set devadesát devět milionů devět set devadesát devět tisíc devět "
                         "set devadesát devět korun 99 haléřů"},
        {"2000000001.00", "dvě miliardy jedna korun"},
        {"-132.51", "minus jedno sto třicet dva korun 51 haléřů"},
        {"0.005", "nula korun 1 haléř"}, // rounded half away from zero
    };
    // Each amount in the table parses, so the result of Decimal::parse is dereferenced unchecked.
    // "0.005" shows that a third decimal place is rounded to whole hellers, half away from zero,
    // before the hellers are written.
    for (const auto& c : cases)
        EXPECT_EQ(czechAmountInWords(*Decimal::parse(c.amount)).toStdString(), c.words) << c.amount;
}

} // namespace
} // namespace tvx::sales
