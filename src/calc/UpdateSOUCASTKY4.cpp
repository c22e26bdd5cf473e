// The item form of a calculation part: the stock card the item is made of (shown, never
// changed), the quantity per product, the final unit price (the card's price with its rabat
// by default) and what the item costs without and with VAT.
#include "calc/Calculations.h"
#include "calc/Costing.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "stock/StockCards.h"
#include "ui/UpdateForm.h"

namespace tvx::calc {

namespace {

using dict::FileId;

const QString Amount = QStringLiteral("@N-14.`2~ Kč~");

dict::Record recordOf(FileId file)
{
    FileManager& fm = fileManager(file);
    return dict::Record(fm.Decl(), fm.Buffer());
}

// Reads the record of `file` whose code field KOD equals `code` by key `key`; false (and a
// cleared buffer) when there is none.
bool fetchCoded(FileId file, int key, long long code)
{
    FileManager& fm = fileManager(file);
    fm.File().clearRecord();
    if (code == 0 || recordOf(file)["KOD"].setInt(code) != dict::FieldStatus::Ok)
        return false;
    return fm.FetchByKey(key) == LevelOk;
}

class ItemForm : public ui::UpdateForm {
public:
    ItemForm()
        : UpdateForm(relationManager(FileId::KAL_SOUL), QStringLiteral("Editace_polozky_kalkulace"))
    {
        named(QStringLiteral("UpdateSOUCASTKY4"));
        captions(QStringLiteral("Nová položka kalkulace"),
                 QStringLiteral("Úprava položky kalkulace"), QStringLiteral("View Record"));
        window(win::WindowKind::MdiChild, QStringLiteral("Položka kalkulace"))
            .icon(QStringLiteral("kalkulace.ico"))
            .help(QStringLiteral("updatesoucastky4.htm"));

        ui::FormPanel f = fields();
        Code_ = f.entry(QStringLiteral("Kód součástky:"), "KAS:NAZEV", QStringLiteral("@n-14"))
                    .required()
                    .id;
        Pick_ = f.button(QStringLiteral("..."), QStringLiteral("Vloží součástku ze skladu")).id;
        shown(f, QString(), FileId::SOU2_DAT, "NAZEV", QStringLiteral("@s50"));
        shown(f, QStringLiteral("Kategorie:"), FileId::KAT_DAT, "KATEGORIE",
              QStringLiteral("@s50"));
        shown(f, QStringLiteral("Druh:"), FileId::POU_DAT, "POUZDRA", QStringLiteral("@s50"));
        shown(f, QStringLiteral("Cena /"), FileId::SOU2_DAT, "CENA",
              QStringLiteral("@N14.`2~ Kč~"));
        Unit_ = f.node().staticText(NewId(), QString()).id;
        shown(f, QStringLiteral("Rabat:"), FileId::SOU2_DAT, "RABAT", QStringLiteral("@P<<# %P"));
        shown(f, QStringLiteral("DPH:"), FileId::SOU2_DAT, "DPH", QStringLiteral("@P<<# %P"));
        shown(f, QStringLiteral("Na skladě:"), FileId::SOU2_DAT, "MNOZSTVI",
              QStringLiteral("@N10_`2"));
        UnitOnHand_ = f.node().staticText(NewId(), QString()).id;
        shown(f, QStringLiteral("Min. množství:"), FileId::SOU2_DAT, "MINIMUM",
              QStringLiteral("@N10_`2"));
        shown(f, QStringLiteral("Dodavatel:"), FileId::SOU2_DAT, "DODAVATEL",
              QStringLiteral("@s30"));
        shown(f, QStringLiteral("Dodavatel 2:"), FileId::SOU2_DAT, "DOD_EQ",
              QStringLiteral("@s30"));
        Quantity_ =
            f.entry(QStringLiteral("Množství:"), "KAS:MNOZSTVI", QStringLiteral("@N10_`2")).id;
        Price_ = f.entry(QStringLiteral("Cena:"), "KAS:CENA", QStringLiteral("@N-14_`2")).id;
        Total_ = f.node()
                     .entry(NewId(), QStringLiteral("Cena celkem:"), Amount)
                     .use(TotalText_)
                     .readOnly()
                     .id;
        TotalVat_ = f.node()
                        .entry(NewId(), QStringLiteral("Celkem s DPH:"), Amount)
                        .use(TotalVatText_)
                        .readOnly()
                        .id;
        f.entry(QStringLiteral("Poznámka:"), "KAS:POZNAMKA", QStringLiteral("@s50"));

        f.helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží položku a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
        requiredMessage(QStringLiteral("Chybějící údaje"),
                        QStringLiteral("Nebyly vyplněny všechny požadované údaje !"));
    }

    // The card and its category and kind are read into their files' buffers; the caller's
    // records of those files come back when the form closes them.
    int Init() override
    {
        for (FileId file : {FileId::SOU2_DAT, FileId::KAT_DAT, FileId::POU_DAT}) {
            if (fileManager(file).Open() != LevelOk)
                return 1;
            Opened_.push_back(file);
        }
        if (const int stop = UpdateForm::Init())
            return stop;
        loadCard();
        showTotals();
        return 0;
    }

    int Kill() override
    {
        const int result = UpdateForm::Kill();
        for (FileId file : Opened_)
            fileManager(file).Close();
        Opened_.clear();
        return result;
    }

    int TakeAccepted() override
    {
        const int c = Field();
        if (c == Pick_) {
            pickCard();
            return ui::TakeConsumed;
        }
        if (c == Code_) {
            if (!loadCard())
                pickCard();
        }
        return UpdateForm::TakeAccepted();
    }

    // Entering "Cena:" while the item has no price offers the card's price with its rabat.
    int TakeSelected() override
    {
        if (Field() == Price_ && field("CENA").toDecimal().isZero() && CardLoaded_) {
            const dict::Record card = recordOf(FileId::SOU2_DAT);
            (void)field("CENA").setDecimal(
                priceWithRabat(card["CENA"].toDecimal(), card["RABAT"].toDecimal()));
            W().display(Price_);
            showTotals();
        }
        return UpdateForm::TakeSelected();
    }

    int TakeFieldEvent() override
    {
        const int c = Field();
        if (c == Price_ || c == Quantity_)
            showTotals();
        return UpdateForm::TakeFieldEvent();
    }

private:
    // A display-only field of the card, its category or its kind.
    void shown(ui::FormPanel& panel, const QString& prompt, FileId id, const char* name,
               const QString& picture)
    {
        win::Binding b{[id, name] { return recordOf(id)[name].toText(); },
                       [](const QString&) { return true; }};
        panel.node().entry(NewId(), prompt, picture).bind(std::move(b)).readOnly();
    }

    // Reads the card the code names (with its category and kind) and shows it; false when no
    // card has that code.
    bool loadCard()
    {
        CardLoaded_ = fetchCoded(FileId::SOU2_DAT, 0, field("NAZEV").toInt());
        const dict::Record card = recordOf(FileId::SOU2_DAT);
        fetchCoded(FileId::KAT_DAT, 1, CardLoaded_ ? card["KATEGORIE"].toInt() : 0);
        fetchCoded(FileId::POU_DAT, 1, CardLoaded_ ? card["POUZDRO"].toInt() : 0);
        const QString unit = CardLoaded_ ? card["MJ"].toText().trimmed() : QString();
        W().setText(Unit_, unit);
        W().setText(UnitOnHand_, unit);
        W().display();
        showTotals();
        return CardLoaded_;
    }

    // The stock list opened for a choice; the chosen card becomes the item's card. Without a
    // choice the item keeps the card it had.
    void pickCard()
    {
        const long long before = CardLoaded_ ? recordOf(FileId::SOU2_DAT)["KOD"].toInt() : 0;
        ui::GlobalRequest() = ui::SelectRecord;
        const bool chosen = stock::SOUCASTKY() == ui::RequestCompleted;
        const long long code = chosen ? recordOf(FileId::SOU2_DAT)["KOD"].toInt() : before;
        (void)field("NAZEV").setInt(code);
        loadCard();
        W().select(chosen ? Quantity_ : Code_);
    }

    void showTotals()
    {
        const Decimal price = field("CENA").toDecimal();
        const Decimal quantity = field("MNOZSTVI").toDecimal();
        const Decimal vat = CardLoaded_ ? recordOf(FileId::SOU2_DAT)["DPH"].toDecimal() : Decimal();
        TotalText_ = QString::fromStdString(lineTotal(price, quantity).toString(2));
        TotalVatText_ = QString::fromStdString(lineTotalWithVat(price, vat, quantity).toString(2));
        W().display(Total_);
        W().display(TotalVat_);
    }

    std::vector<FileId> Opened_;
    bool CardLoaded_ = false;
    QString TotalText_ = QStringLiteral("0.00"), TotalVatText_ = QStringLiteral("0.00");
    int Code_ = 0, Pick_ = 0, Unit_ = 0, UnitOnHand_ = 0, Quantity_ = 0, Price_ = 0;
    int Total_ = 0, TotalVat_ = 0;
};

} // namespace

int UpdateSOUCASTKY4()
{
    ItemForm form;
    return form.Run();
}

} // namespace tvx::calc
