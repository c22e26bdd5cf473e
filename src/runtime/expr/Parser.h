#pragma once
// The compiler of expressions: a recursive-descent parser that builds the node tree, resolves
// names through the binder, checks argument counts and folds constant parts.

#include "runtime/expr/Expression.h"
#include "runtime/expr/Node.h"

#include <string>
#include <string_view>

namespace tvx::expr::detail {

class Parser {
public:
    // `source` is the expression in Windows-1250; one byte is one character, so positions are
    // byte offsets + 1. `binder` and `clock` must outlive the parser; `clock` also the tree.
    Parser(std::string_view source, const Binder& binder, const Clock& clock);

    // The tree of the whole source; throws CompileError for anything that is not a complete,
    // well-formed expression over known names and functions.
    NodePtr parse();

    struct OrderTerm {
        NodePtr node;
        bool descending = false;
    };
    // An order: terms separated by ",", each optionally preceded by "+" (ascending, the
    // default) or "-" (descending). An empty or blank source gives no terms. Throws
    // CompileError as parse() does.
    std::vector<OrderTerm> parseOrder();

    // Deeper trees or nesting are refused (TooComplex).
    static constexpr int MaxDepth = 1000;

private:
    struct Token {
        enum class Type { End, Number, String, Name, LParen, RParen, Comma, Op, Keyword, Stray };
        Type type = Type::End;
        int pos = 1;           // 1-based
        std::string_view text; // as written
        std::string value;     // a string literal's text with its quotes undone
    };

    void advance();
    void lexString(std::size_t start);
    bool isOp(std::string_view op) const;
    bool isKeyword(std::string_view upperWord) const;

    NodePtr parseOr();
    NodePtr parseAnd();
    NodePtr parseNot();
    NodePtr parseComparison();
    NodePtr parseConcat();
    NodePtr parseAdditive();
    NodePtr parseMultiplicative();
    NodePtr parseUnary();
    NodePtr parsePrimary();
    NodePtr parseCall(const Token& name);
    NodePtr parseName(const Token& name);

    // Checks the depth of a new node and folds it when constant.
    NodePtr finish(NodePtr node, int pos);
    [[noreturn]] void fail(ErrorKind kind, int pos, std::string_view detail = {}) const;
    [[noreturn]] void unexpected() const;

    // Counts the parser's own recursion, which nesting in the source drives.
    class Nest {
    public:
        Nest(Parser& p, int pos);
        ~Nest() { --m_parser.m_nesting; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& m_parser;
    };

    std::string_view m_src;
    const Binder& m_binder;
    const Clock& m_clock;
    std::size_t m_next = 0; // where the lexer continues
    Token m_tok;
    int m_nesting = 0;
};

// The error for `kind` at `pos` with its Czech message; `detail` is the name or text shown.
CompileError makeError(ErrorKind kind, int pos, std::string_view detail);

} // namespace tvx::expr::detail
