#pragma once
// What a price offer of a calculated product says: the product, its parts with what each
// costs per product without and with VAT, the customer, the firm and the terms.
//
// A part costs the sum of its items' final values (the item's final price, or the card's
// price while that is 0, times the quantity per product); its price with VAT adds each item's
// VAT at the rate of its stock card. The offer for n products is n times the price of one.

#include "runtime/values/Decimal.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tvx::calc {

struct OfferPart {
    QString Name;
    QString Note;
    Decimal Net;   // per product, without VAT
    Decimal Gross; // per product, with VAT
};

// A name and address block (the firm, the customer).
struct Party {
    QString Name, Street, Postcode, Town, Country, Ico, Dic, Phone, Email;
};

struct Offer {
    long long Number = 0; // the calculation's number
    QString Product;
    std::vector<OfferPart> Parts;
    Party Firm;
    Party Customer;
    long long Products = 1; // how many products are offered
    std::int32_t Day = 0;   // the day the offer is made
    std::int32_t ValidUntil = 0;
    QString MadeBy;

    Decimal netPerProduct() const;
    Decimal grossPerProduct() const;
    Decimal net() const { return netPerProduct() * Decimal(Products); }
    Decimal gross() const { return grossPerProduct() * Decimal(Products); }
    Decimal vat() const { return gross() - net(); }
};

// Reads calculation `number` (its name, its parts by their key, each part's items and their
// stock cards) and the firm's record into `offer`, through the thread's file managers; the
// files' positions and buffers of a calling procedure are left as they were. Returns an empty
// text, or one Czech sentence saying what could not be read.
QString readOffer(long long number, Offer& offer);

} // namespace tvx::calc
