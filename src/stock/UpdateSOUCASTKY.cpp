// The stock card form: every field of the card, the lookups of category, kind, unit,
// warehouse and suppliers, the inventory, the prices in foreign currencies and the average
// price.
#include "app/CodeLists.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "master/ADRESY.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "sales/VatRates.h"
#include "stock/CodeRows.h"
#include "stock/StockCard.h"
#include "stock/StockCards.h"
#include "ui/UpdateForm.h"

namespace tvx::stock {

namespace {

using dict::FileId;

// The one picture shared by every price entry and by the average field.
const QString Money = QStringLiteral("@N-14_`2");

// The supplier a typed name that the address book does not have stands for: the address list
// opens as a lookup (where the user may also add a new card) and the chosen card's name is
// taken. Without a choice the typed name stays as it was typed.
QString supplierFor(const QString& typed)
{
    // The address list runs as a select request. Any outcome other than completed keeps the typed
    // text. Otherwise the name is read from the address book's current buffer.
    ui::GlobalRequest() = ui::SelectRecord;
    if (master::ADRESY() != ui::RequestCompleted)
        return typed;
    FileManager& book = fileManager(dict::FileId::ADR_DAT);
    return dict::Record(book.Decl(), book.Buffer())["NAZEV"].toText();
}

// A lookup of a code list: the list opened for selection (where the user may also add a new
// entry). True with the chosen record current in `file`'s buffer.
bool pickFrom(int (*list)())
{
    // The list function is one of the code-list forms. A completed response means its chosen
    // record is current in that list's file buffer, which is where takeLookup reads it.
    ui::GlobalRequest() = ui::SelectRecord;
    return list() == ui::RequestCompleted;
}

// Edits one stock card in four column groups. The code lists loaded in the constructor feed the
// combos and the warehouse list. Init fills the VAT choices, and TakeAccepted handles the buttons
// and the lookups. Unknown names typed into a lookup go through Pending_ to takeLookup. A
// successful save is flushed to disk.
class CardForm : public ui::UpdateForm {
public:
    CardForm()
        : UpdateForm(relationManager(FileId::SOU2_DAT), QStringLiteral("Editace_skladove_karty"))
    {
        named(QStringLiteral("UpdateSOUCASTKY"));
        captions(QStringLiteral("Přidání karty"), QStringLiteral("Úprava karty"),
                 QStringLiteral("Zobrazení karty"));
        window(win::WindowKind::MdiChild, QStringLiteral("Skladová karta"))
            .icon(QStringLiteral("sklad.ico"))
            .help(QStringLiteral("UpdateSOUCASTKY.htm"));
        // The code lists must exist before the declarations below, because the combos and the
        // warehouse list take their items from them at declaration time.
        loadCodeRows();

        // Four groups side by side: the card, its stock, its supply and its prices; one long
        // column would run past the bottom of the window.
        ui::FormPanel page = tab(QStringLiteral("Skladová karta"));
        page.node().flag(win::FlagColumns);
        ui::FormPanel t = page.group(QStringLiteral("Karta"));
        t.entry(QStringLiteral("Kód:"), "SOUC:KOD", QStringLiteral("@P<<<<<#P")).readOnly();
        t.entry(QStringLiteral("Název:"), "SOUC:NAZEV", QStringLiteral("@s50"));
        Category_ = lookup(t, QStringLiteral("Kategorie:"), Categories_, "KATEGORIE");
        ClearCategory_ = clearButton(t, QStringLiteral("Kategorie"));
        t.entry(QStringLiteral("Na skladě:"), "SOUC:MNOZSTVI", QStringLiteral("@N-10_`2"));
        t.dropCombo(QStringLiteral("MJ:"), "SOUC:MJ", namesOf(Units_));
        Kind_ = lookup(t, QStringLiteral("Druh:"), Kinds_, "POUZDRO");
        ClearKind_ = clearButton(t, QStringLiteral("Druh"));
        // The warehouse is a required drop list over Warehouses_. It is bound through
        // warehouseBinding, not straight to the field.
        Warehouse_ = t.node()
                         .dropList(NewId(), QStringLiteral("Sklad č.:"), warehouseItems())
                         .withTip(QStringLiteral("Vyberte sklad"))
                         .bind(warehouseBinding())
                         .required()
                         .id;
        t.entry(QStringLiteral("Pozice:"), "SOUC:SKLAD", QStringLiteral("@s3"));
        t.entry(QStringLiteral("Poznámka:"), "SOUC:POZNAMKA", QStringLiteral("@s50"));
        t = page.group(QStringLiteral("Zásoba"));
        t.entry(QStringLiteral("Minimum:"), "SOUC:MINIMUM", QStringLiteral("@N10_`2"));
        t.entry(QStringLiteral("Inventura:"), "SOUC:INVENTURA", QStringLiteral("@N-10_`2"));
        // Starts empty. showDerived puts the card's unit in it.
        UnitAfterInventory_ = t.node().staticText(NewId(), QString()).id;
        t.entry(QStringLiteral("Inv. dne:"), "SOUC:INV_KDY", QStringLiteral("@d17"));
        Inventory_ = t.button(QStringLiteral("Inventarizuj"),
                              QStringLiteral("Na skladě bude inventurní množství k dnešnímu dni"))
                         .id;
        t = page.group(QStringLiteral("Dodávky"));
        // The supplier combo stores the name text itself in the field, not a code. That is why
        // TakeAccepted compares it against the names with rowNamed.
        Supplier_ =
            t.dropCombo(QStringLiteral("Dodavatel:"), "SOUC:DODAVATEL", namesOf(Suppliers_)).id;
        ClearSupplier_ = clearButton(t, QStringLiteral("Dodavatel"));
        t.entry(QStringLiteral("Termín dodání:"), "SOUC:DOD_TERMIN", QStringLiteral("@s2"));
        t.prompt(QStringLiteral("týden(ů)"));
        SecondSupplier_ =
            t.dropCombo(QStringLiteral("Dod. EQ:"), "SOUC:DOD_EQ", namesOf(Suppliers_)).id;
        ClearSecondSupplier_ = clearButton(t, QStringLiteral("Dod. EQ"));
        t.entry(QStringLiteral("Obj. číslo:"), "SOUC:OBJ_CISLO", QStringLiteral("@s20"));
        t.entry(QStringLiteral("Rozměry:"), "SOUC:ROZMERY", QStringLiteral("@s20"));
        t.prompt(QStringLiteral("(v x š x h)"));
        t.entry(QStringLiteral("Váha:"), "SOUC:VAHA", QStringLiteral("@N16_`2"));
        // The empty first choice lets the weight unit stay blank.
        t.dropList(QStringLiteral("Jednotka váhy:"), "SOUC:VAHA_JEDN",
                   {QString(), QStringLiteral("t"), QStringLiteral("kg"), QStringLiteral("g"),
                    QStringLiteral("mg")});
        // The leading bar yields an empty first item, so the warranty field can be left blank.
        t.dropList(QStringLiteral("Záruka:"), "SOUC:ZARUKA",
                   QStringLiteral("|-|3|6|12|24|36|48|60").split(u'|'));
        t = page.group(QStringLiteral("Ceny"));
        t.entry(QStringLiteral("Cena Kč:"), "SOUC:CENA", Money)
            .withTip(QStringLiteral("Základní cena v Kč bez rabatu"));
        // The description is kept so that Init can fill its items before the window is built.
        VatDesc_ = &t.dropList(QStringLiteral("DPH:"), "SOUC:DPH", {});
        Vat_ = VatDesc_->id;
        t.entry(QStringLiteral("Cena USD:"), "SOUC:CENA_USD", Money)
            .withTip(QStringLiteral("Základní cena v USD"));
        RecalcUsd_ = t.button(QStringLiteral("Přepočítej USD"),
                              QStringLiteral("Přepočítej cenu podle nastaveného kurzu"))
                         .id;
        t.entry(QStringLiteral("Cena EUR:"), "SOUC:CENA_EUR", Money)
            .withTip(QStringLiteral("Základní cena v EUR"));
        RecalcEur_ = t.button(QStringLiteral("Přepočítej EUR"),
                              QStringLiteral("Přepočítej cenu podle nastaveného kurzu"))
                         .id;
        // The ids of the minimum and maximum prices let TakeAccepted recompute the average when
        // either one changes.
        Lowest_ = t.entry(QStringLiteral("Cena min.:"), "SOUC:CENA_MIN", Money)
                      .withTip(QStringLiteral("Minimální nákupní cena pro výpočet průměrné ceny"))
                      .id;
        Highest_ = t.entry(QStringLiteral("Cena max.:"), "SOUC:CENA_MAX", Money)
                       .withTip(QStringLiteral("Maximální nákupní cena pro výpočet průměrné ceny"))
                       .id;
        // Bound to AverageText_, not to a record field, so the average is shown but never stored.
        Average_ = t.node()
                       .entry(NewId(), QStringLiteral("Cena průměr:"), Money)
                       .use(AverageText_)
                       .readOnly()
                       .id;
        t.entry(QStringLiteral("Rabat:"), "SOUC:RABAT", QStringLiteral("@P<<#P"))
            .withTip(QStringLiteral("Rabat, který se automaticky přičítá k prodejní ceně"));
        t.prompt(QStringLiteral("%"));
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uložení karty a provedených změn"));
        cancelButton(QStringLiteral("Storno"));
    }

    int Init() override
    {
        // The VAT rates valid today, and the card's own rate when it is another.
        VatDesc_->items = sales::vatChoices(sales::vatRatesOn(date::today())).split(u'|');
        // The items are set before the base Init so that the window opens with them.
        if (const int stop = UpdateForm::Init())
            return stop;
        const QString own = field("DPH").toText();
        // A rate that is not valid today, including an empty one, is appended so that the card's
        // stored value stays selectable.
        if (!VatDesc_->items.contains(own))
            W().setItems(Vat_, VatDesc_->items + QStringList{own});
        W().display(Vat_);
        // Runs after the base Init because it reads the loaded fields.
        showDerived();
        return 0;
    }

    void PrimeFields() override
    {
        // A new card belongs to the warehouse the list shows.
        if (field("CISLO_SKLADU").isEmpty())
            (void)field("CISLO_SKLADU").setText(glo().Zvoleny_sklad.clipped());
    }

    int TakeAccepted() override
    {
        const int c = Field();
        // Inventory makes the counted quantity the stock on hand and stamps it with today's date.
        if (c == Inventory_) {
            (void)field("INV_KDY").setInt(date::today());
            (void)field("MNOZSTVI").setDecimal(field("INVENTURA").toDecimal());
            W().display();
            return ui::TakeConsumed;
        }
        if (c == RecalcUsd_ || c == RecalcEur_) {
            recalculate(c == RecalcUsd_ ? "USD" : "EUR");
            return ui::TakeConsumed;
        }
        if (c == ClearCategory_ || c == ClearKind_) {
            (void)field(c == ClearCategory_ ? "KATEGORIE" : "POUZDRO").setInt(0);
            W().display(c == ClearCategory_ ? Category_ : Kind_);
            return ui::TakeConsumed;
        }
        if (c == ClearSupplier_ || c == ClearSecondSupplier_) {
            field(c == ClearSupplier_ ? "DODAVATEL" : "DOD_EQ").clear();
            W().display(c == ClearSupplier_ ? Supplier_ : SecondSupplier_);
            return ui::TakeConsumed;
        }
        // The lookup and supplier branches do not return. They fall through to the base
        // TakeAccepted, just like the price and warehouse branches.
        if (c == Category_ || c == Kind_) {
            takeLookup(c);
        } else if (c == Supplier_ || c == SecondSupplier_) {
            dict::FieldRef f = field(c == Supplier_ ? "DODAVATEL" : "DOD_EQ");
            // Only a non-empty name that is not in the list opens the address book. A known name,
            // or a cleared one, stays as it is.
            if (!f.isEmpty() && !rowNamed(Suppliers_, f.toText())) {
                (void)f.setText(supplierFor(f.toText()));
                // The lookup may have added a card: offer it from now on.
                Suppliers_ = codeRows(FileId::ADR_DAT, "ADR:KeyNazev", "ADR:KOD", "ADR:NAZEV");
                // Both supplier combos share the same list, so both are refilled.
                for (int combo : {Supplier_, SecondSupplier_})
                    W().setItems(combo, namesOf(Suppliers_));
            }
            W().display(c);
        } else if (c == Lowest_ || c == Highest_ || c == Warehouse_) {
            // A change of minimum, maximum or warehouse refreshes the average and the unit text.
            showDerived();
        }
        return UpdateForm::TakeAccepted();
    }

    // The base save runs first. flushed then looks at its Response.
    int SaveOnInsert() override { return flushed(UpdateForm::SaveOnInsert()); }
    int SaveOnChange() override { return flushed(UpdateForm::SaveOnChange()); }

private:
    void loadCodeRows()
    {
        Categories_ = codeRows(FileId::KAT_DAT, "DAT:KeyNazev", "DAT:KOD", "DAT:KATEGORIE");
        Kinds_ = codeRows(FileId::POU_DAT, "POU:KeyNazev", "POU:KOD", "POU:POUZDRA");
        Units_ = codeRows(FileId::MJ_DAT, "MJ:KeyNazev", "MJ:KOD", "MJ:NAZEV");
        Suppliers_ = codeRows(FileId::ADR_DAT, "ADR:KeyNazev", "ADR:KOD", "ADR:NAZEV");
        Warehouses_ = codeRows(FileId::SKLADY_DAT, "SKD:KeyKod", "SKD:KOD", "SKD:NAZEV");
    }

    // A drop combo over a code list: it shows the name of the card's code; a chosen name
    // stores its code, an empty text code 0, and a name the list lacks opens the list itself
    // for a choice (where a new entry can be added).
    int lookup(ui::FormPanel& panel, const QString& prompt, const std::vector<CodeRow>& rows,
               const char* codeField)
    {
        // Holds the address of the member vector, not a copy. When takeLookup reassigns that
        // vector, both getter and setter see the new rows.
        const std::vector<CodeRow>* r = &rows;
        win::Binding b{[this, r, codeField] {
                           const CodeRow* row = rowCoded(*r, field(codeField).toText());
                           return row ? row->Name : QString();
                       },
                       [this, r, codeField](const QString& text) {
                           // Pending_ is reset on every setter call, so it holds only the latest
                           // text that was not found.
                           Pending_.clear();
                           if (text.trimmed().isEmpty())
                               return field(codeField).setInt(0) == dict::FieldStatus::Ok;
                           if (const CodeRow* row = rowNamed(*r, text))
                               return field(codeField).setText(row->Code) == dict::FieldStatus::Ok;
                           // An unknown name is still accepted here. takeLookup then opens the
                           // list when TakeAccepted reaches it.
                           Pending_ = text;
                           return true;
                       }};
        return panel.node().dropCombo(NewId(), prompt, namesOf(rows)).bind(std::move(b)).id;
    }

    int clearButton(ui::FormPanel& panel, const QString& word)
    {
        return panel.button(QString(), QStringLiteral("Vyprázdní pole \"") + word + u'"')
            .withIcon(QStringLiteral("delete.gif"))
            .id;
    }

    // Does nothing when the last text was empty or a known name. Otherwise it clears Pending_
    // before opening the list, so the list opens once per unknown text.
    void takeLookup(int control)
    {
        if (Pending_.isEmpty())
            return;
        Pending_.clear();
        const bool category = control == Category_;
        const FileId file = category ? FileId::KAT_DAT : FileId::POU_DAT;
        // Only a completed choice writes its KOD into the card. A cancelled list leaves the code
        // as it was.
        if (pickFrom(category ? app::KATEGORIE : app::DRUHY)) {
            const dict::Record chosen(fileManager(file).Decl(), fileManager(file).Buffer());
            (void)field(category ? "KATEGORIE" : "POUZDRO").setText(chosen["KOD"].toText());
        }
        // The list may have added an entry: offer it from now on.
        if (category) {
            // The list is refreshed even when nothing was chosen.
            Categories_ = codeRows(file, "DAT:KeyNazev", "DAT:KOD", "DAT:KATEGORIE");
            W().setItems(control, namesOf(Categories_));
        } else {
            Kinds_ = codeRows(file, "POU:KeyNazev", "POU:KOD", "POU:POUZDRA");
            W().setItems(control, namesOf(Kinds_));
        }
        W().display(control);
    }

    QStringList warehouseItems() const
    {
        QStringList items;
        for (const CodeRow& r : Warehouses_)
            items.append(warehouseItem(r));
        return items;
    }
    static QString warehouseItem(const CodeRow& r)
    {
        // Each item is the code formatted with @n2.0, two spaces, then the name. The setter below
        // matches against exactly this text.
        return Picture::shown(QStringLiteral("@n2.0"))->format(r.Code) + QStringLiteral("  ") +
               r.Name;
    }
    win::Binding warehouseBinding()
    {
        return {[this] {
                    const CodeRow* r = rowCoded(Warehouses_, field("CISLO_SKLADU").toText());
                    return r ? warehouseItem(*r) : QString();
                },
                [this](const QString& item) {
                    // Matches the whole item text and stores the row's trimmed code.
                    for (const CodeRow& r : Warehouses_)
                        if (warehouseItem(r) == item)
                            return field("CISLO_SKLADU").setText(r.Code.trimmed()) ==
                                   dict::FieldStatus::Ok;
                    // Text that matches no item clears the field. It is accepted only when it is
                    // blank.
                    field("CISLO_SKLADU").clear();
                    return item.trimmed().isEmpty();
                }};
    }

    // The average price and the unit shown after the counted quantity.
    void showDerived()
    {
        // The average comes from the minimum and maximum prices and is shown with two decimals.
        AverageText_ = QString::fromStdString(
            averagePrice(field("CENA_MIN").toDecimal(), field("CENA_MAX").toDecimal()).toString(2));
        W().display(Average_);
        W().setText(UnitAfterInventory_, field("MJ").toText());
    }

    // The foreign price from the base price at the rate of the company settings. A rate of 0
    // (not set) leaves the price as it is and says so.
    void recalculate(const char* currency)
    {
        // The company settings file is opened just to read the rate from its first record, then
        // closed again. If any step fails, rate keeps its default-constructed value.
        FileManager& company = fileManager(FileId::TARVENIX);
        Decimal rate;
        if (company.Open() == LevelOk) {
            if (company.EnsureUsable(2) == LevelOk && company.File().setRecordOrder() == 0 &&
                company.File().next() == 0)
                rate =
                    dict::Record(company.Decl(), company.Buffer())[std::string("KURZ_") + currency]
                        .toDecimal()
                        .rounded(2);
            company.Close();
        }
        // Without a rate the price is left alone, which also avoids dividing by zero.
        if (rate.isZero()) {
            win::message(QStringLiteral("Kurz %1 není nastaven.|Zadejte jej v nastavení programu "
                                        "(Nastavení programu), cena %1 zůstává beze změny.")
                             .arg(QString::fromLatin1(currency)),
                         QStringLiteral("Kurz není nastaven"), QStringLiteral("WARNING2.ICO"));
            return;
        }
        (void)field(std::string("CENA_") + currency)
            .setDecimal((field("CENA").toDecimal() / rate).rounded(2));
        W().display();
    }

    // After a successful OK the cards go to disk at once.
    int flushed(int result)
    {
        // Only a completed save is flushed. A refused or cancelled save returns its result
        // untouched.
        if (Response == ui::RequestCompleted)
            (void)file().File().flush();
        return result;
    }

    std::vector<CodeRow> Categories_, Kinds_, Units_, Suppliers_, Warehouses_;
    win::ControlDesc* VatDesc_ = nullptr;
    // The last lookup text that no code-list entry had. It is empty when there is nothing for
    // takeLookup to do.
    QString Pending_;
    QString AverageText_;
    int Category_ = 0, Kind_ = 0, Warehouse_ = 0, Supplier_ = 0, SecondSupplier_ = 0;
    int ClearCategory_ = 0, ClearKind_ = 0, ClearSupplier_ = 0, ClearSecondSupplier_ = 0;
    int UnitAfterInventory_ = 0, Inventory_ = 0, Vat_ = 0, RecalcUsd_ = 0, RecalcEur_ = 0;
    int Lowest_ = 0, Highest_ = 0, Average_ = 0;
};

} // namespace

// Builds the card form and returns whatever Run returns.
int UpdateSOUCASTKY()
{
    CardForm form;
    return form.Run();
}

} // namespace tvx::stock
