/*
 * Checks tvx::date and tvx::daytime, which map calendar dates and times of day to plain integers.
 * Days count from 1800-12-29 as day 1. They are compared against Qt's QDate over two centuries,
 * and invalid dates and day 0 come back as no date. Times are hundredths of a second after
 * midnight plus one.
 */
#include "runtime/values/Date.h"

#include <QDate>
#include <gtest/gtest.h>

namespace date = tvx::date;
namespace daytime = tvx::daytime;

TEST(Date, Anchors)
{
    // Each case pins one day number: 1801-01-01 is day 4 because 1800-12-29 is day 1, and weekday
    // 4 counts from Sunday as 0.
    struct Case {
        int y, m, d;
        std::int32_t day;
        int weekday; // 0 = Sunday
    };
    const Case cases[] = {
        {1800, 12, 29, 1, 1},    {1801, 1, 1, 4, 4},       {1900, 3, 1, 36222, 4},
        {2000, 2, 29, 72746, 2}, {2026, 12, 12, 82529, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date::fromYmd(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date::toYmd(c.day), (date::Ymd{c.y, c.m, c.d})) << c.day;
        EXPECT_EQ(date::dayOfWeek(c.day), c.weekday) << c.day;
    }
}

TEST(Date, RoundTripAgreesWithTheCalendarOverTwoCenturies)
{
    // Every day from 1890 to 2110, against an independent calendar: covers 1900 (not leap),
    // 2000 (leap), 2100 (not leap) and every month end in between.
    const QDate first(1890, 1, 1);
    const std::int32_t firstDay = date::fromYmd(1890, 1, 1);
    // Every later day number is derived from this one by offset, so a failed conversion here would
    // skew the whole loop.
    ASSERT_NE(firstDay, 0);
    for (QDate q = first; q.year() <= 2110; q = q.addDays(1)) {
        std::int32_t day = firstDay + static_cast<std::int32_t>(first.daysTo(q));
        date::Ymd v = date::toYmd(day);
        ASSERT_EQ(v, (date::Ymd{q.year(), q.month(), q.day()})) << day;
        ASSERT_EQ(date::fromYmd(q.year(), q.month(), q.day()), day);
        // QDate numbers Monday 1 to Sunday 7; the modulo turns Sunday into 0 to match dayOfWeek.
        ASSERT_EQ(date::dayOfWeek(day), q.dayOfWeek() % 7) << day;
    }
}

TEST(Date, InvalidDatesAreNoDate)
{
    // Each entry breaks one rule: no leap day in 2026 or 1900, no April 31, month 13 or 0, day 0,
    // a day before day 1, a year past 9999.
    const date::Ymd invalid[] = {{2026, 2, 29}, {1900, 2, 29}, {2026, 4, 31},  {2026, 13, 1},
                                 {2026, 0, 1},  {2026, 1, 0},  {1800, 12, 28}, {10000, 1, 1}};
    for (const auto& v : invalid) {
        EXPECT_EQ(date::fromYmd(v.year, v.month, v.day), date::None)
            << v.year << "-" << v.month << "-" << v.day;
    }
    EXPECT_NE(date::fromYmd(2000, 2, 29), date::None);
    EXPECT_NE(date::fromYmd(9999, 12, 31), date::None);
    EXPECT_EQ(date::toYmd(0), date::Ymd{});
    EXPECT_EQ(date::toYmd(-5), date::Ymd{});
    EXPECT_EQ(date::dayOfWeek(0), -1);
    EXPECT_EQ(date::year(0), 0);
}

TEST(Date, Arithmetic)
{
    const std::int32_t jan31 = date::fromYmd(2024, 1, 31);
    // addMonths clamps to the target month's last day: January 31 plus one month is 29 February in
    // leap 2024 and the 28th a year later.
    EXPECT_EQ(date::toYmd(date::addMonths(jan31, 1)), (date::Ymd{2024, 2, 29}));
    EXPECT_EQ(date::toYmd(date::addMonths(jan31, 13)), (date::Ymd{2025, 2, 28}));
    EXPECT_EQ(date::toYmd(date::addMonths(jan31, -2)), (date::Ymd{2023, 11, 30}));
    EXPECT_EQ(date::toYmd(date::addDays(jan31, 30)), (date::Ymd{2024, 3, 1}));
    EXPECT_EQ(date::addDays(date::fromYmd(1800, 12, 29), -1), date::None);
    EXPECT_EQ(date::addDays(0, 1), date::None);
    // fromYmdNormalized carries overflow: month 13 is next January, day 0 is the previous month's
    // last day, month 0 is the previous December.
    EXPECT_EQ(date::toYmd(date::fromYmdNormalized(2026, 13, 1)), (date::Ymd{2027, 1, 1}));
    EXPECT_EQ(date::toYmd(date::fromYmdNormalized(2026, 3, 0)), (date::Ymd{2026, 2, 28}));
    EXPECT_EQ(date::toYmd(date::fromYmdNormalized(2026, 0, 15)), (date::Ymd{2025, 12, 15}));
    EXPECT_EQ(date::year(jan31), 2024);
    EXPECT_EQ(date::month(jan31), 1);
    EXPECT_EQ(date::dayOfMonth(jan31), 31);
}

TEST(Date, TodayIsTheSystemDate)
{
    QDate q = QDate::currentDate();
    std::int32_t t = date::today();
    // Tolerate a midnight between the two readings.
    EXPECT_TRUE(date::toYmd(t) == (date::Ymd{q.year(), q.month(), q.day()}) ||
                date::toYmd(t - 1) == (date::Ymd{q.year(), q.month(), q.day()}));
}

TEST(Time, Values)
{
    // Midnight is 1 and 23:59:59.99 is PerDay, so 0 and anything above PerDay decode to an empty
    // Hms.
    EXPECT_EQ(daytime::fromHms(0, 0), 1);
    EXPECT_EQ(daytime::fromHms(23, 59, 59, 99), daytime::PerDay);
    EXPECT_EQ(daytime::fromHms(12, 30, 15, 50), ((12 * 60 + 30) * 60 + 15) * 100 + 50 + 1);
    EXPECT_EQ(daytime::toHms(daytime::fromHms(8, 5, 7, 3)), (daytime::Hms{8, 5, 7, 3}));
    EXPECT_EQ(daytime::fromHms(24, 0), daytime::None);
    EXPECT_EQ(daytime::fromHms(10, 60), daytime::None);
    EXPECT_EQ(daytime::fromHms(-1, 0), daytime::None);
    EXPECT_EQ(daytime::toHms(0), daytime::Hms{});
    EXPECT_EQ(daytime::toHms(daytime::PerDay + 1), daytime::Hms{});
    EXPECT_TRUE(daytime::isValid(daytime::now()));
}
