// The calculation form: the product's name, date and who made it, and the parts of the product
// with their forms and the print of a part.
#include "calc/Calculations.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "stock/CodeRows.h"
#include "ui/ChildList.h"
#include "ui/UpdateForm.h"

namespace tvx::calc {

namespace {

using dict::FileId;

// Procedure numbers handed to the parts list (PartForm through open, PrintPart as its print
// procedure) and dispatched in RunProcedure.
enum Procedure { PartForm = 1, PrintPart = 2 };

class CalculationForm : public ui::UpdateForm {
public:
    // The parts list shows the KALKPART rows whose CISLO equals this form's CISLO. The lambda
    // reads the field on each call, so the list follows the calculation currently in the form.
    CalculationForm()
        : UpdateForm(relationManager(FileId::KAL_DAT), QStringLiteral("Editace_kalkulace")),
          Parts_(relationManager(FileId::KALKPART), "KAL1:KeyCislo", "KAL1:CISLO",
                 [this] { return field("CISLO").toText(); })
    {
        named(QStringLiteral("UpdateKALKULACE"));
        captions(QStringLiteral("Nová kalkulace"), QStringLiteral("Úprava kalkulace"),
                 QStringLiteral("Zobrazení kalkulace"));
        window(win::WindowKind::MdiChild, QStringLiteral("Kalkulace"))
            .icon(QStringLiteral("kalkulace.ico"))
            .help(QStringLiteral("UpdateKALKULACE.htm"));

        ui::FormPanel head = tab(QStringLiteral("Kalkulace výrobku"));
        head.entry(QStringLiteral("Číslo:"), "KAL:CISLO", QStringLiteral("@n-14")).readOnly();
        head.entry(QStringLiteral("Název:"), "KAL:NÁZEV", QStringLiteral("@s45"));
        head.entry(QStringLiteral("Datum:"), "KAL:DATUM", QStringLiteral("@D17"));
        // The Vystavil choices are the user names, read once when the form is built.
        head.dropCombo(QStringLiteral("Vystavil:"), "KAL:VYSTAVIL",
                       stock::namesOf(stock::codeRows(FileId::USER_DAT, "USR:KeyJmeno", "USR:KOD",
                                                      "USR:JMENO")));

        ui::FormPanel parts = tab(QStringLiteral("Součásti výrobku"));
        Parts_.column(QStringLiteral("Název"), "KAL1:NAZEV", QStringLiteral("@s50"));
        Parts_.column(QStringLiteral("Poznámka"), "KAL1:POZNÁMKA", QStringLiteral("@s100"));
        Parts_.place(parts.node(), NewId());
        Parts_.Buttons.Insert = parts.button(QStringLiteral("&Vlož")).id;
        Parts_.Buttons.Change = parts.button(QStringLiteral("&Změň")).id;
        Parts_.Buttons.Delete = parts.button(QStringLiteral("&Smaž")).id;
        Parts_.Buttons.Print =
            parts.button(QStringLiteral("&Tisk"), QStringLiteral("Tisk součásti výrobku")).id;
        Parts_.PrintProcedure = PrintPart;

        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží kalkulaci a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }

    // A new calculation is dated today and made by the user logged in.
    void PrimeFields() override
    {
        // Only empty fields are filled, so an existing calculation keeps its date and author.
        if (field("DATUM").toInt() == 0)
            (void)field("DATUM").setInt(date::today());
        if (field("VYSTAVIL").isEmpty())
            (void)field("VYSTAVIL").setText(glo().Prihlaseny_uzivatel.clipped());
    }

    // A parts list that fails to open makes the form report failure with 1.
    int OpenComponents() override { return Parts_.open(*this, PartForm) == LevelOk ? 0 : 1; }

    int RunProcedure(int number, int request) override
    {
        if (number == PartForm) {
            // The part form reads its request from the global one, which is reset afterwards so
            // later procedures do not inherit it.
            ui::GlobalRequest() = request;
            const int response = UpdateKALKULACE1();
            ui::GlobalRequest() = ui::NoRequest;
            return response;
        }
        // The print choice reads the part and calculation from the current file buffers, which the
        // parts list has positioned on the selected part.
        if (number == PrintPart)
            return PrintKALKUL();
        return UpdateForm::RunProcedure(number, request);
    }

private:
    ui::ChildList Parts_;
};

} // namespace

// Returns the form's response from Run.
int UpdateKALKULACE()
{
    CalculationForm form;
    return form.Run();
}

} // namespace tvx::calc
