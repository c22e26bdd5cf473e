/*
 * Reads and writes the firm's VAT rate table in its record file, and answers the pair of rates in
 * force on a day. openTable opens a private instance of the file, so neither reading nor writing
 * moves the thread's own instance. read() collects every record in record order and replaces the
 * table only after reaching the end of the file. write() replaces all stored records inside one
 * transaction, first deleteAll and then addAll, and rolls back on any failure. The constructor
 * keeps the periods sorted by day, which ratesOn and validate rely on.
 */
#include "sales/VatTable.h"

#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"

#include <QDir>
#include <algorithm>
#include <memory>

namespace tvx::sales {
namespace {

using dict::FileId;

// How long writing the table waits for other stations' writes.
constexpr int WriteTimeoutSeconds = 5;

// A private instance of the rate file of `dir`, so that reading the table never moves the
// thread's own instance. Opened in `mode`; a missing file is created empty first when
// `create` is set.
std::unique_ptr<RecordFile> openTable(const QString& dir, int mode, bool create, int& rc)
{
    // The disk name is resolved only after it is joined to `dir`; an empty `dir` leaves the bare
    // name.
    const FileDecl& d = dict::decl(FileId::SAZBY_DPH);
    auto f = makeSqliteFile(d);
    const QString name = QString::fromStdString(d.diskName);
    f->setName(
        dict::resolveDiskName((dir.isEmpty() ? name : QDir(dir).filePath(name)).toStdString()));
    rc = f->open(mode);
    // Only FileNotFound leads to creating the file. Any other open error is left in `rc` for the
    // caller.
    if (rc == FileNotFound && create) {
        rc = f->create();
        if (rc == 0)
            rc = f->open(mode);
    }
    // The instance is returned even when opening failed, so callers must check `rc` before they
    // use it.
    return f;
}

int deleteAll(RecordFile& f)
{
    // All positions are collected first and deleted afterwards, so the walk in record order is
    // finished before any record goes.
    std::vector<std::int64_t> positions;
    f.setRecordOrder();
    while (f.next() == 0)
        positions.push_back(f.position());
    // Each position is fetched again before its delete. The first error stops the loop and is
    // returned, and the open transaction is left to the caller.
    for (std::int64_t p : positions) {
        if (int rc = f.getPosition(p); rc != 0)
            return rc;
        if (int rc = f.deleteRecord(); rc != 0)
            return rc;
    }
    return 0;
}

int addAll(RecordFile& f, const std::vector<VatPeriod>& periods)
{
    // KOD numbers the records 1, 2, 3… in the order of `periods`, which is the table's sorted
    // order. For example, two periods get the codes 1 and 2.
    long long code = 0;
    for (const VatPeriod& p : periods) {
        f.clearRecord();
        const dict::Record r(f.declaration(), f.record());
        // A field that refuses its value stops the write with InvalidDataFile, so a rate the
        // record cannot hold is never stored cut down.
        if (r["KOD"].setInt(++code) != dict::FieldStatus::Ok ||
            r["PLATNOST_OD"].setInt(p.From) != dict::FieldStatus::Ok ||
            r["ZAKLADNI"].setInt(p.Rates.Standard) != dict::FieldStatus::Ok ||
            r["SNIZENA"].setInt(p.Rates.Reduced) != dict::FieldStatus::Ok)
            return fileerrors::set(InvalidDataFile, QStringLiteral("sazba DPH mimo rozsah"));
        if (int rc = f.add(); rc != 0)
            return rc;
    }
    return 0;
}

} // namespace

// The default table is a single VatPeriod from day 0, with rates 22 and 5.
VatTable::VatTable() : m_periods{VatPeriod{}} {}

VatTable::VatTable(std::vector<VatPeriod> periods) : m_periods(std::move(periods))
{
    // stable_sort keeps pairs that share a day in their given order. For such pairs ratesOn
    // answers the later one, and validate reports them.
    std::stable_sort(m_periods.begin(), m_periods.end(),
                     [](const VatPeriod& a, const VatPeriod& b) { return a.From < b.From; });
}

VatRates VatTable::ratesOn(std::int32_t day) const
{
    if (m_periods.empty())
        return {};
    // Starting from the first pair makes any day before every pair answer the first pair. With
    // pairs from 0 (22, 5) and from 1000 (21, 12), day 999 breaks at the second pair and answers
    // 22, 5, while day 1000 answers 21, 12.
    VatRates rates = m_periods.front().Rates;
    for (const VatPeriod& p : m_periods) {
        if (p.From > day)
            break;
        rates = p.Rates;
    }
    return rates;
}

QString VatTable::validate() const
{
    if (m_periods.empty())
        return QStringLiteral("Tabulka sazeb DPH musí obsahovat alespoň jednu dvojici sazeb.");
    // The first pair that fails decides the message. Duplicate days are found by comparing
    // neighbours only, which works because the pairs are sorted.
    for (std::size_t i = 0; i < m_periods.size(); ++i) {
        const VatRates& r = m_periods[i].Rates;
        if (r.Standard < 0 || r.Standard > 100 || r.Reduced < 0 || r.Reduced > 100)
            return QStringLiteral("Sazba DPH musí být v rozsahu 0 .. 100 %.");
        if (r.Reduced > r.Standard)
            return QStringLiteral("Snížená sazba DPH nesmí být vyšší než základní sazba.");
        if (i > 0 && m_periods[i - 1].From == m_periods[i].From)
            return QStringLiteral("Od jednoho dne může platit jen jedna dvojice sazeb DPH.");
    }
    return {};
}

int VatTable::read(const QString& dir)
{
    int rc = 0;
    auto f = openTable(dir, openmode::SharedReadOnly, false, rc);
    if (rc == FileNotFound) {
        // A data directory from before the table: it gets the default table.
        rc = VatTable().write(dir);
        // After the default table is written, the file is opened again read-only. A failed write
        // or a failed reopen falls through to the error return.
        if (rc == 0)
            f = openTable(dir, openmode::SharedReadOnly, false, rc);
    }
    if (rc != 0)
        return rc;
    std::vector<VatPeriod> periods;
    f->setRecordOrder();
    // `rc` keeps the code of the first next() that fails. eof() then tells the normal end apart
    // from a read error.
    while ((rc = f->next()) == 0) {
        const dict::Record r(f->declaration(), f->record());
        periods.push_back({std::int32_t(r["PLATNOST_OD"].toInt()),
                           {int(r["ZAKLADNI"].toInt()), int(r["SNIZENA"].toInt())}});
    }
    if (!f->eof())
        return rc; // a read that failed before the end
    f->close();
    *this = periods.empty() ? VatTable() : VatTable(std::move(periods));
    // The error state is cleared only here, so after any failure it still tells why.
    fileerrors::clear();
    return 0;
}

int VatTable::write(const QString& dir) const
{
    int rc = 0;
    // The file is opened shared and created when missing, so writing also works in a data
    // directory that has no table yet.
    auto f = openTable(dir, openmode::Shared, true, rc);
    if (rc != 0)
        return rc;
    // The file joins the transaction before begin(). begin() waits up to WriteTimeoutSeconds (5)
    // for other stations' writes.
    Transaction t;
    rc = t.add(f.get());
    if (rc == 0)
        rc = t.begin(WriteTimeoutSeconds);
    if (rc == 0)
        rc = deleteAll(*f);
    if (rc == 0)
        rc = addAll(*f, m_periods);
    if (rc == 0)
        rc = t.commit();
    if (rc != 0) {
        // The failing code is saved before rollback and close, and it is set again as the thread's
        // error.
        const int code = rc;
        if (t.isActive())
            t.rollback();
        f->close();
        return fileerrors::set(code);
    }
    // Flushing happens only after a successful commit, and the flush's code is the result.
    rc = f->flush();
    f->close();
    return rc;
}

} // namespace tvx::sales
