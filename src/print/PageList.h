#pragma once
// The page list of "Stránky k tisku": page numbers and ranges separated by commas ("1-3,5"),
// blanks allowed, each page at most once, in the order written.

#include <QString>
#include <variant>
#include <vector>

namespace tvx::print {

// The pages of `text` as 0-based indexes of a report of `count` pages, or a Czech message
// saying what is wrong (a page outside 1..count, a range running backwards, an empty list,
// anything that is not a number).
std::variant<std::vector<int>, QString> parsePageList(const QString& text, int count);

// The list of every page: "1-count" ("1" for one page).
QString wholePageList(int count);

} // namespace tvx::print
