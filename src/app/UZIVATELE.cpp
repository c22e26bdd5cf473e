// Users and their rights: the list and the user's form. The password is typed into a field of
// its own and only its one-way hash is stored; the seven rights are check boxes over the ACS_
// flags.
#include "app/CodeLists.h"
#include "data/definitions/Relations.h"
#include "runtime/files/PasswordHash.h"
#include "runtime/window/Dialogs.h"
#include "ui/BrowseList.h"
#include "ui/UpdateForm.h"

namespace tvx::app {

namespace {

using dict::FileId;

// The form of one user: the personal data on one tab and the access rights on another.
class UserForm : public ui::UpdateForm {
public:
    UserForm() : UpdateForm(relationManager(FileId::USER_DAT), QStringLiteral("Editace_uzivatele"))
    {
        // The form is built as Editace_uzivatele and then also carries the name UpdateUSER.
        named(QStringLiteral("UpdateUSER"));
        captions(QStringLiteral("Přidání uživatele"), QStringLiteral("Změna uživatele"),
                 QStringLiteral("Zobrazení uživatele"));
        window(win::WindowKind::MdiChild, QStringLiteral("Uživatel"))
            .icon(QStringLiteral("Users.ico"))
            .help(QStringLiteral("UpdateUSER.htm"));
        ui::FormPanel user = tab(QStringLiteral("Uživatel"));
        user.entry(QStringLiteral("Kód:"), "USR:KOD", QStringLiteral("@n4")).readOnly();
        user.entry(QStringLiteral("Jméno:"), "USR:JMENO", QStringLiteral("@s20")).required();
        user.entry(QStringLiteral("Funkce:"), "USR:FUNKCE", QStringLiteral("@s40"));
        // The password entry is made under an id from NewId and bound to no field. The record's
        // stored hash is therefore never loaded into it, and what is typed reaches the record only
        // through TakeCompleted.
        user.node()
            .entry(Password_ = NewId(), QStringLiteral("Heslo:"), QStringLiteral("@s10"))
            .flag(win::FlagPassword)
            .withTip(QStringLiteral("Nové heslo uživatele; prázdné pole při změně heslo nemění"));
        // Each check box is bound to its own ACS_ field of the record, so each right is stored
        // apart from the others.
        ui::FormPanel rights = tab(QStringLiteral("Přístupová práva"));
        rights.check(QStringLiteral("Faktury a pokladní doklady"), "USR:ACS_FAKT");
        rights.check(QStringLiteral("Objednávky"), "USR:ACS_OBJ");
        rights.check(QStringLiteral("Zakázky"), "USR:ACS_ZAK");
        rights.check(QStringLiteral("Kalkulace"), "USR:ACS_KAL");
        rights.check(QStringLiteral("Sklad"), "USR:ACS_SKL");
        rights.check(QStringLiteral("Opravy"), "USR:ACS_OPR");
        rights.check(QStringLiteral("Nastavení a údržba"), "USR:ACS_CONFIG");
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }

protected:
    // A new user gets the hash of what was typed (an empty password too); a changed user only
    // when a new password was typed.
    int TakeCompleted() override
    {
        const QString typed = W().text(Password_);
        if ((Request == ui::InsertRecord || (Request == ui::ChangeRecord && !typed.isEmpty()))) {
            const QString hash = passwords::hashPassword(typed);
            // An empty hash or a field that refuses the value stops the save. The user sees a
            // message, the base TakeCompleted is not called, and TakeConsumed is returned instead.
            if (hash.isEmpty() || field("HESLO").setText(hash) != dict::FieldStatus::Ok) {
                win::message(QStringLiteral(" Heslo nelze uložit."), QStringLiteral("Chyba!"),
                             QStringLiteral("STOP.ICO"));
                return ui::TakeConsumed;
            }
        }
        return UpdateForm::TakeCompleted();
    }

private:
    // Zero until the constructor stores the id of the password entry; TakeCompleted reads the
    // typed text by this id.
    int Password_ = 0;
};

class UzivateleList : public ui::BrowseList {
public:
    UzivateleList() : BrowseList(relationManager(FileId::USER_DAT), QStringLiteral("UZIVATELE"))
    {
        window(QStringLiteral("Uživatelé"))
            .icon(QStringLiteral("Users.ico"))
            .help(QStringLiteral("UZIVATELE.htm"));
        column(QStringLiteral("Jméno"), "USR:JMENO", QStringLiteral("@s20"));
        column(QStringLiteral("Funkce"), "USR:FUNKCE", QStringLiteral("@s40"));
        column(QStringLiteral("Kód"), "USR:KOD", QStringLiteral("@n4"));
        // Two orders, by name and by code; only the name order has a locator, which finds the
        // typed text anywhere in the name.
        tab(QStringLiteral("Dle jména"), "USR:KeyJmeno")
            .locator(ui::LocatorKind::Contains, QStringLiteral("Hledat:"), QStringLiteral("@s20"));
        tab(QStringLiteral("Dle kódu"), "USR:KeyKód");
        recordButtons();
        helpButton();
        updateWith<UserForm>();
        // The fields offered for searching are name and function, each given with its caption and
        // picture.
        searchable(QStringLiteral("Jméno|@s20|USR:Jmeno|Funkce|@s40|USR:Funkce|"));
    }
};

} // namespace

// Opens the user form on its own, outside the list, and returns what its Run returns.
int UpdateUSER()
{
    UserForm form;
    return form.Run();
}

int UZIVATELE()
{
    // Static, so that every call of UZIVATELE uses the same object. The list needs the Settings
    // right.
    static win::SingleCopy running;
    return ui::runList<UzivateleList>(running, ui::Right::Settings);
}

} // namespace tvx::app
