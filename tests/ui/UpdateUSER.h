#pragma once
// A user card over USER_DAT: the form the window-manager tests drive. It declares only its
// window; everything else is the update-form base.

#include "data/definitions/Relations.h"
#include "ui/UpdateForm.h"

#include <functional>

namespace tvx::testing {

class UpdateUSER : public ui::UpdateForm {
public:
    // Construct on the procedure's thread: the form uses that thread's file managers.
    UpdateUSER() : UpdateUSER(relationManager(dict::FileId::USER_DAT)) {}
    explicit UpdateUSER(RelationManager& primary)
        : UpdateForm(primary, QStringLiteral("Editace_uzivatele"))
    {
        named(QStringLiteral("UpdateUSER"));
        captions(QStringLiteral("Přidání uživatele"), QStringLiteral("Změna uživatele"),
                 QStringLiteral("Zobrazení uživatele"));
        window(win::WindowKind::MdiChild, QStringLiteral("Uživatel"))
            .icon(QStringLiteral("Users.ico"))
            .help(QStringLiteral("UpdateUSER.htm"));
        ui::FormPanel user = tab(QStringLiteral("Uživatel"));
        user.entry(QStringLiteral("Kód:"), "USR:KOD", QStringLiteral("@N4")).readOnly();
        user.entry(QStringLiteral("Jméno:"), "USR:JMENO", QStringLiteral("@S20")).required();
        user.entry(QStringLiteral("Funkce:"), "USR:FUNKCE", QStringLiteral("@S40"));
        user.entry(QStringLiteral("Heslo:"), "USR:HESLO", QStringLiteral("@S10"));
        ui::FormPanel rights = tab(QStringLiteral("Přístupová práva"));
        rights.check(QStringLiteral("Faktury a pokladní doklady"), "USR:ACS_FAKT");
        rights.check(QStringLiteral("Objednávky"), "USR:ACS_OBJ");
        rights.check(QStringLiteral("Zakázky"), "USR:ACS_ZAK");
        rights.check(QStringLiteral("Kalkulace"), "USR:ACS_KAL");
        rights.check(QStringLiteral("Sklad"), "USR:ACS_SKL");
        rights.check(QStringLiteral("Opravy"), "USR:ACS_OPR");
        rights.check(QStringLiteral("Nastavení a údržba"), "USR:ACS_CONFIG");
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }

    // The defaults of a new user, when a test gives them.
    std::function<void(UpdateUSER&)> primeFields;

protected:
    void PrimeFields() override
    {
        if (primeFields)
            primeFields(*this);
    }
};

} // namespace tvx::testing
