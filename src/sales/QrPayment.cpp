/*
 * Builds a Short Payment Descriptor for bank QR payments: qrPaymentOf checks that an invoice is an
 * unpaid, non-credit transfer in CZK or EUR with a usable amount and company IBAN, and
 * paymentDescriptor turns the resulting order into the SPD text.
 */
#include "sales/QrPayment.h"

#include "sales/Iban.h"
#include "sales/InvoiceIdentity.h"

namespace tvx::sales {
namespace {

constexpr qsizetype MessageLength = 60;
constexpr qsizetype VariableSymbolLength = 10;
constexpr qsizetype AmountLength = 10; // "9999999.99"

// A value as the descriptor may carry it: no control characters, no bare separators.
QString escaped(const QString& value)
{
    // '*' separates descriptor fields and '%' starts an escape, so both are percent-encoded;
    // control characters are dropped.
    QString out;
    for (const QChar c : value) {
        if (c == u'*')
            out += QStringLiteral("%2A");
        else if (c == u'%')
            out += QStringLiteral("%25");
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

QString digitsOnly(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

QString text(const dict::Record& r, const char* field)
{
    return r[field].toText().trimmed();
}

} // namespace

QString paymentDescriptor(const PaymentOrder& order)
{
    QString spd = QStringLiteral("SPD*1.0*ACC:") + escaped(order.Iban) + QStringLiteral("*AM:") +
                  QString::fromStdString(order.Amount.rounded(2).toString(2)) +
                  QStringLiteral("*CC:") + escaped(order.Currency);
    // Keeps only digits, at most ten; an empty result omits the X-VS field.
    const QString symbol = digitsOnly(order.VariableSymbol).left(VariableSymbolLength);
    if (!symbol.isEmpty())
        spd += QStringLiteral("*X-VS:") + symbol;
    const QString message = escaped(order.Message.left(MessageLength)).trimmed();
    if (!message.isEmpty())
        spd += QStringLiteral("*MSG:") + message;
    return spd;
}

std::optional<PaymentOrder> qrPaymentOf(const dict::Record& invoice, const dict::Record& company,
                                        int year)
{
    // Only an invoice whose ZAPLACENO is exactly "0" qualifies; credit notes are skipped.
    if (text(invoice, "ZAPLACENO") != QStringLiteral("0") ||
        text(invoice, "DOBROPIS") == QStringLiteral("1"))
        return std::nullopt;
    if (text(invoice, "FORMA_UHRADY").compare(QStringLiteral("Převodem"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString currency = currencyCode(text(invoice, "MENA"));
    if (currency != QStringLiteral("CZK") && currency != QStringLiteral("EUR"))
        return std::nullopt;
    const Decimal amount = invoice["CASTKA"].toDecimal().rounded(2);
    // Zero or negative amounts are refused, as are those over ten characters: 10000000.00 has
    // eleven and fails.
    if (amount.sign() <= 0 || amount.toString(2).size() > std::size_t(AmountLength))
        return std::nullopt;
    const IbanResult iban = czechIban(company["CISLO_UCTU"].toText());
    if (!iban.ok())
        return std::nullopt;
    // The document number serves as the variable symbol and, after "FAKTURA ", as the message.
    const QString symbol = documentNumber(year, invoice["CISLO"].toInt());
    return PaymentOrder{iban.Iban, amount, currency, symbol, QStringLiteral("FAKTURA ") + symbol};
}

} // namespace tvx::sales
