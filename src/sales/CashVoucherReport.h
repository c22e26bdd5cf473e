#pragma once
// The cash receipt voucher of an invoice ("Příjmový pokladní doklad"): who received the money
// (the firm) and from whom (the customer), the day, what for (the invoice), the VAT
// recapitulation of the invoice, the amount in figures and in Czech words, and the signatures
// of who issued it, who received and who paid. A credit note's refund goes out of the till: its
// voucher is the payment voucher ("Výdajový pokladní doklad") with the amount paid out.

#include "sales/InvoiceReport.h"

namespace tvx::sales {

class CashVoucherReport : public InvoiceReport {
public:
    CashVoucherReport(std::shared_ptr<const InvoiceRecords> records, int year);

    // "Slovy: …": the amount in Czech words for crowns, in figures with the currency otherwise.
    QString inWords() const;
    // The amount received or paid out (without the credit note's minus).
    Decimal paid() const;

private:
    void voucher(double width);
};

} // namespace tvx::sales
