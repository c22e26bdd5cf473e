/*
 * Converts between calendar dates or clock times and the plain day and time numbers the record
 * buffers store. Dates go through the proleptic Gregorian day count of civilDays and
 * civilFromDays, shifted by Epoch, and fromCivil accepts only results in 1..LastDay. The query and
 * arithmetic functions all go through toYmd or isValid, so a bad input yields None or zeros rather
 * than a wrong date. Times are hundredths of a second plus one.
 */
#include "runtime/values/Date.h"

#include <QDateTime>
#include <algorithm>

namespace tvx {

namespace date {

namespace {

// Days since 1 March of year 0 of the proleptic Gregorian calendar (the usual civil-date
// transformation; exact for every year here).
constexpr long long civilDays(long long y, int m, int d)
{
    // January and February count as months 11 and 12 of the previous year, so the leap day falls
    // at the end of a year.
    y -= m <= 2 ? 1 : 0;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Day of a March-based year; for April, (153 * 1 + 2) / 5 = 31 days after 1 March.
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

Ymd civilFromDays(long long z)
{
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    // The subtractions remove the leap days so that the division by 365 gives the year of the
    // 400-year era.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), m, d};
}

// Day 0 is 28 December 1800. Constant-initialised, so other files' static initialisers may
// already use dates.
constexpr long long Epoch = civilDays(1800, 12, 28);
constexpr std::int32_t LastDay = static_cast<std::int32_t>(civilDays(9999, 12, 31) - Epoch);

std::int32_t fromCivil(long long days)
{
    long long n = days - Epoch;
    return (n >= 1 && n <= LastDay) ? static_cast<std::int32_t>(n) : None;
}

} // namespace

bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) {
        return 0;
    }
    return m == 2 && isLeapYear(y) ? 29 : Days[m - 1];
}

std::int32_t fromYmd(int y, int m, int d)
{
    // Dates from 1 to 28 December 1800 pass this check, but fromCivil rejects them as day numbers
    // below 1.
    if (y < 1800 || y > 9999 || d < 1 || d > daysInMonth(y, m)) {
        return None;
    }
    return fromCivil(civilDays(y, m, d));
}

std::int32_t fromYmdNormalized(int y, int m, int d)
{
    long long months = static_cast<long long>(y) * 12 + (m - 1);
    // Floor division, so a negative month count still lands on a month from 1 to 12.
    long long ny = months >= 0 ? months / 12 : (months - 11) / 12;
    int nm = static_cast<int>(months - ny * 12) + 1;
    if (ny < 1700 || ny > 10000) {
        return None;
    }
    // Adds d - 1 to the first of the month: day 0 of 13.2026 is 1.1.2027 minus one day,
    // 31.12.2026.
    return fromCivil(civilDays(ny, nm, 1) + (d - 1));
}

bool isValid(std::int32_t day)
{
    return day >= 1 && day <= LastDay;
}

Ymd toYmd(std::int32_t day)
{
    return isValid(day) ? civilFromDays(Epoch + day) : Ymd{};
}

int year(std::int32_t day)
{
    return toYmd(day).year;
}

int month(std::int32_t day)
{
    return toYmd(day).month;
}

int dayOfMonth(std::int32_t day)
{
    return toYmd(day).day;
}

int dayOfWeek(std::int32_t day)
{
    // Day 0 (28.12.1800) was a Sunday.
    return isValid(day) ? day % 7 : -1;
}

std::int32_t addDays(std::int32_t day, int n)
{
    if (!isValid(day)) {
        return None;
    }
    // Widened so that day + n cannot overflow before the range check.
    long long r = static_cast<long long>(day) + n;
    return (r >= 1 && r <= LastDay) ? static_cast<std::int32_t>(r) : None;
}

std::int32_t addMonths(std::int32_t day, int n)
{
    if (!isValid(day)) {
        return None;
    }
    Ymd v = toYmd(day);
    long long months = static_cast<long long>(v.year) * 12 + (v.month - 1) + n;
    if (months < 1800LL * 12 || months > 9999LL * 12 + 11) {
        return None;
    }
    int y = static_cast<int>(months / 12);
    int m = static_cast<int>(months % 12) + 1;
    // 31.1.2024 + 1 month gives 29.2.2024, because 2024 is a leap year.
    return fromYmd(y, m, std::min(v.day, daysInMonth(y, m)));
}

std::int32_t today()
{
    QDate d = QDate::currentDate();
    return fromYmd(d.year(), d.month(), d.day());
}

} // namespace date

namespace daytime {

std::int32_t fromHms(int h, int m, int s, int cs)
{
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || cs < 0 || cs > 99) {
        return None;
    }
    // The + 1 keeps midnight distinct from None: 12:30:00.00 becomes 4500001.
    return ((h * 60 + m) * 60 + s) * 100 + cs + 1;
}

bool isValid(std::int32_t t)
{
    return t >= 1 && t <= PerDay;
}

Hms toHms(std::int32_t t)
{
    if (!isValid(t)) {
        return {};
    }
    int v = t - 1;
    return {v / 360000, v / 6000 % 60, v / 100 % 60, v % 100};
}

std::int32_t now()
{
    QTime t = QTime::currentTime();
    return fromHms(t.hour(), t.minute(), t.second(), t.msec() / 10);
}

} // namespace daytime

} // namespace tvx
