#pragma once
// Stock movements: the change of a stock card's quantity that a document item causes, made in
// the same transaction that stores or deletes the item, so that the cards always hold what the
// documents say, also when the program dies half-way or another station moves the same card.
//
// The card is read again inside the transaction (never taken from a buffer that another
// station may have outdated), changed by a signed quantity and written back. A movement that
// would leave the card below zero is refused and names the card, so the caller can tell the
// user which card stands in the way; the caller then rolls the transaction back.
//
// One item inside the caller's transaction (the card file and the item's file both in it):
//
//     Transaction t; t.add(&cards); t.add(&items); t.begin(2);
//     StockMove m = receiveStock(cards, card, quantity, price);   // or issueStock(...)
//     if (!m.ok()) { t.rollback(); show(m.message()); return; }
//     items.add();                                                 // the item itself
//     t.commit();
//
// One item stored or deleted with its card change, in a transaction of its own:
//
//     StockMove m = storeItem(cards, items, StockDirection::In);   // the item in items' buffer
//     StockMove m = deleteItem(cards, items, position, StockDirection::In);
//
// A whole document deleted (or a new one cancelled after its items were entered), in a
// transaction of its own:
//
//     StockMove m = reverseDocument(cards, {&header, &items, number, StockDirection::In});
//     if (!m.ok()) show(m.message());   // nothing was deleted, no card changed
//
// The files are the card file (SOU2_DAT) and the record files of the documents: a header with
// its number in KOD and items with KOD, SOUCASTKA and MNOZSTVI (receipts and issues). They
// must be open for writing. The card file's record buffer is left holding the last card read.

#include "runtime/values/Decimal.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tvx {
class RecordFile;
} // namespace tvx

namespace tvx::stock {

// What became of a movement.
struct StockMove {
    enum Result {
        Done,      // the card was changed
        BelowZero, // refused: the card would go below zero; nothing was written
        Failed,    // a read or write of the card failed, or it does not fit its field
    };
    Result Outcome = Done;
    std::int32_t Card = 0; // the card concerned (for a refusal: the one in the way)
    QString Name;          // its name (empty when it could not be read)
    Decimal OnHand;        // its quantity before the movement
    Decimal Change;        // the signed change asked for
    int FileError = 0;     // the runtime's error code of a failed read or write
    QString ErrorText;     // the runtime's text of that error

    bool ok() const { return Outcome == Done; }
    // The Czech text for the user: which card and why.
    QString message() const;
};

// Changes card `card` by `change` (positive raises, negative lowers). When `receivedPrice` is
// given, the card's purchase-price range is widened by it: the lowest price becomes it when
// the lowest is 0 or higher, the highest when the highest is 0 or lower. The base price is
// never touched. Needs an active transaction on this thread that holds `cards` (Failed
// otherwise, nothing written).
StockMove moveStock(RecordFile& cards, std::int32_t card, const Decimal& change,
                    const std::optional<Decimal>& receivedPrice = std::nullopt);

// A received item: raises the card by `quantity` and widens its price range by `price`.
StockMove receiveStock(RecordFile& cards, std::int32_t card, const Decimal& quantity,
                       const Decimal& price);
// An issued item: lowers the card by `quantity`.
StockMove issueStock(RecordFile& cards, std::int32_t card, const Decimal& quantity);

// Which way a document's items moved the cards.
enum class StockDirection {
    In,  // a receipt: its items raised the cards
    Out, // an issue: its items lowered the cards
};

// A document whose items moved stock.
struct StockDocument {
    RecordFile* Header = nullptr; // the header file (its record with KOD = Number is deleted)
    RecordFile* Items = nullptr;  // the item file (every item with KOD = Number is deleted)
    std::int32_t Number = 0;
    StockDirection Direction = StockDirection::In;
};

// Adds the item in `items`' buffer (KOD, SOUCASTKA, MNOZSTVI and, for a receipt, CENA) and
// moves its card (In: raised, the price range widened by CENA; Out: lowered), together in one
// transaction of its own. Nothing is stored when the card refuses or anything fails. The item
// added is then the current record of `items`.
StockMove storeItem(RecordFile& cards, RecordFile& items, StockDirection direction,
                    int timeoutSeconds = 2);
// Deletes the item at `position` of `items` and takes its stock effect back, together in one
// transaction of its own; nothing is deleted when the card refuses (a received item whose
// goods were issued meanwhile) or anything fails. The price range stays as it is.
StockMove deleteItem(RecordFile& cards, RecordFile& items, std::int64_t position,
                     StockDirection direction, int timeoutSeconds = 2);

// Takes back the stock effect of every item of the document and deletes the items and the
// header, all in one transaction of its own (waiting up to `timeoutSeconds` for other
// stations). A missing header is no error (its items are still reversed and deleted). When any
// card would go below zero, or anything fails, nothing is deleted and no card changed; the
// result names the card. The files' read sequences and buffers are used.
StockMove reverseDocument(RecordFile& cards, const StockDocument& document, int timeoutSeconds = 2);

} // namespace tvx::stock
