/*
 * Searches a list's browse view for the first record that fits an expression. The expression is
 * compiled against the view's names, the view is placed at the start or on the highlighted record,
 * and RecordSearch walks on from there. Afterwards the queue is rebuilt or the view record
 * re-read, and the focus goes back to the list control.
 */
#include "ui/ListSearch.h"

#include "runtime/expr/Expression.h"
#include "runtime/window/Dialogs.h"
#include "ui/RecordSearch.h"

namespace tvx::ui {

void searchList(BrowseManager& browse, win::Window& window, int list, const QString& expression,
                bool fromCurrent)
{
    if (expression.isEmpty()) {
        win::message(QStringLiteral("Nebyla zadána žádná podmínka hledání."),
                     QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
        // An empty expression resets the queue with ResetKeep; a compile error below returns
        // without touching the browse.
        browse.ResetQueue(ResetKeep);
        return;
    }
    expr::Expression match = expr::Expression::compile(expression, browse.GetView().names());
    if (!match.isValid()) {
        win::message(match.error().message, QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
        return;
    }
    // From the start, or on after the highlighted record (re-read: the view goes on there).
    if (!(fromCurrent && browse.UpdateViewRecord()))
        browse.ViewManager::Reset(0);
    RecordSearch walk;
    // Only LevelOk counts as a record read; any other level ends the walk as NotFound.
    walk.Next = [&browse] { return browse.Next() == LevelOk; };
    walk.Fits = [&match] { return match.test(); };
    switch (walk.Run()) {
    case SearchResult::Found:
        // The view stands on the record found, so the queue is rebuilt from the buffer.
        browse.ResetQueue(ResetFromBuffer);
        break;
    case SearchResult::NotFound:
        // NotFound and Cancelled re-read the view record, since the walk moved the view.
        browse.UpdateViewRecord();
        win::message(QStringLiteral("Nenalezeno."), QStringLiteral("Vyhledávání"),
                     QStringLiteral("WARNING2.ICO"));
        break;
    case SearchResult::Cancelled:
        browse.UpdateViewRecord();
        break;
    }
    window.select(list);
}

} // namespace tvx::ui
