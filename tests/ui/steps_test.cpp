// The thumb steps: the fixed tables keep their given entries in place and ascend; the computed
// table spreads its values between the list's lowest and highest value.
#include "scratch_dir.h"
#include "ui/StepTable.h"

#include <gtest/gtest.h>

namespace tvx::ui {
namespace {

// Each table has 100 entries of one width. Given indices must hold exactly the listed entries, and
// each entry must be strictly greater than the one before, so no entry repeats.
TEST(StepTables, FixedTablesAscendAndKeepTheirGivenEntries)
{
    struct Case {
        const QStringList& table;
        int width;
        std::vector<std::pair<int, const char*>> given; // index, entry
    };
    const Case cases[] = {
        {StepTable::nameTable(),
         3,
         {{0, "   "},
          {1, "ALB"},
          {2, "AME"},
          {3, "ARN"},
          {8, "BOB"},
          {11, "BUA"},
          {50, "LAT"},
          {95, "WEI"},
          {96, "WIE"},
          {97, "WIM"},
          {98, "WOL"},
          {99, "YOR"}}},
        {StepTable::letterTable(),
         2,
         {{0, "  "},
          {1, "AF"},
          {3, "AT"},
          {4, "B "},
          {7, "BT"},
          {8, "C "},
          {11, "CT"},
          {95, "YF"},
          {96, "YN"},
          {97, "YT"},
          {98, "Z "},
          {99, "ZN"}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.table.size(), 100);
        for (const auto& [i, entry] : c.given)
            EXPECT_EQ(c.table[i], QString::fromUtf8(entry)) << i;
        for (qsizetype i = 0; i < c.table.size(); ++i) {
            EXPECT_EQ(c.table[i].size(), c.width) << i;
            if (i > 0) {
                // Index 0 is all blanks, so it sorts before every other entry.
                EXPECT_LT(c.table[i - 1], c.table[i]) << i;
            }
        }
    }
}

TEST(StepTables, PositionsMapToEntries)
{
    // Positions outside 0..99 clamp: -5 gives entry 0 ("   ") and 100 gives entry 99 ("YOR").
    // Descending turns the table around, so position 0 gives "YOR".
    const StepTable names(StepTable::Names);
    EXPECT_EQ(names.value(50), QStringLiteral("LAT"));
    EXPECT_EQ(names.value(-5), QStringLiteral("   "));
    EXPECT_EQ(names.value(100), QStringLiteral("YOR"));
    EXPECT_EQ(StepTable(StepTable::Names, StepTable::Descending).value(0), QStringLiteral("YOR"));
    // A computed table with no limits set yields an empty string at any position.
    EXPECT_EQ(StepTable(StepTable::Computed).value(10), QString()) << "no limits yet";
}

TEST(StepTables, ComputedStepsSpreadBetweenTheLimits)
{
    // Alpha limits are upper-cased and cut to five characters, so "Kabel" becomes "KABEL" and
    // "kompresor" becomes "KOMPR". Both begin with K, so every step between them must too.
    StepTable t(StepTable::Computed, StepTable::Alpha);
    t.SetLimits(QStringLiteral("Kabel"), QStringLiteral("kompresor"));
    EXPECT_EQ(t.value(0), QStringLiteral("KABEL").left(5));
    EXPECT_EQ(t.value(99), QStringLiteral("KOMPR"));
    for (int i = 1; i < 100; ++i) {
        EXPECT_TRUE(t.value(i).startsWith(u'K')) << i;
        EXPECT_LE(t.value(i - 1), t.value(i)) << i;
    }
    // Numeric limits are padded with 0 to five characters: "1000" gives "10000" and "1999" gives
    // "19990".
    StepTable digits(StepTable::Computed, StepTable::Numeric);
    digits.SetLimits(QStringLiteral("1000"), QStringLiteral("1999"));
    EXPECT_EQ(digits.value(0), QStringLiteral("10000"));
    EXPECT_EQ(digits.value(99), QStringLiteral("19990"));
}

} // namespace
} // namespace tvx::ui
