// The firm's VAT rates by date: the table in its record file, the pair in force on a day, the
// texts that name the rates, and invoices priced with the pair of their day.

#include "sales/VatTable.h"

#include "../support/scratch_dir.h"
#include "dict/Dictionary.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/values/Date.h"
#include "sales/InvoiceTotals.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace tvx::sales {
namespace {

// Parses a decimal literal and dereferences the optional result, so only texts that parse may be
// passed.
Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

// Day number of a calendar date, the form in which periods start and invoices are supplied.
std::int32_t day(int y, int m, int dd)
{
    return date::fromYmd(y, m, dd);
}

class VatTableTest : public ::testing::Test {
protected:
    // Every test works in its own scratch directory, which is why the first test can expect
    // SAZBY_DPH.TPS not to exist yet.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(scratch.enter()); }
    void TearDown() override { scratch.leave(); }

    static VatTable firmSince2024()
    {
        // Two periods: the pair 22/5 from day 0, so from the earliest day, and 21/12 from 1
        // January 2024.
        return VatTable({{0, {22, 5}}, {day(2024, 1, 1), {21, 12}}});
    }

    testing::ScratchDir scratch;
};

TEST_F(VatTableTest, MissingTableIsCreatedWithTheDefaultPair)
{
    ASSERT_FALSE(QFile::exists(QStringLiteral("SAZBY_DPH.TPS")));
    // Asking for a day's rates while the file is missing creates the file with the default pair
    // 22/5.
    EXPECT_EQ(vatRatesOn(day(2026, 12, 13)), (VatRates{22, 5}));
    ASSERT_TRUE(QFile::exists(QStringLiteral("SAZBY_DPH.TPS")));

    // Starts from a period the file does not hold, so the check below shows that read() replaced
    // it with the single stored default period.
    VatTable stored(std::vector<VatPeriod>{{day(2000, 1, 1), {1, 1}}});
    ASSERT_EQ(stored.read(), 0);
    EXPECT_EQ(stored.periods(), (std::vector<VatPeriod>{{0, {22, 5}}}));
}

TEST_F(VatTableTest, DefaultTableGivesTheProgramsTextsAndFigures)
{
    const VatRates rates = vatRatesOn(day(2026, 12, 13));
    for (const char* text : {"DPH 22%:", "DPH 5%:", "DPH 22%", "Základ DPH 5% :", "Sazba 22% DPH"})
        EXPECT_EQ(vatLabel(QString::fromUtf8(text), rates), QString::fromUtf8(text));
    EXPECT_EQ(vatChoices(rates), QStringLiteral("22|5|0"));

    // A 22 % item of 100.00 and a 5 % item of 10.01, no advance, no rounding.
    const std::vector<InvoiceLine> lines = {{d("100.00"), d("1"), 0, 22},
                                            {d("10.01"), d("1"), 0, 5}};
    // Worked figures: 100.00 at 22 % gives 22.00, and 10.01 at 5 % gives 0.5005, which comes out
    // as 0.50; the total is 110.01 + 22.00 + 0.50 = 132.51.
    const InvoiceTotals t = invoiceTotals(lines, 0, 0, rates);
    EXPECT_EQ(t.TOTALDPH_22, d("22.00"));
    EXPECT_EQ(t.TOTALDPH_5, d("0.50"));
    EXPECT_EQ(t.CASTKA, d("132.51"));
}

TEST_F(VatTableTest, InvoicesArePricedWithThePairOfTheirDay)
{
    ASSERT_EQ(firmSince2024().write(), 0);
    VatTable table;
    ASSERT_EQ(table.read(), 0);
    EXPECT_EQ(table.periods(), firmSince2024().periods());

    struct Case {
        const char* what;
        std::int32_t supplied;
        int standard, reduced;
        const char *vatStandard, *vatReduced, *amount;
        const char *standardLabel, *reducedLabel, *reducedBase, *choices;
    };
    // The two days around 1 January 2024 check that a period begins on its own start day. From
    // then on the VAT is 21.00, plus 10.01 × 12 % = 1.2012, which comes out as 1.20, so the total
    // is 110.01 + 21.00 + 1.20 = 132.21. TOTALDPH_22 and TOTALDPH_5 keep their names but hold the
    // standard and reduced rate of the day. vatLabel rewrites the 22 and 5 in the program's texts
    // into the day's pair.
    const Case cases[] = {
        {"2023", day(2023, 6, 30), 22, 5, "22.00", "0.50", "132.51",
         "DPH 22%:", "DPH 5%:", "Základ DPH 5% :", "22|5|0"},
        {"last day of the old pair", day(2023, 12, 31), 22, 5, "22.00", "0.50", "132.51",
         "DPH 22%:", "DPH 5%:", "Základ DPH 5% :", "22|5|0"},
        {"first day of the new pair", day(2024, 1, 1), 21, 12, "21.00", "1.20", "132.21",
         "DPH 21%:", "DPH 12%:", "Základ DPH 12% :", "21|12|0"},
        {"2025", day(2025, 5, 15), 21, 12, "21.00", "1.20", "132.21",
         "DPH 21%:", "DPH 12%:", "Základ DPH 12% :", "21|12|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VatRates rates = vatRatesOn(c.supplied);
        // The free function, which reads the stored file, must agree with the table read above.
        EXPECT_EQ(rates, table.ratesOn(c.supplied));
        ASSERT_EQ(rates, (VatRates{c.standard, c.reduced}));
        // An item of 100.00 at the standard and one of 10.01 at the reduced rate of the day.
        const std::vector<InvoiceLine> lines = {{d("100.00"), d("1"), 0, c.standard},
                                                {d("10.01"), d("1"), 0, c.reduced}};
        const InvoiceTotals t = invoiceTotals(lines, 0, 0, rates);
        EXPECT_EQ(t.CELKEM_BEZ_DPH, d("110.01"));
        EXPECT_EQ(t.TOTALDPH_22, d(c.vatStandard));
        EXPECT_EQ(t.TOTALDPH_5, d(c.vatReduced));
        EXPECT_EQ(t.CASTKA, d(c.amount));
        EXPECT_EQ(vatLabel(u"DPH 22%:", rates), QString::fromUtf8(c.standardLabel));
        EXPECT_EQ(vatLabel(u"DPH 5%:", rates), QString::fromUtf8(c.reducedLabel));
        EXPECT_EQ(vatLabel(u"Základ DPH 5% :", rates), QString::fromUtf8(c.reducedBase));
        EXPECT_EQ(vatChoices(rates), QString::fromUtf8(c.choices));
    }
}

TEST_F(VatTableTest, ItemsKeepTheRateTheyWereStoredWith)
{
    // A 2025 invoice still holding an item at 22 %: the item keeps 22, which is neither rate
    // of the day, so it adds to neither VAT column.
    const LineValues v =
        lineValues({d("100.00"), d("1"), 0, 22}, firmSince2024().ratesOn(day(2025, 1, 2)));
    // 22 is neither 21 nor 12, so the item adds nothing to either VAT column and its total stays
    // at its base of 100.00.
    EXPECT_EQ(v.DPH_22, d("0"));
    EXPECT_EQ(v.DPH_5, d("0"));
    EXPECT_EQ(v.ItemTotal_DPH, d("100.00"));
}

TEST_F(VatTableTest, WritingReplacesTheWholeTable)
{
    ASSERT_EQ(firmSince2024().write(), 0);
    const VatTable one(std::vector<VatPeriod>{{day(2010, 1, 1), {20, 10}}});
    // Writing a one-period table over the two-period one must leave only the new period in the
    // file.
    ASSERT_EQ(one.write(), 0);
    VatTable table;
    ASSERT_EQ(table.read(), 0);
    EXPECT_EQ(table.periods(), one.periods());
    // Before the first pair's day the first pair answers.
    EXPECT_EQ(table.ratesOn(day(2001, 1, 1)), (VatRates{20, 10}));
}

TEST(VatLabelTest, OnlyRatesChange)
{
    const VatRates rates{21, 12};
    struct Case {
        const char *text, *expected;
    };
    // Only the number 22 or 5, standing on its own before a percent sign with or without a space,
    // is rewritten. "22 ks" has no percent sign after the 22. "125%" and "15 %" end in 5 but are
    // other numbers, so they stay as they are.
    const Case cases[] = {
        {"DPH 22%", "DPH 21%"},
        {"DPH 5%", "DPH 12%"},
        {"Sazba 5% DPH", "Sazba 12% DPH"},
        {"DPH 22% :", "DPH 21% :"},
        {"Základ DPH 22%: 22 ks", "Základ DPH 21%: 22 ks"},
        {"sleva 125% a 15 %", "sleva 125% a 15 %"},
        {"DPH 5 %", "DPH 12 %"},
        {"bez sazby", "bez sazby"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vatLabel(QString::fromUtf8(c.text), rates), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(VatTableValidateTest, RefusesWhatCannotBeMeant)
{
    struct Case {
        const char* what;
        std::vector<VatPeriod> periods;
        bool ok;
    };
    // A table is refused when it is empty, when two periods start on one day, when a rate is above
    // 100, or when the reduced rate is above the standard one. A pair of zeros is accepted.
    // validate() gives an empty result when nothing is wrong.
    const Case cases[] = {
        {"default", {{0, {22, 5}}}, true},
        {"two pairs", {{0, {22, 5}}, {day(2024, 1, 1), {21, 12}}}, true},
        {"no VAT at all", {{0, {0, 0}}}, true},
        {"empty", {}, false},
        {"two pairs on one day", {{0, {22, 5}}, {0, {21, 12}}}, false},
        {"rate above 100", {{0, {101, 5}}}, false},
        {"reduced above standard", {{0, {10, 15}}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VatTable(c.periods).validate().isEmpty(), c.ok) << c.what;
}

} // namespace
} // namespace tvx::sales
