#pragma once
// The delivery note of an invoice, in Czech or German: the firm and the customer, the day,
// the delivery text of the company settings (Czech only), one ruled line per item with its
// order number, name, quantity and unit, warranty and serial numbers, no prices; at the end
// the number of lines and the lines for the signatures of who handed and who took the goods.

#include "sales/InvoiceReport.h"

namespace tvx::sales {

struct DeliveryTexts {
    const char16_t* procedure;
    const char16_t *heading, *page, *number, *supplier, *customer, *ico, *dic, *bank, *account,
        *date, *issuedBy;
    const char16_t *colOrder, *colName, *colQuantity, *colUnit, *colWarranty, *colSerial;
    const char16_t *lines, *handed, *taken;
    bool openingText; // the company settings' delivery text above the items
};

extern const DeliveryTexts CzechDelivery;
extern const DeliveryTexts GermanDelivery;

class DeliveryNoteReport : public InvoiceReport {
public:
    DeliveryNoteReport(std::shared_ptr<const InvoiceRecords> records, int year,
                       const DeliveryTexts& texts);

private:
    void headerBand(double width);
    void detailBand(double width);
    void totalsBand(double width);

    const DeliveryTexts& T_;
};

} // namespace tvx::sales
