// The receipt form: the header (supplier, dates, documents, who made it) and the items. The
// header carries no stock; the items move the cards as they are added and deleted. Deleting
// the receipt, or cancelling a new one whose items were entered, takes their effect back.
#include "app/CodeLists.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "stock/CodeRows.h"
#include "stock/DocumentDate.h"
#include "stock/PartnerBlock.h"
#include "stock/Receipts.h"
#include "stock/StockMovement.h"
#include "ui/UpdateForm.h"

#include <algorithm>

namespace tvx::stock {

namespace {

using dict::FileId;

// One row of the item list and the item behind it.
struct ItemRow {
    // The item's record position in the item file. describe, deleteItem and showItem reread the
    // item through it, so it holds only until the next showItems rebuilds the rows.
    std::int64_t Position = 0;
    // Quantity and Price are kept as text already formatted with the list's pictures. describe
    // fills Category and Name, and they stay empty when the card or its category cannot be
    // fetched.
    QString Category, Name, Quantity, Price;
};

// Edits a receipt header on one tab and its items on another. Rows_ mirrors the item records of
// the current receipt and is rebuilt by showItems after each item action. reverseAll is the single
// path that takes stock back, and both a delete request and a cancelled insert use it.
class ReceiptForm : public ui::UpdateForm {
public:
    // Users_ is loaded before header() runs, because the issuer drop combo takes namesOf(Users_)
    // at declaration time.
    ReceiptForm()
        : UpdateForm(relationManager(FileId::SKL_IN), QStringLiteral("Editace_prijmu_na_sklad")),
          Supplier_(*this, "DODAVATEL", PartnerBlock::Unknown::NewCard), Received_(*this, "PRIJATO")
    {
        named(QStringLiteral("UpdatePOL_SKL_IN"));
        captions(QStringLiteral("Příjem do skladu"), QStringLiteral("Změna příjemky"),
                 QStringLiteral("Zobrazení příjemky"));
        window(win::WindowKind::MdiChild, QStringLiteral("Příjemka"))
            .icon(QStringLiteral("sklad_in.ico"))
            .help(QStringLiteral("UpdatePOL_SKL_IN.htm"));
        Users_ = codeRows(FileId::USER_DAT, "USR:KeyJmeno", "USR:KOD", "USR:JMENO");
        header();
        items();
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží příjemku a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení"));
        requiredMessage(QStringLiteral("Chybějící údaje"),
                        QStringLiteral("Nebyly vyplněny všechny požadované údaje"));
    }

    int Init() override
    {
        // Each file that opens is recorded in Opened_. If a later open fails and Init returns 1,
        // Kill still closes exactly the files that were opened.
        for (FileId id : {FileId::SOU2_DAT, FileId::KAT_DAT, FileId::POL_IN}) {
            if (fileManager(id).Open() != LevelOk)
                return 1;
            Opened_.push_back(id);
        }
        // The supplier block is opened before the base Init and started only after it succeeds, so
        // a failing base Init never starts it.
        if (!Supplier_.open())
            return 1;
        // Any non-zero stop code from the base Init is passed on unchanged.
        if (const int stop = UpdateForm::Init())
            return stop;
        Supplier_.start();
        // The list is filled only after the base Init, because showItems reads KOD from the loaded
        // header and sets controls of the opened window.
        showItems();
        return 0;
    }

    // The base Kill runs first and the files are closed afterwards. Opened_ is then emptied, so a
    // repeated Kill closes nothing twice.
    int Kill() override
    {
        const int result = UpdateForm::Kill();
        Supplier_.close();
        for (FileId id : Opened_)
            fileManager(id).Close();
        Opened_.clear();
        return result;
    }

    // A delete request takes back the stock of every item together with the deletion.
    int PrimeUpdate() override
    {
        // Any request other than delete goes through the usual base flow.
        if (Request != ui::DeleteRecord)
            return UpdateForm::PrimeUpdate();
        file().EnsureUsable(3);
        // Response stays cancelled unless the user confirms and every item's stock is reversed.
        // TakeEndLoop ends the form either way.
        Response = ui::RequestCancelled;
        if (file().Report(filemsg::ConfirmDelete) == LevelOk && reverseAll())
            Response = ui::RequestCompleted;
        return ui::TakeEndLoop;
    }

    int TakeAccepted() override
    {
        // The date block and the supplier block each get the control first and return true when it
        // belongs to them. The buttons are checked only after that.
        const int c = Field();
        if (Received_.take(c))
            return ui::TakeConsumed;
        if (Supplier_.take(c))
            return ui::TakeConsumed;
        // In view mode the Show button stays usable, but Insert, Delete and the user-text button
        // are swallowed without effect.
        if (c == Insert_ || c == Delete_ || c == Show_ || c == UserText_) {
            // A receipt only viewed changes nothing: no item or text is added or deleted.
            if (Request == ui::ViewRecord && c != Show_)
                return ui::TakeConsumed;
            if (c == Insert_)
                insertItem();
            else if (c == Delete_)
                deleteItem();
            else if (c == Show_)
                showItem();
            else
                userText();
            return ui::TakeConsumed;
        }
        if (c == Locator_) {
            locate();
            return ui::TakeConsumed;
        }
        // Any other control falls through to the base class.
        return UpdateForm::TakeAccepted();
    }

    int TakeNewSelection() override
    {
        // The highlight is remembered so that showItems can restore it after the rows are rebuilt.
        if (Field() == List_)
            Choice_ = W().choice(List_);
        return UpdateForm::TakeNewSelection();
    }

    int SaveOnInsert() override
    {
        // The date fix and the issuer default must be written into the record before the base
        // class stores it.
        beforeSave();
        return UpdateForm::SaveOnInsert();
    }
    int SaveOnChange() override
    {
        beforeSave();
        return UpdateForm::SaveOnChange();
    }

    // Cancelling a new receipt whose items were already entered (or the program ending while
    // it is open) takes their stock back with the receipt; when a card refuses, the receipt
    // stays open.
    int TakeCloseEvent() override
    {
        // This applies only to a form opened for insert that has not completed and already has
        // rows. Example: the user enters two items and presses Storno, then answers Yes;
        // reverseAll deletes both items and the header.
        if (OriginalRequest == ui::InsertRecord && Response != ui::RequestCompleted &&
            !Rows_.empty()) {
            const bool cancel =
                ProgramEnds() ||
                win::message(QStringLiteral("Příjemka už má zadané položky.|Zrušit ji i s "
                                            "položkami a vrátit stav skladu?"),
                             QStringLiteral("Zrušení příjemky"), QStringLiteral("QUESTION.ICO"),
                             ButtonYes | ButtonNo, ButtonNo) == ButtonYes;
            // On No, or when the reversal fails, the event is consumed and the window stays open
            // with focus restored.
            if (!cancel || !reverseAll()) {
                Response = ui::NoResponse;
                Refocus();
                return ui::TakeConsumed;
            }
            // Rows_ is cleared so that a repeated close event does not ask again.
            Rows_.clear();
            Response = ui::RequestCancelled;
            CancelAction = 0; // nothing is left to save or ask about
        }
        return UpdateForm::TakeCloseEvent();
    }

private:
    void header()
    {
        ui::FormPanel t = tab(QStringLiteral("Hlavička příjemky"));
        // The number is display-only. Its setter accepts any text and writes nothing back.
        t.node()
            .entry(NewId(), QStringLiteral("Číslo:"), QStringLiteral("@s8"))
            .bind({[this] { return number(); }, [](const QString&) { return true; }})
            .readOnly();
        Supplier_.combo(t, QStringLiteral("Dodavatel:"));
        Supplier_.editButton(t, QStringLiteral("Úprava karty dodavatele"));
        Supplier_.show(t, QStringLiteral("Ulice:"), QStringLiteral("@s45"), "ULICE");
        Supplier_.show(t, QStringLiteral("Město:"), QStringLiteral("@s30"), "MESTO");
        Received_.entry(t, QStringLiteral("Přijato:"));
        Received_.calendar(t, QString(), QStringLiteral("Kalendář"))
            .withIcon(QStringLiteral("x-office-calendar"));
        t.entry(QStringLiteral("Číslo faktury:"), "SIN:CISLO_FAKTURY", QStringLiteral("@s20"));
        t.entry(QStringLiteral("Dodací list číslo:"), "SIN:DODACI_LIST", QStringLiteral("@s20"));
        // Offers the user names loaded in the constructor. beforeSave fills in the logged-in user
        // when this is left empty.
        t.dropCombo(QStringLiteral("Vystavil:"), "SIN:VYSTAVIL", namesOf(Users_));
    }

    void items()
    {
        ui::FormPanel t = tab(QStringLiteral("Položky příjemky"));
        // The search text is bound to Sought_, which locate reads when the entry is accepted.
        Locator_ = t.node()
                       .entry(NewId(), QStringLiteral("Hledat:"), QStringLiteral("@s50"))
                       .use(Sought_)
                       .id;
        // The column pictures are the same ones showItems uses to format Quantity and Price.
        List_ = t.node()
                    .list(NewId(), {{QStringLiteral("Kategorie"), QStringLiteral("@s50"), 20},
                                    {QStringLiteral("Název"), QStringLiteral("@s50"), 30},
                                    {QStringLiteral("Množství"), QStringLiteral("@n-10.2"), 10},
                                    {QStringLiteral("Cena"), QStringLiteral("@N14_`2"), 14}})
                    .id;
        Insert_ = t.button(QStringLiteral("&Vlož"), QStringLiteral("Vložení nové položky")).id;
        Delete_ = t.button(QStringLiteral("&Smaž"), QStringLiteral("Smazání položky")).id;
        Show_ = t.button(QStringLiteral("&Zobraz"), QStringLiteral("Zobrazení detailů položky")).id;
        t.textBox(QStringLiteral("Poznámka:"), "SIN:POZNÁMKA");
        UserText_ = t.button(QString(), QStringLiteral("Vlož uživatelský text"))
                        .withIcon(QStringLiteral("document-open"))
                        .id;
    }

    // The shown number: the accounting year's two digits, then the receipt's number.
    QString number() const
    {
        // The year and the receipt code are formatted separately with their own pictures and then
        // joined.
        return Picture::cached(QStringLiteral("@N02"))->format(Decimal(glo().Ucetni_rok.get())) +
               Picture::cached(QStringLiteral("@P#####P"))->format(field("KOD").toDecimal());
    }

    void beforeSave()
    {
        // Received_ is fixed before the issuer check, and both happen before the save.
        Received_.fix();
        // Who made the receipt: the user chosen, else the one logged in.
        if (field("VYSTAVIL").isEmpty())
            (void)field("VYSTAVIL").setText(glo().Prihlaseny_uzivatel.clipped());
    }

    // ---- Items ---------------------------------------------------------------------------------

    void showItems()
    {
        // Rows_ is cleared first. If the item file is not usable, the method returns with an empty
        // Rows_ and leaves the window's list as it was.
        Rows_.clear();
        FileManager& items = fileManager(FileId::POL_IN);
        if (items.EnsureUsable(2) != LevelOk)
            return;
        RecordFile& f = items.File();
        const dict::Record item(items.Decl(), items.Buffer());
        // A key of just this receipt's KOD positions the file at its first item. The scan then
        // stops at the first record whose KOD belongs to another receipt.
        f.clearRecord();
        (void)item["KOD"].setInt(field("KOD").toInt());
        const long long receipt = field("KOD").toInt();
        if (f.setFromRecord(items.Decl().keyIndex("KeyKod")) == 0)
            while (f.next() == 0 && item["KOD"].toInt() == receipt)
                Rows_.push_back(
                    {f.position(), QString(), QString(),
                     Picture::shown(QStringLiteral("@n-10.2"))
                         ->format(item["MNOZSTVI"].toDecimal()),
                     Picture::shown(QStringLiteral("@N14_`2"))->format(item["CENA"].toDecimal())});
        // describe runs only after the scan, because it repositions the item file through
        // getPosition and would break the next() loop.
        for (ItemRow& r : Rows_)
            describe(r);
        // Rows are sorted by name without regard to case. The sort is stable, so items with the
        // same name keep their key order.
        std::stable_sort(Rows_.begin(), Rows_.end(), [](const ItemRow& a, const ItemRow& b) {
            return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
        });
        std::vector<win::ListRow> rows;
        for (const ItemRow& r : Rows_)
            rows.push_back({{r.Category, r.Name, r.Quantity, r.Price}, {}, {}});
        // Example: with 3 rows, a remembered Choice_ of 5 becomes 3 and 0 becomes 1. An empty list
        // gets 0, meaning nothing is highlighted.
        Choice_ = Rows_.empty() ? 0 : std::clamp(Choice_, 1, static_cast<int>(Rows_.size()));
        W().setRows(List_, std::move(rows), Choice_);
        const bool editable = Request != ui::ViewRecord;
        W().enable(Insert_, editable);
        // Delete needs both edit mode and a row. Show needs only a row, so it works in view mode
        // too.
        W().enable(Delete_, editable && !Rows_.empty());
        W().enable(Show_, !Rows_.empty());
        W().enable(UserText_, editable);
    }

    // The card's name and category of the item at `r`.
    static void describe(ItemRow& r)
    {
        // The item is reread at its position, its card is fetched by SOUCASTKY, and the category
        // is fetched by the card's KATEGORIE. Any failed step returns early and leaves the
        // remaining text empty.
        FileManager& items = fileManager(FileId::POL_IN);
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        FileManager& categories = fileManager(FileId::KAT_DAT);
        if (items.File().getPosition(r.Position) != 0 || cards.EnsureUsable(2) != LevelOk)
            return;
        const dict::Record card(cards.Decl(), cards.Buffer());
        cards.File().clearRecord();
        (void)card["KOD"].setInt(dict::Record(items.Decl(), items.Buffer())["SOUCASTKA"].toInt());
        if (cards.FetchByKeyQuiet(cards.Decl().keyIndex("KeyKod")) != LevelOk)
            return;
        r.Name = card["NAZEV"].toText();
        const dict::Record category(categories.Decl(), categories.Buffer());
        categories.File().clearRecord();
        (void)category["KOD"].setInt(card["KATEGORIE"].toInt());
        // A card with an empty category is not looked up, so no category record is fetched for it.
        if (!card["KATEGORIE"].isEmpty() &&
            categories.FetchByKeyQuiet(categories.Decl().keyIndex("KeyKod")) == LevelOk)
            r.Category = category["KATEGORIE"].toText();
    }

    // Highlights the first item whose card name begins with the locator's text.
    void locate()
    {
        // An empty search text matches every name, so the first row is chosen.
        const QString wanted = Sought_.trimmed();
        const auto it = std::find_if(Rows_.begin(), Rows_.end(), [&wanted](const ItemRow& r) {
            return r.Name.trimmed().startsWith(wanted, Qt::CaseInsensitive);
        });
        if (it == Rows_.end())
            return;
        // Choice_ is 1-based. Example: a match at index 2 highlights row 3.
        Choice_ = static_cast<int>(it - Rows_.begin()) + 1;
        W().setChoice(List_, Choice_);
        W().select(List_);
    }

    // The list choice is 1-based. The method returns null for 0 or for any value outside Rows_,
    // such as when the list is empty.
    const ItemRow* highlighted() const
    {
        const int c = W().choice(List_);
        return c >= 1 && c <= static_cast<int>(Rows_.size())
                   ? &Rows_[static_cast<std::size_t>(c - 1)]
                   : nullptr;
    }

    void insertItem()
    {
        FileManager& items = fileManager(FileId::POL_IN);
        // The new item record is primed and linked to this receipt through KOD. The global request
        // is then set to insert, which is the request the item form runs with.
        if (items.PrimeNewRecord() != LevelOk)
            return;
        (void)dict::Record(items.Decl(), items.Buffer())["KOD"].setInt(field("KOD").toInt());
        ui::GlobalRequest() = ui::InsertRecord;
        UpdateSOUCASTKY2();
        // The list is rebuilt whatever the item form returned.
        showItems();
    }

    // Deletes the highlighted item after the user's yes, lowering its card in the same
    // transaction; a declined delete changes nothing.
    void deleteItem()
    {
        const ItemRow* row = highlighted();
        if (row == nullptr)
            return;
        FileManager& items = fileManager(FileId::POL_IN);
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        // The user confirms before any file work starts. A refusal or an unusable file leaves the
        // item and its card untouched.
        if (items.Report(filemsg::ConfirmDelete) != LevelOk || items.EnsureUsable(2) != LevelOk ||
            cards.EnsureUsable(2) != LevelOk)
            return;
        // Deleting the item and lowering its card happen in one call, and the direction says it is
        // a receipt item. A failure is shown to the user, and the list is rebuilt either way.
        const StockMove m =
            stock::deleteItem(cards.File(), items.File(), row->Position, StockDirection::In);
        if (!m.ok())
            win::message(m.message(), QStringLiteral("Položku nelze smazat"),
                         QStringLiteral("STOP.ICO"));
        showItems();
    }

    void showItem()
    {
        const ItemRow* row = highlighted();
        FileManager& items = fileManager(FileId::POL_IN);
        // The item record is made current at its position before the item form is opened for
        // viewing.
        if (row == nullptr || items.RereadCurrent(row->Position) != 0)
            return;
        ui::GlobalRequest() = ui::ViewRecord;
        UpdateSOUCASTKY2();
        showItems();
    }

    // The user-text list for a choice; the chosen text becomes the note.
    void userText()
    {
        // The chosen text replaces the note's whole content. Nothing changes when no text is
        // chosen.
        if (const std::optional<QString> text = app::chooseUserText()) {
            (void)field("POZNÁMKA").setText(*text);
            W().display();
        }
    }

    // Takes back every item's stock and deletes the receipt with them; false (told the user)
    // when a card refuses or the files fail.
    bool reverseAll()
    {
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        FileManager& items = fileManager(FileId::POL_IN);
        // The card, item and header files must all be usable. Otherwise the method returns false
        // without telling the user.
        if (cards.EnsureUsable(2) != LevelOk || items.EnsureUsable(2) != LevelOk ||
            file().EnsureUsable(2) != LevelOk)
            return false;
        // The receipt code is narrowed to 32 bits for the reversal call.
        const auto receipt = static_cast<std::int32_t>(field("KOD").toInt());
        // reverseDocument receives the header file, the item file, the receipt code and the
        // receipt direction, and changes the cards accordingly.
        const StockMove m = reverseDocument(
            cards.File(), {&file().File(), &items.File(), receipt, StockDirection::In});
        if (m.ok())
            return true;
        win::message(m.message() + QStringLiteral("||Příjemka nebyla smazána."),
                     QStringLiteral("Příjemku nelze smazat"), QStringLiteral("STOP.ICO"));
        return false;
    }

    PartnerBlock Supplier_;
    std::vector<CodeRow> Users_;
    std::vector<ItemRow> Rows_;
    // Holds only the files this form managed to open, so Kill closes nothing else.
    std::vector<FileId> Opened_;
    QString Sought_;
    DocumentDate Received_;
    int Locator_ = 0, List_ = 0, Insert_ = 0, Delete_ = 0, Show_ = 0, UserText_ = 0;
    // A 1-based highlighted row, starting at the first row. showItems clamps it to the rows.
    int Choice_ = 1;
};

} // namespace

// Builds the form and returns whatever Run returns.
int UpdatePOL_SKL_IN()
{
    ReceiptForm form;
    return form.Run();
}

} // namespace tvx::stock
