#pragma once
// The stock side of issues. Each operation changes the issue files and the stock cards in one
// transaction, so that a card always holds what the issues say: an issued item lowers its card,
// an item taken back or a deleted issue gives the quantities back, and nothing is half-written
// when a step fails or another station moves the same card meanwhile.
//
// The file managers are the calling thread's managers of SOU2_DAT, SKL_OUT and POL_OUT, open for
// writing. No message is shown here: the caller tells the user what the result says. The card
// file's buffer is left holding the last card read.

#include "stock/StockMovement.h"

#include <cstdint>

namespace tvx {
class FileManager;
} // namespace tvx

namespace tvx::stock {

// Stores the item in `items`' record buffer as a new record and lowers its card by the item's
// quantity. The card is read inside the transaction, so a quantity another station issued
// since the form showed the card counts: issuing more than the card holds now is refused with
// BelowZero (nothing written). A failed write rolls back both (Failed, with the runtime's
// error; the item's manager has noted it).
StockMove issueItem(FileManager& cards, FileManager& items);

// Deletes the current record of `items` (an issued item, read again by its position) and gives
// its quantity back to its card. A card that no longer exists takes nothing back; the item is
// still deleted.
StockMove takeBackItem(FileManager& cards, FileManager& items);

// Deletes issue `number` (its header need not exist yet: a new issue cancelled) with all its
// items, giving every item's quantity back to its card.
StockMove deleteIssue(FileManager& cards, FileManager& issues, FileManager& items,
                      std::int32_t number);

} // namespace tvx::stock
