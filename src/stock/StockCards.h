#pragma once
// The stock cards: the stock list of the chosen warehouse, the card form and the card made
// from a supplier-order item. Each runs on the calling procedure thread.
//
// SOUCASTKY started from the menu keeps a single copy (a second start brings the open list
// to the front). A form that puts SelectRecord into its thread's request variable gets a new
// list as a lookup: on RequestCompleted the chosen card is the current record of SOU2_DAT and
// its category and kind names are in GLOB_KATEG() and Vybrany_druh() (StockCard.h).

#include <QString>
#include <cstdint>

namespace tvx::stock {

// The stock list of the warehouse in GLO:Zvoleny_sklad.
int SOUCASTKY();
// The card form for the request in the thread's request variable, over the card in the
// SOU2_DAT record buffer.
int UpdateSOUCASTKY();

// What the supplier-order form hands to Create_sklad for a new card.
struct NewCard {
    QString Supplier;    // the supplier's name (ADR:NAZEV)
    QString Unit;        // unit of the order item
    std::int32_t Price;  // the item's price without its fraction
    QString OrderNumber; // the supplier's order number
    QString Name;        // name of the new card
    int Vat = 0;         // VAT rate in per cent
};

// The dialog "Vytvoření skladové karty": the user picks the warehouse and category, and a new
// card is added with the next free card number. RequestCompleted when a card was made.
int Create_sklad(const NewCard& card);

} // namespace tvx::stock
