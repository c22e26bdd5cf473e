// The contact-person form of an address card: one person of the firm with the phone, mobile,
// e-mail and position. The card's list of contacts runs it for a new, changed or deleted
// person; the person belongs to the card the list shows (its number is primed by the list).
#include "data/definitions/Relations.h"
#include "master/ADRESY.h"
#include "ui/UpdateForm.h"

namespace tvx::master {

namespace {

using dict::FileId;

class UpdateVizForm : public ui::UpdateForm {
public:
    UpdateVizForm() : UpdateForm(relationManager(FileId::VIZ_DAT), QStringLiteral("UpdateVIZ"))
    {
        captions(QStringLiteral("Nová kontaktní osoba"), QStringLiteral("Změna kontaktní osoby"),
                 QStringLiteral("Zobrazení kontaktní osoby"));
        window(win::WindowKind::MdiChild, QStringLiteral("Kontaktní osoba"))
            .icon(QStringLiteral("AddressBook.ico"))
            .help(QStringLiteral("UpdateVIZ.htm"));
        ui::FormPanel person = fields();
        person.entry(QStringLiteral("Jméno:"), "VIZ:JMENO", QStringLiteral("@s20"));
        person.entry(QStringLiteral("Příjmení:"), "VIZ:PRIJMENI", QStringLiteral("@s20"))
            .required();
        person.entry(QStringLiteral("Telefon:"), "VIZ:TELEFON1", QStringLiteral("@s20"));
        person.entry(QStringLiteral("Mobil:"), "VIZ:MOBIL", QStringLiteral("@s20"));
        person.entry(QStringLiteral("E-mail:"), "VIZ:E_MAIL", QStringLiteral("@s30"));
        person.entry(QStringLiteral("Funkce / Poznámka:"), "VIZ:FUNKCE", QStringLiteral("@s40"));
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }
};

} // namespace

int UpdateVIZ()
{
    UpdateVizForm form;
    return form.Run();
}

} // namespace tvx::master
