/*
 * Holds the card arithmetic shared by the stock list, the stock report and the totals: the average
 * of the lowest and highest price, a value at a price, the inventory colour of a card's name and
 * the under-minimum test. sumCards totals the cards a filter selects. It asks the view to sum
 * products in the database, and when that is not possible it reads each card and adds it through
 * StockTotals::add. StockNames binds the chosen warehouse's globals and a computed PRUMER, so
 * filters and sums can use them.
 */
#include "stock/StockCard.h"

#include "data/FileManager.h"
#include "dict/Record.h"
#include "runtime/files/Errors.h"
#include "runtime/files/View.h"
#include "runtime/values/Cp1250.h"

namespace tvx::stock {

namespace {

constexpr int DaysOfAYear = 365;
// Places of the average price and of a card's values.
constexpr int PricePlaces = 2;
constexpr int ValuePlaces = 2;

// Field indexes of the card values the totals read, looked up once per walk.
struct CardFields {
    explicit CardFields(const FileDecl& d)
        : Quantity(d.fieldIndex("MNOZSTVI")), Lowest(d.fieldIndex("CENA_MIN")),
          Highest(d.fieldIndex("CENA_MAX")), Base(d.fieldIndex("CENA"))
    {
    }
    int Quantity, Lowest, Highest, Base;
};

} // namespace

Decimal averagePrice(const Decimal& lowest, const Decimal& highest)
{
    // Example: lowest 10 and highest 15 give 12.50.
    return ((lowest + highest) / Decimal(2)).rounded(PricePlaces);
}

Decimal valueOf(const Decimal& price, const Decimal& quantity)
{
    return (price * quantity).rounded(ValuePlaces);
}

// Day 0 means never counted. Otherwise a gap of 365 days or more counts as long ago, so a gap of
// 364 still gets CountedColour.
QString nameColour(std::int32_t inventoryDay, std::int32_t today)
{
    if (inventoryDay == 0)
        return NeverCountedColour;
    return today - inventoryDay >= DaysOfAYear ? CountedLongAgoColour : CountedColour;
}

bool underMinimum(const Decimal& quantity, const Decimal& minimum)
{
    // Equal is not under: a quantity of 5 against a minimum of 5 gives false.
    return quantity < minimum;
}

void StockTotals::add(const Decimal& quantity, const Decimal& lowest, const Decimal& highest,
                      const Decimal& base)
{
    // Each card adds its value at the average price and at the base price, each rounded on its own
    // before adding.
    ++Count;
    AtAverage += valueOf(averagePrice(lowest, highest), quantity);
    AtBase += valueOf(base, quantity);
}

int sumCards(RecordFile& file, const QString& filter, const expr::Binder* extra, StockTotals& out)
{
    View view(&file);
    if (extra)
        view.setBinder(extra);
    // A filter error is returned as it is, and out is left untouched.
    if (int rc = view.setFilter(filter); rc != 0)
        return rc;
    const CardFields f(file.declaration());
    // The database sums the values itself when it can; otherwise every card is read here.
    std::vector<Decimal> sums;
    std::int64_t count = 0;
    // Each entry sums the listed price fields, divides by the given count, rounds to PricePlaces,
    // multiplies by the quantity and rounds to ValuePlaces. This matches averagePrice with
    // valueOf, and valueOf at the base price.
    const std::vector<View::ProductSum> values = {
        {{f.Lowest, f.Highest}, 2, PricePlaces, f.Quantity, ValuePlaces}, // averagePrice x quantity
        {{f.Base}, 1, PricePlaces, f.Quantity, ValuePlaces},
    };
    // Results are added to out rather than replacing it. sums follows the order of values.
    if (view.sumProducts(values, count, sums)) {
        out.Count += count;
        out.AtAverage += sums[0];
        out.AtBase += sums[1];
        return 0;
    }
    // scan fills the file's record for each card that passes the filter and reads only the four
    // listed fields. card reads from that record.
    const dict::Record card(file.declaration(), file.record());
    return view.scan({f.Quantity, f.Lowest, f.Highest, f.Base}, [&] {
        out.add(card.field(f.Quantity).toDecimal(), card.field(f.Lowest).toDecimal(),
                card.field(f.Highest).toDecimal(), card.field(f.Base).toDecimal());
    });
}

StockNames::StockNames(const FileManager& cards)
{
    // The text is converted to cp1250 before the expression receives it.
    bind("GLO:ZVOLENY_SKLAD", expr::Binding::reader([](expr::Value& out) {
             out.setText(cp1250::fromUnicode(glo().Zvoleny_sklad.clipped()));
         }));
    bind("GLO:POPIS_SKLADU", expr::Binding::reader([](expr::Value& out) {
             out.setText(cp1250::fromUnicode(glo().Popis_skladu.clipped()));
         }));
    const FileManager* fm = &cards;
    // Only a pointer to cards is kept, so cards must outlive these bindings. PRUMER is computed
    // from whatever card is in that buffer when it is evaluated.
    bind("PRUMER", expr::Binding::reader([fm](expr::Value& out) {
             const dict::Record card(fm->Decl(), fm->Buffer());
             out.setNumber(
                 averagePrice(card["CENA_MIN"].toDecimal(), card["CENA_MAX"].toDecimal()));
         }));
}

GloText<50>& GLOB_KATEG()
{
    // A function-local static: one shared value for the whole program, created on first call.
    // Vybrany_druh below works the same way.
    static GloText<50> value;
    return value;
}

GloText<50>& Vybrany_druh()
{
    static GloText<50> value;
    return value;
}

} // namespace tvx::stock
