// The receipt-item form: the card picked from the stock list, its data shown, the quantity and
// the purchase price. OK on a new item stores the item and raises the card in one transaction.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/window/Dialogs.h"
#include "stock/CardPick.h"
#include "stock/Receipts.h"
#include "stock/StockCard.h"
#include "stock/StockMovement.h"
#include "ui/UpdateForm.h"

namespace tvx::stock {

namespace {

using dict::FileId;

class ItemForm : public ui::UpdateForm {
public:
    ItemForm()
        : UpdateForm(relationManager(FileId::POL_IN), QStringLiteral("Editace_polozek_prijemky")),
          Card_(*this, "SOUCASTKA")
    {
        named(QStringLiteral("UpdateSOUCASTKY2"));
        captions(QStringLiteral("Nová položka příjemky"), QStringLiteral("Změna položky příjemky"),
                 QStringLiteral("Zobrazení položky příjemky"));
        window(win::WindowKind::MdiChild, QStringLiteral("Položka příjemky"))
            .icon(QStringLiteral("sklad_in.ico"))
            .help(QStringLiteral("UpdateSOUCASTKY2.htm"));

        ui::FormPanel t = tab(QStringLiteral("Součástka"));
        Item_ = Card_.stockItem(t, QStringLiteral("document-open"));
        Cena_ = t.entry(QStringLiteral("Cena:"), "PIN:CENA", QStringLiteral("@N14_`2")).id;
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží položku a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení"));
    }

    int Init() override
    {
        if (!Card_.open())
            return 1;
        if (const int stop = UpdateForm::Init())
            return stop;
        Card_.load();
        return 0;
    }

    int Kill() override
    {
        const int result = UpdateForm::Kill();
        Card_.close();
        return result;
    }

    // A new item starts in its code, whose card does not exist yet: the stock list opens.
    void Open() override
    {
        UpdateForm::Open();
        if (Request == ui::InsertRecord && !Card_.load())
            Card_.pick();
    }

    int TakeSelected() override
    {
        if (Request == ui::ViewRecord)
            return ui::TakeGoOn;
        const int c = Field();
        // Entering the code: the card of that number, or the stock list to pick one.
        if (c == Item_.Code && !Card_.load())
            Card_.pick();
        if (c == Cena_ && field("CENA").toDecimal().isZero()) {
            (void)field("CENA").setDecimal(defaultPrice());
            W().display(Cena_);
        }
        return ui::TakeGoOn;
    }

    int TakeAccepted() override
    {
        const int c = Field();
        if (c == Item_.Pick) {
            if (Request != ui::ViewRecord)
                Card_.pick();
            return ui::TakeConsumed;
        }
        if (c == Item_.Code)
            Card_.load();
        if (c == Item_.Quantity)
            checkQuantity(true);
        return UpdateForm::TakeAccepted();
    }

    // The item and the card's change are stored together, or neither.
    int SaveOnInsert() override
    {
        if (!checkQuantity(true))
            return ui::TakeConsumed;
        FileManager& items = file();
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        if (items.EnsureUsable(2) != LevelOk || cards.EnsureUsable(2) != LevelOk)
            return ui::TakeConsumed;
        const StockMove m = storeItem(cards.File(), items.File(), StockDirection::In);
        if (!m.ok()) {
            win::message(m.message(), QStringLiteral("Položku nelze uložit"),
                         QStringLiteral("STOP.ICO"));
            Refocus();
            return ui::TakeConsumed;
        }
        RecordSaved = true;
        SetResponse(ui::RequestCompleted);
        return ui::TakeGoOn;
    }

    // An item is never changed: its stock effect would no longer match.
    int SaveOnChange() override
    {
        SetResponse(ui::RequestCancelled);
        return ui::TakeGoOn;
    }

private:
    // The price of an item left at 0: the card's average purchase price, else its sale price.
    static Decimal defaultPrice()
    {
        const dict::Record card = CardPick::card();
        const Decimal average =
            averagePrice(card["CENA_MIN"].toDecimal(), card["CENA_MAX"].toDecimal());
        return average.isZero() ? card["CENA"].toDecimal() : average;
    }

    // The quantity by the item file's rule; a failing value turns red and keeps the cursor
    // there, a passing one gets its colour back.
    bool checkQuantity(bool report)
    {
        if (report)
            return CheckRule("MNOZSTVI");
        return file().VerifyFieldQuiet(file().Decl().fieldIndex("MNOZSTVI") + 1) == LevelOk;
    }

    CardPick Card_;
    CardPick::ItemControls Item_;
    int Cena_ = 0;
};

} // namespace

int UpdateSOUCASTKY2()
{
    ItemForm form;
    return form.Run();
}

} // namespace tvx::stock
