/*
 * Loads and saves the company settings as one piece across three files: the firm's TARVENIX
 * record, the rounding in the last SETTINGS record, and the VAT rate table. Each helper opens the
 * thread's own instance of its file through the OpenFile guard. The guard closes the file on scope
 * exit only when the open returned 0. Loading fills a local CompanySettings and moves it into
 * `out` only after all three reads succeed, so a failure leaves `out` untouched. Saving checks the
 * rates and rounding before any write, then writes company, rounding and rates in that order,
 * stopping at the first nonzero code.
 */
#include "app/CompanySettings.h"

#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/Errors.h"

#include <QDate>
#include <algorithm>

namespace tvx::app {
namespace {

using dict::FileId;

// Closes the thread's instance of a file when it goes out of scope.
struct OpenFile {
    explicit OpenFile(FileId id, int mode) : File(dict::threadFile(id))
    {
        Rc = dict::openFile(id, mode);
    }
    ~OpenFile()
    {
        if (Rc == 0)
            (void)File.close();
    }
    RecordFile& File;
    int Rc = 0;
};

// Positions `f` on its last record in file order; false when it has none.
bool lastRecord(RecordFile& f)
{
    // A position of 0 means nothing was read, so an empty file returns false without a getPosition
    // call.
    std::int64_t last = 0;
    f.setRecordOrder();
    while (f.next() == 0)
        last = f.position();
    // The walk has run past the end, so getPosition reloads the last record into the buffer.
    return last != 0 && f.getPosition(last) == 0;
}

int loadCompany(std::vector<char>& out)
{
    OpenFile comp(FileId::TARVENIX, openmode::SharedReadOnly);
    if (comp.Rc != 0)
        return comp.Rc;
    RecordFile& f = comp.File;
    f.setRecordOrder();
    const int rc = f.next();
    // End of file on the first read means an empty file, which is not an error; any other failure
    // is returned.
    if (rc != 0 && !f.eof())
        return rc;
    if (rc != 0)
        f.clearRecord(); // no record yet: a blank one
    out.assign(f.record(), f.record() + f.declaration().recordSize);
    return 0;
}

int loadRounding(int& rounding, int& year)
{
    OpenFile set(FileId::SETTINGS, openmode::SharedReadOnly);
    if (set.Rc != 0)
        return set.Rc;
    // Defaults are set first, so an empty SETTINGS file still yields rounding 2 and year -1.
    rounding = 2;
    year = -1;
    if (lastRecord(set.File)) {
        const dict::Record r(set.File.declaration(), set.File.record());
        rounding = int(r["ZAOKROUHLOVANI"].toInt());
        year = int(r["UCETNI_ROK"].toInt());
    }
    return 0;
}

int saveCompany(const std::vector<char>& record)
{
    OpenFile comp(FileId::TARVENIX, openmode::Shared);
    if (comp.Rc != 0)
        return comp.Rc;
    RecordFile& f = comp.File;
    f.setRecordOrder();
    // An existing record is overwritten with put; otherwise the buffer is added as the first
    // record.
    const bool exists = f.next() == 0;
    std::copy(record.begin(), record.end(), f.record());
    if (int rc = exists ? f.put() : f.add(); rc != 0)
        return rc;
    return f.flush();
}

int saveRounding(int rounding)
{
    OpenFile set(FileId::SETTINGS, openmode::Shared);
    if (set.Rc != 0)
        return set.Rc;
    RecordFile& f = set.File;
    const bool exists = lastRecord(f);
    const dict::Record r(f.declaration(), f.record());
    if (!exists) {
        // No year yet: the first one, as the first login would make it.
        f.clearRecord();
        (void)r["KOD"].setInt(1);
        (void)r["UCETNI_ROK"].setInt(QDate::currentDate().year() % 100);
    }
    if (r["ZAOKROUHLOVANI"].setInt(rounding) != dict::FieldStatus::Ok)
        return fileerrors::set(InvalidDataFile, QStringLiteral("zaokrouhlení mimo rozsah"));
    if (int rc = exists ? f.put() : f.add(); rc != 0)
        return rc;
    return f.flush();
}

} // namespace

int loadCompanySettings(CompanySettings& out)
{
    CompanySettings s;
    if (int rc = loadCompany(s.Company); rc != 0)
        return rc;
    if (int rc = loadRounding(s.Rounding, s.Year); rc != 0)
        return rc;
    if (int rc = s.Rates.read(); rc != 0)
        return rc;
    out = std::move(s);
    return 0;
}

int saveCompanySettings(const CompanySettings& in)
{
    if (const QString why = in.Rates.validate(); !why.isEmpty())
        return fileerrors::set(InvalidDataFile, why);
    // With four labels, only modes 0 to 3 pass.
    if (in.Rounding < 0 || in.Rounding >= int(std::size(RoundingLabels)))
        return fileerrors::set(InvalidDataFile, QStringLiteral("neznámý způsob zaokrouhlení"));
    if (int rc = saveCompany(in.Company); rc != 0)
        return rc;
    if (int rc = saveRounding(in.Rounding); rc != 0)
        return rc;
    // The rates are written last, so if this fails the company record and rounding are already
    // stored.
    return in.Rates.write();
}

} // namespace tvx::app
