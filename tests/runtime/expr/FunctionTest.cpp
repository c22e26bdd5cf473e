/*
 * Tables of single expressions that exercise the built-in functions. Each table is compiled
 * through one Sample and each expression is evaluated once. run checks whether each result is a
 * text or a number, then compares its Windows-1250 text, converted to UTF-8, with the expected
 * string. The cases pin the edges of each function: widths that are clamped or negative, INSTRING
 * steps and start positions, MATCH wildcards that need backtracking, DATE rolling a month or day
 * over, years out of range giving 0, CHOOSE falling back to its last choice, and FORMAT pictures.
 */
#include "Sample.h"

#include <gtest/gtest.h>

namespace tvx::expr {
namespace {

using test::Sample;

struct Case {
    const char* expr;
    const char* expected; // UTF-8; a text result is compared after conversion
    bool text;            // the result must be a text (else a number)
};

// Short markers for the tables: T means the result must be a text, N that it must be a number.
constexpr bool T = true;
constexpr bool N = false;

// Takes a pointer range so each TEST can pass its local array. ASSERT_TRUE returns from run at the
// first expression that fails to compile, which skips the rest of that table.
void run(const Case* begin, const Case* end)
{
    Sample s;
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->expr);
        Expression e = s.compile(c->expr);
        ASSERT_TRUE(e.isValid()) << e.error().message.toStdString();
        Value v = e.evaluate();
        EXPECT_EQ(v.isText(), c->text);
        EXPECT_EQ(cp1250::toUnicode(v.toText()).toStdString(), c->expected);
    }
}

TEST(ExprFunctions, Text)
{
    // LEFT pads or cuts to its width after dropping leading spaces, and RIGHT does the same after
    // dropping trailing ones ('  ab' becomes 'ab  '); without a width, the text's own length is
    // used. SUB takes a one-based start, and a negative start counts from the end: -2 in 'abcdef'
    // gives 'ef'. For INSTRING the third argument is the step and the fourth the start position:
    // with step 1 and start 3, 'b' in 'abcabc' is found at 5.
    const Case cases[] = {
        {"UPPER('žluťoučký kůň')", "ŽLUŤOUČKÝ KŮŇ", T},
        {"lower('ŽLUŤOUČKÝ Kůň')", "žluťoučký kůň", T},
        {"UPPER(12.5)", "12.5", T},
        {"CLIP('ab  ') & '|'", "ab|", T},
        {"CLIP('  ab') & '|'", "  ab|", T},
        {"LEFT('  ab', 4) & '|'", "ab  |", T},
        {"LEFT('abcdef', 3)", "abc", T},
        {"LEFT('  ab') & '|'", "ab  |", T},
        {"RIGHT('ab  ', 4)", "  ab", T},
        {"RIGHT('abcdef', 2)", "ef", T},
        {"LEN(LEFT('a', 65535))", "4096", N}, // widths are limited to the longest sensible text
        {"LEN(RIGHT('b', 100000))", "4096", N},
        {"LEN(LEFT('a', -3))", "0", N},
        {"LEN('abc')", "3", N},
        {"LEN('')", "0", N},
        {"LEN(12.50)", "4", N},
        {"SUB('abcdef', 2, 3)", "bcd", T},
        {"SUB('abcdef', 4)", "def", T},
        {"SUB('abcdef', -2, 2)", "ef", T},
        {"SUB('abc', 5, 2) & '|'", "|", T},
        {"SUB('abc', 2, 0) & '|'", "|", T},
        {"SUB('abc', 0, 2)", "a", T},
        {"SUB('abc', 2, 99)", "bc", T},
        {"INSTRING('b', 'abcabc', 1, 1)", "2", N},
        {"INSTRING('b', 'abcabc', 1, 3)", "5", N},
        {"INSTRING('b', 'abcabc')", "2", N},
        {"INSTRING('ab', 'xabcxab', 2, 1)", "0", N}, // tries 1, 3, 5
        {"INSTRING('ab', 'xabcxab', 2, 2)", "2", N},
        {"INSTRING('b', 'abcabc', 0, 1)", "2", N},    // step 0 acts as 1
        {"INSTRING('b', 'abcabc', -1, 6)", "5", N},   // backwards
        {"INSTRING('b', 'abc', 1, -100)", "2", N},    // a start before the text
        {"INSTRING('b', 'abc', -1, 100000)", "2", N}, // backwards from beyond the end
        {"INSTRING('x', 'abc', 1, 1)", "0", N},
        {"INSTRING('', 'abc', 1, 1)", "0", N},
        {"INSTRING('abcd', 'abc', 1, 1)", "0", N},
        {"NUMERIC(' 12.5 ')", "1", N},
        {"NUMERIC('12a')", "0", N},
        {"NUMERIC('')", "0", N},
        {"NUMERIC(5)", "1", N},
    };
    run(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, Match)
{
    // Without a third argument, MATCH keeps the case of the letters, like mode 0 in these cases,
    // and trailing spaces of the value are ignored, as with a padded field. The last two cases run
    // a leading * against values and patterns 4096 characters long; the first fails because its
    // value ends in 'a' where the pattern ends in 'b'.
    const Case cases[] = {
        {"MATCH('Computer', 'Co??uter', 0)", "1", N},
        {"MATCH('computer', 'Co??uter', 0)", "0", N},
        {"MATCH('computer', 'CO??UTER', 17)", "1", N},
        {"MATCH('computer', 'CO??UTER', 16)", "1", N},
        {"MATCH('computer', 'CO??UTER')", "0", N},
        {"MATCH('Computer', 'Co*', 1)", "1", N},
        {"MATCH('computer', 'Co*', 1)", "0", N},
        {"MATCH('abc', 'a*', 0)", "1", N},
        {"MATCH('abc', '*c', 0)", "1", N},
        {"MATCH('abc', '*d*', 0)", "0", N},
        {"MATCH('abc', 'ab', 0)", "0", N},
        {"MATCH('aXbXc', 'a*b*c', 0)", "1", N},
        {"MATCH('abcbd', 'a*bd', 0)", "1", N}, // needs backtracking past the first b
        {"MATCH('ab', 'a?b', 0)", "0", N},
        {"MATCH('', '*', 0)", "1", N},
        {"MATCH('', '?', 0)", "0", N},
        {"MATCH('Novák   ', 'Novák', 0)", "1", N}, // padding of a field
        {"MATCH('ČERVENÝ', '*červ*', 17)", "1", N},
        {"MATCH('Čep', 'cep', 17)", "0", N},
        {"MATCH(123, '12?', 17)", "1", N},
        {"MATCH(RIGHT('xa', 65535), '*' & RIGHT('b', 65535))", "0", N},
        {"MATCH(RIGHT('b', 65535), '*' & RIGHT('b', 65535))", "1", N},
    };
    run(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, NumbersDatesAndChoice)
{
    // DATE takes month, day and year. A month of 13 or 0, or a day of 0, rolls into the
    // neighbouring month or year, while a year of 1700 or an overflowing year gives 0, and DAY,
    // MONTH and YEAR of day 0 are all 0. A true condition makes CHOOSE pick its first choice and
    // an empty text picks the second, while an index past the list picks the last. INLIST gives
    // the one-based position of the match, or 0 when there is none. CLOCK() is the FixedClock's
    // 100.
    const Case cases[] = {
        {"ABS(-2.5)", "2.5", N},
        {"ABS(2)", "2", N},
        {"INT(-2.7)", "-2", N},
        {"INT(2.7)", "2", N},
        {"INT('3.9')", "3", N},
        {"ROUND(2.345, 0.01)", "2.35", N},
        {"ROUND(-2.5, 1)", "-3", N},
        {"ROUND(7.3, 0)", "7.3", N},
        {"ROUND(7.3, -5)", "5", N},
        {"CHOOSE(1 = 1, 'a', 'b')", "a", T},
        {"CHOOSE('', 'a', 'b')", "b", T},
        {"CHOOSE(2, 'a', 'b', 'c')", "b", T},
        {"CHOOSE(9, 'a', 'b', 'c')", "c", T},
        {"DATE(1, 1, 1801)", "4", N},
        {"DATE(12, 12, 2026)", "82529", N},
        {"DATE(2, 29, 2000)", "72746", N},
        {"DATE(13, 1, 2026) = DATE(1, 1, 2027)", "1", N},
        {"DATE(0, 1, 2027) = DATE(12, 1, 2026)", "1", N},
        {"DATE(3, 0, 2024) = DATE(2, 29, 2024)", "1", N},
        {"DATE(1, 1, 1700)", "0", N},
        {"DATE(1, 1, 99999999999)", "0", N},
        {"DAY(82529) & '.' & MONTH(82529) & '.' & YEAR(82529)", "12.12.2026", T},
        {"DAY(0) + MONTH(0) + YEAR(0)", "0", N},
        {"TODAY()", "82529", N},
        {"TODAY() - DATE(12, 1, 2026)", "11", N},
        {"CLOCK()", "100", N},
        {"INRANGE(5, 1, 10)", "1", N},
        {"INRANGE(11, 1, 10)", "0", N},
        {"INRANGE('b', 'a', 'c')", "1", N},
        {"INLIST('b', 'a', 'b', 'c')", "2", N},
        {"INLIST(4, 1, 2)", "0", N},
        {"FORMAT(82529, '@d17')", "12.12.2026", T},
        {"CLIP(LEFT(FORMAT(DATE(2, 3, 2026), '@d17')))", "3.2.2026", T},
        {"CLIP(LEFT(FORMAT(-1234.5, '@N-14_`2')))", "-1 234,50", T},
        {"FORMAT('abc', '@s5') & '|'", "abc  |", T},
        {"FORMAT(7, '@P###P')", "007", T},
        {"MATCH(LEFT(FORMAT(TODAY(), '@d17')), '*.12.2026', 17)", "1", N},
    };
    run(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, NamesAreCaseInsensitive)
{
    Sample s;
    s.adrRecord("Novák", "D/O");
    // Function, table and field names all match in any case.
    Expression e = s.compile("upper(adr:nazev) = 'NOVÁK' and Sub(Adr:Nazev, 1, 2) = 'No'");
    ASSERT_TRUE(e.isValid()) << e.error().message.toStdString();
    EXPECT_TRUE(e.test());
}

} // namespace
} // namespace tvx::expr
