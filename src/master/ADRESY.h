#pragma once
// The address book: the list of customers and suppliers and the card form with its contact
// persons. Both run on the calling procedure thread; started from the menu the list keeps a
// single copy. A caller that puts SelectRecord into its thread's request variable gets the list
// as a lookup: on RequestCompleted the chosen card is the current record of ADR_DAT.

namespace tvx::master {

int ADRESY();       // the list of cards
int UpdateADRESY(); // the card form for the thread's request (insert, change, view, delete)
// The form of one contact person of a card, for the thread's request, over the VIZ_DAT buffer.
int UpdateVIZ();

} // namespace tvx::master
