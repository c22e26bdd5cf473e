/*
 * Reads one calculation into an Offer and prices it. readOffer opens its five files through
 * OpenFiles, which closes them in reverse order when the reading ends on any path. It then finds
 * the calculation by number, collects its parts, and lets costPart price each part by walking that
 * part's items and their stock cards. The firm is read last, from the first record of its file.
 * The Offer methods only sum the parts' per-product prices.
 */
#include "calc/Offer.h"

#include "calc/Costing.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"

#include <array>
#include <optional>

namespace tvx::calc {

using dict::FileId;

namespace {

// The record is a view over the manager's buffer, so it shows whatever the last get or next read,
// and setting a field writes the search key into the buffer.
dict::Record recordOf(FileId file)
{
    FileManager& fm = fileManager(file);
    return dict::Record(fm.Decl(), fm.Buffer());
}

QString textOf(FileId file, const char* name)
{
    return recordOf(file)[name].toText().trimmed();
}

// The files an offer reads, opened for the time of the reading.
class OpenFiles {
public:
    // Stops at the first file that fails and records it in Failed. Opened_ counts only the files
    // that opened, so the destructor closes just those.
    OpenFiles()
    {
        for (FileId f : Files) {
            if (fileManager(f).Open() != LevelOk || fileManager(f).EnsureUsable(2) != LevelOk) {
                Failed = f;
                return;
            }
            ++Opened_;
        }
    }
    ~OpenFiles()
    {
        for (int i = Opened_ - 1; i >= 0; --i)
            fileManager(Files[std::size_t(i)]).Close();
    }
    static constexpr std::array Files{FileId::KAL_DAT, FileId::KALKPART, FileId::KAL_SOUL,
                                      FileId::SOU2_DAT, FileId::TARVENIX};
    std::optional<FileId> Failed;

private:
    int Opened_ = 0;
};

// What one part costs per product: the walk over its items in their key.
bool costPart(long long part, OfferPart& out)
{
    // The buffer is cleared and only KOD is set. setFromRecord then positions the walk at the
    // part's first item, and the loop reads until the code changes.
    RecordFile& items = fileManager(FileId::KAL_SOUL).File();
    RecordFile& cards = fileManager(FileId::SOU2_DAT).File();
    const dict::Record item = recordOf(FileId::KAL_SOUL);
    const dict::Record card = recordOf(FileId::SOU2_DAT);
    items.clearRecord();
    (void)item["KOD"].setInt(part);
    if (items.setFromRecord(0) != 0)
        return false;
    for (;;) {
        if (items.next() != 0)
            return items.eof(); // the end of the file, or a read that failed
        if (item["KOD"].toInt() != part)
            return true;
        cards.clearRecord();
        (void)card["KOD"].setInt(item["NAZEV"].toInt());
        if (cards.get(0) != 0)
            cards.clearRecord(); // a card deleted since: its price counts as 0
        const ItemCost cost = costOf(card["CENA"].toDecimal(), item["MNOZSTVI"].toDecimal(),
                                     item["CENA"].toDecimal(), 1);
        // The item's own price wins unless it is zero, e.g. item 0 and card 15 gives 15, and that
        // price carries the card's VAT rate.
        const Decimal price =
            item["CENA"].toDecimal().isZero() ? card["CENA"].toDecimal() : item["CENA"].toDecimal();
        out.Net += cost.Final;
        out.Gross += lineTotalWithVat(price, card["DPH"].toDecimal(), item["MNOZSTVI"].toDecimal());
    }
}

} // namespace

// Empty Parts gives a zero Decimal.
Decimal Offer::netPerProduct() const
{
    Decimal sum;
    for (const OfferPart& p : Parts)
        sum += p.Net;
    return sum;
}

Decimal Offer::grossPerProduct() const
{
    Decimal sum;
    for (const OfferPart& p : Parts)
        sum += p.Gross;
    return sum;
}

QString readOffer(long long number, Offer& offer)
{
    OpenFiles files;
    if (files.Failed)
        return QStringLiteral("Soubor %1 nelze otevřít.")
            .arg(QString::fromStdString(dict::decl(*files.Failed).label));
    RecordFile& calculations = fileManager(FileId::KAL_DAT).File();
    calculations.clearRecord();
    (void)recordOf(FileId::KAL_DAT)["CISLO"].setInt(number);
    if (calculations.get(0) != 0)
        return QStringLiteral("Kalkulace č. %1 nebyla nalezena.").arg(number);
    offer.Number = number;
    offer.Product = textOf(FileId::KAL_DAT, "NÁZEV");

    RecordFile& parts = fileManager(FileId::KALKPART).File();
    const dict::Record part = recordOf(FileId::KALKPART);
    parts.clearRecord();
    (void)part["CISLO"].setInt(number);
    // Parts are read by key 1 from the first record with this calculation number. The loop ends at
    // the first record of another calculation, or at a failed read.
    if (parts.setFromRecord(1) != 0)
        return QStringLiteral("Součásti kalkulace nelze přečíst.");
    std::vector<std::pair<long long, OfferPart>> found;
    while (parts.next() == 0 && part["CISLO"].toInt() == number)
        found.push_back({part["KOD"].toInt(),
                         {part["NAZEV"].toText().trimmed(), part["POZNÁMKA"].toText().trimmed(),
                          Decimal(), Decimal()}});
    // A part whose items cannot be read stops the whole offer with its name in the message.
    for (auto& [code, p] : found) {
        if (!costPart(code, p))
            return QStringLiteral("Položky součásti \"%1\" nelze přečíst.").arg(p.Name);
        offer.Parts.push_back(p);
    }

    RecordFile& company = fileManager(FileId::TARVENIX).File();
    // If the firm's file has no readable first record, Firm keeps whatever the caller passed in.
    if (company.setRecordOrder() == 0 && company.next() == 0) {
        const FileId c = FileId::TARVENIX;
        offer.Firm = {textOf(c, "JMENO"), textOf(c, "ULICE"),    textOf(c, "PSC"),
                      textOf(c, "MESTO"), textOf(c, "STAT"),     textOf(c, "ICO"),
                      textOf(c, "DIC"),   textOf(c, "TELEFON1"), textOf(c, "E_MAIL")};
    }
    // An empty text means the offer was read in full.
    return {};
}

} // namespace tvx::calc
