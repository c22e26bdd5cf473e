#pragma once
// The boundary between procedure threads and the side that shows windows (a real GUI or the
// in-memory model of tests and scripts). Procedure threads call a back end in order; each
// call is a message the back end applies in the order received. What the user does comes back
// as events posted to the owning thread's queue through Runtime::postInput, and as dialog
// answers through Runtime::answerDialog.

#include "runtime/window/Buttons.h"
#include "runtime/window/RowCells.h"
#include "runtime/window/WindowDesc.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tvx::win {

// Control and window properties. The numbers are stable: procedures may address a property
// by number; propFromName reads the names.
enum class Prop : int {
    Text = 1,     // value shown (entries, drop lists, combos, checks "1"/"0"), caption of buttons
    Enabled = 2,  // "1"/"0"
    Hidden = 3,   // "1"/"0"
    ReadOnly = 4, // "1"/"0"
    Choice = 5,   // highlighted row of a list (1-based, 0 none), chosen tab of a sheet
    Items = 6,    // items of drop lists, combos and radios (update.items)
    Rows = 7,     // rows of a list (update.rows)
    Progress = 8, // 0..100, or in the bar's range
    Tip = 9,
    Icon = 10,
    Caption = 11, // the window's caption (control 0)
    Thumb = 12,   // scroll thumb of a list 0..100
    Default = 13, // the default button
    Status = 14,  // the text of the window's status bar (control 0; frames)
    Colour = 15,  // the text colour of a control: "#rrggbb", empty for the default
    Sort = 16,    // the column a list is sorted by and shows the sort arrow of: from 1,
                  // negative when descending; 0 none
};

// The property with this name ("Text", "Enabled", …, case-insensitive) or 0.
int propFromName(const QString& name);

// One row of a list: cell texts and per-cell colours ("#rrggbb" or empty for the default).
// `selected` holds the text colours of the cells while the row is highlighted.
struct ListRow {
    RowCells cells;
    QStringList foreground;
    QStringList background;
    QStringList selected;
};

struct ControlUpdate {
    int control = 0; // 0 = the window itself
    Prop prop = Prop::Text;
    QString text;
    QStringList items;
    std::vector<ListRow> rows;
};

enum class DialogKind { Message, Popup, FileOpen, FileSave, Directory, Printer, Date };

struct DialogRequest {
    int id = 0;     // answer with Runtime::answerDialog(id, …)
    int thread = 0; // owning procedure thread
    int window = 0; // the thread's top window, 0 when it has none
    DialogKind kind = DialogKind::Message;
    QString caption;
    QString text; // message text with real line breaks; initial path or date for the others
    QString icon; // icon name as the procedure gave it ("STOP.ICO")
    int buttons = ButtonOk; // MessageButton bits
    int defaultButton = 0;
    QStringList buttonLabels; // labels of the buttons present, in bit order
    QStringList items;        // popup items ("-" separator, "~" prefix = disabled)
    QString filter;           // file dialogs
};

// What the user chose: a button bit (0 when closed without a choice), a popup item number,
// or a text (file name, directory, printer name, date as day number).
struct DialogAnswer {
    int button = 0;
    QString text;
};

class Backend {
public:
    virtual ~Backend() = default;
    // A new window of `thread`; `initial` holds the first values and states of its controls.
    virtual void openWindow(int window, int thread, const WindowDesc& desc,
                            const std::vector<ControlUpdate>& initial) = 0;
    virtual void update(int window, const ControlUpdate& u) = 0;
    virtual void focus(int window, int control) = 0;
    // A blocked window takes no input (a window or message box of its thread is above it).
    virtual void setBlocked(int window, bool blocked) = 0;
    // Restores a minimised window and makes it the active one.
    virtual void bringToFront(int window) = 0;
    virtual void closeWindow(int window) = 0;
    // Shows a dialog; the answer comes later through Runtime::answerDialog.
    virtual void showDialog(const DialogRequest& r) = 0;
    // Shows a help page (an HTML file name) of the help folder.
    virtual void showHelp(const QString& helpDir, const QString& topic) = 0;
    // Shows (busy) or takes back the wait cursor over the windows of procedure thread
    // `thread`, including windows it opens meanwhile.
    virtual void setBusy(int thread, bool busy) = 0;
};

} // namespace tvx::win
