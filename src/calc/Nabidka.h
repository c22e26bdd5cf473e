#pragma once
// "Nabídka": the price offer of a calculated product to a customer. The dialog asks for the
// customer (picked from the address book), the number of products, the date the offer is valid
// until (30 days from today unless changed) and who makes it; the report prints the firm, the
// customer, the product with its parts and the prices without and with VAT.

#include "calc/Offer.h"
#include "print/Report.h"

namespace tvx::calc {

// The offer as a printed document.
class Nabidka : public print::Report {
public:
    explicit Nabidka(Offer offer);

protected:
    int NextRecord() override;
    long long RecordsToProcess() override { return static_cast<long long>(Offer_.Parts.size()); }

private:
    Offer Offer_;
    std::size_t Next_ = 0;
    const OfferPart* Part_ = nullptr;
};

// The offer dialog for calculation `number`; RequestCompleted when an offer was printed.
int NabidkaKalkulace(long long number);

} // namespace tvx::calc
