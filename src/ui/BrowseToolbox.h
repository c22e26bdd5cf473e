#pragma once
// The toolbox of a list: the small tool window "Browse Actions" with a button for each of the
// list's actions (the record buttons, print, query, select and the page moves). It runs on a
// thread of its own, so that the list keeps taking input beside it, and acts only by posting
// to the list's window what the list's own buttons and scroll bar would post; the list tells
// it which actions can be used now. It closes with the list.
//
//     BrowseToolbox Toolbox;                 // a member of the list
//     Toolbox.Open({handle, thread, list, Buttons}, states);   // "&Toolbox"
//     Toolbox.Show(states);                  // whenever the list's buttons change
//     Toolbox.Close();                       // when the list closes
//
// Open, Show and Close are called on the list's thread.

#include "runtime/window/Events.h"
#include "ui/BrowseManager.h"

#include <QString>
#include <memory>

namespace tvx::ui {

// Events of the toolbox protocol.
inline constexpr int EvToolboxState = win::EvUser + 201; // to the toolbox: the states changed
inline constexpr int EvListQuery = win::EvUser + 202;    // to the list's control: run the query

// The toolbox's actions in the order of its buttons; the states text holds '1' or '0' for each.
enum class ToolAction : int {
    Insert,
    Change,
    Delete,
    View,
    Print,
    Query,
    Select,
    First,
    Previous,
    Next,
    Last,
    Count
};

// The list a toolbox serves.
struct ToolboxTarget {
    int Window = 0; // the list's window handle
    int Thread = 0; // the procedure thread that runs the list
    int List = 0;   // the list control
    BrowseButtons Buttons;
};

class BrowseToolbox {
public:
    BrowseToolbox() = default;
    ~BrowseToolbox();
    BrowseToolbox(const BrowseToolbox&) = delete;
    BrowseToolbox& operator=(const BrowseToolbox&) = delete;

    // Opens the toolbox with `states`, or brings it to the front when it is open.
    void Open(const ToolboxTarget& target, const QString& states);
    // The actions that can be used now; the toolbox follows when it is open.
    void Show(const QString& states);
    // Closes the toolbox (it may also have been closed by the user).
    void Close();
    bool IsOpen() const;

private:
    struct Link;
    static void Run(const std::shared_ptr<Link>& link, const ToolboxTarget& target);
    std::shared_ptr<Link> Link_;
};

} // namespace tvx::ui
