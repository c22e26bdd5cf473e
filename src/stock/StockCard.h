#pragma once
// What a stock card (SOU2_DAT) shows beyond its stored fields, shared by the stock list, the
// card form and the reports: the average purchase price, the values of a card's quantity, the
// colours of its row, and the totals of a set of cards.
//
// All money arithmetic is exact (Decimal): a warehouse of many cards priced 0.10 and 0.20
// sums to the exact hundredth, never to a binary approximation of it.

#include "runtime/expr/Binding.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <cstdint>

namespace tvx {
class FileManager;
class RecordFile;
} // namespace tvx

namespace tvx::stock {

// Average price `Prumer`: (lowest + highest purchase price) / 2, to 2 places.
Decimal averagePrice(const Decimal& lowest, const Decimal& highest);
// A price times a quantity, to 2 places.
Decimal valueOf(const Decimal& price, const Decimal& quantity);

// Text colours of a row ("#rrggbb").
inline const QString NeverCountedColour = QStringLiteral("#0000ff");   // blue
inline const QString CountedLongAgoColour = QStringLiteral("#008080"); // teal
inline const QString CountedColour = QStringLiteral("#000000");        // black
inline const QString UnderMinimumColour = QStringLiteral("#ff0000");   // red

// The colour of a card's name by its last inventory (day number, 0 = never) on day `today`:
// blue when never counted, teal when counted 365 days ago or earlier, black otherwise.
QString nameColour(std::int32_t inventoryDay, std::int32_t today);
// A quantity below the minimum (equal is not below).
bool underMinimum(const Decimal& quantity, const Decimal& minimum);

// The count and the two values of a set of cards.
struct StockTotals {
    long long Count = 0;
    Decimal AtAverage; // sum of average price x quantity
    Decimal AtBase;    // sum of base price x quantity

    void add(const Decimal& quantity, const Decimal& lowest, const Decimal& highest,
             const Decimal& base);
};

// The totals of the cards of `file` that pass `filter` (an expression over the card's fields
// and `extra`'s names; empty: every card), read in record order. The file must be open; its
// record buffer and read sequence are used (the caller saves them). Returns 0, or the
// runtime's error code of a failed read (the totals so far are then incomplete).
int sumCards(RecordFile& file, const QString& filter, const expr::Binder* extra, StockTotals& out);

// The names stock filters use beyond the card's fields: GLO:Zvoleny_sklad, GLO:Popis_skladu
// and Prumer (the average price of the card in `cards`' record buffer).
class StockNames : public expr::MapBinder {
public:
    explicit StockNames(const FileManager& cards);
};

// The card last chosen with "&Vyber" in the stock list: its category and kind names, for the
// form that asked.
GloText<50>& GLOB_KATEG();
GloText<50>& Vybrany_druh();

} // namespace tvx::stock
