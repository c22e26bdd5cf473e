/*
 * Stands in for a window system without a screen: it keeps a model of each open window (caption,
 * status, controls, focused control, blocked flag), the stacking order, pending dialogs, shown
 * help and busy threads, all under the mutex `m_`. The runtime drives the model through the
 * backend calls, from `openWindow` through `setBusy`. The acting calls play a user: they find a
 * control by label, refuse with a readable reason when a user could not act, update the model as
 * the user's action would, and post the matching input event to the runtime after the lock is
 * released. Success returns an empty string.
 */
#include "runtime/headless/Headless.h"

#include "runtime/window/Events.h"
#include "runtime/window/MouseWheel.h"

#include <algorithm>

namespace tvx::win {

namespace {

// Empty text and "0" are off; any other text, such as "1" or "yes", is on.
bool isOn(const QString& v)
{
    return !(v.isEmpty() || v == u"0");
}

// Every '&' is dropped and the ends trimmed, so "&Save " and "Save" compare equal.
QString plain(const QString& s)
{
    QString t = s;
    t.remove(u'&');
    return t.trimmed();
}

// The six keys that a focused list turns into scroll events in `key`.
bool isListKey(int key)
{
    switch (key) {
    case KeyUp:
    case KeyDown:
    case KeyPgUp:
    case KeyPgDn:
    case KeyHome:
    case KeyEnd:
        return true;
    default:
        return false;
    }
}

// Any key other than the first five gives EvScrollBottom, so it is called only for keys that pass
// `isListKey`, where that leaves End.
int scrollEvent(int key)
{
    switch (key) {
    case KeyUp:
        return EvScrollUp;
    case KeyDown:
        return EvScrollDown;
    case KeyPgUp:
        return EvPageUp;
    case KeyPgDn:
        return EvPageDown;
    case KeyHome:
        return EvScrollTop;
    default:
        return EvScrollBottom;
    }
}

// Depth-first, in menu order, the first match wins. Separators and items without an id are never
// matched themselves, but the children of an item without an id are still searched.
const MenuItem* findMenuText(const MenuItem& m, const QString& what)
{
    for (const MenuItem& c : m.children) {
        if (!c.separator && c.id && (sameLabel(c.text, what) || sameLabel(c.tip, what)))
            return &c;
        if (const MenuItem* f = findMenuText(c, what))
            return f;
    }
    return nullptr;
}

} // namespace

// A label that is empty after `plain` never matches, not even another empty one, so a blank tip
// cannot match a blank query.
bool sameLabel(const QString& a, const QString& b)
{
    return !plain(a).isEmpty() && plain(a) == plain(b);
}

// --- Backend ---

void Headless::addMenu(Win& w, const MenuItem& m)
{
    // Each menu item with an id also becomes a Button control, so its enabled state is kept by
    // `update` and `usable` checks it. Submenus are walked recursively.
    for (const MenuItem& item : m.children) {
        if (item.id) {
            Control& k = w.controls[item.id];
            k.id = item.id;
            k.type = ControlType::Button;
            k.label = item.text;
            k.tip = item.tip;
            k.enabled = !item.disabled;
        }
        addMenu(w, item);
    }
}

void Headless::openWindow(int window, int thread, const WindowDesc& desc,
                          const std::vector<ControlUpdate>& initial)
{
    {
        std::lock_guard lock(m_);
        Win& w = windows_[window];
        w.handle = window;
        w.thread = thread;
        w.desc = desc;
        w.caption = desc.caption;
        auto add = [&w](const ControlDesc& c) {
            Control& k = w.controls[c.id];
            k.id = c.id;
            k.type = c.type;
            k.label = c.text;
            k.tip = c.tip;
            // Fields start empty and get their value through updates; any other control shows its
            // described text.
            k.text = c.isField() ? QString() : c.text;
            k.enabled = !c.has(FlagDisabled);
            k.hidden = c.has(FlagHidden);
            k.readOnly = c.has(FlagReadOnly);
            k.isDefault = c.has(FlagDefault);
            k.items = c.items;
        };
        w.desc.forEach(add);
        for (const ControlDesc& t : w.desc.tools)
            add(t);
        addMenu(w, w.desc.menu);
        // A new window goes on top, so it takes the focus unless it is blocked.
        order_.push_back(window);
        refocusLocked();
    }
    for (const ControlUpdate& u : initial)
        update(window, u);
}

void Headless::update(int window, const ControlUpdate& u)
{
    std::lock_guard lock(m_);
    Win* w = win(window);
    if (!w)
        return;
    // Control 0 addresses the window itself; only its caption and status are kept.
    if (u.control == 0) {
        if (u.prop == Prop::Caption)
            w->caption = u.text;
        else if (u.prop == Prop::Status)
            w->status = u.text;
        return;
    }
    // Updates for controls the window never described are dropped.
    const auto it = w->controls.find(u.control);
    if (it == w->controls.end())
        return;
    Control& c = it->second;
    switch (u.prop) {
    case Prop::Text:
        c.text = u.text;
        break;
    case Prop::Enabled:
        c.enabled = isOn(u.text);
        break;
    case Prop::Hidden:
        c.hidden = isOn(u.text);
        break;
    case Prop::ReadOnly:
        c.readOnly = isOn(u.text);
        break;
    case Prop::Default:
        c.isDefault = isOn(u.text);
        break;
    case Prop::Choice:
        c.choice = u.text.toInt();
        break;
    case Prop::Items:
        c.items = u.items;
        break;
    // A new row set also carries the chosen row in its text.
    case Prop::Rows:
        c.rows = u.rows;
        c.choice = u.text.toInt();
        break;
    case Prop::Progress:
        c.progress = u.text.toInt();
        break;
    case Prop::Thumb:
        c.thumb = u.text.toInt();
        break;
    case Prop::Sort:
        c.sort = u.text.toInt();
        break;
    case Prop::Tip:
        c.tip = u.text;
        break;
    case Prop::Colour:
        c.colour = u.text;
        break;
    default:
        break;
    }
}

// Set by the program, so unlike `userFocusLocked` it posts no event.
void Headless::focus(int window, int control)
{
    std::lock_guard lock(m_);
    if (Win* w = win(window))
        w->focus = control;
}

void Headless::setBlocked(int window, bool blocked)
{
    std::lock_guard lock(m_);
    if (Win* w = win(window)) {
        w->blocked = blocked;
        refocusLocked();
    }
}

void Headless::bringToFront(int window)
{
    std::lock_guard lock(m_);
    if (!win(window))
        return;
    // Erasing and appending moves the window to the back of `order_`, which is the top.
    std::erase(order_, window);
    order_.push_back(window);
    refocusLocked();
}

void Headless::closeWindow(int window)
{
    std::lock_guard lock(m_);
    // When the focused window closes, `refocusLocked` sends it no EvLoseFocus, because `win` no
    // longer finds it.
    windows_.erase(window);
    std::erase(order_, window);
    refocusLocked();
}

void Headless::showDialog(const DialogRequest& r)
{
    std::lock_guard lock(m_);
    dialogs_.push_back(r);
}

void Headless::showHelp(const QString& helpDir, const QString& topic)
{
    std::lock_guard lock(m_);
    // "dir/topic", or the topic alone when there is no help directory.
    help_.append(helpDir.isEmpty() ? topic : helpDir + u'/' + topic);
}

void Headless::setBusy(int thread, bool busy)
{
    std::lock_guard lock(m_);
    if (busy)
        busy_.insert(thread);
    else
        busy_.erase(thread);
}

// --- focus ---

int Headless::frontLocked() const
{
    // Only the topmost window can have the focus. When it is blocked, no window has it, and a
    // window below does not take over. Every handle in `order_` must be in `windows_`.
    if (order_.empty())
        return 0;
    const Win* w = win(order_.back());
    return w->blocked ? 0 : w->handle;
}

// Posts EvLoseFocus to the old window, then EvGainFocus to the new one, and only when the focused
// window changes. The caller holds `m_`.
void Headless::refocusLocked()
{
    const int now = frontLocked();
    if (now == focused_)
        return;
    if (focused_ && win(focused_))
        post(focused_, {EvLoseFocus, focused_});
    focused_ = now;
    if (now)
        post(now, {EvGainFocus, now});
}

// Plays a user's click: the window is raised if it is not on top, and a different non-zero control
// gets the focus with an EvSelected. Control 0 raises the window and leaves its control focus
// alone.
void Headless::userFocusLocked(Win& w, int control)
{
    if (order_.empty() || order_.back() != w.handle) {
        std::erase(order_, w.handle);
        order_.push_back(w.handle);
        refocusLocked();
    }
    if (control && control != w.focus) {
        w.focus = control;
        post(w.handle, {EvSelected, w.handle, control});
    }
}

// --- looking ---

void Headless::waitIdle()
{
    Runtime::current().waitIdle();
}

std::vector<int> Headless::windows() const
{
    std::lock_guard lock(m_);
    return order_;
}

int Headless::focusWindow() const
{
    std::lock_guard lock(m_);
    return frontLocked();
}

bool Headless::busy(int thread) const
{
    std::lock_guard lock(m_);
    return busy_.count(thread) > 0;
}

// Unlike `focusWindow`, a blocked top is skipped. For example, with order [1, 2] and window 2
// blocked, `focusWindow` gives 0 and `active` gives 1.
int Headless::active() const
{
    std::lock_guard lock(m_);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (!win(*it)->blocked)
            return *it;
    return 0;
}

int Headless::findWindow(const QString& caption) const
{
    std::lock_guard lock(m_);
    // "Caption*" matches every caption that starts with "Caption".
    const bool prefix = caption.endsWith(u'*');
    const QString start = prefix ? caption.chopped(1) : caption;
    // Searched from the top, so the topmost window with a matching caption wins.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const QString& c = win(*it)->caption;
        if (prefix ? c.startsWith(start) : c == caption)
            return *it;
    }
    return 0;
}

std::optional<Headless::Win> Headless::window(int handle) const
{
    std::lock_guard lock(m_);
    const Win* w = win(handle);
    return w ? std::optional<Win>(*w) : std::nullopt;
}

int Headless::findControl(int window, const QString& what) const
{
    std::lock_guard lock(m_);
    const Win* w = win(window);
    if (!w)
        return 0;
    // "#12" names control 12 directly, and only when the window has it.
    if (what.startsWith(u'#'))
        return w->controls.count(what.mid(1).toInt()) ? what.mid(1).toInt() : 0;
    // Visible controls first, so that a hidden twin does not shadow the one a user sees.
    for (bool visibleOnly : {true, false}) {
        int found = 0;
        // Matches a control's text or tip, or the current text of a button. Tools match by tip
        // only. Menu items are not searched here; `press` looks them up.
        w->desc.forEach([&](const ControlDesc& c) {
            const Control& k = w->controls.at(c.id);
            if (!found && (!visibleOnly || !k.hidden) &&
                (sameLabel(c.text, what) || sameLabel(c.tip, what) ||
                 (c.type == ControlType::Button && sameLabel(k.text, what))))
                found = c.id;
        });
        for (const ControlDesc& t : w->desc.tools)
            if (!found && sameLabel(t.tip, what))
                found = t.id;
        if (found)
            return found;
    }
    return 0;
}

std::optional<QString> Headless::value(int window, const QString& what) const
{
    // `findControl` takes `m_` itself, so it runs before the lock; the window can close in
    // between, which is why it is looked up again.
    const int id = findControl(window, what);
    std::lock_guard lock(m_);
    const Win* w = win(window);
    if (!w || !id)
        return std::nullopt;
    return w->controls.at(id).text;
}

int Headless::currentList(int window) const
{
    std::lock_guard lock(m_);
    const Win* w = win(window);
    if (!w)
        return 0;
    // The focused control when it is a list, otherwise the first visible list in described order,
    // or 0.
    if (const auto f = w->controls.find(w->focus);
        f != w->controls.end() && f->second.type == ControlType::List)
        return w->focus;
    int first = 0;
    w->desc.forEach([&](const ControlDesc& c) {
        if (!first && c.type == ControlType::List && !w->controls.at(c.id).hidden)
            first = c.id;
    });
    return first;
}

std::vector<DialogRequest> Headless::dialogs() const
{
    std::lock_guard lock(m_);
    return dialogs_;
}

QStringList Headless::helpShown() const
{
    std::lock_guard lock(m_);
    return help_;
}

// --- acting ---

Headless::Win* Headless::win(int handle)
{
    const auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : &it->second;
}

const Headless::Win* Headless::win(int handle) const
{
    return const_cast<Headless*>(this)->win(handle);
}

// Gives the reason a user could not act, or an empty string. A null control checks the window
// alone.
QString Headless::usable(const Win* w, const Control* c) const
{
    if (!w)
        return QStringLiteral("the window is not open");
    if (w->blocked)
        return QStringLiteral("window \"%1\" takes no input now").arg(w->caption);
    if (c && c->hidden)
        return QStringLiteral("control \"%1\" is hidden").arg(c->label);
    if (c && !c->enabled)
        return QStringLiteral("control \"%1\" is disabled").arg(plain(c->label + c->tip));
    return {};
}

void Headless::post(int window, Event e)
{
    Runtime::current().postInput(window, std::move(e));
}

QString Headless::type(int window, const QString& what, const QString& text)
{
    const int id = findControl(window, what);
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        // Without a window the control is null too, and `usable` reports the window as not open,
        // so past that check `c` is set.
        Control* c = w && id ? &w->controls.at(id) : nullptr;
        if (w && !c)
            return QStringLiteral("no field \"%1\" in window \"%2\"").arg(what, w->caption);
        if (QString why = usable(w, c); !why.isEmpty())
            return why;
        if (c->readOnly)
            return QStringLiteral("field \"%1\" is read-only").arg(what);
        if (c->type != ControlType::Entry && c->type != ControlType::Text &&
            c->type != ControlType::Spin && c->type != ControlType::DropCombo)
            return QStringLiteral("\"%1\" is no field to type into").arg(what);
        c->text = text;
        userFocusLocked(*w, id);
    }
    // Posted after the lock is released, carrying the typed text as the event's value.
    post(window, {EvInput, window, id, 0, text});
    return {};
}

QString Headless::choose(int window, const QString& what, const QString& item)
{
    const int id = findControl(window, what);
    Event e{EvInput, window, id};
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        Control* c = w && id ? &w->controls.at(id) : nullptr;
        if (w && !c)
            return QStringLiteral("no control \"%1\" in window \"%2\"").arg(what, w->caption);
        if (QString why = usable(w, c); !why.isEmpty())
            return why;
        if (c->type == ControlType::List) {
            // The first row with any cell containing the item as a substring. The value is
            // 1-based: with rows "Ann" and "Bob", the item "ob" gives "2".
            const auto row = std::find_if(c->rows.begin(), c->rows.end(), [&](const ListRow& r) {
                return std::any_of(r.cells.begin(), r.cells.end(),
                                   [&](QStringView cell) { return cell.contains(item); });
            });
            if (row == c->rows.end())
                return QStringLiteral("no row with \"%1\" in the list").arg(item);
            e = {EvNewSelection, window, id, 0, QString::number(row - c->rows.begin() + 1)};
        } else if (c->type == ControlType::Sheet) {
            const ControlDesc* sheet = w->desc.find(id);
            int index = 0, found = 0;
            // The loop does not stop at a match, so the last tab with that label wins. Indices are
            // 1-based.
            for (const ControlDesc& tab : sheet->children) {
                ++index;
                if (sameLabel(tab.text, item))
                    found = index;
            }
            if (!found)
                return QStringLiteral("no tab \"%1\"").arg(item);
            e = {EvNewSelection, window, id, 0, QString::number(found)};
        } else if (c->type == ControlType::Check) {
            // A check box is set by the item's truth as `isOn` reads it: "0" or empty unchecks it,
            // anything else checks it.
            e.value = isOn(item) ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            // An item of a combo with columns is a row of cells: its first is the value.
            const auto value = [](const QString& i) { return i.section(u'\t', 0, 0); };
            const auto it = std::find_if(c->items.begin(), c->items.end(), [&](const QString& i) {
                return sameLabel(value(i), item);
            });
            // A drop combo also takes text that is none of its items.
            if (it == c->items.end() && c->type != ControlType::DropCombo)
                return QStringLiteral("\"%1\" offers no item \"%2\"").arg(what, item);
            // A matched item gives its first cell: "A\tAlpha" chosen as "A" gives "A".
            e.value = it == c->items.end() ? item : value(*it);
        }
        // Selection events store their 1-based number in `choice`; all other events store their
        // value as the text.
        if (e.code == EvNewSelection)
            c->choice = e.value.toInt();
        else
            c->text = e.value;
        userFocusLocked(*w, id);
    }
    post(window, e);
    return {};
}

QString Headless::press(int window, const QString& what)
{
    int id = findControl(window, what);
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        if (w && !id) {
            if (const MenuItem* m = findMenuText(w->desc.menu, what)) {
                id = m->id;
            } else
                return QStringLiteral("no button \"%1\" in window \"%2\"").arg(what, w->caption);
        }
        // A menu item without a control leaves `c` null, so only the window is checked. Check
        // boxes count as buttons.
        Control* c = w && w->controls.count(id) ? &w->controls.at(id) : nullptr;
        if (QString why = usable(w, c); !why.isEmpty())
            return why;
        if (c && c->type != ControlType::Button && c->type != ControlType::Check)
            return QStringLiteral("\"%1\" is no button").arg(what);
        // Control 0: the window is raised and its control focus stays where it was.
        userFocusLocked(*w, 0);
    }
    post(window, {EvAccepted, window, id});
    return {};
}

QString Headless::menu(int window, const QStringList& path)
{
    int id = 0;
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        if (QString why = usable(w, nullptr); !why.isEmpty())
            return why;
        const MenuItem* m = &w->desc.menu;
        // Each step is matched by text among the children of the previous one, starting at the top
        // level, and a disabled item stops the walk.
        for (const QString& step : path) {
            const auto it =
                std::find_if(m->children.begin(), m->children.end(),
                             [&](const MenuItem& c) { return sameLabel(c.text, step); });
            if (it == m->children.end())
                return QStringLiteral("no menu item \"%1\"").arg(step);
            if (it->disabled)
                return QStringLiteral("menu item \"%1\" is disabled").arg(step);
            m = &*it;
        }
        if (!m->id)
            return QStringLiteral("\"%1\" is a submenu").arg(path.join(u' '));
        id = m->id;
        // The item's control, kept by `update`, can be disabled even when the menu description is
        // not.
        if (const auto c = w->controls.find(id); c != w->controls.end() && !c->second.enabled)
            return QStringLiteral("menu item \"%1\" is disabled").arg(path.last());
        userFocusLocked(*w, 0);
    }
    post(window, {EvAccepted, window, id});
    return {};
}

QString Headless::key(int window, const QString& keyText)
{
    const int code = keyFromName(keyText);
    if (!code)
        return QStringLiteral("unknown key \"%1\"").arg(keyText);
    Event e{EvAlertKey, window, 0, code};
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        if (QString why = usable(w, nullptr); !why.isEmpty())
            return why;
        const ControlDesc* f = w->desc.find(w->focus);
        auto has = [code](const std::vector<int>& keys) {
            return std::find(keys.begin(), keys.end(), code) != keys.end();
        };
        // Precedence: the focused control's alert keys, then the window's (control 0), then list
        // navigation, then Esc closes the window and Enter presses the default button. Any other
        // key is refused.
        if (f && has(f->alertKeys))
            e.control = f->id;
        else if (has(w->desc.alertKeys))
            e.control = 0;
        else if (f && f->type == ControlType::List && isListKey(code))
            e = {scrollEvent(code), window, f->id};
        else if (code == KeyEsc)
            e = {EvCloseWindow, window};
        else if (code == KeyEnter) {
            int def = 0;
            // The first enabled, visible default button met while walking the controls.
            for (const auto& [cid, c] : w->controls)
                if (!def && c.isDefault && c.enabled && !c.hidden)
                    def = cid;
            if (!def)
                return QStringLiteral("the window has no default button");
            e = {EvAccepted, window, def};
        } else
            return QStringLiteral("key %1 is not taken here").arg(keyText);
        userFocusLocked(*w, 0);
    }
    post(window, e);
    return {};
}

QString Headless::selectRow(int window, int list, int row)
{
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        Control* c = w && w->controls.count(list) ? &w->controls.at(list) : nullptr;
        if (w && !c)
            return QStringLiteral("no list in window \"%1\"").arg(w->caption);
        if (QString why = usable(w, c); !why.isEmpty())
            return why;
        // Rows are 1-based, so a list of 3 rows takes only rows 1 to 3.
        if (row < 1 || row > int(c->rows.size()))
            return QStringLiteral("the list has %1 rows, no row %2").arg(c->rows.size()).arg(row);
        c->choice = row;
        userFocusLocked(*w, list);
    }
    post(window, {EvNewSelection, window, list, 0, QString::number(row)});
    return {};
}

// Shared by `scroll`, `clickHeader` and `typeKeys`: `check` adds a test of its own under the lock,
// and each event is posted with this window and list whatever it carried.
QString Headless::listAction(int window, int list, const std::vector<Event>& events, bool focus,
                             const std::function<QString(const Win&, const Control&)>& check)
{
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        Control* c = w && w->controls.count(list) ? &w->controls.at(list) : nullptr;
        if (w && !c)
            return QStringLiteral("no list in window \"%1\"").arg(w->caption);
        if (QString why = usable(w, c); !why.isEmpty())
            return why;
        if (check)
            if (QString why = check(*w, *c); !why.isEmpty())
                return why;
        if (focus)
            userFocusLocked(*w, list);
    }
    for (Event e : events) {
        e.window = window;
        e.control = list;
        post(window, e);
    }
    return {};
}

QString Headless::scroll(int window, int list, int event, int value)
{
    return listAction(
        window, list,
        {{event, window, list, 0, event == EvScrollDrag ? QString::number(value) : QString()}},
        true);
}

QString Headless::clickHeader(int window, int list, int column)
{
    // The column is 1-based and checked against the described columns. A header click does not
    // move the focus.
    return listAction(window, list, {{EvHeaderClicked, window, list, 0, QString::number(column)}},
                      false, [&](const Win& w, const Control&) {
                          const ControlDesc* d = w.desc.find(list);
                          const int columns = d ? static_cast<int>(d->columns.size()) : 0;
                          return column >= 1 && column <= columns
                                     ? QString()
                                     : QStringLiteral("the list has %1 columns, no column %2")
                                           .arg(columns)
                                           .arg(column);
                      });
}

QString Headless::typeKeys(int window, int list, const QString& text)
{
    return listAction(
        window, list, {{EvTyped, window, list, 0, text}}, true, [](const Win& w, const Control& c) {
            const ControlDesc* d = w.desc.find(c.id);
            return d && d->has(FlagTyping) ? QString()
                                           : QStringLiteral("the list takes no typed letters");
        });
}

QString Headless::wheel(int window, int under, int delta)
{
    std::vector<Event> events;
    {
        std::lock_guard lock(m_);
        Win* w = win(window);
        if (QString why = usable(w, nullptr); !why.isEmpty())
            return why;
        // A snapshot of each control's type and of whether it can take the wheel; `wheelEvents`
        // picks the targets from it, the focused control and the one under the pointer.
        std::map<int, WheelTarget> targets;
        for (const auto& [id, c] : w->controls)
            targets[id] = {c.type, c.enabled && !c.hidden};
        events = wheelEvents(targets, w->focus, under, delta);
        for (Event& e : events)
            e.window = window;
    }
    for (const Event& e : events)
        post(window, e);
    return {};
}

QString Headless::close(int window)
{
    // Closing is done by the user from the window: it takes the focus first.
    if (QString why = activate(window); !why.isEmpty())
        return why;
    post(window, {EvCloseWindow, window});
    return {};
}

QString Headless::activate(int window)
{
    std::lock_guard lock(m_);
    Win* w = win(window);
    if (QString why = usable(w, nullptr); !why.isEmpty())
        return why;
    userFocusLocked(*w, 0);
    return {};
}

QString Headless::enter(int window, const QString& what)
{
    const int id = findControl(window, what);
    std::lock_guard lock(m_);
    Win* w = win(window);
    Control* c = w && id ? &w->controls.at(id) : nullptr;
    if (w && !c)
        return QStringLiteral("no control \"%1\" in window \"%2\"").arg(what, w->caption);
    if (QString why = usable(w, c); !why.isEmpty())
        return why;
    // Controls of these kinds cannot take the focus; every other kind can.
    switch (c->type) {
    case ControlType::Prompt:
    case ControlType::StaticText:
    case ControlType::Group:
    case ControlType::Tab:
    case ControlType::Progress:
    case ControlType::Image:
    case ControlType::Canvas:
        return QStringLiteral("\"%1\" takes no focus").arg(what);
    default:
        break;
    }
    userFocusLocked(*w, id);
    return {};
}

QString Headless::answer(const QString& choice)
{
    DialogRequest r;
    {
        std::lock_guard lock(m_);
        if (dialogs_.empty())
            return QStringLiteral("no dialog is open");
        // The oldest dialog is answered. It is copied so that the lock can be released while the
        // answer is matched.
        r = dialogs_.front();
    }
    DialogAnswer a;
    if (r.kind == DialogKind::Message) {
        int bit = 0;
        // `buttonLabels` lists only the buttons present, in bit order, so `i` counts set bits.
        // With the first and third bits set and labels "Yes" and "No", "No" gives the third bit. A
        // later duplicate label overrides an earlier one.
        for (int i = 0, b = 1; b <= ButtonHelp; b <<= 1)
            if (r.buttons & b) {
                if (i < r.buttonLabels.size() && sameLabel(r.buttonLabels.at(i), choice))
                    bit = b;
                ++i;
            }
        if (!bit)
            return QStringLiteral("message \"%1\" has no button \"%2\" (it has %3)")
                .arg(r.caption, choice, r.buttonLabels.join(QStringLiteral(", ")));
        a.button = bit;
    } else if (r.kind == DialogKind::Popup) {
        for (int i = 0; i < r.items.size(); ++i)
            if (sameLabel(r.items.at(i), choice))
                a.button = i + 1;
        // An empty choice dismisses the popup with button 0.
        if (!a.button && !choice.isEmpty())
            return QStringLiteral("the popup menu has no item \"%1\"").arg(choice);
    } else {
        // Other dialogs: an empty choice answers 0, any text answers 1 together with that text.
        a.button = choice.isEmpty() ? 0 : 1;
        a.text = choice;
    }
    {
        std::lock_guard lock(m_);
        // Removed by id rather than by position, because the list may have changed while unlocked.
        std::erase_if(dialogs_, [&r](const DialogRequest& d) { return d.id == r.id; });
    }
    Runtime::current().answerDialog(r.id, a);
    return {};
}

} // namespace tvx::win
