/*
 * Builds the hundred search values behind a list's scroll thumb. The name and letter tables are
 * cut from literal strings into equal-width pieces and cached on first use. The computed table is
 * made by SetLimits from the list's lowest and highest value, written in a character set sorted by
 * Windows-1250 collation weight. value maps a thumb position onto the table that the kind selects,
 * and reverses the position for a descending order.
 */
#include "ui/StepTable.h"

#include "runtime/values/Cp1250.h"

#include <algorithm>

namespace tvx::ui {

namespace {

// Cuts the text into consecutive pieces of `width` characters and drops a shorter piece at the
// end. For example, "ABCDE" at width 2 gives "AB" and "CD".
QStringList split(const QString& table, int width)
{
    QStringList out;
    for (qsizetype i = 0; i + width <= table.size(); i += width)
        out.append(table.mid(i, width));
    return out;
}

// Upper-cases by the Windows-1250 rules, going through bytes, so the letters match the charset
// that the computed table is spread over.
QString upperText(const QString& s)
{
    return cp1250::toUnicode(cp1250::upper(cp1250::fromUnicode(s)));
}

// Orders characters by the collation weight of their first Windows-1250 byte, not by their Unicode
// value.
unsigned weight(QChar c)
{
    const std::string b = cp1250::fromUnicode(QString(c));
    return cp1250::collationWeight(static_cast<unsigned char>(b.at(0)), false);
}

} // namespace

// Surname prefixes: where names of a large address book fall, a hundredth at a time. The
// entries around "LAT" (the middle) keep their places whatever is added.
const QStringList& StepTable::nameTable()
{
    // The three leading blanks make entry 0 a blank prefix, which sorts before any surname, so
    // position 0 reaches the first record.
    static const QStringList table =
        split(QStringLiteral("   ALBAMEARNBAKBATBENBIABOBBRABROBUA"
                             "CAMCARCHACHECLACOLCOOCRADANDAVDELDIADOUEDWELLEVAFERFISFOSGAR"
                             "GIBGORGRAGREHALHARHAYHENHILHOLHOWHUGJACJENJOHJONKELKIN"
                             "LAT"
                             "LEELEWLOPMACMARMASMCCMCDMILMITMOOMORMURNELNOROLIPARPATPERPET"
                             "PHIPOWPRIRAMREERICROBRODROSRUSSANSCOSHASIMSMISNYSTESTOSULTAY"
                             "THOTURWALWAR"
                             "WEIWIEWIMWOLYOR"),
              3);
    return table;
}

// Letters in quarters (blank, F, N, T); Q has only its blank and "QU", Z ends at "ZN".
const QStringList& StepTable::letterTable()
{
    // The first piece "  AFANAT" gives "  ", "AF", "AN" and "AT". B to Y give four entries each, Q
    // only two, and Z two: 4 + 23·4 + 2 + 2 = 100.
    static const QStringList table = [] {
        QString t = QStringLiteral("  AFANAT");
        for (char16_t c = u'B'; c <= u'Y'; ++c) {
            const QString l(QChar{c});
            if (c == u'Q')
                t += l + u' ' + l + u'U';
            else
                t += l + u' ' + l + u'F' + l + u'N' + l + u'T';
        }
        t += QStringLiteral("Z ZN");
        return split(t, 2);
    }();
    return table;
}

QString StepTable::charset(unsigned flags)
{
    // Numeric takes precedence over Alpha, so with both bits set only digits are used. The Alpha
    // set and the full set start with a blank, so a value that is shorter at some place ranks
    // below every letter there. stable_sort keeps the written order among characters of equal
    // weight.
    static const QString punctuation = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    QString digits = QStringLiteral("0123456789");
    QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (flags & CaseSensitive)
        letters += QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QString set;
    if (flags & Numeric)
        set = digits;
    else if (flags & Alpha)
        set = u' ' + letters;
    else
        set = u' ' + ((flags & NoPunctuation) ? QString() : punctuation) + digits + letters;
    std::stable_sort(set.begin(), set.end(),
                     [](QChar a, QChar b) { return weight(a) < weight(b); });
    return set;
}

QStringList StepTable::spread(const QString& low, const QString& high, const QString& charset)
{
    // The value is split into a shared prefix plus four characters read as a base-N number. A
    // missing character counts as index 0, and so does one not in the charset, because max turns
    // indexOf's -1 into 0.
    constexpr int Width = 4;
    qsizetype common = 0;
    while (common < low.size() && common < high.size() && low.at(common) == high.at(common))
        ++common;
    const QString prefix = low.left(common);
    const long long base = std::max<qsizetype>(charset.size(), 2);
    auto number = [&](const QString& s) {
        long long n = 0;
        for (int i = 0; i < Width; ++i) {
            const qsizetype at = i < s.size() ? charset.indexOf(s.at(i)) : 0;
            n = n * base + std::max<qsizetype>(at, 0);
        }
        return n;
    };
    // hi is never below lo, so a low that sorts after high gives 100 copies of low.
    const long long lo = number(low.mid(common)), hi = std::max(lo, number(high.mid(common)));
    QStringList out;
    for (int i = 0; i < 100; ++i) {
        // Entry 0 is lo and entry 99 is hi. For example, with the digits as charset, low "1200"
        // and high "1299" give prefix "12", lo 0 and hi 9900, and entry 1 becomes "12" + "0100".
        long long n = lo + (hi - lo) * i / 99;
        QString digits(Width, charset.isEmpty() ? QChar(u' ') : charset.front());
        for (int d = Width - 1; d >= 0; --d, n /= base)
            digits[d] = charset.at(static_cast<qsizetype>(n % base));
        out.append(prefix + digits);
    }
    return out;
}

void StepTable::SetLimits(const QString& low, const QString& high)
{
    // Without CaseSensitive the charset holds only upper-case letters, so the limits are
    // upper-cased to be found in it.
    const bool upper = !(Flags_ & CaseSensitive);
    Computed_ =
        spread(upper ? upperText(low) : low, upper ? upperText(high) : high, charset(Flags_));
}

QString StepTable::value(int pos) const
{
    const QStringList& table = Kind_ == Names     ? nameTable()
                               : Kind_ == Letters ? letterTable()
                                                  : Computed_;
    // A computed table before SetLimits is empty, so every position gives the empty text.
    if (table.isEmpty())
        return {};
    pos = std::clamp(pos, 0, 99);
    // With Descending, position 0 reads entry 99, the highest value.
    if (Flags_ & Descending)
        pos = 99 - pos;
    return table.value(pos);
}

} // namespace tvx::ui
