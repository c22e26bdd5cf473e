#pragma once
// The firm's table of VAT rates: pairs of a standard and a reduced rate, each in force from
// its day until the day of the next pair. It lives in its own record file (SAZBY_DPH) in the
// data directory. A table that is missing or empty is the default table: the pair 22 and 5
// from the start.

#include "sales/VatRates.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tvx::sales {

struct VatPeriod {
    std::int32_t From = 0; // first day number of the pair; 0: from the start
    VatRates Rates;

    friend bool operator==(const VatPeriod&, const VatPeriod&) = default;
};

class VatTable {
public:
    // The default table.
    VatTable();
    // The pairs in any order; they are kept sorted by day. The caller guarantees that no two
    // pairs share a day (validate() says so).
    explicit VatTable(std::vector<VatPeriod> periods);

    // The pair in force on day number `day`: the last pair whose day is not after it; before
    // the first pair's day, the first pair (an empty table: the default pair).
    VatRates ratesOn(std::int32_t day) const;

    const std::vector<VatPeriod>& periods() const { return m_periods; }

    // Why the table cannot be stored, as a Czech text for the user; empty when it can: it
    // must hold at least one pair, no two pairs on one day, every rate 0..100 and the
    // reduced rate not above the standard one.
    QString validate() const;

    // Reads the table of data directory `dir` (the working directory when empty). A missing
    // file is created holding the default table. Returns 0, or the runtime's error code
    // (the thread's file error state tells the details) with `*this` unchanged.
    int read(const QString& dir = {});

    // Replaces the stored table of `dir` by this one, all or nothing, and flushes the file.
    // A missing file is created. Returns 0 or the runtime's error code.
    int write(const QString& dir = {}) const;

private:
    std::vector<VatPeriod> m_periods;
};

} // namespace tvx::sales
