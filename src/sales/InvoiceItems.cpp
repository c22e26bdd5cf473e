#include "sales/InvoiceItems.h"

#include "data/FileRegistry.h"
#include "runtime/values/Date.h"

namespace tvx::sales {

InvoiceLine itemLine(const dict::Record& pol)
{
    return {pol["NOVA_CENA"].toDecimal(), pol["MNOZSTVI"].toDecimal(),
            static_cast<int>(pol["SLEVA"].toInt()), static_cast<int>(pol["NOVE_DPH"].toInt())};
}

VatRates invoiceRates(const dict::Record& fak)
{
    const auto day = static_cast<std::int32_t>(fak["ZD_PLNENI"].toInt());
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
    int state = pol.SaveFileState();
    dict::Record item(pol.Decl(), pol.Buffer());
    item.clear();
    // A number beyond the items' field carries no items.
    if (item["KOD"].setInt(number) == dict::FieldStatus::Ok) {
        int rc = pol.File().setFromRecord(dict::keyIndex(pol.Decl(), "KeyKod"));
        while (rc == 0 && (rc = pol.File().next()) == 0 && item["KOD"].toInt() == number)
            items.emplace_back(dict::FileId::POL_DAT, pol.Buffer(), pol.File().position());
        if (failed && rc != 0 && !pol.File().eof())
            *failed = true;
    }
    pol.RestoreFileState(state);
    pol.Close();
    return items;
}

bool& copyingItem()
{
    thread_local bool copying = false;
    return copying;
}

} // namespace tvx::sales
