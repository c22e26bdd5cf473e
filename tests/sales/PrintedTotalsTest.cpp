// The running values of a printed invoice, item by item.

#include "sales/PrintedTotals.h"

#include <gtest/gtest.h>

namespace tvx::sales {
namespace {

Decimal dec(const char* text)
{
    return *Decimal::parse(text);
}

TEST(PrintedTotalsTest, BasesHoldOnlyTheirRateButTheRoundingEveryLine)
{
    // 22 %, 5 % and 0 % lines, an advance, the amount as the form stored it (rounded up to
    // whole crowns).
    PrintedTotals t(dec("139.00"), dec("10.00"), VatRates{22, 5});
    t.add({dec("100.00"), dec("1"), 0, 22});
    EXPECT_EQ(t.itemTotal(), dec("100.00"));
    EXPECT_EQ(t.vat22(), dec("22.00"));
    EXPECT_EQ(t.count(), 1);
    t.add({dec("10.01"), dec("1"), 0, 5});
    t.add({dec("19.99"), dec("3"), 10, 0}); // 59.97 - 5.997 = 53.97
    EXPECT_EQ(t.itemTotal(), dec("53.97"));
    EXPECT_EQ(t.base22(), dec("100.00"));
    EXPECT_EQ(t.base5(), dec("10.01"));
    EXPECT_EQ(t.vat5(), dec("0.50")); // ROUND(0.5005 + 0.04, 0.1)
    EXPECT_EQ(t.lines(), dec("163.98"));
    EXPECT_EQ(t.count(), 3);
    // CASTKA - (lines + VAT - advance) = 139.00 - (163.98 + 22.50 - 10.00)
    EXPECT_EQ(t.rounding(), dec("-37.48"));
}

TEST(PrintedTotalsTest, VatOfTheBaseGoesUpToTenthsAndFollowsTheDaysRates)
{
    // Three lines of 0.10 at 21 %: the VAT of the base (0.063 + 0.04 → 0.10), where the
    // sum of the lines' own VAT would round each line first.
    PrintedTotals t(dec("0.40"), Decimal(), VatRates{21, 12});
    for (int i = 0; i < 3; ++i)
        t.add({dec("0.10"), dec("1"), 0, 21});
    t.add({dec("1.00"), dec("1"), 0, 22}); // no rate of the day: in no base
    EXPECT_EQ(t.base22(), dec("0.30"));
    EXPECT_EQ(t.vat22(), dec("0.10"));
    EXPECT_EQ(t.base5(), Decimal());
    EXPECT_EQ(t.rounding(), dec("0.40") - (dec("1.30") + dec("0.10")));
}

} // namespace
} // namespace tvx::sales
