/*
 * Tests the expression value type: which numbers and texts count as true, how compare orders
 * numbers and texts when they are mixed, and how values convert between text and number. Each
 * table-driven test streams the case name into its EXPECT, so a failure names the row that broke.
 * compare works on views of the two values and gets a fresh scratch string for every case.
 */
#include "runtime/expr/Value.h"

#include <gtest/gtest.h>

namespace tvx::expr {
namespace {

// Dereferences the parse result without checking it, so every literal passed here must be a valid
// decimal.
Value num(const char* text)
{
    return Value(*Decimal::parse(text));
}

TEST(ExprValue, Truth)
{
    struct Case {
        const char* name;
        Value value;
        bool expected;
    };
    // A text counts as false when, after trimming spaces, it reads as a zero number or is empty.
    // Any other text is true, even "0,0", because a comma makes it a word and not a number.
    const Case cases[] = {
        {"zero", num("0"), false},
        {"a cent", num("0.01"), true},
        {"negative", num("-1"), true},
        {"text zero", Value::text("0"), false},
        {"text zero with places and spaces", Value::text(" 0.00 "), false},
        {"text minus zero", Value::text("-0"), false},
        {"text number", Value::text(" 1 "), true},
        {"empty text", Value::text(""), false},
        {"blank text", Value::text("   "), false},
        {"word", Value::text("abc"), true},
        {"text with comma is not a number", Value::text("0,0"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.isTrue(), c.expected) << c.name;
    }
}

TEST(ExprValue, CompareMixesNumbersAndTextsByTheRules)
{
    struct Case {
        const char* name;
        Value a;
        Value b;
        int expected; // sign
    };
    // Two texts always compare as texts, so "10" sorts before "9". A number paired with a numeric
    // text compares by value. A number paired with a word compares as text.
    const Case cases[] = {
        {"numbers by value", num("10"), num("9"), 1},
        {"scale does not matter", num("1.50"), num("1.5"), 0},
        {"two numeric texts compare as texts", Value::text("10"), Value::text("9"), -1},
        {"number with numeric text", num("10"), Value::text(" 9 "), 1},
        {"numeric text with number", Value::text("9"), num("10"), -1},
        {"number with word compares as text", num("5"), Value::text("x"), -1},
        {"word with number", Value::text("x"), num("5"), 1},
        {"trailing spaces ignored", Value::text("abc"), Value::text("abc   "), 0},
        {"leading spaces count", Value::text(" abc"), Value::text("abc"), -1},
        {"case counts", Value::text("abc"), Value::text("ABC"), 1},
        {"Czech collation",
         Value::text("\xC8"
                     "ap"),
         Value::text("Dub"), -1}, // Čap < Dub
        {"Czech collation after base",
         Value::text("\xC8"
                     "ap"),
         Value::text("Cuk"), 1},
    };
    for (const Case& c : cases) {
        std::string scratch;
        // compare returns any integer, and the test checks only its sign.
        int r = compare(c.a.view(), c.b.view(), scratch);
        // (r > 0) - (r < 0) turns r into -1, 0 or 1. For example, r = 17 gives 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.name;
    }
}

TEST(ExprValue, Conversions)
{
    EXPECT_EQ(Value::text(" 12.50 ").toNumber(), *Decimal::parse("12.5"));
    // A text with anything after its number is not a number at all, so it converts to 0 and not to
    // 12.
    EXPECT_EQ(Value::text("12 kusů").toNumber(), Decimal(0));
    EXPECT_EQ(num("-1234.50").toText(), "-1234.5");
    Value v = Value::text("abc");
    // setNumber replaces the text, so the value stops being text and toText prints the number.
    v.setNumber(Decimal(3));
    EXPECT_FALSE(v.isText());
    EXPECT_EQ(v.toText(), "3");
    // A number and a numeric text compare equal with ==.
    EXPECT_EQ(Value(7), Value::text("7"));
}

} // namespace
} // namespace tvx::expr
