#pragma once
// The print-choice window "Tisk" of an invoice: the four invoice layouts (Czech, with the
// exporter's preferential declaration, German, English), the Czech and the German delivery
// note of the invoice and the cash receipt voucher, each printed with the three options
// " Výběr tiskárny před tiskem", " Náhled před tiskem" and " Tisk do souboru WMF"; and the
// invoice's electronic form ("Export ISDOC") and "Odeslat e-mailem". Each button prints and
// leaves the window open; "Konec" closes it.
//
// The invoice list's "&Tisk" calls it on the list's thread with the invoice it shows:
//
//     sales::Tisk_faktury(dict::Record(fak.Decl(), fak.Buffer()));
//
// At most one window exists: a call while another thread has it open brings that one to the
// front and returns. Its placement is kept under "Tisk_faktury".

#include "dict/Record.h"
#include "sales/InvoiceMail.h"

#include <memory>

namespace tvx::sales {

class InvoiceRecords;
class InvoiceReport;

// Opens the window for the invoice in `invoice` (a FAK_DAT record; its items, the firm's
// record and the customer's e-mail are read when the window opens) of accounting year `year`
// (two digits; -1: the year logged in to). Returns when the window closes.
void Tisk_faktury(const dict::Record& invoice, int year = -1);

// The prints the window offers.
enum class InvoicePrint {
    Czech,          // Tisk_faktury_CZ "Faktura"
    Preferential,   // Tisk_faktury_PV "Faktura s preferenční větou"
    German,         // Tisk_faktury_NJ "Faktura německy"
    English,        // Tisk_faktury_ENG "Faktura anglicky"
    DeliveryCzech,  // "Dodací list k faktuře"
    DeliveryGerman, // "Dodací list k faktuře německy"
    CashVoucher,    // "Příjmový pokladní doklad"
};

// The report of `kind` over `records`; run it on a procedure thread.
std::unique_ptr<InvoiceReport>
invoiceReport(InvoicePrint kind, std::shared_ptr<const InvoiceRecords> records, int year);

// The mail program "Odeslat e-mailem" hands the invoice to: the desktop's until another is set
// (tests put their own); nullopt puts the desktop's back.
void setInvoiceMailLauncher(std::optional<MailLauncher> launcher);

// " Tisk do souboru WMF": kept while the program runs (not between sessions).
bool printsToWmf();
void setPrintsToWmf(bool on);

} // namespace tvx::sales
