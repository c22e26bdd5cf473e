#pragma once
// Text expressions: the filters of lists and reports, the find dialog's conditions and any
// expression a procedure evaluates at run time.
//
//   MapBinder binder;                       // names -> bindings (Binding.h)
//   binder.bind("FAK:SPLATNOST", ...);
//   Expression e = Expression::compile("(FAK:SPLATNOST < TODAY()) AND FAK:Zaplaceno='0'",
//                                      binder);
//   if (!e.isValid()) show(e.error().message);   // "Neznámé jméno FAK:XY na pozici 5"
//   while (view.next()) if (e.test()) ...        // per record: no parsing, no allocation
//
// The language:
//   literals    'text' (a quote inside doubled: 'O''B'), numbers 12, 0.04, .5
//   names       FAK:Castka, GLO:Zvoleny_sklad, Prumer (case-insensitive)
//   operators   by falling precedence:
//                 unary - +
//                 * / %        (division by zero gives 0, as in all runtime arithmetic)
//                 + -
//                 &            (concatenation)
//                 = <> < > <= >=   (a comparison gives 1 or 0)
//                 NOT
//                 AND
//                 OR XOR       (AND and OR evaluate their right side only when needed)
//   functions   UPPER(s) LOWER(s) CLIP(s) LEFT(s[,n]) RIGHT(s[,n]) LEN(s) SUB(s,start[,len])
//               INSTRING(sub,s[,step[,start]]) MATCH(s,pattern[,mode]) NUMERIC(v) ABS(n)
//               INT(n) ROUND(n,step) CHOOSE(c,a,b) CHOOSE(i,v1,v2,...) TODAY() CLOCK()
//               DAY(d) MONTH(d) YEAR(d) DATE(m,d,y) INRANGE(v,lo,hi) INLIST(v,a,...)
//               FORMAT(v,picture)
//   Keywords and function names are case-insensitive. Values follow the conversion rules of
//   Value.h (a text compared with a number compares numerically when it is a number).
//
// Function details:
//   LEFT(s[,n])  s without leading spaces, padded or cut to n; RIGHT(s[,n]) s right-aligned in
//                n (without trailing spaces). Without n the width is the length of s; n is
//                limited to 4096.
//   SUB(s,start,len)  the part from 1-based `start` (a negative start counts from the end)
//                of `len` characters (to the end when omitted); clipped to the text.
//   INSTRING(sub,s,step,start)  the 1-based position of `sub` in `s`, tried at `start`,
//                start+step, ...; 0 when not found or `sub` is empty. A step of 0 acts as 1; a
//                negative step searches backwards.
//   MATCH(s,pattern,mode)  1 when s matches the wildcard pattern (`*` any run, `?` one
//                character). Mode 0 or 1 (or omitted) is case-sensitive; adding 16 (16 or 17)
//                ignores case by the Windows-1250 folding of UPPER(); trailing spaces of both
//                sides are ignored. The time is linear in the text and the pattern
//                (runtime/values/Wildcard.h). Other modes are refused at compile time when written as a
//                constant and match nothing when computed.
//   ROUND(n,step)  nearest multiple of step, half away from zero; a step of 0 keeps n.
//   CHOOSE(c,a,b)  a when c is true, else b. With more than three arguments the first picks
//                by number (1 = the second argument); out of range picks the last.
//   DATE(m,d,y)  the day number, months and days carrying over; DAY/MONTH/YEAR of 0 are 0.
//   INLIST(v,a,...)  the 1-based position of the first argument equal to v, else 0.
//   FORMAT(v,picture)  v as a display picture shows it ('@d17', '@N-14_`2', '@s20'), padded
//                to the picture's width; a constant that is not a picture is refused at
//                compile time, a computed one gives v's plain text. Lets a search match what
//                the user sees: MATCH(LEFT(FORMAT(FAK:Splatnost,'@d17')),'*.12.2026',17).

#include "runtime/expr/Binding.h"
#include "runtime/expr/Value.h"

#include <QString>
#include <memory>
#include <string_view>

namespace tvx::expr {

namespace detail {
class Node;
}

enum class ErrorKind {
    None,
    Empty,               // nothing but spaces
    UnknownName,         // a name the binder does not know
    UnknownFunction,     // a name followed by "(" that is not a function
    ArgumentCount,       // a function called with the wrong number of arguments
    BadArgument,         // a constant argument the function cannot take (MATCH mode)
    UnterminatedString,  // a quote without its closing quote
    UnclosedParenthesis, // "(" without ")"
    MissingOperand,      // an operator or the end where a value was expected
    UnexpectedText,      // text left over after a complete expression, or a stray token
    BadNumber,           // a number that cannot be held (more than 38 digits)
    BadCharacter,        // a character outside Windows-1250 or a control character
    TooComplex,          // nested or chained beyond what can be evaluated safely
};

struct CompileError {
    ErrorKind kind = ErrorKind::None;
    int position = 0; // 1-based character position in the source; 0 when there is no error
    QString message;  // Czech, ends with "na pozici N"
};

class Expression {
public:
    // An invalid, empty expression (test() is false).
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    // Compiles `source` (UTF-8 / QString) resolving its names through `binder`. Never throws
    // for bad input: a syntax error, an unknown name or function, or a wrong number of
    // arguments gives an invalid expression whose error() tells what and where. The binder is
    // used only during the call; the bindings it returns (and what they point at) and `clock`
    // must outlive the expression. String literals are converted to Windows-1250.
    static Expression compile(const QString& source, const Binder& binder,
                              const Clock& clock = Clock::system());
    static Expression compile(std::string_view utf8, const Binder& binder,
                              const Clock& clock = Clock::system());
    static Expression compile(const char* utf8, const Binder& binder,
                              const Clock& clock = Clock::system())
    {
        return compile(std::string_view(utf8), binder, clock);
    }

    bool isValid() const { return m_root != nullptr; }
    const CompileError& error() const { return m_error; }

    // Evaluates once over the current values of the bindings. An invalid expression gives the
    // number 0 (test(): false), so a broken filter never lets every record through.
    // Evaluation reuses buffers inside the expression: it is not reentrant and one expression
    // must not be evaluated by two threads at once (each thread compiles its own).
    Value evaluate();
    bool test();
    // As evaluate(); the view is valid until the next evaluation or the expression's end.
    ValueView evaluateView();

private:
    friend class Order;
    static QString toSource(std::string_view utf8);
    // The Windows-1250 form of `source`; false (and `error` set) when a character has no code.
    static bool encode(const QString& source, std::string& text, CompileError& error);

    std::unique_ptr<detail::Node> m_root;
    CompileError m_error;
};

} // namespace tvx::expr
