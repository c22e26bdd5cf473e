#pragma once
// A window's description: what a procedure declares about its window before opening it.
// Controls are identified by numeric ids (unique within the window, > 0) and laid out by the
// back end from their order and nesting (rows, groups, tab sheets); there are no positions.
//
// Builder calls return references into node lists (std::list), so a reference to a group or
// tab stays valid while more controls are added anywhere.

#include "runtime/window/Canvas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace tvx::win {

// Tool: a small window of its own that stays above the program's windows and does not take
// the focus when it appears (a toolbox beside a list).
enum class WindowKind { Frame, MdiChild, Dialog, Report, Tool };

enum class ControlType {
    Prompt,    // a label on its own
    Entry,     // one-line entry with a picture
    Text,      // multi-line text
    Spin,      // number with up/down arrows
    Check,     // check box: value "1" or "0"
    Radio,     // a set of radio buttons: value = the chosen item's text
    DropList,  // choose one of the items
    DropCombo, // choose one of the items or type another text
    List,      // list box with columns; shows exactly the rows the procedure supplies
    Button,
    Sheet,      // tab sheet: its children are tabs
    Tab,        // one page of a sheet: a container
    Group,      // framed group: a container
    Progress,   // value 0..100, or in the range given with range()
    Image,      // text = image file name
    StaticText, // a text that is not a prompt of a field
    Canvas,     // pages drawn by the procedure's side (see Canvas.h); text = the view
};

// Control flags.
enum ControlFlag : unsigned {
    FlagRequired = 1,
    FlagHidden = 2,
    FlagDisabled = 4,
    FlagReadOnly = 8,
    FlagDefault = 16,  // the default button (Enter)
    FlagPassword = 32, // an entry that shows its text hidden (passwords)
    FlagColumns = 64,  // a container whose groups stand side by side, not one under another
    FlagBeside = 128,  // a field without a prompt that stands beside the field before it
    FlagTyping = 256,  // a list that takes typed characters (EvTyped) instead of searching its rows
    FlagLive = 512,    // an entry whose text is taken while it is typed, after a short pause
                       // (a list's search field), as well as when the user leaves it
};

// Access to a bound variable in its storage text form (numbers as "-1234.5", flags "1"/"0").
// Called only on the procedure's own thread: on display (get) and after an accepted input
// (set). `set` returns false when the text cannot be stored (the input is then rejected).
struct Binding {
    std::function<QString()> get;
    std::function<bool(const QString&)> set;

    static Binding of(QString& v);
    static Binding of(int& v);
    static Binding of(long long& v);
    static Binding of(bool& v);
};

struct ColumnDesc {
    QString title;
    QString picture; // display only: the procedure supplies formatted cell texts
    int width = 0;   // in characters; 0 = from the title
};

struct ControlDesc {
    ControlType type = ControlType::StaticText;
    int id = 0;
    QString text; // prompt of a field, label of a button/check/group/tab, static text, image file
    QString picture;
    QString tip;
    QString icon;
    unsigned flags = 0;
    QStringList items;               // drop lists, combos, radios
    std::vector<ColumnDesc> columns; // lists; a drop combo's rows (items: cells split by tabs,
                                     // the first the value)
    std::vector<int> alertKeys;      // keys delivered as EvAlertKey
    int low = 0, high = 0;           // spin range
    int rows = 0;                    // lists: rows in view at once (0: a page of twenty)
    std::shared_ptr<Binding> binding;
    std::shared_ptr<const CanvasSource> source; // canvases
    std::list<ControlDesc> children;            // groups, sheets and tabs

    // Modifiers; each returns *this for chaining.
    ControlDesc& use(QString& v) { return bind(Binding::of(v)); }
    ControlDesc& use(int& v) { return bind(Binding::of(v)); }
    ControlDesc& use(long long& v) { return bind(Binding::of(v)); }
    ControlDesc& use(bool& v) { return bind(Binding::of(v)); }
    ControlDesc& bind(Binding b);
    ControlDesc& required() { return flag(FlagRequired); }
    ControlDesc& hidden() { return flag(FlagHidden); }
    ControlDesc& disabled() { return flag(FlagDisabled); }
    ControlDesc& readOnly() { return flag(FlagReadOnly); }
    ControlDesc& isDefault() { return flag(FlagDefault); }
    ControlDesc& flag(unsigned f);
    ControlDesc& withTip(const QString& t);
    ControlDesc& withIcon(const QString& i);
    ControlDesc& alert(int key);
    ControlDesc& range(int lo, int hi);
    ControlDesc& showing(int rowCount);

    // Children of containers (Group, Sheet, Tab). Each returns the new child.
    ControlDesc& add(ControlType type, int id, const QString& text);
    ControlDesc& prompt(int id, const QString& text);
    ControlDesc& entry(int id, const QString& prompt, const QString& picture);
    ControlDesc& textBox(int id, const QString& prompt);
    ControlDesc& spin(int id, const QString& prompt, int lo, int hi);
    ControlDesc& check(int id, const QString& label);
    ControlDesc& radio(int id, const QString& prompt, const QStringList& items);
    ControlDesc& dropList(int id, const QString& prompt, const QStringList& items);
    ControlDesc& dropCombo(int id, const QString& prompt, const QStringList& items);
    ControlDesc& list(int id, std::vector<ColumnDesc> columns);
    ControlDesc& button(int id, const QString& text);
    ControlDesc& sheet(int id);
    ControlDesc& tab(int id, const QString& text);
    ControlDesc& group(int id, const QString& text);
    ControlDesc& progress(int id);
    ControlDesc& image(int id, const QString& file);
    ControlDesc& staticText(int id, const QString& text);
    ControlDesc& canvas(int id, std::shared_ptr<const CanvasSource> source);

    bool has(unsigned f) const { return (flags & f) != 0; }
    // True for controls whose value the user edits (they take part in the accept-all pass).
    bool isField() const;
};

struct MenuItem {
    int id = 0; // 0 for a separator or a submenu
    QString text;
    QString tip;
    QString icon;
    bool separator = false;
    bool disabled = false;
    std::list<MenuItem> children; // a submenu when not empty

    MenuItem& item(int itemId, const QString& itemText, const QString& itemTip = {});
    MenuItem& submenu(const QString& itemText, const QString& itemTip = {});
    MenuItem& separatorLine();
};

struct WindowDesc {
    WindowKind kind = WindowKind::MdiChild;
    QString caption;
    QString iconName;
    QString helpTopic;
    QString procedure; // the owning procedure's name: window placement is stored under it
    ControlDesc root{ControlType::Group};
    MenuItem menu;                // its children are the menu bar's submenus
    std::list<ControlDesc> tools; // toolbar buttons
    std::vector<int> alertKeys;   // keys the window takes whatever control has the focus

    WindowDesc() = default;
    WindowDesc(WindowKind k, const QString& c) : kind(k), caption(c) {}

    WindowDesc& icon(const QString& i)
    {
        iconName = i;
        return *this;
    }
    WindowDesc& help(const QString& topic)
    {
        helpTopic = topic;
        return *this;
    }
    WindowDesc& named(const QString& proc)
    {
        procedure = proc;
        return *this;
    }
    WindowDesc& alert(int key)
    {
        alertKeys.push_back(key);
        return *this;
    }

    // Top-level controls, added in layout order.
    ControlDesc& prompt(int id, const QString& t) { return root.prompt(id, t); }
    ControlDesc& entry(int id, const QString& p, const QString& pic)
    {
        return root.entry(id, p, pic);
    }
    ControlDesc& textBox(int id, const QString& p) { return root.textBox(id, p); }
    ControlDesc& spin(int id, const QString& p, int lo, int hi) { return root.spin(id, p, lo, hi); }
    ControlDesc& check(int id, const QString& l) { return root.check(id, l); }
    ControlDesc& radio(int id, const QString& p, const QStringList& i)
    {
        return root.radio(id, p, i);
    }
    ControlDesc& dropList(int id, const QString& p, const QStringList& i)
    {
        return root.dropList(id, p, i);
    }
    ControlDesc& dropCombo(int id, const QString& p, const QStringList& i)
    {
        return root.dropCombo(id, p, i);
    }
    ControlDesc& list(int id, std::vector<ColumnDesc> c) { return root.list(id, std::move(c)); }
    ControlDesc& button(int id, const QString& t) { return root.button(id, t); }
    ControlDesc& sheet(int id) { return root.sheet(id); }
    ControlDesc& group(int id, const QString& t) { return root.group(id, t); }
    ControlDesc& progress(int id) { return root.progress(id); }
    ControlDesc& image(int id, const QString& f) { return root.image(id, f); }
    ControlDesc& staticText(int id, const QString& t) { return root.staticText(id, t); }
    ControlDesc& canvas(int id, std::shared_ptr<const CanvasSource> s)
    {
        return root.canvas(id, std::move(s));
    }
    ControlDesc& tool(int id, const QString& tip, const QString& iconName);

    // The control with this id, or nullptr.
    const ControlDesc* find(int id) const;
    ControlDesc* find(int id);
    // Every control in layout order (depth first), containers before their children.
    void forEach(const std::function<void(const ControlDesc&)>& fn) const;
    // The menu item with this id, or nullptr.
    const MenuItem* findMenu(int id) const;
};

} // namespace tvx::win
