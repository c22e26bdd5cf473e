// The invoice list: three tabs (all, unpaid, overdue), rows coloured by payment and credit
// note with their legend, the nine currency totals of the tab, the paid toggle and the print.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "runtime/values/Date.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Events.h"
#include "sales/InvoiceList.h"
#include "sales/Invoices.h"
#include "sales/Tisk_faktury.h"
#include "ui/BrowseList.h"
#include "ui/CheckFileError.h"
#include "ui/ColourLegend.h"

namespace tvx::sales {

namespace {

using dict::FileId;

// One picture per currency, indexed like the currency columns of the totals. Each is prefixed with
// '@' when its entry is made.
const QString TotalPictures[InvoiceListTotals::CurrencyCount] = {
    QStringLiteral("N15_.2~ Kč~B"),
    QStringLiteral("N15_.2~ EUR~B"),
    QStringLiteral("N15_.2~ USD~B"),
};

// The invoice browse over FAK_DAT, with its tabs, colours, legend, currency totals and extra
// buttons.
class InvoiceList : public ui::BrowseList {
public:
    InvoiceList() : BrowseList(relationManager(FileId::FAK_DAT), QStringLiteral("FAKTURY"))
    {
        win::WindowDesc& w = window(QStringLiteral("Fakturace"));
        w.icon(QStringLiteral("faktura.ico")).help(QStringLiteral("faktury.htm"));
        remember(QStringLiteral("Fakturace"), QStringLiteral("Tab:?CurrentTab"));

        column(QStringLiteral("Číslo"), "FAK:CISLO", QStringLiteral("@P#####P"));
        column(QStringLiteral("Odběratel"), "FAK:ODBERATEL", QStringLiteral("@s52"), 40);
        column(QStringLiteral("Vystaveno"), "FAK:VYSTAVENI", QStringLiteral("@d17"));
        column(QStringLiteral("Splatnost do"), "FAK:SPLATNOST", QStringLiteral("@d17"));
        column(QStringLiteral("Částka"), "FAK:CASTKA", QStringLiteral("@N-14_`2"));
        column(QStringLiteral("Měna"), "FAK:MENA", QStringLiteral("@s3"));
        column(QStringLiteral("Forma úhrady"), "FAK:FORMA_UHRADY", QStringLiteral("@s10"));
        column(QStringLiteral("Záloha"), "FAK:ZALOHA", QStringLiteral("@N14_`2"));
        // When invoiceColour answers a colour for today's date, every cell of the row is drawn in
        // it and selected cells are drawn white. An empty answer leaves the row in the default
        // colours.
        colours([this](win::ListRow& row) {
            const QString colour = invoiceColour(record(), date::today());
            if (colour.isEmpty())
                return;
            row.foreground = QStringList(QList<QString>(row.cells.size(), colour));
            row.selected = QStringList(QList<QString>(row.cells.size(), QStringLiteral("#ffffff")));
        });

        const QString prompt = QStringLiteral("Vyhledávání:");
        // The first tab lists all invoices by number. The other two use the customer key, filtered
        // to unpaid invoices and to unpaid invoices due before today. Each locator's picture
        // matches its key's field.
        tab(QStringLiteral("Zobrazit vše"), "FAK:KeyCislo")
            .locator(ui::LocatorKind::Entry, prompt, QStringLiteral("@P#####P"));
        tab(QStringLiteral("Pouze nezaplacené"), "FAK:KeyOdberatel")
            .filter(QStringLiteral("(FAK:Zaplaceno='0')"))
            .locator(ui::LocatorKind::Entry, prompt, QStringLiteral("@s52"));
        tab(QStringLiteral("Pouze po splatnosti"), "FAK:KeyOdberatel")
            .filter(QStringLiteral("((FAK:SPLATNOST < TODAY()) AND FAK:Zaplaceno='0')"))
            .locator(ui::LocatorKind::Entry, prompt, QStringLiteral("@s52"));

        // These add the legend list and the total entries to the window; their contents are
        // written later, by Init and showTotals.
        legend(w);
        totals(w);

        Browse.Buttons.Insert = button(QStringLiteral("&Nová"), QStringLiteral("Nová faktura"));
        Browse.Buttons.Change =
            button(QStringLiteral("&Edituj"), QStringLiteral("Náhled / Oprava faktury"));
        Browse.Buttons.Delete = button(QStringLiteral("&Smaž"), QStringLiteral("Smazání faktury"));
        Paid_ = button(QStringLiteral("Zaplacená / Nezaplacená"),
                       QStringLiteral("Označit fakturu jako zaplacenou / nezaplacenou"));
        Print_ = button(QStringLiteral("&Tisk"), QStringLiteral("Tisk faktury"));
        Browse.PopupButtons = {{Paid_, QStringLiteral("Zaplacená / Nezaplacená")},
                               {Print_, QStringLiteral("&Tisk")}};
        helpButton();
        AddButton(button(QStringLiteral("Zavřít"), QStringLiteral("Zavře okno")),
                  ui::RequestCancelled);
        updateWith(UpdateFAKTURY);
        // Title, picture and field, repeated for each column above, in the same order.
        searchable(QStringLiteral(
            "Číslo|@P#####P|FAK:Cislo|Odběratel|@s52|FAK:Odberatel|Vystaveno|@d17|"
            "FAK:Vystaveni|Splatnost do|@d17|FAK:Splatnost|Částka|@N-14_`2|FAK:Castka|Měna|@s3|"
            "FAK:Mena|Forma úhrady|@s10|FAK:Forma_uhrady|Záloha|@N14_`2|FAK:Zaloha|"));
        // For each pass over the tab, Start clears the sums, Add adds each record, and Show writes
        // the sums out. Add passes today's date.
        Browse.Totals.Start = [this] { Sums_ = {}; };
        Browse.Totals.Add = [this] { Sums_.add(record(), date::today()); };
        Browse.Totals.Show = [this] { showTotals(); };
    }

    int Init() override
    {
        // A nonzero answer from the base Init is passed on. Otherwise the legend rows are set once
        // the window exists.
        if (const int stop = BrowseList::Init())
            return stop;
        showLegend();
        return 0;
    }

    int TakeAccepted() override
    {
        const int c = Field();
        // Paid_ and Print_ are handled here and consumed. For insert or change, invoiceFormMode()
        // is set to 0 or 1 before the base class acts on the button.
        if (c == Paid_) {
            togglePaid();
            return ui::TakeConsumed;
        }
        if (c == Print_) {
            print();
            return ui::TakeConsumed;
        }
        if (c == Browse.Buttons.Insert)
            invoiceFormMode() = 0;
        else if (c == Browse.Buttons.Change)
            invoiceFormMode() = 1;
        return BrowseList::TakeAccepted();
    }

private:
    // A view of the file's buffer, so it shows whichever record the file last read.
    dict::Record record() const { return {file().Decl(), file().Buffer()}; }

    // The three coloured boxes that explain the row colours.
    void legend(win::WindowDesc& w)
    {
        Legend_ = w.list(NewId(), ui::legendColumns(32)).showing(3).id;
    }
    void showLegend()
    {
        // The legend's rows, each a colour with its explanation.
        W().setRows(Legend_,
                    ui::legendRows({
                        {OverdueColour, QStringLiteral("Faktura je po splatnosti")},
                        {UnpaidColour, QStringLiteral("Faktura nebyla doposud uhrazena")},
                        {CreditNoteColour, QStringLiteral("Dobropis")},
                    }),
                    0);
    }

    // Three rows of three currencies: invoiced, of it unpaid, of that overdue. Each row's
    // second and third currency stand beside the first.
    void totals(win::WindowDesc& w)
    {
        const QString prompts[] = {QStringLiteral("Celkem vyfakturováno:"),
                                   QStringLiteral("Z toho nezaplaceno:"),
                                   QStringLiteral("Po splatnosti:")};
        // The arrays hold nine entries, at i = line * 3 + c; for example, the overdue total of the
        // second currency is 2 * 3 + 1 = 7. This fits the nine-element arrays only while
        // CurrencyCount is 3.
        win::ControlDesc& g = w.group(NewId(), QString());
        for (int line = 0; line < 3; ++line) {
            for (int c = 0; c < InvoiceListTotals::CurrencyCount; ++c) {
                const std::size_t i = static_cast<std::size_t>(line * 3 + c);
                // A read-only entry bound to TotalTexts_[i]. Only the first currency of each line
                // has a prompt.
                TotalIds_[i] =
                    g.entry(NewId(), c == 0 ? prompts[line] : QString(), u'@' + TotalPictures[c])
                        .use(TotalTexts_[i])
                        .readOnly()
                        .id;
            }
        }
    }
    void showTotals()
    {
        // Paid and Print are enabled only while the tab lists at least one row.
        const bool any = !Browse.ListQueue.empty();
        W().enable(Paid_, any);
        W().enable(Print_, any);
        const Decimal* lines[] = {Sums_.Suma, Sums_.Nezaplaceno, Sums_.Posplatnosti};
        for (int line = 0; line < 3; ++line)
            for (int c = 0; c < InvoiceListTotals::CurrencyCount; ++c) {
                const std::size_t i = static_cast<std::size_t>(line * 3 + c);
                // Each sum is shown with two decimals, then its entry is redisplayed.
                TotalTexts_[i] = QString::fromStdString(lines[line][c].toString(2));
                W().display(TotalIds_[i]);
            }
    }

    // Marks the highlighted invoice paid today, or a paid one unpaid again. The record is read
    // afresh by its number, so a change made meanwhile by another station is not overwritten.
    void togglePaid()
    {
        // Nothing is done when the tab is empty or the highlighted record cannot be loaded.
        if (Browse.ListQueue.empty() || !Browse.UpdateViewRecord())
            return;
        FileManager& fm = file();
        const int key = dict::keyIndex(fm.Decl(), "KeyCislo");
        // get reads the record again by its number key. paid() is then read from that fresh copy,
        // so the toggle flips the stored state. Any failure shows the file error and closes the
        // list window.
        if (fm.File().get(key) != 0 || !markPaid(!paid()) || fm.File().put() != 0) {
            ui::CheckFileError(QStringLiteral("FAK_DAT.TPS"), QStringLiteral("WARNING2.ICO"));
            W().post(win::EvCloseWindow);
            return;
        }
        (void)fm.File().flush();
        // The list is rebuilt from the buffer, which now holds the changed record.
        Browse.ResetQueue(ui::ResetFromBuffer);
    }
    // Only a trimmed "1" counts as paid; any other value is unpaid.
    bool paid() const { return record()["ZAPLACENO"].toText().trimmed() == u"1"; }
    bool markPaid(bool on)
    {
        const dict::Record fak = record();
        if (fak["ZAPLACENO"].setText(on ? QStringLiteral("1") : QStringLiteral("0")) !=
            dict::FieldStatus::Ok)
            return false;
        // Marking paid stores today's date; marking unpaid clears the date.
        if (on)
            return fak["ZAPLACENO_KDY"].setInt(date::today()) == dict::FieldStatus::Ok;
        fak["ZAPLACENO_KDY"].clear();
        return true;
    }

    void print()
    {
        if (Browse.ListQueue.empty() || !Browse.UpdateViewRecord())
            return;
        Tisk_faktury(record());
        // After printing, the list is reset, keeping its position.
        Browse.ResetQueue(ui::ResetKeep);
    }

    InvoiceListTotals Sums_;
    std::array<int, 9> TotalIds_{};
    std::array<QString, 9> TotalTexts_;
    int Legend_ = 0, Paid_ = 0, Print_ = 0;
};

} // namespace

int FAKTURY()
{
    // One SingleCopy shared by every call of FAKTURY.
    static win::SingleCopy running;
    return ui::runList<InvoiceList>(running, ui::Right::Invoices);
}

int& invoiceFormMode()
{
    // Each thread has its own mode, starting at 0.
    thread_local int mode = 0;
    return mode;
}

} // namespace tvx::sales
