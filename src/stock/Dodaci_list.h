#pragma once
// The delivery note of a stock issue, in four kinds: Czech or German, with the cards' prices
// and the VAT totals or without prices. It prints the firm, the customer, the issue's items
// (with their serial numbers and warranty) and, at the end, the firm's closing text of issue
// notes (Czech notes only: the firm writes it in Czech), the issue's note and the lines for the signatures of who handed the goods over and
// who took them.
//
// Prices are the cards' base prices (SOUC:CENA, without VAT) at the time of printing; each
// line is price x quantity to 2 places, the VAT of each rate is computed from the sum of its
// lines, to 2 places.

#include "print/ViewReport.h"

#include <QString>
#include <cstdint>
#include <map>

namespace tvx::stock {

// What a delivery note takes of its issue (SKL_OUT).
struct IssueHeader {
    std::int32_t Number = 0; // SOT:KOD
    QString Shown;           // the number as shown: the accounting year's two digits, then KOD
    long long Customer = 0;  // SOT:ODBERATEL
    std::int32_t Day = 0;    // SOT:PRIJATO
    QString Invoice;         // SOT:CISLO_FAKTURY
    QString IssuedBy;        // SOT:VYSTAVIL
    QString Note;            // SOT:POZNÁMKA
};

class Dodaci_list : public print::ViewReport {
public:
    enum Kind {
        WithPrices,          // "Dodací list s cenou"
        WithoutPrices,       // "Dodací list bez ceny"
        GermanWithoutPrices, // "Dodací list bez ceny německy"
        GermanWithPrices,    // "Dodací list s cenou německy"
    };

    Dodaci_list(Kind kind, IssueHeader issue);

    // The totals of the lines printed (for the note's last page; tests read them).
    Decimal net() const { return Net_; }
    Decimal total() const;

protected:
    int OpenReport() override;
    void BeforeDetail() override;

private:
    bool german() const { return Kind_ == GermanWithoutPrices || Kind_ == GermanWithPrices; }
    bool prices() const { return Kind_ == WithPrices || Kind_ == GermanWithPrices; }
    QString tr(const char16_t* czech, const char16_t* inGerman) const;

    void pageHeader();
    void detail();
    void totals();
    void pageFooter();
    void readFirm();
    void readCustomer();
    QString vatLine(int index, bool amount) const;

    Kind Kind_;
    IssueHeader Issue_;
    QStringList Firm_;     // the firm block, line by line
    QStringList Customer_; // the customer block
    QStringList Closing_;  // the firm's closing text, as printed lines
    int Line_ = 0;
    Decimal LineTotal_;
    Decimal Net_;
    std::map<int, Decimal> Bases_; // VAT rate -> sum of its lines
};

} // namespace tvx::stock
