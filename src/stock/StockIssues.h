#pragma once
// Stock issues: goods handed out of stock to a customer. The issue list, the issue form with
// its items, the item form and the print choice of the delivery notes. Each runs on the
// calling procedure thread.
//
// SKLAD_OUT started from the menu keeps a single copy (a second start brings the open list to
// the front). The forms take their request from the thread's request variable and work on the
// record in the buffer of their file: UpdatePOL_SKL_OUT on SKL_OUT, UpdateSOUCASTKY3 on
// POL_OUT (its issue is the current record of SKL_OUT). PrintSklad_out prints the issue in
// the SKL_OUT buffer.

namespace tvx::stock {

int SKLAD_OUT();         // the issue list "Výdej ze skladu"
int UpdatePOL_SKL_OUT(); // the issue form: header, items and note
int UpdateSOUCASTKY3();  // the issue-item form
int PrintSklad_out();    // the print choice of the four delivery notes

} // namespace tvx::stock
