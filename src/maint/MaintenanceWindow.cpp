/*
 * Gives each maintenance procedure the same frame. runOnce checks the settings right and the
 * single-copy hold, then keeps the procedure's name on the error manager's stack while the body
 * runs. runWindow drives a window's event loop, passing only accepted events of the three named
 * buttons to their actions. confirmOthersClosed turns the answer of one question box into a
 * Confirmation.
 */
#include "maint/MaintenanceWindow.h"

#include "data/ErrorManager.h"
#include "runtime/window/Dialogs.h"
#include "ui/Access.h"

namespace tvx::maint {

using namespace tvx::win;

void runOnce(SingleCopy& copy, const QString& name, const std::function<void()>& body)
{
    if (!ui::mayStart(ui::Right::Settings))
        return;
    // The hold fails while another copy already holds `copy`, and the procedure then returns
    // without running its body.
    SingleCopy::Hold hold(copy);
    if (!hold)
        return;
    ErrorManager::ForThread().PushProcedureName(name);
    body();
    ErrorManager::ForThread().PopProcedureName();
}

void runWindow(const WindowDesc& desc, WindowButtons buttons,
               const std::function<bool(Window&)>& start)
{
    Window w(desc);
    w.open();
    while (w.next()) {
        if (w.event() != EvAccepted)
            continue;
        // A start callback that returns true keeps the window open for another try. Start is
        // tested first, so a button id shared with cancel or help acts as start.
        if (w.field() == buttons.start && !start(w))
            w.close();
        else if (w.field() == buttons.cancel)
            w.close();
        else if (w.field() == buttons.help)
            w.help();
    }
}

Confirmation confirmOthersClosed(const QString& notDone)
{
    const int answer = message(QStringLiteral("Uzavřete všechna otevřená okna programu.|         "
                                              "   Stiskněte OK pro pokračování."),
                               QStringLiteral("Potvrzení"), QStringLiteral("QUESTION.ICO"),
                               QStringLiteral("&OK|&Storno"));
    // Answer 1 is the first button, "&OK", and 2 is "&Storno". Any other value counts as Closed.
    if (answer == 1)
        return Confirmation::Go;
    if (answer != 2)
        return Confirmation::Closed;
    message(notDone, QStringLiteral("Stornováno uživatelem"), QStringLiteral("STOP.ICO"));
    return Confirmation::Cancelled;
}

} // namespace tvx::maint
