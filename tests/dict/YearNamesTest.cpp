// The per-year names of the document files.

#include "dict/YearNames.h"

#include "dict/Dictionary.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tvx::dict {
namespace {

class YearNames : public testing::Test {
protected:
    // The chosen year is shared across threads and tests, so each test ends by restoring the plain
    // names.
    void TearDown() override { setPlainYearNames(); }
};

TEST_F(YearNames, AreThePlainNamesUntilAYearIsChosen)
{
    EXPECT_EQ(currentDiskName(FileId::FAK_DAT), "FAK_DAT.TPS");
    EXPECT_EQ(currentDiskName(FileId::POL_OUT), "POL_OUT.TPS");
}

// With year 3, each per-year file is its label plus "03.TPS" within YearNameWidth characters, each
// fixed file keeps its declared disk name, and exactly 15 files are per year. Year 26 gives
// SKL_OUT26.TPS.
TEST_F(YearNames, AnEarlierYearOpensTheFifteenYearFiles)
{
    ASSERT_TRUE(setYearNames(3));
    std::set<std::string> perYear;
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        const std::string name = currentDiskName(id);
        EXPECT_LE(name.size(), static_cast<std::size_t>(YearNameWidth));
        if (isPerYear(id)) {
            EXPECT_EQ(name, decl(id).label + "03.TPS");
            perYear.insert(name);
        } else {
            EXPECT_EQ(name, decl(id).diskName) << "fixed names do not follow the year";
        }
    }
    EXPECT_EQ(perYear.size(), 15u);
    EXPECT_TRUE(perYear.contains("FAK_DAT03.TPS"));
    EXPECT_EQ(currentDiskName(FileId::KAL_DAT), "KAL_DAT.TPS");

    ASSERT_TRUE(setYearNames(26));
    EXPECT_EQ(currentDiskName(FileId::SKL_OUT), "SKL_OUT26.TPS");
    setPlainYearNames();
    EXPECT_EQ(currentDiskName(FileId::SKL_OUT), "SKL_OUT.TPS");
}

// -1, 100 and 2003 are each refused and leave slot 0 at the year 05 name; 0 is accepted and
// written as two digits, 00.
TEST_F(YearNames, AYearWithoutTwoDigitsIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(setYearNames(5));
    for (int year : {-1, 100, 2003}) {
        EXPECT_FALSE(setYearNames(year)) << year;
        EXPECT_EQ(yearFileName(0), "FAK_DAT05.TPS") << year;
    }
    ASSERT_TRUE(setYearNames(0));
    EXPECT_EQ(yearFileName(0), "FAK_DAT00.TPS");
}

// Slot lookup ignores case, so par_dat gives 6; files that are not per year give -1. Slot 0 is
// FAK_DAT, the file yearFileName(0) names.
TEST_F(YearNames, SlotsFollowTheLoginOrder)
{
    EXPECT_EQ(yearSlot("FAK_DAT"), 0);
    EXPECT_EQ(yearSlot("par_dat"), 6);
    EXPECT_EQ(yearSlot("POL_OUT"), 14);
    EXPECT_EQ(yearSlot("KAL_DAT"), -1);
    EXPECT_EQ(yearSlot("ADR_DAT"), -1);
}

// Three readers call yearFileName(0) nonstop while the main thread switches names. Any result
// outside the three complete names counts as bad, and the test requires none.
TEST_F(YearNames, ReadersNeverSeeAHalfWrittenName)
{
    const std::set<std::string> valid = {"FAK_DAT.TPS", "FAK_DAT03.TPS", "FAK_DAT97.TPS"};
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop.load())
                if (!valid.contains(yearFileName(0)))
                    ++bad;
        });
    }
    for (int i = 0; i < 20000; ++i) {
        (void)setYearNames(i % 2 ? 3 : 97);
        if (i % 7 == 0)
            setPlainYearNames();
    }
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(bad.load(), 0);
}

} // namespace
} // namespace tvx::dict
