/*
 * Implements the conversion rules declared with Value. Spaces are trimmed before a text is read as
 * a number. A number meets a text numerically when the text parses, and as two texts otherwise.
 * Value's own methods all go through view(), so they share the free functions on ValueView. view()
 * points into the Value's text buffer, so a view stays valid only until that Value is changed or
 * destroyed.
 */
#include "runtime/expr/Value.h"

#include "runtime/values/Cp1250.h"

namespace tvx::expr {

namespace {

// Only the space character is trimmed, never tabs or other blanks, so isBlank("\t") is false and a
// tab-only text is true.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Blank: empty or spaces only.
bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

// Collapses the ordering to -1, 0 or 1 so that compare() can negate it when it swaps the operands.
int threeWay(const Decimal& a, const Decimal& b)
{
    auto order = a <=> b;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

bool parseNumber(std::string_view text, Decimal& out)
{
    text = trimmed(text);
    if (text.empty()) {
        return false;
    }
    // A comma is an argument separator in expressions and a thousands mark in typed amounts;
    // only the point counts as a decimal separator here.
    if (text.find(',') != std::string_view::npos) {
        return false;
    }
    // Decimal::parse decides the rest of the syntax; `out` is written only after it succeeds,
    // which keeps a failed parse from touching it.
    std::optional<Decimal> parsed = Decimal::parse(text);
    if (!parsed) {
        return false;
    }
    out = *parsed;
    return true;
}

Decimal toNumber(const ValueView& v)
{
    if (!v.isText) {
        return v.number;
    }
    Decimal n;
    // The result of parseNumber is ignored: a text that is not a number leaves n at its default,
    // which is the 0 that Value() also holds.
    parseNumber(v.text, n);
    return n;
}

std::string_view toText(const ValueView& v, std::string& scratch)
{
    if (v.isText) {
        return v.text;
    }
    scratch = v.number.toString();
    return scratch;
}

bool isTrue(const ValueView& v)
{
    if (!v.isText) {
        return !v.number.isZero();
    }
    Decimal n;
    if (parseNumber(v.text, n)) {
        return !n.isZero();
    }
    // Reached only for texts that are not numbers: "abc" and " x " are true, "   " is false, while
    // "0.00" was already made false above.
    return !isBlank(v.text);
}

int compare(const ValueView& a, const ValueView& b, std::string& scratch)
{
    if (!a.isText && !b.isText) {
        return threeWay(a.number, b.number);
    }
    if (a.isText && b.isText) {
        return cp1250::compare(a.text, b.text, false);
    }
    // A number meets a text: numerically when the text is a number, else as texts.
    const ValueView& text = a.isText ? a : b;
    const ValueView& number = a.isText ? b : a;
    Decimal n;
    int result = 0;
    if (parseNumber(text.text, n)) {
        result = threeWay(number.number, n);
    } else {
        scratch = number.number.toString();
        result = cp1250::compare(scratch, text.text, false);
    }
    // `result` orders the number against the text, so the sign flips when the text was the left
    // operand. For example, compare("5", 3) parses 5, threeWay(3, 5) gives -1, and the call
    // returns 1.
    return a.isText ? -result : result;
}

Value::Value(Decimal number) : m_number(number) {}

Value Value::text(std::string_view cp1250)
{
    Value v;
    v.setText(cp1250);
    return v;
}

Decimal Value::toNumber() const
{
    return expr::toNumber(view());
}

std::string Value::toText() const
{
    std::string scratch;
    return std::string(expr::toText(view(), scratch));
}

bool Value::isTrue() const
{
    return expr::isTrue(view());
}

void Value::setNumber(const Decimal& number)
{
    m_isText = false;
    m_number = number;
    m_text.clear();
}

void Value::setText(std::string_view cp1250)
{
    m_isText = true;
    // Reset so that number() reads 0 while a text is held.
    m_number = Decimal();
    m_text.assign(cp1250.data(), cp1250.size());
}

ValueView Value::view() const
{
    ValueView v;
    v.isText = m_isText;
    if (m_isText) {
        v.text = m_text;
    } else {
        v.number = m_number;
    }
    return v;
}

// Uses the mixed comparison, not equality of the stored members, so Value(1) == Value::text(" 1 ")
// holds.
bool operator==(const Value& a, const Value& b)
{
    std::string scratch;
    return compare(a.view(), b.view(), scratch) == 0;
}

} // namespace tvx::expr
