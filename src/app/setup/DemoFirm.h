#pragma once
// The sample firm "Ukázková firma s.r.o." in Brno: a whole data directory a new user can try
// the program on. Its users, two accounting years with their own document files, two
// warehouses, an address book, code lists, stock cards, receipts, issues, invoices and a
// calculation come from fixed tables (DemoTables.h); the dates are counted back from the day
// of installation, so an overdue invoice stays overdue and the years are this one and the
// one before.
//
// Every number agrees with the program's own rules: a card holds what its receipts brought
// minus what its issues took, its purchase-price range spans its receipts' prices, every
// invoice amount is what the invoice form computes with the year's amount rounding, and a
// written-off invoice has the issues the write-off makes. The generator checks the stock as
// it goes: a table that would issue more than a card holds is refused.

#include "runtime/values/Decimal.h"
#include "sales/VatTable.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tvx::setup {

class RecordWriter;

namespace demo {
struct When;
struct AddressRow;
} // namespace demo

class DemoFirm {
public:
    // The sample firm as of day number `today`; failures go to `writer`.
    DemoFirm(RecordWriter& writer, std::int32_t today);

    // Writes the firm into every record file of the working directory (all files are created
    // anew, those of the previous year under its per-year names).
    void write();

    // The firm's name, as the company record holds it.
    static QString firmName();

    // The firm's VAT rates: 22 and 5 from the start, 21 and 12 from 1 January 2024.
    static sales::VatTable vatTable();

private:
    struct Card {
        int Article = 0;
        int Warehouse = 1;
        Decimal Quantity, PriceMin, PriceMax, Inventory;
        std::int32_t InventoryDay = 0;
        long long Number = 0;
    };
    struct Line {
        int Card = 0;
        Decimal Quantity, Price;
    };
    struct Receipt {
        bool Previous = false;
        std::int32_t Day = 0;
        int Supplier = 0;
        QString SupplierInvoice, DeliveryNote, Note;
        std::vector<Line> Lines;
    };
    struct Issue {
        bool Previous = false;
        std::int32_t Day = 0;
        int Customer = 0;
        QString Note;
        std::vector<Line> Lines;
        int Invoice = -1; // the invoice whose write-off made the issue
    };
    struct InvoiceItem {
        QString Name, Category, Catalogue, Unit, Warranty, Serial;
        Decimal Price, Quantity;
        int Vat = 0;
    };
    struct Invoice {
        int Row = 0; // in demo::invoices()
        bool Previous = false;
        std::int32_t Day = 0;
        std::vector<InvoiceItem> Items;
        Decimal Amount;
        long long Number = 0;
    };

    std::int32_t dayOf(const demo::When& when) const;
    int cardOf(const char* catalogue, int warehouse);
    Decimal purchasePrice(int article, const Decimal& share) const;

    void planCards();
    void planReceipts();
    void planInvoices();
    void planIssues();
    void settleStock();

    void createFiles();
    void writeCompany();
    void writeVatTable();
    void writeMasterData();
    void writeAddresses();
    void writeCards();
    void writeYear(bool previous);
    void writeDocuments(bool previous);
    void writeReceipt(const Receipt& r);
    void writeInvoice(Invoice& inv);
    void writeIssue(const Issue& i);
    void writeCalculation();

    RecordWriter& Writer_;
    std::int32_t Today_;
    int Year_; // four digits
    std::vector<Card> Cards_;
    std::vector<Receipt> Receipts_;
    std::vector<Issue> Issues_;
    std::vector<Invoice> Invoices_;
    std::vector<long long> AddressNumbers_, CategoryNumbers_, KindNumbers_;
};

} // namespace tvx::setup
