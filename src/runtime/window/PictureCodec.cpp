#include "runtime/window/PictureCodec.h"

#include <QRegularExpression>

namespace tvx::win {

namespace {

struct NumPic {
    bool ok = false;
    bool minus = false;
    int size = 0;
    int places = 0;
    QChar point = u'.';
};

NumPic numPic(const QString& pic)
{
    static const QRegularExpression re(QStringLiteral("^@[Nn](-?)(\\d+)(?:([.`])(\\d+))?$"));
    const auto m = re.match(pic);
    NumPic p;
    if (!m.hasMatch())
        return p;
    p.ok = true;
    p.minus = !m.captured(1).isEmpty();
    p.size = m.captured(2).toInt();
    p.places = m.captured(4).toInt();
    p.point = m.captured(3) == u"`" ? u',' : u'.';
    return p;
}

// Splits "-12.5" into sign, integer digits and fraction digits; false when it is no number.
bool splitNumber(QString t, QChar point, bool& neg, QString& intPart, QString& frac)
{
    t = t.trimmed();
    neg = t.startsWith(u'-');
    if (neg)
        t = t.mid(1).trimmed();
    const qsizetype dot = t.indexOf(point);
    intPart = dot < 0 ? t : t.left(dot);
    frac = dot < 0 ? QString() : t.mid(dot + 1);
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    return digits.match(intPart).hasMatch() && digits.match(frac).hasMatch();
}

QString formatNumber(const NumPic& p, const QString& stored)
{
    bool neg = false;
    QString i, f;
    if (!splitNumber(stored, u'.', neg, i, f))
        return stored;
    while (i.size() > 1 && i.startsWith(u'0'))
        i.remove(0, 1);
    if (i.isEmpty())
        i = QStringLiteral("0");
    f = f.leftJustified(p.places, u'0', true);
    QString t = (neg ? QStringLiteral("-") : QString()) + i;
    if (p.places > 0)
        t += p.point + f;
    return t.rightJustified(p.size);
}

std::optional<QString> parseNumber(const NumPic& p, const QString& typed)
{
    bool neg = false;
    QString i, f;
    if (typed.trimmed().isEmpty())
        return QStringLiteral("0");
    if (!splitNumber(typed, p.point, neg, i, f) || (neg && !p.minus) || f.size() > p.places)
        return std::nullopt;
    if (i.isEmpty() && f.isEmpty())
        return std::nullopt;
    const int shown = int(i.size()) + (p.places ? p.places + 1 : 0) + (neg ? 1 : 0);
    if (shown > p.size)
        return std::nullopt;
    QString out = (neg ? QStringLiteral("-") : QString()) + (i.isEmpty() ? QStringLiteral("0") : i);
    if (!f.isEmpty())
        out += u'.' + f;
    return out;
}

// @P…P: '#' a digit, '<' a digit or a leading blank, anything else literal.
QString patternOf(const QString& pic)
{
    return pic.mid(2, pic.size() - 3);
}

QString formatPattern(const QString& pat, const QString& stored)
{
    QString digits = stored.trimmed();
    const qsizetype slots = pat.count(u'#') + pat.count(u'<');
    digits = digits.rightJustified(slots, u'0', true);
    QString out;
    qsizetype k = 0;
    bool leading = true;
    for (QChar c : pat) {
        if (c == u'#' || c == u'<') {
            const QChar d = digits.at(k++);
            if (c == u'<' && leading && d == u'0')
                out += u' ';
            else {
                leading = false;
                out += d;
            }
        } else
            out += c;
    }
    return out;
}

std::optional<QString> parsePattern(const QString& pat, const QString& typed)
{
    QString t = typed;
    if (t.size() < pat.size())
        t = t.rightJustified(pat.size());
    if (t.size() != pat.size())
        return std::nullopt;
    QString digits;
    for (qsizetype i = 0; i < pat.size(); ++i) {
        const QChar c = pat.at(i), v = t.at(i);
        if (c == u'#' || c == u'<') {
            if (v.isDigit())
                digits += v;
            else if (v == u' ' && (c == u'<' || digits.isEmpty()))
                digits += u'0';
            else
                return std::nullopt;
        } else if (v != c && !(v == u' ' && digits.toInt() == 0))
            return std::nullopt;
    }
    return QString::number(digits.toLongLong());
}

int textWidth(const QString& pic)
{
    return pic.mid(2).toInt();
}

bool isText(const QString& pic)
{
    return pic.startsWith(u"@s", Qt::CaseInsensitive);
}
bool isPattern(const QString& pic)
{
    return pic.size() > 3 && pic.startsWith(u"@p", Qt::CaseInsensitive) &&
           pic.endsWith(u'P', Qt::CaseInsensitive);
}

} // namespace

PictureCodec PictureCodec::builtIn()
{
    PictureCodec c;
    c.format = [](const QString& pic, const QString& stored) -> QString {
        if (isText(pic))
            return stored.left(textWidth(pic));
        if (const NumPic p = numPic(pic); p.ok)
            return formatNumber(p, stored);
        if (isPattern(pic))
            return formatPattern(patternOf(pic), stored);
        return stored;
    };
    c.parse = [](const QString& pic, const QString& typed) -> std::optional<QString> {
        if (isText(pic))
            return typed.size() <= textWidth(pic) ? std::optional<QString>(typed) : std::nullopt;
        if (const NumPic p = numPic(pic); p.ok)
            return parseNumber(p, typed);
        if (isPattern(pic))
            return parsePattern(patternOf(pic), typed);
        return typed;
    };
    return c;
}

} // namespace tvx::win
