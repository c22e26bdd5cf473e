/*
 * Formats an invoice's number and base name from its year and number, and maps the invoice's
 * currency text to an ISO code.
 */
#include "sales/InvoiceIdentity.h"

#include <QRegularExpression>

namespace tvx::sales {

QString documentNumber(int year, long long number)
{
    // Adding 100 keeps a negative year's remainder in 0…99. The widths are minimums, so a number
    // above 99999 gives more than five digits.
    return QStringLiteral("%1%2")
        .arg(((year % 100) + 100) % 100, 2, 10, QChar(u'0'))
        .arg(number, 5, 10, QChar(u'0'));
}

QString documentBaseName(int year, long long number)
{
    return QStringLiteral("FAK_") + documentNumber(year, number);
}

QString currencyCode(const QString& currency)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Z]{3}$"));
    const QString code = currency.trimmed().toUpper();
    if (code == QStringLiteral("KČ"))
        return QStringLiteral("CZK");
    return letters.match(code).hasMatch() ? code : QString();
}

} // namespace tvx::sales
