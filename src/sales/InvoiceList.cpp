/*
 * Derives a list row's colour and the per-currency totals from an invoice's flags, currency text,
 * amount and due day. A flag counts as set only when its trimmed text is "1".
 */
#include "sales/InvoiceList.h"

namespace tvx::sales {
namespace {

bool flagSet(const dict::Record& fak, const char* field)
{
    return fak[field].toText().trimmed() == u"1";
}

int currencyOf(const dict::Record& fak)
{
    const QString mena = fak["MENA"].toText().trimmed();
    if (mena == u"Kč")
        return InvoiceListTotals::Czk;
    if (mena == u"EUR")
        return InvoiceListTotals::Eur;
    if (mena == u"USD")
        return InvoiceListTotals::Usd;
    return -1;
}

} // namespace

bool isOverdue(const dict::Record& fak, std::int32_t today)
{
    // A missing due day reads as 0, which lies before any positive today.
    return !flagSet(fak, "ZAPLACENO") && fak["SPLATNOST"].toInt() < today;
}

QString invoiceColour(const dict::Record& fak, std::int32_t today)
{
    // A credit note is orange whether it is paid or not.
    if (flagSet(fak, "DOBROPIS"))
        return CreditNoteColour;
    if (flagSet(fak, "ZAPLACENO"))
        return QString();
    return isOverdue(fak, today) ? OverdueColour : UnpaidColour;
}

void InvoiceListTotals::add(const dict::Record& fak, std::int32_t today)
{
    const int c = currencyOf(fak);
    if (c < 0)
        return;
    const Decimal amount = fak["CASTKA"].toDecimal();
    Suma[c] += amount;
    // Paid invoices and credit notes count only in Suma.
    if (flagSet(fak, "ZAPLACENO") || flagSet(fak, "DOBROPIS"))
        return;
    Nezaplaceno[c] += amount;
    if (isOverdue(fak, today))
        Posplatnosti[c] += amount;
}

} // namespace tvx::sales
