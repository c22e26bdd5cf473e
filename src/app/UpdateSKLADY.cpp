// The warehouse's form. Deleting a warehouse takes every stock card stored in it, and with each
// card its receipt and issue items: the form says how many cards go before it deletes.
#include "app/CompanySettingsForm.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Dialogs.h"
#include "ui/UpdateForm.h"

#include <algorithm>

namespace tvx::app {

namespace {

using dict::FileId;

// The stock cards stored in warehouse `code` (0 when the card file cannot be read: the delete
// that follows then reports the file's error). Reads SOU2_DAT through and puts the file's position
// and buffer back.
long long cardsIn(const QString& code)
{
    FileManager& cards = fileManager(FileId::SOU2_DAT);
    if (cards.Open() != LevelOk)
        return 0;
    if (cards.EnsureUsable(2) != LevelOk) {
        cards.Close();
        return 0;
    }
    RecordFile& f = cards.File();
    const FileState state = f.saveState();
    const std::vector<char> buffer(f.record(), f.record() + f.recordSize());
    const dict::Record r(f.declaration(), f.record());
    long long n = 0;
    f.setRecordOrder();
    while (f.next() == 0)
        n += r["CISLO_SKLADU"].toText().trimmed() == code.trimmed() ? 1 : 0;
    std::copy(buffer.begin(), buffer.end(), f.record());
    (void)f.restoreState(state);
    cards.Close();
    return n;
}

// After a warehouse is gone the chosen one may no longer exist: the first warehouse left
// takes its place, as at start-up, or none when there is none.
void chooseAnotherWarehouse(FileManager& warehouses)
{
    RecordFile& f = warehouses.File();
    const dict::Record r(f.declaration(), f.record());
    f.setRecordOrder();
    const bool any = f.next() == 0;
    glo().Zvoleny_sklad = any ? r["KOD"].toText() : QString();
    glo().Popis_skladu = any ? r["POPIS"].toText() : QString();
}

class WarehouseForm : public ui::UpdateForm {
public:
    WarehouseForm()
        : UpdateForm(relationManager(FileId::SKLADY_DAT), QStringLiteral("UpdateSKLADY"))
    {
        captions(QStringLiteral("Přidání skladu"), QStringLiteral("Změna skladu"),
                 QStringLiteral("Zobrazení skladu"));
        window(win::WindowKind::MdiChild, QStringLiteral("Sklad"))
            .icon(QStringLiteral("Sklad.ico"))
            .help(QStringLiteral("UpdateSKLADY.htm"));
        fields().entry(QStringLiteral("Kód:"), "SKD:KOD", QStringLiteral("@s2")).readOnly();
        fields().entry(QStringLiteral("Název:"), "SKD:NAZEV", QStringLiteral("@s20")).required();
        fields().entry(QStringLiteral("Popis:"), "SKD:POPIS", QStringLiteral("@s40"));
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }

    int PrimeUpdate() override
    {
        if (Request != ui::DeleteRecord)
            return UpdateForm::PrimeUpdate();
        const QString code = field("KOD").toText();
        if (const long long n = cardsIn(code); n > 0) {
            const QString text =
                QStringLiteral("Ve skladu %1 %2 je skladových karet: %3.|Smazáním skladu se "
                               "smažou i tyto karty a jejich položky příjemek a výdejek.||"
                               "Opravdu smazat sklad i s kartami?")
                    .arg(code, field("NAZEV").toText())
                    .arg(n);
            if (win::message(text, QStringLiteral("Smazání skladu"), QStringLiteral("WARNING2.ICO"),
                             ButtonYes | ButtonNo, ButtonNo) != ButtonYes) {
                Response = ui::RequestCancelled;
                return ui::TakeEndLoop;
            }
            DeleteAction = 4; // asked already: no second question
        }
        const int result = UpdateForm::PrimeUpdate();
        if (Response == ui::RequestCompleted && glo().Zvoleny_sklad.clipped() == code)
            chooseAnotherWarehouse(file());
        return result;
    }
};

} // namespace

int UpdateSKLADY()
{
    WarehouseForm form;
    return form.Run();
}

} // namespace tvx::app
