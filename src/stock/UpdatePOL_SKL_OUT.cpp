// The issue form: the header (number, customer with its address, date, issuer), the items with
// their cards, and the note. Items are issued one by one in the item form, each lowering its
// card when it is stored. Deleting the issue, or cancelling a new one whose items were already
// entered, gives the items' quantities back to the cards together with the deletion.
#include "app/CodeLists.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/files/View.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Buttons.h"
#include "runtime/window/Dialogs.h"
#include "stock/CodeRows.h"
#include "stock/DocumentDate.h"
#include "stock/IssueStock.h"
#include "stock/PartnerBlock.h"
#include "stock/StockIssues.h"
#include "ui/BrowseManager.h"
#include "ui/UpdateForm.h"

namespace tvx::stock {

namespace {

using dict::FileId;

// The form's sub-procedure: the item form.
constexpr int ItemProcedure = 1;
// The error manager's question whether to save a changed form (Ano / Ne / Storno).
constexpr int MsgSaveChanges = 38;

class IssueForm : public ui::UpdateForm {
public:
    IssueForm()
        : UpdateForm(relationManager(FileId::SKL_OUT), QStringLiteral("Editace_vydejky_ze_skladu")),
          Items_(&relationManager(FileId::POL_OUT).Me().File()),
          Customer_(*this, "ODBERATEL", PartnerBlock::Unknown::ChooseFromBook),
          Date_(*this, "PRIJATO")
    {
        named(QStringLiteral("UpdatePOL_SKL_OUT"));
        captions(QStringLiteral("Výdej ze skladu"), QStringLiteral("Změna výdejky"),
                 QStringLiteral("Zobrazení výdejky"));
        window(win::WindowKind::MdiChild, QStringLiteral("Výdej ze skladu"))
            .icon(QStringLiteral("sklad_out.ico"))
            .help(QStringLiteral("UpdatePOL_SKL_OUT.htm"));
        requiredMessage(QStringLiteral("Chybějící údaje"),
                        QStringLiteral("Nebyly vyplněny všechny požadované údaje"));
        header(tab(QStringLiteral("Hlavička výdejky")));
        items(tab(QStringLiteral("Položky výdejky")));
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží výdejku a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }

    int Init() override
    {
        Viewing_ = ui::GlobalRequest() == ui::ViewRecord;
        if (ui::GlobalRequest() != ui::DeleteRecord) {
            Users_ = codeRows(FileId::USER_DAT, "USR:KeyJmeno", "USR:KOD", "USR:JMENO");
            if (!openItemList() || !Customer_.open())
                return 1;
        }
        Year_ = Picture::cached(QStringLiteral("@N02"))->format(Decimal(glo().Ucetni_rok.get()));
        if (const int stop = UpdateForm::Init())
            return stop;
        W().setItems(Issuer_, namesOf(Users_));
        Customer_.start();
        if (Viewing_)
            for (int c : {Browse_.Buttons.Insert, Browse_.Buttons.Delete, Browse_.Buttons.View,
                          Customer_.editControl(), Date_.calendarControl(), UserText_})
                W().enable(c, false);
        W().display();
        return 0;
    }

    int Kill() override
    {
        const int result = UpdateForm::Kill();
        Customer_.close();
        for (FileManager* fm : Opened_)
            fm->Close();
        Opened_.clear();
        if (ItemsOpened_) {
            relationManager(FileId::POL_OUT).CloseRelated();
            ItemsOpened_ = false;
        }
        return result;
    }

    void PrimeFields() override
    {
        (void)field("PRIJATO").setInt(date::today());
        (void)field("VYSTAVIL").setText(glo().Prihlaseny_uzivatel.clipped());
    }

    // A delete request deletes the issue with its items and gives their quantities back.
    int PrimeUpdate() override
    {
        if (Request != ui::DeleteRecord)
            return UpdateForm::PrimeUpdate();
        Response = ui::RequestCancelled;
        if (confirmDelete() && removeIssue())
            Response = ui::RequestCompleted;
        return ui::TakeEndLoop;
    }

    // The item list takes its events beside the form once the window opens (the base set-up
    // starts the form without components).
    void SetAlerts(win::WindowDesc& desc) override
    {
        if (ItemsOpened_)
            AddItem(Browse_);
        UpdateForm::SetAlerts(desc);
    }

    int RunProcedure(int number, int request) override
    {
        if (number != ItemProcedure || Viewing_)
            return ui::RequestCancelled;
        ui::GlobalRequest() = request;
        const int response = UpdateSOUCASTKY3();
        ui::GlobalRequest() = ui::NoRequest;
        return response;
    }

    int TakeAccepted() override
    {
        const int c = Field();
        if (Customer_.take(c))
            return ui::TakeConsumed;
        if (Date_.take(c))
            return ui::TakeConsumed;
        if (c == UserText_) {
            appendUserText();
            return ui::TakeConsumed;
        }
        return UpdateForm::TakeAccepted();
    }

    // Closing a new issue whose items were already issued: saving keeps them; not saving (and
    // the program ending, when nobody can answer) deletes the issue and gives the items back,
    // which the plain closing of a form cannot (it would only drop the header, and the items
    // hold it).
    int TakeCloseEvent() override
    {
        if (Response == ui::RequestCompleted || OriginalRequest != ui::InsertRecord ||
            RecordSaved || !hasItems())
            return UpdateForm::TakeCloseEvent();
        const int answer =
            ProgramEnds() ? ButtonNo
                          : Errors->AskMessage(MsgSaveChanges, ButtonYes | ButtonNo | ButtonCancel,
                                               ButtonCancel);
        if (answer == ButtonYes) {
            W().post(win::EvAccepted, OkControl);
            return ui::TakeConsumed;
        }
        if (answer != ButtonNo || !removeIssue()) {
            Refocus();
            return ui::TakeConsumed;
        }
        file().AutoIncDone = false; // the numbered header went with its items
        Response = ui::RequestCancelled;
        return ui::TakeGoOn;
    }

private:
    // ---- Declaration -----------------------------------------------------------------------

    void header(ui::FormPanel t)
    {
        t.node()
            .entry(NewId(), QStringLiteral("Číslo:"), QStringLiteral("@s2"))
            .use(Year_)
            .readOnly();
        t.entry(QString(), "SOT:KOD", QStringLiteral("@P#####P")).readOnly();
        Customer_.combo(t, QStringLiteral("Odběratel:"));
        Customer_.editButton(t, QStringLiteral("Oprava karty odběratele"));
        Customer_.show(t, QStringLiteral("Adresa:"), QStringLiteral("@S45"), "ULICE");
        Customer_.show(t, QStringLiteral("Město:"), QStringLiteral("@s30"), "MESTO");
        Customer_.show(t, QStringLiteral("IČO:"), QStringLiteral("@s20"), "ICO");
        Date_.entry(t, QStringLiteral("Vystaveno:"));
        Date_.calendar(t, QStringLiteral("Kalendář"), QStringLiteral("Zvolte datum"));
        Issuer_ = t.dropCombo(QStringLiteral("Vystavil:"), "SOT:VYSTAVIL", {}).id;
    }

    void items(ui::FormPanel t)
    {
        ItemList_ = NewId();
        t.node().list(ItemList_, {{QStringLiteral("Kategorie"), QStringLiteral("@s50"), 25},
                                  {QStringLiteral("Název"), QStringLiteral("@s50"), 35},
                                  {QStringLiteral("Množství"), QStringLiteral("@n-10.2"), 10}});
        Browse_.Buttons.Insert =
            t.button(QStringLiteral("&Vlož"), QStringLiteral("Nová položka")).id;
        Browse_.Buttons.Delete =
            t.button(QStringLiteral("&Smaž"), QStringLiteral("Smazání položky")).id;
        Browse_.Buttons.View =
            t.button(QStringLiteral("&Zobraz"), QStringLiteral("Zobrazení detailů položky")).id;
        Note_ = t.textBox(QStringLiteral("Poznámka:"), "SOT:POZNÁMKA").id;
        UserText_ = t.button(QString(), QStringLiteral("Vloží uživatelský text do poznámky"))
                        .withIcon(QStringLiteral("open.gif"))
                        .id;
    }

    // ---- The item list ---------------------------------------------------------------------

    // The items of this issue joined to their cards and the cards' categories, in the order of
    // the category.
    bool openItemList()
    {
        RelationManager& items = relationManager(FileId::POL_OUT);
        if (items.OpenRelated() != LevelOk)
            return false;
        ItemsOpened_ = true;
        for (FileId id : {FileId::SOU2_DAT, FileId::KAT_DAT}) {
            FileManager& fm = fileManager(id);
            if (fm.Open() != LevelOk)
                return false;
            Opened_.push_back(&fm);
        }
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        FileManager& categories = fileManager(FileId::KAT_DAT);
        const FileDecl& item = items.Me().Decl();
        Items_.join(&cards.File(), cards.Decl().keyIndex("KeyKod"), &items.Me().File(),
                    {item.fieldIndex("SOUCASTKA")}, false);
        Items_.join(&categories.File(), categories.Decl().keyIndex("KeyKod"), &cards.File(),
                    {cards.Decl().fieldIndex("KATEGORIE")}, false);
        if (Browse_.Setup(ItemList_, Items_, items, *this) != LevelOk)
            return false;
        Browse_.AddSortOrder(item.keyIndex("KeyKod"));
        Browse_.AddRange(item.fieldIndex("KOD"), [this] { return field("KOD").toText(); });
        Browse_.AppendOrder(QStringLiteral("+DAT:Kategorie"));
        Browse_.AddField(QStringLiteral("Kategorie"), "DAT:KATEGORIE", QStringLiteral("@s50"));
        Browse_.AddField(QStringLiteral("Název"), "SOUC:NAZEV", QStringLiteral("@s50"));
        Browse_.AddField(QStringLiteral("Množství"), "POT:MNOZSTVI", QStringLiteral("@n-10.2"));
        Browse_.AskProcedure = ItemProcedure;
        Browse_.LastItems = 10;
        return true;
    }

    bool hasItems() const { return !Browse_.ListQueue.empty(); }

    // ---- Note --------------------------------------------------------------------------------

    // The chosen user text goes after the note's text.
    void appendUserText()
    {
        const std::optional<QString> text = app::chooseUserText();
        if (!text)
            return;
        const QString chosen = text->trimmed();
        const QString note = field("POZNÁMKA").toText().trimmed();
        (void)field("POZNÁMKA").setText(note.isEmpty() ? chosen : note + u'\n' + chosen);
        W().display(Note_);
    }

    // ---- Deleting --------------------------------------------------------------------------

    // The question before a delete; an issue made by an invoice says so.
    bool confirmDelete()
    {
        const QString invoice = field("CISLO_FAKTURY").toText().trimmed();
        if (invoice.isEmpty())
            return file().Report(filemsg::ConfirmDelete) == LevelOk;
        return win::message(QStringLiteral("Výdejka byla vytvořena odepsáním ze skladu u faktury "
                                           "č. %1.|Smazáním se množství jejích položek vrátí na "
                                           "skladové karty; faktura zůstane, jak je.||"
                                           "Smazat výdejku?")
                                .arg(invoice),
                            QStringLiteral("Smazání výdejky"), QStringLiteral("QUESTION.ICO"),
                            ButtonYes | ButtonNo, ButtonNo) == ButtonYes;
    }

    // Deletes this issue with its items, giving their quantities back; says why when it
    // cannot.
    bool removeIssue()
    {
        RelationManager& items = relationManager(FileId::POL_OUT);
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        // A delete request comes without the item list: its files are opened here.
        const bool opened = !ItemsOpened_;
        if (opened && items.OpenRelated() != LevelOk)
            return false;
        if (opened && cards.Open() != LevelOk) {
            items.CloseRelated();
            return false;
        }
        const StockMove m =
            deleteIssue(cards, file(), items.Me(), static_cast<std::int32_t>(field("KOD").toInt()));
        if (opened) {
            cards.Close();
            items.CloseRelated();
        }
        if (!m.ok())
            win::message(QStringLiteral("Výdejku nelze smazat.|") + m.message(),
                         QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
        return m.ok();
    }

    View Items_;
    ui::BrowseManager Browse_;
    std::vector<FileManager*> Opened_;
    bool ItemsOpened_ = false;
    bool Viewing_ = false;
    PartnerBlock Customer_;
    std::vector<CodeRow> Users_;
    QString Year_;
    DocumentDate Date_;
    int Issuer_ = 0;
    int ItemList_ = 0, Note_ = 0, UserText_ = 0;
};

} // namespace

int UpdatePOL_SKL_OUT()
{
    IssueForm form;
    return form.Run();
}

} // namespace tvx::stock
