// The arithmetic of a costing: the default price with the rabat, the item totals with VAT, the
// delivery term read as weeks and an item's costs.
#include "calc/Costing.h"

#include <gtest/gtest.h>

namespace tvx::calc {
namespace {

Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

TEST(Costing, NewItemPriceCarriesTheRabatAndTotalsAddTheCardsVat)
{
    const Decimal price = priceWithRabat(d("100.00"), d("15"));
    EXPECT_EQ(price.toString(2), "115.00");
    EXPECT_EQ(lineTotal(price, d("2")).toString(2), "230.00");
    EXPECT_EQ(lineTotalWithVat(price, d("22"), d("2")).toString(2), "280.60");
    // Rounded once, at the end: 0.35 with 15 % is 0.4025 -> 0.40; three of them 1.21 with VAT.
    EXPECT_EQ(priceWithRabat(d("0.35"), d("15")).toString(2), "0.40");
    EXPECT_EQ(lineTotalWithVat(d("0.33"), d("21"), d("3")).toString(2), "1.20");
}

TEST(Costing, DeliveryTermIsWeeksAndAnythingElseCountsAsNone)
{
    const struct {
        const char* term;
        int weeks;
        bool flagged;
    } cases[] = {
        {"3", 3, true},   {" 3", 3, true},  {"12", 12, true},  {"2", 2, false},
        {"0", 0, false},  {"", 0, false},   {"  ", 0, false},  {"?", 0, false},
        {"2t", 0, false}, {"x5", 0, false}, {"-4", -4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deliveryWeeks(QString::fromUtf8(c.term)), c.weeks) << c.term;
        EXPECT_EQ(longDelivery(QString::fromUtf8(c.term)), c.flagged) << c.term;
    }
}

TEST(Costing, AnItemWithoutFinalPriceIsCostedAtTheCardPrice)
{
    const ItemCost unpriced = costOf(d("10.00"), d("2.00"), Decimal(), 3);
    EXPECT_EQ(unpriced.Base.toString(2), "20.00");
    EXPECT_EQ(unpriced.Final.toString(2), "20.00");
    EXPECT_EQ(unpriced.Need.toString(2), "6.00");
    const ItemCost priced = costOf(d("10.00"), d("2.00"), d("11.50"), 1);
    EXPECT_EQ(priced.Base.toString(2), "20.00");
    EXPECT_EQ(priced.Final.toString(2), "23.00");
    EXPECT_EQ(priced.Need.toString(2), "2.00");
}

// Many small amounts add up to the exact hundredth: a total kept in binary floating point
// drifts away from it (0.1 + 0.2 is not 0.3 there).
TEST(Costing, PartTotalsAreExact)
{
    PartTotals totals;
    for (int i = 0; i < 100000; ++i)
        totals.add(costOf(d("0.10"), d("1"), d("0.20"), 1));
    EXPECT_EQ(totals.Total, d("10000.00"));
    EXPECT_EQ(totals.TotalRabat, d("20000.00"));
    EXPECT_EQ(totals.Need, d("100000.00"));
}

} // namespace
} // namespace tvx::calc
