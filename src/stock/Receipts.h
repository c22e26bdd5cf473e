#pragma once
// Stock receipts: the receipt list, the receipt form, the receipt-item form and the printed
// receipt. Each runs on the calling procedure thread.
//
// The stock moves with the items, never with the header: an item saved with OK raises its card
// and an item deleted lowers it, each in one transaction with the item (StockMovement.h).
// Deleting a whole receipt, or cancelling a new one whose items were already entered, takes
// every item's effect back in one transaction with the deletion, or refuses naming the card in
// the way.

#include "print/ViewReport.h"

namespace tvx::stock {

// The receipt list "Příjem na sklad" (a single copy; a second start brings it to the front).
int SKLAD_IN();
// The receipt form for the request in the thread's request variable, over the SKL_IN record
// buffer (insert: the caller has primed and numbered it).
int UpdatePOL_SKL_IN();
// The receipt-item form for an insert or a view, over the POL_IN record buffer (insert: PIN:KOD
// holds the receipt's number). An item is never changed, only added or deleted.
int UpdateSOUCASTKY2();

// The printed receipt of the receipt in the SKL_IN record buffer: the firm, the supplier, the
// items by category with their exact values and the totals.
class Tisk_prijemky : public print::ViewReport {
public:
    Tisk_prijemky();

protected:
    int OpenReport() override;
    void BeforeDetail() override;

private:
    void pageHeader();
    void lines();
    void totals();

    struct Party {
        QString Name, Line, Street, Town, Country, Ico, Dic, Phone, Fax, Bank, Account, Internet,
            Mail, Web;
    };
    Party Firm_, Supplier_;
    QString Number_, Received_, IssuedBy_, Note_;
    int Line_ = 0;
    Decimal Average_, Value_;
};

} // namespace tvx::stock
