// The built-in functions of the expression language (their contracts are listed in
// Expression.h).

#include "runtime/expr/Node.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Wildcard.h"

#include <algorithm>

namespace tvx::expr::detail {

namespace {

std::string_view clipped(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

ValueView number(long long n)
{
    return numberView(Decimal(n));
}

// The widest text LEFT and RIGHT make. The longest text a record holds is 2048 characters;
// twice that leaves room for a joined pair, and a width typed by mistake (65535) can no longer
// make every later function work through a text of that size for each record.
constexpr long long maxWidth = 4096;

ValueView ownText(CallNode& c)
{
    return textView(c.buffer());
}

ValueView fnUpper(CallNode& c)
{
    std::string& out = c.buffer();
    out.assign(c.text(0));
    // Works byte by byte through the Windows-1250 case table, so the result has the argument's
    // length. The cast to unsigned char keeps bytes above 0x7F from becoming negative.
    for (char& ch : out) {
        ch = static_cast<char>(cp1250::upper(static_cast<unsigned char>(ch)));
    }
    return ownText(c);
}

ValueView fnLower(CallNode& c)
{
    std::string& out = c.buffer();
    out.assign(c.text(0));
    // Uses the same byte-by-byte mapping as UPPER, through the lower-case table.
    for (char& ch : out) {
        ch = static_cast<char>(cp1250::lower(static_cast<unsigned char>(ch)));
    }
    return ownText(c);
}

ValueView fnClip(CallNode& c)
{
    // Returns a view of the argument's own text, so nothing is copied.
    return textView(clipped(c.text(0)));
}

// Pads or cuts `out` to `width`, keeping its start.
void fitLeft(std::string& out, long long width)
{
    // std::max stops a negative width from converting to a huge size_t; such a width gives an
    // empty text.
    out.resize(static_cast<std::size_t>(std::max(0LL, width)), ' ');
}

ValueView fnLeft(CallNode& c)
{
    std::string_view s = c.text(0);
    // Without a width the result keeps the argument's length, so leading spaces move to the end: '
    // ab' gives 'ab  '. An explicit width is capped at maxWidth.
    long long width =
        c.argCount() > 1 ? std::min(c.integer(1), maxWidth) : static_cast<long long>(s.size());
    // find_first_not_of gives npos for an all-blank text. min turns that into size(), so the copy
    // is empty and fitLeft pads it.
    std::size_t lead = std::min(s.find_first_not_of(' '), s.size());
    std::string& out = c.buffer();
    out.assign(s.substr(lead));
    // LEFT('  abc', 2) gives lead 2 and out 'abc', which is cut to 'ab'.
    fitLeft(out, width);
    return ownText(c);
}

ValueView fnRight(CallNode& c)
{
    std::string_view s = c.text(0);
    long long width =
        c.argCount() > 1 ? std::min(c.integer(1), maxWidth) : static_cast<long long>(s.size());
    // Keeps the subtraction below non-negative and stops the size_t casts from wrapping.
    width = std::max(0LL, width);
    // Trailing spaces are dropped, then at most the last width bytes are kept and spaces are put
    // in front. RIGHT('ab  ') keeps length 4 and gives '  ab'; RIGHT('abcde', 3) gives 'cde'.
    std::string_view body = clipped(s);
    if (static_cast<long long>(body.size()) > width) {
        body = body.substr(body.size() - static_cast<std::size_t>(width));
    }
    std::string& out = c.buffer();
    // body.size() is at most width here, so the padding count is never negative.
    out.assign(static_cast<std::size_t>(width) - body.size(), ' ');
    out.append(body);
    return ownText(c);
}

ValueView fnLen(CallNode& c)
{
    // Counts every byte, trailing spaces included.
    return number(static_cast<long long>(c.text(0).size()));
}

ValueView fnSub(CallNode& c)
{
    std::string_view s = c.text(0);
    const long long length = static_cast<long long>(s.size());
    long long start = c.integer(1);
    // A negative start counts from the end, where -1 is the last character. For 'abcdef', SUB(s,
    // -2) gives start 5, count 2 and 'ef'.
    if (start < 0) {
        start = length + start + 1;
    }
    // Without a count, the rest of the text from start is taken. integer() clamps to 10^15, so
    // start + count cannot overflow.
    long long count = c.argCount() > 2 ? c.integer(2) : length - start + 1;
    // The window is cut to 1..length, so SUB('abcdef', 0, 3) gives first 1, last 2 and 'ab'. A
    // start past the end or a count of zero or less gives empty text.
    long long first = std::max(start, 1LL);
    long long last = std::min(start + count - 1, length);
    if (count <= 0 || first > last) {
        return textView({});
    }
    // The result is a view into the argument's text, not a copy.
    return textView(
        s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

ValueView fnInstring(CallNode& c)
{
    // The arguments are the text sought, the text searched, then step and start. A step of 0
    // counts as 1.
    std::string_view sub = c.text(0);
    std::string_view s = c.text(1);
    long long step = c.argCount() > 2 ? c.integer(2) : 1;
    long long start = c.argCount() > 3 ? c.integer(3) : 1;
    if (step == 0) {
        step = 1;
    }
    const long long n = static_cast<long long>(sub.size());
    // lastStart is the last 1-based position where sub still fits. An empty sub, or one longer
    // than s, gives 0 at once.
    const long long lastStart = static_cast<long long>(s.size()) - n + 1;
    if (n == 0 || lastStart < 1) {
        return number(0);
    }
    // Jump straight into 1..lastStart so that a far-away start costs nothing.
    long long pos = start;
    if (step > 0 && pos < 1) {
        // Moves up by whole steps to the first position of 1 or more. Start -5 with step 3 gives
        // (1+5+2)/3 = 2 steps, so pos becomes 1.
        pos += ((1 - pos + step - 1) / step) * step;
    } else if (step < 0 && pos > lastStart) {
        // Does the same downward for a negative step. Pos 10, lastStart 4 and step -3 give
        // (10-4+3-1)/3 = 2 steps, so pos becomes 4.
        pos -= ((pos - lastStart - step - 1) / -step) * -step;
    }
    // The loop stops once pos leaves 1..lastStart, so a positive step that starts beyond lastStart
    // finds nothing. The comparison is exact and case-sensitive, and pos <= lastStart leaves n
    // bytes to compare.
    for (; pos >= 1 && pos <= lastStart; pos += step) {
        if (s.compare(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n), sub) == 0) {
            return number(pos);
        }
    }
    return number(0);
}

// MATCH modes: 0 or 1 wildcard, +16 ignore case (17 is what the find dialog uses).
constexpr long long matchIgnoreCase = 16;

// Bit 16 is masked off and the rest must be 0 or 1: 17 and 16 pass, while 2 and 32 do not.
bool matchModeSupported(long long mode)
{
    long long kind = mode & ~matchIgnoreCase;
    return kind == 0 || kind == 1;
}

ValueView fnMatch(CallNode& c)
{
    // Trailing spaces are stripped from both the text and the pattern before matching.
    std::string_view s = clipped(c.text(0));
    std::string_view p = clipped(c.text(1));
    long long mode = c.argCount() > 2 ? c.integer(2) : 0;
    // An unsupported mode known only at run time gives 0. A constant one is refused when the
    // expression is compiled.
    if (!matchModeSupported(mode)) {
        return number(0);
    }
    // Only the ignore-case bit reaches the matcher, which is made on first use and reused after
    // that.
    return truthView(c.matcher().match(s, p, (mode & matchIgnoreCase) != 0));
}

ValueView fnNumeric(CallNode& c)
{
    ValueView v = c.arg(0);
    Decimal ignored;
    // Any number counts as numeric. A text counts when parseNumber accepts it, and the parsed
    // value is thrown away.
    return truthView(!v.isText || parseNumber(v.text, ignored));
}

ValueView fnAbs(CallNode& c)
{
    Decimal n = c.number(0);
    return numberView(n.sign() < 0 ? -n : n);
}

ValueView fnInt(CallNode& c)
{
    Decimal n = c.number(0);
    // Dividing the mantissa by 10^scale in 128 bits drops the fraction digits: a mantissa of -257
    // at scale 2 gives -2.
    __int128 unit = 1;
    for (int i = 0; i < n.scale(); ++i) {
        unit *= 10;
    }
    return numberView(Decimal::fromScaled(n.mantissa() / unit, 0)); // towards zero
}

ValueView fnRound(CallNode& c)
{
    Decimal n = c.number(0);
    Decimal step = c.number(1);
    // The sign of the step is ignored, and a zero step returns the number unchanged without
    // calling roundedTo.
    if (step.sign() < 0) {
        step = -step;
    }
    return numberView(step.isZero() ? n : n.roundedTo(step));
}

ValueView fnChoose(CallNode& c)
{
    // Exactly three arguments select the condition form, even for CHOOSE(2, x, y): the second
    // argument when the first is true, else the third. Only the chosen branch is evaluated.
    if (c.argCount() == 3) {
        return isTrue(c.arg(0)) ? c.arg(1) : c.arg(2);
    }
    long long i = c.integer(0);
    // In the index form the index is 1-based over the arguments after the first. An index below 1
    // or past the end picks the last argument: with five arguments, 0 or 7 gives argument 4.
    if (i < 1 || i >= c.argCount()) {
        i = c.argCount() - 1;
    }
    return c.arg(static_cast<int>(i));
}

ValueView fnToday(CallNode& c)
{
    // TODAY and CLOCK are marked impure in the table, so the compiler never folds them into
    // constants.
    return number(c.clock().today());
}

ValueView fnClock(CallNode& c)
{
    return number(c.clock().now());
}

std::int32_t dateArg(CallNode& c)
{
    long long day = c.integer(0);
    // The day is clamped to 0..2^30 only for the 32-bit cast of the validity check. A day that the
    // check rejects becomes 0 before its parts are taken.
    return date::isValid(static_cast<std::int32_t>(std::clamp(day, 0LL, 1LL << 30)))
               ? static_cast<std::int32_t>(day)
               : 0;
}

ValueView fnDay(CallNode& c)
{
    return number(date::dayOfMonth(dateArg(c)));
}

ValueView fnMonth(CallNode& c)
{
    return number(date::month(dateArg(c)));
}

ValueView fnYear(CallNode& c)
{
    return number(date::year(dateArg(c)));
}

ValueView fnDate(CallNode& c)
{
    constexpr long long limit = 10'000'000;
    // The arguments come in month, day, year order and are passed on as year, month, day.
    long long m = c.integer(0);
    long long d = c.integer(1);
    long long y = c.integer(2);
    // Any magnitude above 10^7 gives 0. At or below it, every part fits an int for the casts.
    if (std::max({std::llabs(m), std::llabs(d), std::llabs(y)}) > limit) {
        return number(0);
    }
    return number(
        date::fromYmdNormalized(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)));
}

ValueView fnFormat(CallNode& c)
{
    ValueView v = c.arg(0);
    // The picture is compiled once for each distinct text and cached in the node.
    const Picture* picture = c.picture(c.text(1));
    if (picture == nullptr) {
        // When the text is not a picture, the value is shown as plain text. Argument 0's scratch
        // is used, so argument 1's is left as it is.
        return textView(toText(v, c.scratch(0)));
    }
    QString shown;
    // Texts pass through Unicode for the picture, and the result is converted back to Windows-1250
    // into the node's buffer.
    if (v.isText) {
        shown = picture->format(cp1250::toUnicode(v.text));
    } else {
        shown = picture->format(v.number);
    }
    c.buffer() = cp1250::fromUnicode(shown);
    return ownText(c);
}

ValueView fnInrange(CallNode& c)
{
    ValueView v = c.arg(0);
    ValueView lo = c.arg(1);
    ValueView hi = c.arg(2);
    // The result is a number, so the text buffer can serve as scratch for both comparisons. Both
    // bounds are inclusive.
    std::string& scratch = c.buffer();
    return truthView(compare(v, lo, scratch) >= 0 && compare(v, hi, scratch) <= 0);
}

ValueView fnInlist(CallNode& c)
{
    ValueView v = c.arg(0);
    // Gives the 1-based position of the first equal item after the first argument, or 0, and stops
    // evaluating at the first match. INLIST('b', 'a', 'b', 'b') gives 2.
    for (int i = 1; i < c.argCount(); ++i) {
        if (compare(v, c.arg(i), c.buffer()) == 0) {
            return number(i);
        }
    }
    return number(0);
}

// The upper argument count for CHOOSE and INLIST, which take any number of items.
constexpr int many = 1000;

// Each entry holds name, minimum and maximum argument count, purity and body. The parser enforces
// the counts, and only calls to pure entries can be folded.
const FunctionDef functions[] = {
    {"ABS", 1, 1, true, fnAbs},         {"CHOOSE", 3, many, true, fnChoose},
    {"CLIP", 1, 1, true, fnClip},       {"CLOCK", 0, 0, false, fnClock},
    {"DATE", 3, 3, true, fnDate},       {"DAY", 1, 1, true, fnDay},
    {"FORMAT", 2, 2, true, fnFormat},   {"INLIST", 2, many, true, fnInlist},
    {"INRANGE", 3, 3, true, fnInrange}, {"INSTRING", 2, 4, true, fnInstring},
    {"INT", 1, 1, true, fnInt},         {"LEFT", 1, 2, true, fnLeft},
    {"LEN", 1, 1, true, fnLen},         {"LOWER", 1, 1, true, fnLower},
    {"MATCH", 2, 3, true, fnMatch},     {"MONTH", 1, 1, true, fnMonth},
    {"NUMERIC", 1, 1, true, fnNumeric}, {"RIGHT", 1, 2, true, fnRight},
    {"ROUND", 2, 2, true, fnRound},     {"SUB", 2, 3, true, fnSub},
    {"TODAY", 0, 0, false, fnToday},    {"UPPER", 1, 1, true, fnUpper},
    {"YEAR", 1, 1, true, fnYear},
};

} // namespace

// A linear search by exact name. Callers pass the name already upper-cased, and an unknown name
// gives nullptr.
const FunctionDef* findFunction(std::string_view upperName)
{
    for (const FunctionDef& f : functions) {
        if (upperName == f.name) {
            return &f;
        }
    }
    return nullptr;
}

// Gives the parser the same mode check that MATCH applies at run time.
bool isMatchModeSupported(long long mode)
{
    return matchModeSupported(mode);
}

} // namespace tvx::expr::detail
