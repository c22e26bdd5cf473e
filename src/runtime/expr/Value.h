#pragma once
// The value of an expression: a number or a text.
//
// Numbers are exact decimals (dates and times are numbers too: day numbers and hundredths of a
// second). Texts are Windows-1250 bytes, the code page of the record buffers, so a value read
// from a field is compared without conversion.
//
// The conversion rules are shared by every comparison and operator of the evaluator:
// - A text used as a number is its value when it is a number after trimming spaces
//   ("  12.50 " is 12.5), otherwise 0.
// - A number used as a text is its plain form: "-1234.5" (no trailing zeros, point separator).
// - Comparing a number with a text compares numerically when the text is a number, otherwise
//   the number's text with the text. Two texts always compare as texts.
// - Texts compare by the Windows-1250 collation, case-sensitive, trailing spaces ignored
//   ("abc" equals "abc  "). Fold the case with UPPER() for a case-insensitive test.
// - Truth: a number is true when it is not 0; a text that is a number likewise ("0" and
//   "0.00" are false); any other text is true when it is not blank.

#include "runtime/values/Decimal.h"

#include <string>
#include <string_view>

namespace tvx::expr {

// A read-only view of a value: a number, or a text that lives elsewhere. Cheap to copy; the
// text must outlive the view. The evaluator passes these between its nodes so that no text is
// copied while a record is tested.
struct ValueView {
    bool isText = false;
    Decimal number;        // when !isText
    std::string_view text; // when isText (Windows-1250)
};

class Value {
public:
    // The number 0.
    Value() = default;
    Value(Decimal number); // NOLINT(google-explicit-constructor): numbers are values
    Value(long long number) : Value(Decimal(number)) {} // NOLINT(google-explicit-constructor)
    // A Windows-1250 text.
    static Value text(std::string_view cp1250);

    bool isText() const { return m_isText; }
    // The number held; 0 for a text (use toNumber() to convert).
    const Decimal& number() const { return m_number; }
    // The text held; empty for a number (use toText() to convert).
    const std::string& text() const { return m_text; }

    // Converted by the rules above.
    Decimal toNumber() const;
    std::string toText() const;
    bool isTrue() const;

    // Replace the value, keeping the text buffer's capacity (no allocation once warm).
    void setNumber(const Decimal& number);
    void setText(std::string_view cp1250);

    ValueView view() const;

    // Equal when they compare equal by the rules above (1 equals "1", "a" equals "a  ").
    friend bool operator==(const Value& a, const Value& b);

private:
    bool m_isText = false;
    Decimal m_number;
    std::string m_text;
};

// The rules above, on views.
//
// parseNumber: the number a text stands for after trimming spaces; false (and `out` untouched)
// when it is not a number. An empty or blank text is not a number.
bool parseNumber(std::string_view text, Decimal& out);
// The value as a number (a text that is not a number is 0).
Decimal toNumber(const ValueView& v);
// The value as a text; a number is formatted into `scratch` and the view points into it.
std::string_view toText(const ValueView& v, std::string& scratch);
// Truth of a value.
bool isTrue(const ValueView& v);
// Three-way comparison (<0, 0, >0). `scratch` is used only when a number meets a text that is
// not a number.
int compare(const ValueView& a, const ValueView& b, std::string& scratch);

} // namespace tvx::expr
