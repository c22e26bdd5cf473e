#pragma once
// The Czech invoice (Tisk_faktury_CZ) and the one with the exporter's preferential declaration
// (Tisk_faktury_PV): the firm and the customer, the dates, one ruled line per item with its
// VAT rate and discount, and at the end the VAT recapitulation of the standard and reduced
// rate, the advance, the rounding and "Celkem k úhradě" with the QR payment code beside them,
// the appendix and the signature lines. A credit note is headed "DOBROPIS".

#include "sales/InvoiceReport.h"

namespace tvx::sales {

class CzechInvoiceReport : public InvoiceReport {
public:
    CzechInvoiceReport(std::shared_ptr<const InvoiceRecords> records, int year, bool preferential);

private:
    void headerBand(double width);
    void detailBand(double width);
    double totalsBand(double width);
    void declaration(print::Band& band, double top, double width);

    bool Preferential_;
};

} // namespace tvx::sales
