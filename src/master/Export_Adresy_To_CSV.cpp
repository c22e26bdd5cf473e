/*
 * Supplies the address book's records to the CSV export. Open walks ADR_DAT in record order
 * through OpenWalk. Next reads each record and turns the thirteen card fields into texts in the
 * order of Fields.
 */
#include "master/Export_Adresy_To_CSV.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "ui/CheckFileError.h"

namespace tvx::master {

using dict::FileId;

namespace {

// The card's fields in the header's order.
constexpr const char* Fields[] = {"NAZEV", "ULICE", "MESTO",  "PSC", "STAT", "TELEFON1", "TELEFON2",
                                  "FAX",   "MOBIL", "E_MAIL", "WWW", "ICO",  "DIC"};

} // namespace

// Pairs with Fields by position: both must keep the same thirteen entries in the same order, or
// values land under the wrong column names.
const QStringList Export_Adresy_To_CSV::Header = {
    QStringLiteral("Název"),     QStringLiteral("Ulice"), QStringLiteral("Město"),
    QStringLiteral("PSČ"),       QStringLiteral("Stát"),  QStringLiteral("Telefon 1"),
    QStringLiteral("Telefon 2"), QStringLiteral("FAX"),   QStringLiteral("Mobil"),
    QStringLiteral("E-mail"),    QStringLiteral("WWW"),   QStringLiteral("IČ"),
    QStringLiteral("DIČ")};

Export_Adresy_To_CSV::Export_Adresy_To_CSV()
    : CsvExport({QStringLiteral("Export_Adresy_To_CSV"), QStringLiteral("Export adresáře"),
                 QStringLiteral("Export_Adresy_To_CSV.htm"), QStringLiteral("Adresar.csv"),
                 QStringLiteral("adresar.csv"), Header})
{
}

bool Export_Adresy_To_CSV::Open(long long& total, QString& why)
{
    return OpenWalk(fileManager(FileId::ADR_DAT), total, why);
}

std::optional<QStringList> Export_Adresy_To_CSV::Next(QString& why)
{
    FileManager& fm = fileManager(FileId::ADR_DAT);
    if (!ReadNext(why))
        return std::nullopt;
    // ReadNext has just filled the manager's buffer, and the card is read from that buffer.
    const dict::Record card(fm.Decl(), fm.Buffer());
    QStringList values;
    for (const char* f : Fields)
        values.append(card[f].toText());
    return values;
}

} // namespace tvx::master
