#pragma once
// Dates and times as the record buffers hold them.
//
// A date is a day number: 0 means "no date", day 4 is 1 January 1801 (day 1 is 29 December
// 1800). A time is hundredths of a second since midnight plus one: 0 means "no time", 1 is
// midnight, 8640000 is 23:59:59.99. Both are plain 32-bit integers so that they sort, subtract
// and store like any LONG.

#include <cstdint>

namespace tvx {

namespace date {

constexpr std::int32_t None = 0;

struct Ymd {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    bool operator==(const Ymd&) const = default;
};

// Day number of a calendar date; 0 when the date does not exist (31.2., month 13) or lies
// outside 29.12.1800 .. 31.12.9999.
std::int32_t fromYmd(int year, int month, int day);
// Like fromYmd, but a month or day outside its range rolls over into the neighbouring months
// and years (month 13 of 2026 is January 2027, day 0 is the last day of the previous month),
// as date arithmetic in expressions expects. 0 when the result leaves the valid range.
std::int32_t fromYmdNormalized(int year, int month, int day);
// Calendar date of a valid day number; {0,0,0} for 0 or a number outside the valid range.
Ymd toYmd(std::int32_t day);
bool isValid(std::int32_t day); // 1 .. the day number of 31.12.9999
bool isLeapYear(int year);
int daysInMonth(int year, int month); // 0 for a month outside 1..12

int year(std::int32_t day);  // 0 for an invalid day number
int month(std::int32_t day); // 1..12, 0 for an invalid day number
int dayOfMonth(std::int32_t day);
// 0 = Sunday .. 6 = Saturday; -1 for an invalid day number.
int dayOfWeek(std::int32_t day);

// `day` moved by `n` days / months; adding months keeps the day of the month where it exists
// and otherwise takes the month's last day (31.1. + 1 month = 28./29.2.). 0 for an invalid
// input or a result outside the valid range.
std::int32_t addDays(std::int32_t day, int n);
std::int32_t addMonths(std::int32_t day, int n);

// The system's current date.
std::int32_t today();

} // namespace date

namespace daytime {

constexpr std::int32_t None = 0;
constexpr std::int32_t PerDay = 8640000; // hundredths of a second in a day

struct Hms {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    bool operator==(const Hms&) const = default;
};

// Time value of a clock time; 0 when a part is out of range (hour 24, minute 60 ...).
std::int32_t fromHms(int hour, int minute, int second = 0, int hundredths = 0);
// Clock time of a valid time value; all zero for 0 or a value outside 1..PerDay.
Hms toHms(std::int32_t time);
bool isValid(std::int32_t time);

// The system's current time of day.
std::int32_t now();

} // namespace daytime

} // namespace tvx
