/*
 * Keeps a window's control state on the procedure side and mirrors every change to the back end.
 * The constructor builds one State per control, tool and menu item id from the description. open()
 * registers a handle with the runtime, passes the bound fields' formatted values along with the
 * window, and picks the focus. next() takes the window's events from the runtime queue and passes
 * each through translate(), which drops stale ones and turns typed input into EvAccepted or
 * EvRejected after parsing it and storing it through the binding. Property setters update State
 * first and then send a ControlUpdate, so prop() answers from State without asking the back end.
 */
#include "runtime/window/Window.h"

#include "runtime/window/Runtime.h"
#include "runtime/window/ThreadContext.h"

#include <algorithm>
#include <cassert>

namespace tvx::win {

namespace {

// Boolean properties travel as "1" and "0"; isOn reads anything but an empty string or "0" as
// true.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
bool isOn(const QString& v)
{
    return !(v.isEmpty() || v == u"0");
}

// Only these control types format and parse through the picture codec, and only when their
// description has a picture.
bool usesPicture(ControlType t)
{
    return t == ControlType::Entry || t == ControlType::Spin || t == ControlType::DropCombo;
}

} // namespace

Window::Window(WindowDesc desc) : desc_(std::move(desc))
{
    // Field controls start with empty text, which open() fills for bound fields; other controls
    // keep the description's text.
    desc_.forEach([this](const ControlDesc& c) {
        State& s = states_[c.id];
        // State points into desc_, so desc_'s control lists must not be rebuilt after
        // construction.
        s.desc = &c;
        s.text = c.isField() ? QString() : c.text;
        s.enabled = !c.has(FlagDisabled);
        s.hidden = c.has(FlagHidden);
        s.readOnly = c.has(FlagReadOnly);
        s.items = c.items;
    });
    // Tools get only enabled and hidden state; their text and items stay empty.
    for (const ControlDesc& t : desc_.tools) {
        State& s = states_[t.id];
        s.desc = &t;
        s.enabled = !t.has(FlagDisabled);
        s.hidden = t.has(FlagHidden);
    }
    caption_ = desc_.caption;
    addMenuStates(desc_.menu);
}

// Menu items take part like buttons: enable/disable by id, EvAccepted when chosen.
void Window::addMenuStates(const MenuItem& m)
{
    // menuDescs_ is a std::list, so the address stored in s.desc stays valid while later items are
    // appended; items with id 0 get no state, but their children are still visited.
    for (const MenuItem& item : m.children) {
        if (item.id) {
            ControlDesc& d = menuDescs_.emplace_back();
            d.type = ControlType::Button;
            d.id = item.id;
            d.text = item.text;
            d.tip = item.tip;
            State& s = states_[item.id];
            s.desc = &d;
            s.enabled = !item.disabled;
        }
        addMenuStates(item);
    }
}

Window::~Window()
{
    close();
}

void Window::open()
{
    // A second open() does nothing.
    if (handle_)
        return;
    rt_ = &Runtime::current();
    // Without a procedure name, the window takes the innermost procedure running on the thread;
    // with none, value(-1) gives an empty name.
    if (desc_.procedure.isEmpty())
        desc_.procedure = ThreadContext::current().procedures.value(
            ThreadContext::current().procedures.size() - 1);
    std::vector<ControlUpdate> initial;
    // Bound fields show the variable's current value through the picture, and the same texts go to
    // the back end with the window so that it opens filled in.
    for (auto& [id, s] : states_) {
        if (s.desc->binding && s.desc->isField()) {
            s.text = shown(s);
            initial.push_back({id, Prop::Text, s.text});
        }
    }
    // The first visible, enabled, writable field in layout order gets the focus, unless select()
    // has already set one.
    desc_.forEach([this](const ControlDesc& c) {
        if (!focus_ && c.isField() && !c.has(FlagHidden) && !c.has(FlagDisabled) &&
            !c.has(FlagReadOnly))
            focus_ = c.id;
    });
    handle_ = rt_->newWindowId();
    rt_->registerWindow(handle_);
    // Queued before the back end sees the window, so that whatever the window does on the
    // screen (gaining the focus, taking its size) comes after it.
    post(EvOpenWindow);
    rt_->backend().openWindow(handle_, Runtime::thread(), desc_, initial);
    rt_->restack(rt_->self());
    // The focus is set only after the back end has the window.
    if (focus_)
        rt_->backend().focus(handle_, focus_);
}

void Window::close()
{
    if (!handle_)
        return;
    // handle_ is cleared first, so that isOpen() is false and post() and send() do nothing from
    // here on.
    const int h = handle_;
    handle_ = 0;
    // Clearing the pending close lets a reopened window start without one.
    closePending_ = false;
    rt_->unregisterWindow(h);
    rt_->backend().closeWindow(h);
    rt_->restack(rt_->self());
}

bool Window::next()
{
    if (!handle_)
        return false;
    // A close pending from the previous EvCloseWindow or EvCloseDown happens here, unless cycle()
    // cleared it in between.
    if (closePending_) {
        close();
        return false;
    }
    Event e;
    // Events that translate() swallows are skipped; when take() reports shut-down with nothing
    // left for the window, the window closes itself.
    do {
        if (!rt_->take(handle_, e)) {
            close();
            return false;
        }
    } while (!translate(e));
    cur_ = e;
    closePending_ = e.code == EvCloseWindow || e.code == EvCloseDown;
    return true;
}

void Window::post(int code, int control)
{
    if (handle_)
        rt_->postInput(handle_, {code, handle_, control});
}

// Turns the back end's raw event into what the procedure sees; false = swallow it.
bool Window::translate(Event& e)
{
    // An event for an unknown control id passes with s null, except EvInput, which is then
    // swallowed.
    State* s = e.control ? state(e.control) : nullptr;
    if (e.control && s && (!s->enabled || s->hidden))
        return false; // a stale event for a control that cannot take input any more
    switch (e.code) {
    case EvInput:
        return s && takeInput(e, *s);
    case EvNewSelection:
        // Only List and Sheet record the chosen row from the event's value.
        if (s && (s->desc->type == ControlType::List || s->desc->type == ControlType::Sheet))
            s->choice = e.value.toInt();
        return true;
    case EvSelected:
        focus_ = e.control;
        return true;
    case EvAlertKey:
        // An alert key passes only when it is listed for its control, or for the window when s is
        // null (no control or an unknown id).
        return allowsKey(s, e.key);
    case EvCloseWindow:
    case EvCloseDown:
        return true;
    default:
        return true;
    }
}

bool Window::allowsKey(const State* s, int key) const
{
    const auto& keys = s ? s->desc->alertKeys : desc_.alertKeys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A typed or chosen value: stored through the picture, or rejected with the focus kept.
bool Window::takeInput(Event& e, State& s)
{
    if (s.readOnly)
        return false;
    // The typed text is kept even when it is rejected, so acceptAll() checks it again later.
    s.text = e.value;
    focus_ = e.control;
    const std::optional<QString> stored = parse(s, e.value);
    // Text that parses but that the binding refuses is rejected as well.
    const bool ok = stored && (!s.desc->binding || s.desc->binding->set(*stored));
    if (!ok) {
        // A rejection still reaches the procedure, renamed EvRejected, and the focus goes back to
        // the control.
        e.code = EvRejected;
        rt_->backend().focus(handle_, e.control);
        return true;
    }
    e.code = EvAccepted;
    // The stored value is shown again in its stored form; for example, a Spin without a picture
    // typed as " 7 " is stored as "7", and when the binding gives "7" back, that text replaces
    // what was typed.
    if (s.desc->binding) {
        const QString again = shown(s);
        if (again != s.text) {
            s.text = again;
            send(e.control, Prop::Text, again);
        }
    }
    return true;
}

std::optional<QString> Window::parse(const State& s, const QString& typed) const
{
    // nullopt means the text does not fit. DropList and Radio accept only one of their current
    // items, and Check becomes "1" or "0" (for example "yes" gives "1"). A Spin without a picture
    // needs an integer, which is range-checked only when low < high, so low = high = 0 allows any
    // integer.
    const ControlDesc& d = *s.desc;
    if ((d.type == ControlType::DropList || d.type == ControlType::Radio) &&
        !s.items.contains(typed))
        return std::nullopt;
    if (d.type == ControlType::Check)
        return flag(isOn(typed));
    if (d.type == ControlType::Spin && d.picture.isEmpty()) {
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        if (!ok || (d.low < d.high && (n < d.low || n > d.high)))
            return std::nullopt;
        return QString::number(n);
    }
    if (usesPicture(d.type) && !d.picture.isEmpty())
        return rt_->pictures().parse(d.picture, typed);
    return typed;
}

QString Window::shown(const State& s) const
{
    const ControlDesc& d = *s.desc;
    // Unbound controls format their own text.
    const QString stored = d.binding ? d.binding->get() : s.text;
    if (usesPicture(d.type) && !d.picture.isEmpty())
        return rt_->pictures().format(d.picture, stored);
    return stored;
}

void Window::display(int control)
{
    for (auto& [id, s] : states_) {
        // With control 0, every bound field is refreshed; only texts that changed are sent.
        if ((control && id != control) || !s.desc->binding || !s.desc->isField())
            continue;
        const QString t = shown(s);
        if (t != s.text) {
            s.text = t;
            send(id, Prop::Text, t);
        }
    }
}

bool Window::acceptAll()
{
    std::vector<std::pair<State*, QString>> values;
    bool good = true;
    // Every field is parsed before anything is stored, so a bad field stops the check before any
    // binding is written.
    desc_.forEach([&](const ControlDesc& c) {
        State& s = states_[c.id];
        // This skips hidden, disabled and read-only fields, and every field after the first bad
        // one.
        if (!good || !c.isField() || s.hidden || !s.enabled || s.readOnly)
            return;
        const std::optional<QString> stored = parse(s, s.text);
        // Required fields are checked on their typed text, so a field holding only spaces counts
        // as empty.
        if (!stored || (c.has(FlagRequired) && s.text.trimmed().isEmpty())) {
            good = false;
            select(c.id);
            post(EvRejected, c.id);
            return;
        }
        values.emplace_back(&s, *stored);
    });
    if (!good)
        return false;
    for (auto& [s, v] : values)
        if (s->desc->binding && !s->desc->binding->set(v)) {
            select(s->desc->id);
            post(EvRejected, s->desc->id);
            return false;
        }
    post(EvCompleted);
    return true;
}

Window::State* Window::state(int control)
{
    const auto it = states_.find(control);
    return it == states_.end() ? nullptr : &it->second;
}

const Window::State* Window::state(int control) const
{
    // The const lookup reuses the non-const one; find() does not change the map.
    return const_cast<Window*>(this)->state(control);
}

void Window::send(int control, Prop p, const QString& text)
{
    send({control, p, text});
}

void Window::send(ControlUpdate u)
{
    // Before open() or after close(), changes are kept only in State.
    if (handle_)
        rt_->backend().update(handle_, u);
}

void Window::setProp(int control, Prop p, const QString& value)
{
    // Control 0 is the window itself: Text and Caption both set the caption, Status sets the
    // status line, and every other property is ignored.
    if (control == 0) {
        if (p == Prop::Caption || p == Prop::Text) {
            caption_ = value;
            send(0, Prop::Caption, value);
        } else if (p == Prop::Status) {
            status_ = value;
            send(0, Prop::Status, value);
        }
        return;
    }
    State* s = state(control);
    // Unknown control ids are ignored, and nothing is sent for them.
    if (!s)
        return;
    switch (p) {
    case Prop::Text:
        s->text = value;
        break;
    case Prop::Enabled:
        s->enabled = isOn(value);
        break;
    case Prop::Hidden:
        s->hidden = isOn(value);
        break;
    case Prop::ReadOnly:
        s->readOnly = isOn(value);
        break;
    case Prop::Choice:
        s->choice = value.toInt();
        break;
    case Prop::Colour:
        s->colour = value;
        break;
    case Prop::Sort:
        s->sort = value.toInt();
        break;
    // Properties without a State field (Progress, Thumb and the like) are only forwarded to the
    // back end.
    default:
        break;
    }
    send(control, p, value);
}

bool Window::setProp(int control, const QString& name, const QString& value)
{
    const int p = propFromName(name);
    if (p)
        setProp(control, Prop(p), value);
    return p != 0;
}

QString Window::prop(int control, Prop p) const
{
    if (control == 0)
        return p == Prop::Caption || p == Prop::Text ? caption_
               : p == Prop::Status                   ? status_
                                                     : QString();
    const State* s = state(control);
    if (!s)
        return {};
    switch (p) {
    case Prop::Text:
        return s->text;
    case Prop::Enabled:
        return flag(s->enabled);
    case Prop::Hidden:
        return flag(s->hidden);
    case Prop::ReadOnly:
        return flag(s->readOnly);
    case Prop::Choice:
        return QString::number(s->choice);
    // Items come back joined with '|'; for example {"A","B"} gives "A|B".
    case Prop::Items:
        return s->items.join(u'|');
    case Prop::Tip:
        // Tip and Icon come from the description, so setting them changes the screen but not what
        // prop() returns.
        return s->desc->tip;
    case Prop::Icon:
        return s->desc->icon;
    case Prop::Colour:
        return s->colour;
    case Prop::Sort:
        return QString::number(s->sort);
    default:
        return {};
    }
}

void Window::enable(int control, bool on)
{
    setProp(control, Prop::Enabled, flag(on));
}
void Window::hide(int control, bool on)
{
    setProp(control, Prop::Hidden, flag(on));
}
void Window::setReadOnly(int control, bool on)
{
    setProp(control, Prop::ReadOnly, flag(on));
}

void Window::select(int control)
{
    // The focus is recorded even before open(), and open() then keeps it instead of picking the
    // first field.
    focus_ = control;
    if (handle_)
        rt_->backend().focus(handle_, control);
}

void Window::setItems(int control, const QStringList& items)
{
    if (State* s = state(control)) {
        s->items = items;
        ControlUpdate u{control, Prop::Items};
        u.items = items;
        send(std::move(u));
    }
}

void Window::setRows(int list, std::vector<ListRow> rows, int choice)
{
    State* s = state(list);
    if (!s)
        return;
    s->rows = std::move(rows);
    // The choice is clamped to 0..row count, so 9 with 5 rows becomes 5 and a negative choice
    // becomes 0; the clamped number travels as the update's text.
    s->choice = std::clamp(choice, 0, int(s->rows.size()));
    ControlUpdate u{list, Prop::Rows, QString::number(s->choice)};
    u.rows = s->rows;
    send(std::move(u));
}

const std::vector<ListRow>& Window::rows(int list) const
{
    // The static empty vector lets an unknown id still return a reference.
    static const std::vector<ListRow> none;
    const State* s = state(list);
    return s ? s->rows : none;
}

int Window::choice(int list) const
{
    const State* s = state(list);
    return s ? s->choice : 0;
}

void Window::setChoice(int list, int row)
{
    setProp(list, Prop::Choice, QString::number(row));
}

void Window::setTimer(int hundredths)
{
    // A timer needs a handle, so setTimer() before open() does nothing.
    if (handle_)
        rt_->setTimer(handle_, hundredths);
}

int Window::popup(const QStringList& items)
{
    DialogRequest r;
    r.kind = DialogKind::Popup;
    r.items = items;
    // Runtime::ask blocks only this thread until the popup is answered; during shut-down the
    // answer is 0.
    return Runtime::current().ask(r).button;
}

void Window::help()
{
    if (!desc_.helpTopic.isEmpty())
        Runtime::current().showHelp(desc_.helpTopic);
}

int propFromName(const QString& name)
{
    // Names match case-insensitively, and "Colour" and "Color" give the same property; 0 means the
    // name is unknown.
    static const std::pair<const char*, Prop> names[] = {
        {"Text", Prop::Text},         {"Enabled", Prop::Enabled},   {"Hidden", Prop::Hidden},
        {"ReadOnly", Prop::ReadOnly}, {"Choice", Prop::Choice},     {"Items", Prop::Items},
        {"Rows", Prop::Rows},         {"Progress", Prop::Progress}, {"Tip", Prop::Tip},
        {"Icon", Prop::Icon},         {"Caption", Prop::Caption},   {"Thumb", Prop::Thumb},
        {"Default", Prop::Default},   {"Status", Prop::Status},     {"Colour", Prop::Colour},
        {"Color", Prop::Colour},      {"Sort", Prop::Sort},
    };
    for (const auto& [n, p] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return int(p);
    return 0;
}

} // namespace tvx::win
