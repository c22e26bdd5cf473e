/*
 * Builds an order by parsing the source into terms, each wrapped as an Expression with its
 * direction flag stored beside it. It then evaluates those terms into a row of key Values and
 * compares two such rows term by term.
 */
#include "runtime/expr/Order.h"

#include "runtime/expr/Parser.h"

#include <cassert>

namespace tvx::expr {

Order Order::compile(const QString& source, const Binder& binder, const Clock& clock)
{
    Order order;
    std::string text;
    // A source that cannot be encoded returns an order without terms that carries the encoding
    // error.
    if (!Expression::encode(source, text, order.m_error)) {
        return order;
    }
    try {
        detail::Parser parser(text, binder, clock);
        for (detail::Parser::OrderTerm& term : parser.parseOrder()) {
            Expression e;
            e.m_root = std::move(term.node);
            order.m_terms.push_back(std::move(e));
            order.m_descending.push_back(term.descending);
        }
    } catch (const CompileError& error) {
        // Resetting drops any terms already built, so a failed order has none.
        order = Order();
        order.m_error = error;
    } catch (const std::exception&) {
        // Any other exception, such as a failed allocation, is reported as too complex at position
        // 1.
        order = Order();
        order.m_error = detail::makeError(ErrorKind::TooComplex, 1, {});
    }
    return order;
}

Order Order::compile(const char* utf8, const Binder& binder, const Clock& clock)
{
    return compile(Expression::toSource(utf8), binder, clock);
}

void Order::evaluate(std::vector<Value>& keys)
{
    keys.resize(m_terms.size());
    for (std::size_t i = 0; i < m_terms.size(); ++i) {
        ValueView v = m_terms[i].evaluateView();
        if (v.isText) {
            // The key copies the text, because the view is valid only until the term is evaluated
            // again.
            keys[i].setText(v.text);
        } else {
            keys[i].setNumber(v.number);
        }
    }
}

int Order::compare(const std::vector<Value>& a, const std::vector<Value>& b) const
{
    assert(a.size() == m_terms.size() && b.size() == m_terms.size());
    std::string scratch;
    for (std::size_t i = 0; i < m_terms.size(); ++i) {
        int c = expr::compare(a[i].view(), b[i].view(), scratch);
        if (c != 0) {
            // The first unequal term decides, and a descending term flips the sign.
            return m_descending[i] ? -c : c;
        }
    }
    return 0;
}

} // namespace tvx::expr
