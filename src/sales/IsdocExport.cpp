/*
 * Turns an invoice with its items and its firm record into an ISDOC XML document, and writes that
 * document to a .isdoc file. exportIsdoc reads the records and isdocDocument runs a Writer. The
 * Writer's prepare() checks the invoice and works out the currency, exchange rate, VAT rates, line
 * values and totals once. write() then emits, in this order: the header, both parties, for a
 * credit note a reference to the corrected invoice, the lines, the VAT breakdown, the totals and
 * the payment, all into the Writer's byte buffer. An amount in a foreign currency is written
 * twice, in that currency and in crowns at the firm's rate. correctedInvoice finds in a credit
 * note's texts which invoice it corrects.
 */
#include "sales/IsdocExport.h"

#include "runtime/values/Date.h"
#include "sales/Iban.h"
#include "sales/InvoiceIdentity.h"
#include "sales/InvoiceTotals.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>
#include <QXmlStreamWriter>
#include <map>

namespace tvx::sales {
namespace {

using dict::Record;

// Declared as the default namespace, so the elements are written without a prefix.
const QString Namespace = QStringLiteral("http://isdoc.cz/namespace/2013");
// Names the invoices' document identifiers are made under, so that exporting an invoice again
// gives it the same identifier.
const QUuid IdentifierSpace = QUuid::fromString(u"6f1c3a52-54d4-4c59-9d8a-3b0c9f6e2a71");

QString text(const Record& r, const char* field)
{
    return r[field].toText().trimmed();
}

// The year is padded to four digits and the month and day to two, joined by dashes.
QString isoDate(std::int32_t day)
{
    const date::Ymd d = date::toYmd(day);
    return QStringLiteral("%1-%2-%3")
        .arg(d.year, 4, 10, QChar(u'0'))
        .arg(d.month, 2, 10, QChar(u'0'))
        .arg(d.day, 2, 10, QChar(u'0'));
}

// The value as Decimal prints it, without rounding. Quantities and the exchange rate use this
// form.
QString plain(const Decimal& v)
{
    return QString::fromStdString(v.toString());
}

// Every amount is rounded to 2 places and always shown with exactly two decimals.
QString money(const Decimal& v)
{
    return QString::fromStdString(v.rounded(2).toString(2));
}

// The ISO code of a country: the letters a VAT number starts with, else the Czech and the
// neighbours' names; an address without a country is taken as Czech.
QString countryCode(const QString& country, const QString& vatNumber)
{
    // A VAT number wins over the country name: a DIC of "CZ" followed by digits gives "CZ",
    // whatever STAT holds.
    static const QRegularExpression prefix(QStringLiteral("^([A-Z]{2})[0-9A-Z]"));
    const QRegularExpressionMatch m = prefix.match(vatNumber.toUpper());
    if (m.hasMatch())
        return m.captured(1);
    static const std::map<QString, QString> names = {
        {QStringLiteral("ČESKÁ REPUBLIKA"), QStringLiteral("CZ")},
        {QStringLiteral("ČESKO"), QStringLiteral("CZ")},
        {QStringLiteral("ČR"), QStringLiteral("CZ")},
        {QStringLiteral("SLOVENSKO"), QStringLiteral("SK")},
        {QStringLiteral("SLOVENSKÁ REPUBLIKA"), QStringLiteral("SK")},
        {QStringLiteral("NĚMECKO"), QStringLiteral("DE")},
        {QStringLiteral("DEUTSCHLAND"), QStringLiteral("DE")},
        {QStringLiteral("RAKOUSKO"), QStringLiteral("AT")},
        {QStringLiteral("ÖSTERREICH"), QStringLiteral("AT")},
        {QStringLiteral("POLSKO"), QStringLiteral("PL")},
        {QStringLiteral("MAĎARSKO"), QStringLiteral("HU")},
    };
    // Upper-cased so that "česko" finds "ČESKO". An unknown name that is already two letters, such
    // as "it", passes on as "IT". Anything else gives an empty code.
    const QString key = country.toUpper();
    if (key.isEmpty())
        return QStringLiteral("CZ");
    const auto found = names.find(key);
    if (found != names.end())
        return found->second;
    static const QRegularExpression code(QStringLiteral("^[A-Z]{2}$"));
    return code.match(key).hasMatch() ? key : QString();
}

// "Křenová 512/12" → street "Křenová", building number "512/12"; an address without a
// trailing number keeps it all as the street.
std::pair<QString, QString> streetAndNumber(const QString& address)
{
    // The number must start with a digit and may go on with letters, digits and '/'. So "Dlouhá
    // 5a" splits into "Dlouhá" and "5a", while "Na Výsluní" stays whole as the street.
    static const QRegularExpression trailing(QStringLiteral("^(.*\\S)\\s+(\\d[\\w/]*)$"));
    const QRegularExpressionMatch m = trailing.match(address);
    return m.hasMatch() ? std::pair(m.captured(1), m.captured(2)) : std::pair(address, QString());
}

// The ISDOC code of a way of payment.
int paymentMeansCode(const QString& way)
{
    // Compared in lower case, so "Hotově" matches as well. An empty or unknown way counts as a
    // transfer.
    const QString w = way.toLower();
    if (w == QStringLiteral("hotově"))
        return 10;
    if (w == QStringLiteral("dobírka"))
        return 50;
    if (w == QStringLiteral("zálohou"))
        return 97; // set off against the advance
    return 42;     // transfer to the account
}

// Ico becomes the party's identification, and Dic becomes its tax scheme and the first source of
// its country code.
struct Party {
    QString Name, Address, Town, Postcode, Country, Ico, Dic, Phone, Email;
};

struct Line {
    // Points into the Writer's Items_, which is filled once in the constructor and never changed,
    // so the pointer stays valid while the Writer lives.
    const Record* Item;
    InvoiceLine Values;
    LineValues Amounts;
    int Rate; // the VAT rate the invoice arithmetic applied: 0 for a rate it has no column for
};

// The element writers read the currency, rate, lines and totals that prepare() sets, so write()
// runs them only after prepare() has succeeded.
class Writer {
public:
    // Out_ is declared before Xml_, so the buffer exists when the stream writer is bound to it.
    Writer(const InvoiceRecords& records, int year)
        : Invoice_(records.invoice()), Company_(records.company()), Items_(records.items()),
          CustomerEmail_(records.customerEmail()), Year_(year), Xml_(&Out_)
    {
    }

    IsdocDocument write();

private:
    QString prepare();
    void header();
    void party(const char* element, const Party& p);
    void lines();
    void taxTotal();
    void monetaryTotal();
    void paymentMeans();

    // An amount in the invoice's currency; in a foreign currency both it (element + "Curr")
    // and its value in crowns, the foreign one first or last as the format orders them.
    void amount(const QString& element, const Decimal& value, bool foreignFirst = true);
    void local(const QString& element, const Decimal& value);
    // Example: 100 EUR at a rate of 25.30 gives 2530.00 crowns.
    Decimal inCrowns(const Decimal& value) const { return (value * Rate_).rounded(2); }

    Record Invoice_, Company_;
    std::vector<Record> Items_;
    QString CustomerEmail_;
    int Year_;
    QByteArray Out_;
    QXmlStreamWriter Xml_;

    QString Currency_;
    bool Foreign_ = false;
    // Stays 1 for crowns, so CurrRate then reads "1".
    Decimal Rate_ = 1;
    VatRates Rates_;
    std::vector<Line> Lines_;
    InvoiceTotals Totals_;
    Decimal Advance_, Payable_, Rounding_;
};

QString Writer::prepare()
{
    // An invoice without items or without a day of issue makes no document, and the returned text
    // says why.
    if (Items_.empty())
        return QStringLiteral("Faktura nemá žádné položky, elektronickou fakturu z ní nelze "
                              "vytvořit.");
    if (Invoice_["VYSTAVENI"].toInt() == 0)
        return QStringLiteral("Faktura nemá datum vystavení.");
    // Any currency but CZK is foreign. Only EUR and USD have a rate in the firm record, so any
    // other currency gets a rate of 0 and fails the check below, as does a rate that is missing or
    // negative.
    Currency_ = currencyCode(text(Invoice_, "MENA"));
    Foreign_ = Currency_ != QStringLiteral("CZK");
    if (Foreign_) {
        if (Currency_ == QStringLiteral("EUR"))
            Rate_ = Company_["KURZ_EUR"].toDecimal();
        else if (Currency_ == QStringLiteral("USD"))
            Rate_ = Company_["KURZ_USD"].toDecimal();
        else
            Rate_ = 0;
        if (Rate_.sign() <= 0)
            return QStringLiteral("Pro měnu „%1“ není v nastavení firmy zadán kurz.")
                .arg(text(Invoice_, "MENA"));
    }
    const std::int32_t taxDay = Invoice_["ZD_PLNENI"].toInt();
    // The rates of the day of taxable supply, or of the day of issue when that day is 0, the same
    // choice the print makes.
    Rates_ = vatRatesOn(taxDay != 0 ? taxDay : std::int32_t(Invoice_["VYSTAVENI"].toInt()));
    std::vector<InvoiceLine> values;
    for (const Record& item : Items_) {
        const InvoiceLine v{item["NOVA_CENA"].toDecimal(), item["MNOZSTVI"].toDecimal(),
                            int(item["SLEVA"].toInt()), int(item["NOVE_DPH"].toInt())};
        // A line at any other rate is reported with rate 0, matching the arithmetic, which gave it
        // no VAT.
        const bool taxed = v.Vat == Rates_.Standard || v.Vat == Rates_.Reduced;
        Lines_.push_back({&item, v, lineValues(v, Rates_), taxed ? v.Vat : 0});
        values.push_back(v);
    }
    Advance_ = Invoice_["ZALOHA"].toDecimal();
    // The VAT totals by the invoice arithmetic; the amount to pay as the invoice holds it.
    Totals_ = invoiceTotals(values, Advance_, 0, Rates_);
    Payable_ = Invoice_["CASTKA"].toDecimal();
    // Mode 0 leaves the computed amount unrounded, so Rounding_ is how far the stored CASTKA lies
    // from the exact value: a stored 327.00 against 326.72 gives 0.28.
    Rounding_ = Payable_ - (Totals_.CELKEM_S_DPH - Advance_);
    return {};
}

void Writer::amount(const QString& element, const Decimal& value, bool foreignFirst)
{
    // In crowns only the element itself is written.
    if (!Foreign_) {
        Xml_.writeTextElement(element, money(value));
        return;
    }
    // With foreignFirst set the order is e.g. LineExtensionAmountCurr, then LineExtensionAmount in
    // crowns. Without it the Curr element comes last.
    if (foreignFirst)
        Xml_.writeTextElement(element + QStringLiteral("Curr"), money(value));
    Xml_.writeTextElement(element, money(inCrowns(value)));
    if (!foreignFirst)
        Xml_.writeTextElement(element + QStringLiteral("Curr"), money(value));
}

void Writer::local(const QString& element, const Decimal& value)
{
    // Always a single element in crowns, and a foreign value is converted at Rate_.
    Xml_.writeTextElement(element, money(Foreign_ ? inCrowns(value) : value));
}

IsdocDocument Writer::write()
{
    const QString failure = prepare();
    // On failure the document's Xml is empty and Failure holds the text. exportIsdoc tests the
    // empty Xml.
    if (!failure.isEmpty())
        return {{}, failure};
    Xml_.setAutoFormatting(true);
    Xml_.writeStartDocument();
    Xml_.writeDefaultNamespace(Namespace);
    Xml_.writeStartElement(Namespace, QStringLiteral("Invoice"));
    Xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("6.0.2"));
    header();
    party("AccountingSupplierParty",
          {text(Company_, "JMENO"), text(Company_, "ULICE"), text(Company_, "MESTO"),
           text(Company_, "PSC"), text(Company_, "STAT"), text(Company_, "ICO"),
           text(Company_, "DIC"), text(Company_, "TELEFON1"), text(Company_, "E_MAIL")});
    // The customer's e-mail is passed empty here, so its Contact can hold only the phone.
    party("AccountingCustomerParty", {text(Invoice_, "ODBERATEL"),
                                      text(Invoice_, "ULICE"),
                                      text(Invoice_, "MESTO"),
                                      text(Invoice_, "PSC"),
                                      text(Invoice_, "STAT"),
                                      text(Invoice_, "ICO"),
                                      text(Invoice_, "DIC"),
                                      text(Invoice_, "TELEFON1"),
                                      {}});
    // Only a credit note whose text names the invoice it corrects gets this reference.
    const QString original = correctedInvoice(Invoice_, Year_);
    if (!original.isEmpty()) {
        Xml_.writeStartElement(QStringLiteral("OriginalDocumentReferences"));
        Xml_.writeStartElement(QStringLiteral("OriginalDocumentReference"));
        Xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("puvodni"));
        Xml_.writeTextElement(QStringLiteral("ID"), original);
        Xml_.writeEndElement();
        Xml_.writeEndElement();
    }
    lines();
    taxTotal();
    monetaryTotal();
    paymentMeans();
    Xml_.writeEndElement();
    Xml_.writeEndDocument();
    return {Out_, {}};
}

void Writer::header()
{
    // DocumentType 2 marks a credit note and 1 an invoice. Only the text "1" in DOBROPIS counts as
    // a credit note.
    const bool credit = text(Invoice_, "DOBROPIS") == QStringLiteral("1");
    const QString number = documentNumber(Year_, Invoice_["CISLO"].toInt());
    const std::int32_t issued = std::int32_t(Invoice_["VYSTAVENI"].toInt());
    Xml_.writeTextElement(QStringLiteral("DocumentType"),
                          credit ? QStringLiteral("2") : QStringLiteral("1"));
    Xml_.writeTextElement(QStringLiteral("ID"), number);
    // The firm's ICO, the document number and the issue day are joined by '/' and hashed under
    // IdentifierSpace, so every export of that invoice gets the same UUID.
    const QString identity = text(Company_, "ICO") + u'/' + number + u'/' + isoDate(issued);
    Xml_.writeTextElement(
        QStringLiteral("UUID"),
        QUuid::createUuidV5(IdentifierSpace, identity).toString(QUuid::WithoutBraces));
    Xml_.writeTextElement(QStringLiteral("IssuingSystem"), QStringLiteral("TARVENIX"));
    Xml_.writeTextElement(QStringLiteral("IssueDate"), isoDate(issued));
    if (Invoice_["ZD_PLNENI"].toInt() != 0)
        Xml_.writeTextElement(QStringLiteral("TaxPointDate"),
                              isoDate(std::int32_t(Invoice_["ZD_PLNENI"].toInt())));
    // VAT is declared applicable exactly when the firm has a DIC.
    Xml_.writeTextElement(QStringLiteral("VATApplicable"), text(Company_, "DIC").isEmpty()
                                                               ? QStringLiteral("false")
                                                               : QStringLiteral("true"));
    Xml_.writeTextElement(QStringLiteral("ElectronicPossibilityAgreementReference"), {});
    if (!text(Invoice_, "TEXT_FAKTURY").isEmpty())
        Xml_.writeTextElement(QStringLiteral("Note"), text(Invoice_, "TEXT_FAKTURY"));
    Xml_.writeTextElement(QStringLiteral("LocalCurrencyCode"), QStringLiteral("CZK"));
    // The foreign code appears only in a foreign currency, while CurrRate is always written, as 1
    // for crowns.
    if (Foreign_)
        Xml_.writeTextElement(QStringLiteral("ForeignCurrencyCode"), Currency_);
    Xml_.writeTextElement(QStringLiteral("CurrRate"), plain(Rate_));
    Xml_.writeTextElement(QStringLiteral("RefCurrRate"), QStringLiteral("1"));
}

void Writer::party(const char* element, const Party& p)
{
    Xml_.writeStartElement(QString::fromLatin1(element));
    Xml_.writeStartElement(QStringLiteral("Party"));
    Xml_.writeStartElement(QStringLiteral("PartyIdentification"));
    Xml_.writeTextElement(QStringLiteral("ID"), p.Ico);
    Xml_.writeEndElement();
    Xml_.writeStartElement(QStringLiteral("PartyName"));
    Xml_.writeTextElement(QStringLiteral("Name"), p.Name);
    Xml_.writeEndElement();
    // An empty street or building number still produces its element, left empty.
    const auto [street, building] = streetAndNumber(p.Address);
    Xml_.writeStartElement(QStringLiteral("PostalAddress"));
    Xml_.writeTextElement(QStringLiteral("StreetName"), street);
    Xml_.writeTextElement(QStringLiteral("BuildingNumber"), building);
    Xml_.writeTextElement(QStringLiteral("CityName"), p.Town);
    Xml_.writeTextElement(QStringLiteral("PostalZone"), p.Postcode);
    Xml_.writeStartElement(QStringLiteral("Country"));
    Xml_.writeTextElement(QStringLiteral("IdentificationCode"), countryCode(p.Country, p.Dic));
    Xml_.writeTextElement(QStringLiteral("Name"), p.Country);
    Xml_.writeEndElement();
    Xml_.writeEndElement();
    // Only a party with a DIC gets a tax scheme.
    if (!p.Dic.isEmpty()) {
        Xml_.writeStartElement(QStringLiteral("PartyTaxScheme"));
        Xml_.writeTextElement(QStringLiteral("CompanyID"), p.Dic);
        Xml_.writeTextElement(QStringLiteral("TaxScheme"), QStringLiteral("VAT"));
        Xml_.writeEndElement();
    }
    if (!p.Phone.isEmpty() || !p.Email.isEmpty()) {
        Xml_.writeStartElement(QStringLiteral("Contact"));
        if (!p.Phone.isEmpty())
            Xml_.writeTextElement(QStringLiteral("Telephone"), p.Phone);
        if (!p.Email.isEmpty())
            Xml_.writeTextElement(QStringLiteral("ElectronicMail"), p.Email);
        Xml_.writeEndElement();
    }
    Xml_.writeEndElement();
    Xml_.writeEndElement();
}

void Writer::lines()
{
    Xml_.writeStartElement(QStringLiteral("InvoiceLines"));
    int id = 0;
    for (const Line& l : Lines_) {
        const Record& item = *l.Item;
        Xml_.writeStartElement(QStringLiteral("InvoiceLine"));
        // Lines are numbered from 1 in the order the items were read.
        Xml_.writeTextElement(QStringLiteral("ID"), QString::number(++id));
        Xml_.writeStartElement(QStringLiteral("InvoicedQuantity"));
        // The unitCode attribute appears only when the item has a unit.
        if (!text(item, "NOVA_MJ").isEmpty())
            Xml_.writeAttribute(QStringLiteral("unitCode"), text(item, "NOVA_MJ"));
        Xml_.writeCharacters(plain(l.Values.Quantity));
        Xml_.writeEndElement();
        amount(QStringLiteral("LineExtensionAmount"), l.Amounts.ItemTotal);
        // The amount before the discount is written only for a discounted line, as price ×
        // quantity rounded to 2 places.
        if (l.Values.Discount != 0)
            local(QStringLiteral("LineExtensionAmountBeforeDiscount"),
                  (l.Values.Price * l.Values.Quantity).rounded(2));
        amount(QStringLiteral("LineExtensionAmountTaxInclusive"), l.Amounts.ItemTotal_DPH);
        // The line's VAT, in crowns for a foreign invoice.
        local(QStringLiteral("LineExtensionTaxAmount"), l.Amounts.DPH_22 + l.Amounts.DPH_5);
        local(QStringLiteral("UnitPrice"), l.Values.Price);
        // A price of 100 at a rate of 21 gives 121.00, while a line reported with rate 0 keeps its
        // price.
        local(QStringLiteral("UnitPriceTaxInclusive"),
              (l.Values.Price + l.Values.Price * l.Rate / 100).rounded(2));
        Xml_.writeStartElement(QStringLiteral("ClassifiedTaxCategory"));
        Xml_.writeTextElement(QStringLiteral("Percent"), QString::number(l.Rate));
        Xml_.writeTextElement(QStringLiteral("VATCalculationMethod"), QStringLiteral("0"));
        Xml_.writeEndElement();
        // The discount, e.g. "Sleva 10 %", and the serial number are joined by ", " into one Note.
        QStringList notes;
        if (l.Values.Discount != 0)
            notes << QStringLiteral("Sleva %1 %").arg(l.Values.Discount);
        if (!text(item, "SERIAL_NO").isEmpty())
            notes << QStringLiteral("Výrobní číslo: ") + text(item, "SERIAL_NO");
        if (!notes.isEmpty())
            Xml_.writeTextElement(QStringLiteral("Note"), notes.join(QStringLiteral(", ")));
        Xml_.writeStartElement(QStringLiteral("Item"));
        const QString category = text(item, "NOVA_KATEGORIE");
        // The description is the category and the name joined by " - ", or the name alone.
        Xml_.writeTextElement(QStringLiteral("Description"),
                              category.isEmpty()
                                  ? text(item, "NOVY_NAZEV")
                                  : category + QStringLiteral(" - ") + text(item, "NOVY_NAZEV"));
        if (!text(item, "NOVE_OBJ_CISLO").isEmpty()) {
            Xml_.writeStartElement(QStringLiteral("SellersItemIdentification"));
            Xml_.writeTextElement(QStringLiteral("ID"), text(item, "NOVE_OBJ_CISLO"));
            Xml_.writeEndElement();
        }
        Xml_.writeEndElement();
        Xml_.writeEndElement();
    }
    Xml_.writeEndElement();
}

void Writer::taxTotal()
{
    struct Rate {
        Decimal Base, Tax;
        bool Used = false;
    };
    // std::map orders the subtotals by rate, lowest first, and rate 0 gathers every line without
    // VAT.
    std::map<int, Rate> rates;
    for (const Line& l : Lines_) {
        rates[l.Rate].Base += l.Amounts.ItemTotal;
        rates[l.Rate].Used = true;
    }
    // The VAT of a rate is the invoice's total of that rate (rounded up to tenths), not the
    // sum of the lines' VAT.
    if (rates.contains(Rates_.Standard))
        rates[Rates_.Standard].Tax = Totals_.TOTALDPH_22;
    if (rates.contains(Rates_.Reduced))
        rates[Rates_.Reduced].Tax = Totals_.TOTALDPH_5;
    // Only rates that have lines are in the map, so a rate without lines gets no subtotal.
    Xml_.writeStartElement(QStringLiteral("TaxTotal"));
    for (const auto& [percent, r] : rates) {
        Xml_.writeStartElement(QStringLiteral("TaxSubTotal"));
        amount(QStringLiteral("TaxableAmount"), r.Base);
        amount(QStringLiteral("TaxAmount"), r.Tax);
        amount(QStringLiteral("TaxInclusiveAmount"), r.Base + r.Tax);
        // Nothing has been claimed before, so the already-claimed amounts are 0 and the
        // differences equal the amounts.
        amount(QStringLiteral("AlreadyClaimedTaxableAmount"), 0);
        amount(QStringLiteral("AlreadyClaimedTaxAmount"), 0);
        amount(QStringLiteral("AlreadyClaimedTaxInclusiveAmount"), 0);
        amount(QStringLiteral("DifferenceTaxableAmount"), r.Base);
        amount(QStringLiteral("DifferenceTaxAmount"), r.Tax);
        amount(QStringLiteral("DifferenceTaxInclusiveAmount"), r.Base + r.Tax);
        Xml_.writeStartElement(QStringLiteral("TaxCategory"));
        Xml_.writeTextElement(QStringLiteral("Percent"), QString::number(percent));
        Xml_.writeEndElement();
        Xml_.writeEndElement();
    }
    // The document's VAT is the sum of the two rate totals, each rounded up to tenths.
    amount(QStringLiteral("TaxAmount"), Totals_.TOTALDPH_22 + Totals_.TOTALDPH_5);
    Xml_.writeEndElement();
}

void Writer::monetaryTotal()
{
    const Decimal& without = Totals_.CELKEM_BEZ_DPH;
    const Decimal& with = Totals_.CELKEM_S_DPH;
    Xml_.writeStartElement(QStringLiteral("LegalMonetaryTotal"));
    // In these totals the crown element comes first and the Curr element follows.
    amount(QStringLiteral("TaxExclusiveAmount"), without, false);
    amount(QStringLiteral("TaxInclusiveAmount"), with, false);
    amount(QStringLiteral("AlreadyClaimedTaxExclusiveAmount"), 0, false);
    amount(QStringLiteral("AlreadyClaimedTaxInclusiveAmount"), 0, false);
    amount(QStringLiteral("DifferenceTaxExclusiveAmount"), without, false);
    amount(QStringLiteral("DifferenceTaxInclusiveAmount"), with, false);
    // TaxInclusiveAmount − PaidDepositsAmount + PayableRoundingAmount equals PayableAmount,
    // because Rounding_ was taken as that difference.
    amount(QStringLiteral("PayableRoundingAmount"), Rounding_, false);
    amount(QStringLiteral("PaidDepositsAmount"), Advance_, false);
    amount(QStringLiteral("PayableAmount"), Payable_, false);
    Xml_.writeEndElement();
}

void Writer::paymentMeans()
{
    // A credit note is settled by the supplier: it asks the customer for no payment.
    if (text(Invoice_, "DOBROPIS") == QStringLiteral("1"))
        return;
    const int code = paymentMeansCode(text(Invoice_, "FORMA_UHRADY"));
    Xml_.writeStartElement(QStringLiteral("PaymentMeans"));
    Xml_.writeStartElement(QStringLiteral("Payment"));
    // The stored amount is used as it is, in the invoice's currency, without conversion.
    Xml_.writeTextElement(QStringLiteral("PaidAmount"), money(Payable_));
    Xml_.writeTextElement(QStringLiteral("PaymentMeansCode"), QString::number(code));
    const IbanResult account = czechIban(Company_["CISLO_UCTU"].toText());
    // Bank details only for a transfer to an account that passes its checks: a wrong account
    // on an invoice is worse than none.
    if (code == 42 && account.ok()) {
        // A due day of 0 falls back to the day of issue.
        const std::int32_t due = std::int32_t(Invoice_["SPLATNOST"].toInt());
        Xml_.writeStartElement(QStringLiteral("Details"));
        Xml_.writeTextElement(
            QStringLiteral("PaymentDueDate"),
            isoDate(due != 0 ? due : std::int32_t(Invoice_["VYSTAVENI"].toInt())));
        Xml_.writeTextElement(QStringLiteral("ID"), account.Account.withoutBank());
        Xml_.writeTextElement(QStringLiteral("BankCode"), account.Account.Bank);
        Xml_.writeTextElement(QStringLiteral("Name"), text(Company_, "BANKA"));
        Xml_.writeTextElement(QStringLiteral("IBAN"), account.Iban);
        Xml_.writeTextElement(QStringLiteral("BIC"), {});
        // The variable symbol is the document number.
        Xml_.writeTextElement(QStringLiteral("VariableSymbol"),
                              documentNumber(Year_, Invoice_["CISLO"].toInt()));
        Xml_.writeEndElement();
    }
    Xml_.writeEndElement();
    Xml_.writeEndElement();
}

} // namespace

IsdocDocument isdocDocument(const InvoiceRecords& records, int year)
{
    // A new Writer for each call, so each document starts from an empty buffer.
    return Writer(records, year).write();
}

QString isdocFileName(int year, long long number)
{
    // The document's base name followed by ".isdoc".
    return documentBaseName(year, number) + QStringLiteral(".isdoc");
}

QString correctedInvoice(const dict::Record& creditNote, int year)
{
    if (text(creditNote, "DOBROPIS") != QStringLiteral("1"))
        return {};
    // "Dobropis k faktuře č. 12" captures "12", and "faktura číslo 2600012" captures all seven
    // digits. A number of eight or more digits does not match.
    static const QRegularExpression mention(
        QStringLiteral("faktu\\w*\\s*(?:č\\.|čís\\.|číslo|no\\.|nr\\.)?\\s*(\\d{1,7})\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // TEXT_FAKTURY is searched before DODATEK, and only the first mention in each field. The first
    // usable mention wins.
    for (const char* field : {"TEXT_FAKTURY", "DODATEK"}) {
        const QRegularExpressionMatch m = mention.match(text(creditNote, field));
        if (!m.hasMatch())
            continue;
        const QString digits = m.captured(1);
        // Seven digits are taken as a full document number as they stand. Up to five digits are a
        // number within `year`, and six digits or a zero move on to the next field.
        if (digits.size() == 7)
            return digits;
        if (digits.size() <= 5 && digits.toLongLong() > 0)
            return documentNumber(year, digits.toLongLong());
    }
    return {};
}

QString exportIsdoc(const dict::Record& invoice, int year, const QString& directory,
                    QString* written)
{
    InvoiceRecords records;
    QString failure = records.read(invoice);
    if (!failure.isEmpty())
        return failure;
    const IsdocDocument doc = isdocDocument(records, year);
    // An empty Xml means prepare() refused the invoice, and its text is returned.
    if (doc.Xml.isEmpty())
        return doc.Failure;
    const QString path = QDir(directory).filePath(isdocFileName(year, invoice["CISLO"].toInt()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(doc.Xml) != doc.Xml.size() || !file.commit())
        return QStringLiteral("Soubor %1 nelze zapsat: %2.")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    // The path is reported only after a successful commit.
    if (written)
        *written = path;
    return {};
}

} // namespace tvx::sales
