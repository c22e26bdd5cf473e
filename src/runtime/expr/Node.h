#pragma once
// The compiled form of an expression: a tree of nodes, each evaluating to a ValueView.
//
// A node keeps the buffers its results need (a text built by a function lives in its node), so
// that evaluating the tree again reuses them and a warm evaluation allocates nothing except
// where a number has to become a text. A text view returned by eval() points into the node, a
// child, a binding's data or a literal and stays valid until the node is evaluated again; a
// parent evaluates each child at most once per evaluation, so views never dangle.

#include "runtime/expr/Binding.h"
#include "runtime/expr/Value.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Wildcard.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvx::expr::detail {

class Node {
public:
    virtual ~Node() = default;
    virtual ValueView eval() = 0;
    // True when the value can never change: literals, and pure operations on constants. The
    // compiler folds such a node into a literal.
    virtual bool isConstant() const { return false; }
    // Height of the tree below and including this node; the compiler limits it so that neither
    // evaluation nor destruction can exhaust the stack.
    int depth = 1;
};

using NodePtr = std::unique_ptr<Node>;

inline ValueView numberView(const Decimal& n)
{
    ValueView v;
    v.number = n;
    return v;
}

inline ValueView textView(std::string_view s)
{
    ValueView v;
    v.isText = true;
    v.text = s;
    return v;
}

inline ValueView truthView(bool b)
{
    return numberView(Decimal(b ? 1 : 0));
}

class ConstNode : public Node {
public:
    explicit ConstNode(Value value) : m_value(std::move(value)) {}
    ValueView eval() override { return m_value.view(); }
    bool isConstant() const override { return true; }

private:
    Value m_value;
};

class BindingNode : public Node {
public:
    explicit BindingNode(Binding binding) : m_binding(std::move(binding)) {}
    ValueView eval() override { return m_binding.readView(m_slot); }

private:
    Binding m_binding;
    Value m_slot; // where a reader writes its value
};

class UnaryNode : public Node {
public:
    enum class Op { Minus, Plus, Not };
    UnaryNode(Op op, NodePtr operand);
    ValueView eval() override;
    bool isConstant() const override { return m_operand->isConstant(); }

private:
    Op m_op;
    NodePtr m_operand;
};

class BinaryNode : public Node {
public:
    enum class Op { Add, Sub, Mul, Div, Mod, Concat, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor };
    BinaryNode(Op op, NodePtr left, NodePtr right);
    ValueView eval() override;
    bool isConstant() const override { return m_left->isConstant() && m_right->isConstant(); }

private:
    Op m_op;
    NodePtr m_left;
    NodePtr m_right;
    std::string m_text;    // result of &
    std::string m_scratch; // a number turned into text
};

class CallNode;

// A built-in function: its name (upper case), the range of its argument count, whether it
// always gives the same result for the same arguments, and its body.
struct FunctionDef {
    const char* name;
    int minArgs;
    int maxArgs;
    bool pure;
    ValueView (*body)(CallNode& call);
};

// The function named `upperName`, or nullptr.
const FunctionDef* findFunction(std::string_view upperName);
// Whether MATCH knows `mode`; the compiler refuses a constant mode it does not.
bool isMatchModeSupported(long long mode);

class CallNode : public Node {
public:
    CallNode(const FunctionDef& def, std::vector<NodePtr> args, const Clock& clock);
    ValueView eval() override { return m_def.body(*this); }
    bool isConstant() const override;

    // Helpers for function bodies. Each argument is to be evaluated at most once per call.
    int argCount() const { return static_cast<int>(m_args.size()); }
    ValueView arg(int i) { return m_args[i]->eval(); }
    Decimal number(int i) { return toNumber(arg(i)); }
    long long integer(int i); // truncated, clamped to +-10^15
    std::string_view text(int i) { return toText(arg(i), m_scratch[i]); }
    std::string& buffer() { return m_text; } // the text result lives here
    std::string& scratch(int i) { return m_scratch[i]; }
    const Clock& clock() const { return *m_clock; }
    // The picture compiled from `text`, kept while the text stays the same (a constant picture
    // is compiled once); nullptr when it is not a picture.
    const Picture* picture(std::string_view text);
    // The wildcard matcher of MATCH, made at its first use and kept with its tables.
    WildcardMatcher& matcher();

private:
    const FunctionDef& m_def;
    std::vector<NodePtr> m_args;
    std::vector<std::string> m_scratch;
    std::string m_text;
    const Clock* m_clock;
    std::optional<Picture> m_picture;
    std::string m_pictureText;
    bool m_pictureTried = false;
    std::unique_ptr<WildcardMatcher> m_matcher;
};

} // namespace tvx::expr::detail
