/*
 * Turns POL_DAT item records into invoice lines, reads one invoice's items by key into copies, and
 * searches those copies with a find-dialog expression. findItem loads each copy in turn into the
 * file's shared record buffer. Both the item's fields and the line values bound by LineNames read
 * that buffer when evaluated, so they describe the current item. The caller's buffer bytes are
 * saved before the search and put back after it.
 */
#include "sales/InvoiceItems.h"

#include "data/FileRegistry.h"
#include "runtime/expr/Expression.h"
#include "runtime/files/View.h"
#include "runtime/values/Date.h"
#include "runtime/window/Dialogs.h"
#include "ui/RecordSearch.h"

#include <cstring>

namespace tvx::sales {

// Triples of column title, picture and field or line-value name, each part ended by "|".
const QString ItemSearchColumns = QStringLiteral(
    "Kategorie|@s50|POL:Nova_kategorie|Název|@s50|POL:Novy_nazev|Množství|@N-10_`2|"
    "POL:Mnozstvi|Cena / MJ|@N-14_`2|POL:Nova_Cena|Celkem bez DPH|@N-14_`2|ItemTotal|DPH|@n3|"
    "POL:Nove_DPH|DPH 22%|@N-14_`2|DPH_22|DPH 5%|@N-14_`2|DPH_5|Celkem s DPH|@N-14_`2|"
    "ItemTotal_DPH|Sleva / MJ|@P<# %P|POL:Sleva|Obj. číslo|@s11|POL:Nove_obj_cislo|Záruka|@s2|"
    "POL:Zaruka|");

namespace {

// The line values of the item in `pol`'s record buffer, by the names a search gives them.
class LineNames : public expr::MapBinder {
public:
    LineNames(const FileManager& pol, const VatRates& rates)
    {
        using Part = Decimal LineValues::*;
        const std::pair<const char*, Part> parts[] = {
            {"ITEMTOTAL", &LineValues::ItemTotal},
            {"DPH_22", &LineValues::DPH_22},
            {"DPH_5", &LineValues::DPH_5},
            {"ITEMTOTAL_DPH", &LineValues::ItemTotal_DPH},
        };
        // Each reader rebuilds the line from the buffer every time it is read, so it follows
        // whichever item was copied in last. pol is held by reference and must outlive the binder.
        for (const auto& [name, part] : parts)
            bind(name, expr::Binding::reader([&pol, rates, part](expr::Value& out) {
                     const dict::Record item(pol.Decl(), pol.Buffer());
                     out.setNumber(lineValues(itemLine(item), rates).*part);
                 }));
    }
};

} // namespace

InvoiceLine itemLine(const dict::Record& pol)
{
    return {pol["NOVA_CENA"].toDecimal(), pol["MNOZSTVI"].toDecimal(),
            static_cast<int>(pol["SLEVA"].toInt()), static_cast<int>(pol["NOVE_DPH"].toInt())};
}

VatRates invoiceRates(const dict::Record& fak)
{
    const auto day = static_cast<std::int32_t>(fak["ZD_PLNENI"].toInt());
    // A stored day of 0 counts as not yet set.
    return vatRatesOn(day != 0 ? day : date::today());
}

std::vector<RecordCopy> readItems(long long number, bool* failed)
{
    std::vector<RecordCopy> items;
    if (failed)
        *failed = false;
    FileManager& pol = fileManager(dict::FileId::POL_DAT);
    if (pol.OpenQuiet() != LevelOk || pol.EnsureUsable(2) != LevelOk) {
        if (failed)
            *failed = true;
        return items;
    }
    // The position is saved before the key search moves the file and restored before closing.
    int state = pol.SaveFileState();
    dict::Record item(pol.Decl(), pol.Buffer());
    item.clear();
    // A number beyond the items' field carries no items.
    if (item["KOD"].setInt(number) == dict::FieldStatus::Ok) {
        int rc = pol.File().setFromRecord(dict::keyIndex(pol.Decl(), "KeyKod"));
        // item views the file's buffer, so every next() refreshes its KOD. The loop stops at the
        // first record of another invoice, at the file's end, or on an error code.
        while (rc == 0 && (rc = pol.File().next()) == 0 && item["KOD"].toInt() == number)
            items.emplace_back(dict::FileId::POL_DAT, pol.Buffer(), pol.File().position());
        // Reaching the end of the file is normal. Any other nonzero code marks the read as failed,
        // and the items read so far are still returned.
        if (failed && rc != 0 && !pol.File().eof())
            *failed = true;
    }
    pol.RestoreFileState(state);
    pol.Close();
    return items;
}

std::optional<std::size_t> findItem(const std::vector<RecordCopy>& items, std::size_t from,
                                    const QString& expression, const VatRates& rates)
{
    if (expression.isEmpty()) {
        win::message(QStringLiteral("Nebyla zadána žádná podmínka hledání."),
                     QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
        return std::nullopt;
    }
    FileManager& pol = fileManager(dict::FileId::POL_DAT);
    // An open failure returns nullopt without a message.
    if (pol.Open() != LevelOk)
        return std::nullopt;
    // The items are tested in the file's record buffer, which is the caller's again after.
    const auto size = static_cast<std::size_t>(pol.Decl().recordSize);
    const std::vector<char> kept(pol.Buffer(), pol.Buffer() + size);
    std::optional<std::size_t> found;
    {
        View view(&pol.File());
        const LineNames lines(pol, rates);
        view.setBinder(&lines);
        expr::Expression match = expr::Expression::compile(expression, view.names());
        if (!match.isValid()) {
            win::message(match.error().message, QStringLiteral("Chyba"),
                         QStringLiteral("STOP.ICO"));
        } else {
            std::size_t at = from;
            ui::RecordSearch walk;
            // Each step copies the next item into the buffer and advances at, so a hit leaves at
            // one past it. Starting from 2 with items[3] fitting gives at 4 and found 3.
            walk.Next = [&] {
                if (at >= items.size())
                    return false;
                std::memcpy(pol.Buffer(), items[at++].record().data(), size);
                return true;
            };
            walk.Fits = [&match] { return match.test(); };
            const ui::SearchResult result = walk.Run();
            // Any other result shows nothing and returns nullopt.
            if (result == ui::SearchResult::Found)
                found = at - 1;
            else if (result == ui::SearchResult::NotFound)
                win::message(QStringLiteral("Nenalezeno."), QStringLiteral("Vyhledávání"),
                             QStringLiteral("WARNING2.ICO"));
        }
    }
    std::memcpy(pol.Buffer(), kept.data(), size);
    pol.Close();
    return found;
}

bool& copyingItem()
{
    // One flag per thread, returned by reference so callers can set and clear it.
    thread_local bool copying = false;
    return copying;
}

} // namespace tvx::sales
