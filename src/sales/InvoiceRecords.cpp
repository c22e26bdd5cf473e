/*
 * Reads an invoice's items, its firm record and its customer's e-mail address into copies of their
 * record bytes. Each file is reached through withFile, which opens it, saves its state, runs one
 * lambda, and restores the state before closing, so lists that show these files keep their place.
 * The accessors hand out Record views over the stored bytes. These views are valid as long as the
 * InvoiceRecords object lives and its vectors are not refilled.
 */
#include "sales/InvoiceRecords.h"

#include "data/FileRegistry.h"
#include "runtime/files/Errors.h"

namespace tvx::sales {
namespace {

using dict::FileId;

// The message names the file's disk name and, when fileerrors::text() has one, the file error in
// parentheses.
QString readFailure(FileId id)
{
    const QString text = fileerrors::text();
    return QStringLiteral("Soubor %1 nelze přečíst%2.")
        .arg(QString::fromStdString(dict::currentDiskName(id)),
             text.isEmpty() ? QString() : QStringLiteral(" (") + text + u')');
}

// Opens the thread's file `id` for reading with its state saved, runs `work`, and leaves the
// file as it found it.
template <typename Work> QString withFile(FileId id, Work work)
{
    FileManager& f = fileManager(id);
    if (f.OpenQuiet() != LevelOk || f.EnsureUsable(2) != LevelOk)
        return readFailure(id);
    // The state is restored before Close, so whoever uses the thread's file next finds its
    // position and buffer as they were.
    int state = f.SaveFileState();
    const QString failure = work(f);
    f.RestoreFileState(state);
    f.Close();
    return failure;
}

} // namespace

std::vector<char> InvoiceRecords::bytesOf(const dict::Record& r)
{
    // Copies exactly the declaration's recordSize bytes, so the copy holds the record's whole
    // layout.
    return {r.data(), r.data() + r.decl().recordSize};
}

dict::Record InvoiceRecords::view(FileId id, const std::vector<char>& bytes)
{
    // The Record only points into `bytes`, so the vector must outlive it and not reallocate. A
    // write through the record would change the stored copy.
    return {dict::decl(id), const_cast<char*>(bytes.data())};
}

std::vector<dict::Record> InvoiceRecords::items() const
{
    std::vector<dict::Record> all;
    for (const std::vector<char>& item : Items_)
        all.push_back(view(FileId::POL_DAT, item));
    return all;
}

QString InvoiceRecords::read(const dict::Record& invoice)
{
    setInvoice(invoice);
    // Cleared so that a second read does not add its items to those of an earlier invoice.
    Items_.clear();
    const long long number = invoice["CISLO"].toInt();
    QString failure = withFile(FileId::POL_DAT, [&](FileManager& pol) -> QString {
        // `item` is a view over the file's own buffer, so each ReadNextQuiet changes what it
        // shows.
        dict::Record item(pol.Decl(), pol.Buffer());
        item.clear();
        if (item["KOD"].setInt(number) != dict::FieldStatus::Ok)
            return {}; // a number beyond the items' field carries no items
        // The search starts from the KeyKod key built from the cleared buffer with only KOD set.
        // The walk below stops at the first record of another invoice.
        if (pol.File().setFromRecord(dict::keyIndex(pol.Decl(), "KeyKod")) != 0)
            return readFailure(FileId::POL_DAT);
        int level = LevelOk;
        while ((level = pol.ReadNextQuiet()) == LevelOk && item["KOD"].toInt() == number)
            addItem(item);
        // LevelStop counts as a read failure. Any other level that ends the walk keeps the items
        // read so far.
        return level == LevelStop ? readFailure(FileId::POL_DAT) : QString();
    });
    if (!failure.isEmpty())
        return failure;
    failure = withFile(FileId::TARVENIX, [&](FileManager& company) -> QString {
        // Only the first record in record order is taken as the firm's record.
        if (company.File().setRecordOrder() != 0 || company.ReadNextQuiet() != LevelOk)
            return readFailure(FileId::TARVENIX);
        setCompany(dict::Record(company.Decl(), company.Buffer()));
        return {};
    });
    if (!failure.isEmpty())
        return failure;
    // Cleared first, so a customer who is not found leaves no address from an earlier read.
    CustomerEmail_.clear();
    const QString customer = invoice["ODBERATEL"].toText().trimmed();
    // Every branch of the lookup returns an empty text and withFile's result is ignored, so the
    // address book can only add an address, never fail the read.
    if (!customer.isEmpty()) {
        // Without the address book the invoice still goes out: the user types the address.
        withFile(FileId::ADR_DAT, [&](FileManager& adr) -> QString {
            dict::Record card(adr.Decl(), adr.Buffer());
            card.clear();
            if (card["NAZEV"].setText(customer) != dict::FieldStatus::Ok ||
                adr.File().setFromRecord(dict::keyIndex(adr.Decl(), "KeyNazev")) != 0)
                return {};
            // The key ignores case; the name must be the invoice's exactly.
            while (adr.ReadNextQuiet() == LevelOk &&
                   card["NAZEV"].toText().trimmed().compare(customer, Qt::CaseInsensitive) == 0) {
                if (card["NAZEV"].toText().trimmed() == customer) {
                    CustomerEmail_ = card["E_MAIL"].toText().trimmed();
                    break;
                }
            }
            return {};
        });
    }
    return {};
}

} // namespace tvx::sales
