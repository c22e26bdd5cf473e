/*
 * Builds window descriptions as trees of ControlDesc. Each container method appends a new child to
 * the container's std::list and returns that child, while modifiers return the same control, so a
 * procedure can chain calls into nested groups, tabs and sheets. Binding::of turns a variable into
 * get/set text conversions that the control keeps through a shared pointer. WindowDesc looks up
 * controls by id depth-first, first through root's descendants and then through the toolbar tools.
 * The menu tree is searched separately and skips id 0.
 */
#include "runtime/window/WindowDesc.h"

namespace tvx::win {

Binding Binding::of(QString& v)
{
    // Both lambdas capture the variable by reference, so it must outlive every copy of this
    // Binding; the text setter never rejects.
    return {[&v] { return v; },
            [&v](const QString& t) {
                v = t;
                return true;
            }};
}

Binding Binding::of(int& v)
{
    return {[&v] { return QString::number(v); },
            [&v](const QString& t) {
                bool ok = false;
                // Blank or all-space text stores 0; otherwise the trimmed text must parse whole,
                // so " 42 " stores 42 while "4x" or an out-of-range value leaves ok false.
                const int n = t.trimmed().isEmpty() ? 0 : t.trimmed().toInt(&ok);
                // A rejected text returns before the assignment, leaving the variable unchanged.
                if (!ok && !t.trimmed().isEmpty())
                    return false;
                v = n;
                return true;
            }};
}

Binding Binding::of(long long& v)
{
    return {[&v] { return QString::number(v); },
            [&v](const QString& t) {
                bool ok = false;
                // Same rules as the int binding, over the long long range.
                const long long n = t.trimmed().isEmpty() ? 0 : t.trimmed().toLongLong(&ok);
                if (!ok && !t.trimmed().isEmpty())
                    return false;
                v = n;
                return true;
            }};
}

Binding Binding::of(bool& v)
{
    return {[&v] { return v ? QStringLiteral("1") : QStringLiteral("0"); },
            [&v](const QString& t) {
                // Only empty, blank or "0" after trimming give false; any other text, "no"
                // included, stores true.
                v = !(t.trimmed().isEmpty() || t.trimmed() == u"0");
                return true;
            }};
}

ControlDesc& ControlDesc::bind(Binding b)
{
    // Held through shared_ptr, so copies of this ControlDesc share one Binding; a second bind
    // replaces it.
    binding = std::make_shared<Binding>(std::move(b));
    return *this;
}

ControlDesc& ControlDesc::flag(unsigned f)
{
    // Bits accumulate: this can set a flag but never clear one.
    flags |= f;
    return *this;
}

ControlDesc& ControlDesc::withTip(const QString& t)
{
    tip = t;
    return *this;
}

ControlDesc& ControlDesc::withIcon(const QString& i)
{
    icon = i;
    return *this;
}

ControlDesc& ControlDesc::alert(int key)
{
    // Keys are kept in call order, duplicates included.
    alertKeys.push_back(key);
    return *this;
}

ControlDesc& ControlDesc::range(int lo, int hi)
{
    low = lo;
    high = hi;
    return *this;
}

ControlDesc& ControlDesc::showing(int rowCount)
{
    rows = rowCount;
    return *this;
}

ControlDesc& ControlDesc::add(ControlType t, int childId, const QString& childText)
{
    // children is a std::list, so this reference stays valid while later siblings are added; the
    // child starts default-constructed (StaticText, id 0, no flags) before its fields are set.
    ControlDesc& c = children.emplace_back();
    c.type = t;
    c.id = childId;
    c.text = childText;
    return c;
}

ControlDesc& ControlDesc::prompt(int i, const QString& t)
{
    return add(ControlType::Prompt, i, t);
}

ControlDesc& ControlDesc::entry(int i, const QString& p, const QString& pic)
{
    ControlDesc& c = add(ControlType::Entry, i, p);
    c.picture = pic;
    return c;
}

ControlDesc& ControlDesc::textBox(int i, const QString& p)
{
    return add(ControlType::Text, i, p);
}

ControlDesc& ControlDesc::spin(int i, const QString& p, int lo, int hi)
{
    // range() applies to the new child, not to this container, and returns the child.
    return add(ControlType::Spin, i, p).range(lo, hi);
}

ControlDesc& ControlDesc::check(int i, const QString& l)
{
    return add(ControlType::Check, i, l);
}

ControlDesc& ControlDesc::radio(int i, const QString& p, const QStringList& it)
{
    ControlDesc& c = add(ControlType::Radio, i, p);
    c.items = it;
    return c;
}

ControlDesc& ControlDesc::dropList(int i, const QString& p, const QStringList& it)
{
    ControlDesc& c = add(ControlType::DropList, i, p);
    c.items = it;
    return c;
}

ControlDesc& ControlDesc::dropCombo(int i, const QString& p, const QStringList& it)
{
    ControlDesc& c = add(ControlType::DropCombo, i, p);
    c.items = it;
    return c;
}

ControlDesc& ControlDesc::list(int i, std::vector<ColumnDesc> cols)
{
    // A list gets an empty text; its titles live in the columns.
    ControlDesc& c = add(ControlType::List, i, {});
    c.columns = std::move(cols);
    return c;
}

ControlDesc& ControlDesc::button(int i, const QString& t)
{
    return add(ControlType::Button, i, t);
}
ControlDesc& ControlDesc::sheet(int i)
{
    return add(ControlType::Sheet, i, {});
}
ControlDesc& ControlDesc::tab(int i, const QString& t)
{
    return add(ControlType::Tab, i, t);
}
ControlDesc& ControlDesc::group(int i, const QString& t)
{
    return add(ControlType::Group, i, t);
}
ControlDesc& ControlDesc::progress(int i)
{
    return add(ControlType::Progress, i, {});
}
ControlDesc& ControlDesc::image(int i, const QString& f)
{
    return add(ControlType::Image, i, f);
}

ControlDesc& ControlDesc::staticText(int i, const QString& t)
{
    return add(ControlType::StaticText, i, t);
}

ControlDesc& ControlDesc::canvas(int i, std::shared_ptr<const CanvasSource> s)
{
    ControlDesc& c = add(ControlType::Canvas, i, {});
    c.source = std::move(s);
    return c;
}

bool ControlDesc::isField() const
{
    // Prompts, lists, buttons, containers, progress bars, images, static texts and canvases answer
    // false.
    switch (type) {
    case ControlType::Entry:
    case ControlType::Text:
    case ControlType::Spin:
    case ControlType::Check:
    case ControlType::Radio:
    case ControlType::DropList:
    case ControlType::DropCombo:
        return true;
    default:
        return false;
    }
}

MenuItem& MenuItem::item(int itemId, const QString& itemText, const QString& itemTip)
{
    MenuItem& m = children.emplace_back();
    m.id = itemId;
    m.text = itemText;
    m.tip = itemTip;
    return m;
}

MenuItem& MenuItem::submenu(const QString& itemText, const QString& itemTip)
{
    // Id 0 makes a submenu unreachable by findMenu, which never matches id 0.
    return item(0, itemText, itemTip);
}

MenuItem& MenuItem::separatorLine()
{
    MenuItem& m = children.emplace_back();
    // A separator keeps id 0 and empty text.
    m.separator = true;
    return m;
}

ControlDesc& WindowDesc::tool(int id, const QString& tip, const QString& iconName_)
{
    // Toolbar buttons go into tools, not under root: find sees them, forEach does not.
    ControlDesc& c = tools.emplace_back();
    c.type = ControlType::Button;
    c.id = id;
    c.tip = tip;
    c.icon = iconName_;
    return c;
}

namespace {

// Pre-order walk of c's descendants only: c itself is not passed to fn, and each child comes
// before its own children.
template <class C, class Fn> void walk(C& c, const Fn& fn)
{
    for (auto& child : c.children) {
        fn(child);
        walk(child, fn);
    }
}

// Returns the first match in depth-first order; id 0 never matches, yet the children of id-0 items
// are still searched.
template <class M> M* findItem(M& m, int id)
{
    for (auto& child : m.children) {
        if (child.id == id && id != 0)
            return &child;
        if (M* found = findItem(child, id))
            return found;
    }
    return nullptr;
}

} // namespace

const ControlDesc* WindowDesc::find(int id) const
{
    // Reuses the non-const search, which only reads the tree.
    return const_cast<WindowDesc*>(this)->find(id);
}

ControlDesc* WindowDesc::find(int id)
{
    ControlDesc* found = nullptr;
    // The !found guard keeps the first match in layout order, though the walk still visits every
    // node; root itself is not checked.
    walk(root, [&](ControlDesc& c) {
        if (!found && c.id == id)
            found = &c;
    });
    // Tools are checked after the controls, so when a control and a tool share an id, the control
    // is returned.
    for (auto& t : tools)
        if (!found && t.id == id)
            found = &t;
    return found;
}

void WindowDesc::forEach(const std::function<void(const ControlDesc&)>& fn) const
{
    walk(root, fn);
}

const MenuItem* WindowDesc::findMenu(int id) const
{
    return findItem(menu, id);
}

} // namespace tvx::win
