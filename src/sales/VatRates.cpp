#include "sales/VatRates.h"

#include "sales/VatTable.h"

#include <QRegularExpression>

namespace tvx::sales {

VatRates vatRatesOn(std::int32_t day)
{
    VatTable table;
    (void)table.read(); // on failure the default table answers and the error state stays
    return table.ratesOn(day);
}

QString vatLabel(QStringView text, const VatRates& rates)
{
    // 22 or 5 standing alone before a per-cent sign.
    static const QRegularExpression rate(QStringLiteral("(?<![0-9])(22|5)(?= ?%)"));
    QString out;
    qsizetype from = 0;
    for (auto it = rate.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QString::number(m.capturedView() == u"22" ? rates.Standard : rates.Reduced);
        from = m.capturedEnd();
    }
    out += text.mid(from);
    return out;
}

QString vatChoices(const VatRates& rates)
{
    return QStringLiteral("%1|%2|0").arg(rates.Standard).arg(rates.Reduced);
}

} // namespace tvx::sales
