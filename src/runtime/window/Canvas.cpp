/*
 * Reads and writes a canvas control's text "first rows columns zoom"; parse keeps the default of
 * each missing or non-numeric part and then clamps the values.
 */
#include "runtime/window/Canvas.h"

#include <QStringList>

namespace tvx::win {

CanvasView CanvasView::parse(const QString& text)
{
    CanvasView v;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    int* fields[] = {&v.first, &v.rows, &v.columns, &v.zoom};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts.at(i).toInt(&ok);
        if (ok)
            *fields[i] = n;
    }
    v.first = std::max(1, v.first);
    v.rows = std::max(1, v.rows);
    v.columns = std::max(1, v.columns);
    // For example "3 0 2 -5" gives first 3, rows 1, columns 2, zoom -1; zoom 0 and -1 keep their
    // fit meanings.
    v.zoom = std::max(-1, v.zoom);
    return v;
}

QString CanvasView::text() const
{
    return QStringLiteral("%1 %2 %3 %4").arg(first).arg(rows).arg(columns).arg(zoom);
}

} // namespace tvx::win
