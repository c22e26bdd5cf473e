/*
 * Translates a filter expression into an SQL WHERE condition over the columns that `names`
 * describes. A Translator lexes the Windows-1250 text and parses it by recursive descent through
 * the same precedence levels as the expression compiler (OR/XOR, AND, NOT, comparison, "&",
 * additive, multiplicative, unary, primary), giving one Piece per subexpression. A part it cannot
 * express becomes Untranslated; as a condition that is a non-exact "1" which every row passes, so
 * the SQL keeps at least the rows the evaluator would keep, and `exact` records whether it keeps
 * only those. Text the lexer or parser does not follow throws Abort, which translate turns into an
 * empty filter.
 */
#include "runtime/expr/SqlFilter.h"

#include "runtime/expr/Value.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace tvx::expr {
namespace {

// A translated part of the expression.
struct Piece {
    // Truth is a condition; Integer to Time are column values in SQL; the two literal kinds keep
    // their value unformatted so compare can write it in the form of the column it meets.
    enum class Type {
        None,    // not translatable
        Truth,   // a condition; `exact` when it is the filter's own truth, else implied by it
        Integer, // values of the kinds of SqlColumn
        Number,
        Text,
        Date,
        Time,
        NumberLiteral,
        TextLiteral,
    };
    Type type = Type::None;
    std::string sql; // never NULL where the evaluator has a value
    bool exact = true;
    // A condition that is NULL on some rows where the evaluator says false (SQL drops those
    // rows as it drops false ones; NOT and XOR must first make it false).
    bool mayBeNull = false;
    std::string bare;     // a field's column without its NULL guard
    bool trimmed = false; // the column's texts never end in blanks
    Decimal number;       // NumberLiteral
    std::string text;     // TextLiteral, Windows-1250
};

struct Abort {}; // text the translator does not follow: nothing is translated

// The cast to unsigned char is needed because <cctype> has undefined behaviour for negative char
// values, which bytes above 127 give.
bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Byte-wise upper-casing, used on names so keywords and column lookups ignore case.
std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A Windows-1250 text as an SQL literal in UTF-8.
std::string sqlText(std::string_view cp1250)
{
    // Each single quote is doubled inside the literal, e.g. O'Neil becomes 'O''Neil'; a quote byte
    // can never occur inside a multi-byte UTF-8 sequence, so the byte scan is enough.
    const std::string utf8 = cp1250::toUnicode(cp1250).toStdString();
    std::string out = "'";
    for (char c : utf8) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// True for an integer strictly between -limit and limit: 3.0 passes, 2.5 fails the rounding test,
// and with limit 2^31 the value 2147483648 fails the bound.
bool isWhole(const Decimal& n, long long limit)
{
    return n.rounded(0) == n && n < Decimal(limit) && Decimal(-limit) < n;
}

// Significant digits of a number; a REAL holds up to 15 exactly.
int digits(const Decimal& n)
{
    // Counts every decimal digit in the text form, leading or trailing zeros included, so the
    // 15-digit test can only err toward refusing a literal.
    int count = 0;
    for (char c : n.toString())
        count += c >= '0' && c <= '9' ? 1 : 0;
    return count;
}

// Builds a condition Piece; mayBeNull defaults to false because most conditions here compare
// ifnull-guarded operands.
Piece truth(std::string sql, bool exact, bool mayBeNull = false)
{
    Piece p;
    p.type = Piece::Type::Truth;
    p.sql = std::move(sql);
    p.exact = exact;
    p.mayBeNull = mayBeNull;
    return p;
}

// The condition with NULL made false.
std::string definite(const Piece& p)
{
    // Needed before NOT, XOR or use as a number: in SQL, NOT NULL is still NULL and drops the row,
    // whereas the evaluator's NOT false keeps it.
    return p.mayBeNull ? "ifnull((" + p.sql + "),0)" : "(" + p.sql + ")";
}

// Whether no two bytes share a weight of the case-keeping collation: then two texts are equal
// by it exactly when their bytes are, and a plain SQL equality says the same.
bool collationIsExact()
{
    // Computed once per process (static local initialisation); a weight beyond the table's 65536
    // slots also counts as not exact.
    static const bool exact = [] {
        std::vector<bool> seen(65536, false);
        for (int c = 0; c < 256; ++c) {
            const unsigned w = cp1250::collationWeight(static_cast<unsigned char>(c), false);
            if (w >= seen.size() || seen[w])
                return false;
            seen[w] = true;
        }
        return true;
    }();
    return exact;
}

// Whether `order` (<0, 0, >0 as a comparison gives) satisfies `op`.
bool holds(int order, const std::string& op)
{
    // `op` is always one of the six comparison texts, so anything not matched by the first five is
    // ">=".
    if (op == "=")
        return order == 0;
    if (op == "<>")
        return order != 0;
    if (op == "<")
        return order < 0;
    if (op == ">")
        return order > 0;
    if (op == "<=")
        return order <= 0;
    return order >= 0;
}

Piece value(Piece::Type type, std::string sql)
{
    Piece p;
    p.type = type;
    p.sql = std::move(sql);
    return p;
}

// The None piece: no SQL, so asTruth turns it into the non-exact "1".
const Piece Untranslated{};

class Translator {
public:
    // Reads the first token so that m_tok is always the current lookahead for the parse methods.
    Translator(std::string_view source, const SqlNames& names) : m_src(source), m_names(names)
    {
        advance();
    }

    // The whole source must be consumed; trailing tokens abort rather than translating only a
    // prefix. asTruth lets a bare column or number stand as the condition.
    Piece parse()
    {
        Piece p = parseOr();
        if (m_tok.type != Tok::End)
            throw Abort{};
        return asTruth(p);
    }

private:
    // Unlike the expression compiler's lexer there is no Stray token: any unknown character throws
    // Abort at once.
    enum class Tok { End, Number, String, Name, LParen, RParen, Comma, Op, Keyword };
    struct Token {
        Tok type = Tok::End;
        std::string text; // as written (names upper-cased), or a string's value
    };

    void advance()
    {
        // Skips blanks, tabs and line ends; the default Token left by the reset is End when the
        // source is exhausted.
        while (m_at < m_src.size() &&
               std::string_view(" \t\r\n").find(m_src[m_at]) != std::string_view::npos)
            ++m_at;
        m_tok = Token();
        if (m_at >= m_src.size())
            return;
        const std::size_t start = m_at;
        const char c = m_src[start];
        auto take = [&](Tok type, std::size_t length) {
            m_tok.type = type;
            m_tok.text = std::string(m_src.substr(start, length));
            m_at = start + length;
        };
        auto nextIs = [&](char x) { return start + 1 < m_src.size() && m_src[start + 1] == x; };
        // A doubled quote inside a literal is one quote, e.g. 'it''s' gives it's; a literal
        // without its closing quote aborts.
        if (c == '\'') {
            std::size_t i = start + 1;
            m_tok.type = Tok::String;
            for (;;) {
                if (i >= m_src.size())
                    throw Abort{};
                if (m_src[i] == '\'') {
                    if (i + 1 < m_src.size() && m_src[i + 1] == '\'') {
                        m_tok.text += '\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                m_tok.text += m_src[i++];
            }
            m_at = i + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && start + 1 < m_src.size() &&
                    std::isdigit(static_cast<unsigned char>(m_src[start + 1])))) {
            // Takes a run of digits and dots, so "1.2.3" is one token; anything Decimal::parse
            // refuses then aborts in parsePrimary.
            std::size_t end = start;
            while (end < m_src.size() &&
                   (std::isdigit(static_cast<unsigned char>(m_src[end])) || m_src[end] == '.'))
                ++end;
            take(Tok::Number, end - start);
        } else if (isNameStart(c)) {
            // A name may carry one colon-joined part, e.g. "a:b" is one token; the four logical
            // words become keywords.
            std::size_t end = start;
            while (end < m_src.size() && isNameChar(m_src[end]))
                ++end;
            if (end < m_src.size() && m_src[end] == ':') {
                ++end;
                while (end < m_src.size() && isNameChar(m_src[end]))
                    ++end;
            }
            take(Tok::Name, end - start);
            m_tok.text = upperAscii(m_tok.text);
            if (m_tok.text == "AND" || m_tok.text == "OR" || m_tok.text == "XOR" ||
                m_tok.text == "NOT")
                m_tok.type = Tok::Keyword;
        } else if (c == '(') {
            take(Tok::LParen, 1);
        } else if (c == ')') {
            take(Tok::RParen, 1);
        } else if (c == ',') {
            take(Tok::Comma, 1);
        } else if ((c == '<' && (nextIs('>') || nextIs('='))) || (c == '>' && nextIs('='))) {
            take(Tok::Op, 2);
        } else if (std::string_view("=<>+-*/%&").find(c) != std::string_view::npos) {
            take(Tok::Op, 1);
        } else {
            throw Abort{};
        }
    }

    bool isOp(std::string_view op) const { return m_tok.type == Tok::Op && m_tok.text == op; }
    bool isKeyword(std::string_view word) const
    {
        return m_tok.type == Tok::Keyword && m_tok.text == word;
    }

    // ---- conditions ----

    // The piece as a condition: exact when it is translated, else true (implied by anything).
    static Piece asTruth(const Piece& p)
    {
        // Integer and Number columns are guarded by ifnull, so "<> 0" is never NULL; date and time
        // columns are true when not the empty ''. Literal numbers fold to 0 or 1; texts and
        // untranslated parts give the non-exact "1".
        switch (p.type) {
        case Piece::Type::Truth:
            return p;
        case Piece::Type::Integer:
        case Piece::Type::Number:
            return truth("(" + p.sql + ") <> 0", true);
        case Piece::Type::Date:
        case Piece::Type::Time:
            return truth("(" + p.sql + ") <> ''", true);
        case Piece::Type::NumberLiteral:
            return truth(p.number.isZero() ? "0" : "1", true);
        default:
            return truth("1", false);
        }
    }

    // XOR of conditions that only bound the true rows bounds nothing, so it needs both sides
    // exact. OR with a side that passes every row passes every row; otherwise OR of two bounding
    // conditions still bounds, and is exact only when both are.
    Piece parseOr()
    {
        Piece left = parseAnd();
        while (isKeyword("OR") || isKeyword("XOR")) {
            const bool isXor = isKeyword("XOR");
            advance();
            const Piece a = asTruth(left);
            const Piece b = asTruth(parseAnd());
            if (isXor)
                left = a.exact && b.exact ? truth(definite(a) + " <> " + definite(b), true)
                                          : truth("1", false);
            else if ((!a.exact && a.sql == "1") || (!b.exact && b.sql == "1"))
                left = truth("1", false);
            else
                left = truth("(" + a.sql + ") OR (" + b.sql + ")", a.exact && b.exact,
                             a.mayBeNull || b.mayBeNull);
        }
        return left;
    }

    Piece parseAnd()
    {
        Piece left = parseNot();
        while (isKeyword("AND")) {
            advance();
            const Piece a = asTruth(left);
            const Piece b = asTruth(parseNot());
            const bool exact = a.exact && b.exact;
            // A non-exact "1" side adds nothing to AND, so the result is the other side alone, but
            // no longer exact since the dropped side was not checked.
            if (!a.exact && a.sql == "1")
                left = truth(b.sql, false, b.mayBeNull);
            else if (!b.exact && b.sql == "1")
                left = truth(a.sql, false, a.mayBeNull);
            else
                left =
                    truth("(" + a.sql + ") AND (" + b.sql + ")", exact, a.mayBeNull || b.mayBeNull);
        }
        return left;
    }

    Piece parseNot()
    {
        // NOT of a bounding condition cannot be bounded, so a non-exact operand gives "1"; the
        // recursion allows NOT NOT x.
        if (isKeyword("NOT")) {
            advance();
            const Piece a = asTruth(parseNot());
            return a.exact ? truth("NOT " + definite(a), true) : truth("1", false);
        }
        return parseComparison();
    }

    Piece parseComparison()
    {
        Piece left = parseConcat();
        // Comparisons chain left to right, so a = b = c compares the 0/1 result of a = b with c; a
        // Truth operand is turned into that integer first.
        for (;;) {
            static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
            std::string op;
            for (const char* o : ops)
                if (isOp(o))
                    op = o;
            if (op.empty())
                return left;
            advance();
            const Piece right = parseConcat();
            left = compare(left.type == Piece::Type::Truth ? asInteger(left) : left, op,
                           right.type == Piece::Type::Truth ? asInteger(right) : right);
        }
    }

    // A condition used as a number (1 or 0).
    static Piece asInteger(const Piece& p)
    {
        // definite turns a NULL into 0 so the integer matches the evaluator's false.
        return p.exact ? value(Piece::Type::Integer, definite(p)) : Untranslated;
    }

    static bool isNumeric(Piece::Type t)
    {
        return t == Piece::Type::Integer || t == Piece::Type::Number;
    }

    // A number literal as SQL next to a column of type `t`; nothing when it does not compare
    // there exactly.
    static std::optional<std::string> numberFor(Piece::Type t, const Decimal& n)
    {
        // Numeric columns take up to 15 significant digits, which a REAL holds exactly. Date and
        // time values must be whole; 0 is the empty value, written as ''.
        if (isNumeric(t))
            return digits(n) <= 15 ? std::optional(n.toString()) : std::nullopt;
        if (!isWhole(n, 1LL << 31))
            return std::nullopt;
        const long long v = static_cast<long long>(n.mantissa());
        if (v == 0)
            return std::string("''");
        char buf[48];
        // A valid day number is written as 'YYYY-MM-DD'.
        if (t == Piece::Type::Date) {
            if (!date::isValid(static_cast<std::int32_t>(v)))
                return std::nullopt;
            const date::Ymd d = date::toYmd(static_cast<std::int32_t>(v));
            std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", d.year, d.month, d.day);
            return std::string(buf);
        }
        // Times run from 1 to 8640000 with v - 1 counted in hundredths of a second; e.g. v =
        // 4500001 gives h = 4500000 and '12:30:00.00', and the largest v gives '23:59:59.99'.
        if (v < 1 || v > 8640000)
            return std::nullopt;
        const long long h = v - 1;
        std::snprintf(buf, sizeof buf, "'%02lld:%02lld:%02lld.%02lld'", h / 360000, h / 6000 % 60,
                      h / 100 % 60, h % 100);
        return std::string(buf);
    }

    // The operator seen from the other side, used when the operands swap: 5 < x becomes x > 5; "="
    // and "<>" stay.
    static std::string flipped(const std::string& op)
    {
        if (op == "<")
            return ">";
        if (op == ">")
            return "<";
        if (op == "<=")
            return ">=";
        if (op == ">=")
            return "<=";
        return op;
    }

    // Two literals match none of the cases below and give Untranslated, so constant comparisons
    // are not folded.
    static Piece compare(Piece a, std::string op, Piece b)
    {
        using T = Piece::Type;
        // Literals to the right.
        if ((a.type == T::NumberLiteral || a.type == T::TextLiteral) &&
            b.type != T::NumberLiteral && b.type != T::TextLiteral) {
            std::swap(a, b);
            op = flipped(op);
        }
        // A text that is a number compares with a number numerically.
        if (b.type == T::TextLiteral && a.type != T::Text) {
            Decimal n;
            if (!parseNumber(b.text, n))
                return Untranslated;
            b.type = T::NumberLiteral;
            b.number = n;
        }
        const std::string sqlOp = op == "<>" ? " <> " : " " + op + " ";
        // A field against a constant: when its empty value fails the test, a NULL column
        // (which reads as empty) may stay NULL, and the bare column keeps to plain SQL.
        auto field = [&](bool emptyPasses) {
            return !a.bare.empty() && !emptyPasses ? a.bare : a.sql;
        };
        if (a.type == T::Text && b.type == T::TextLiteral) {
            const std::string left = field(holds(cp1250::compare({}, b.text, false), op));
            // Plain equality is used only for the bare column of a trimmed field under an exact
            // collation; since its texts never end in blanks, the literal loses its trailing
            // blanks first.
            if ((op == "=" || op == "<>") && a.trimmed && left == a.bare && collationIsExact()) {
                std::string text = b.text;
                while (!text.empty() && text.back() == ' ')
                    text.pop_back();
                return truth(left + sqlOp + sqlText(text), true, true);
            }
            // Otherwise the TVXCS collation compares; the result may be NULL only when the bare
            // column was chosen.
            return truth(left + " COLLATE TVXCS" + sqlOp + sqlText(b.text), true, left == a.bare);
        }
        if (a.type == T::Text && b.type == T::Text)
            return truth(a.sql + " COLLATE TVXCS" + sqlOp + b.sql, true);
        if ((isNumeric(a.type) || a.type == T::Date || a.type == T::Time) &&
            b.type == T::NumberLiteral) {
            const auto lit = numberFor(a.type, b.number);
            if (!lit)
                return Untranslated;
            // The empty value counts as 0, so x > 5 gives order -1, holds(-1, ">") is false, and
            // the bare column is used.
            const auto order = Decimal(0) <=> b.number;
            const std::string left = field(holds(order < 0 ? -1 : (order > 0 ? 1 : 0), op));
            return truth(left + sqlOp + *lit, true, left == a.bare);
        }
        // Column against column needs matching kinds: numeric with numeric, date with date, time
        // with time.
        if (isNumeric(a.type) && isNumeric(b.type))
            return truth(a.sql + sqlOp + b.sql, true);
        if ((a.type == T::Date || a.type == T::Time) && a.type == b.type)
            return truth(a.sql + sqlOp + b.sql, true);
        return Untranslated;
    }

    // ---- values ----

    Piece parseConcat()
    {
        // "&" is never translated; the right operand is still parsed so the tokens are consumed.
        Piece left = parseAdditive();
        while (isOp("&")) {
            advance();
            parseAdditive();
            left = Untranslated;
        }
        return left;
    }

    // Only integer columns and whole literals below 10^9 in magnitude take part; REAL columns and
    // two literals stay untranslated, so nothing is folded here.
    static Piece arithmetic(const Piece& a, char op, const Piece& b)
    {
        using T = Piece::Type;
        auto operand = [](const Piece& p) -> std::optional<std::string> {
            if (p.type == T::Integer)
                return p.sql;
            if (p.type == T::NumberLiteral && isWhole(p.number, 1000000000))
                return p.number.toString();
            return std::nullopt;
        };
        if (a.type == T::NumberLiteral && b.type == T::NumberLiteral)
            return Untranslated;
        const auto x = operand(a);
        const auto y = operand(b);
        if (!x || !y)
            return Untranslated;
        return value(T::Integer, "(" + *x + " " + op + " " + *y + ")");
    }

    Piece parseAdditive()
    {
        Piece left = parseMultiplicative();
        while (isOp("+") || isOp("-")) {
            const char op = m_tok.text[0];
            advance();
            left = arithmetic(left, op, parseMultiplicative());
        }
        return left;
    }

    Piece parseMultiplicative()
    {
        Piece left = parseUnary();
        while (isOp("*") || isOp("/") || isOp("%")) {
            const char op = m_tok.text[0];
            advance();
            const Piece right = parseUnary();
            // Division and remainder are never translated.
            left = op == '*' ? arithmetic(left, op, right) : Untranslated;
        }
        return left;
    }

    Piece parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const bool minus = isOp("-");
            advance();
            Piece p = parseUnary();
            // Unary plus keeps numeric pieces; minus negates a literal's value directly and wraps
            // an integer column, but leaves a REAL column untranslated.
            if (!minus)
                return p.type == Piece::Type::NumberLiteral || p.type == Piece::Type::Integer ||
                               p.type == Piece::Type::Number
                           ? p
                           : Untranslated;
            if (p.type == Piece::Type::NumberLiteral) {
                p.number = Decimal(0) - p.number;
                return p;
            }
            return p.type == Piece::Type::Integer ? value(p.type, "(-" + p.sql + ")")
                                                  : Untranslated;
        }
        return parsePrimary();
    }

    Piece parsePrimary()
    {
        // A copy, because advance overwrites m_tok before the token's text is used.
        Token tok = m_tok;
        switch (tok.type) {
        case Tok::Number: {
            const auto n = Decimal::parse(tok.text);
            if (!n)
                throw Abort{};
            advance();
            Piece p;
            p.type = Piece::Type::NumberLiteral;
            p.number = *n;
            return p;
        }
        case Tok::String: {
            advance();
            Piece p;
            p.type = Piece::Type::TextLiteral;
            p.text = tok.text;
            return p;
        }
        case Tok::LParen: {
            advance();
            Piece inner = parseOr();
            if (m_tok.type != Tok::RParen)
                throw Abort{};
            advance();
            return inner;
        }
        case Tok::Name:
            advance();
            if (m_tok.type == Tok::LParen)
                return parseCall(tok.text);
            return name(tok.text);
        default:
            throw Abort{};
        }
    }

    Piece name(const std::string& upperName) const
    {
        // An unknown name is untranslated, so the condition around it becomes non-exact rather
        // than failing.
        const auto c = m_names.column(upperName);
        if (!c)
            return Untranslated;
        using K = SqlColumn::Kind;
        using T = Piece::Type;
        const T t = c->kind == K::Integer  ? T::Integer
                    : c->kind == K::Number ? T::Number
                    : c->kind == K::Text   ? T::Text
                    : c->kind == K::Date   ? T::Date
                                           : T::Time;
        // The ifnull guard makes a NULL read as the column's empty value, as the evaluator sees
        // it; bare keeps the unguarded column for compare.
        Piece p = value(t, "ifnull(" + c->sql + "," + c->empty + ")");
        p.bare = c->sql;
        p.trimmed = c->trimmed;
        return p;
    }

    Piece parseCall(const std::string& function)
    {
        advance(); // (
        std::vector<Piece> args;
        // Arguments are parsed from the top level, so conditions may be passed; "()" gives no
        // arguments.
        if (m_tok.type != Tok::RParen) {
            for (;;) {
                args.push_back(parseOr());
                if (m_tok.type != Tok::Comma)
                    break;
                advance();
            }
        }
        if (m_tok.type != Tok::RParen)
            throw Abort{};
        advance();
        return call(function, args);
    }

    static Piece call(const std::string& function, const std::vector<Piece>& args)
    {
        using T = Piece::Type;
        auto wholeAtLeast = [](const Piece& p, long long least) {
            return p.type == T::NumberLiteral && isWhole(p.number, 1000000000) &&
                   !(p.number < Decimal(least));
        };
        // UPPER on a column goes to the SQL function; on a literal it is folded with the
        // Windows-1250 upper-casing and stays a literal.
        if (function == "UPPER" && args.size() == 1) {
            if (args[0].type == T::Text)
                return value(T::Text, std::string(SqlUpperFunction) + "(" + args[0].sql + ")");
            if (args[0].type == T::TextLiteral) {
                Piece p = args[0];
                p.text = cp1250::upper(p.text);
                return p;
            }
        }
        if (function == "LEN" && args.size() == 1 && args[0].type == T::Text)
            return value(T::Integer, "length(" + args[0].sql + ")");
        // SUB translates only with literal bounds: a whole start of at least 1 and, when given, a
        // whole length of at least 0.
        if (function == "SUB" && (args.size() == 2 || args.size() == 3) &&
            args[0].type == T::Text && wholeAtLeast(args[1], 1) &&
            (args.size() == 2 || wholeAtLeast(args[2], 0)))
            return value(T::Text, "substr(" + args[0].sql + ", " + args[1].number.toString() +
                                      (args.size() == 3 ? ", " + args[2].number.toString() : "") +
                                      ")");
        // A step and a start of 1 (as the list locators write them) search as the plain form.
        auto one = [](const Piece& p) {
            return p.type == T::NumberLiteral && p.number == Decimal(1);
        };
        // The size test comes first, so begin() + 2 is in range; e.g. INSTRING('ab', NAME, 1, 1)
        // becomes instr(NAME's guarded column, 'ab'). The needle must be a non-empty literal.
        if (function == "INSTRING" && args.size() >= 2 &&
            std::all_of(args.begin() + 2, args.end(), one) && args[0].type == T::TextLiteral &&
            !args[0].text.empty() && args[1].type == T::Text)
            return value(T::Integer, "instr(" + args[1].sql + ", " + sqlText(args[0].text) + ")");
        return Untranslated;
    }

    std::string_view m_src;
    const SqlNames& m_names;
    std::size_t m_at = 0;
    Token m_tok;
};

} // namespace

SqlFilter SqlFilter::translate(const QString& source, const SqlNames& names)
{
    SqlFilter out;
    // The source is converted to Windows-1250 so the translator sees the same one-byte characters
    // as the expression compiler.
    const std::string text = cp1250::fromUnicode(source);
    try {
        const Piece p = Translator(text, names).parse();
        // A condition of "1" restricts nothing, so no WHERE text is set.
        if (p.sql != "1") {
            out.where = p.sql;
            out.complete = p.exact;
        }
    } catch (const Abort&) {
        // Any Abort discards partial results and returns the default filter.
        out = SqlFilter{};
    }
    return out;
}

} // namespace tvx::expr
