// The receipt-item form: the card picked from the stock list, its data shown, the quantity and
// the purchase price. OK on a new item stores the item and raises the card in one transaction.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/window/Dialogs.h"
#include "stock/Receipts.h"
#include "stock/StockCard.h"
#include "stock/StockCards.h"
#include "stock/StockMovement.h"
#include "ui/UpdateForm.h"

namespace tvx::stock {

namespace {

using dict::FileId;

const QString Money = QStringLiteral("@N14.`2~ Kč~B");
const QString Quantity = QStringLiteral("@N-10_`2");

class ItemForm : public ui::UpdateForm {
public:
    ItemForm()
        : UpdateForm(relationManager(FileId::POL_IN), QStringLiteral("Editace_polozek_prijemky"))
    {
        named(QStringLiteral("UpdateSOUCASTKY2"));
        captions(QStringLiteral("Nová položka příjemky"), QStringLiteral("Změna položky příjemky"),
                 QStringLiteral("Zobrazení položky příjemky"));
        window(win::WindowKind::MdiChild, QStringLiteral("Položka příjemky"))
            .icon(QStringLiteral("sklad_in.ico"))
            .help(QStringLiteral("UpdateSOUCASTKY2.htm"));

        ui::FormPanel t = tab(QStringLiteral("Součástka"));
        Code_ =
            t.entry(QStringLiteral("Kód součástky:"), "PIN:SOUCASTKA", QStringLiteral("@N14_")).id;
        Pick_ = t.button(QString(), QStringLiteral("Vlož součástku ze skladu"))
                    .withIcon(QStringLiteral("document-open"))
                    .id;
        shown(t, QString(), Name_, QStringLiteral("@s50"));
        shown(t, QStringLiteral("Kategorie:"), Category_, QStringLiteral("@s50"));
        shown(t, QStringLiteral("Druh:"), Kind_, QStringLiteral("@s30"));
        shown(t, QStringLiteral("Prodejní cena /"), Price_, Money);
        shown(t, QStringLiteral("Průměrná cena:"), Average_, Money);
        shown(t, QStringLiteral("Na skladě:"), OnHand_, Quantity);
        UnitOnHand_ = t.prompt(QString()).id;
        shown(t, QStringLiteral("Min. množství:"), Minimum_, Quantity);
        shown(t, QStringLiteral("Dodavatel:"), Supplier_, QStringLiteral("@s30"));
        shown(t, QStringLiteral("Dodavatel 2:"), Supplier2_, QStringLiteral("@s30"));
        shown(t, QStringLiteral("Poznámka:"), Note_, QStringLiteral("@s50"));
        Quantity_ =
            t.entry(QStringLiteral("Množství:"), "PIN:MNOZSTVI", QStringLiteral("@N10_`2")).id;
        Unit_ = t.prompt(QString()).id;
        Cena_ = t.entry(QStringLiteral("Cena:"), "PIN:CENA", QStringLiteral("@N14_`2")).id;
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží položku a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení"));
    }

    int Init() override
    {
        if (fileManager(FileId::SOU2_DAT).Open() != LevelOk)
            return 1;
        CardsOpen_ = true;
        for (FileId id : {FileId::KAT_DAT, FileId::POU_DAT})
            if (fileManager(id).Open() == LevelOk)
                Opened_.push_back(id);
        if (const int stop = UpdateForm::Init())
            return stop;
        loadCard();
        return 0;
    }

    int Kill() override
    {
        const int result = UpdateForm::Kill();
        for (FileId id : Opened_)
            fileManager(id).Close();
        Opened_.clear();
        if (CardsOpen_)
            fileManager(FileId::SOU2_DAT).Close();
        CardsOpen_ = false;
        return result;
    }

    // A new item starts in its code, whose card does not exist yet: the stock list opens.
    void Open() override
    {
        UpdateForm::Open();
        if (Request == ui::InsertRecord && !loadCard())
            pickCard();
    }

    int TakeSelected() override
    {
        if (Request == ui::ViewRecord)
            return ui::TakeGoOn;
        const int c = Field();
        // Entering the code: the card of that number, or the stock list to pick one.
        if (c == Code_ && !loadCard())
            pickCard();
        if (c == Cena_ && field("CENA").toDecimal().isZero()) {
            (void)field("CENA").setDecimal(defaultPrice());
            W().display(Cena_);
        }
        return ui::TakeGoOn;
    }

    int TakeAccepted() override
    {
        const int c = Field();
        if (c == Pick_) {
            if (Request != ui::ViewRecord)
                pickCard();
            return ui::TakeConsumed;
        }
        if (c == Code_)
            loadCard();
        if (c == Quantity_)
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
    void shown(ui::FormPanel& panel, const QString& prompt, QString& value, const QString& picture)
    {
        panel.node().entry(NewId(), prompt, picture).use(value).readOnly();
    }

    // Reads the card PIN:SOUCASTKA into the SOU2_DAT buffer and shows it; false when there is
    // none of that number.
    bool loadCard()
    {
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        const dict::Record card(cards.Decl(), cards.Buffer());
        cards.File().clearRecord();
        (void)card["KOD"].setInt(field("SOUCASTKA").toInt());
        const bool found = !field("SOUCASTKA").isEmpty() &&
                           cards.FetchByKeyQuiet(cards.Decl().keyIndex("KeyKod")) == LevelOk;
        if (!found)
            cards.File().clearRecord();
        showCard();
        return found;
    }

    // The stock list in select mode; the card picked becomes the item's card.
    void pickCard()
    {
        ui::GlobalRequest() = ui::SelectRecord;
        if (SOUCASTKY() == ui::RequestCompleted) {
            FileManager& cards = fileManager(FileId::SOU2_DAT);
            (void)field("SOUCASTKA")
                .setInt(dict::Record(cards.Decl(), cards.Buffer())["KOD"].toInt());
        }
        loadCard();
        W().display();
    }

    void showCard()
    {
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        const dict::Record card(cards.Decl(), cards.Buffer());
        Name_ = card["NAZEV"].toText();
        Category_ = nameOf(FileId::KAT_DAT, card["KATEGORIE"].toInt(), "KATEGORIE");
        Kind_ = nameOf(FileId::POU_DAT, card["POUZDRO"].toInt(), "POUZDRA");
        Price_ = card["CENA"].toText();
        Average_ = QString::fromStdString(
            averagePrice(card["CENA_MIN"].toDecimal(), card["CENA_MAX"].toDecimal()).toString(2));
        OnHand_ = card["MNOZSTVI"].toText();
        Minimum_ = card["MINIMUM"].toText();
        Supplier_ = card["DODAVATEL"].toText();
        Supplier2_ = card["DOD_EQ"].toText();
        Note_ = card["POZNAMKA"].toText();
        W().setText(UnitOnHand_, card["MJ"].toText());
        W().setText(Unit_, card["MJ"].toText());
        W().display();
    }

    // The name in a code file (category, kind) of code `code`; empty when none.
    static QString nameOf(FileId file, long long code, const char* nameField)
    {
        if (code == 0)
            return {};
        FileManager& fm = fileManager(file);
        const dict::Record r(fm.Decl(), fm.Buffer());
        fm.File().clearRecord();
        (void)r["KOD"].setInt(code);
        return fm.FetchByKeyQuiet(fm.Decl().keyIndex("KeyKod")) == LevelOk ? r[nameField].toText()
                                                                           : QString();
    }

    // The price of an item left at 0: the card's average purchase price, else its sale price.
    static Decimal defaultPrice()
    {
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        const dict::Record card(cards.Decl(), cards.Buffer());
        const Decimal average =
            averagePrice(card["CENA_MIN"].toDecimal(), card["CENA_MAX"].toDecimal());
        return average.isZero() ? card["CENA"].toDecimal() : average;
    }

    // The quantity by the item file's rule; a failing value keeps the cursor there. (The
    // window runtime has no text colours for entries, so the field is not turned red.)
    bool checkQuantity(bool report)
    {
        const int index = file().Decl().fieldIndex("MNOZSTVI") + 1;
        const bool ok =
            (report ? file().VerifyField(index) : file().VerifyFieldQuiet(index)) == LevelOk;
        if (!ok)
            W().select(Quantity_);
        return ok;
    }

    QString Name_, Category_, Kind_, Price_, Average_, OnHand_, Minimum_, Supplier_, Supplier2_,
        Note_;
    int Code_ = 0, Pick_ = 0, Quantity_ = 0, Unit_ = 0, UnitOnHand_ = 0, Cena_ = 0;
    bool CardsOpen_ = false;
    std::vector<FileId> Opened_;
};

} // namespace

int UpdateSOUCASTKY2()
{
    ItemForm form;
    return form.Run();
}

} // namespace tvx::stock
