/*
 * Works out costing amounts as exact decimals, rounding each result to two places. costOf builds
 * an item's three values from lineTotal and the product count, and PartTotals::add sums them field
 * by field.
 */
#include "calc/Costing.h"

namespace tvx::calc {

Decimal priceWithRabat(const Decimal& base, const Decimal& rabat)
{
    // Base 200 with rabat 15 gives 0.15 × 200 + 200 = 230.00.
    return (rabat / Decimal(100) * base + base).rounded(2);
}

Decimal lineTotal(const Decimal& price, const Decimal& quantity)
{
    return (price * quantity).rounded(2);
}

Decimal lineTotalWithVat(const Decimal& price, const Decimal& vat, const Decimal& quantity)
{
    return ((vat / Decimal(100) * price + price) * quantity).rounded(2);
}

int deliveryWeeks(const QString& term)
{
    bool number = false;
    const int weeks = term.trimmed().toInt(&number);
    // " 3" gives 3, which longDelivery flags; "2t" gives 0.
    return number ? weeks : 0;
}

bool longDelivery(const QString& term)
{
    return deliveryWeeks(term) > 2;
}

ItemCost costOf(const Decimal& cardPrice, const Decimal& quantity, const Decimal& finalPrice,
                long long products)
{
    // A final price of 0 falls back to the card price for the Final value only; Base always uses
    // the card price.
    const Decimal& price = finalPrice.isZero() ? cardPrice : finalPrice;
    return {lineTotal(cardPrice, quantity), (quantity * Decimal(products)).rounded(2),
            lineTotal(price, quantity)};
}

void PartTotals::add(const ItemCost& item)
{
    Total += item.Base;
    TotalRabat += item.Final;
    Need += item.Need;
}

} // namespace tvx::calc
