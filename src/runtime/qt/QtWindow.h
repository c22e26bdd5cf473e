#pragma once
// One open window on the GUI side: the widgets built from its description, kept in step with
// the procedure's updates, and the user's input sent to the owning thread as events.
//
// Layout: in a container, fields with prompts stack in a two-column form, consecutive
// buttons form a row aligned right, and lists, text boxes, groups and tab sheets take the
// full width, each in the order of the description. Right after a field with a prompt, a
// prompt, a field without one, an empty static text and a single button stand in that field's
// row (units, currencies, a number after its year, a calendar button). Entries of numbers and dates
// are as wide as their picture; list cells lose the blanks that pad them, and numeric columns align
// right.

#include "runtime/window/Backend.h"
#include "runtime/window/Events.h"

#include <QCursor>
#include <QIcon>
#include <QObject>
#include <functional>
#include <map>

class QAction;
class QTreeWidget;
class QAbstractButton;
class QKeyEvent;
class QWheelEvent;
class QHBoxLayout;
class QLabel;
class QWidget;
class QLayout;

namespace tvx::win {

class QtWindow : public QObject {
    Q_OBJECT
public:
    QtWindow(int handle, int thread, const WindowDesc& desc);

    // The form with every control of the description; owned by the caller once taken.
    QWidget* buildContent();
    void apply(const ControlUpdate& u);
    void focus(int control);
    // Disables the content (and for the frame its menu bar and toolbar) while blocked.
    void setBlocked(bool blocked);
    QWidget* control(int id) const;
    // Shows the wait cursor over the window (for the frame: over its menu bar and toolbar, so
    // that the other threads' MDI children keep theirs) or takes it back.
    void setBusy(bool on);
    // True when `w` is this window's top widget or lies inside it (dialogs and message boxes
    // are windows of their own and never lie inside).
    bool contains(const QWidget* w) const;
    // The control `w` belongs to (the control's widget or one of its parts); 0 for none.
    int controlOf(const QWidget* w) const;
    // The focus entered `w`, a widget of this window: EvSelected when that is another control
    // than the one the window had, unless the procedure moved it there itself.
    void tookFocus(const QWidget* w);
    // Posts a window event (control 0), also while an update is applied.
    void postWindowEvent(int code);
    // Registers a menu item or tool action; triggering it posts EvAccepted with its id.
    void addAction(int id, QAction* a);
    // Watches `w` for closing (turned into EvCloseWindow) and for the window's alert keys.
    void watch(QWidget* w);

    const int handle;
    const int thread;
    const WindowDesc desc;
    QWidget* top = nullptr;     // sub-window, dialog or frame
    QWidget* content = nullptr; // the form inside
    std::vector<QWidget*> bars; // the frame's menu bar and toolbar
    bool closing = false;       // the procedure closes the window: let the close through
    int focusedControl = 0;     // the control that has (or last had) the focus

    // The key code of a key press, KeyNone for keys without one.
    static int keyCode(int qtKey, Qt::KeyboardModifiers mods);
    // A theme icon for one of the program's icon names ("AddressBook.ico").
    static QIcon icon(const QString& name);
    // The program's own icon: every window carries it, not the toolkit's.
    static QIcon programIcon();
    // Where lists keep their column widths (pixels, comma-separated) per procedure and list;
    // set by the back end, empty functions keep nothing.
    std::function<QString(const QString& procedure, int list)> ColumnStore;
    std::function<void(const QString& procedure, int list, const QString& widths)> SaveColumns;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void fill(QWidget* parent, QLayout* layout, const ControlDesc& container);
    static void join(QHBoxLayout* row, QWidget* w);
    QWidget* make(const ControlDesc& c, QWidget* parent);
    void wire(const ControlDesc& c, QWidget* w);
    void post(int code, int control, const QString& value = {}, int key = 0);
    bool takeKey(const ControlDesc* c, int key);
    // The mouse wheel over a list of records; true when it was taken.
    bool takeWheel(QObject* obj, QWheelEvent* ev);
    // The enabled button of this window whose mnemonic is the Alt+key of `k`; null for none.
    QAbstractButton* mnemonicButton(const QKeyEvent& k) const;
    QStringList columnWidths(int list) const;
    void rememberColumnWidths(int list, const QTreeWidget* l);

    std::map<int, QWidget*> controls_;
    std::map<int, QLabel*> prompts_;
    std::map<int, QAction*> actions_;
    std::map<QObject*, const ControlDesc*> byWidget_;
    bool updating_ = false;                  // programmatic changes send no input back
    bool expands_ = false;                   // a control (a canvas) takes the window's spare room
    std::map<QWidget*, QCursor> ownCursors_; // cursors put aside while busy
};

} // namespace tvx::win
