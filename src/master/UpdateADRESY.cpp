// The card form of the address book. The e-mail and web buttons hand the address to the
// desktop's URL handler; an empty field does nothing. Deleting and renumbering a card follow
// the relations: a card with contacts or documents is not deleted, a new number is carried to
// them.
#include "data/definitions/Relations.h"
#include "master/ADRESY.h"
#include "ui/UpdateForm.h"

#include <QDesktopServices>
#include <QUrl>

namespace tvx::master {

namespace {

using dict::FileId;

class UpdateAdresyForm : public ui::UpdateForm {
public:
    UpdateAdresyForm()
        : UpdateForm(relationManager(FileId::ADR_DAT), QStringLiteral("UpdateADRESY"))
    {
        captions(QStringLiteral("Přidání nové karty"), QStringLiteral("Změna karty"),
                 QStringLiteral("Zobrazení karty"));
        window(win::WindowKind::MdiChild, QStringLiteral("Karta zákazníka"))
            .icon(QStringLiteral("AddressBook.ico"))
            .help(QStringLiteral("UpdateADRESY.htm"));
        ui::FormPanel card = tab(QStringLiteral("Karta zákazníka"));
        card.entry(QStringLiteral("Kód:"), "ADR:KOD", QStringLiteral("@N4"));
        card.entry(QStringLiteral("Název:"), "ADR:NAZEV", QStringLiteral("@S52")).required();
        card.entry(QStringLiteral("Ulice:"), "ADR:ULICE", QStringLiteral("@S43"));
        card.entry(QStringLiteral("Město:"), "ADR:MESTO", QStringLiteral("@S30"));
        card.entry(QStringLiteral("PSČ:"), "ADR:PSC", QStringLiteral("@S6"));
        card.entry(QStringLiteral("Stát:"), "ADR:STAT", QStringLiteral("@s30"));
        card.entry(QStringLiteral("Telefon 1:"), "ADR:TELEFON1", QStringLiteral("@s20"));
        card.entry(QStringLiteral("Telefon 2:"), "ADR:TELEFON2", QStringLiteral("@s20"));
        card.entry(QStringLiteral("FAX:"), "ADR:FAX", QStringLiteral("@s20"));
        card.entry(QStringLiteral("Mobil:"), "ADR:MOBIL", QStringLiteral("@s20"));
        card.entry(QStringLiteral("E-mail:"), "ADR:E_MAIL", QStringLiteral("@s30"));
        Mail_ = card.button(QStringLiteral("@"), QStringLiteral("Spustí e-mailového klienta")).id;
        card.entry(QStringLiteral("WWW:"), "ADR:WWW", QStringLiteral("@s65"));
        Web_ =
            card.button(QStringLiteral("WWW"), QStringLiteral("Otevře zadanou internetovou adresu"))
                .id;
        card.dropList(QStringLiteral("Vztah:"), "ADR:VZTAH",
                      {QStringLiteral("Dodavatel"), QStringLiteral("Odběratel"),
                       QStringLiteral("D/O"), QStringLiteral("Neudáno")});
        card.entry(QStringLiteral("IČO:"), "ADR:ICO", QStringLiteral("@s15"));
        card.entry(QStringLiteral("DIČ:"), "ADR:DIC", QStringLiteral("@s18"));
        card.entry(QStringLiteral("Sleva:"), "ADR:SLEVA", QStringLiteral("@n3"));
        card.prompt(QStringLiteral("%"));
        card.entry(QStringLiteral("Splatnost:"), "ADR:SPLATNOST", QStringLiteral("@N3."));
        card.prompt(QStringLiteral("dnů"));
        card.dropList(QStringLiteral("Forma úhrady:"), "ADR:FORMA_UHRADY",
                      {QStringLiteral("Hotově"), QStringLiteral("Dobírka"),
                       QStringLiteral("Převodem"), QStringLiteral("Zálohou")});
        card.entry(QStringLiteral("Specifikace:"), "ADR:POZNAMKA", QStringLiteral("@s65"));
        card.textBox(QStringLiteral("Poznámka:"), "ADR:POZNAMKA2");
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
        requiredMessage(QStringLiteral("Chybějící údaje"),
                        QStringLiteral("Nebyly vyplněny všechny požadované údaje !"));
    }

protected:
    int TakeAccepted() override
    {
        if (Field() == Mail_)
            return openAddress(QStringLiteral("mailto:"), field("E_MAIL").toText().trimmed());
        if (Field() == Web_)
            return openAddress(QString(), field("WWW").toText().trimmed());
        return UpdateForm::TakeAccepted();
    }

private:
    // Hands `address` to the desktop; a web address without a scheme is taken as http.
    static int openAddress(const QString& scheme, const QString& address)
    {
        if (address.isEmpty())
            return ui::TakeGoOn;
        QString url = scheme + address;
        if (scheme.isEmpty() && !address.contains(u"://"))
            url = QStringLiteral("http://") + address;
        QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
        return ui::TakeGoOn;
    }

    int Mail_ = 0;
    int Web_ = 0;
};

} // namespace

int UpdateADRESY()
{
    UpdateAdresyForm form;
    return form.Run();
}

} // namespace tvx::master
