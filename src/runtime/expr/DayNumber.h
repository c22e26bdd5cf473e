#pragma once
// Day numbers: the runtime's dates, counted in days from 28 December 1800 (1 January 1801 is
// 4). 0 means "no date".

#include <QDate>

namespace tvx::expr {

// The day number of `date`; 0 for an invalid date or one before 29 December 1800.
long dayNumber(const QDate& date);
// The date of a day number; an invalid QDate for 0 or a negative number.
QDate dateOf(long day);
// The day number of day/month/year, where an out-of-range month carries into the year and an
// out-of-range day into the month (month 13 of 2026 is January 2027, day 0 the month's
// previous day). 0 when the result lies before the first day.
long dayNumber(long day, long month, long year);

} // namespace tvx::expr
