// The invoice arithmetic against hand-computed documents.

#include "sales/InvoiceTotals.h"

#include <gtest/gtest.h>
#include <vector>

namespace tvx::sales {
namespace {

// The parse result is dereferenced without a check, so this helper is only for literals that are
// known to parse.
Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

TEST(InvoiceTotalsTest, RoundingModesOfOneDocument)
{
    // A 22 % item of 100.00 and a 5 % item of 10.01, no advance.
    const std::vector<InvoiceLine> lines = {{d("100.00"), d("1"), 0, 22},
                                            {d("10.01"), d("1"), 0, 5}};
    struct Case {
        int mode;
        const char* amount;
        const char* rounding;
    };
    // Each expected rounding is the amount minus the unrounded 132.51: mode 1 gives 132.60 -
    // 132.51 = 0.09, mode 2 gives 133 - 132.51 = 0.49 and mode 3 gives 132.50 - 132.51 = -0.01,
    // while mode 0 keeps the total.
    const Case cases[] = {
        {0, "132.51", "0"},
        {1, "132.60", "0.09"},
        {2, "133", "0.49"},
        {3, "132.50", "-0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The advance and the last argument are the same in every case, so only the amount and the
        // rounding may differ between modes, and the bases and VAT sums are checked to stay equal.
        const InvoiceTotals t = invoiceTotals(lines, 0, c.mode, {});
        EXPECT_EQ(t.CELKEM_BEZ_DPH, d("110.01"));
        EXPECT_EQ(t.TOTALDPH_22, d("22.00"));
        EXPECT_EQ(t.TOTALDPH_5, d("0.50"));
        EXPECT_EQ(t.CELKEM_S_DPH, d("132.51"));
        EXPECT_EQ(t.CASTKA, d(c.amount));
        EXPECT_EQ(t.ZAOKROUHLENO, d(c.rounding));
    }
}

TEST(InvoiceTotalsTest, LineValues)
{
    struct Case {
        const char* what;
        InvoiceLine line;
        const char *total, *standard, *reduced, *withVat;
    };
    // Worked values: 19.99 × 3 = 59.97 less 10 % gives 53.97; 22 % of 10.01 is 2.2022, kept as
    // 2.20; 5 % of 99.99 is 4.9995, stored as 5.00; -241.00 at 22 % gives -53.02.
    const Case cases[] = {
        {"10 % discount, stored half away from zero",
         {d("19.99"), d("3"), 10, 0},
         "53.97",
         "0",
         "0",
         "53.97"},
        {"per-line VAT is not rounded to tenths",
         {d("10.01"), d("1"), 0, 22},
         "10.01",
         "2.20",
         "0",
         "12.21"},
        {"reduced rate", {d("33.33"), d("3"), 0, 5}, "99.99", "0", "5.00", "104.99"},
        {"a rate the form has no column for",
         {d("50"), d("2"), 0, 15},
         "100.00",
         "0",
         "0",
         "100.00"},
        {"credit note line", {d("-120.50"), d("2"), 0, 22}, "-241.00", "-53.02", "0", "-294.02"},
        {"full discount", {d("80"), d("1.5"), 100, 22}, "0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineValues v = lineValues(c.line, {});
        EXPECT_EQ(v.ItemTotal, d(c.total));
        EXPECT_EQ(v.DPH_22, d(c.standard));
        EXPECT_EQ(v.DPH_5, d(c.reduced));
        EXPECT_EQ(v.ItemTotal_DPH, d(c.withVat));
    }
}

TEST(InvoiceTotalsTest, AdvanceAndVatTotalsRoundedUpToTenths)
{
    // Two 22 % lines of 0.50 VAT-sum 0.22 -> 0.30 after +0.04 and ROUND to 0.1; an advance
    // of 100 leaves a negative amount, which mode 2 still rounds by its own arithmetic.
    const std::vector<InvoiceLine> lines = {{d("0.50"), d("1"), 0, 22}, {d("0.50"), d("1"), 0, 22}};
    // The advance of 100 is subtracted from 1.30, and the rounding is the amount minus that
    // result: -98 - (-98.70) = 0.70.
    const InvoiceTotals t = invoiceTotals(lines, d("100"), 2, {});
    EXPECT_EQ(t.TOTALDPH_22, d("0.30"));
    EXPECT_EQ(t.CELKEM_S_DPH, d("1.30"));
    EXPECT_EQ(t.CASTKA, d("-98")); // ROUND(-98.70 + 0.4, 1) = ROUND(-98.30, 1)
    EXPECT_EQ(t.ZAOKROUHLENO, d("0.70"));
}

} // namespace
} // namespace tvx::sales
