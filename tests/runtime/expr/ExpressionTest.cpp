/*
 * Exercises compiled filter expressions over the Sample record buffers: each case compiles source
 * text through Sample::compile, writes a record, then checks test() or evaluate(). Compiling
 * happens once, while field, global and TODAY() values are read at each evaluation, so one
 * Expression follows later writes to the buffers. Further tests pin operator precedence and the
 * mixing of texts and numbers, the right side of AND and OR being skipped when the left decides,
 * the kind, one-based position and message of each compile error, the refusal of too deep input,
 * and that an invalid or default Expression never passes a record.
 */
#include "Sample.h"

#include <functional>
#include <gtest/gtest.h>

namespace tvx::expr {
namespace {

using test::Sample;

// The filters the lists, locators and the find dialog build, each over records that must pass
// and records that must not.
TEST(ExprFilters, ListFiltersOverSampleRecords)
{
    struct Case {
        const char* name;
        const char* filter;
        std::function<void(Sample&)> record;
        bool expected;
    };
    // The FixedClock day that Sample starts with, so due dates are set relative to TODAY().
    const long today = 82529;
    // Each lambda writes one record and leaves the other buffers at the constructor's defaults.
    // The cases cover padded strings (warehouse "1" against the global "1 "), packed values
    // compared as numbers (12 < 9 is false, though '12' < '9' would hold as text), due dates
    // against TODAY(), literals with doubled quotes and Windows-1250 letters, and MATCH cases
    // whose results show letter case being ignored but accents not.
    const Case cases[] = {
        {"stock in chosen warehouse", "(SOUC:Cislo_skladu=GLO:Zvoleny_sklad)",
         [](Sample& s) { s.soucRecord("1", "5", "1", "0", "0"); }, true},
        {"stock in another warehouse", "(SOUC:Cislo_skladu=GLO:Zvoleny_sklad)",
         [](Sample& s) { s.soucRecord("2", "5", "1", "0", "0"); }, false},
        {"non-zero quantity", "((SOUC:Cislo_skladu=GLO:Zvoleny_sklad) AND (SOUC:Mnozstvi > 0))",
         [](Sample& s) { s.soucRecord("1", "0.01", "1", "0", "0"); }, true},
        {"zero quantity", "((SOUC:Cislo_skladu=GLO:Zvoleny_sklad) AND (SOUC:Mnozstvi > 0))",
         [](Sample& s) { s.soucRecord("1", "0", "1", "0", "0"); }, false},
        {"below minimum",
         "((SOUC:Cislo_skladu=GLO:Zvoleny_sklad) AND (SOUC:Mnozstvi<SOUC:Minimum))",
         [](Sample& s) { s.soucRecord("1", "0.5", "1", "0", "0"); }, true},
        {"at minimum is not below",
         "((SOUC:Cislo_skladu=GLO:Zvoleny_sklad) AND (SOUC:Mnozstvi<SOUC:Minimum))",
         [](Sample& s) { s.soucRecord("1", "1", "1", "0", "0"); }, false},
        {"quantities compare as numbers, not texts",
         "((SOUC:Cislo_skladu=GLO:Zvoleny_sklad) AND (SOUC:Mnozstvi<SOUC:Minimum))",
         [](Sample& s) { s.soucRecord("1", "12", "9", "0", "0"); }, false},
        {"average price bound by name", "Prumer > 100",
         [](Sample& s) { s.soucRecord("1", "1", "1", "100", "101"); }, true},
        {"unpaid invoice", "(FAK:Zaplaceno='0')",
         [](Sample& s) { s.fakRecord(1, 0, "0", "10", "A"); }, true},
        {"paid invoice", "(FAK:Zaplaceno='0')",
         [](Sample& s) { s.fakRecord(1, 0, "1", "10", "A"); }, false},
        {"overdue and unpaid", "((FAK:SPLATNOST < TODAY()) AND FAK:Zaplaceno='0')",
         [&](Sample& s) { s.fakRecord(1, today - 1, "0", "10", "A"); }, true},
        {"due today is not overdue", "((FAK:SPLATNOST < TODAY()) AND FAK:Zaplaceno='0')",
         [&](Sample& s) { s.fakRecord(1, today, "0", "10", "A"); }, false},
        {"overdue but paid", "((FAK:SPLATNOST < TODAY()) AND FAK:Zaplaceno='0')",
         [&](Sample& s) { s.fakRecord(1, today - 30, "1", "10", "A"); }, false},
        {"suppliers", "(ADR:Vztah='Dodavatel')",
         [](Sample& s) { s.adrRecord("Firma", "Dodavatel"); }, true},
        {"customers with a Czech literal", "(ADR:Vztah='Odběratel')",
         [](Sample& s) { s.adrRecord("Firma", "Odběratel"); }, true},
        {"customers filter skips suppliers", "(ADR:Vztah='Odběratel')",
         [](Sample& s) { s.adrRecord("Firma", "Dodavatel"); }, false},
        {"both", "(ADR:Vztah='D/O')", [](Sample& s) { s.adrRecord("Firma", "D/O"); }, true},
        {"contains locator with a quote", "INSTRING('O''B',UPPER(ADR:NAZEV),1,1) <> 0",
         [](Sample& s) { s.adrRecord("Pivovar o'brien", "D/O"); }, true},
        {"contains locator needs the quote", "INSTRING('O''B',UPPER(ADR:NAZEV),1,1) <> 0",
         [](Sample& s) { s.adrRecord("Obchod OB", "D/O"); }, false},
        {"begins locator", "SUB(ADR:NAZEV,1,3) = 'Nov'",
         [](Sample& s) { s.adrRecord("Nováková", "D/O"); }, true},
        {"begins locator is case-sensitive", "SUB(ADR:NAZEV,1,3) = 'Nov'",
         [](Sample& s) { s.adrRecord("NOVÁK", "D/O"); }, false},
        {"begins locator on an upper-case key", "SUB(UPPER(ADR:NAZEV),1,3) = 'NOV'",
         [](Sample& s) { s.adrRecord("nováková", "D/O"); }, true},
        {"find ignores case of Czech letters", "MATCH(ADR:Nazev,'*novák*',17)",
         [](Sample& s) { s.adrRecord("NOVÁK a syn", "D/O"); }, true},
        {"find in the middle", "MATCH(ADR:Nazev,'*novák*',17)",
         [](Sample& s) { s.adrRecord("Jan Novák", "D/O"); }, true},
        {"find does not ignore accents", "MATCH(ADR:Nazev,'*novák*',17)",
         [](Sample& s) { s.adrRecord("Jan Novak", "D/O"); }, false},
        {"find in a numeric column", "MATCH(FAK:Cislo,'123',17)",
         [](Sample& s) { s.fakRecord(123, 0, "0", "1", "A"); }, true},
        {"range on an upper-case key with a pair",
         "UPPER(FAK:ODBERATEL) = UPPER('O''Brien') AND FAK:CISLO >= 10 AND FAK:CISLO <= 20 "
         "AND (FAK:Zaplaceno='0')",
         [](Sample& s) { s.fakRecord(20, 0, "0", "1", "o'brien"); }, true},
        {"range pair upper bound", "FAK:CISLO >= 10 AND FAK:CISLO <= 20",
         [](Sample& s) { s.fakRecord(21, 0, "0", "1", "A"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sample s;
        // Compiling before the record is written shows that the filter reads the buffer when
        // tested, not when compiled.
        Expression e = s.compile(c.filter);
        ASSERT_TRUE(e.isValid()) << e.error().message.toStdString();
        c.record(s);
        EXPECT_EQ(e.test(), c.expected);
    }
}

// A view compiles its filter once and tests every record with it.
TEST(ExprFilters, CompiledOnceFollowsTheRecordBuffer)
{
    Sample s;
    // This single Expression is reused below while the record, the clock and then a global change
    // underneath it.
    Expression e = s.compile("((FAK:SPLATNOST < TODAY()) AND FAK:Zaplaceno='0')");
    ASSERT_TRUE(e.isValid());
    // Day 82000 lies before TODAY() (82529), so only Zaplaceno decides the next three results.
    s.fakRecord(1, 82000, "0", "1", "A");
    EXPECT_TRUE(e.test());
    s.fakRecord(2, 82000, "1", "1", "A");
    EXPECT_FALSE(e.test());
    s.fakRecord(3, 82000, "0", "1", "A");
    EXPECT_TRUE(e.test());
    // With the clock at 81000 the same due date lies in the future, so the unpaid invoice is no
    // longer overdue.
    s.clock.day = 81000;
    EXPECT_FALSE(e.test()) << "TODAY() is read on every evaluation";

    Expression g = s.compile("SOUC:Cislo_skladu = GLO:Zvoleny_sklad");
    // Warehouse "2" against the global's default "1 " fails.
    s.soucRecord("2", "0", "0", "0", "0");
    EXPECT_FALSE(g.test());
    // The global keeps its trailing space, and it still equals the field's "2" because text
    // equality ignores trailing spaces ('abc' = 'abc  ' holds below).
    s.zvolenySklad = "2 ";
    EXPECT_TRUE(g.test()) << "a global is read when evaluated, not when compiled";
}

TEST(ExprOperators, Results)
{
    struct Case {
        const char* expr;
        const char* expected; // the value as text
    };
    // The results fix these rules. AND binds tighter than OR, and & binds looser than + ("1 + 2 &
    // 3" gives "33"). % keeps the sign of the left side, and division or remainder by zero gives
    // 0. + reads a text as a number with surrounding spaces ignored and a non-number as 0. Two
    // texts compare as texts ('10' < '9'), but a numeric text against a number compares as
    // numbers. ROUND with a step goes to a multiple of that step: 12.10 + 0.4 = 12.5 rounds to 13,
    // while 12.49 rounds to 12.
    const Case cases[] = {
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {"10-2-3", "5"},
        {"-2*-3", "6"},
        {"- -3", "3"},
        {"7 % 3", "1"},
        {"-7 % 3", "-1"},
        {"1/4", "0.25"},
        {"1/0", "0"},
        {"5 % 0", "0"},
        {"99999999999999999999999999999999999999 * 99999999999999999999999999999999999999 > 0",
         "1"}, // beyond 38 digits the result saturates, it does not wrap
        {"'a' & 1.50 & 'b'", "a1.5b"},
        {"1 + 2 & 3", "33"},
        {"' 12 ' + 1", "13"},
        {"'abc' + 1", "1"},
        {"'abc' = 'abc  '", "1"},
        {"'abc' = 'ABC'", "0"},
        {"'10' < '9'", "1"},
        {"10 < '9'", "0"},
        {"' 12 ' = 12", "1"},
        {"'x' > 5", "1"},
        {"'Čáp' > 'Cuk' AND 'Čáp' < 'Dub'", "1"},
        {"1 <> 2", "1"},
        {"2 <= 2 AND 2 >= 2 AND NOT 2 < 2 AND NOT 2 > 2", "1"},
        {"NOT 0 = 1", "1"},
        {"NOT 'abc'", "0"},
        {"NOT ''", "1"},
        {"'a' AND '0'", "0"},
        {"'' OR 0", "0"},
        {"1 or 1 and 0", "1"},
        {"1 XOR 1", "0"},
        {"0 xor 1", "1"},
        {"1 = 1 = 1", "1"},
        {"ROUND(12.31 + 0.04, 0.1)", "12.4"},
        {"ROUND(12.39 - 0.04, 0.1)", "12.4"},
        {"ROUND(12.55 + 0.4, 1)", "13"},
        {"ROUND(12.10 + 0.4, 1)", "13"},
        {"ROUND(12.09 + 0.4, 1)", "12"},
    };
    Sample s;
    for (const Case& c : cases) {
        Expression e = s.compile(c.expr);
        ASSERT_TRUE(e.isValid()) << c.expr << ": " << e.error().message.toStdString();
        // toText gives Windows-1250 bytes; converting them to Unicode lets the expected values be
        // written as UTF-8.
        EXPECT_EQ(cp1250::toUnicode(e.evaluate().toText()).toStdString(), c.expected) << c.expr;
    }
}

TEST(ExprOperators, LogicalOperatorsEvaluateTheRightSideOnlyWhenNeeded)
{
    Sample s;
    int reads = 0;
    // The reader counts its calls, which shows whether the right operand of AND or OR was
    // evaluated.
    s.binder.bind("X", Binding::reader([&](Value& out) {
                      ++reads;
                      out.setNumber(Decimal(1));
                  }));
    // Both of these results are decided by the left side, so X is never read.
    EXPECT_FALSE(s.compile("0 AND X").test());
    EXPECT_TRUE(s.compile("1 OR X").test());
    EXPECT_EQ(reads, 0);
    // Here the left side is true, so X has to be read exactly once.
    EXPECT_TRUE(s.compile("1 AND X").test());
    EXPECT_EQ(reads, 1);
}

TEST(ExprErrors, PositionAndCzechMessage)
{
    struct Case {
        const char* source;
        ErrorKind kind;
        int position;
        const char* message; // empty: not checked
    };
    // Positions are one-based offsets into the source. An unknown name, function or argument-count
    // error reports where the name starts, and an unclosed parenthesis or unterminated string
    // reports its opening character. A missing operand reports the token found instead, or one
    // past the end ("1 +" gives 4). A bad FORMAT or MATCH argument reports the start of that
    // argument, so in FORMAT(FAK:CASTKA, '@X9') it is 20, the quote. The Cyrillic letter is
    // outside Windows-1250.
    const Case cases[] = {
        {"1 + FAK:XY", ErrorKind::UnknownName, 5, "Neznámé jméno FAK:XY na pozici 5"},
        {"fak:castka > 0 AND ADR:Nic = 1", ErrorKind::UnknownName, 20, ""},
        {"((SOUC:Mnozstvi > 0)", ErrorKind::UnclosedParenthesis, 1,
         "Neuzavřená závorka na pozici 1"},
        {"UPPER(ADR:Nazev", ErrorKind::UnclosedParenthesis, 6, ""},
        {"(SOUC:Mnozstvi > 0))", ErrorKind::UnexpectedText, 20,
         "Neočekávaný text ')' na pozici 20"},
        {"FOO(1)", ErrorKind::UnknownFunction, 1, "Neznámá funkce FOO na pozici 1"},
        {"SUB('abc')", ErrorKind::ArgumentCount, 1,
         "Špatný počet parametrů funkce SUB na pozici 1"},
        {"1 = TODAY(1)", ErrorKind::ArgumentCount, 5, ""},
        {"ADR:Nazev = 'abc", ErrorKind::UnterminatedString, 13, "Neukončený řetězec na pozici 13"},
        {"'it''s", ErrorKind::UnterminatedString, 1, ""},
        {"1 2", ErrorKind::UnexpectedText, 3, ""},
        {"ADR:Nazev = 'a' ADR:Vztah", ErrorKind::UnexpectedText, 17, ""},
        {"1 # 2", ErrorKind::UnexpectedText, 3, ""},
        {"1 +", ErrorKind::MissingOperand, 4, "Chybí hodnota na pozici 4"},
        {"1 = = 2", ErrorKind::MissingOperand, 5, ""},
        {"SUB(ADR:Nazev,,2)", ErrorKind::MissingOperand, 15, ""},
        {"()", ErrorKind::MissingOperand, 2, ""},
        {"1 AND AND 0", ErrorKind::MissingOperand, 7, ""},
        {"", ErrorKind::Empty, 1, "Prázdný výraz na pozici 1"},
        {"   ", ErrorKind::Empty, 1, ""},
        {"MATCH(ADR:Nazev,'*a*',5)", ErrorKind::BadArgument, 23, ""},
        {"FORMAT(FAK:CASTKA, '@X9')", ErrorKind::BadArgument, 20,
         "Nepřípustný parametr funkce FORMAT na pozici 20"},
        {"FORMAT(FAK:CASTKA, '@N9..2')", ErrorKind::BadArgument, 20, ""}, // reads back x100
        {"FORMAT(FAK:CASTKA, '@N3.2')", ErrorKind::BadArgument, 20, ""},  // too narrow for 0
        {"'ab' = 'ж'", ErrorKind::BadCharacter, 9, ""},
        {"1\x01", ErrorKind::BadCharacter, 2, ""},
        {"123456789012345678901234567890123456789012 > 1", ErrorKind::BadNumber, 1, ""},
        {"1.2.3 = 1", ErrorKind::BadNumber, 1, ""},
    };
    Sample s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Expression e = s.compile(c.source);
        EXPECT_FALSE(e.isValid());
        EXPECT_EQ(e.error().kind, c.kind);
        EXPECT_EQ(e.error().position, c.position);
        if (*c.message) {
            EXPECT_EQ(e.error().message.toStdString(), c.message);
        }
        // A filter that failed to compile still answers test() and evaluate(), always with false.
        EXPECT_FALSE(e.test()) << "a broken filter must not let records through";
        EXPECT_FALSE(e.evaluate().isTrue());
    }
}

TEST(ExprErrors, DeepNestingIsRefusedNotACrash)
{
    Sample s;
    // 5000 nested parentheses, 5000 unary minuses and a flat chain of 3000 additions must each end
    // in TooComplex rather than a crash.
    std::string parens = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(s.compile(parens.c_str()).error().kind, ErrorKind::TooComplex);
    std::string minuses = std::string(5000, '-') + "1";
    EXPECT_EQ(s.compile(minuses.c_str()).error().kind, ErrorKind::TooComplex);
    std::string chain = "SOUC:Mnozstvi";
    for (int i = 0; i < 3000; ++i) {
        chain += " + 1";
    }
    EXPECT_EQ(s.compile(chain.c_str()).error().kind, ErrorKind::TooComplex);

    // A long filter of the usual shape stays well inside the limit.
    std::string wide = "SOUC:Mnozstvi > 0";
    // 301 comparisons joined by 300 ANDs compile, and they pass because Mnozstvi is 2.
    for (int i = 0; i < 300; ++i) {
        wide += " AND SOUC:Mnozstvi > 0";
    }
    s.soucRecord("1", "2", "0", "0", "0");
    Expression e = s.compile(wide.c_str());
    ASSERT_TRUE(e.isValid());
    EXPECT_TRUE(e.test());
}

TEST(ExprErrors, DefaultExpressionIsInvalidAndFalse)
{
    // A default-constructed Expression has nothing compiled and rejects every record.
    Expression e;
    EXPECT_FALSE(e.isValid());
    EXPECT_FALSE(e.test());
}

} // namespace
} // namespace tvx::expr
