// The stock list of the chosen warehouse: three tabs (all cards, cards in stock, cards under
// their minimum), coloured rows with their legend, the count and values of the cards shown,
// copying a card, and select mode for the item forms.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"
#include "stock/CodeRows.h"
#include "stock/StockCard.h"
#include "stock/StockCards.h"
#include "ui/BrowseList.h"
#include "ui/ColourLegend.h"

#include <cstring>
#include <string>

namespace tvx::stock {

namespace {

using dict::FileId;

// Columns of the list, in order; the row colours address them.
enum Column { Kategorie, Nazev, Druh, NaSklade, MJ, Cena, Prumer, ColumnCount = 11 };

// The totals group thousands with a space and show the decimal comma, as every other number
// of the window: a comma between thousands ("10,000") reads in Czech as a decimal comma.
const QString MoneyPicture = QStringLiteral("@N-18_`2~ Kč~");
// Picture for the read-only card count. The money picture above is used for both value totals.
const QString CountPicture = QStringLiteral("@N_8_");

// A warehouse code as a quoted literal of a filter.
QString literal(const QString& text)
{
    // The copy is needed because replace changes the string in place and text is const. Each quote
    // is doubled: A'1 becomes 'A''1'.
    QString quoted = text;
    return u'\'' + quoted.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The constructor only describes the window: its columns, its three tabs and its extra controls.
// Init fills the warehouse drop list and sets each tab's filter before the base Init opens the
// list. TakeAccepted handles the warehouse choice and card copying itself. showTotals recounts the
// cards after each reload. In select mode, Kill hands the chosen card's category and kind names to
// globals.
class StockList : public ui::BrowseList {
public:
    // Names_ is built from the list's own file, so it can bind PRUMER and the warehouse globals.
    // The tab filters, the search and the totals can then use those names.
    StockList()
        : BrowseList(relationManager(FileId::SOU2_DAT), QStringLiteral("SOUCASTKY")), Names_(file())
    {
        window(QStringLiteral("Sklad materiálu a výrobků"))
            .icon(QStringLiteral("sklad.ico"))
            .help(QStringLiteral("SOUCASTKY.htm"));
        remember(QStringLiteral("Sklad"), QStringLiteral("Tab:?CurrentTab"));
        // These joins load each card's category and kind into the KAT_DAT and POU_DAT buffers. The
        // Kategorie and Druh columns and the DAT:Kategorie ordering read from there.
        join(fileManager(FileId::KAT_DAT), "DAT:KeyKod", "SOUC:KATEGORIE");
        join(fileManager(FileId::POU_DAT), "POU:KeyKod", "SOUC:POUZDRO");
        names(Names_);

        // Columns are declared in the order of the Column enum: Kategorie 0, Název 1, Druh 2, Na
        // skladě 3, MJ 4, Základní cena 5, Průměrná cena 6. The four after those make eleven,
        // which is ColumnCount and the size of the per-row colour lists.
        column(QStringLiteral("Kategorie"), "DAT:KATEGORIE", QStringLiteral("@s50"), 20);
        column(QStringLiteral("Název"), "SOUC:NAZEV", QStringLiteral("@s50"), 30);
        column(QStringLiteral("Druh"), "POU:POUZDRA", QStringLiteral("@s30"), 15);
        column(QStringLiteral("Na skladě"), "SOUC:MNOZSTVI", QStringLiteral("@N-9_`2"));
        column(QStringLiteral("MJ"), "SOUC:MJ", QStringLiteral("@s3"));
        column(QStringLiteral("Základní cena"), "SOUC:CENA", QStringLiteral("@N-14_`2"));
        // The average price is not a stored field. It is computed from the card currently in the
        // buffer each time a row is drawn.
        column(
            QStringLiteral("Průměrná cena"),
            [this] { return QString::fromStdString(average().toString(2)); },
            QStringLiteral("@N-14_`2"));
        column(QStringLiteral("Dodavatel"), "SOUC:DODAVATEL", QStringLiteral("@s30"), 20);
        column(QStringLiteral("Objednací číslo"), "SOUC:OBJ_CISLO", QStringLiteral("@s20"));
        column(QStringLiteral("Pozice"), "SOUC:SKLAD", QStringLiteral("@s3"));
        column(QStringLiteral("Inventura"), "SOUC:INV_KDY", QStringLiteral("@D017"));
        colours([this](win::ListRow& row) { paint(row); });

        // All three tabs share one order, and the tab pointers are kept. Their filters are set in
        // Init because the warehouse is not known yet. Only the second tab has a key and a name
        // locator.
        All_ = &tab(QStringLiteral("Zobrazit vše"), "")
                    .order(QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"));
        InStock_ = &tab(QStringLiteral("Pouze nenulové množství"), "SOUC:KeyNazev")
                        .order(QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"))
                        .locator(ui::LocatorKind::Entry, QStringLiteral("Vyhledávání:"),
                                 QStringLiteral("@s50"), "SOUC:NAZEV");
        Under_ = &tab(QStringLiteral("Pouze pod minimální hodnotou"), "")
                      .order(QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"));

        win::WindowDesc& w = window(QStringLiteral("Sklad materiálu a výrobků"));
        // The drop list writes the chosen item text into WarehouseItem_. Its items are added in
        // Init, in the same order as Warehouses_.
        Warehouse_ = &w.dropList(NewId(), QStringLiteral("Zvolený sklad č.:"), {})
                          .withTip(QStringLiteral("Vyberte sklad, do kterého se chcete přepnout"))
                          .use(WarehouseItem_);
        Description_ = w.staticText(NewId(), QString()).id;
        legend(w);
        CountId_ = w.entry(NewId(), QStringLiteral("Celkem karet na skladě:"), CountPicture)
                       .use(Count_)
                       .readOnly()
                       .id;
        AverageId_ = w.entry(NewId(), QStringLiteral("Aktuální hodnota skladu (průměrná cena):"),
                             MoneyPicture)
                         .use(AtAverage_)
                         .readOnly()
                         .id;
        BaseId_ = w.entry(NewId(), QStringLiteral("Aktuální hodnota skladu (základní cena):"),
                          MoneyPicture)
                      .use(AtBase_)
                      .readOnly()
                      .id;

        Browse.Buttons.Insert = button(QStringLiteral("&Nová"), QStringLiteral("Nová karta"));
        Browse.Buttons.Change =
            button(QStringLiteral("&Edituj"), QStringLiteral("Náhled / Oprava karty"));
        Browse.Buttons.Delete = button(QStringLiteral("&Smaž"), QStringLiteral("Smazání karty"));
        Copy_ = button(QStringLiteral("&Kopíruj"), QStringLiteral("Kopíruj kartu"));
        Browse.Buttons.Select = button(QStringLiteral("&Vyber"), QStringLiteral("Vyber položku"));
        Browse.HideSelect = true;
        helpButton();
        AddButton(button(QStringLiteral("Konec"), QStringLiteral("Zavře okno")),
                  ui::RequestCancelled);
        updateWith([] { return UpdateSOUCASTKY(); });
        // The search definition is a flat run of title|picture|expression triples. The Průměrná
        // cena entry uses PRUMER, which Names_ binds.
        searchable(QStringLiteral(
            "Kategorie|@s50|DAT:Kategorie|Název|@s50|SOUC:Nazev|Druh|@s30|POU:Pouzdra|"
            "Na skladě|@N-9_`2|SOUC:Mnozstvi|MJ|@s3|SOUC:MJ|Základní cena|@N-14_`2|SOUC:Cena|"
            "Průměrná cena|@N-14_`2|Prumer|Dodavatel|@s30|SOUC:Dodavatel|"
            "Objednací číslo|@s20|SOUC:Obj_cislo|Pozice|@s3|SOUC:Sklad|"
            "Inventura|@D017|SOUC:Inv_kdy|"));
        Browse.Totals.Show = [this] { showTotals(); };
    }

    int Init() override
    {
        // Warehouses load first, because every tab filter needs the chosen warehouse's code before
        // the base Init opens the list.
        Warehouses_ =
            codeRows(FileId::SKLADY_DAT, "SKD:KeyKod", "SKD:KOD", "SKD:NAZEV", "SKD:POPIS");
        for (const CodeRow& r : Warehouses_)
            Warehouse_->items.append(itemOf(r.Code));
        // Without a warehouse chosen yet, the list starts on the first one.
        if (!rowCoded(Warehouses_, glo().Zvoleny_sklad.clipped()) && !Warehouses_.empty()) {
            glo().Zvoleny_sklad = Warehouses_.front().Code;
            glo().Popis_skladu = Warehouses_.front().Extra;
        }
        // Shown text of the chosen warehouse. It is empty when no warehouse row has that code, for
        // example when the warehouse file is empty.
        WarehouseItem_ = itemOf(glo().Zvoleny_sklad.clipped());
        setFilters();
        // A nonzero result from the base stops the window and is passed up unchanged. The average
        // column's sort term and the warehouse display are then not set.
        if (const int stop = BrowseList::Init())
            return stop;
        // The average price is worked out per card; its header sorts by the same value.
        Browse.Columns[Prumer].SortTerm = QStringLiteral("PRUMER");
        showWarehouse();
        return 0;
    }

    int Kill() override
    {
        // The card chosen for the caller: its category and kind names go with it.
        if (Browse.Selecting && Response == ui::RequestCompleted) {
            GLOB_KATEG() = dict::Record(fileManager(FileId::KAT_DAT).Decl(),
                                        fileManager(FileId::KAT_DAT).Buffer())["KATEGORIE"]
                               .toText();
            Vybrany_druh() = dict::Record(fileManager(FileId::POU_DAT).Decl(),
                                          fileManager(FileId::POU_DAT).Buffer())["POUZDRA"]
                                 .toText();
        }
        return BrowseList::Kill();
    }

    int TakeAccepted() override
    {
        // Warehouse and copy are handled here entirely. Every other control, including Delete,
        // continues to the base handler.
        const int c = Field();
        if (c == Warehouse_->id) {
            chooseWarehouse();
            return ui::TakeConsumed;
        }
        if (c == Copy_) {
            copyCard();
            return ui::TakeConsumed;
        }
        // The warning is only shown; it does not stop the delete. The base handler runs right
        // after it.
        if (c == Browse.Buttons.Delete)
            win::message(QStringLiteral("UPOZORNĚNÍ!|Chystáte se smazat kartu součástky.||Pokud "
                                        "kartu smažete je možné, že se poruší propojitelnost "
                                        "některých modulů (např. PŘÍJEMKY, VÝDEJKY...)"),
                         QStringLiteral("Upozornění!"), QStringLiteral("WARNING2.ICO"));
        return BrowseList::TakeAccepted();
    }

private:
    // Reads the card currently in the buffer, so it matches the row being drawn. It uses the same
    // arithmetic as the report and the totals.
    Decimal average() const
    {
        const dict::Record card(file().Decl(), file().Buffer());
        return averagePrice(card["CENA_MIN"].toDecimal(), card["CENA_MAX"].toDecimal());
    }

    // Example: INV_KDY 0 colours the name with NeverCountedColour. MNOZSTVI 2 against MINIMUM 5
    // colours the quantity and unit columns with UnderMinimumColour and shows them white on a
    // highlighted row. All other columns keep empty strings.
    void paint(win::ListRow& row) const
    {
        const dict::Record card(file().Decl(), file().Buffer());
        // The colour lists are rebuilt for each row, so a colour set for one card is not carried
        // over to the next.
        row.foreground = QStringList(ColumnCount, QString());
        row.foreground[Nazev] =
            nameColour(static_cast<std::int32_t>(card["INV_KDY"].toInt()), date::today());
        if (underMinimum(card["MNOZSTVI"].toDecimal(), card["MINIMUM"].toDecimal())) {
            row.foreground[NaSklade] = row.foreground[MJ] = UnderMinimumColour;
            row.selected = QStringList(ColumnCount, QString());
            row.selected[NaSklade] = row.selected[MJ] = QStringLiteral("#ffffff");
        }
    }

    // The three coloured boxes that explain the row colours.
    void legend(win::WindowDesc& w)
    {
        LegendId_ = w.list(NewId(), ui::legendColumns(40)).showing(3).id;
    }
    void showLegend()
    {
        W().setRows(LegendId_,
                    ui::legendRows({
                        {UnderMinimumColour, QStringLiteral("Množství je pod minimální hodnotou")},
                        {NeverCountedColour, QStringLiteral("Nebyla provedena inventura")},
                        {CountedLongAgoColour, QStringLiteral("Poslední inventura před rokem")},
                    }),
                    0);
    }

    // Example of the shown text: the code formatted by @P###P, two spaces, then the warehouse
    // name. An unknown code gives an empty string, which chooseWarehouse then cannot find and
    // ignores.
    QString itemOf(const QString& code) const
    {
        const Picture* number = Picture::cached(QStringLiteral("@P###P"));
        const CodeRow* r = rowCoded(Warehouses_, code);
        return r ? number->format(r->Code) + QStringLiteral("  ") + r->Name : QString();
    }

    // Each tab shows the chosen warehouse's cards. The warehouse goes into the filters as a
    // literal, so the database picks the warehouse's cards itself (a name of a global cannot
    // be handed to it); the filters are set again whenever another warehouse is chosen.
    QString warehouseCondition() const
    {
        return QStringLiteral("SOUC:Cislo_skladu=") + literal(glo().Zvoleny_sklad.clipped());
    }
    // Tab numbers follow the tab order: 1 shows every card of the warehouse, 2 only cards with a
    // quantity above zero, 3 only cards below their minimum. Any other number gets the tab 1
    // filter.
    QString filterOf(int tab) const
    {
        const QString w = warehouseCondition();
        switch (tab) {
        case 2:
            return u"((" + w + u") AND (SOUC:Mnozstvi > 0))";
        case 3:
            return u"((" + w + u") AND (SOUC:Mnozstvi<SOUC:Minimum))";
        default:
            return u'(' + w + u')';
        }
    }
    // Writes to the tab descriptions, so it is only used before the base Init. Once the list is
    // open, chooseWarehouse changes the filters through Browse instead.
    void setFilters()
    {
        All_->filter(filterOf(1));
        InStock_->filter(filterOf(2));
        Under_->filter(filterOf(3));
    }

    void chooseWarehouse()
    {
        // Positions in the drop list match positions in Warehouses_ because Init filled both from
        // the same rows in the same order. Text not found gives -1 and changes nothing.
        const int index = static_cast<int>(Warehouse_->items.indexOf(WarehouseItem_));
        if (index < 0)
            return;
        const CodeRow& r = Warehouses_[static_cast<std::size_t>(index)];
        glo().Zvoleny_sklad = r.Code;
        glo().Popis_skladu = r.Extra;
        // SetFilter acts on the current sort, so each tab 1–3 is selected in turn to get its new
        // filter. The tab that was showing is then selected again.
        const int current = Browse.CurrentOrderNumber();
        for (int n = 1; n <= 3; ++n) {
            Browse.SetSort(n);
            Browse.SetFilter(filterOf(n));
        }
        Browse.SetSort(current);
        showWarehouse();
        // The old page belongs to the previous warehouse. It is cleared and the queue reloaded
        // starting from the first row.
        Browse.ClearPage();
        Browse.CurrentChoice = 1;
        Browse.ResetQueue(ui::ResetKeep);
    }

    void showWarehouse()
    {
        W().setText(Description_, glo().Popis_skladu.clipped());
        W().display(Warehouse_->id);
        showLegend();
    }

    // A new card carrying every field of the highlighted one but its number, which the new
    // card gets from the automatic numbering.
    void copyCard()
    {
        // Nothing to copy when the list is empty or the highlighted card cannot be read into the
        // buffer.
        if (Browse.ListQueue.empty() || !Browse.UpdateViewRecord())
            return;
        Update();
        FileManager& fm = file();
        // The raw bytes of the highlighted card are taken before PrimeNewRecord overwrites the
        // buffer with a fresh record.
        const std::string card(fm.Buffer(), static_cast<std::size_t>(fm.Decl().recordSize));
        if (fm.PrimeNewRecord() != LevelOk)
            return;
        // The number the priming just assigned is saved, the old card is copied over the whole
        // buffer, and that number is put back. This makes the copy differ only in KOD.
        const long long number = field("KOD").toInt();
        std::memcpy(fm.Buffer(), card.data(), card.size());
        (void)field("KOD").setInt(number);
        // The card form runs as an insert. When it completes with a valid position, the new card
        // is re-read and the list resets to it; otherwise the list keeps its place.
        const int response = RunProcedure(1, ui::InsertRecord);
        const std::int64_t position = fm.CurrentPosition();
        if (response == ui::RequestCompleted && position > 0 && fm.RereadCurrent(position) == 0)
            Browse.ResetQueue(ui::ResetFromBuffer);
        else
            Browse.ResetQueue(ui::ResetKeep);
    }

    // The count and values of every card the tab shows, after every reload of the list. A
    // read error leaves the totals shown before.
    void showTotals()
    {
        // Copy needs a highlighted card, so it is disabled on an empty tab.
        W().enable(Copy_, !Browse.ListQueue.empty());
        StockTotals totals;
        int rc = 0;
        {
            win::BusyCursor busy;
            // The walk reads cards through the same file as the list. The list's buffers are saved
            // and restored around it, so the highlighted card stays in place.
            Browse.SaveBuffers();
            // The tab's own filter text is used, so the totals cover exactly the cards the tab
            // shows. Names_ lets that filter resolve the warehouse globals and PRUMER.
            rc = sumCards(file().File(), Browse.FilterText(), &Names_, totals);
            Browse.RestoreBuffers();
        }
        if (rc != 0)
            return;
        // StockTotals starts from zero on each call, so these are fresh figures. Values are shown
        // to 2 places and the three fields are redisplayed.
        Count_ = QString::number(totals.Count);
        AtAverage_ = QString::fromStdString(totals.AtAverage.toString(2));
        AtBase_ = QString::fromStdString(totals.AtBase.toString(2));
        for (int c : {CountId_, AverageId_, BaseId_})
            W().display(c);
    }

    // Declared first, so it is built before the other members. It is registered with the list and
    // later passed to sumCards.
    StockNames Names_;
    ui::BrowseTab* All_ = nullptr;
    ui::BrowseTab* InStock_ = nullptr;
    ui::BrowseTab* Under_ = nullptr;
    win::ControlDesc* Warehouse_ = nullptr;
    QString WarehouseItem_;
    std::vector<CodeRow> Warehouses_;
    int Description_ = 0, LegendId_ = 0;
    int CountId_ = 0, AverageId_ = 0, BaseId_ = 0;
    // Texts shown until the first successful totals replace them.
    QString Count_ = QStringLiteral("0"), AtAverage_ = QStringLiteral("0.00"),
            AtBase_ = QStringLiteral("0.00");
    int Copy_ = 0;
};

} // namespace

int SOUCASTKY()
{
    // One SingleCopy is shared by every call. The stock list needs the Stock right, just like the
    // receipt list.
    static win::SingleCopy running;
    return ui::runList<StockList>(running, ui::Right::Stock);
}

} // namespace tvx::stock
