#pragma once
// The invoices: the invoice list, the invoice form and the item form. Each runs on the
// calling procedure thread.
//
// FAKTURY started from the menu keeps a single copy (a second start brings the open list to
// the front). UpdateFAKTURY serves the request in the thread's request variable over the
// invoice in the FAK_DAT record buffer; UpdatePOLOZKY likewise over the item in POL_DAT's
// buffer, for the invoice in FAK_DAT's buffer.

namespace tvx::sales {

int FAKTURY();
int UpdateFAKTURY();
int UpdatePOLOZKY();

// How the invoice form was last opened from the list: 0 by "&Nová", 1 by "&Edituj". A
// customer chosen on a new invoice brings the card's payment form along.
int& invoiceFormMode();

} // namespace tvx::sales
