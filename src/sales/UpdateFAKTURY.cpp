// The invoice form: the header with the customer copied from the address book and the dates,
// the items with their totals and the amount due by the year's rounding, the write-off of an
// item from stock.
#include "app/CodeLists.h"
#include "app/Company.h"
#include "app/Session.h"
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "runtime/files/Errors.h"
#include "runtime/files/Transaction.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/RichText.h"
#include "sales/CustomerRows.h"
#include "sales/FirstRecord.h"
#include "sales/InvoiceItems.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "sales/StockWriteOff.h"
#include "sales/VatRates.h"
#include "stock/CodeRows.h"
#include "stock/PartnerBlock.h"
#include "ui/UpdateForm.h"
#include "ui/vsFind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>

namespace tvx::sales {

namespace {

using dict::FileId;

// This picture is shared by the money columns of ItemColumns and by every total in totalsPanel.
const QString Money = QStringLiteral("@N-14_`2");

// Item numbers hold five digits: an invoice numbered beyond them could carry no items.
constexpr long long HighestItemInvoice = 99999;

// Columns of the item list, in order.
const win::ColumnDesc ItemColumns[] = {
    {QStringLiteral("Kategorie"), QStringLiteral("@s50"), 20},
    {QStringLiteral("Název"), QStringLiteral("@s50"), 30},
    {QStringLiteral("Množství"), QStringLiteral("@N-10_`2"), 0},
    {QStringLiteral("Cena / MJ"), Money, 0},
    {QStringLiteral("Celkem bez DPH"), Money, 0},
    {QStringLiteral("DPH"), QStringLiteral("@n3"), 0},
    {QStringLiteral("DPH 22%"), Money, 0},
    {QStringLiteral("DPH 5%"), Money, 0},
    {QStringLiteral("Celkem s DPH"), Money, 0},
    {QStringLiteral("Sleva / MJ"), QStringLiteral("@P<<# %P"), 0},
    {QStringLiteral("Obj. číslo"), QStringLiteral("@s11"), 0},
    {QStringLiteral("Záruka"), QStringLiteral("@s2"), 0},
};

// Gives two decimals for the list cells and totals that this form computes itself.
QString amountText(const Decimal& d)
{
    return QString::fromStdString(d.toString(2));
}

// The FAK_DAT update form. The header tab binds the invoice fields and copies the customer card.
// The items tab lists the POL_DAT records read by invoice number and runs the item form on them.
// The totals are recomputed from the listed items. Control ids are stored as members while the
// tabs are built, so the Take* handlers can route each event by id.
class InvoiceForm : public ui::UpdateForm {
public:
    // Rates_ come from the record in the file buffer when the form is constructed and stay fixed
    // for its life.
    InvoiceForm()
        : UpdateForm(relationManager(FileId::FAK_DAT), QStringLiteral("Editace_faktur")),
          Rates_(invoiceRates(dict::Record(file().Decl(), file().Buffer())))
    {
        named(QStringLiteral("UpdateFAKTURY"));
        captions(QStringLiteral("Nová faktura"), QStringLiteral("Editace faktury"),
                 QStringLiteral("Zobrazení faktury"));
        window(win::WindowKind::MdiChild, QStringLiteral("Faktura"))
            .icon(QStringLiteral("faktura.ico"))
            .help(QStringLiteral("updatefaktury.htm"));
        requiredMessage(QStringLiteral("Chybějící údaje"),
                        QStringLiteral("Nebyly vyplněny všechny požadované údaje"));
        // The user list is read once per form. It feeds the "Vystavil:" drop list, whose first
        // choice is empty.
        Users_ = stock::codeRows(FileId::USER_DAT, "USR:KeyJmeno", "USR:KOD", "USR:JMENO");
        header(tab(QStringLiteral("Hlavička faktury")));
        items(tab(QStringLiteral("Položky faktury")));
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"))
            .withIcon(QStringLiteral("ok.gif"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"))
            .withIcon(QStringLiteral("storno.gif"));
    }

    int Init() override
    {
        // ShownUser_ is taken from the buffer before the base Init. A non-zero result from the
        // base Init stops the form before the lookups and loads below.
        ShownUser_ = field("VYSTAVIL").toText();
        if (const int stop = UpdateForm::Init())
            return stop;
        // Only with a customer card of that name is "Edituj" enabled.
        if (const auto card =
                firstRecordWhere(FileId::ADR_DAT, "NAZEV", field("ODBERATEL").toText()))
            Customer_ = card;
        W().enable(EditCustomer_, Customer_.has_value());
        for (const char* name : {"PUVOD", "FORMA_UHRADY", "MENA"})
            keepOwnValue(name);
        showPaidDay();
        loadItems();
        return 0;
    }

    void PrimeFields() override
    {
        // A next number above HighestItemInvoice, e.g. 100000, cancels the new record before any
        // field is primed. The message names that number.
        if (field("CISLO").toInt() > HighestItemInvoice) {
            win::message(QStringLiteral("Další číslo faktury by bylo %1, faktura s číslem nad "
                                        "99999 však nemůže mít položky.|Novou fakturu nelze "
                                        "vytvořit.")
                             .arg(field("CISLO").toInt()),
                         QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
            Response = ui::RequestCancelled;
            return;
        }
        (void)field("DODATEK").setText(app::company().Fak_dodatek.get());
        (void)field("TEXT_FAKTURY").setText(app::company().Fak_text_faktury.get());
        field("FORMA_UHRADY").clear();
        // A new invoice starts with no issuer chosen, and TakeCompleted writes this empty choice
        // back to VYSTAVIL.
        ShownUser_.clear();
    }

    int TakeAccepted() override
    {
        const int c = Field();
        // Buttons that act on their own return TakeConsumed. A changed customer or advance does
        // its own work first and then falls through to the base handling.
        if (c == EditCustomer_) {
            editCustomer();
            return ui::TakeConsumed;
        }
        if (const auto date = CalendarFields_.find(c); date != CalendarFields_.end()) {
            chooseDate(date->second);
            return ui::TakeConsumed;
        }
        if (c == OpeningText_ || c == AppendixText_) {
            // The opening text is cut to 255 characters and the appendix to 1024.
            insertUserText(c == OpeningText_ ? "TEXT_FAKTURY" : "DODATEK",
                           c == OpeningText_ ? 255 : 1024);
            return ui::TakeConsumed;
        }
        if (c == Insert_ || c == Change_ || c == Delete_) {
            itemRequest(c == Insert_   ? ui::InsertRecord
                        : c == Change_ ? ui::ChangeRecord
                                       : ui::DeleteRecord);
            return ui::TakeConsumed;
        }
        if (c == Copy_) {
            copyItem();
            return ui::TakeConsumed;
        }
        if (c == WriteOff_) {
            writeOff();
            return ui::TakeConsumed;
        }
        if (c == Customer_Id_)
            takeCustomer();
        else if (c == Advance_)
            showTotals();
        return UpdateForm::TakeAccepted();
    }

    // An appendix that cannot be kept stays in the form as typed: the message says why.
    int TakeRejected() override
    {
        // Only the appendix is handled here. Focus returns to it, and the message gives
        // appendixProblem's reason, so the typed text stays for the user to correct.
        if (Field() != Appendix_)
            return UpdateForm::TakeRejected();
        W().select(Appendix_);
        win::message(appendixProblem(W().text(Appendix_)), QStringLiteral("Dodatek"),
                     QStringLiteral("WARNING2.ICO"));
        return ui::TakeGoOn;
    }

    int TakeSelected() override
    {
        const int c = Field();
        // Entering an empty issue date primes all three dates. Entering an empty paid day fills in
        // today.
        if (c == Issued_ && field("VYSTAVENI").isEmpty())
            primeDates();
        else if (c == PaidDay_ && field("ZAPLACENO_KDY").isEmpty()) {
            (void)field("ZAPLACENO_KDY").setInt(date::today());
            W().display(PaidDay_);
        }
        return UpdateForm::TakeSelected();
    }

    int TakeNewSelection() override
    {
        // Selection moves in the item list are consumed here and not passed to the base form.
        if (Field() == ItemList_)
            return ui::TakeConsumed;
        return UpdateForm::TakeNewSelection();
    }

    int TakeEvent() override
    {
        // The item list's popup (right mouse button), its double click and its search.
        if (Field() == ItemList_ && Event() == win::EvAlertKey) {
            const int key = W().keyCode();
            if (key == win::KeyMouseRightUp)
                itemPopup();
            else if (key == win::KeyMouseLeft2)
                itemRequest(ui::ChangeRecord);
            else if (key == win::KeyCtrl + 'F' || key == win::KeyF1 + 2)
                findItem(key == win::KeyF1 + 2);
            return ui::TakeConsumed;
        }
        return UpdateForm::TakeEvent();
    }

    int TakeCompleted() override
    {
        (void)field("VYSTAVIL").setText(ShownUser_);
        showTotals();
        return UpdateForm::TakeCompleted();
    }

    // A new invoice given up: it goes with the items entered for it, together.
    int DropNewRecord() override
    {
        // Deletes the items and the numbered invoice in one transaction: the items first, then
        // DropNumberedRecord, and a commit only if both worked; otherwise it rolls back. POL_DAT
        // is closed in every case, and a failure is both shown and returned.
        FileManager& fak = file();
        FileManager& pol = fileManager(FileId::POL_DAT);
        if (pol.Open() != LevelOk)
            return LevelReported;
        const long long number = field("CISLO").toInt();
        int level = LevelOk;
        {
            Transaction t;
            // When the transaction cannot be set up, the failure is reported through fak.Report
            // and nothing is deleted.
            if (t.add(&fak.File()) != 0 || t.add(&pol.File()) != 0 || t.begin(5) != 0) {
                level = fak.Report(filemsg::DeleteError);
            } else {
                level = deleteItems(pol, number);
                if (level == LevelOk)
                    level = fak.DropNumberedRecord();
                if (level == LevelOk && t.commit() != 0)
                    level = LevelReported;
                if (level != LevelOk)
                    (void)t.rollback();
            }
        }
        pol.Close();
        if (level != LevelOk)
            win::message(QStringLiteral("Novou fakturu se nepodařilo odstranit: ") +
                             fileerrors::text(),
                         QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
        return level;
    }

private:
    // ---- Header -------------------------------------------------------------------------------

    void header(ui::FormPanel t)
    {
        // Shows the accounting year beside the number. The setter accepts any text, so the field
        // never blocks the form.
        t.node()
            .entry(NewId(), QStringLiteral("Číslo:"), QStringLiteral("@N02"))
            .bind({[] { return QString::number(glo().Ucetni_rok.get()); },
                   [](const QString&) { return true; }})
            .readOnly();
        t.entry(QString(), "FAK:CISLO", QStringLiteral("@P#####P")).required();
        t.check(QStringLiteral(" Dobropis"), "FAK:DOBROPIS");
        win::ControlDesc& customer =
            t.dropCombo(QStringLiteral("Odběratel:"), "FAK:ODBERATEL", customerRows()).required();
        customer.columns = customerColumns();
        Customer_Id_ = customer.id;
        EditCustomer_ =
            t.button(QStringLiteral("Edituj"), QStringLiteral("Úprava karty odběratele"))
                .withIcon(QStringLiteral("edit.gif"))
                .id;
        t.entry(QStringLiteral("Adresa:"), "FAK:ULICE", QStringLiteral("@s45"));
        t.entry(QStringLiteral("Město:"), "FAK:MESTO", QStringLiteral("@s30"));
        t.entry(QStringLiteral("IČO:"), "FAK:ICO", QStringLiteral("@s20"));
        t.entry(QStringLiteral("DIČ:"), "FAK:DIC", QStringLiteral("@s20"));
        t.dropList(QStringLiteral("Původ:"), "FAK:PUVOD",
                   {QStringLiteral("CZ"), QStringLiteral("EU")});
        Issued_ = dateField(t, QStringLiteral("Datum vystavení:"), "VYSTAVENI");
        dateField(t, QStringLiteral("Datum zd. plnění:"), "ZD_PLNENI");
        dateField(t, QStringLiteral("Splatnost do:"), "SPLATNOST");
        // The user may stay unnamed, as on a new invoice.
        t.node()
            .dropList(NewId(), QStringLiteral("Vystavil:"),
                      QStringList{QString()} + stock::namesOf(Users_))
            .use(ShownUser_);
        t.dropList(QStringLiteral("Forma úhrady:"), "FAK:FORMA_UHRADY",
                   QStringLiteral("Hotově|Dobírka|Převodem|Zálohou").split(u'|'));
        t.dropList(QStringLiteral("Měna:"), "FAK:MENA",
                   QStringLiteral("Kč|USD|EUR|CZK").split(u'|'));
        // This field is hidden unless the invoice is marked paid; see showPaidDay.
        PaidDay_ = t.entry(QStringLiteral("Faktura uhrazena dne:"), "FAK:ZAPLACENO_KDY",
                           QStringLiteral("@d17"))
                       .id;
    }

    int dateField(ui::FormPanel& t, const QString& prompt, const char* name)
    {
        // Each date gets a calendar button, and CalendarFields_ maps that button's id to the field
        // name, which TakeAccepted looks up. The function returns the entry's id.
        const int entry = t.entry(prompt, std::string("FAK:") + name, QStringLiteral("@d17")).id;
        const int button = t.button(QString(), QStringLiteral("Kalendář"))
                               .withIcon(QStringLiteral("Calendar.gif"))
                               .id;
        CalendarFields_[button] = name;
        return entry;
    }

    // A drop list shows the invoice's own value also when it is none of its choices (a blank
    // payment form of a new invoice, an older record), so that the invoice can still be saved.
    void keepOwnValue(const char* name)
    {
        const int c = control(name);
        const QString own = field(name).toText();
        const win::ControlDesc* d = W().desc().find(c);
        if (d && !d->items.contains(own))
            W().setItems(c, QStringList{own} + d->items);
        W().display(c);
    }

    // The field is hidden unless the trimmed ZAPLACENO is exactly "1".
    void showPaidDay() { W().hide(PaidDay_, field("ZAPLACENO").toText().trimmed() != u"1"); }

    // The customer chosen: the card's name and address are copied into the invoice, where they
    // stay as they are when the card changes later.
    void takeCustomer()
    {
        // Takes the first address card of that name in record order. With none, "Edituj" is
        // disabled and the copied fields keep their values.
        Customer_ = firstRecordWhere(FileId::ADR_DAT, "NAZEV", field("ODBERATEL").toText());
        W().enable(EditCustomer_, Customer_.has_value());
        if (!Customer_)
            return;
        const dict::Record card = Customer_->record();
        for (const char* f : {"ULICE", "MESTO", "ICO", "DIC", "PSC", "TELEFON1", "FAX", "STAT"})
            (void)field(f).setText(card[f].toText());
        // The payment form comes from the card only when invoiceFormMode() is 0 and the invoice
        // has none yet, so a form already chosen is kept.
        if (invoiceFormMode() == 0 && field("FORMA_UHRADY").isEmpty())
            (void)field("FORMA_UHRADY").setText(card["FORMA_UHRADY"].toText());
        W().display();
    }

    void editCustomer()
    {
        if (!Customer_)
            return;
        const std::int64_t position = Customer_->position();
        // After a saved edit, Customer_ becomes the edited card at the same position, and the
        // combo rows are rebuilt.
        stock::editAddressCard(position, [&](const dict::Record& card) {
            Customer_ = RecordCopy(FileId::ADR_DAT, card.data(), position);
            W().setItems(Customer_Id_, customerRows()); // the rows show the changed card
        });
        W().display();
    }

    void primeDates()
    {
        const std::int32_t today = date::today();
        (void)field("VYSTAVENI").setInt(today);
        (void)field("ZD_PLNENI").setInt(today);
        // The due date is today plus the card's SPLATNOST days, e.g. 14 gives today + 14. For cash
        // ("Hotově") or with no card, it is today.
        long long days = 0;
        if (field("FORMA_UHRADY").toText() != u"Hotově" && Customer_)
            days = Customer_->record()["SPLATNOST"].toInt();
        (void)field("SPLATNOST").setInt(today + days);
        W().display();
    }

    void chooseDate(const char* name)
    {
        if (const auto day = win::pickDate(field(name).toInt())) {
            (void)field(name).setInt(*day);
            W().display();
        }
    }

    // Replaces a text of the invoice with a user text chosen from their list.
    void insertUserText(const char* name, int length)
    {
        const std::optional<QString> chosen = app::chooseUserText();
        // The global request is reset after the chooser, whether or not a text was chosen.
        ui::GlobalRequest() = ui::NoRequest;
        if (!chosen)
            return;
        (void)field(name).setText(chosen->left(length));
        W().display();
    }

    // ---- Items --------------------------------------------------------------------------------

    void items(ui::FormPanel t)
    {
        t.entry(QStringLiteral("Úvodní text k faktuře:"), "FAK:TEXT_FAKTURY",
                QStringLiteral("@s255"));
        OpeningText_ = t.button(QStringLiteral("Vložit uživatelský text"))
                           .withIcon(QStringLiteral("undo.gif"))
                           .id;
        win::ControlDesc& list = t.node().list(
            NewId(), std::vector<win::ColumnDesc>(std::begin(ItemColumns), std::end(ItemColumns)));
        list.alert(win::KeyMouseRightUp)
            .alert(win::KeyMouseLeft2)
            .alert(win::KeyCtrl + 'F')
            .alert(win::KeyF1 + 2);
        list.text = QStringLiteral("Položky faktury");
        ItemList_ = list.id;
        Insert_ = t.button(QStringLiteral("&Vlož")).withIcon(QStringLiteral("new.gif")).id;
        Change_ =
            t.button(QStringLiteral("&Změň"), QStringLiteral("Změna stávající položky faktury")).id;
        Delete_ = t.button(QStringLiteral("&Smaž"), QStringLiteral("Smazání položky faktury")).id;
        Copy_ = t.button(QStringLiteral("&Kopíruj"), QStringLiteral("Kopíruj řádek"))
                    .withIcon(QStringLiteral("Copy.gif"))
                    .id;
        WriteOff_ = t.button(QStringLiteral("Odepsat ze skladu"),
                             QStringLiteral("Vytvoří výdejku a odepíše položku ze skladu"))
                        .withIcon(QStringLiteral("sklad_out.gif"))
                        .id;
        totalsPanel(t);
        // Formatted text: the real window shows it with its tools and gives markup.
        win::ControlDesc& appendix =
            t.node().textBox(NewId(), QStringLiteral("Dodatek:")).bind(appendixBinding());
        appendix.picture = QString::fromUtf16(win::RichPicture);
        appendix.items = {QStringLiteral("Tučně"), QStringLiteral("Kurzíva"),
                          QStringLiteral("Podtržený")};
        Appendix_ = appendix.id;
        AppendixText_ = t.button(QStringLiteral("Vložit uživatelský text"))
                            .withIcon(QStringLiteral("undo.gif"))
                            .id;
    }

    void totalsPanel(ui::FormPanel& t)
    {
        ui::FormPanel g = t.group(QString());
        // Each total gets a read-only entry bound to a Totals_ slot and a text for the currency.
        // ZALOHA and CASTKA get a currency text too, so CurrencyIds_ ends with seven ids and
        // TotalIds_ with five.
        const auto shown = [&](const QString& prompt, QString& value) {
            TotalIds_.push_back(g.node().entry(NewId(), prompt, Money).use(value).readOnly().id);
            CurrencyIds_.push_back(g.node().staticText(NewId(), QString()).id);
        };
        // This order must match the `shown` array in showTotals: without VAT, 5 %, 22 %, with VAT,
        // rounded.
        shown(QStringLiteral("Celkem bez DPH:"), Totals_[0]);
        shown(vatLabel(u"DPH 5%:", Rates_), Totals_[1]);
        shown(vatLabel(u"DPH 22%:", Rates_), Totals_[2]);
        shown(QStringLiteral("Celkem s DPH:"), Totals_[3]);
        shown(QStringLiteral("Zaokrouhleno:"), Totals_[4]);
        Advance_ = g.entry(QStringLiteral("Uhrazená záloha:"), "FAK:ZALOHA", Money).id;
        CurrencyIds_.push_back(g.node().staticText(NewId(), QString()).id);
        Due_ = g.entry(QStringLiteral("Celkem k úhradě:"), "FAK:CASTKA", Money).readOnly().id;
        CurrencyIds_.push_back(g.node().staticText(NewId(), QString()).id);
    }

    // Why `text` cannot be kept as the appendix; empty when it can. It is never cut: a cut
    // could end inside the markup or lose the closing words unseen.
    QString appendixProblem(const QString& text) const
    {
        // Characters the invoice cannot store are checked first. Then the CP1250 length, markup
        // included, is compared with the size declared for DODATEK.
        if (const QString lost = win::unstorableCharacters(text); !lost.isEmpty())
            return QStringLiteral("Dodatek obsahuje znaky, které faktura neumí uložit: %1|"
                                  "Nahraďte je nebo je smažte.")
                .arg(lost);
        const int size =
            file().Decl().fields[std::size_t(dict::fieldIndex(file().Decl(), "DODATEK"))].size;
        if (const auto length = cp1250::fromUnicode(text).size(); int(length) > size)
            return QStringLiteral("Dodatek se do faktury nevejde: i s formátováním má %1 znaků, "
                                  "faktura pojme nejvýše %2.|Zkraťte jej nebo uberte "
                                  "formátování.")
                .arg(length)
                .arg(size);
        return {};
    }

    win::Binding appendixBinding()
    {
        // The setter refuses a text that appendixProblem finds a reason against, or that DODATEK
        // does not take.
        return {[this] { return field("DODATEK").toText(); },
                [this](const QString& text) {
                    return appendixProblem(text).isEmpty() &&
                           field("DODATEK").setText(text) == dict::FieldStatus::Ok;
                }};
    }

    long long number() const { return field("CISLO").toInt(); }

    // Reads the invoice's items again, shows them and the totals.
    void loadItems()
    {
        // Reloads from the file by invoice number. The highlighted row is kept within 1 to the row
        // count, e.g. row 5 of 4 items becomes 4, or 0 when there are none. Editing buttons are
        // enabled only with items and outside view mode.
        Items_ = readItems(number());
        std::vector<win::ListRow> rows;
        for (const RecordCopy& item : Items_)
            rows.push_back(itemRow(item.record()));
        const int choice =
            std::clamp(W().choice(ItemList_), rows.empty() ? 0 : 1, static_cast<int>(rows.size()));
        W().setRows(ItemList_, std::move(rows), choice);
        const bool any = !Items_.empty();
        for (int c : {Change_, Delete_, Copy_, WriteOff_})
            W().enable(c, any && Request != ui::ViewRecord);
        showTotals();
    }

    win::ListRow itemRow(const dict::Record& pol) const
    {
        // The computed columns come from lineValues with the form's rates. The others are the
        // item's stored fields.
        const LineValues v = lineValues(itemLine(pol), Rates_);
        const QString values[] = {
            pol["NOVA_KATEGORIE"].toText(), pol["NOVY_NAZEV"].toText(),
            pol["MNOZSTVI"].toText(),       pol["NOVA_CENA"].toText(),
            amountText(v.ItemTotal),        pol["NOVE_DPH"].toText(),
            amountText(v.DPH_22),           amountText(v.DPH_5),
            amountText(v.ItemTotal_DPH),    pol["SLEVA"].toText(),
            pol["NOVE_OBJ_CISLO"].toText(), pol["ZARUKA"].toText(),
        };
        win::ListRow row;
        int i = 0;
        // `values` must have as many entries, in the same order, as ItemColumns, because i picks
        // each cell's picture.
        for (const QString& value : values)
            row.cells.append(Picture::shown(ItemColumns[i++].picture)->format(value));
        return row;
    }

    // The document totals and the amount due by the year's rounding.
    void showTotals()
    {
        // The totals are computed from Items_ as last loaded, not from the file. CASTKA is written
        // into the record, the five Totals_ slots feed the read-only entries, and every currency
        // text shows MENA.
        std::vector<InvoiceLine> lines;
        for (const RecordCopy& item : Items_)
            lines.push_back(itemLine(item.record()));
        const InvoiceTotals t =
            invoiceTotals(lines, field("ZALOHA").toDecimal(), app::session().rounding(), Rates_);
        (void)field("CASTKA").setDecimal(t.CASTKA);
        const Decimal shown[] = {t.CELKEM_BEZ_DPH, t.TOTALDPH_5, t.TOTALDPH_22, t.CELKEM_S_DPH,
                                 t.ZAOKROUHLENO};
        for (std::size_t i = 0; i < std::size(shown); ++i)
            Totals_[i] = amountText(shown[i]);
        for (int c : CurrencyIds_)
            W().setText(c, field("MENA").toText());
        W().display();
    }

    // The item of the highlighted row, nullptr when none.
    const RecordCopy* selectedItem() const
    {
        const int row = W().choice(ItemList_);
        // Rows are 1-based, and 0 means no row is highlighted.
        if (row < 1 || row > static_cast<int>(Items_.size()))
            return nullptr;
        return &Items_[static_cast<std::size_t>(row - 1)];
    }

    void itemRequest(int request)
    {
        // POL_DAT is kept open around the item form. An insert primes a new record; a change or
        // delete positions the file on the highlighted item's stored position. With no selection
        // nothing runs, but the list is reloaded anyway.
        FileManager& pol = fileManager(FileId::POL_DAT);
        if (pol.Open() != LevelOk)
            return;
        bool ready = false;
        if (request == ui::InsertRecord) {
            ready = pol.PrimeNewRecord() == LevelOk;
        } else if (const RecordCopy* item = selectedItem()) {
            ready = pol.File().getPosition(item->position()) == 0;
        }
        if (ready)
            runItemForm(request);
        pol.Close();
        loadItems();
    }

    void runItemForm(int request)
    {
        // The item form reads its request from the global, which is reset afterwards so that later
        // forms do not inherit it.
        ui::GlobalRequest() = request;
        (void)UpdatePOLOZKY();
        ui::GlobalRequest() = ui::NoRequest;
    }

    // A new item carrying every value of the highlighted one.
    void copyItem()
    {
        const RecordCopy* item = selectedItem();
        if (!item)
            return;
        FileManager& pol = fileManager(FileId::POL_DAT);
        if (pol.Open() != LevelOk)
            return;
        if (pol.PrimeNewRecord() == LevelOk) {
            // The whole buffer is overwritten with the highlighted item, so the copy keeps none of
            // the primed values. copyingItem() is true only while the item form runs.
            std::memcpy(pol.Buffer(), item->record().data(),
                        static_cast<std::size_t>(pol.Decl().recordSize));
            copyingItem() = true;
            runItemForm(ui::InsertRecord);
            copyingItem() = false;
        }
        pol.Close();
        loadItems();
    }

    // Ctrl+F asks what to find and looks from the first item ("Najdi další": after the
    // highlighted one); F3 looks again after the highlighted one.
    void findItem(bool again)
    {
        bool fromCurrent = again;
        if (!again)
            ui::vsFind(ItemSearchColumns, FindField_, FindValue_, FindExpression_, fromCurrent);
        const int row = W().choice(ItemList_);
        // `from` is the highlighted row number, which is the 0-based index just after it. E.g.
        // with row 3 highlighted the search starts at the fourth item, and a hit at index k
        // highlights row k + 1.
        const std::size_t from = fromCurrent && row > 0 ? static_cast<std::size_t>(row) : 0;
        if (const auto found = sales::findItem(Items_, from, FindExpression_, Rates_))
            W().setChoice(ItemList_, static_cast<int>(*found) + 1);
        W().select(ItemList_);
    }

    void itemPopup()
    {
        const bool any = selectedItem() != nullptr && Request != ui::ViewRecord;
        // A leading "~" greys both entries when no item is highlighted or the form only shows the
        // invoice.
        const QString off = any ? QString() : QStringLiteral("~");
        const int chosen = W().popup(
            {off + QStringLiteral("&Kopíruj"), off + QStringLiteral("Odepsat ze skladu")});
        if (chosen == 1)
            copyItem();
        else if (chosen == 2)
            writeOff();
    }

    void writeOff()
    {
        const RecordCopy* item = selectedItem();
        if (!item)
            return;
        // The issue names who issued the invoice as the form shows it.
        (void)field("VYSTAVIL").setText(ShownUser_);
        // The write-off reads the record as it stands in the form's buffer, unsaved edits
        // included.
        writeOffItem(dict::Record(file().Decl(), file().Buffer()), *item);
        loadItems();
    }

    static int deleteItems(FileManager& pol, long long invoice)
    {
        for (const RecordCopy& item : readItems(invoice)) {
            // Stops at the first item that cannot be found or deleted and leaves the rollback to
            // the caller.
            if (pol.File().getPosition(item.position()) != 0 || pol.File().deleteRecord() != 0)
                return LevelReported;
        }
        return LevelOk;
    }

    VatRates Rates_;
    std::vector<stock::CodeRow> Users_;
    std::optional<RecordCopy> Customer_;
    std::vector<RecordCopy> Items_;
    QString ShownUser_;
    QString FindField_, FindValue_, FindExpression_;
    std::array<QString, 5> Totals_;
    std::vector<int> TotalIds_, CurrencyIds_;
    std::map<int, const char*> CalendarFields_;
    // Control ids recorded when the tabs are built; they are 0 before that.
    int Customer_Id_ = 0, EditCustomer_ = 0, Issued_ = 0, PaidDay_ = 0;
    int OpeningText_ = 0, AppendixText_ = 0, Appendix_ = 0, ItemList_ = 0;
    int Insert_ = 0, Change_ = 0, Delete_ = 0, Copy_ = 0, WriteOff_ = 0;
    int Advance_ = 0, Due_ = 0;
};

} // namespace

int UpdateFAKTURY()
{
    InvoiceForm form;
    // Returns whatever the form's Run returns.
    return form.Run();
}

} // namespace tvx::sales
