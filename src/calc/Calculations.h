#pragma once
// Product costings: the list of calculations, the calculation form with its parts, the part
// form with its items, the item form over a stock card, and the print choice of a part (the
// component report and the price offer). Each runs on the calling procedure thread; the list
// started from the menu keeps a single copy.
//
// Calculations only read the stock cards (price, rabat, VAT, quantity, delivery term); they
// never change stock.

namespace tvx::calc {

// The list "Kalkulace" (KAL_DAT).
int KALKULACE();
// The calculation form for the thread's request, over the KAL_DAT record buffer.
int UpdateKALKULACE();
// The part form for the thread's request, over the KALKPART record buffer.
int UpdateKALKULACE1();
// The item form for the thread's request, over the KAL_SOUL record buffer.
int UpdateSOUCASTKY4();
// The print choice "Tisk" of the part in the KALKPART buffer (of the calculation in the
// KAL_DAT buffer).
int PrintKALKUL();

} // namespace tvx::calc
