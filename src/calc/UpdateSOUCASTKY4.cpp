// The item form of a calculation part: the stock card the item is made of (shown, never
// changed), the quantity per product, the final unit price (the card's price with its rabat
// by default) and what the item costs without and with VAT.
#include "calc/Calculations.h"
#include "calc/Costing.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "stock/CardPick.h"
#include "ui/UpdateForm.h"

namespace tvx::calc {

namespace {

using dict::FileId;

const QString Amount = QStringLiteral("@N-14.`2~ Kč~");

class ItemForm : public ui::UpdateForm {
public:
    ItemForm()
        : UpdateForm(relationManager(FileId::KAL_SOUL),
                     QStringLiteral("Editace_polozky_kalkulace")),
          Card_(*this, "NAZEV")
    {
        named(QStringLiteral("UpdateSOUCASTKY4"));
        captions(QStringLiteral("Nová položka kalkulace"),
                 QStringLiteral("Úprava položky kalkulace"),
                 QStringLiteral("Zobrazení položky kalkulace"));
        window(win::WindowKind::MdiChild, QStringLiteral("Položka kalkulace"))
            .icon(QStringLiteral("kalkulace.ico"))
            .help(QStringLiteral("updatesoucastky4.htm"));

        ui::FormPanel f = fields();
        Code_ = f.entry(QStringLiteral("Kód součástky:"), "KAS:NAZEV", QStringLiteral("@n-14"))
                    .required()
                    .id;
        Pick_ = f.button(QStringLiteral("..."), QStringLiteral("Vloží součástku ze skladu")).id;
        const QString quantity = QStringLiteral("@N10_`2");
        const QString percent = QStringLiteral("@P<<# %P");
        Card_.show(f, QString(), FileId::SOU2_DAT, "NAZEV", QStringLiteral("@s50"));
        Card_.show(f, QStringLiteral("Kategorie:"), FileId::KAT_DAT, "KATEGORIE",
                   QStringLiteral("@s50"));
        Card_.show(f, QStringLiteral("Druh:"), FileId::POU_DAT, "POUZDRA", QStringLiteral("@s50"));
        Card_.show(f, QStringLiteral("Cena /"), FileId::SOU2_DAT, "CENA",
                   QStringLiteral("@N14.`2~ Kč~"));
        Card_.showUnit(f);
        Card_.show(f, QStringLiteral("Rabat:"), FileId::SOU2_DAT, "RABAT", percent);
        Card_.show(f, QStringLiteral("DPH:"), FileId::SOU2_DAT, "DPH", percent);
        Card_.show(f, QStringLiteral("Na skladě:"), FileId::SOU2_DAT, "MNOZSTVI", quantity);
        Card_.showUnit(f);
        Card_.show(f, QStringLiteral("Min. množství:"), FileId::SOU2_DAT, "MINIMUM", quantity);
        Card_.show(f, QStringLiteral("Dodavatel:"), FileId::SOU2_DAT, "DODAVATEL",
                   QStringLiteral("@s30"));
        Card_.show(f, QStringLiteral("Dodavatel 2:"), FileId::SOU2_DAT, "DOD_EQ",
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
                        QStringLiteral("Nebyly vyplněny všechny požadované údaje"));
    }

    // The card and its category and kind are read into their files' buffers; the caller's
    // records of those files come back when the form closes them.
    int Init() override
    {
        if (!Card_.open())
            return 1;
        if (const int stop = UpdateForm::Init())
            return stop;
        loadCard();
        return 0;
    }

    int Kill() override
    {
        const int result = UpdateForm::Kill();
        Card_.close();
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
        if (Field() == Price_ && field("CENA").toDecimal().isZero() && Card_.loaded()) {
            const dict::Record card = stock::CardPick::card();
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
    // Reads the card the code names (with its category and kind) and shows it; false when no
    // card has that code.
    bool loadCard()
    {
        const bool found = Card_.load();
        showTotals();
        return found;
    }

    // The stock list opened for a choice; the chosen card becomes the item's card. Without a
    // choice the item keeps the card it had, and a code no card has is cleared.
    void pickCard()
    {
        const bool chosen = Card_.pick();
        if (!chosen && !Card_.loaded()) {
            (void)field("NAZEV").setInt(0);
            W().display(Code_);
        }
        showTotals();
        W().select(chosen ? Quantity_ : Code_);
    }

    void showTotals()
    {
        const Decimal price = field("CENA").toDecimal();
        const Decimal quantity = field("MNOZSTVI").toDecimal();
        const Decimal vat = Card_.loaded() ? stock::CardPick::card()["DPH"].toDecimal() : Decimal();
        TotalText_ = QString::fromStdString(lineTotal(price, quantity).toString(2));
        TotalVatText_ = QString::fromStdString(lineTotalWithVat(price, vat, quantity).toString(2));
        W().display(Total_);
        W().display(TotalVat_);
    }

    stock::CardPick Card_;
    QString TotalText_ = QStringLiteral("0.00"), TotalVatText_ = QStringLiteral("0.00");
    int Code_ = 0, Pick_ = 0, Quantity_ = 0, Price_ = 0;
    int Total_ = 0, TotalVat_ = 0;
};

} // namespace

int UpdateSOUCASTKY4()
{
    ItemForm form;
    return form.Run();
}

} // namespace tvx::calc
