/*
 * Compiles a text expression in two steps: it encodes the text to Windows-1250, then the parser
 * resolves names through the binder and builds the node tree. A failure leaves m_root empty and
 * m_error set. Evaluation runs the root node, and an empty root reads as 0.
 */
#include "runtime/expr/Expression.h"

#include "runtime/expr/Parser.h"
#include "runtime/values/Cp1250.h"

namespace tvx::expr {

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

bool Expression::encode(const QString& source, std::string& text, CompileError& error)
{
    // One byte per character from here on, so byte offsets are the positions users see. A
    // character without a Windows-1250 code would silently become '?', a wildcard in MATCH:
    // refuse it instead.
    text = cp1250::fromUnicode(source);
    QString back = cp1250::toUnicode(text);
    if (back == source) {
        return true;
    }
    qsizetype i = 0;
    // The first character that differs after the round trip is the one with no code. If that is
    // the third character, i stops at 2 and position 3 is reported.
    while (i < back.size() && i < source.size() && back[i] == source[i]) {
        ++i;
    }
    error = detail::makeError(ErrorKind::BadCharacter, static_cast<int>(i) + 1, {});
    return false;
}

QString Expression::toSource(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Expression Expression::compile(const QString& source, const Binder& binder, const Clock& clock)
{
    Expression e;
    std::string text;
    if (!encode(source, text, e.m_error)) {
        return e;
    }
    try {
        detail::Parser parser(text, binder, clock);
        e.m_root = parser.parse();
    } catch (const CompileError& error) {
        e.m_error = error;
    } catch (const std::exception&) {
        e.m_error = detail::makeError(ErrorKind::TooComplex, 1, {});
    }
    return e;
}

Expression Expression::compile(std::string_view utf8, const Binder& binder, const Clock& clock)
{
    return compile(toSource(utf8), binder, clock);
}

ValueView Expression::evaluateView()
{
    if (!m_root) {
        return detail::numberView(Decimal());
    }
    return m_root->eval();
}

Value Expression::evaluate()
{
    ValueView v = evaluateView();
    // The view points into the expression's buffers, so it is copied into a Value that stays valid
    // after the next evaluation.
    return v.isText ? Value::text(v.text) : Value(v.number);
}

bool Expression::test()
{
    return isTrue(evaluateView());
}

} // namespace tvx::expr
