#pragma once
// "Stav skladu": the stock of the chosen warehouse (GLO:Zvoleny_sklad; the first warehouse
// when none is chosen yet), its cards by category and name with quantity, unit, average
// purchase price and value at that price, totals per category and for the warehouse.
//
// The average price is (SOUC:CENA_MIN + SOUC:CENA_MAX) / 2 to 2 places, the value that price
// times SOUC:MNOZSTVI to 2 places, as the stock list shows them.

#include "print/ViewReport.h"

namespace tvx::stock {

class Stav_skladu : public print::ViewReport {
public:
    Stav_skladu();

protected:
    int OpenReport() override;
    void BeforeDetail() override;

private:
    QString Warehouse_;   // the warehouse's code
    QString Description_; // its name and description
    Decimal Prumer_;
    Decimal Value_;
};

} // namespace tvx::stock
