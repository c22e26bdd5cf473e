#pragma once
// The record files every installation brings: the program may not create them itself.

#include <cstdint>

namespace tvx::setup {

class RecordWriter;

// The company file with one company record holding only the defaults of a new record and the
// accounting year of `today`, and an empty user file (the program's first start adds its
// administrator).
void writePlainCompanyFiles(RecordWriter& writer, std::int32_t today);

// The two-digit form of the year of `day`, as the accounting years are kept.
int twoDigitYear(std::int32_t day);
// The same of the year before (99 before 00).
int previousTwoDigitYear(std::int32_t day);

} // namespace tvx::setup
