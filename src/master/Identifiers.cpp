/*
 * Checks Czech identifiers typed on an address card and builds the question to ask when a value
 * fails. identifierQuestion picks the check by the field's name and returns text only for a
 * non-empty value that fails.
 */
#include "master/Identifiers.h"

#include <QRegularExpression>

namespace tvx::master {
namespace {

QString withoutBlanks(const QString& s)
{
    QString out = s;
    out.remove(u' ');
    return out;
}

// A VAT number of another country: two letters other than CZ first. Its form is that
// country's business.
bool foreignDic(const QString& dic)
{
    // Example: " de 123 " becomes "DE123", which counts as foreign. "DE" alone does not, because
    // it must be longer than two characters.
    const QString d = withoutBlanks(dic.trimmed()).toUpper();
    return d.size() > 2 && d[0].isLetter() && d[1].isLetter() && !d.startsWith(u"CZ");
}

} // namespace

bool icoValid(const QString& ico)
{
    const QString digits = ico.trimmed();
    static const QRegularExpression eight(QStringLiteral("^[0-9]{1,8}$"));
    if (!eight.match(digits).hasMatch())
        return false;
    // Example: 25596641 weights 2·8+5·7+5·6+9·5+6·4+6·3+4·2 = 176, and 176 mod 11 = 0, so the
    // check digit is (11−0) mod 10 = 1, which matches. "123" is checked as "00000123".
    const QString d = digits.rightJustified(8, u'0');
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (d[i].unicode() - u'0') * (8 - i);
    const int check = (11 - sum % 11) % 10;
    return d[7].unicode() - u'0' == check;
}

bool dicValid(const QString& dic)
{
    static const QRegularExpression form(QStringLiteral("^CZ[0-9]{8,10}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Inner blanks are removed first, so "CZ 123 456 78" passes.
    return form.match(withoutBlanks(dic.trimmed())).hasMatch();
}

bool pscValid(const QString& psc)
{
    // "60200" and "602 00" pass, "6020 0" does not.
    static const QRegularExpression form(QStringLiteral("^[0-9]{3} ?[0-9]{2}$"));
    return form.match(psc.trimmed()).hasMatch();
}

bool czechCountry(const QString& country)
{
    const QString c = country.trimmed().toLower();
    return c.isEmpty() || c == u"česká republika" || c == u"čr" || c == u"cz" || c == u"česko" ||
           c == u"czech republic" || c == u"czechia";
}

QString identifierQuestion(const QString& field, const QString& value, const QString& country)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    QString why;
    // Field names are compared exactly; any other name gets no question. A DIČ is asked about only
    // when it has neither the Czech form nor a foreign one.
    if (field == u"IČO" && !icoValid(v))
        why = QStringLiteral("nemá osm číslic se správnou kontrolní číslicí");
    else if (field == u"DIČ" && !dicValid(v) && !foreignDic(v))
        why = QStringLiteral("nemá tvar CZ a 8 až 10 číslic");
    else if (field == u"PSČ" && czechCountry(country) && !pscValid(v))
        why = QStringLiteral("nemá pět číslic");
    if (why.isEmpty())
        return {};
    return field + QStringLiteral(" \"") + v + QStringLiteral("\" ") + why +
           QStringLiteral(".| Chcete je přesto ponechat?");
}

} // namespace tvx::master
