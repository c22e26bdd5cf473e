#pragma once
// The popup menu of a list on the real widgets, as the right mouse button opens it.

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <functional>

namespace tvx::testing {

// Opens the popup menu of `list` at `at` (in the list's coordinates) and returns it once it
// shows; nullptr when none showed within 10 s. `settle` lets the program's threads answer.
inline QMenu* openPopup(QWidget* list, QPoint at, const std::function<void()>& settle)
{
    Q_EMIT list->customContextMenuRequested(at);
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            settle();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                    menu = m;
            return menu != nullptr;
        },
        10000);
    return menu;
}

} // namespace tvx::testing
