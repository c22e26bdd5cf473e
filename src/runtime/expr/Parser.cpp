/*
 * Turns encoded expression text into a node tree by recursive descent, reading one token ahead.
 * advance() fills m_tok from m_src at m_next. Each level calls the next tighter one and builds
 * left-associative nodes in a loop: OR/XOR, AND, NOT, comparisons, &, + and -, * / and %, signs,
 * then primaries. Every built node passes through finish(), which rejects trees deeper than
 * MaxDepth and folds constant subtrees. Nest limits the recursion of parentheses, NOT, signs and
 * calls, and errors are thrown as CompileError with a 1-based position.
 */
#include "runtime/expr/Parser.h"

#include "runtime/values/Cp1250.h"

#include <cctype>

namespace tvx::expr::detail {

namespace {

bool isNameStart(char c)
{
    // The cast to unsigned char keeps bytes above 0x7F from reaching isalpha as negative values.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isDigit(char c)
{
    // Accepts ASCII digits only, whatever the locale.
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    // Only these four are skipped between tokens. advance() refuses any other byte below 0x20.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QString messageFor(ErrorKind kind, const QString& detail)
{
    // Gives the message text for each kind, with detail filled in where the message has a %1.
    switch (kind) {
    case ErrorKind::None:
        return {};
    case ErrorKind::Empty:
        return QString::fromUtf8("Prázdný výraz");
    case ErrorKind::UnknownName:
        return QString::fromUtf8("Neznámé jméno %1").arg(detail);
    case ErrorKind::UnknownFunction:
        return QString::fromUtf8("Neznámá funkce %1").arg(detail);
    case ErrorKind::ArgumentCount:
        return QString::fromUtf8("Špatný počet parametrů funkce %1").arg(detail);
    case ErrorKind::BadArgument:
        return QString::fromUtf8("Nepřípustný parametr funkce %1").arg(detail);
    case ErrorKind::UnterminatedString:
        return QString::fromUtf8("Neukončený řetězec");
    case ErrorKind::UnclosedParenthesis:
        return QString::fromUtf8("Neuzavřená závorka");
    case ErrorKind::MissingOperand:
        return QString::fromUtf8("Chybí hodnota");
    case ErrorKind::UnexpectedText:
        return QString::fromUtf8("Neočekávaný text %1").arg(detail);
    case ErrorKind::BadNumber:
        return QString::fromUtf8("Chybné číslo %1").arg(detail);
    case ErrorKind::BadCharacter:
        return QString::fromUtf8("Nepřípustný znak");
    case ErrorKind::TooComplex:
        return QString::fromUtf8("Příliš složitý výraz");
    }
    return {};
}

} // namespace

CompileError makeError(ErrorKind kind, int pos, std::string_view detail)
{
    CompileError e;
    e.kind = kind;
    e.position = pos;
    // The detail is converted from Windows-1250, and the 1-based position is added to every
    // message.
    e.message =
        messageFor(kind, cp1250::toUnicode(detail)) + QString::fromUtf8(" na pozici %1").arg(pos);
    return e;
}

// Only a view of the source is kept, so the text must outlive the parser.
Parser::Parser(std::string_view source, const Binder& binder, const Clock& clock)
    : m_src(source), m_binder(binder), m_clock(clock)
{
}

NodePtr Parser::parse()
{
    // Reads the first token. Unlike in parseOrder, a blank source is an error here.
    advance();
    if (m_tok.type == Token::Type::End) {
        fail(ErrorKind::Empty, 1);
    }
    NodePtr root = parseOr();
    // Text left over after a complete expression is reported where it starts.
    if (m_tok.type != Token::Type::End) {
        unexpected();
    }
    return root;
}

std::vector<Parser::OrderTerm> Parser::parseOrder()
{
    std::vector<OrderTerm> terms;
    advance();
    if (m_tok.type == Token::Type::End) {
        return terms;
    }
    for (;;) {
        OrderTerm term;
        // A leading sign is taken here as the direction, so '-A' sorts A descending. '--A' sorts
        // the negated A descending, because the second sign reaches parseUnary.
        if (isOp("+") || isOp("-")) {
            term.descending = isOp("-");
            advance();
        }
        term.node = parseOr();
        terms.push_back(std::move(term));
        // A comma starts the next term, and anything else except the end is an error.
        if (m_tok.type == Token::Type::Comma) {
            advance();
            continue;
        }
        if (m_tok.type != Token::Type::End) {
            unexpected();
        }
        return terms;
    }
}

void Parser::fail(ErrorKind kind, int pos, std::string_view detail) const
{
    // Always throws, so callers carry on only when the check passes.
    throw makeError(kind, pos, detail);
}

void Parser::unexpected() const
{
    // At the end of the text the complaint is a missing value. Otherwise up to 20 characters of
    // the token are quoted.
    if (m_tok.type == Token::Type::End) {
        fail(ErrorKind::MissingOperand, m_tok.pos);
    }
    std::string shown = "'";
    shown.append(m_tok.text.substr(0, 20));
    shown.append("'");
    fail(ErrorKind::UnexpectedText, m_tok.pos, shown);
}

Parser::Nest::Nest(Parser& p, int pos) : m_parser(p)
{
    // A constructor that throws never runs its destructor, so the increment is undone here to keep
    // m_nesting balanced.
    if (++m_parser.m_nesting > MaxDepth) {
        --m_parser.m_nesting;
        m_parser.fail(ErrorKind::TooComplex, pos);
    }
}

// ---- lexer ----

void Parser::advance()
{
    // m_tok.pos is the 1-based index of the token's first byte, and at the end it is one past the
    // text.
    while (m_next < m_src.size() && isSpace(m_src[m_next])) {
        ++m_next;
    }
    // A fresh token, so the text and value of the previous token never carry over.
    m_tok = Token();
    m_tok.pos = static_cast<int>(m_next) + 1;
    if (m_next >= m_src.size()) {
        return;
    }
    const std::size_t start = m_next;
    const char c = m_src[start];
    auto take = [&](Token::Type type, std::size_t length) {
        m_tok.type = type;
        m_tok.text = m_src.substr(start, length);
        m_next = start + length;
    };
    auto nextIs = [&](char x) { return start + 1 < m_src.size() && m_src[start + 1] == x; };

    if (c == '\'') {
        lexString(start);
    } else if (isDigit(c) || (c == '.' && start + 1 < m_src.size() && isDigit(m_src[start + 1]))) {
        std::size_t end = start;
        while (end < m_src.size() && (isDigit(m_src[end]) || m_src[end] == '.')) {
            ++end;
        }
        take(Token::Type::Number, end - start);
    } else if (isNameStart(c)) {
        std::size_t end = start;
        while (end < m_src.size() && isNameChar(m_src[end])) {
            ++end;
        }
        // One colon joins a prefix to the field, so 'FAK:Castka' is a single name.
        if (end < m_src.size() && m_src[end] == ':') {
            ++end; // prefix and colon belong to the name: FAK:Castka
            while (end < m_src.size() && isNameChar(m_src[end])) {
                ++end;
            }
        }
        take(Token::Type::Name, end - start);
        // Keywords are recognised in any case, so 'and' is AND.
        if (isKeyword(upperName(m_tok.text))) {
            m_tok.type = Token::Type::Keyword;
        }
    } else if (c == '(') {
        take(Token::Type::LParen, 1);
    } else if (c == ')') {
        take(Token::Type::RParen, 1);
    } else if (c == ',') {
        take(Token::Type::Comma, 1);
    } else if (c == '<' && (nextIs('>') || nextIs('='))) {
        take(Token::Type::Op, 2);
    } else if (c == '>' && nextIs('=')) {
        take(Token::Type::Op, 2);
    } else if (std::string_view("=<>+-*/%&").find(c) != std::string_view::npos) {
        take(Token::Type::Op, 1);
    } else if (static_cast<unsigned char>(c) < 0x20) {
        fail(ErrorKind::BadCharacter, m_tok.pos);
    } else {
        take(Token::Type::Stray, 1); // no part of the language; reported where it stands
    }
}

void Parser::lexString(std::size_t start)
{
    std::size_t i = start + 1;
    m_tok.value.clear();
    for (;;) {
        if (i >= m_src.size()) {
            // Reported at the opening quote.
            fail(ErrorKind::UnterminatedString, static_cast<int>(start) + 1);
        }
        // A doubled quote stands for one quote: 'it''s' gives the value it's, while text keeps the
        // quoted source.
        if (m_src[i] == '\'') {
            if (i + 1 < m_src.size() && m_src[i + 1] == '\'') {
                m_tok.value.push_back('\'');
                i += 2;
                continue;
            }
            break;
        }
        m_tok.value.push_back(m_src[i]);
        ++i;
    }
    m_tok.type = Token::Type::String;
    m_tok.text = m_src.substr(start, i + 1 - start);
    // m_next moves past the closing quote.
    m_next = i + 1;
}

bool Parser::isOp(std::string_view op) const
{
    return m_tok.type == Token::Type::Op && m_tok.text == op;
}

bool Parser::isKeyword(std::string_view upperWord) const
{
    return upperWord == "AND" || upperWord == "OR" || upperWord == "XOR" || upperWord == "NOT";
}

// ---- grammar ----

NodePtr Parser::finish(NodePtr node, int pos)
{
    // Binary chains are built by loops, not recursion, so this depth check is what limits them.
    if (node->depth > MaxDepth) {
        fail(ErrorKind::TooComplex, pos);
    }
    // A constant subtree is evaluated once now and its value copied into a ConstNode, because the
    // view points into the node about to be destroyed. ConstNodes themselves are returned as they
    // are.
    if (node->isConstant() && dynamic_cast<ConstNode*>(node.get()) == nullptr) {
        ValueView v = node->eval();
        Value folded = v.isText ? Value::text(v.text) : Value(v.number);
        return std::make_unique<ConstNode>(std::move(folded));
    }
    return node;
}

NodePtr Parser::parseOr()
{
    NodePtr left = parseAnd();
    for (;;) {
        // OR and XOR share one level and group to the left. Any other keyword ends the level and
        // is left for the caller.
        if (m_tok.type != Token::Type::Keyword) {
            return left;
        }
        std::string word = upperName(m_tok.text);
        BinaryNode::Op op;
        if (word == "OR") {
            op = BinaryNode::Op::Or;
        } else if (word == "XOR") {
            op = BinaryNode::Op::Xor;
        } else {
            return left;
        }
        int pos = m_tok.pos;
        advance();
        left = finish(std::make_unique<BinaryNode>(op, std::move(left), parseAnd()), pos);
    }
}

NodePtr Parser::parseAnd()
{
    NodePtr left = parseNot();
    while (m_tok.type == Token::Type::Keyword && upperName(m_tok.text) == "AND") {
        int pos = m_tok.pos;
        advance();
        left = finish(
            std::make_unique<BinaryNode>(BinaryNode::Op::And, std::move(left), parseNot()), pos);
    }
    return left;
}

NodePtr Parser::parseNot()
{
    // NOT recurses for NOT NOT x, so Nest limits it. It binds looser than comparisons, so NOT a =
    // b is NOT (a = b).
    if (m_tok.type == Token::Type::Keyword && upperName(m_tok.text) == "NOT") {
        int pos = m_tok.pos;
        Nest nest(*this, pos);
        advance();
        return finish(std::make_unique<UnaryNode>(UnaryNode::Op::Not, parseNot()), pos);
    }
    return parseComparison();
}

NodePtr Parser::parseComparison()
{
    static const std::pair<std::string_view, BinaryNode::Op> ops[] = {
        {"=", BinaryNode::Op::Eq}, {"<>", BinaryNode::Op::Ne}, {"<", BinaryNode::Op::Lt},
        {">", BinaryNode::Op::Gt}, {"<=", BinaryNode::Op::Le}, {">=", BinaryNode::Op::Ge},
    };
    NodePtr left = parseConcat();
    for (;;) {
        const BinaryNode::Op* found = nullptr;
        // Operator tokens match by their whole text, so at most one entry fits. Comparisons chain
        // to the left: a < b < c compares the 1 or 0 of a < b with c.
        for (const auto& [text, op] : ops) {
            if (isOp(text)) {
                found = &op;
            }
        }
        if (found == nullptr) {
            return left;
        }
        int pos = m_tok.pos;
        advance();
        left = finish(std::make_unique<BinaryNode>(*found, std::move(left), parseConcat()), pos);
    }
}

NodePtr Parser::parseConcat()
{
    // & binds tighter than comparisons and looser than + and -, so 1 + 2 & 'x' joins the sum with
    // 'x'.
    NodePtr left = parseAdditive();
    while (isOp("&")) {
        int pos = m_tok.pos;
        advance();
        left = finish(
            std::make_unique<BinaryNode>(BinaryNode::Op::Concat, std::move(left), parseAdditive()),
            pos);
    }
    return left;
}

NodePtr Parser::parseAdditive()
{
    NodePtr left = parseMultiplicative();
    while (isOp("+") || isOp("-")) {
        auto op = isOp("+") ? BinaryNode::Op::Add : BinaryNode::Op::Sub;
        int pos = m_tok.pos;
        advance();
        left =
            finish(std::make_unique<BinaryNode>(op, std::move(left), parseMultiplicative()), pos);
    }
    return left;
}

NodePtr Parser::parseMultiplicative()
{
    NodePtr left = parseUnary();
    while (isOp("*") || isOp("/") || isOp("%")) {
        auto op = isOp("*")   ? BinaryNode::Op::Mul
                  : isOp("/") ? BinaryNode::Op::Div
                              : BinaryNode::Op::Mod;
        int pos = m_tok.pos;
        advance();
        left = finish(std::make_unique<BinaryNode>(op, std::move(left), parseUnary()), pos);
    }
    return left;
}

NodePtr Parser::parseUnary()
{
    // Signs bind tighter than * and /, so -2 * 3 is (-2) * 3.
    if (isOp("-") || isOp("+")) {
        auto op = isOp("-") ? UnaryNode::Op::Minus : UnaryNode::Op::Plus;
        int pos = m_tok.pos;
        Nest nest(*this, pos);
        advance();
        return finish(std::make_unique<UnaryNode>(op, parseUnary()), pos);
    }
    return parsePrimary();
}

NodePtr Parser::parsePrimary()
{
    // Copied because advance() overwrites m_tok.
    Token tok = m_tok;
    switch (tok.type) {
    case Token::Type::Number: {
        std::optional<Decimal> n = Decimal::parse(tok.text);
        if (!n) {
            fail(ErrorKind::BadNumber, tok.pos, tok.text);
        }
        advance();
        return std::make_unique<ConstNode>(Value(*n));
    }
    case Token::Type::String:
        advance();
        return std::make_unique<ConstNode>(Value::text(tok.value));
    case Token::Type::LParen: {
        // No node is made for parentheses, because inner has already passed through finish().
        Nest nest(*this, tok.pos);
        advance();
        NodePtr inner = parseOr();
        if (m_tok.type == Token::Type::End) {
            fail(ErrorKind::UnclosedParenthesis, tok.pos);
        }
        if (m_tok.type != Token::Type::RParen) {
            unexpected();
        }
        advance();
        return inner;
    }
    case Token::Type::Name:
        advance();
        // A name directly followed by '(' is a call. Otherwise it is resolved through the binder.
        if (m_tok.type == Token::Type::LParen) {
            return parseCall(tok);
        }
        return parseName(tok);
    case Token::Type::Stray:
        // unexpected() always throws, so the default case never sees a Stray. The default reports
        // end, ')', ',', operators and keywords as a missing value.
        unexpected();
    default:
        fail(ErrorKind::MissingOperand, tok.pos);
    }
}

NodePtr Parser::parseName(const Token& name)
{
    // The binder gets the upper-cased name, and the error shows the name as written.
    std::optional<Binding> binding = m_binder.resolve(upperName(name.text));
    if (!binding) {
        fail(ErrorKind::UnknownName, name.pos, name.text);
    }
    return std::make_unique<BindingNode>(std::move(*binding));
}

NodePtr Parser::parseCall(const Token& name)
{
    // The function is looked up before its arguments are parsed, so an unknown name is reported
    // first.
    const FunctionDef* def = findFunction(upperName(name.text));
    if (def == nullptr) {
        fail(ErrorKind::UnknownFunction, name.pos, name.text);
    }
    const int open = m_tok.pos;
    Nest nest(*this, open);
    advance(); // past "("
    std::vector<NodePtr> args;
    std::vector<int> argPos;
    // An immediate ')' gives an empty argument list.
    if (m_tok.type != Token::Type::RParen) {
        for (;;) {
            // The start of each argument is kept so that argument errors point at that argument.
            argPos.push_back(m_tok.pos);
            args.push_back(parseOr());
            if (m_tok.type == Token::Type::Comma) {
                advance();
                continue;
            }
            break;
        }
    }
    if (m_tok.type == Token::Type::End) {
        fail(ErrorKind::UnclosedParenthesis, open);
    }
    if (m_tok.type != Token::Type::RParen) {
        unexpected();
    }
    advance();
    const int count = static_cast<int>(args.size());
    // Counts are checked only after the list is closed, so an unclosed parenthesis is reported
    // first.
    if (count < def->minArgs || count > def->maxArgs) {
        fail(ErrorKind::ArgumentCount, name.pos, def->name);
    }
    // A MATCH mode written as a constant is checked now rather than matching nothing later.
    if (std::string_view(def->name) == "MATCH" && count == 3 && args[2]->isConstant()) {
        Decimal mode = toNumber(args[2]->eval());
        // A fractional mode such as 1.5 is refused. 1.0 equals its truncation and passes.
        if (mode.scale() != 0 && !(mode == Decimal(mode.toLongLong()))) {
            fail(ErrorKind::BadArgument, argPos[2], def->name);
        }
        // Magnitudes over 1000 are refused before toLongLong, so the conversion stays in range.
        if (mode > Decimal(1000) || mode < Decimal(-1000) ||
            !isMatchModeSupported(mode.toLongLong())) {
            fail(ErrorKind::BadArgument, argPos[2], def->name);
        }
    }
    // Likewise a constant picture of FORMAT must be a picture.
    if (std::string_view(def->name) == "FORMAT" && args[1]->isConstant()) {
        std::string scratch;
        // The constant picture is compiled here only to check it; the node compiles its own copy
        // when evaluated.
        if (!Picture::compile(cp1250::toUnicode(toText(args[1]->eval(), scratch)))) {
            fail(ErrorKind::BadArgument, argPos[1], def->name);
        }
    }
    // A pure function with constant arguments is folded here, so UPPER('a') becomes the literal
    // 'A'.
    return finish(std::make_unique<CallNode>(*def, std::move(args), m_clock), name.pos);
}

} // namespace tvx::expr::detail
