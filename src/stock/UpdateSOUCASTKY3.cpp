// The issue-item form: the stock card chosen by its code or from the stock list, what the card
// holds, and the quantity, serial number, warranty and note of the item. OK on a new item
// issues it (the card is lowered in the same transaction that stores the item); a delete
// request gives the item's quantity back to its card.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/window/Dialogs.h"
#include "stock/CardPick.h"
#include "stock/IssueStock.h"
#include "stock/StockIssues.h"
#include "ui/UpdateForm.h"

namespace tvx::stock {

namespace {

using dict::FileId;

class IssueItemForm : public ui::UpdateForm {
public:
    IssueItemForm()
        : UpdateForm(relationManager(FileId::POL_OUT), QStringLiteral("Editace_polozek_vydejky")),
          Card_(*this, "SOUCASTKA")
    {
        named(QStringLiteral("UpdateSOUCASTKY3"));
        captions(QStringLiteral("Nová položka výdejky"), QStringLiteral("Změna položky výdejky"),
                 QStringLiteral("Zobrazení položky výdejky"));
        window(win::WindowKind::MdiChild, QStringLiteral("Položka výdejky"))
            .icon(QStringLiteral("sklad_out.ico"))
            .help(QStringLiteral("UpdateSOUCASTKY3.htm"));

        ui::FormPanel t = tab(QStringLiteral("Součástka"));
        Item_ = Card_.stockItem(t, QStringLiteral("open.gif"));
        t.entry(QStringLiteral("Výrobní číslo:"), "POT:SERIAL_NO", QStringLiteral("@s50"));
        t.dropList(QStringLiteral("Záruka:"), "POT:ZARUKA",
                   QStringLiteral("-|3|6|12|24|36|48|60").split(u'|'));
        t.entry(QStringLiteral("Poznámka:"), "POT:POZNAMKA", QStringLiteral("@s50"));

        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží položku a odepíše ji ze skladu"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení"));
    }

    int Init() override
    {
        if (!Card_.open())
            return 1;
        if (const int stop = UpdateForm::Init())
            return stop;
        Card_.load();
        if (Request == ui::ViewRecord)
            for (int c : {Item_.Code, Item_.Pick, Item_.Quantity})
                W().enable(c, false);
        W().display();
        return 0;
    }

    int Kill() override
    {
        const int result = UpdateForm::Kill();
        Card_.close();
        return result;
    }

    // A new item starts without warranty ("-", the first choice of its list).
    void PrimeFields() override { (void)field("ZARUKA").setText(QStringLiteral("-")); }

    // A delete request: asks first, then gives the item's quantity back to its card in the
    // transaction that deletes it. Declined, nothing changes.
    int PrimeUpdate() override
    {
        if (Request != ui::DeleteRecord)
            return UpdateForm::PrimeUpdate();
        Response = ui::RequestCancelled;
        if (file().Report(filemsg::ConfirmDelete) != LevelOk)
            return ui::TakeEndLoop;
        const StockMove m = takeBackItem(fileManager(FileId::SOU2_DAT), file());
        if (m.ok())
            Response = ui::RequestCompleted;
        else
            failure(m);
        return ui::TakeEndLoop;
    }

    int TakeAccepted() override
    {
        const int c = Field();
        if (c == Item_.Pick) {
            pickCard();
            return ui::TakeConsumed;
        }
        if (c == Item_.Code && !Card_.load())
            pickCard();
        return UpdateForm::TakeAccepted();
    }

    // OK on a new item: the quantity against what the card shows, then the issue itself,
    // which checks the card again as stored now (another station may have issued from it
    // since).
    int SaveOnInsert() override
    {
        if (CardPick::card()["KOD"].toInt() != field("SOUCASTKA").toInt() ||
            field("SOUCASTKA").toInt() == 0) {
            win::message(QStringLiteral("Součástka s tímto kódem na skladě není.|Vyberte ji "
                                        "ze skladu tlačítkem vedle kódu."),
                         QStringLiteral("Chybějící údaje"), QStringLiteral("WARNING2.ICO"));
            W().select(Item_.Code);
            return ui::TakeConsumed;
        }
        const Decimal wanted = field("MNOZSTVI").toDecimal();
        if (CardPick::card()["MNOZSTVI"].toDecimal() < wanted) {
            refuseQuantity();
            return ui::TakeConsumed;
        }
        const StockMove m = issueItem(fileManager(FileId::SOU2_DAT), file());
        if (m.Outcome == StockMove::BelowZero) {
            // Show what the card holds now.
            (void)CardPick::card()["MNOZSTVI"].setDecimal(m.OnHand);
            refuseQuantity();
            return ui::TakeConsumed;
        }
        if (!m.ok()) {
            failure(m);
            Refocus();
            return ui::TakeConsumed;
        }
        RecordSaved = true;
        SetResponse(ui::RequestCompleted);
        return ui::TakeGoOn;
    }

private:
    // The stock list as a lookup; the quantity follows.
    void pickCard()
    {
        Card_.pick();
        W().select(Item_.Quantity);
    }

    void refuseQuantity()
    {
        win::message(QStringLiteral("Nelze vydávat do záporných hodnot!"),
                     QStringLiteral("Špatné množství"), QStringLiteral("WARNING2.ICO"));
        (void)field("MNOZSTVI").setDecimal(Decimal());
        W().display();
        W().select(Item_.Quantity);
    }

    static void failure(const StockMove& m)
    {
        win::message(m.message(), QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
    }

    CardPick Card_;
    CardPick::ItemControls Item_;
};

} // namespace

int UpdateSOUCASTKY3()
{
    IssueItemForm form;
    return form.Run();
}

} // namespace tvx::stock
