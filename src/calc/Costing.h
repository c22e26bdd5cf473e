#pragma once
// The arithmetic of a product costing: what an item (a stock card with a quantity per product
// and a final unit price) costs, the totals of a part, the default price of a new item and the
// colours that warn of long delivery and of shortage.
//
// Every amount is an exact decimal kept to 2 places; a part of many items priced 0.10 sums to
// the exact hundredth, never to a binary approximation of it.

#include "runtime/values/Decimal.h"

#include <QString>

namespace tvx::calc {

// The price of a new item: the card's base price with its rabat (per cent) added, 2 places.
Decimal priceWithRabat(const Decimal& base, const Decimal& rabat);
// An item's quantity times its price, 2 places ("Cena celkem:").
Decimal lineTotal(const Decimal& price, const Decimal& quantity);
// The same with the card's VAT (per cent) added to the price ("Celkem s DPH:"), 2 places.
Decimal lineTotalWithVat(const Decimal& price, const Decimal& vat, const Decimal& quantity);

// The delivery term of a card (two characters of text) in weeks. A text that is not a whole
// number ("", "?", "2t") counts as 0 weeks: nothing is known about the delivery, so nothing
// is flagged as late.
int deliveryWeeks(const QString& term);
// A delivery longer than two weeks.
bool longDelivery(const QString& term);

// What one item of a part costs and needs.
struct ItemCost {
    Decimal Base;  // card price x quantity per product ("ItemTotal")
    Decimal Need;  // quantity per product x number of products ("ItemTotal2")
    Decimal Final; // (final price, or the card price while it is 0) x quantity per product
};
ItemCost costOf(const Decimal& cardPrice, const Decimal& quantity, const Decimal& finalPrice,
                long long products);

// The totals of a part: "Cena celkem bez rabatu:" and "Cena celkem s rabatem:", and the need
// of all its items for the chosen number of products.
struct PartTotals {
    Decimal Total;      // sum of the items' base values
    Decimal TotalRabat; // sum of the items' final values
    Decimal Need;       // sum of the items' needs

    void add(const ItemCost& item);
};

// Text colours of the part form's rows ("#rrggbb").
inline const QString LongDeliveryColour = QStringLiteral("#0000ff"); // blue
inline const QString ShortageColour = QStringLiteral("#ff0000");     // red

} // namespace tvx::calc
