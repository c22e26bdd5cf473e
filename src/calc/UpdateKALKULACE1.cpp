// The part form: the part's name and note, the number of products to cost for, and the items
// of the part with their stock cards, coloured where the delivery is long or the stock short,
// with the part's totals.
#include "app/CodeLists.h"
#include "calc/Calculations.h"
#include "calc/Costing.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "ui/ChildList.h"
#include "ui/ColourLegend.h"
#include "ui/UpdateForm.h"

#include <cstring>
#include <string>

namespace tvx::calc {

namespace {

using dict::FileId;

// The only procedure number this form handles itself: Items_.open registers it, and RunProcedure
// sends it to the item form. Any other number goes to UpdateForm.
enum Procedure { ItemForm = 1 };
// Columns of the item list, in order; the row colours address them.
enum Column { Kategorie, Nazev, Druh, Mnozstvi, NaSklade, Potreba, ColumnCount = 8 };

// One picture shared by both read-only total entries, so the two sums are formatted alike.
const QString TotalPicture = QStringLiteral("@N-14_`2");

// Builds a record over the file's declaration and current buffer, so its fields are those of the
// row last read into that buffer. paint and currentCost therefore depend on the list having just
// loaded the row being drawn or summed.
dict::Record recordOf(FileId file)
{
    FileManager& fm = fileManager(file);
    return dict::Record(fm.Decl(), fm.Buffer());
}

class PartForm : public ui::UpdateForm {
public:
    // Items_ links KAL_SOUL to this part through the named key and field. The lambda supplies the
    // parent value, taken from the part's own KOD field.
    PartForm()
        : UpdateForm(relationManager(FileId::KALKPART),
                     QStringLiteral("Editace_polozek_kalkulace1")),
          Items_(relationManager(FileId::KAL_SOUL), "KAS:KeyKod", "KAS:KOD",
                 [this] { return field("KOD").toText(); })
    {
        named(QStringLiteral("UpdateKALKULACE1"));
        captions(QStringLiteral("Přidání karty"), QStringLiteral("Úprava karty"),
                 QStringLiteral("Zobrazení karty"));
        window(win::WindowKind::MdiChild, QStringLiteral("Součást výrobku"))
            .icon(QStringLiteral("kalkulace.ico"))
            .help(QStringLiteral("UpdateKALKULACE1.htm"));

        ui::FormPanel part = tab(QStringLiteral("Součást výrobku"));
        part.entry(QStringLiteral("Název:"), "KAL1:NAZEV", QStringLiteral("@s50"));
        // This entry is bound to no record field. It edits ProductsText_, which takeProducts
        // parses into Products_Count.
        Products_ = part.node()
                        .entry(NewId(), QStringLiteral("Rozpočítat na"), QStringLiteral("@N-5."))
                        .use(ProductsText_)
                        .id;
        part.prompt(QStringLiteral("ks výrobku"));
        Note_ = part.entry(QStringLiteral("Text:"), "KAL1:POZNÁMKA", QStringLiteral("@s100")).id;
        UserText_ =
            part.button(QStringLiteral("Texty..."), QStringLiteral("Vloží uživatelský text")).id;

        ui::FormPanel items = tab(QStringLiteral("Položky kalkulace"));
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        // Each item joins its stock card by KAS:NAZEV. Category and kind are then joined through
        // the card's fields, which is why &cards is passed as their source. This fills the card
        // buffer that paint and currentCost read for each row.
        Items_.join(cards, "SOUC:KeyKod", "KAS:NAZEV");
        Items_.join(fileManager(FileId::KAT_DAT), "DAT:KeyKod", "SOUC:KATEGORIE", &cards);
        Items_.join(fileManager(FileId::POU_DAT), "POU:KeyKod", "SOUC:POUZDRO", &cards);
        Items_.order(QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"));
        Items_.column(QStringLiteral("Kategorie"), "DAT:KATEGORIE", QStringLiteral("@s50"), 16);
        Items_.column(QStringLiteral("Nazev"), "SOUC:NAZEV", QStringLiteral("@s50"), 26);
        Items_.column(QStringLiteral("Druh"), "POU:POUZDRA", QStringLiteral("@s30"), 10);
        Items_.column(QStringLiteral("Množství"), "KAS:MNOZSTVI", QStringLiteral("@n-10.2"));
        Items_.column(QStringLiteral("Na skladě"), "SOUC:MNOZSTVI", QStringLiteral("@n-10.2"));
        // This column is computed for each row from currentCost, using that row's buffers and the
        // current Products_Count.
        Items_.column(
            QStringLiteral("Potřeba pro x kusů"),
            [this] { return QString::fromStdString(currentCost().Need.toString(2)); },
            QStringLiteral("@N_14`2"));
        Items_.column(QStringLiteral("Cena bez rabatu"), "SOUC:CENA", QStringLiteral("@N14_`2"));
        Items_.column(QStringLiteral("Cena konečná"), "KAS:CENA", QStringLiteral("@N14_`2"));
        Items_.place(items.node(), NewId(), 10);
        // Both hooks are called by the list: RowColours for each drawn row, Totals.Show after each
        // reload.
        Items_.RowColours = [this](win::ListRow& row) { paint(row); };
        Items_.Totals.Show = [this] { showTotals(); };
        Items_.Buttons.Insert =
            items.button(QStringLiteral("&Vlož"), QStringLiteral("Vložení nové položky")).id;
        Items_.Buttons.Change =
            items.button(QStringLiteral("&Změň"), QStringLiteral("Změna položky")).id;
        Items_.Buttons.Delete = items.button(QStringLiteral("&Smaž")).id;
        Copy_ =
            items.button(QStringLiteral("&Kopíruj"), QStringLiteral("Kopíruj položku kalkulace"))
                .id;
        Total_ = items.node()
                     .entry(NewId(), QStringLiteral("Cena celkem bez rabatu:"), TotalPicture)
                     .use(TotalText_)
                     .readOnly()
                     .id;
        TotalRabat_ = items.node()
                          .entry(NewId(), QStringLiteral("Cena celkem s rabatem:"), TotalPicture)
                          .use(TotalRabatText_)
                          .readOnly()
                          .id;

        // The legend list shows two rows. showLegend fills it on every Open.
        Legend_ = items.node().list(NewId(), ui::legendColumns(34)).showing(2).id;
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží součást a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }

    // Returns 0 only when the item list opens at LevelOk; any other level gives 1.
    int OpenComponents() override { return Items_.open(*this, ItemForm) == LevelOk ? 0 : 1; }

    void Open() override
    {
        UpdateForm::Open();
        showLegend();
    }

    int RunProcedure(int number, int request) override
    {
        if (number != ItemForm)
            return UpdateForm::RunProcedure(number, request);
        // The request tells the item form whether to insert, change or show. It is reset to
        // NoRequest afterwards so that a later form does not start with a stale request.
        ui::GlobalRequest() = request;
        const int response = UpdateSOUCASTKY4();
        ui::GlobalRequest() = ui::NoRequest;
        return response;
    }

    int TakeAccepted() override
    {
        // Field() is the control whose action was accepted; controls not listed here go to the
        // base form.
        const int c = Field();
        if (c == Products_) {
            takeProducts();
            return ui::TakeConsumed;
        }
        if (c == UserText_) {
            pickUserText();
            return ui::TakeConsumed;
        }
        if (c == Copy_) {
            copyItem();
            return ui::TakeConsumed;
        }
        return UpdateForm::TakeAccepted();
    }

private:
    // What the item at hand (its record and its card in the buffers) costs.
    ItemCost currentCost() const
    {
        // Combines the card's price, the item's quantity and final price, and the number of
        // products the part is costed for.
        const dict::Record item = recordOf(FileId::KAL_SOUL);
        return costOf(recordOf(FileId::SOU2_DAT)["CENA"].toDecimal(), item["MNOZSTVI"].toDecimal(),
                      item["CENA"].toDecimal(), Products_Count);
    }

    // Colours are set per column. Both lists start as ColumnCount empty strings, so any column not
    // coloured here keeps the list's default.
    void paint(win::ListRow& row) const
    {
        const dict::Record card = recordOf(FileId::SOU2_DAT);
        const Decimal onHand = card["MNOZSTVI"].toDecimal();
        row.foreground = QStringList(ColumnCount, QString());
        row.selected = row.foreground;
        const QString white = QStringLiteral("#ffffff");
        if (longDelivery(card["DOD_TERMIN"].toText())) {
            row.foreground[Kategorie] = row.foreground[Nazev] = row.foreground[Druh] =
                LongDeliveryColour;
            row.selected[Kategorie] = row.selected[Nazev] = row.selected[Druh] = white;
        }
        // Quantity per product against stock: with 10 on hand and a quantity of 12, "Na skladě"
        // turns ShortageColour.
        if (recordOf(FileId::KAL_SOUL)["MNOZSTVI"].toDecimal() > onHand)
            row.foreground[NaSklade] = ShortageColour;
        // The need for Products_Count products against stock. With more products, the need can
        // exceed stock even when a single product's quantity does not.
        if (currentCost().Need > onHand) {
            row.foreground[Potreba] = ShortageColour;
            row.selected[Potreba] = white;
        }
    }

    void showLegend()
    {
        // Pairs each colour that paint uses with its meaning.
        W().setRows(Legend_,
                    ui::legendRows({
                        {LongDeliveryColour, QStringLiteral("Dodací termín delší než 2 týdny")},
                        {ShortageColour, QStringLiteral("Nedostatek zboží na skladě")},
                    }),
                    0);
    }

    // The part's totals over all its items, after every reload of the list. A read error ends
    // the walk and leaves the totals shown before.
    void showTotals()
    {
        // Copying is enabled only while the list has rows.
        W().enable(Copy_, !Items_.ListQueue.empty());
        PartTotals totals;
        int level = LevelOk;
        // Walking the list overwrites the item and card buffers that the highlighted row relies
        // on. They are therefore saved here and restored before either return.
        Items_.SaveBuffers();
        Items_.ViewManager::Reset(0);
        // Next gives LevelOk for each row. The loop ends at the first other level, and only
        // LevelStop is taken as a failure; any other ending level publishes the sums.
        while ((level = Items_.Next()) == LevelOk)
            totals.add(currentCost());
        Items_.RestoreBuffers();
        if (level == LevelStop)
            return;
        TotalText_ = QString::fromStdString(totals.Total.toString(2));
        TotalRabatText_ = QString::fromStdString(totals.TotalRabat.toString(2));
        W().display(Total_);
        W().display(TotalRabat_);
    }

    // "Rozpočítat na": a whole number of products, at least 1; the list follows at once.
    void takeProducts()
    {
        // Example: " 3 " gives 3. "0", "-2" or "abc" (for which toLongLong gives 0) give 1. The
        // entry is then rewritten to the accepted number, and the reload redraws the need column
        // and the totals with it.
        const long long n = ProductsText_.trimmed().toLongLong();
        Products_Count = n >= 1 ? n : 1;
        ProductsText_ = QString::number(Products_Count);
        W().display(Products_);
        Items_.ResetQueue(ui::ResetKeep);
    }

    // The user texts opened for a choice; the chosen text's first 100 characters become the
    // part's note.
    void pickUserText()
    {
        // SelectRecord opens the text list for choosing. Only RequestCompleted reads the chosen
        // text from the TEXTY buffer.
        ui::GlobalRequest() = ui::SelectRecord;
        if (app::TEXTY() == ui::RequestCompleted) {
            const QString text = recordOf(FileId::TEXTY)["TEXT"].toText();
            (void)field("POZNÁMKA").setText(text.left(100));
            W().display(Note_);
        }
    }

    // A new item carrying every field of the highlighted one.
    void copyItem()
    {
        // Does nothing when the list is empty or the highlighted item cannot be read into the
        // buffer.
        if (Items_.ListQueue.empty() || !Items_.UpdateViewRecord())
            return;
        Update();
        FileManager& fm = Items_.file();
        // The highlighted item's raw buffer bytes, recordSize long, are kept before PrimeRecord
        // prepares a new record in the same buffer. The memcpy then overlays them, so the insert
        // form opens with the copied values.
        const std::string item(fm.Buffer(), static_cast<std::size_t>(fm.Decl().recordSize));
        if (Items_.PrimeRecord() != LevelOk)
            return;
        std::memcpy(fm.Buffer(), item.data(), item.size());
        const int response = RunProcedure(ItemForm, ui::InsertRecord);
        const std::int64_t position = fm.CurrentPosition();
        // After a completed insert whose record can be reread, the list repositions from the
        // buffer on the new item; otherwise it keeps its place.
        if (response == ui::RequestCompleted && position > 0 && fm.RereadCurrent(position) == 0)
            Items_.ResetQueue(ui::ResetFromBuffer);
        else
            Items_.ResetQueue(ui::ResetKeep);
    }

    ui::ChildList Items_;
    long long Products_Count = 1;
    QString ProductsText_ = QStringLiteral("1");
    QString TotalText_ = QStringLiteral("0.00"), TotalRabatText_ = QStringLiteral("0.00");
    int Products_ = 0, Note_ = 0, UserText_ = 0, Copy_ = 0, Legend_ = 0;
    int Total_ = 0, TotalRabat_ = 0;
};

} // namespace

// Runs the part form and returns its Run result.
int UpdateKALKULACE1()
{
    PartForm form;
    return form.Run();
}

} // namespace tvx::calc
