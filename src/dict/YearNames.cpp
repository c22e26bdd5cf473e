/*
 * Holds the fifteen per-year disk names in one process-wide object, which starts with the plain
 * names on first use. setPlainYearNames() and setYearNames() rewrite all fifteen under the
 * exclusive lock. yearFileName() copies one out under the shared lock, and yearSlot() needs no
 * lock because it compares only against the constant base names.
 */
#include "dict/YearNames.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace tvx::dict {
namespace {

using Name = std::array<char, YearNameWidth + 1>;

struct Names {
    std::shared_mutex lock;
    std::array<Name, YearFileBases.size()> names{};

    Names() { fill(-1); }

    // year < 0: plain names. Caller holds the lock (or is the constructor).
    void fill(int year)
    {
        for (std::size_t i = 0; i < YearFileBases.size(); ++i) {
            const std::string base(YearFileBases[i]);
            if (year < 0)
                std::snprintf(names[i].data(), names[i].size(), "%s.TPS", base.c_str());
            else
                std::snprintf(names[i].data(), names[i].size(), "%s%02d.TPS", base.c_str(), year);
        }
    }
};

Names& state()
{
    // Built on the first call from any thread; C++ runs this initialization once, so the
    // constructor's fill(-1) needs no lock.
    static Names n;
    return n;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only ASCII a..z, so any other byte, an accented letter included, must match
        // exactly.
        const auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

} // namespace

void setPlainYearNames()
{
    Names& s = state();
    std::unique_lock guard(s.lock);
    s.fill(-1);
}

bool setYearNames(int year)
{
    if (year < 0 || year > 99)
        return false;
    Names& s = state();
    std::unique_lock guard(s.lock);
    s.fill(year);
    return true;
}

int yearSlot(std::string_view label)
{
    for (std::size_t i = 0; i < YearFileBases.size(); ++i) {
        if (sameLetters(label, YearFileBases[i]))
            return static_cast<int>(i);
    }
    return -1;
}

std::string yearFileName(int slot)
{
    assert(slot >= 0 && slot < static_cast<int>(YearFileBases.size()));
    Names& s = state();
    std::shared_lock guard(s.lock);
    // The copy is taken while the shared lock is held, so a concurrent fill() cannot hand back
    // half of an old name and half of a new one.
    return std::string(s.names[static_cast<std::size_t>(slot)].data());
}

} // namespace tvx::dict
