// The invoice item form: the item's fields, a stock card as its template (picked from the
// stock list, its price taken by the invoice's currency with the card's rabat), the clear
// button and the item's totals.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/values/Date.h"
#include "sales/FirstRecord.h"
#include "sales/InvoiceItems.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "sales/VatRates.h"
#include "stock/CodeRows.h"
#include "stock/StockCard.h"
#include "stock/StockCards.h"
#include "ui/UpdateForm.h"

#include <cstring>

namespace tvx::sales {

namespace {

using dict::FileId;

const QString Money = QStringLiteral("@N-14_`2");
const Decimal Tenth = Decimal::fromScaled(1, 1);
const Decimal FourHundredths = Decimal::fromScaled(4, 2);

dict::Record invoiceRecord()
{
    FileManager& fak = fileManager(FileId::FAK_DAT);
    return {fak.Decl(), fak.Buffer()};
}

class ItemForm : public ui::UpdateForm {
public:
    // Template_ and Rates_ are set in the initializer list, so the body can already use Rates_ for
    // the VAT choices and labels. Template_ starts as a blank card until a card is picked.
    ItemForm()
        : UpdateForm(relationManager(FileId::POL_DAT), QStringLiteral("Editace_polozek_faktur")),
          Template_(blankCard()), Rates_(invoiceRates(invoiceRecord()))
    {
        named(QStringLiteral("UpdatePOLOZKY"));
        captions(QStringLiteral("Nová položka faktury"), QStringLiteral("Úprava položky faktury"),
                 QStringLiteral("Zobrazení položky faktury"));
        window(win::WindowKind::MdiChild, QStringLiteral("Položka faktury"))
            .icon(QStringLiteral("faktura.ico"))
            .help(QStringLiteral("updatepolozky.htm"));

        ui::FormPanel t = tab(QStringLiteral("Položka faktury"));

        t.entry(QStringLiteral("Kategorie:"), "POL:NOVA_KATEGORIE", QStringLiteral("@s50"));
        t.entry(QStringLiteral("Název:"), "POL:NOVY_NAZEV", QStringLiteral("@s50"));
        t.entry(QStringLiteral("Obj. číslo:"), "POL:NOVE_OBJ_CISLO", QStringLiteral("@s20"));
        Price_ = t.entry(QStringLiteral("Cena"), "POL:NOVA_CENA", Money).id;
        CurrencyShown_ = t.node().staticText(NewId(), QString()).id;
        // The choices come from vatChoices, which gives the standard rate, then the reduced rate,
        // then 0. Init may add one more item later, which is why the control's description is kept
        // in Vat_.
        Vat_ = &t.dropList(QStringLiteral("DPH:"), "POL:NOVE_DPH", vatChoices(Rates_).split(u'|'));
        Discount_ = t.entry(QStringLiteral("Sleva:"), "POL:SLEVA", QStringLiteral("@n3")).id;
        Quantity_ =
            t.entry(QStringLiteral("Množství:"), "POL:MNOZSTVI", QStringLiteral("@N-10_`2")).id;
        t.dropCombo(
            QStringLiteral("MJ:"), "POL:NOVA_MJ",
            stock::namesOf(stock::codeRows(FileId::MJ_DAT, "MJ:KeyNazev", "MJ:KOD", "MJ:NAZEV")));
        t.dropList(QStringLiteral("Záruka:"), "POL:ZARUKA",
                   QStringLiteral("-|3|6|12|24|36|48|60").split(u'|'));
        t.entry(QStringLiteral("Výrobní číslo:"), "POL:SERIAL_NO", QStringLiteral("@s50"));
        TotalId_ = display(t, QStringLiteral("Cena celkem:"), Total_);
        // vatLabel swaps a standalone 22 or 5 before a per-cent sign for the current rates. With a
        // standard rate of 21, "DPH 22%:" reads "DPH 21%:".
        VatStandardId_ = display(t, vatLabel(u"DPH 22%:", Rates_), VatStandard_);
        VatReducedId_ = display(t, vatLabel(u"DPH 5%:", Rates_), VatReduced_);
        TotalVatId_ = display(t, QStringLiteral("Celkem s DPH:"), TotalVat_);
        // Below the item: the stock card it was last taken from (its "DPH:" is the card's rate,
        // so the item's own drop list comes first by that name).
        templateGroup(t);

        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }

    int Init() override
    {
        // A non-zero result from the base Init ends initialisation, and it is passed on unchanged.
        if (const int stop = UpdateForm::Init())
            return stop;
        W().setText(CurrencyShown_, invoiceRecord()["MENA"].toText());
        // An item stored with a rate the invoice's day no longer knows keeps it.
        const QString own = field("NOVE_DPH").toText();
        // Without this, the drop list would have no entry matching the stored value. Appending it
        // keeps that rate selectable and displayed.
        if (!Vat_->items.contains(own))
            W().setItems(Vat_->id, Vat_->items + QStringList{own});
        W().display(Vat_->id);
        showTotals();
        return 0;
    }

    // KOD always links the item to the current invoice's number. A copied item keeps its copied
    // values. A new item gets the customer's discount, a 24 warranty and an empty template.
    void PrimeFields() override
    {
        (void)field("KOD").setInt(invoiceRecord()["CISLO"].toInt());
        if (copyingItem())
            return;
        (void)field("SLEVA").setInt(customerDiscount());
        (void)field("ZARUKA").setText(QStringLiteral("24"));
        clearTemplate();
    }

    int TakeAccepted() override
    {
        // Pick and Clear are handled here and never reach the base class. The discount rule is
        // checked when the discount field is accepted and on OK, except when only viewing.
        const int c = Field();
        if (c == Pick_) {
            pickFromStock();
            return ui::TakeConsumed;
        }
        if (c == Clear_) {
            clearAll();
            (void)CheckRule("SLEVA"); // a discount shown red is cleared to 0
            return ui::TakeConsumed;
        }
        // A discount outside 0..100 is refused when typed and again on OK.
        if (c == Discount_ || (c == OkControl && Request != ui::ViewRecord))
            if (!CheckRule("SLEVA"))
                return ui::TakeConsumed;
        return UpdateForm::TakeAccepted();
    }

    int TakeSelected() override
    {
        // The price is filled from the template card only when it is still empty, so a price the
        // user typed is never overwritten on selection.
        if (Field() == Price_ && field("NOVA_CENA").isEmpty())
            priceFromCard();
        return UpdateForm::TakeSelected();
    }

    int TakeFieldEvent() override
    {
        // Only price and quantity events refresh the totals here. Other changes refresh them
        // through pickFromStock, priceFromCard or clearAll.
        if (Field() == Price_ || Field() == Quantity_)
            showTotals();
        return UpdateForm::TakeFieldEvent();
    }

private:
    static RecordCopy blankCard()
    {
        // A buffer of one stock card's record size is cleared through its Record view and then
        // handed to RecordCopy. This is the empty template used at start and after clearing.
        std::vector<char> bytes(static_cast<std::size_t>(dict::decl(FileId::SOU2_DAT).recordSize));
        dict::Record(dict::decl(FileId::SOU2_DAT), bytes.data()).clear();
        return RecordCopy(FileId::SOU2_DAT, bytes.data());
    }

    // The stock card the item was last taken from, shown read-only.
    void templateGroup(ui::FormPanel& t)
    {
        ui::FormPanel g = t.group(QStringLiteral("Vlož ze skladu:"));
        win::ControlDesc& n = g.node();
        // Each shown field reads its text through the getter at display time. Its setter accepts
        // and ignores input, and the entry is read-only.
        const auto shown = [&](const QString& prompt, std::function<QString()> get,
                               const QString& picture) {
            n.entry(NewId(), prompt, picture)
                .bind({std::move(get), [](const QString&) { return true; }})
                .readOnly();
        };
        // The getter reads Template_ each time it is called, not when it is bound. Assigning a new
        // Template_ therefore changes the group on the next display without rebinding.
        const auto card = [this](const char* f) {
            return [this, f] { return Template_.record()[f].toText(); };
        };
        shown(
            QString(), [] { return stock::GLOB_KATEG().clipped(); }, QStringLiteral("@s50"));
        shown(QString(), card("NAZEV"), QStringLiteral("@s50"));
        shown(QString(), card("OBJ_CISLO"), QStringLiteral("@s20"));
        shown(QStringLiteral("Rabat:"), card("RABAT"), QStringLiteral("@P<<# %P"));
        shown(QStringLiteral("Cena /"), card("MJ"), QStringLiteral("@s3"));
        shown(QString(), card("CENA"), QStringLiteral("@N14.`2~ Kč  /~"));
        shown(QString(), card("CENA_EUR"), QStringLiteral("@N14.`2~ EUR~"));
        shown(QString(), card("CENA_USD"), QStringLiteral("@N14.`2~ USD  /~"));
        shown(QStringLiteral("DPH:"), card("DPH"), QStringLiteral("@P<<# %P"));
        Pick_ = g.button(QString(), QStringLiteral("Vyber součástku ze skladu"))
                    .withIcon(QStringLiteral("open.gif"))
                    .id;
        Clear_ = g.button(QString(), QStringLiteral("Vynuluj všechna vyplněná pole"))
                     .withIcon(QStringLiteral("delete.gif"))
                     .id;
    }

    int display(ui::FormPanel& t, const QString& prompt, QString& value)
    {
        return t.node().entry(NewId(), prompt, Money).use(value).readOnly().id;
    }

    // The discount of the invoice's customer (the first address card of that name).
    static int customerDiscount()
    {
        // The customer is matched by the invoice's ODBERATEL against address-card NAZEV. When no
        // card matches, the discount is 0.
        const auto card =
            firstRecordWhere(FileId::ADR_DAT, "NAZEV", invoiceRecord()["ODBERATEL"].toText());
        return card ? static_cast<int>(card->record()["SLEVA"].toInt()) : 0;
    }

    void clearTemplate()
    {
        Template_ = blankCard();
        stock::GLOB_KATEG() = QString();
    }

    void pickFromStock()
    {
        // The stock list runs as a record picker while the global request is SelectRecord. The
        // request is reset right after, so later opens of the list are not pickers.
        ui::GlobalRequest() = ui::SelectRecord;
        const int response = stock::SOUCASTKY();
        ui::GlobalRequest() = ui::NoRequest;
        // Any response other than RequestCompleted leaves the item and the template untouched.
        if (response != ui::RequestCompleted)
            return;
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        // The picked card is read from the stock file's buffer as the list left it. The category
        // comes from GLOB_KATEG rather than from the card.
        Template_ = RecordCopy(FileId::SOU2_DAT, cards.Buffer());
        const dict::Record card = Template_.record();
        (void)field("NOVY_NAZEV").setText(card["NAZEV"].toText());
        (void)field("NOVE_DPH").setInt(card["DPH"].toInt());
        (void)field("NOVE_OBJ_CISLO").setText(card["OBJ_CISLO"].toText());
        (void)field("NOVA_MJ").setText(card["MJ"].toText());
        (void)field("ZARUKA").setText(card["ZARUKA"].toText());
        (void)field("NOVA_KATEGORIE").setText(stock::GLOB_KATEG().clipped());
        (void)field("SLEVA").setInt(customerDiscount());
        W().display();
    }

    // The card's price in the invoice's currency, raised by the card's rabat.
    void priceFromCard()
    {
        const dict::Record card = Template_.record();
        const QString currency = invoiceRecord()["MENA"].toText().trimmed();
        // Each currency has its own price column on the card. For any other currency text,
        // priceField is null and the price stays empty.
        const char* priceField = currency == u"Kč"    ? "CENA"
                                 : currency == u"USD" ? "CENA_USD"
                                 : currency == u"EUR" ? "CENA_EUR"
                                                      : nullptr;
        if (!priceField)
            return;
        const Decimal base = card[priceField].toDecimal();
        (void)field("NOVA_CENA").setDecimal(card["RABAT"].toDecimal() / Decimal(100) * base + base);
        W().display(Price_);
        showTotals();
    }

    void clearAll()
    {
        // Numeric fields are set to zero, and text fields are cleared. The template and category
        // go too, so the group shows a blank card.
        for (const char* f : {"NOVA_CENA", "NOVE_DPH", "MNOZSTVI", "SLEVA"})
            (void)field(f).setInt(0);
        for (const char* f :
             {"NOVY_NAZEV", "NOVA_KATEGORIE", "NOVE_OBJ_CISLO", "NOVA_MJ", "ZARUKA", "SERIAL_NO"})
            field(f).clear();
        clearTemplate();
        showTotals();
        W().display();
    }

    // The item's totals as the form shows them: its VAT rounded up to whole tenths, as the
    // invoice's totals will be.
    void showTotals()
    {
        // The totals are computed from the item record as it now stands in the item file's buffer,
        // using the same lineValues the invoice uses.
        const LineValues v =
            lineValues(itemLine(dict::Record(file().Decl(), file().Buffer())), Rates_);
        const auto roundedVat = [&](int rate) {
            // Only the column whose rate equals the item's rate gets VAT, and the other stays
            // zero. Four hundredths are added before rounding to tenths, so 21.06 becomes 21.10
            // and shows as 21.10.
            if (field("NOVE_DPH").toInt() != rate)
                return Decimal();
            return (v.ItemTotal * Decimal(rate) / Decimal(100) + FourHundredths).roundedTo(Tenth);
        };
        const Decimal standard = roundedVat(Rates_.Standard);
        const Decimal reduced = roundedVat(Rates_.Reduced);
        Total_ = QString::fromStdString(v.ItemTotal.toString(2));
        VatStandard_ = QString::fromStdString(standard.toString(2));
        VatReduced_ = QString::fromStdString(reduced.toString(2));
        // The total with VAT is the item total plus both VAT columns.
        TotalVat_ = QString::fromStdString((v.ItemTotal + standard + reduced).toString(2));
        for (int c : {TotalId_, VatStandardId_, VatReducedId_, TotalVatId_})
            W().display(c);
    }

    // The stock card the item was last filled from. The group's getters read it.
    RecordCopy Template_;
    // The rates taken once from the invoice record when the form is built.
    VatRates Rates_;
    win::ControlDesc* Vat_ = nullptr;
    // These texts are bound to the read-only total entries through use(). showTotals rewrites them
    // and then redisplays their controls.
    QString Total_, VatStandard_, VatReduced_, TotalVat_;
    int Price_ = 0, Quantity_ = 0, CurrencyShown_ = 0, Pick_ = 0, Clear_ = 0;
    int Discount_ = 0;
    int TotalId_ = 0, VatStandardId_ = 0, VatReducedId_ = 0, TotalVatId_ = 0;
};

} // namespace

// Builds the item form and returns whatever Run returns.
int UpdatePOLOZKY()
{
    ItemForm form;
    return form.Run();
}

} // namespace tvx::sales
