// The card form of the address book. The e-mail and web buttons hand the address to the
// desktop's URL handler; an empty field does nothing. Deleting and renumbering a card follow
// the relations: a card with contacts or documents is not deleted, a new number is carried to
// them.
//
// The card's contact persons are listed inside the form, searched with Ctrl+F and F3, and
// kept with their own small form; they are written at once, under the number the card had
// when the form opened (a renumbered card takes them along when it is saved).
//
// The note is formatted text kept as markup in its field: a note that does not fit, or that
// holds characters the field cannot keep, is refused with a message and stays in the form as
// typed, never cut.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Dictionary.h"
#include "master/ADRESY.h"
#include "master/Identifiers.h"
#include "master/LinkAddress.h"
#include "runtime/values/Cp1250.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/RichText.h"
#include "ui/ChildList.h"
#include "ui/ListSearch.h"
#include "ui/UpdateForm.h"
#include "ui/vsFind.h"

#include <QDesktopServices>
#include <QUrl>

namespace tvx::master {

namespace {

using dict::FileId;

// Number of the contact form among the card form's procedures.
constexpr int ContactProcedure = 1;

const QString ContactSearch = QStringLiteral(
    "Jméno|@s20|VIZ:Jmeno|Příjmení|@s20|VIZ:Prijmeni|Telefon|@s20|VIZ:Telefon1|Mobil|@s20|"
    "VIZ:Mobil|E-mail|@s30|VIZ:E_mail|Funkce / Poznámka|@s40|VIZ:Funkce|");

class UpdateAdresyForm : public ui::UpdateForm {
public:
    UpdateAdresyForm()
        : UpdateForm(relationManager(FileId::ADR_DAT), QStringLiteral("UpdateADRESY")),
          Contacts_(relationManager(FileId::VIZ_DAT), "VIZ:KeyKód", "VIZ:KOD",
                    [this] { return Code_; })
    {
        captions(QStringLiteral("Přidání nové karty"), QStringLiteral("Změna karty"),
                 QStringLiteral("Zobrazení karty"));
        window(win::WindowKind::MdiChild, QStringLiteral("Karta zákazníka"))
            .icon(QStringLiteral("AddressBook.ico"))
            .help(QStringLiteral("UpdateADRESY.htm"));
        // Two columns, the address with the note and the trade terms with the contact persons:
        // one column would run past the bottom of the window.
        ui::FormPanel page = tab(QStringLiteral("Karta zákazníka"));
        page.node().flag(win::FlagColumns);
        ui::FormPanel address = page.group(QStringLiteral("Adresa a spojení"));
        ui::FormPanel card = address;
        card.entry(QStringLiteral("Kód:"), "ADR:KOD", QStringLiteral("@N4"));
        card.entry(QStringLiteral("Název:"), "ADR:NAZEV", QStringLiteral("@S52")).required();
        card.entry(QStringLiteral("Ulice:"), "ADR:ULICE", QStringLiteral("@S43"));
        card.entry(QStringLiteral("Město:"), "ADR:MESTO", QStringLiteral("@S30"));
        Psc_ = card.entry(QStringLiteral("PSČ:"), "ADR:PSC", QStringLiteral("@S6")).id;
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
        card = page.group(QStringLiteral("Obchodní údaje"));
        card.dropList(QStringLiteral("Vztah:"), "ADR:VZTAH",
                      {QStringLiteral("Dodavatel"), QStringLiteral("Odběratel"),
                       QStringLiteral("D/O"), QStringLiteral("Neudáno")});
        Ico_ = card.entry(QStringLiteral("IČO:"), "ADR:ICO", QStringLiteral("@s15")).id;
        Dic_ = card.entry(QStringLiteral("DIČ:"), "ADR:DIC", QStringLiteral("@s18")).id;
        card.entry(QStringLiteral("Sleva:"), "ADR:SLEVA", QStringLiteral("@n3"));
        card.prompt(QStringLiteral("%"));
        card.entry(QStringLiteral("Splatnost:"), "ADR:SPLATNOST", QStringLiteral("@N3."));
        card.prompt(QStringLiteral("dnů"));
        card.dropList(QStringLiteral("Forma úhrady:"), "ADR:FORMA_UHRADY",
                      {QStringLiteral("Hotově"), QStringLiteral("Dobírka"),
                       QStringLiteral("Převodem"), QStringLiteral("Zálohou")});
        card.entry(QStringLiteral("Specifikace:"), "ADR:POZNAMKA", QStringLiteral("@s65"));
        // Formatted text: the real window shows it with its tools and gives markup.
        win::ControlDesc& note =
            address.node().textBox(NewId(), QStringLiteral("Poznámka:")).bind(noteBinding());
        note.picture = QString::fromUtf16(win::RichPicture);
        Note_ = note.id;
        declareContacts(card.group(QStringLiteral("Kontaktní osoby:")));
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
        requiredMessage(QStringLiteral("Chybějící údaje"),
                        QStringLiteral("Nebyly vyplněny všechny požadované údaje"));
    }

protected:
    int OpenComponents() override
    {
        Code_ = field("KOD").toText();
        if (Request == ui::ViewRecord)
            Contacts_.Buttons = {.View = ChangeContact_}; // a card shown only: contacts too
        else
            Contacts_.Buttons = {
                .Insert = InsertContact_, .Change = ChangeContact_, .Delete = DeleteContact_};
        Contacts_.Find = [this] {
            bool fromCurrent = false;
            ui::vsFind(ContactSearch, FindField_, FindValue_, FindExpression_, fromCurrent);
            ui::searchList(Contacts_, W(), Contacts_.ListControl, FindExpression_, fromCurrent);
        };
        Contacts_.FindNext = [this] {
            ui::searchList(Contacts_, W(), Contacts_.ListControl, FindExpression_, true);
        };
        return Contacts_.open(*this, ContactProcedure) == LevelOk ? 0 : 1;
    }

    void Open() override
    {
        UpdateForm::Open();
        if (Request == ui::ViewRecord)
            for (int c : {InsertContact_, DeleteContact_})
                W().hide(c);
    }

    int RunProcedure(int number, int request) override
    {
        if (number != ContactProcedure)
            return UpdateForm::RunProcedure(number, request);
        ui::GlobalRequest() = request;
        const int response = UpdateVIZ();
        ui::GlobalRequest() = ui::NoRequest;
        return response;
    }

    int TakeAccepted() override
    {
        if (Field() == Mail_)
            return openAddress(field("E_MAIL").toText(), mailLink,
                               QStringLiteral("platná e-mailová adresa"));
        if (Field() == Web_)
            return openAddress(field("WWW").toText(), webLink,
                               QStringLiteral("webová adresa (http:// nebo https://)"));
        if (Field() == Ico_ || Field() == Dic_ || Field() == Psc_) {
            const int control = Field();
            const int result = UpdateForm::TakeAccepted();
            confirmIdentifier(control);
            return result;
        }
        return UpdateForm::TakeAccepted();
    }

    // An IČO, DIČ or PSČ that fails its check is kept only when the user says so; otherwise
    // the field keeps the value and the focus for correction.
    void confirmIdentifier(int control)
    {
        const auto [name, fieldName] = control == Ico_   ? std::pair{u"IČO", "ICO"}
                                       : control == Dic_ ? std::pair{u"DIČ", "DIC"}
                                                         : std::pair{u"PSČ", "PSC"};
        const QString question = identifierQuestion(
            QString::fromUtf16(name), field(fieldName).toText(), field("STAT").toText());
        if (!question.isEmpty() &&
            win::message(question, QStringLiteral("Kontrola údajů"), QStringLiteral("QUESTION.ICO"),
                         QStringLiteral("&Ano|&Ne")) != 1)
            W().select(control);
    }

    // A note that does not fit stays in the form as typed: the message says why.
    int TakeRejected() override
    {
        if (Field() != Note_)
            return UpdateForm::TakeRejected();
        W().select(Note_);
        win::message(noteProblem(W().text(Note_)), QStringLiteral("Poznámka"),
                     QStringLiteral("WARNING2.ICO"));
        return ui::TakeGoOn;
    }

    // A new card saved under another number than it was opened with takes its contacts
    // along (a change does so through the relations).
    int SaveOnInsert() override
    {
        const int result = UpdateForm::SaveOnInsert();
        if (Response == ui::RequestCompleted && field("KOD").toText() != Code_)
            renumberContacts(Code_, field("KOD").toText());
        return result;
    }

    // An abandoned new card leaves no contacts behind. They go first, so that dropping the
    // card is not refused because of them, and come back when the card stays after all.
    int TakeCloseEvent() override
    {
        if (OriginalRequest != ui::InsertRecord || Response == ui::RequestCompleted ||
            RecordSaved || !file().AutoIncDone)
            return UpdateForm::TakeCloseEvent();
        const std::vector<QByteArray> removed = takeContacts(Code_);
        const int result = UpdateForm::TakeCloseEvent();
        if (file().AutoIncDone) // the card stays
            putContacts(removed);
        return result;
    }

private:
    void declareContacts(ui::FormPanel group)
    {
        // Widths in characters narrower than the pictures: the list stands beside the trade
        // terms and its columns can be widened.
        struct Column {
            const char* Title;
            const char* Field;
            const char* Picture;
            int Width;
        };
        static constexpr Column Columns[] = {
            {"Jméno", "VIZ:JMENO", "@s20", 10},
            {"Příjmení", "VIZ:PRIJMENI", "@s20", 12},
            {"Telefon", "VIZ:TELEFON1", "@s20", 14},
            {"Mobil", "VIZ:MOBIL", "@s20", 14},
            {"E-mail", "VIZ:E_MAIL", "@s30", 18},
            {"Funkce / Poznámka", "VIZ:FUNKCE", "@s40", 16},
        };
        for (const Column& c : Columns)
            Contacts_.column(QString::fromUtf8(c.Title), c.Field, QString::fromLatin1(c.Picture),
                             c.Width);
        Contacts_.order(QStringLiteral("UPPER(VIZ:PRIJMENI),UPPER(VIZ:JMENO)"));
        Contacts_.place(group.node(), NewId(), 5);
        InsertContact_ =
            group.button(QStringLiteral("Vlož"), QStringLiteral("Nová kontaktní osoba")).id;
        ChangeContact_ =
            group.button(QStringLiteral("Změň"), QStringLiteral("Změna kontaktní osoby")).id;
        DeleteContact_ =
            group.button(QStringLiteral("Smaž"), QStringLiteral("Smazání kontaktní osoby")).id;
    }

    int noteSize() const
    {
        return file().Decl().fields[std::size_t(dict::fieldIndex(file().Decl(), "POZNAMKA2"))].size;
    }

    // Why `text` cannot be kept in the note; empty when it can.
    QString noteProblem(const QString& text) const
    {
        if (const QString lost = win::unstorableCharacters(text); !lost.isEmpty())
            return QStringLiteral("Poznámka obsahuje znaky, které karta neumí uložit: %1|"
                                  "Nahraďte je nebo je smažte.")
                .arg(lost);
        const std::string bytes = cp1250::fromUnicode(text);
        if (int(bytes.size()) > noteSize())
            return QStringLiteral("Poznámka se do karty nevejde: i s formátováním má %1 znaků, "
                                  "karta pojme nejvýše %2.|Zkraťte ji nebo uberte formátování.")
                .arg(bytes.size())
                .arg(noteSize());
        return {};
    }

    win::Binding noteBinding()
    {
        return {[this] { return field("POZNAMKA2").toText(); },
                [this](const QString& text) {
                    return noteProblem(text).isEmpty() &&
                           field("POZNAMKA2").setText(text) == dict::FieldStatus::Ok;
                }};
    }

    // The contact records of card `code` taken out of the file (their buffers, to put back).
    static std::vector<QByteArray> takeContacts(const QString& code)
    {
        std::vector<QByteArray> taken;
        eachContact(code, [&taken](FileManager& fm) {
            taken.emplace_back(fm.Buffer(), fm.Decl().recordSize);
            return fm.File().deleteRecord() == 0;
        });
        return taken;
    }
    static void putContacts(const std::vector<QByteArray>& records)
    {
        FileManager& fm = fileManager(FileId::VIZ_DAT);
        if (fm.Open() != LevelOk)
            return;
        if (fm.EnsureUsable(2) == LevelOk)
            for (const QByteArray& r : records) {
                std::copy(r.begin(), r.end(), fm.Buffer());
                (void)fm.File().add();
            }
        fm.Close();
    }
    static void renumberContacts(const QString& from, const QString& to)
    {
        eachContact(from, [&to](FileManager& fm) {
            (void)dict::Record(fm.Decl(), fm.Buffer())["KOD"].setText(to);
            return fm.File().put() == 0;
        });
    }
    // Calls `each` with every contact of card `code` in the buffer, in record order; stops
    // when it returns false.
    template <class Each> static void eachContact(const QString& code, Each each)
    {
        FileManager& fm = fileManager(FileId::VIZ_DAT);
        if (fm.Open() != LevelOk)
            return;
        if (fm.EnsureUsable(2) == LevelOk && fm.File().setRecordOrder() == 0) {
            const dict::Record r(fm.Decl(), fm.Buffer());
            while (fm.File().next() == 0)
                if (r["KOD"].toText() == code && !each(fm))
                    break;
        }
        fm.Close();
    }

    // Hands the link that `address` makes to the desktop; an address that makes none (a
    // scheme other than the button's) is refused with a message saying what it is not.
    static int openAddress(const QString& address, std::optional<QUrl> (*link)(const QString&),
                           const QString& what)
    {
        if (address.trimmed().isEmpty())
            return ui::TakeGoOn;
        if (const auto url = link(address))
            QDesktopServices::openUrl(*url);
        else
            win::message(QStringLiteral(" \"") + address.trimmed() + QStringLiteral("\" není ") +
                             what + QStringLiteral(".| Adresa nebyla otevřena."),
                         QStringLiteral("Chyba!"), QStringLiteral("STOP.ICO"));
        return ui::TakeGoOn;
    }

    ui::ChildList Contacts_;
    QString Code_; // the card's number when the form opened: its contacts carry it
    QString FindField_, FindValue_, FindExpression_;
    int Mail_ = 0, Web_ = 0, Note_ = 0;
    int Ico_ = 0, Dic_ = 0, Psc_ = 0;
    int InsertContact_ = 0, ChangeContact_ = 0, DeleteContact_ = 0;
};

} // namespace

int UpdateADRESY()
{
    UpdateAdresyForm form;
    return form.Run();
}

} // namespace tvx::master
