#pragma once
// The invoice for a customer abroad, in German (Tisk_faktury_NJ) or English
// (Tisk_faktury_ENG): the firm and the customer, the dates, one ruled line per item without
// VAT, the final amount, the exporter's declaration of the goods' origin with the place, the
// signatory and the date, the appendix and a signature line. A credit note is headed
// "GUTSCHRIFT" / "CREDIT NOTE".

#include "sales/InvoiceReport.h"

namespace tvx::sales {

// The texts of one language.
struct ForeignTexts {
    const char16_t* procedure;
    const char16_t *invoice, *creditNote, *page, *number, *supplier, *customer, *ico, *bank,
        *account, *order, *issued, *due, *issuedBy;
    const char16_t *colOrder, *colName, *colQuantity, *colPrice, *colTotal, *total;
    const char16_t *declaration1, *declaration2, *declaration3, *signature, *note;
};

extern const ForeignTexts GermanTexts;
extern const ForeignTexts EnglishTexts;

class ForeignInvoiceReport : public InvoiceReport {
public:
    ForeignInvoiceReport(std::shared_ptr<const InvoiceRecords> records, int year,
                         const ForeignTexts& texts);

private:
    void headerBand(double width);
    void detailBand(double width);
    void totalsBand(double width);

    const ForeignTexts& T_;
};

} // namespace tvx::sales
