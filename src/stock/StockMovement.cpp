/*
 * Keeps stock cards in step with document items by changing them only inside a transaction. Every
 * change ends in moveStock, which rereads the card by KOD, refuses a quantity below zero, widens a
 * receipt's purchase-price range and writes the card back. storeItem and deleteItem begin their
 * own transaction over the card and item files, apply the item's effect forward or backward, then
 * add or delete the item and commit. reverseDocument collects a document's items first, reverses
 * and deletes them in turn, then deletes the header. Any failure returns before commit.
 */
#include "stock/StockMovement.h"

#include "dict/Record.h"
#include "runtime/files/Errors.h"
#include "runtime/files/RecordFile.h"
#include "runtime/files/Transaction.h"
#include "runtime/values/Picture.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tvx::stock {

namespace {

QString quantityText(const Decimal& value)
{
    return shownNumber(value, 2);
}

// Keeps what the movement already holds (card, name, quantities), so message() can still name the
// card of a failed read or write.
StockMove failed(StockMove m, int code, const QString& text)
{
    m.Outcome = StockMove::Failed;
    m.FileError = code;
    m.ErrorText = text;
    return m;
}

// The runtime's last error as a failed movement.
StockMove failedInRuntime(StockMove m)
{
    return failed(std::move(m), fileerrors::code(), fileerrors::text());
}

// Reads the record whose key `key` starts with `number` in field KOD.
int readByNumber(RecordFile& file, const char* keyName, std::int32_t number)
{
    // Clearing first leaves every other field empty, so the key value is built from KOD alone. A
    // number that KOD cannot hold is reported as RecordNotFound, like a missing record, and
    // reverseItems relies on that code to skip cards that are gone.
    file.clearRecord();
    const dict::Record r(file.declaration(), file.record());
    if (r["KOD"].setInt(number) != dict::FieldStatus::Ok)
        return fileerrors::set(RecordNotFound);
    return file.get(file.declaration().keyIndex(keyName));
}

// Widens the purchase-price range of the card in `card` by `price`.
bool widenPriceRange(const dict::Record& card, const Decimal& price)
{
    const Decimal lowest = card["CENA_MIN"].toDecimal();
    const Decimal highest = card["CENA_MAX"].toDecimal();
    // A zero bound counts as no price yet. Example: with a range of 10 to 12, price 15 raises the
    // highest to 15 and price 8 lowers the lowest to 8; with a range of 0 to 0, price 5 sets both.
    // Both fields are tried, and fits stays false once either does not fit.
    bool fits = true;
    if (lowest.isZero() || lowest > price)
        fits &= card["CENA_MIN"].setDecimal(price) == dict::FieldStatus::Ok;
    if (highest.isZero() || highest < price)
        fits &= card["CENA_MAX"].setDecimal(price) == dict::FieldStatus::Ok;
    return fits;
}

// An item of a document: its position and what it moved.
struct ItemMove {
    std::int64_t Position = 0;
    std::int32_t Card = 0;
    Decimal Quantity;
};

// Every item of document `number`, in the item file's key on KOD.
int collectItems(RecordFile& items, std::int32_t number, std::vector<ItemMove>& out)
{
    // The items are collected before any is deleted, so the deletions in reverseItems do not
    // disturb this read sequence.
    items.clearRecord();
    const dict::Record r(items.declaration(), items.record());
    if (r["KOD"].setInt(number) != dict::FieldStatus::Ok)
        return NoError; // a number the items cannot hold has no items
    if (int rc = items.setFromRecord(items.declaration().keyIndex("KeyKod")); rc != NoError)
        return rc;
    int rc = NoError;
    while ((rc = items.next()) == NoError && r["KOD"].toInt() == number)
        out.push_back({items.position(), static_cast<std::int32_t>(r["SOUCASTKA"].toInt()),
                       r["MNOZSTVI"].toDecimal()});
    // Running off the end of the file (RecordNotAvailable) is a normal end of the loop, not an
    // error.
    return rc == RecordNotAvailable || rc == NoError ? NoError : rc;
}

// The stock effect of an item, taken (forward) or taken back.
StockMove moveFor(RecordFile& cards, const dict::Record& item, StockDirection direction,
                  bool forward)
{
    const auto card = static_cast<std::int32_t>(item["SOUCASTKA"].toInt());
    const Decimal quantity = item["MNOZSTVI"].toDecimal();
    // Receipts stored forward and issues taken back raise the card; issues stored forward and
    // receipts taken back lower it. Example: deleting an issued item of 4 (Out, forward false)
    // gives raise true and a change of +4.
    const bool raise = (direction == StockDirection::In) == forward;
    std::optional<Decimal> price;
    // Only a stored receipt widens the price range, and only when the item's declaration has a
    // CENA field; taking an item back leaves the range as it is.
    if (direction == StockDirection::In && forward)
        if (const auto cena = item.field("CENA"))
            price = cena->toDecimal();
    return moveStock(cards, card, raise ? quantity : -quantity, price);
}

// A transaction over `files`, begun; false with the runtime's error set when it cannot be.
bool begin(Transaction& t, std::initializer_list<RecordFile*> files, int timeoutSeconds)
{
    for (RecordFile* f : files)
        if (f == nullptr || t.add(f) != NoError)
            return false;
    return t.begin(timeoutSeconds) == NoError;
}

StockMove reverseItems(RecordFile& cards, RecordFile& items, const std::vector<ItemMove>& all,
                       StockDirection direction)
{
    for (const ItemMove& item : all) {
        // The opposite of the item's original effect: a received 5 becomes -5, and an issued 5
        // becomes +5.
        const Decimal change = direction == StockDirection::In ? -item.Quantity : item.Quantity;
        StockMove m = moveStock(cards, item.Card, change);
        // An item whose card is gone has no stock left to take back.
        if (!m.ok() && !(m.Outcome == StockMove::Failed && m.FileError == RecordNotFound))
            return m;
        // The item is reread by its collected position and deleted only after its card was
        // reversed, so a refusal leaves this item in place.
        if (items.getPosition(item.Position) != NoError || items.deleteRecord() != NoError)
            return failedInRuntime(StockMove{});
    }
    return {};
}

} // namespace

QString StockMove::message() const
{
    const QString card = Name.isEmpty() ? QStringLiteral("č. %1").arg(Card)
                                        : QStringLiteral("č. %1 „%2“").arg(Card).arg(Name);
    switch (Outcome) {
    case Done:
        return {};
    case BelowZero:
        // Change is negative for a refusal, so -Change shows the amount asked for. Example: OnHand
        // 3 and Change -5 print 3 and 5.
        return QStringLiteral("Na skladové kartě %1 je jen %2; po ubrání %3 by množství "
                              "kleslo pod nulu.")
            .arg(card, quantityText(OnHand), quantityText(-Change));
    case Failed:
        break;
    }
    return QStringLiteral("Skladovou kartu %1 nelze změnit: %2").arg(card, ErrorText);
}

StockMove moveStock(RecordFile& cards, std::int32_t card, const Decimal& change,
                    const std::optional<Decimal>& receivedPrice)
{
    StockMove m;
    m.Card = card;
    m.Change = change;
    // The check comes before any read, because the card must be reread and written inside the
    // caller's transaction, the one that also covers the item.
    if (!Transaction::activeOnThisThread())
        return failed(std::move(m), TransactionActive,
                      QStringLiteral("pohyb skladu mimo transakci"));
    // Read inside the transaction: what another station wrote last counts, not our buffer.
    if (readByNumber(cards, "KeyKod", card) != NoError)
        return failedInRuntime(std::move(m));
    const dict::Record r(cards.declaration(), cards.record());
    m.Name = r["NAZEV"].toText();
    m.OnHand = r["MNOZSTVI"].toDecimal();
    const Decimal after = m.OnHand + change;
    // Zero is allowed. Example: OnHand 2 with change -2 leaves 0, while change -3 is refused as
    // BelowZero and the card is not written.
    if (after.sign() < 0) {
        m.Outcome = StockMove::BelowZero;
        return m;
    }
    const bool fits = r["MNOZSTVI"].setDecimal(after) == dict::FieldStatus::Ok &&
                      (!receivedPrice || widenPriceRange(r, *receivedPrice));
    // A FileError of 0 marks a value too large for its field rather than a runtime error.
    if (!fits)
        return failed(std::move(m), 0, QStringLiteral("hodnota se do karty nevejde."));
    if (cards.put() != NoError)
        return failedInRuntime(std::move(m));
    return m;
}

StockMove receiveStock(RecordFile& cards, std::int32_t card, const Decimal& quantity,
                       const Decimal& price)
{
    return moveStock(cards, card, quantity, price);
}

StockMove issueStock(RecordFile& cards, std::int32_t card, const Decimal& quantity)
{
    return moveStock(cards, card, -quantity);
}

StockMove storeItem(RecordFile& cards, RecordFile& items, StockDirection direction,
                    int timeoutSeconds)
{
    // The item's values survive the transaction's start; the card is read into its own buffer.
    const std::vector<char> item(items.record(), items.record() + items.recordSize());
    Transaction t;
    if (!begin(t, {&cards, &items}, timeoutSeconds))
        return failedInRuntime(StockMove{});
    std::copy(item.begin(), item.end(), items.record());
    StockMove m =
        moveFor(cards, dict::Record(items.declaration(), items.record()), direction, true);
    if (!m.ok())
        return m;
    // The item is added only after its card changed, and one commit covers both; any refusal or
    // failure above returns before either becomes final.
    if (items.add() != NoError || t.commit() != NoError)
        return failedInRuntime(std::move(m));
    return m;
}

StockMove deleteItem(RecordFile& cards, RecordFile& items, std::int64_t position,
                     StockDirection direction, int timeoutSeconds)
{
    Transaction t;
    if (!begin(t, {&cards, &items}, timeoutSeconds))
        return failedInRuntime(StockMove{});
    // The item as stored now, not as a list once showed it.
    if (items.getPosition(position) != NoError)
        return failedInRuntime(StockMove{});
    // Passing forward false takes the stored item's effect back. A received item thus lowers its
    // card, which is refused when that stock was issued meanwhile.
    StockMove m =
        moveFor(cards, dict::Record(items.declaration(), items.record()), direction, false);
    if (!m.ok())
        return m;
    if (items.deleteRecord() != NoError || t.commit() != NoError)
        return failedInRuntime(std::move(m));
    return m;
}

StockMove reverseDocument(RecordFile& cards, const StockDocument& document, int timeoutSeconds)
{
    Transaction t;
    if (!begin(t, {&cards, document.Header, document.Items}, timeoutSeconds))
        return failedInRuntime(StockMove{});
    std::vector<ItemMove> items;
    if (collectItems(*document.Items, document.Number, items) != NoError)
        return failedInRuntime(StockMove{}); // the transaction rolls back as it ends
    StockMove m = reverseItems(cards, *document.Items, items, document.Direction);
    if (!m.ok())
        return m;
    RecordFile& header = *document.Header;
    const int rc = readByNumber(header, "KeyKod", document.Number);
    // A missing header (RecordNotFound) is passed over; any other read error, or a failed delete,
    // abandons the whole transaction.
    if ((rc != NoError && rc != RecordNotFound) || (rc == NoError && header.deleteRecord() != 0))
        return failedInRuntime(StockMove{});
    if (t.commit() != NoError)
        return failedInRuntime(StockMove{});
    return {};
}

} // namespace tvx::stock
