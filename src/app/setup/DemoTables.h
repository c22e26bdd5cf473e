#pragma once
// The fixed tables of the sample firm: its addresses, code lists, articles and documents.
// Everything the sample firm holds comes from here, so two installations on the same day are
// identical; only the dates move with the day of installation.
//
// Documents refer to addresses by their row and to articles by their catalogue number; the
// generator turns them into the numbers the files give the records.

#include <span>

namespace tvx::setup::demo {

struct AddressRow {
    const char* Name;
    const char* Street;
    const char* Town;
    const char* Postcode;
    const char* Country;
    const char* Phone;
    const char* Mobile;
    const char* Email;
    const char* Web;
    const char* Ico;
    const char* Dic;
    const char* Relation; // "Dodavatel", "Odběratel", "D/O" or "Neudáno"
    int Discount;         // per cent
    const char* Payment;  // default method of payment
    int DueDays;
    const char* Note;
};

struct ContactRow {
    int Address; // index into addresses()
    const char* Surname;
    const char* FirstName;
    const char* Phone;
    const char* Mobile;
    const char* Role;
    const char* Email;
};

struct CategoryRow {
    const char* Czech;
    const char* English;
    const char* German;
};

// One article; it gets a stock card in the main warehouse and, when ShopQuantity is not 0,
// a second card in the shop.
struct ArticleRow {
    const char* Name;
    int Category; // index into categories()
    int Kind;     // index into kinds()
    const char* Unit;
    const char* Price; // sale price in Kč without VAT
    int Supplier;      // index into addresses()
    const char* Catalogue;
    int Rabat;            // per cent added to the base price
    const char* Warranty; // months, "-" none
    const char* DeliveryWeeks;
    int MainQuantity; // received into the main warehouse when the previous year opened
    int ShopQuantity; // received into the shop then; 0: the shop does not carry it
};

// A line of a stock document or an invoice that names an article. Warehouse 1 is the main
// warehouse, 2 the shop.
struct StockLine {
    const char* Article; // the article's catalogue number
    int Warehouse;
    const char* Quantity;
};

// When a document was made: in the previous year on a fixed day, or in the current year a
// number of days before the installation (never before the year's first day unless Exact).
struct When {
    bool PreviousYear;
    int MonthOrDaysAgo;
    int Day;
    bool Exact = false; // current year: exactly so many days ago, also across New Year
};

struct ReceiptRow {
    When Date;
    int Supplier;
    const char* SupplierInvoice;
    const char* DeliveryNote;
    const char* Note;
    std::span<const StockLine> Lines;
};

struct IssueRow {
    When Date;
    int Customer;
    const char* Note;
    std::span<const StockLine> Lines;
};

// An invoice line: an article from the main warehouse's card, or a free line (Article
// nullptr) with its own texts and price.
struct InvoiceLineRow {
    const char* Article; // catalogue number
    const char* Quantity;
    const char* FreeName = nullptr;
    const char* FreeCategory = nullptr;
    const char* FreePrice = nullptr;
    const char* FreeUnit = nullptr;
    const char* Serial = "";
};

enum class Settlement {
    Paid,    // paid some days after issue
    Unpaid,  // due in the future
    Overdue, // due date passed, unpaid
};

struct InvoiceRow {
    When Date;
    int Customer;
    const char* Payment;
    const char* Currency; // "Kč" or "EUR"
    Settlement State;
    bool CreditNote;
    bool WrittenOff; // its article lines were written off stock with the invoice form's button
    const char* Advance;
    const char* Text;
    std::span<const InvoiceLineRow> Lines;
};

struct ComponentRow {
    const char* Article; // catalogue number
    const char* Quantity;
    const char* Note;
};

struct CalculationPartRow {
    const char* Name;
    const char* Note;
    std::span<const ComponentRow> Components;
};

std::span<const AddressRow> addresses();
std::span<const ContactRow> contacts();
std::span<const CategoryRow> categories();
std::span<const char* const> kinds();
std::span<const char* const> units();
std::span<const char* const> userTexts();
std::span<const ArticleRow> articles();
std::span<const ReceiptRow> receipts();
std::span<const IssueRow> issues();
std::span<const InvoiceRow> invoices();
const char* calculationName();
std::span<const CalculationPartRow> calculationParts();

} // namespace tvx::setup::demo
