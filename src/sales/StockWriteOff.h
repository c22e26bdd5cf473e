#pragma once
// The write-off of one invoice item from stock: a new stock issue for the invoice's customer
// with the item as its only line, and the stock card lowered by the item's quantity. The
// issue, its line and the card are written in one transaction: all three or none, also when
// the program dies half-way or another station moves the card or numbers an issue meanwhile.

#include "dict/Record.h"
#include "sales/FirstRecord.h"

#include <QString>

namespace tvx::sales {

struct WriteOff {
    enum Outcome {
        Done,         // the issue was written and the card lowered
        NotFound,     // no category, stock card or customer of the item's names
        Insufficient, // the card holds less than the item's quantity
        Failed,       // a file could not be read or written
    };
    Outcome Result = Done;
    long long Issue = 0; // the issue written (Done)
    QString FileName;    // the file that failed (Failed)
    int Error = 0;       // the runtime's error code (Failed)
};

// Writes item `pol` (a POL_DAT record) of invoice `fak` (a FAK_DAT record) off stock on the
// calling thread. The category, card and customer are the first records, in record order,
// named as the item's category, the item and the invoice's customer (a card of any
// warehouse). The card's quantity is checked as read inside the transaction; the issue gets
// the next number of the issue file's automatic numbering. Nothing is written unless Done.
WriteOff writeOffStock(const dict::Record& fak, const dict::Record& pol);

// The issue that already wrote item `pol` of invoice `fak` off stock: an issue of the invoice
// with a line of the item's card and quantity. 0 when there is none.
long long earlierWriteOff(const dict::Record& fak, const dict::Record& pol);

// The write-off as the invoice form offers it: asks first (naming the earlier issue when the
// item was written off before), writes off, and tells the user how it went.
void writeOffItem(const dict::Record& fak, const RecordCopy& item);

} // namespace tvx::sales
