#pragma once
// What a canvas control shows: pages drawn by the procedure's side (a report's pages in the
// print preview). The back end asks for a page as an image at the resolution it needs and
// lays the pages out itself; the procedure moves and zooms through the control's text:
//
//     "first rows columns zoom"  e.g. "1 2 1 100"
//
// first page (1-based), pages one under another (rows) and side by side (columns), zoom in
// per cent of the real size, 0 = the pages fit the control, -1 = their width fits it.
//
// A source is shared between the procedure's thread and the GUI thread: it must not change
// after the window opens, and render() must be safe to call from any thread.

#include <QSizeF>

class QImage; // the window runtime itself draws nothing: only sources and back ends use images

namespace tvx::win {

class CanvasSource {
public:
    virtual ~CanvasSource() = default;
    virtual int pageCount() const = 0;
    // The size of a page in millimetres.
    virtual QSizeF pageSize() const = 0;
    // Page `index` (0-based) at `dpi` dots per inch.
    virtual QImage render(int index, double dpi) const = 0;
};

// The parts of a canvas control's text; missing or bad parts keep their defaults.
struct CanvasView {
    int first = 1;
    int rows = 1;
    int columns = 1;
    int zoom = 0;

    static CanvasView parse(const QString& text);
    QString text() const;
};

} // namespace tvx::win
