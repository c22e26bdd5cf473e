/*
 * Builds a complete sample data directory in two phases. The plan methods turn the fixed demo
 * tables into in-memory cards, receipts, invoices and issues, and settleStock replays those
 * movements to get each card's quantity and price range and to refuse negative stock. The write
 * methods then hand records to the RecordWriter. Records point at each other through the numbers
 * Writer_.add returns, so master data goes before the cards that use it, cards before the
 * documents that name them, and invoices before their write-off issues. The previous year's
 * documents go to the per-year files chosen by dict::setYearNames; everything else goes to the
 * plain names.
 */
#include "app/setup/DemoFirm.h"

#include "app/setup/CompanyFiles.h"
#include "app/setup/DemoTables.h"
#include "app/setup/RecordWriter.h"
#include "dict/YearNames.h"
#include "runtime/files/PasswordHash.h"
#include "runtime/values/Date.h"
#include "sales/InvoiceTotals.h"

#include <algorithm>
#include <map>

namespace tvx::setup {
namespace {

using dict::FileId;

// The amount rounding of both accounting years: up to whole crowns, the first login's rule.
constexpr int AmountRounding = 2;
// Written as the company's default SPLATNOST, and used as an invoice's due period when its
// customer has no positive DueDays of its own.
constexpr int DefaultDueDays = 14;
// User names written to USER_DAT and reused as VYSTAVIL on documents: receipts and table issues
// carry the storekeeper, while invoices, write-off issues and the calculation carry the clerk.
const char* const Storekeeper = "Skladnik";
const char* const Clerk = "Fakturant";
// Written both as the company record's FAK_DAKTEK default and as DODATEK on every invoice.
const char* const InvoiceAppendix =
    "Firma je zapsána v obchodním rejstříku vedeném Krajským soudem v Brně, oddíl C, "
    "vložka 48211. Při platbě uvádějte jako variabilní symbol číslo faktury.";

// Parses a decimal literal from the tables; the parse result is dereferenced unchecked, so every
// text passed in must be a valid decimal.
Decimal dec(const char* text)
{
    return *Decimal::parse(text);
}

// The table texts are UTF-8 (Czech diacritics), so they are converted with fromUtf8 rather than as
// Latin-1.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Exchange rates of the company record, Kč per unit.
const Decimal RateUsd = dec("23.10");
// Used to convert crown prices for euro invoices and for each card's CENA_EUR; the same values are
// stored as KURZ_USD and KURZ_EUR in the company record.
const Decimal RateEur = dec("25.20");

// The card's price raised by its rabat, as the item forms take it over.
Decimal withRabat(const Decimal& price, int rabat)
{
    // Adds the rabat as a percentage of the price and rounds to hundredths; price 100.00 with
    // rabat 15 gives 15/100*100 + 100 = 115.00.
    return (Decimal(rabat) / 100 * price + price).rounded(2);
}

// The documents of one accounting year in order of days: each kind is numbered that way.
template <typename Document>
std::vector<Document*> ofYear(std::vector<Document>& all, bool previous)
{
    // Collects pointers into `all`, which stay valid because no vector of documents grows once
    // planning has finished.
    std::vector<Document*> chosen;
    for (Document& d : all) {
        if (d.Previous == previous)
            chosen.push_back(&d);
    }
    // The stable sort keeps table order among documents of the same day, so their numbers follow
    // the tables.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Document* a, const Document* b) { return a->Day < b->Day; });
    return chosen;
}

} // namespace

// Also written as JMENO of the company record by writeCompany.
QString DemoFirm::firmName()
{
    return QStringLiteral("Ukázková firma s.r.o.");
}

// Year_ is the four-digit year of `today` and anchors every fixed date (1 January, 31 December of
// the year before).
DemoFirm::DemoFirm(RecordWriter& writer, std::int32_t today)
    : Writer_(writer), Today_(today), Year_(date::year(today))
{
}

// With PreviousYear set, MonthOrDaysAgo is a month and Day a day of last year. Otherwise
// MonthOrDaysAgo counts days back from today. Example: today 10 January and 30 days back gives 11
// December of last year, which is kept only when Exact is set and otherwise becomes 1 January, so
// the document stays in the current year.
std::int32_t DemoFirm::dayOf(const demo::When& when) const
{
    if (when.PreviousYear)
        return date::fromYmd(Year_ - 1, when.MonthOrDaysAgo, when.Day);
    const std::int32_t day = date::addDays(Today_, -when.MonthOrDaysAgo);
    return when.Exact ? day : std::max(day, date::fromYmd(Year_, 1, 1));
}

// Linear search over Cards_ by catalogue number and warehouse, returning the card's index. Cards_
// must already be planned. On no match it reports to the writer and returns -1, which every caller
// checks before using the index.
int DemoFirm::cardOf(const char* catalogue, int warehouse)
{
    for (std::size_t c = 0; c < Cards_.size(); ++c) {
        const demo::ArticleRow& a = demo::articles()[std::size_t(Cards_[c].Article)];
        if (Cards_[c].Warehouse == warehouse && qstrcmp(a.Catalogue, catalogue) == 0)
            return int(c);
    }
    Writer_.fail(QStringLiteral("Ukázková data: karta %1 ve skladu %2 neexistuje.")
                     .arg(u(catalogue))
                     .arg(warehouse));
    return -1;
}

// The table price times a share, rounded to hundredths: price 1000.00 with share 0.70 gives
// 700.00.
Decimal DemoFirm::purchasePrice(int article, const Decimal& share) const
{
    return (dec(demo::articles()[std::size_t(article)].Price) * share).rounded(2);
}

// The main warehouse carries every article, the shop the articles it sells over the counter.
void DemoFirm::planCards()
{
    // Cards are indexed in this order: first every article in warehouse 1, then the shop's
    // articles in warehouse 2. Their quantities, prices and numbers stay zero until settleStock
    // and writeCards fill them.
    const auto articles = demo::articles();
    for (int warehouse : {1, 2}) {
        for (std::size_t a = 0; a < articles.size(); ++a) {
            if (warehouse == 1 || articles[a].ShopQuantity > 0)
                Cards_.push_back({int(a), warehouse, {}, {}, {}, {}, 0, 0});
        }
    }
}

// The opening stock came at the start of the previous year, one receipt per supplier; later
// receipts come from the tables at a slightly higher purchase price.
void DemoFirm::planReceipts()
{
    // Suppliers are gathered in order of first appearance in the article table, which fixes the
    // order of the opening receipts.
    const auto articles = demo::articles();
    std::vector<int> suppliers;
    for (const demo::ArticleRow& a : articles) {
        if (std::find(suppliers.begin(), suppliers.end(), a.Supplier) == suppliers.end())
            suppliers.push_back(a.Supplier);
    }
    for (int supplier : suppliers) {
        // Dated 4 January of the previous year, before any table movement of that year. Each line
        // uses 70 % of the article's sale price.
        Receipt r{true,     date::fromYmd(Year_ - 1, 1, 4),
                  supplier, QStringLiteral("počáteční stav"),
                  {},       QStringLiteral("převzetí zásob při zahájení evidence"),
                  {}};
        for (std::size_t c = 0; c < Cards_.size(); ++c) {
            const demo::ArticleRow& a = articles[std::size_t(Cards_[c].Article)];
            if (a.Supplier != supplier)
                continue;
            // The opening quantity depends on the card's warehouse: MainQuantity for the main
            // warehouse, ShopQuantity for the shop.
            const int quantity = Cards_[c].Warehouse == 1 ? a.MainQuantity : a.ShopQuantity;
            r.Lines.push_back({int(c), quantity, purchasePrice(Cards_[c].Article, dec("0.70"))});
        }
        Receipts_.push_back(std::move(r));
    }
    for (const demo::ReceiptRow& row : demo::receipts()) {
        // The receipt's year flag comes straight from the table, while its day goes through dayOf.
        Receipt r{row.Date.PreviousYear,
                  dayOf(row.Date),
                  row.Supplier,
                  u(row.SupplierInvoice),
                  u(row.DeliveryNote),
                  u(row.Note),
                  {}};
        for (const demo::StockLine& l : row.Lines) {
            const int card = cardOf(l.Article, l.Warehouse);
            // cardOf has already reported the failure; the rest of the tables is not planned, and
            // write() stops after planning.
            if (card < 0)
                return;
            r.Lines.push_back({card, dec(l.Quantity),
                               purchasePrice(Cards_[std::size_t(card)].Article, dec("0.72"))});
        }
        Receipts_.push_back(std::move(r));
    }
}

// Each invoice keeps its table index (Row), so planIssues and writeInvoice can go back to the
// customer, payment and write-off data.
void DemoFirm::planInvoices()
{
    const auto rows = demo::invoices();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const demo::InvoiceRow& row = rows[i];
        Invoice inv{int(i), row.Date.PreviousYear, dayOf(row.Date), {}, {}, 0};
        // VAT rates are taken as of the invoice's own day, so previous-year invoices before 2024
        // get the older rates.
        const sales::VatRates rates = vatTable().ratesOn(inv.Day);
        const bool euro = qstrcmp(row.Currency, "EUR") == 0;
        std::vector<sales::InvoiceLine> lines;
        for (const demo::InvoiceLineRow& l : row.Lines) {
            InvoiceItem item;
            item.Quantity = dec(l.Quantity);
            item.Serial = u(l.Serial);
            // A free line has no card: its name, unit and price come from the table, its warranty
            // is "-", and it takes the standard rate.
            if (l.Article == nullptr) {
                item.Name = u(l.FreeName);
                item.Category = u(l.FreeCategory);
                item.Unit = u(l.FreeUnit);
                item.Warranty = QStringLiteral("-");
                item.Price = dec(l.FreePrice);
                item.Vat = rates.Standard;
            } else {
                // Invoiced goods are always looked up on the main warehouse's card.
                const int card = cardOf(l.Article, 1);
                if (card < 0)
                    return;
                const demo::ArticleRow& a =
                    demo::articles()[std::size_t(Cards_[std::size_t(card)].Article)];
                const Decimal base = dec(a.Price);
                item.Name = u(a.Name);
                item.Category = u(demo::categories()[std::size_t(a.Category)].Czech);
                item.Catalogue = u(a.Catalogue);
                item.Unit = u(a.Unit);
                item.Warranty = u(a.Warranty);
                // For euro invoices the crown price is converted first and the rabat applied
                // after. Example: 2520.00 / 25.20 = 100.00, and with rabat 10 this gives 110.00.
                item.Price = withRabat(euro ? (base / RateEur).rounded(2) : base, a.Rabat);
                // Goods invoiced abroad in euros go without Czech VAT.
                item.Vat = euro ? 0 : rates.Standard;
            }
            // Every line carries the customer's discount from the address table, the same SLEVA
            // that writeInvoice stores on each item.
            lines.push_back({item.Price, item.Quantity,
                             demo::addresses()[std::size_t(row.Customer)].Discount, item.Vat});
            inv.Items.push_back(std::move(item));
        }
        // The stored amount is CASTKA from sales::invoiceTotals over these lines, the table's
        // advance, rounding mode 2 and the day's rates.
        inv.Amount = sales::invoiceTotals(lines, dec(row.Advance), AmountRounding, rates).CASTKA;
        Invoices_.push_back(std::move(inv));
    }
}

// The issues of the tables, and one issue per written-off invoice line, as the invoice form's
// write-off makes them: the first card of the item's name, the invoice's customer and day.
void DemoFirm::planIssues()
{
    for (const demo::IssueRow& row : demo::issues()) {
        // Table issues have Invoice -1, which writeIssue uses to pick the storekeeper and to leave
        // the invoice number empty.
        Issue issue{row.Date.PreviousYear, dayOf(row.Date), row.Customer, u(row.Note), {}, -1};
        for (const demo::StockLine& l : row.Lines) {
            const int card = cardOf(l.Article, l.Warehouse);
            if (card < 0)
                return;
            // Issue lines carry no price; settleStock only adds receipt prices to a card's range.
            issue.Lines.push_back({card, dec(l.Quantity), {}});
        }
        Issues_.push_back(std::move(issue));
    }
    // A written-off invoice gets one issue per card line, while free lines are skipped. An invoice
    // with three lines, one of them free, thus yields two issues, all on the invoice's day and for
    // its customer.
    for (const Invoice& inv : Invoices_) {
        const demo::InvoiceRow& row = demo::invoices()[std::size_t(inv.Row)];
        if (!row.WrittenOff)
            continue;
        for (const demo::InvoiceLineRow& l : row.Lines) {
            if (l.Article == nullptr)
                continue;
            const int card = cardOf(l.Article, 1);
            if (card < 0)
                return;
            // The invoice's index is found from its position in Invoices_, which no longer changes
            // after planInvoices.
            Issues_.push_back({inv.Previous,
                               inv.Day,
                               row.Customer,
                               {},
                               {{card, dec(l.Quantity), {}}},
                               int(&inv - Invoices_.data())});
        }
    }
}

// Walks every stock movement in the order of days (receipts of a day before its issues):
// no card may go below zero. Then the cards get their quantities, purchase-price ranges,
// stocktaking days and counts, and minimum stock.
void DemoFirm::settleStock()
{
    // One stock movement: Out marks an issue, and Price is used only for receipts.
    struct Move {
        std::int32_t Day;
        bool Out;
        int Card;
        Decimal Quantity, Price;
    };
    std::vector<Move> moves;
    for (const Receipt& r : Receipts_)
        for (const Line& l : r.Lines)
            moves.push_back({r.Day, false, l.Card, l.Quantity, l.Price});
    for (const Issue& i : Issues_)
        for (const Line& l : i.Lines)
            moves.push_back({i.Day, true, l.Card, l.Quantity, {}});
    // Within a day receipts sort before issues, so goods received and issued on the same day do
    // not go negative in between; the stable sort keeps table order otherwise.
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        return a.Day != b.Day ? a.Day < b.Day : (!a.Out && b.Out);
    });

    // Every card's default stocktaking day is 31 December of the previous year.
    const std::int32_t yearEnd = date::fromYmd(Year_ - 1, 12, 31);
    for (std::size_t c = 0; c < Cards_.size(); ++c) {
        // Some cards were last counted more than a year ago.
        Cards_[c].InventoryDay = c % 9 == 2 ? date::addDays(Today_, -400 - int(c % 60)) : yearEnd;
    }
    for (const Move& m : moves) {
        Card& card = Cards_[std::size_t(m.Card)];
        if (m.Out) {
            card.Quantity -= m.Quantity;
        } else {
            card.Quantity += m.Quantity;
            // A zero minimum or maximum stands for "no receipt yet", so the first receipt sets
            // both ends of the range.
            if (card.PriceMin.isZero() || card.PriceMin > m.Price)
                card.PriceMin = m.Price;
            if (card.PriceMax.isZero() || card.PriceMax < m.Price)
                card.PriceMax = m.Price;
        }
        // The check runs after every movement, so the first one that would take a card below zero
        // stops settling and is reported with the article's name.
        if (card.Quantity.sign() < 0) {
            Writer_.fail(QStringLiteral("Ukázková data: karta %1 by šla do záporu.")
                             .arg(u(demo::articles()[std::size_t(card.Article)].Name)));
            return;
        }
        // Inventory ends as the quantity after the last movement on or before the stocktaking day.
        // It stays zero when no movement came that early.
        if (m.Day <= card.InventoryDay)
            card.Inventory = card.Quantity;
    }
}

// The per-year files are created first under the previous year's names, then every file under the
// plain names. The two-digit year must be accepted by setYearNames, or a failure is reported.
void DemoFirm::createFiles()
{
    if (!dict::setYearNames(previousTwoDigitYear(Today_)))
        Writer_.fail(QStringLiteral("Rok %1 nelze zapsat dvěma číslicemi.").arg(Year_ - 1));
    for (int id = 0; id < dict::FileCount; ++id) {
        if (dict::isPerYear(FileId(id)))
            Writer_.create(FileId(id));
    }
    dict::setPlainYearNames();
    for (int id = 0; id < dict::FileCount; ++id)
        Writer_.create(FileId(id));
}

sales::VatTable DemoFirm::vatTable()
{
    // The first period starts at day 0, before any document day; the second starts on 1 January
    // 2024.
    return sales::VatTable({{0, {22, 5}}, {date::fromYmd(2024, 1, 1), {21, 12}}});
}

void DemoFirm::writeVatTable()
{
    // One SAZBY_DPH record per period of the same table that planInvoices and writeCards use, so
    // the stored rates match the computed ones.
    const sales::VatTable table = vatTable();
    for (const sales::VatPeriod& p : table.periods())
        Writer_.add(FileId::SAZBY_DPH, {{"PLATNOST_OD", p.From},
                                        {"ZAKLADNI", p.Rates.Standard},
                                        {"SNIZENA", p.Rates.Reduced}});
}

void DemoFirm::writeCompany()
{
    // ROK holds the current year in two digits, matching the last SETTINGS record that
    // writeMasterData adds.
    Writer_.add(FileId::TARVENIX,
                {{"JMENO", firmName()},
                 {"VETA", "Elektronika, výpočetní technika a servis"},
                 {"POZNAMKA", "ukázková data - po vyzkoušení programu založte vlastní firmu"},
                 {"ULICE", "Křenová 512/12"},
                 {"MESTO", "Brno"},
                 {"PSC", "602 00"},
                 {"STAT", "Česká republika"},
                 {"ICO", "27654321"},
                 {"DIC", "CZ27654321"},
                 {"TELEFON1", "+420 543 210 987"},
                 {"TELEFON2", "+420 543 210 988"},
                 {"MOBIL", "+420 602 210 987"},
                 {"E_MAIL", "info@ukazkova-firma.cz"},
                 {"WWW", "www.ukazkova-firma.cz"},
                 {"BANKA", "Moravská obchodní banka, a.s."},
                 {"CISLO_UCTU", "2401234560/2010"},
                 {"ROK", twoDigitYear(Today_)},
                 {"KURZ_USD", RateUsd},
                 {"KURZ_EUR", RateEur},
                 {"SPLATNOST", DefaultDueDays},
                 {"FAK_DODATEK", InvoiceAppendix},
                 {"FAK_TEXT_DZLIST", "Dodáváme Vám následující zboží:"},
                 {"FAK_TEXT_FAKTURY", "Fakturujeme Vám za dodané zboží:"},
                 {"OBJ_TEXT", "Objednáváme u Vás následující zboží:"},
                 {"OBJ_DODATEK", "Děkujeme za včasné vyřízení objednávky."},
                 {"VYD_DODATEK", "Zboží převzal v pořádku a bez výhrad:"},
                 {"MOD_FAKT", 1},
                 {"MOD_OBJ", 1},
                 {"MOD_ZAK", 1},
                 {"MOD_KALK", 1},
                 {"MOD_OPR", 1}});
}

void DemoFirm::writeMasterData()
{
    // The last accounting year in file order is the current one.
    for (int year : {previousTwoDigitYear(Today_), twoDigitYear(Today_)})
        Writer_.add(FileId::SETTINGS, {{"UCETNI_ROK", year}, {"ZAOKROUHLOVANI", AmountRounding}});
    // Passwords are stored only as hashes from passwords::hashPassword.
    Writer_.add(FileId::USER_DAT, {{"JMENO", Storekeeper},
                                   {"FUNKCE", "skladník"},
                                   {"HESLO", passwords::hashPassword(QStringLiteral("sklad"))},
                                   {"ACS_SKL", 1}});
    Writer_.add(FileId::USER_DAT, {{"JMENO", Clerk},
                                   {"FUNKCE", "fakturace a sklad"},
                                   {"HESLO", passwords::hashPassword(QStringLiteral("faktura"))},
                                   {"ACS_FAKT", 1},
                                   {"ACS_SKL", 1}});
    Writer_.add(FileId::SKLADY_DAT, {{"NAZEV", "Hlavní sklad"}, {"POPIS", "Brno, Křenová 512/12"}});
    Writer_.add(FileId::SKLADY_DAT,
                {{"NAZEV", "Prodejna"}, {"POPIS", "Brno, Masarykova 5 - prodej"}});
    // CategoryNumbers_ and KindNumbers_ keep the returned record numbers in table order, so
    // writeCards can turn an article's Category and Kind index into a record number. Units and
    // texts are not referenced by number.
    for (const demo::CategoryRow& c : demo::categories())
        CategoryNumbers_.push_back(
            Writer_.add(FileId::KAT_DAT,
                        {{"KATEGORIE", c.Czech}, {"KAT_ENG", c.English}, {"KAT_GER", c.German}}));
    for (const char* kind : demo::kinds())
        KindNumbers_.push_back(Writer_.add(FileId::POU_DAT, {{"POUZDRA", kind}}));
    for (const char* unit : demo::units())
        Writer_.add(FileId::MJ_DAT, {{"NAZEV", unit}});
    for (const char* text : demo::userTexts())
        Writer_.add(FileId::TEXTY, {{"TEXT", text}});
}

void DemoFirm::writeAddresses()
{
    for (const demo::AddressRow& a : demo::addresses()) {
        // AddressNumbers_ follows the order of the address table, so a table's address index
        // becomes a record number: contacts, receipt suppliers and issue customers use it. at()
        // throws on an index outside the table.
        AddressNumbers_.push_back(Writer_.add(FileId::ADR_DAT, {{"NAZEV", a.Name},
                                                                {"ULICE", a.Street},
                                                                {"MESTO", a.Town},
                                                                {"PSC", a.Postcode},
                                                                {"STAT", a.Country},
                                                                {"TELEFON1", a.Phone},
                                                                {"MOBIL", a.Mobile},
                                                                {"E_MAIL", a.Email},
                                                                {"WWW", a.Web},
                                                                {"ICO", a.Ico},
                                                                {"DIC", a.Dic},
                                                                {"VZTAH", a.Relation},
                                                                {"SLEVA", a.Discount},
                                                                {"FORMA_UHRADY", a.Payment},
                                                                {"SPLATNOST", a.DueDays},
                                                                {"POZNAMKA", a.Note}}));
    }
    for (const demo::ContactRow& c : demo::contacts()) {
        Writer_.add(FileId::VIZ_DAT, {{"KOD", AddressNumbers_.at(std::size_t(c.Address))},
                                      {"PRIJMENI", c.Surname},
                                      {"JMENO", c.FirstName},
                                      {"TELEFON1", c.Phone},
                                      {"MOBIL", c.Mobile},
                                      {"FUNKCE", c.Role},
                                      {"E_MAIL", c.Email}});
    }
}

void DemoFirm::writeCards()
{
    // Every card gets the standard rate valid today.
    const int vat = vatTable().ratesOn(Today_).Standard;
    std::map<std::pair<int, int>, int> places; // (warehouse, category) -> shelf positions used
    for (std::size_t c = 0; c < Cards_.size(); ++c) {
        Card& card = Cards_[c];
        const demo::ArticleRow& a = demo::articles()[std::size_t(card.Article)];
        const Decimal price = dec(a.Price);
        // Counts cards per warehouse and category, starting at 1. The third card of category 1 in
        // a warehouse gets shelf 3, written below as SKLAD "B03" (letter A plus the category, then
        // two zero-padded digits).
        const int shelf = ++places[{card.Warehouse, a.Category}];
        // A few cards are below their minimum stock: time to order.
        const Decimal minimum =
            c % 13 == 4 ? card.Quantity + 10 : std::max(Decimal(1), (card.Quantity / 5).rounded(0));
        // The card's record number is kept for the receipt, issue and calculation lines that name
        // it, so writeCards must run before any of them.
        card.Number = Writer_.add(
            FileId::SOU2_DAT,
            {{"NAZEV", a.Name},
             {"KATEGORIE", CategoryNumbers_.at(std::size_t(a.Category))},
             {"POUZDRO", KindNumbers_.at(std::size_t(a.Kind))},
             {"MNOZSTVI", card.Quantity},
             {"INVENTURA", card.Inventory},
             {"INV_KDY", card.InventoryDay},
             {"MINIMUM", minimum},
             {"MJ", a.Unit},
             {"CENA_MIN", card.PriceMin},
             {"CENA_MAX", card.PriceMax},
             {"CENA", price},
             {"CENA_USD", (price / RateUsd).rounded(2)},
             {"CENA_EUR", (price / RateEur).rounded(2)},
             {"DPH", vat},
             {"SKLAD",
              QStringLiteral("%1%2").arg(QChar(u'A' + a.Category)).arg(shelf, 2, 10, QChar(u'0'))},
             {"DODAVATEL", demo::addresses()[std::size_t(a.Supplier)].Name},
             {"OBJ_CISLO", a.Catalogue},
             {"DOD_TERMIN", a.DeliveryWeeks},
             {"CISLO_SKLADU", card.Warehouse},
             {"ZARUKA", a.Warranty},
             {"RABAT", a.Rabat}});
    }
}

void DemoFirm::writeReceipt(const Receipt& r)
{
    // The head record's number links its lines through KOD. Lines refer to cards by the number
    // writeCards stored.
    const long long number =
        Writer_.add(FileId::SKL_IN, {{"DODAVATEL", AddressNumbers_.at(std::size_t(r.Supplier))},
                                     {"PRIJATO", r.Day},
                                     {"CISLO_FAKTURY", r.SupplierInvoice},
                                     {"DODACI_LIST", r.DeliveryNote},
                                     {"VYSTAVIL", Storekeeper},
                                     {"POZNÁMKA", r.Note}});
    for (const Line& l : r.Lines)
        Writer_.add(FileId::POL_IN, {{"KOD", number},
                                     {"SOUCASTKA", Cards_[std::size_t(l.Card)].Number},
                                     {"MNOZSTVI", l.Quantity},
                                     {"CENA", l.Price}});
}

void DemoFirm::writeInvoice(Invoice& inv)
{
    const demo::InvoiceRow& row = demo::invoices()[std::size_t(inv.Row)];
    const demo::AddressRow& customer = demo::addresses()[std::size_t(row.Customer)];
    // Cash invoices ("Hotově") are due and paid on the day of issue. Others fall due after the
    // customer's DueDays, or DefaultDueDays when that is not positive.
    const bool cash = qstrcmp(row.Payment, "Hotově") == 0;
    const std::int32_t due =
        cash ? inv.Day
             : date::addDays(inv.Day, customer.DueDays > 0 ? customer.DueDays : DefaultDueDays);
    const bool paid = row.State == demo::Settlement::Paid;
    // A non-cash invoice counts as paid 9 days after issue, but never later than today: one issued
    // 3 days ago is paid today. The date is stored only when the table marks the invoice Paid.
    const std::int32_t paidOn = cash ? inv.Day : std::min(date::addDays(inv.Day, 9), Today_);
    // The customer's address is copied into the invoice by value rather than by address number.
    // The returned number is stored in inv for the write-off issues written later.
    inv.Number = Writer_.add(FileId::FAK_DAT, {{"ODBERATEL", customer.Name},
                                               {"VYSTAVENI", inv.Day},
                                               {"ULICE", customer.Street},
                                               {"MESTO", customer.Town},
                                               {"PSC", customer.Postcode},
                                               {"STAT", customer.Country},
                                               {"TELEFON1", customer.Phone},
                                               {"ICO", customer.Ico},
                                               {"DIC", customer.Dic},
                                               {"ZD_PLNENI", inv.Day},
                                               {"SPLATNOST", due},
                                               {"VYSTAVIL", Clerk},
                                               {"FORMA_UHRADY", row.Payment},
                                               {"MENA", row.Currency},
                                               {"TEXT_FAKTURY", row.Text},
                                               {"CASTKA", inv.Amount},
                                               {"ZALOHA", dec(row.Advance)},
                                               {"DODATEK", InvoiceAppendix},
                                               {"ZAPLACENO", paid ? "1" : "0"},
                                               {"ZAPLACENO_KDY", paid ? paidOn : 0},
                                               {"DOBROPIS", row.CreditNote ? "1" : "0"}});
    for (const InvoiceItem& item : inv.Items)
        Writer_.add(FileId::POL_DAT, {{"KOD", inv.Number},
                                      {"NOVA_CENA", item.Price},
                                      {"NOVE_DPH", item.Vat},
                                      {"NOVY_NAZEV", item.Name},
                                      {"NOVA_KATEGORIE", item.Category},
                                      {"NOVE_OBJ_CISLO", item.Catalogue},
                                      {"MNOZSTVI", item.Quantity},
                                      {"NOVA_MJ", item.Unit},
                                      {"SLEVA", customer.Discount},
                                      {"ZARUKA", item.Warranty},
                                      {"SERIAL_NO", item.Serial}});
}

void DemoFirm::writeIssue(const Issue& i)
{
    // Table issues have no invoice and get number 0, written as an empty CISLO_FAKTURY.
    const long long invoice = i.Invoice < 0 ? 0 : Invoices_[std::size_t(i.Invoice)].Number;
    const long long number = Writer_.add(
        FileId::SKL_OUT, {{"ODBERATEL", AddressNumbers_.at(std::size_t(i.Customer))},
                          {"PRIJATO", i.Day},
                          {"CISLO_FAKTURY", invoice == 0 ? QString() : QString::number(invoice)},
                          {"VYSTAVIL", i.Invoice < 0 ? Storekeeper : Clerk},
                          {"POZNÁMKA", i.Note}});
    for (const Line& l : i.Lines) {
        const demo::ArticleRow& a =
            demo::articles()[std::size_t(Cards_[std::size_t(l.Card)].Article)];
        Writer_.add(FileId::POL_OUT, {{"KOD", number},
                                      {"SOUCASTKA", Cards_[std::size_t(l.Card)].Number},
                                      {"MNOZSTVI", l.Quantity},
                                      {"ZARUKA", i.Invoice < 0 ? a.Warranty : ""}});
    }
}

// One accounting year's documents in their own files, each kind numbered in order of days.
void DemoFirm::writeYear(bool previous)
{
    // setYearNames' result is ignored here because createFiles has already reported a year it
    // refused.
    if (previous)
        (void)dict::setYearNames(previousTwoDigitYear(Today_));
    else
        dict::setPlainYearNames();
    // The six document files of the year are written in one together() call, heads and lines
    // alike.
    Writer_.together({FileId::SKL_IN, FileId::POL_IN, FileId::FAK_DAT, FileId::POL_DAT,
                      FileId::SKL_OUT, FileId::POL_OUT},
                     [&] { writeDocuments(previous); });
    // The files are closed before the plain names are restored, and the plain names are restored
    // even after the current year.
    Writer_.closeFiles();
    dict::setPlainYearNames();
}

void DemoFirm::writeDocuments(bool previous)
{
    // Receipts, invoices and issues are each numbered separately, in day order within the year.
    for (const Receipt* r : ofYear(Receipts_, previous))
        writeReceipt(*r);
    // Invoices before issues: a written-off invoice's issue names the invoice's number.
    for (Invoice* inv : ofYear(Invoices_, previous))
        writeInvoice(*inv);
    for (const Issue* i : ofYear(Issues_, previous))
        writeIssue(*i);
}

// A costing of an amplifier kit from the main warehouse's cards; the parts' prices and the
// total are the sums the costing form shows with the rabat.
void DemoFirm::writeCalculation()
{
    // A calculation part's table row and its total at rabat prices.
    struct Part {
        const demo::CalculationPartRow* Row;
        Decimal Price;
    };
    std::vector<Part> parts;
    Decimal total;
    // The first pass computes every part's sum and returns on a missing card before any
    // calculation record is written.
    for (const demo::CalculationPartRow& row : demo::calculationParts()) {
        Decimal sum;
        for (const demo::ComponentRow& c : row.Components) {
            const int card = cardOf(c.Article, 1);
            if (card < 0)
                return;
            const demo::ArticleRow& a =
                demo::articles()[std::size_t(Cards_[std::size_t(card)].Article)];
            // Each component is priced at the card's price plus rabat times its quantity, rounded:
            // price 100.00, rabat 15 and quantity 2 give 115.00 * 2 = 230.00.
            sum += (withRabat(dec(a.Price), a.Rabat) * dec(c.Quantity)).rounded(2);
        }
        parts.push_back({&row, sum});
        total += sum;
    }
    // The head's CELKEM is the sum of the part totals, and its date comes from dayOf, so it moves
    // with the installation day.
    const long long number = Writer_.add(FileId::KAL_DAT, {{"NÁZEV", demo::calculationName()},
                                                           {"DATUM", dayOf({false, 15, 0})},
                                                           {"VYSTAVIL", Clerk},
                                                           {"CELKEM", total}});
    for (const Part& p : parts) {
        const long long part = Writer_.add(FileId::KALKPART, {{"CISLO", number},
                                                              {"NAZEV", p.Row->Name},
                                                              {"POZNÁMKA", p.Row->Note},
                                                              {"CENA", p.Price}});
        for (const demo::ComponentRow& c : p.Row->Components) {
            // No -1 check here: the first pass already found every component's card and would have
            // returned otherwise.
            const int card = cardOf(c.Article, 1);
            const demo::ArticleRow& a =
                demo::articles()[std::size_t(Cards_[std::size_t(card)].Article)];
            // NAZEV holds the card's record number, and CENA the unit price with rabat, not the
            // line total.
            Writer_.add(FileId::KAL_SOUL, {{"KOD", part},
                                           {"NAZEV", Cards_[std::size_t(card)].Number},
                                           {"MNOZSTVI", dec(c.Quantity)},
                                           {"CENA", withRabat(dec(a.Price), a.Rabat)},
                                           {"POZNAMKA", c.Note}});
        }
    }
}

void DemoFirm::write()
{
    // Planning runs in dependency order: cards first (cardOf needs them), invoices before issues
    // (write-off issues come from invoices), and settleStock last over all movements.
    planCards();
    planReceipts();
    planInvoices();
    planIssues();
    settleStock();
    // Any failure reported while planning or settling stops the run before a single file is
    // created.
    if (!Writer_.ok())
        return;
    createFiles();
    // Master data goes first, because cards need the category and kind numbers and documents need
    // the address numbers.
    Writer_.together({FileId::TARVENIX, FileId::SETTINGS, FileId::USER_DAT, FileId::SKLADY_DAT,
                      FileId::KAT_DAT, FileId::POU_DAT, FileId::MJ_DAT, FileId::TEXTY,
                      FileId::ADR_DAT, FileId::VIZ_DAT, FileId::SAZBY_DPH},
                     [this] {
                         writeCompany();
                         writeVatTable();
                         writeMasterData();
                         writeAddresses();
                     });
    // Cards are written before both years, whose receipt and issue lines name card numbers.
    Writer_.together({FileId::SOU2_DAT}, [this] { writeCards(); });
    // The previous year goes first, then the current year under the plain names.
    writeYear(true);
    writeYear(false);
    // The calculation comes last because its component lines name card numbers.
    Writer_.together({FileId::KAL_DAT, FileId::KALKPART, FileId::KAL_SOUL},
                     [this] { writeCalculation(); });
    Writer_.closeFiles();
}

} // namespace tvx::setup
