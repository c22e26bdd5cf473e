#pragma once
// The disk names of the fifteen per-year document files.
//
// Each document file of an accounting year takes its disk name from a process-wide name
// variable of 20 characters. They hold the plain names ("FAK_DAT.TPS") for the current year;
// after a login for an earlier year they hold base name + two-digit year + ".TPS"
// ("FAK_DAT03.TPS"). Every thread reads them; changes are made under a lock, so a reader
// sees either the old or the new name of a file, never a torn one.

#include <array>
#include <string>
#include <string_view>

namespace tvx::dict {

// Width of a name variable.
inline constexpr int YearNameWidth = 20;

// The base names, in the order the login sets them.
inline constexpr std::array<std::string_view, 15> YearFileBases = {
    "FAK_DAT", "POL_DAT", "OBJ_DAT", "SOU_DAT", "ZAK_DAT", "POL_ZAK", "PAR_DAT", "POL_PAR",
    "OPR_IN",  "OPR_OUT", "POL_OPR", "SKL_IN",  "POL_IN",  "SKL_OUT", "POL_OUT"};

// Sets every name to the plain name with the extension ("FAK_DAT.TPS"). This is also the
// state before the first call.
void setPlainYearNames();

// Sets every name to base name + `year` as two digits + ".TPS" (year 3 -> "FAK_DAT03.TPS").
// Returns false and changes nothing when `year` is outside 0..99: such a year has no
// two-digit form, and opening the current year's files in its place would mix the years.
[[nodiscard]] bool setYearNames(int year);

// The slot of a per-year file by its label or base name ("FAK_DAT"), case-insensitive;
// -1 when the file is not kept per year.
int yearSlot(std::string_view label);

// The current content of a name variable. `slot` must be 0..14.
std::string yearFileName(int slot);

} // namespace tvx::dict
