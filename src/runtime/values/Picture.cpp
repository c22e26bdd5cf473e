#include "runtime/values/Picture.h"

#include "runtime/values/Date.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace tvx {

namespace {

const QChar Space = QLatin1Char(' ');

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digitValue(QChar c)
{
    return c.unicode() - u'0';
}

// Reads a run of decimal digits at `i`; -1 when there is none (or it is absurdly long).
int readInt(const QString& s, qsizetype& i)
{
    qsizetype start = i;
    int v = 0;
    while (i < s.size() && isDigit(s.at(i))) {
        if (i - start >= 6) {
            return -1;
        }
        v = v * 10 + digitValue(s.at(i));
        ++i;
    }
    return i == start ? -1 : v;
}

// Reads "~text~" at `i` into `out`; false when `i` does not start one or it is not closed.
bool readText(const QString& s, qsizetype& i, QString& out)
{
    if (i >= s.size() || s.at(i) != QLatin1Char('~')) {
        return false;
    }
    qsizetype end = s.indexOf(QLatin1Char('~'), i + 1);
    if (end < 0) {
        return false;
    }
    out = s.mid(i + 1, end - i - 1);
    i = end + 1;
    return true;
}

const QStringList& monthNames()
{
    static const QStringList names =
        QString::fromUtf8("Leden,Únor,Březen,Duben,Květen,Červen,Červenec,Srpen,"
                          "Září,Říjen,Listopad,Prosinec")
            .split(QLatin1Char(','));
    return names;
}

const QStringList& monthAbbreviations()
{
    static const QStringList names =
        QString::fromUtf8("Led,Úno,Bře,Dub,Kvě,Čvn,Čvc,Srp,Zář,Říj,Lis,Pro")
            .split(QLatin1Char(','));
    return names;
}

const QString& morningMark()
{
    static const QString s = QStringLiteral("Dop.");
    return s;
}

const QString& afternoonMark()
{
    static const QString s = QStringLiteral("Odp.");
    return s;
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Integer and fraction digits of |value| (already rounded to `places`).
void splitDigits(const Decimal& value, int places, QString& intDigits, QString& fracDigits)
{
    std::string text = value.toString(places);
    if (!text.empty() && text.front() == '-') {
        text.erase(0, 1);
    }
    auto point = text.find('.');
    intDigits = QString::fromLatin1(text.substr(0, point));
    fracDigits = point == std::string::npos ? QString()
                                            : QString::fromLatin1(text.substr(point + 1, places));
}

// How a date or time form lays out its parts, and the width of its widest text. In the parts
// `separator` stands for the picture's separator, written as itself when the picture names
// none (a form without it ignores the picture's); letters stand for the parts of the value;
// anything else is written as it is.
struct Layout {
    const char* parts;
    char separator;
    int width;
};

// Date forms by number. The letters: D two-digit day, d the day (two digits only with the
// zero-padding flag), M two-digit month, m the month (likewise), N the month's abbreviation,
// L its full name, y two-digit year, Y the whole year.
constexpr std::array<Layout, 19> DateLayouts = {{
    {"", '/', 0},        // 0
    {"M/D/y", '/', 8},   // 1
    {"M/D/Y", '/', 10},  // 2
    {"N D,Y", '/', 11},  // 3
    {"L D, Y", '/', 17}, // 4
    {"D/M/y", '/', 8},   // 5
    {"D/M/Y", '/', 10},  // 6
    {"D N y", '/', 9},   // 7
    {"D N Y", '/', 11},  // 8
    {"y/M/D", '/', 8},   // 9
    {"Y/M/D", '/', 10},  // 10
    {"yMD", '/', 6},     // 11
    {"YMD", '/', 8},     // 12
    {"M/y", '/', 5},     // 13
    {"M/Y", '/', 7},     // 14
    {"y/M", '/', 5},     // 15
    {"Y/M", '/', 7},     // 16
    {"d.m.Y", '.', 10},  // 17
    {"d. L Y", '/', 17}, // 18
}};

// Time forms by number. The letters: H two-digit hour, h the hour (two digits only with the
// zero-padding flag), T two-digit hour of the twelve-hour clock, A the morning or afternoon
// mark, M minutes, S seconds.
constexpr std::array<Layout, 9> TimeLayouts = {{
    {"", ':', 0},         // 0
    {"H:M", ':', 5},      // 1
    {"HM", ':', 4},       // 2
    {"T:M A", ':', 10},   // 3
    {"H:M:S", ':', 8},    // 4
    {"HMS", ':', 6},      // 5
    {"T:M:S A", ':', 13}, // 6
    {"h:M", ':', 5},      // 7
    {"h:M:S", ':', 8},    // 8
}};

// Writes out a layout with the picture's `separator` (null when it names none); `part` gives
// the text of a letter.
template <typename Part> QString writeLayout(const Layout& layout, QChar separator, Part part)
{
    QString out;
    for (const char* c = layout.parts; *c != 0; ++c) {
        if (*c == layout.separator && !separator.isNull()) {
            out.append(separator);
        } else if (std::isalpha(static_cast<unsigned char>(*c)) != 0) {
            out.append(part(*c));
        } else {
            out.append(QLatin1Char(*c));
        }
    }
    return out;
}

} // namespace

namespace {

// The compiled pictures of one kind of look-up (as declared, in the screen's form), shared by
// every thread. A list asks for the same few pictures for every cell of every row: the last
// ones this thread used are compared first, which costs far less than hashing the text and
// taking the lock of the shared table.
template <typename Make> const Picture* lookUp(const QString& text, Make make)
{
    struct Recent {
        QString text;
        const Picture* picture = nullptr;
        bool used = false;
    };
    thread_local std::array<Recent, 8> recent;
    thread_local std::size_t replace = 0;
    for (const Recent& r : recent) {
        // A caller's own picture text shares its characters with the copy kept here.
        if (r.used && r.text.size() == text.size() &&
            (r.text.constData() == text.constData() || r.text == text)) {
            return r.picture;
        }
    }
    // Entries are never removed, so the pointers handed out stay valid. Invalid pictures are
    // remembered too (as null) so that a bad picture is not compiled again on every call.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Picture>> cache;
    const Picture* found = nullptr;
    {
        QMutexLocker lock(&mutex);
        auto it = cache.constFind(text);
        if (it == cache.constEnd()) {
            const std::optional<Picture> p = make(text);
            it = cache.insert(text, p ? std::make_shared<const Picture>(*p) : nullptr);
        }
        found = it->get();
    }
    recent[replace] = {text, found, true};
    replace = (replace + 1) % recent.size();
    return found;
}

} // namespace

const Picture* Picture::cached(const QString& text)
{
    return lookUp(text, [](const QString& t) { return compile(t); });
}

const Picture* Picture::shown(const QString& text)
{
    return lookUp(text, [](const QString& t) -> std::optional<Picture> {
        // A distinct lambda type keeps this table apart from cached()'s.
        std::optional<Picture> p = compile(t);
        if (p) {
            p = p->onScreen();
        }
        return p;
    });
}

Picture Picture::onScreen() const
{
    Picture p = *this;
    if (m_kind == Kind::Number) {
        // Zero-filled codes without grouping keep none; implied decimals are digits only.
        if (!p.m_grouping.isNull()) {
            p.m_grouping = Space;
        }
        if (p.m_decimal != QLatin1Char('v')) {
            p.m_decimal = QLatin1Char(',');
        }
    }
    return p;
}

QString shownNumber(const Decimal& value, int places, const QString& unit)
{
    places = std::clamp(places, 0, Decimal::MaxScale);
    // Wide enough for every value a Decimal holds with its grouping: nothing is ever cut.
    static const std::array<QString, Decimal::MaxScale + 1> pictures = [] {
        std::array<QString, Decimal::MaxScale + 1> texts;
        for (int i = 0; i <= Decimal::MaxScale; ++i) {
            texts[static_cast<std::size_t>(i)] = QStringLiteral("@N-60_`%1").arg(i);
        }
        return texts;
    }();
    QString text =
        Picture::shown(pictures[static_cast<std::size_t>(places)])->format(value).trimmed();
    if (!unit.isEmpty()) {
        text += QLatin1Char(' ') + unit;
    }
    return text;
}

std::optional<Picture> Picture::compile(std::string_view utf8)
{
    return compile(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::optional<Picture> Picture::compile(const QString& text)
{
    if (text.size() < 3 || text.at(0) != QLatin1Char('@')) {
        return std::nullopt;
    }
    Picture p;
    p.m_text = text;
    const QString body = text.mid(2);
    switch (text.at(1).toUpper().unicode()) {
    case u'S': {
        qsizetype i = 0;
        int n = readInt(body, i);
        if (n < 1 || i != body.size()) {
            return std::nullopt;
        }
        p.m_kind = Kind::String;
        p.m_size = n;
        return p;
    }
    case u'N':
        return compileNumber(body, p);
    case u'P':
        return compilePattern(body, p);
    case u'D':
        p.m_kind = Kind::Date;
        return compileDateTime(body, p);
    case u'T':
        p.m_kind = Kind::Time;
        return compileDateTime(body, p);
    default:
        return std::nullopt;
    }
}

std::optional<Picture> Picture::compileNumber(const QString& s, Picture p)
{
    p.m_kind = Kind::Number;
    qsizetype i = 0;
    auto at = [&s](qsizetype k) { return k < s.size() ? s.at(k).toUpper() : QChar(); };
    if (at(i) == QLatin1Char('~') && !readText(s, i, p.m_before)) {
        return std::nullopt;
    }
    if (at(i) == QLatin1Char('-')) {
        p.m_sign = Sign::Leading;
        ++i;
    } else if (at(i) == QLatin1Char('(')) {
        p.m_sign = Sign::Parens;
        ++i;
    }
    if (at(i) == QLatin1Char('*') || at(i) == QLatin1Char('_')) {
        p.m_fill = at(i) == QLatin1Char('*') ? at(i) : Space;
        ++i;
    } else if (at(i) == QLatin1Char('0') && isDigit(at(i + 1))) {
        p.m_fill = QLatin1Char('0');
        ++i;
    }
    p.m_size = readInt(s, i);
    if (p.m_size < 1 || p.m_size > 60) {
        return std::nullopt;
    }
    // Grouping: a '.' followed by digits is the decimal point instead; a '-' not followed by
    // a decimal separator is the trailing minus.
    bool groupingGiven = true;
    auto isDecimalChar = [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char('`') || c == QLatin1Char('V');
    };
    if (at(i) == QLatin1Char('.') && !isDigit(at(i + 1))) {
        p.m_grouping = QLatin1Char('.');
        ++i;
    } else if (at(i) == QLatin1Char('_')) {
        p.m_grouping = Space;
        ++i;
    } else if (at(i) == QLatin1Char('-') && isDecimalChar(at(i + 1))) {
        p.m_grouping = QLatin1Char('-');
        ++i;
    } else {
        groupingGiven = false;
    }
    if (isDecimalChar(at(i))) {
        QChar c = at(i);
        p.m_decimal = c == QLatin1Char('`')
                          ? QLatin1Char(',')
                          : (c == QLatin1Char('V') ? QLatin1Char('v') : QLatin1Char('.'));
        ++i;
        if (isDigit(at(i))) {
            p.m_places = readInt(s, i);
        }
        if (p.m_places > Decimal::MaxScale) {
            return std::nullopt;
        }
    }
    if (!groupingGiven && p.m_fill == QLatin1Char('0')) {
        p.m_grouping = QChar(); // zero-filled numbers are codes: no grouping unless asked for
    } else if (!groupingGiven && p.m_decimal == QLatin1Char(',')) {
        p.m_grouping = QLatin1Char('.');
    }
    // Without decimals the decimal sign never shows; keep it apart from the grouping so that
    // reading "1.000" in a picture grouping by periods gives a thousand.
    if (p.m_places == 0 && p.m_decimal == p.m_grouping) {
        p.m_decimal = p.m_grouping == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    }
    if (at(i) == QLatin1Char('-') && p.m_sign != Sign::Parens) {
        p.m_sign = Sign::Trailing;
        ++i;
    } else if (at(i) == QLatin1Char(')')) {
        if (p.m_sign != Sign::Parens) {
            return std::nullopt;
        }
        ++i;
    }
    if (at(i) == QLatin1Char('~') && !readText(s, i, p.m_after)) {
        return std::nullopt;
    }
    if (at(i) == QLatin1Char('B')) {
        p.m_blank = true;
        ++i;
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    // One character for both grouping and decimals cannot be read back: "1.234.00" would
    // come back a hundred times too large.
    if (p.m_places > 0 && p.m_decimal == p.m_grouping) {
        return std::nullopt;
    }
    // A picture too narrow for zero shows every value as '#'.
    NumberText zero;
    if (p.numberCore(Decimal(), zero) < 0) {
        return std::nullopt;
    }
    return p;
}

std::optional<Picture> Picture::compilePattern(const QString& s, Picture p)
{
    p.m_kind = Kind::Pattern;
    QString body = s;
    if (body.endsWith(QLatin1String("PB"), Qt::CaseInsensitive)) {
        p.m_blank = true;
        body.chop(1);
    }
    if (!body.endsWith(QLatin1Char('P'), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    body.chop(1);
    if (!body.contains(QLatin1Char('#')) && !body.contains(QLatin1Char('<'))) {
        return std::nullopt;
    }
    p.m_pattern = body;
    p.m_size = static_cast<int>(body.size());
    return p;
}

std::optional<Picture> Picture::compileDateTime(const QString& s, Picture p)
{
    qsizetype i = 0;
    auto at = [&s](qsizetype k) { return k < s.size() ? s.at(k).toUpper() : QChar(); };
    if (at(i) == QLatin1Char('0')) {
        p.m_zeroPad = true;
        ++i;
    }
    p.m_form = readInt(s, i);
    const auto forms = p.m_kind == Kind::Date ? DateLayouts.size() : TimeLayouts.size();
    if (p.m_form < 1 || static_cast<std::size_t>(p.m_form) >= forms) {
        return std::nullopt;
    }
    QChar c = at(i);
    if (c == QLatin1Char('.') || c == QLatin1Char('-')) {
        p.m_separator = c;
        ++i;
    } else if (c == QLatin1Char('_')) {
        p.m_separator = Space;
        ++i;
    } else if (c == QLatin1Char('`')) {
        p.m_separator = QLatin1Char(',');
        ++i;
    }
    if (at(i) == QLatin1Char('B')) {
        p.m_blank = true;
        ++i;
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    return p;
}

int Picture::width() const
{
    switch (m_kind) {
    case Kind::String:
    case Kind::Pattern:
        return m_size;
    case Kind::Number:
        return static_cast<int>(m_before.size() + m_after.size()) + m_size;
    case Kind::Date:
        return DateLayouts[static_cast<std::size_t>(m_form)].width;
    case Kind::Time:
        return TimeLayouts[static_cast<std::size_t>(m_form)].width;
    }
    return 0;
}

QString Picture::padded(const QString& core) const
{
    if (m_kind == Kind::String) {
        if (core.size() == m_size) {
            return core;
        }
        // Cut or filled to the size in one allocation.
        const qsizetype kept = std::min<qsizetype>(core.size(), m_size);
        QString out(m_size, Qt::Uninitialized);
        QChar* to = std::copy_n(core.constData(), kept, out.data());
        std::fill(to, out.data() + m_size, Space);
        return out;
    }
    return core.rightJustified(width(), Space);
}

// ---------------------------------------------------------------------------------- format

QString Picture::format(const Decimal& value) const
{
    switch (m_kind) {
    case Kind::String:
        return padded(QString::fromStdString(value.toString()));
    case Kind::Number:
        return formatNumber(value);
    case Kind::Pattern:
        return formatPattern(value);
    case Kind::Date:
        return formatDate(static_cast<std::int32_t>(value.toLongLong()));
    case Kind::Time:
        return formatTime(static_cast<std::int32_t>(value.toLongLong()));
    }
    return {};
}

QString Picture::format(const QString& value) const
{
    if (m_kind == Kind::String) {
        return padded(value);
    }
    // Stored numbers are short ASCII texts: they are read without a conversion to UTF-8.
    const QString text = value.trimmed();
    char ascii[48];
    if (text.size() < qsizetype(sizeof ascii)) {
        std::size_t n = 0;
        for (QChar c : text) {
            if (c.unicode() >= 0x80) {
                break;
            }
            ascii[n++] = static_cast<char>(c.unicode());
        }
        if (n == static_cast<std::size_t>(text.size())) {
            return format(Decimal::parse(std::string_view(ascii, n)).value_or(Decimal()));
        }
    }
    return format(Decimal::parse(text.toStdString()).value_or(Decimal()));
}

int Picture::numberCore(const Decimal& rounded, NumberText& core) const
{
    // The digits, separators and signs are all ASCII: the number is written into a buffer on
    // the stack and turned into a QString once. The digits come from the mantissa: `rounded`
    // holds at most m_places decimals, and the fraction is filled with zeros to m_places (a
    // zero held with places has only zeros there).
    if (rounded.scale() > m_places) {
        return numberCore(rounded.rounded(m_places), core);
    }
    char digits[Decimal::MaxDigitsOut];
    const std::size_t count = rounded.mantissaDigits(digits);
    const auto scale = static_cast<std::size_t>(rounded.scale());
    const std::string_view intDigits =
        count > scale ? std::string_view(digits, count - scale) : std::string_view("0");
    const std::string_view fracDigits =
        count > scale ? std::string_view(digits + count - scale, scale)
                      : std::string_view(digits, rounded.isZero() ? 0 : count);
    const std::size_t fracZerosBefore = scale - fracDigits.size();
    const std::size_t fracZerosAfter = static_cast<std::size_t>(m_places) - scale;
    const std::size_t fracSize = fracZerosBefore + fracDigits.size() + fracZerosAfter;
    const bool negative = rounded.sign() < 0;
    const bool implied = m_decimal == QLatin1Char('v');
    const bool withPoint = m_places > 0 && !implied;
    const bool signBehind = m_sign == Sign::Trailing || m_sign == Sign::Parens;
    const bool signInFront = negative && m_sign != Sign::Trailing;
    const bool canGroup = !implied && !m_grouping.isNull();
    const auto size = static_cast<std::size_t>(m_size);
    // The characters besides the integer digits and their separators.
    const std::size_t rest =
        (signInFront ? 1 : 0) + (withPoint ? 1 : 0) + fracSize + (signBehind ? 1 : 0);

    // Grouped if the number fits so, else without the separators; zero fill adds the leading
    // zeros that still fit.
    std::size_t n = intDigits.size(); // integer digits, leading zeros included
    const std::size_t groupMarks = canGroup && n > 3 ? (n - 1) / 3 : 0;
    const bool group = canGroup && rest + n + groupMarks <= size;
    std::size_t marks = group ? groupMarks : 0;
    if (rest + n + marks > size) {
        return -1;
    }
    if (m_fill == QLatin1Char('0')) {
        // Each zero more is one character, and one more for a separator that starts a group.
        for (;;) {
            const std::size_t more = group && n % 3 == 0 ? 2 : 1;
            if (rest + n + marks + more > size) {
                break;
            }
            marks += more - 1;
            ++n;
        }
    }
    const std::size_t length = rest + n + marks;
    const std::size_t stars = m_fill == QLatin1Char('*') ? size - length : 0;
    char* to = std::fill_n(core.data(), stars, '*');
    if (signInFront) {
        *to++ = m_sign == Sign::Parens ? '(' : '-';
    }
    // The digits before the next separator: the first group may be shorter than three.
    const std::size_t zeros = n - intDigits.size();
    const char grouping = m_grouping.toLatin1();
    std::size_t untilMark = marks > 0 ? (n - 1) % 3 + 1 : n;
    for (std::size_t i = 0; i < n; ++i, --untilMark) {
        if (untilMark == 0) {
            *to++ = grouping;
            untilMark = 3;
        }
        *to++ = i < zeros ? '0' : intDigits[i - zeros];
    }
    if (withPoint) {
        *to++ = m_decimal.toLatin1();
    }
    to = std::fill_n(to, fracZerosBefore, '0');
    to = std::copy(fracDigits.begin(), fracDigits.end(), to);
    to = std::fill_n(to, fracZerosAfter, '0');
    if (signBehind) {
        // A positive value keeps a blank there, aligning its digits with negative ones.
        *to++ = !negative ? ' ' : (m_sign == Sign::Parens ? ')' : '-');
    }
    return static_cast<int>(to - core.data());
}

bool Picture::wholeAtOnce() const
{
    return m_kind == Kind::Number && m_places == 0 && m_fill == QLatin1Char(' ') &&
           (m_sign == Sign::None || m_sign == Sign::Leading);
}

QString Picture::formatNumber(const Decimal& value) const
{
    QString out;
    appendNumber(out, value);
    return out;
}

void Picture::appendNumber(QString& out, const Decimal& value) const
{
    const qsizetype before = out.size();
    if (m_blank && value.rounded(m_places).isZero()) {
        out.resize(before + width(), Space);
        return;
    }
    NumberText core;
    appendCore(out, core, numberCore(value, core));
}

void Picture::appendWhole(QString& out, std::int64_t value) const
{
    if (!wholeAtOnce()) {
        appendNumber(out, Decimal(value));
        return;
    }
    const qsizetype before = out.size();
    out.resize(before + width());
    writeWhole(reinterpret_cast<char16_t*>(out.data()) + before, value);
}

namespace {

// The digits of `value` (a zero has one).
std::size_t digitCount(std::uint64_t value)
{
    static constexpr auto powers = [] {
        std::array<std::uint64_t, 20> p{1};
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    std::size_t n = 1;
    while (n < powers.size() && value >= powers[n])
        ++n;
    return n;
}

} // namespace

char16_t* Picture::writeWhole(char16_t* to, std::int64_t value) const
{
    // A number that fits is never wider than the picture: the width is all there is. The
    // cell is written from its right end, the digits as they come off the value.
    char16_t* const end = to + width();
    if (m_blank && value == 0) {
        std::fill(to, end, u' ');
        return end;
    }
    const std::size_t sign = value < 0 ? 1 : 0;
    std::uint64_t magnitude =
        sign ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::size_t n = digitCount(magnitude);
    const auto size = static_cast<std::size_t>(m_size);
    if (sign + n > size) {
        std::fill(to, end, u'#');
        return end;
    }
    const bool canGroup = m_decimal != QLatin1Char('v') && !m_grouping.isNull();
    const std::size_t groupMarks = canGroup && n > 3 ? (n - 1) / 3 : 0;
    const bool group = groupMarks > 0 && sign + n + groupMarks <= size; // if it fits so
    const char16_t grouping = m_grouping.unicode();
    char16_t* at = end - m_after.size();
    std::copy_n(reinterpret_cast<const char16_t*>(m_after.constData()), m_after.size(), at);
    for (std::size_t left = n, inGroup = 0; left > 0; --left, ++inGroup, magnitude /= 10) {
        if (group && inGroup == 3) {
            *--at = grouping;
            inGroup = 0;
        }
        *--at = static_cast<char16_t>(u'0' + magnitude % 10);
    }
    if (sign > 0) {
        *--at = u'-';
    }
    at -= m_before.size();
    std::copy_n(reinterpret_cast<const char16_t*>(m_before.constData()), m_before.size(), at);
    std::fill(to, at, u' ');
    return end;
}

void Picture::appendCore(QString& out, const NumberText& core, int length) const
{
    const qsizetype all = length < 0 ? 0 : m_before.size() + length + m_after.size();
    const qsizetype w = std::max<qsizetype>(all, width());
    const qsizetype before = out.size();
    out.resize(before + w);
    writeCore(reinterpret_cast<char16_t*>(out.data()) + before, core, length, w);
}

char16_t* Picture::writeCore(char16_t* to, const NumberText& core, int length, qsizetype w) const
{
    if (length < 0) {
        return std::fill_n(to, w, u'#');
    }
    // The texts beside the number and the number, right-aligned in the width: written into
    // the text at once, as a list formats a number in every row.
    const qsizetype all = m_before.size() + length + m_after.size();
    to = std::fill_n(to, w - all, u' ');
    to = std::copy_n(reinterpret_cast<const char16_t*>(m_before.constData()), m_before.size(), to);
    to = std::copy_n(core.data(), length, to);
    return std::copy_n(reinterpret_cast<const char16_t*>(m_after.constData()), m_after.size(), to);
}

void Picture::formatInto(QString& out, const Decimal& value) const
{
    if (m_kind == Kind::Number) {
        appendNumber(out, value);
    } else {
        out += format(value);
    }
}

QString Picture::formatPattern(const Decimal& value) const
{
    Decimal r = value.rounded(0);
    if (m_blank && r.isZero()) {
        return QString(m_size, Space);
    }
    const QString overflow(m_size, QLatin1Char('#'));
    QString intDigits, fracDigits;
    splitDigits(r, 0, intDigits, fracDigits);
    const auto positions = m_pattern.count(QLatin1Char('#')) + m_pattern.count(QLatin1Char('<'));
    if (intDigits.size() > positions) {
        return overflow;
    }
    intDigits = intDigits.rightJustified(positions, QLatin1Char('0'));
    QString out;
    qsizetype next = 0;
    qsizetype lastBlank = -1;
    bool leading = true;
    for (QChar c : m_pattern) {
        if (c != QLatin1Char('#') && c != QLatin1Char('<')) {
            out.append(c);
            continue;
        }
        QChar digit = intDigits.at(next++);
        if (digit != QLatin1Char('0') || c == QLatin1Char('#')) {
            leading = false;
        }
        if (leading && c == QLatin1Char('<')) {
            lastBlank = out.size();
            out.append(Space);
        } else {
            out.append(digit);
        }
    }
    if (r.sign() < 0) {
        if (lastBlank < 0) {
            return overflow;
        }
        out[lastBlank] = QLatin1Char('-');
    }
    return out;
}

QString Picture::formatDate(std::int32_t day) const
{
    if (!date::isValid(day)) {
        return QString(width(), Space);
    }
    const date::Ymd v = date::toYmd(day);
    const auto part = [&](char c) -> QString {
        switch (c) {
        case 'D':
            return twoDigits(v.day);
        case 'd':
            return m_zeroPad ? twoDigits(v.day) : QString::number(v.day);
        case 'M':
            return twoDigits(v.month);
        case 'm':
            return m_zeroPad ? twoDigits(v.month) : QString::number(v.month);
        case 'N':
            return monthAbbreviations().at(v.month - 1);
        case 'L':
            return monthNames().at(v.month - 1);
        case 'y':
            return twoDigits(v.year % 100);
        case 'Y':
        default:
            return QString::number(v.year);
        }
    };
    return padded(writeLayout(DateLayouts[static_cast<std::size_t>(m_form)], m_separator, part));
}

QString Picture::formatTime(std::int32_t time) const
{
    if (!daytime::isValid(time)) {
        return QString(width(), Space);
    }
    const daytime::Hms v = daytime::toHms(time);
    const auto part = [&](char c) -> QString {
        switch (c) {
        case 'H':
            return twoDigits(v.hour);
        case 'h':
            return m_zeroPad ? twoDigits(v.hour) : QString::number(v.hour);
        case 'T':
            return twoDigits(v.hour % 12 == 0 ? 12 : v.hour % 12);
        case 'A':
            return v.hour < 12 ? morningMark() : afternoonMark();
        case 'M':
            return twoDigits(v.minute);
        case 'S':
        default:
            return twoDigits(v.second);
        }
    };
    return padded(writeLayout(TimeLayouts[static_cast<std::size_t>(m_form)], m_separator, part));
}

// ----------------------------------------------------------------------------------- parse

std::optional<Decimal> Picture::parse(const QString& entry) const
{
    switch (m_kind) {
    case Kind::String: {
        QString t = entry.trimmed();
        return t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t.toStdString());
    }
    case Kind::Number:
        return parseNumber(entry);
    case Kind::Pattern:
        return parsePattern(entry);
    case Kind::Date:
        return parseDate(entry);
    case Kind::Time:
        return parseTime(entry);
    }
    return std::nullopt;
}

std::optional<QString> Picture::parseText(const QString& entry) const
{
    if (m_kind == Kind::String) {
        QString t = entry;
        while (!t.isEmpty() && t.back() == Space) {
            t.chop(1);
        }
        if (t.size() > m_size) {
            return std::nullopt;
        }
        return t;
    }
    auto v = parse(entry);
    if (!v) {
        return std::nullopt;
    }
    return format(*v).trimmed();
}

Picture::Refusal Picture::refusal(const QString& entry) const
{
    Refusal why = Refusal::None;
    switch (m_kind) {
    case Kind::String:
        return parseText(entry) ? Refusal::None : Refusal::TooLong;
    case Kind::Number: {
        const auto v = parseNumber(entry, &why);
        return v && v->sign() < 0 && !allowsNegative() ? Refusal::Negative : why;
    }
    case Kind::Pattern:
        parsePattern(entry, &why);
        return why;
    case Kind::Date:
        return parseDate(entry) ? Refusal::None : Refusal::NotDate;
    case Kind::Time:
        return parseTime(entry) ? Refusal::None : Refusal::NotTime;
    }
    return why;
}

std::optional<Decimal> Picture::parseNumber(QString s, Refusal* why) const
{
    const auto refuse = [why](Refusal r) -> std::optional<Decimal> {
        if (why) {
            *why = r;
        }
        return std::nullopt;
    };
    s = s.trimmed();
    if (s.isEmpty()) {
        return Decimal();
    }
    const QString before = m_before.trimmed();
    const QString after = m_after.trimmed();
    if (!before.isEmpty() && s.startsWith(before, Qt::CaseInsensitive)) {
        s = s.mid(before.size()).trimmed();
    }
    if (!after.isEmpty() && s.endsWith(after, Qt::CaseInsensitive)) {
        s.chop(after.size());
        s = s.trimmed();
    }
    // The fill comes before the sign ("*****-3.00"), so it goes first.
    while (s.startsWith(QLatin1Char('*'))) {
        s.remove(0, 1);
    }
    bool negative = false;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    } else if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.at(0) == QLatin1Char('-');
        s = s.mid(1).trimmed();
    } else if (s.endsWith(QLatin1Char('-'))) {
        negative = true;
        s.chop(1);
        s = s.trimmed();
    }
    while (s.startsWith(QLatin1Char('*'))) {
        s.remove(0, 1);
    }
    s.remove(Space);
    s.remove(QChar(0x00A0));
    if (s.isEmpty()) {
        return refuse(Refusal::NotNumber);
    }

    QString digits;
    int fraction = -1; // digits after the decimal separator, -1 when there is none
    if (m_decimal == QLatin1Char('v')) {
        for (QChar c : s) {
            if (!isDigit(c)) {
                return refuse(Refusal::NotNumber);
            }
        }
        digits = s;
        fraction = std::min<int>(m_places, static_cast<int>(digits.size()));
    } else {
        // Which separator is the decimal one: the picture's own when present; otherwise a
        // single point or comma, unless it is the grouping character followed by exactly
        // three digits (1.234 in a picture grouping by periods is a thousand and more).
        const QChar point = QLatin1Char('.');
        const QChar comma = QLatin1Char(',');
        QChar decimal;
        if (s.count(m_decimal) == 1) {
            decimal = m_decimal;
        } else if (s.count(m_decimal) > 1) {
            if (m_decimal != m_grouping) {
                return refuse(Refusal::NotNumber);
            }
        } else {
            const QChar other = m_decimal == point ? comma : point;
            const auto n = s.count(other);
            const auto pos = s.indexOf(other);
            if (n == 1 && !(other == m_grouping && s.size() - pos - 1 == 3)) {
                decimal = other;
            }
        }
        for (qsizetype i = 0; i < s.size(); ++i) {
            QChar c = s.at(i);
            if (isDigit(c)) {
                digits.append(c);
                if (fraction >= 0) {
                    ++fraction;
                }
            } else if (!decimal.isNull() && c == decimal) {
                fraction = 0;
            } else if (fraction < 0 && (c == m_grouping || c == point || c == comma)) {
                continue; // a grouping separator before the decimal one
            } else {
                return refuse(Refusal::NotNumber);
            }
        }
    }
    if (digits.isEmpty()) {
        return refuse(Refusal::NotNumber);
    }
    if (digits.size() > 60) {
        return refuse(Refusal::TooLarge);
    }
    std::string text = digits.toStdString();
    if (fraction > 0) {
        text.insert(text.size() - static_cast<std::size_t>(fraction), 1, '.');
    }
    auto value = Decimal::parse(text);
    if (!value) {
        return refuse(Refusal::TooLarge);
    }
    const Decimal typed = negative ? -*value : *value;
    const Decimal r = typed.rounded(m_places);
    // Trailing zeros aside, decimals the picture has no places for are refused: rounding
    // them away would store another number than the one typed.
    if (r != typed) {
        return refuse(m_places == 0 ? Refusal::NotWhole : Refusal::TooManyPlaces);
    }
    NumberText core;
    if (numberCore(r, core) < 0) {
        return refuse(Refusal::TooLarge);
    }
    return r;
}

std::optional<Decimal> Picture::parsePattern(const QString& entry, Refusal* why) const
{
    const auto refuse = [why](Refusal r) -> std::optional<Decimal> {
        if (why) {
            *why = r;
        }
        return std::nullopt;
    };
    QString s = entry.trimmed();
    if (s.isEmpty()) {
        return Decimal();
    }
    QString digits;
    bool negative = false;
    for (QChar c : s) {
        if (isDigit(c)) {
            digits.append(c);
        } else if (c == QLatin1Char('-') && digits.isEmpty() && !negative) {
            negative = true;
        } else if (c == Space ||
                   (c != QLatin1Char('#') && c != QLatin1Char('<') && m_pattern.contains(c))) {
            continue; // blanks and the pattern's own literals
        } else {
            return refuse(Refusal::NotNumber);
        }
    }
    // A pattern of `<` positions shows zero without a digit ("   %"): no digits read as 0.
    if (digits.isEmpty() && !negative) {
        digits = QStringLiteral("0");
    }
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) {
        digits.remove(0, 1);
    }
    if (digits.isEmpty()) {
        return refuse(Refusal::NotNumber);
    }
    auto value = digits.size() > 30 ? std::nullopt : Decimal::parse(digits.toStdString());
    if (!value) {
        return refuse(Refusal::TooLarge);
    }
    Decimal r = negative ? -*value : *value;
    if (formatPattern(r) == QString(m_size, QLatin1Char('#'))) {
        return refuse(negative ? Refusal::Negative : Refusal::TooLarge);
    }
    return r;
}

namespace {

// Splits an entry into runs of digits and runs of letters; separators between them are
// any of ". / - ," and spaces (plus `extra`). nullopt for any other character.
std::optional<QStringList> tokens(const QString& s, QChar extra)
{
    QStringList out;
    QString current;
    int kind = 0; // 1 digits, 2 letters
    auto flush = [&] {
        if (!current.isEmpty()) {
            out.append(current);
        }
        current.clear();
        kind = 0;
    };
    for (QChar c : s) {
        int k = isDigit(c) ? 1 : (c.isLetter() ? 2 : 0);
        if (k == 0) {
            static const QString separators = QStringLiteral("./-,: ");
            if (!separators.contains(c) && c != extra) {
                return std::nullopt;
            }
            flush();
            continue;
        }
        if (k != kind) {
            flush();
        }
        kind = k;
        current.append(c);
    }
    flush();
    return out;
}

int monthFromText(const QString& t)
{
    bool ok = false;
    int n = t.toInt(&ok);
    if (ok) {
        return t.size() <= 2 ? n : 0;
    }
    for (int i = 0; i < 12; ++i) {
        if (t.compare(monthNames().at(i), Qt::CaseInsensitive) == 0 ||
            t.compare(monthAbbreviations().at(i), Qt::CaseInsensitive) == 0) {
            return i + 1;
        }
    }
    return 0;
}

int yearFromText(const QString& t)
{
    bool ok = false;
    int n = t.toInt(&ok);
    if (!ok) {
        return 0;
    }
    if (t.size() == 2) {
        return n < 50 ? 2000 + n : 1900 + n;
    }
    return t.size() == 4 ? n : 0;
}

int dayFromText(const QString& t)
{
    bool ok = false;
    int n = t.toInt(&ok);
    return ok && t.size() <= 2 ? n : 0;
}

// The order of the parts in a date layout: D day, M month, Y year.
QString dateOrder(const char* parts)
{
    QString order;
    for (const char* c = parts; *c != 0; ++c) {
        if (*c == 'D' || *c == 'd') {
            order.append(QLatin1Char('D'));
        } else if (*c == 'M' || *c == 'm' || *c == 'N' || *c == 'L') {
            order.append(QLatin1Char('M'));
        } else if (*c == 'Y' || *c == 'y') {
            order.append(QLatin1Char('Y'));
        }
    }
    return order;
}

} // namespace

std::optional<Decimal> Picture::parseDate(const QString& entry) const
{
    const QString s = entry.trimmed();
    if (s.isEmpty()) {
        return Decimal();
    }
    auto parts = tokens(s, m_separator);
    if (!parts) {
        return std::nullopt;
    }
    const QString order = dateOrder(DateLayouts[static_cast<std::size_t>(m_form)].parts);
    QStringList p = *parts;
    // The compact forms also take their digits without separators.
    if (p.size() == 1 && (m_form == 11 || m_form == 12) && (s.size() == 6 || s.size() == 8)) {
        const int yl = static_cast<int>(s.size()) - 4;
        p = QStringList{s.left(yl), s.mid(yl, 2), s.mid(yl + 2, 2)};
    }
    if (p.size() == 2 && order == QLatin1String("DMY")) {
        p.append(QString::number(date::year(date::today())));
    }
    if (p.size() != order.size()) {
        return std::nullopt;
    }
    int y = 0, m = 0, d = 1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        switch (order.at(i).unicode()) {
        case u'D':
            d = dayFromText(p.at(i));
            break;
        case u'M':
            m = monthFromText(p.at(i));
            break;
        default:
            y = yearFromText(p.at(i));
            break;
        }
    }
    std::int32_t day = date::fromYmd(y, m, d);
    if (day == date::None) {
        return std::nullopt;
    }
    return Decimal(day);
}

std::optional<Decimal> Picture::parseTime(const QString& entry) const
{
    QString s = entry.trimmed();
    if (s.isEmpty()) {
        return Decimal();
    }
    int half = 0; // 1 morning, 2 afternoon
    for (const QString* mark : {&morningMark(), &afternoonMark()}) {
        for (const QString& form : {*mark, mark->left(3)}) {
            if (half == 0 && s.endsWith(form, Qt::CaseInsensitive)) {
                half = mark == &morningMark() ? 1 : 2;
                s.chop(form.size());
                s = s.trimmed();
            }
        }
    }
    auto parts = tokens(s, m_separator);
    if (!parts || parts->isEmpty() || parts->size() > 3) {
        return std::nullopt;
    }
    QStringList p = *parts;
    if (p.size() == 1 && p.at(0).size() > 2) {
        // Digits alone: h mm [ss] with the hour taking one or two digits.
        const QString& t = p.at(0);
        if (t.size() > 6) {
            return std::nullopt;
        }
        const qsizetype hl = t.size() % 2 == 0 ? 2 : 1;
        p = QStringList{t.left(hl)};
        for (qsizetype i = hl; i < t.size(); i += 2) {
            p.append(t.mid(i, 2));
        }
    }
    int v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < p.size(); ++i) {
        bool ok = false;
        v[i] = p.at(i).toInt(&ok);
        if (!ok || p.at(i).size() > 2 || (i > 0 && p.at(i).size() != 2)) {
            return std::nullopt;
        }
    }
    if (half != 0) {
        if (v[0] < 1 || v[0] > 12) {
            return std::nullopt;
        }
        v[0] = v[0] % 12 + (half == 2 ? 12 : 0);
    }
    std::int32_t t = daytime::fromHms(v[0], v[1], v[2]);
    if (t == daytime::None) {
        return std::nullopt;
    }
    return Decimal(t);
}

} // namespace tvx
