#pragma once
// Sort orders of views and reports: "+DAT:Kategorie,+SOUC:Nazev",
// "UPPER(FAK:ODBERATEL),-FAK:CISLO".
//
// An order is a list of expressions separated by ",", each preceded by "+" (ascending, the
// default) or "-" (descending). A view evaluates the terms for each record into a row of keys
// and sorts the rows with compare(); texts compare by the Windows-1250 collation (UPPER() in a
// term makes it case-insensitive), numbers by value.

#include "runtime/expr/Expression.h"

#include <vector>

namespace tvx::expr {

class Order {
public:
    // An order without terms (every record compares equal).
    Order() = default;

    // Compiles `source` through `binder` (the same rules and errors as Expression::compile).
    // An empty or blank source is a valid order without terms: a view without a key has an
    // empty order.
    static Order compile(const QString& source, const Binder& binder,
                         const Clock& clock = Clock::system());
    static Order compile(const char* utf8, const Binder& binder,
                         const Clock& clock = Clock::system());

    bool isValid() const { return m_error.kind == ErrorKind::None; }
    const CompileError& error() const { return m_error; }
    int size() const { return static_cast<int>(m_terms.size()); }
    bool descending(int term) const { return m_descending[term]; }

    // The current keys of every term, into `keys` (resized to size(); its Values' buffers are
    // reused). The evaluation rules of Expression apply: not reentrant, one thread at a time.
    void evaluate(std::vector<Value>& keys);
    // Three-way comparison of two rows from evaluate(), term by term, each in its direction.
    // The caller guarantees both rows come from this order.
    int compare(const std::vector<Value>& a, const std::vector<Value>& b) const;

private:
    std::vector<Expression> m_terms;
    std::vector<bool> m_descending;
    CompileError m_error;
};

} // namespace tvx::expr
