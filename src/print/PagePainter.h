#pragma once
// Draws pages with a QPainter on any paint device: a PDF writer, a printer, an image. The
// painter's device gives the resolution; the page fills the device from its top-left corner.
//
// Fonts: the layouts name the fonts of the original printers ("Arial CE"); they are drawn
// with metrically compatible free fonts (Liberation Sans), so that texts keep their widths.

#include "print/Pages.h"

#include <QFont>

class QPainter;

namespace tvx::print {

// The font family drawn for a family a layout names ("Arial CE" -> "Liberation Sans"); a
// family without a stand-in is drawn as named.
QString drawnFamily(const QString& layoutFamily);

// The Qt font of a page font for a device of `dpi` dots per inch.
QFont qtFont(const PageFont& f);

// Draws page `index` of `pages`. `dpi` is the device's resolution (dots per inch of both
// axes); `origin` shifts the page on the device (in device dots).
void drawPage(QPainter& p, const PageSet& pages, int index, double dpi, QPointF origin = {});

// Page `index` as an image of `dpi` dots per inch on white; the image records its resolution.
QImage pageImage(const PageSet& pages, int index, double dpi);

} // namespace tvx::print
