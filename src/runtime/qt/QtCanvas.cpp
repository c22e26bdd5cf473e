/*
 * Shows a source's pages in a grid inside a scroll area. The inner Sheet widget paints each
 * visible page at Dpi_ through page(), which renders a page once and then serves it from Cache_.
 * relayout() works out Dpi_ from the view's zoom and the viewport size, resizes the Sheet to fit
 * the grid, and empties the cache whenever Dpi_ changes, so the cache always holds pages at the
 * current resolution. setView() and resizes of fit zooms call relayout(); Ctrl+wheel only emits
 * wheelZoom and leaves the zoom to whoever calls setView().
 */
#include "runtime/qt/QtCanvas.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace tvx::win {

namespace {

constexpr int kGap = 12; // pixels around and between pages
constexpr double kMmPerInch = 25.4;

} // namespace

// The widget inside the scroll area: paints the pages of the view.
class QtCanvas::Sheet : public QWidget {
public:
    explicit Sheet(QtCanvas& canvas) : QWidget(nullptr), Canvas_(canvas) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const CanvasView& v = Canvas_.View_;
        const int count = Canvas_.Source_ ? Canvas_.Source_->pageCount() : 0;
        for (int r = 0; r < v.rows; ++r) {
            for (int c = 0; c < v.columns; ++c) {
                // View_.first counts from 1. With first 3 and two columns, the cell in row 1,
                // column 0 gets index 2 + 2 = 4, the fifth page.
                const int index = v.first - 1 + r * v.columns + c;
                // Later cells only have higher indexes, so once past the last page the whole paint
                // ends rather than skipping this cell.
                if (index >= count)
                    return;
                const QImage& img = Canvas_.page(index, Canvas_.Dpi_);
                // Column c starts after c page widths and c + 1 gaps; rows are placed the same way
                // by height.
                const QPoint at(kGap + c * (img.width() + kGap), kGap + r * (img.height() + kGap));
                p.drawImage(at, img);
                p.setPen(Qt::black);
                // Shifting the top-left corner by one pixel puts the one-pixel frame just outside
                // the image's top and left edges.
                p.drawRect(QRect(at, img.size()).adjusted(-1, -1, 0, 0));
            }
        }
    }

private:
    QtCanvas& Canvas_;
};

QtCanvas::QtCanvas(std::shared_ptr<const CanvasSource> source, QWidget* parent)
    : QScrollArea(parent), Source_(std::move(source)), Sheet_(new Sheet(*this))
{
    setWidget(Sheet_);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    relayout();
}

void QtCanvas::setView(const CanvasView& view)
{
    View_ = view;
    relayout();
}

double QtCanvas::drawnDpi() const
{
    return Dpi_;
}

const QImage& QtCanvas::page(int index, double dpi)
{
    // The cache key is the index alone. This works because relayout() clears Cache_ whenever Dpi_
    // changes, and callers pass Dpi_.
    auto it = Cache_.find(index);
    if (it == Cache_.end())
        it = Cache_.emplace(index, Source_->render(index, dpi)).first;
    return it->second;
}

// The resolution that gives the zoom (real size = the screen's resolution), then the sheet's
// size for the view's grid of pages.
void QtCanvas::relayout()
{
    // Without a source the sheet keeps its size and nothing is computed.
    if (!Source_)
        return;
    const QSizeF mm = Source_->pageSize();
    const double screen = logicalDpiX();
    // A positive zoom is a percentage of real size: at 96 logical dpi, zoom 150 gives 144 dpi.
    double dpi = screen * View_.zoom / 100.0;
    const QSize room = viewport()->size() - QSize(kGap, kGap);
    const double across = View_.columns * mm.width() / kMmPerInch;
    const double down = View_.rows * mm.height() / kMmPerInch;
    // This is the pixels per inch that fit across. Example: 788 px of room, 2 columns and 210 mm
    // pages give (788 − 24) / 16.54 in ≈ 46 dpi.
    const double widthDpi = (room.width() - View_.columns * kGap) / across;
    // Zoom 0 fits the whole grid, taking the smaller of the width and height fits; a negative zoom
    // fits the width only.
    if (View_.zoom == 0)
        dpi = std::min(widthDpi, (room.height() - View_.rows * kGap) / down);
    else if (View_.zoom < 0)
        dpi = widthDpi - 2; // leaves room for the vertical scroll bar
    // The clamp also catches a viewport too small to leave positive room.
    dpi = std::clamp(dpi, 8.0, 1200.0);
    // The tolerance keeps tiny floating-point changes from throwing away every rendered page.
    if (std::abs(dpi - Dpi_) > 0.01) {
        Dpi_ = dpi;
        Cache_.clear();
    }
    const int w = qRound(mm.width() * dpi / kMmPerInch);
    const int h = qRound(mm.height() * dpi / kMmPerInch);
    Sheet_->resize(kGap + View_.columns * (w + kGap), kGap + View_.rows * (h + kGap));
    Sheet_->update();
}

void QtCanvas::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        const int dy = e->angleDelta().y();
        // Only the direction counts. A purely horizontal wheel emits nothing but is still
        // accepted, so it does not scroll.
        if (dy != 0)
            Q_EMIT wheelZoom(dy > 0 ? 1 : -1);
        e->accept();
        return;
    }
    QScrollArea::wheelEvent(e);
}

void QtCanvas::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    // Only the fit zooms (0 and negative) depend on the viewport's size.
    if (View_.zoom <= 0)
        relayout();
}

} // namespace tvx::win
