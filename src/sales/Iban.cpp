/*
 * Reads a Czech account text with a regular expression and checks its prefix and number with the
 * weighted mod-11 test. It then builds the IBAN from the bank code and the zero-padded parts, with
 * mod-97 check digits. ibanChecks runs that last check on any IBAN. Both public functions first
 * strip every whitespace character. czechIban reports the first rule that fails, together with
 * whatever parts it had read by then.
 */
#include "sales/Iban.h"

#include <QRegularExpression>
#include <array>

namespace tvx::sales {
namespace {

constexpr std::array<int, 10> Weights = {6, 3, 7, 9, 10, 5, 8, 4, 2, 1};

// The weighted sum of `digits` (right-aligned against the weights) is divisible by 11.
bool weightedCheckHolds(const QString& digits)
{
    // Right-aligning against the weights is the same as padding with leading zeros. A prefix "19"
    // starts at weight 8, giving 1×2 + 9×1 = 11, which passes. An empty prefix sums to 0 and
    // passes. The shape limits the parts to 10 digits, so offset never goes below zero.
    const qsizetype offset = qsizetype(Weights.size()) - digits.size();
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * Weights[std::size_t(offset + i)];
    return sum % 11 == 0;
}

// `text` with letters as numbers (A = 10 … Z = 35), taken modulo 97 digit by digit, so that
// no number grows beyond a few digits.
int mod97(const QString& text)
{
    int rest = 0;
    for (const QChar c : text) {
        const int value = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - u'A' + 10;
        // A letter stands for two decimal digits, hence ×100: "Z" (35) turns a rest r into (100r +
        // 35) mod 97.
        rest = value < 10 ? (rest * 10 + value) % 97 : (rest * 100 + value) % 97;
    }
    return rest;
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

IbanResult refused(const CzechAccount& account, const char* why)
{
    return {account, {}, QString::fromUtf8(why)};
}

} // namespace

QString CzechAccount::withoutBank() const
{
    return Prefix.isEmpty() ? Number : Prefix + u'-' + Number;
}

IbanResult czechIban(const QString& account)
{
    static const QRegularExpression shape(
        QStringLiteral("^(?:([0-9]{1,6})-)?([0-9]{2,10})/([0-9]{4})$"));
    CzechAccount a;
    const QString text = withoutBlanks(account);
    if (text.isEmpty())
        return refused(a, "Číslo účtu není vyplněno.");
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return refused(a, "Číslo účtu musí mít tvar předčíslí-číslo/kód banky, například "
                          "19-2000145399/0800 (předčíslí do 6 číslic, číslo 2 až 10 číslic, "
                          "kód banky 4 číslice).");
    a.Prefix = m.captured(1);
    a.Number = m.captured(2);
    a.Bank = m.captured(3);
    if (!weightedCheckHolds(a.Prefix))
        return refused(a, "Předčíslí účtu má chybnou kontrolní číslici.");
    // Tested before the weighted check, which an all-zero number would pass with a sum of 0.
    if (a.Number.toLongLong() == 0)
        return refused(a, "Číslo účtu nesmí být samé nuly.");
    if (!weightedCheckHolds(a.Number))
        return refused(a, "Číslo účtu má chybnou kontrolní číslici.");
    const QString bban =
        a.Bank + a.Prefix.rightJustified(6, u'0') + a.Number.rightJustified(10, u'0');
    // The rest lies in 0…96, so check is 2…98. It is padded to two digits, so 2 gives "CZ02".
    const int check = 98 - mod97(bban + QStringLiteral("CZ00"));
    return {a, QStringLiteral("CZ%1").arg(check, 2, 10, QChar(u'0')) + bban, {}};
}

bool ibanChecks(const QString& iban)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{10,30}$"));
    const QString text = withoutBlanks(iban);
    // Moving the country and check digits to the end and getting a rest of 1 is the mod 97-10
    // test. The shape wants capitals, so a lowercase IBAN fails.
    return shape.match(text).hasMatch() && mod97(text.mid(4) + text.left(4)) == 1;
}

} // namespace tvx::sales
