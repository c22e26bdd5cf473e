/*
 * Evaluates unary, binary and call nodes, and works out each node's depth in its constructor from
 * its children, so the parser can reject a tree that is too tall before it ever runs. Each eval()
 * evaluates its children left to right, at most once, and turns their views into numbers, truth
 * values or texts. Texts that have to be built are kept in the node's own strings. CallNode adds
 * the helpers that function bodies use: clamped integer arguments, a picture cache keyed by the
 * picture text, and a wildcard matcher made on first use.
 */
#include "runtime/expr/Node.h"

#include "runtime/values/Cp1250.h"

#include <algorithm>

namespace tvx::expr::detail {

UnaryNode::UnaryNode(Op op, NodePtr operand) : m_op(op), m_operand(std::move(operand))
{
    // The operand must be non-null. The parser compares this depth with its limit after each
    // construction.
    depth = m_operand->depth + 1;
}

ValueView UnaryNode::eval()
{
    ValueView v = m_operand->eval();
    switch (m_op) {
    case Op::Minus:
        // Minus and plus turn a text into its number, and Not gives 1 or 0.
        return numberView(-toNumber(v));
    case Op::Plus:
        return numberView(toNumber(v));
    case Op::Not:
        return truthView(!isTrue(v));
    }
    return numberView(Decimal());
}

BinaryNode::BinaryNode(Op op, NodePtr left, NodePtr right)
    : m_op(op), m_left(std::move(left)), m_right(std::move(right))
{
    depth = std::max(m_left->depth, m_right->depth) + 1;
}

ValueView BinaryNode::eval()
{
    // The logical operators look at their right side only when it can change the result.
    switch (m_op) {
    case Op::And:
        return truthView(isTrue(m_left->eval()) && isTrue(m_right->eval()));
    case Op::Or:
        return truthView(isTrue(m_left->eval()) || isTrue(m_right->eval()));
    case Op::Xor:
        // Xor has no shortcut, so both sides are always evaluated.
        return truthView(isTrue(m_left->eval()) != isTrue(m_right->eval()));
    case Op::Concat: {
        // The left text is copied before the right side runs, so one scratch serves both.
        m_text.assign(toText(m_left->eval(), m_scratch));
        m_text.append(toText(m_right->eval(), m_scratch));
        // m_text holds the result, so the view stays valid until this node is evaluated again.
        return textView(m_text);
    }
    default:
        break;
    }
    // Left is evaluated before right, and each exactly once.
    ValueView a = m_left->eval();
    ValueView b = m_right->eval();
    switch (m_op) {
    case Op::Add:
        return numberView(toNumber(a) + toNumber(b));
    case Op::Sub:
        return numberView(toNumber(a) - toNumber(b));
    case Op::Mul:
        return numberView(toNumber(a) * toNumber(b));
    case Op::Div:
        return numberView(toNumber(a) / toNumber(b)); // 0 when dividing by zero
    case Op::Mod:
        return numberView(toNumber(a) % toNumber(b));
    case Op::Eq:
        return truthView(compare(a, b, m_scratch) == 0);
    case Op::Ne:
        return truthView(compare(a, b, m_scratch) != 0);
    case Op::Lt:
        return truthView(compare(a, b, m_scratch) < 0);
    case Op::Gt:
        return truthView(compare(a, b, m_scratch) > 0);
    case Op::Le:
        return truthView(compare(a, b, m_scratch) <= 0);
    case Op::Ge:
        return truthView(compare(a, b, m_scratch) >= 0);
    default:
        break;
    }
    return numberView(Decimal());
}

CallNode::CallNode(const FunctionDef& def, std::vector<NodePtr> args, const Clock& clock)
    : m_def(def), m_args(std::move(args)), m_scratch(m_args.size()), m_clock(&clock)
{
    for (const NodePtr& a : m_args) {
        depth = std::max(depth, a->depth + 1);
    }
}

bool CallNode::isConstant() const
{
    // An impure function such as TODAY is never constant, even when it has no arguments.
    return m_def.pure && std::all_of(m_args.begin(), m_args.end(),
                                     [](const NodePtr& a) { return a->isConstant(); });
}

long long CallNode::integer(int i)
{
    constexpr long long limit = 1'000'000'000'000'000LL;
    Decimal n = number(i);
    // Clamping before toLongLong keeps the conversion in range and leaves room for sums such as
    // start + count in function bodies: 10^20 becomes 10^15.
    if (n > Decimal(limit)) {
        return limit;
    }
    if (n < Decimal(-limit)) {
        return -limit;
    }
    return n.toLongLong();
}

const Picture* CallNode::picture(std::string_view text)
{
    // The text is copied because the view may point into a scratch that changes. A failed compile
    // is cached as well, so a bad picture is not compiled again for every record.
    if (!m_pictureTried || text != m_pictureText) {
        m_pictureText.assign(text);
        m_picture = Picture::compile(cp1250::toUnicode(text));
        m_pictureTried = true;
    }
    return m_picture ? &*m_picture : nullptr;
}

WildcardMatcher& CallNode::matcher()
{
    if (!m_matcher) {
        m_matcher = std::make_unique<WildcardMatcher>();
    }
    return *m_matcher;
}

} // namespace tvx::expr::detail
