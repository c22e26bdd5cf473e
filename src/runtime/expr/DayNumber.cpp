/*
 * Converts between QDate and day numbers by offsetting Julian days from 28 December 1800, so 1
 * January 1801 is 4.
 */
#include "runtime/expr/DayNumber.h"

namespace tvx::expr {

namespace {

const qint64 epoch = QDate(1800, 12, 28).toJulianDay();

} // namespace

long dayNumber(const QDate& date)
{
    if (!date.isValid()) {
        return 0;
    }
    qint64 n = date.toJulianDay() - epoch;
    return n > 0 ? static_cast<long>(n) : 0;
}

QDate dateOf(long day)
{
    if (day <= 0) {
        return QDate();
    }
    return QDate::fromJulianDay(epoch + day);
}

long dayNumber(long day, long month, long year)
{
    // Carry the month into the year first (floor division for months below 1).
    long m0 = month - 1;
    // Month 0 gives a carry of -1 (December of the year before) and month 13 a carry of +1. The
    // day is then added to the first of that month.
    long carry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    year += carry;
    m0 -= carry * 12;
    if (year < 1800 || year > 9999) {
        return 0;
    }
    qint64 first = QDate(static_cast<int>(year), static_cast<int>(m0 + 1), 1).toJulianDay();
    qint64 n = first + (day - 1) - epoch;
    return n > 0 ? static_cast<long>(n) : 0;
}

} // namespace tvx::expr
