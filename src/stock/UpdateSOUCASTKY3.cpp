// The issue-item form: the stock card chosen by its code or from the stock list, what the card
// holds, and the quantity, serial number, warranty and note of the item. OK on a new item
// issues it (the card is lowered in the same transaction that stores the item); a delete
// request gives the item's quantity back to its card.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/window/Dialogs.h"
#include "stock/IssueStock.h"
#include "stock/StockCard.h"
#include "stock/StockCards.h"
#include "stock/StockIssues.h"
#include "ui/UpdateForm.h"

namespace tvx::stock {

namespace {

using dict::FileId;

const QString Price = QStringLiteral("@N14.`2~ Kč~B");
const QString OnHand = QStringLiteral("@N-10_`2");

dict::Record recordOf(FileId id)
{
    FileManager& fm = fileManager(id);
    return dict::Record(fm.Decl(), fm.Buffer());
}

class IssueItemForm : public ui::UpdateForm {
public:
    IssueItemForm()
        : UpdateForm(relationManager(FileId::POL_OUT), QStringLiteral("Editace_polozek_vydejky"))
    {
        named(QStringLiteral("UpdateSOUCASTKY3"));
        captions(QStringLiteral("Nová položka výdejky"), QStringLiteral("Změna položky výdejky"),
                 QStringLiteral("Zobrazení položky výdejky"));
        window(win::WindowKind::MdiChild, QStringLiteral("Položka výdejky"))
            .icon(QStringLiteral("sklad_out.ico"))
            .help(QStringLiteral("UpdateSOUCASTKY3.htm"));

        ui::FormPanel t = tab(QStringLiteral("Součástka"));
        Code_ =
            t.entry(QStringLiteral("Kód součástky:"), "POT:SOUCASTKA", QStringLiteral("@N14_")).id;
        Pick_ = t.button(QString(), QStringLiteral("Vlož součástku ze skladu"))
                    .withIcon(QStringLiteral("open.gif"))
                    .id;
        shows(t, QString(), QStringLiteral("@s50"),
              [] { return recordOf(FileId::SOU2_DAT)["NAZEV"].toText(); });
        shows(t, QStringLiteral("Kategorie:"), QStringLiteral("@s50"),
              [] { return recordOf(FileId::KAT_DAT)["KATEGORIE"].toText(); });
        shows(t, QStringLiteral("Druh:"), QStringLiteral("@s30"),
              [] { return recordOf(FileId::POU_DAT)["POUZDRA"].toText(); });
        shows(t, QStringLiteral("Prodejní cena /"), Price,
              [] { return recordOf(FileId::SOU2_DAT)["CENA"].toText(); });
        shows(t, QStringLiteral("Průměrná cena:"), Price, [] {
            const dict::Record card = recordOf(FileId::SOU2_DAT);
            return QString::fromStdString(
                averagePrice(card["CENA_MIN"].toDecimal(), card["CENA_MAX"].toDecimal())
                    .toString(2));
        });
        shows(t, QStringLiteral("Na skladě:"), OnHand,
              [] { return recordOf(FileId::SOU2_DAT)["MNOZSTVI"].toText(); });
        unit(t);
        shows(t, QStringLiteral("Min. množství:"), OnHand,
              [] { return recordOf(FileId::SOU2_DAT)["MINIMUM"].toText(); });
        shows(t, QStringLiteral("Dodavatel:"), QStringLiteral("@s30"),
              [] { return recordOf(FileId::SOU2_DAT)["DODAVATEL"].toText(); });
        shows(t, QStringLiteral("Dodavatel 2:"), QStringLiteral("@s30"),
              [] { return recordOf(FileId::SOU2_DAT)["DOD_EQ"].toText(); });
        shows(t, QStringLiteral("Poznámka:"), QStringLiteral("@s50"),
              [] { return recordOf(FileId::SOU2_DAT)["POZNAMKA"].toText(); });
        Quantity_ =
            t.entry(QStringLiteral("Množství:"), "POT:MNOZSTVI", QStringLiteral("@N10_`2")).id;
        unit(t);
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
        // The card and its category and kind are read into their buffers for the displays.
        for (FileId id : {FileId::SOU2_DAT, FileId::KAT_DAT, FileId::POU_DAT}) {
            if (fileManager(id).Open() != LevelOk)
                return 1;
            Opened_.push_back(id);
        }
        if (const int stop = UpdateForm::Init())
            return stop;
        loadCard();
        if (Request == ui::ViewRecord)
            for (int c : {Code_, Pick_, Quantity_})
                W().enable(c, false);
        W().display();
        return 0;
    }

    int Kill() override
    {
        const int result = UpdateForm::Kill();
        for (FileId id : Opened_)
            fileManager(id).Close();
        Opened_.clear();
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
        if (c == Pick_) {
            pickCard();
            return ui::TakeConsumed;
        }
        if (c == Code_ && !loadCard())
            pickCard();
        return UpdateForm::TakeAccepted();
    }

    // OK on a new item: the quantity against what the card shows, then the issue itself,
    // which checks the card again as stored now (another station may have issued from it
    // since).
    int SaveOnInsert() override
    {
        if (recordOf(FileId::SOU2_DAT)["KOD"].toInt() != field("SOUCASTKA").toInt() ||
            field("SOUCASTKA").toInt() == 0) {
            win::message(QStringLiteral("Součástka s tímto kódem na skladě není.|Vyberte ji "
                                        "ze skladu tlačítkem vedle kódu."),
                         QStringLiteral("Chybějící údaje"), QStringLiteral("WARNING2.ICO"));
            W().select(Code_);
            return ui::TakeConsumed;
        }
        const Decimal wanted = field("MNOZSTVI").toDecimal();
        if (recordOf(FileId::SOU2_DAT)["MNOZSTVI"].toDecimal() < wanted) {
            refuseQuantity();
            return ui::TakeConsumed;
        }
        const StockMove m = issueItem(fileManager(FileId::SOU2_DAT), file());
        if (m.Outcome == StockMove::BelowZero) {
            // Show what the card holds now.
            (void)recordOf(FileId::SOU2_DAT)["MNOZSTVI"].setDecimal(m.OnHand);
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
    // A display of a value of the card's files.
    void shows(ui::FormPanel& panel, const QString& prompt, const QString& picture,
               std::function<QString()> value)
    {
        panel.node()
            .entry(NewId(), prompt, picture)
            .bind({std::move(value), [](const QString&) { return true; }})
            .readOnly();
    }
    // The card's unit after a quantity.
    void unit(ui::FormPanel& panel)
    {
        panel.node()
            .staticText(NewId(), QString())
            .bind({[] { return recordOf(FileId::SOU2_DAT)["MJ"].toText(); },
                   [](const QString&) { return true; }});
    }

    // Reads the item's card with its category and kind; a code no card has clears them.
    // True when the card exists.
    bool loadCard()
    {
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        cards.File().clearRecord();
        const dict::Record card = recordOf(FileId::SOU2_DAT);
        (void)card["KOD"].setInt(field("SOUCASTKA").toInt());
        const bool found = field("SOUCASTKA").toInt() != 0 &&
                           cards.FetchByKeyQuiet(cards.Decl().keyIndex("KeyKod")) == LevelOk;
        if (!found)
            cards.File().clearRecord();
        fetchCode(FileId::KAT_DAT, found ? card["KATEGORIE"].toInt() : 0);
        fetchCode(FileId::POU_DAT, found ? card["POUZDRO"].toInt() : 0);
        if (HasWindow())
            W().display();
        return found;
    }
    static void fetchCode(FileId id, long long code)
    {
        FileManager& fm = fileManager(id);
        fm.File().clearRecord();
        if (code == 0)
            return;
        (void)dict::Record(fm.Decl(), fm.Buffer())["KOD"].setInt(code);
        if (fm.FetchByKeyQuiet(fm.Decl().keyIndex("KeyKod")) != LevelOk)
            fm.File().clearRecord();
    }

    // The stock list as a lookup; a chosen card becomes the item's card.
    void pickCard()
    {
        ui::GlobalRequest() = ui::SelectRecord;
        if (SOUCASTKY() == ui::RequestCompleted)
            (void)field("SOUCASTKA").setInt(recordOf(FileId::SOU2_DAT)["KOD"].toInt());
        loadCard();
        W().select(Quantity_);
    }

    void refuseQuantity()
    {
        win::message(QStringLiteral("Nelze vydávat do záporných hodnot!"),
                     QStringLiteral("Špatné množství"), QStringLiteral("WARNING2.ICO"));
        (void)field("MNOZSTVI").setDecimal(Decimal());
        W().display();
        W().select(Quantity_);
    }

    static void failure(const StockMove& m)
    {
        win::message(m.message(), QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
    }

    std::vector<FileId> Opened_;
    int Code_ = 0, Pick_ = 0, Quantity_ = 0;
};

} // namespace

int UpdateSOUCASTKY3()
{
    IssueItemForm form;
    return form.Run();
}

} // namespace tvx::stock
