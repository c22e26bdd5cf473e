/*
 * Exports the stock cards to CSV, one row per card in the card file's record order, optionally
 * only those of one warehouse. DeclareOwn loads the warehouse list and binds the dialog's drop
 * list to Chosen_. Open turns that choice into a warehouse number, loads the category and kind
 * names, and starts the walk over SOU2_DAT. Each Next reads cards until one belongs to the chosen
 * warehouse and turns its codes into names.
 */
#include "stock/Export_Sklad_To_CSV.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "ui/CheckFileError.h"

namespace tvx::stock {

using dict::FileId;
using master::csvNumber;

namespace {

// A warehouse as the drop list shows it: its number and its name.
QString warehouseItem(const CodeRow& r)
{
    // Open finds the chosen warehouse by comparing this exact text, so both sides must build it
    // the same way.
    return r.Code.trimmed() + QStringLiteral("  ") + r.Name.trimmed();
}

// Code -> name of a code list; a card whose code is not there gets an empty name.
std::map<QString, QString> namesByCode(const std::vector<CodeRow>& rows)
{
    std::map<QString, QString> names;
    for (const CodeRow& r : rows)
        names.emplace(r.Code.trimmed(), r.Name);
    return names;
}

QString nameOf(const std::map<QString, QString>& names, const QString& code)
{
    const auto it = names.find(code.trimmed());
    return it == names.end() ? QString() : it->second;
}

} // namespace

// The order must match the columns Next returns.
const QStringList Export_Sklad_To_CSV::Header = {
    QStringLiteral("Kategorie"),    QStringLiteral("Název"),    QStringLiteral("Druh"),
    QStringLiteral("Objednací č."), QStringLiteral("Množství"), QStringLiteral("MJ"),
    QStringLiteral("Cena Kč"),      QStringLiteral("Cena USD"), QStringLiteral("Cena EUR"),
    QStringLiteral("DPH %")};

Export_Sklad_To_CSV::Export_Sklad_To_CSV()
    : CsvExport({QStringLiteral("Export_Sklad_To_CSV"), QStringLiteral("Export skladu"),
                 QStringLiteral("Export_Sklad_To_CSV.htm"), QStringLiteral("sklad.csv"),
                 QStringLiteral("sklad.csv"), Header})
{
}

void Export_Sklad_To_CSV::DeclareOwn(win::WindowDesc& desc)
{
    Warehouses_ = codeRows(FileId::SKLADY_DAT, "SKD:KeyKod", "SKD:KOD", "SKD:NAZEV");
    // The leading empty item is the choice of every warehouse.
    QStringList items{QString()};
    for (const CodeRow& r : Warehouses_)
        items.append(warehouseItem(r));
    desc.dropList(FirstOwnControl, QStringLiteral("Vyberte sklad:"), items)
        .use(Chosen_)
        .withTip(QStringLiteral("Vyberte sklad, který chcete exportovat."));
    desc.staticText(FirstOwnControl + 1, QStringLiteral("Vyberte sklad, který chcete exportovat."));
    desc.staticText(FirstOwnControl + 2,
                    QStringLiteral("Pokud sklad nevyberete, budou exportovány všechny."));
}

// An empty choice changes nothing, so a number set through Warehouse() without a dialog stays in
// force.
bool Export_Sklad_To_CSV::Open(long long& total, QString& why)
{
    // The dialog's choice, when there is a dialog.
    for (const CodeRow& r : Warehouses_)
        if (!Chosen_.isEmpty() && warehouseItem(r) == Chosen_)
            Warehouse_ = r.Code.trimmed().toInt();
    Categories_ = namesByCode(codeRows(FileId::KAT_DAT, "DAT:KeyKod", "DAT:KOD", "DAT:KATEGORIE"));
    Kinds_ = namesByCode(codeRows(FileId::POU_DAT, "POU:KeyKod", "POU:KOD", "POU:POUZDRA"));
    return OpenWalk(fileManager(FileId::SOU2_DAT), total, why);
}

std::optional<QStringList> Export_Sklad_To_CSV::Next(QString& why)
{
    FileManager& fm = fileManager(FileId::SOU2_DAT);
    // The record views the manager's buffer, which ReadNext fills, so each check reads the card
    // just read.
    const dict::Record card(fm.Decl(), fm.Buffer());
    for (;;) {
        if (!ReadNext(why))
            return std::nullopt;
        // Warehouse 0 lets every card through; otherwise the card's warehouse number must equal
        // it.
        if (Warehouse_ == 0 || card["CISLO_SKLADU"].toText().trimmed().toInt() == Warehouse_)
            break;
    }
    return QStringList{
        nameOf(Categories_, card["KATEGORIE"].toText()), card["NAZEV"].toText(),
        nameOf(Kinds_, card["POUZDRO"].toText()),        card["OBJ_CISLO"].toText(),
        csvNumber(card["MNOZSTVI"].toDecimal(), 2),      card["MJ"].toText(),
        csvNumber(card["CENA"].toDecimal(), 2),          csvNumber(card["CENA_USD"].toDecimal(), 2),
        csvNumber(card["CENA_EUR"].toDecimal(), 2),      card["DPH"].toText()};
}

} // namespace tvx::stock
