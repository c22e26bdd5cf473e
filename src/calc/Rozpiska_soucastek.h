#pragma once
// "Rozpiska součástek": the items of one part of a calculation by category and name, each with
// its kind, quantity per product and unit, the card's price, the price times the quantity and
// the quantity on hand; at the end the sum of the line totals.

#include "print/ViewReport.h"

namespace tvx::calc {

class Rozpiska_soucastek : public print::ViewReport {
public:
    // The items of part `part` (KAL1:KOD) of the product `product`, whose part is named `name`.
    Rozpiska_soucastek(long long part, const QString& product, const QString& name);

protected:
    void BeforeDetail() override;

private:
    QString Product_;
    QString Part_;
    Decimal LineTotal_;
};

} // namespace tvx::calc
