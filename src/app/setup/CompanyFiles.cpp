#include "app/setup/CompanyFiles.h"

#include "app/setup/RecordWriter.h"
#include "runtime/values/Date.h"

namespace tvx::setup {

int twoDigitYear(std::int32_t day)
{
    return date::year(day) % 100;
}

int previousTwoDigitYear(std::int32_t day)
{
    return (date::year(day) + 99) % 100;
}

void writePlainCompanyFiles(RecordWriter& writer, std::int32_t today)
{
    using dict::FileId;
    writer.create(FileId::USER_DAT);
    writer.create(FileId::TARVENIX);
    // The start-up reads the firm's first record; the settings form fills in the rest.
    writer.add(FileId::TARVENIX, {{"ROK", twoDigitYear(today)}});
}

} // namespace tvx::setup
