#pragma once
// The canvas control on screen: a scroll area with the source's pages laid out in rows and
// columns at the zoom of the control's view (see runtime/window/Canvas.h). The mouse wheel
// scrolls; Ctrl+wheel asks the procedure to zoom (wheelZoom), since the procedure owns the
// zoom and shows it in its fields.

#include "runtime/window/Canvas.h"

#include <QScrollArea>
#include <map>
#include <memory>

namespace tvx::win {

class QtCanvas : public QScrollArea {
    Q_OBJECT
public:
    QtCanvas(std::shared_ptr<const CanvasSource> source, QWidget* parent);

    void setView(const CanvasView& view);
    const CanvasView& view() const { return View_; }
    // Dots per inch the pages are drawn with now.
    double drawnDpi() const;

Q_SIGNALS:
    // Ctrl+wheel: +1 to zoom in, -1 to zoom out.
    void wheelZoom(int step);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class Sheet;
    void relayout();
    const QImage& page(int index, double dpi);

    std::shared_ptr<const CanvasSource> Source_;
    CanvasView View_;
    Sheet* Sheet_;
    double Dpi_ = 96;
    std::map<int, QImage> Cache_; // pages drawn at Dpi_
};

} // namespace tvx::win
