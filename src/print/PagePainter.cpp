/*
 * Turns a PageSet's millimetre display list into QPainter calls. qtFont builds each document font
 * through drawnFamily. drawPage draws every item of one page in list order, scaling its millimetre
 * box by dpi / 25.4 and shifting it by the origin. pageImage sizes a white image from the paper
 * size and hands it to drawPage.
 */
#include "print/PagePainter.h"

#include <QPainter>
#include <QPen>

namespace tvx::print {

namespace {

constexpr double kMmPerInch = 25.4;

// Left, and any value outside the three cases, falls through to AlignLeft.
Qt::Alignment alignment(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

QString drawnFamily(const QString& layoutFamily)
{
    // Leading and trailing spaces and letter case do not matter here; a name with no match is
    // returned as given, spaces included.
    const QString f = layoutFamily.trimmed().toLower();
    if (f == u"arial ce" || f == u"arial" || f == u"helvetica" || f == u"ms sans serif")
        return QStringLiteral("Liberation Sans");
    if (f == u"times new roman ce" || f == u"times new roman")
        return QStringLiteral("Liberation Serif");
    if (f == u"courier new ce" || f == u"courier new" || f == u"courier")
        return QStringLiteral("Liberation Mono");
    return layoutFamily;
}

QFont qtFont(const PageFont& f)
{
    QFont font(drawnFamily(f.family));
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Widths must not depend on the device's pixel grid: the same layout on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Kerning is also off, so a text's width is the plain sum of its glyph advances on every
    // device.
    font.setKerning(false);
    return font;
}

void drawPage(QPainter& p, const PageSet& pages, int index, double dpi, QPointF origin)
{
    if (index < 0 || index >= pages.count())
        return;
    // Dots per millimetre: at 300 dpi k is about 11.81, so an item 10 mm from the left lands about
    // 118 dots right of the origin.
    const double k = dpi / kMmPerInch;
    auto at = [&](const QRectF& mm) {
        return QRectF(origin.x() + mm.x() * k, origin.y() + mm.y() * k, mm.width() * k,
                      mm.height() * k);
    };
    std::vector<QFont> fonts;
    fonts.reserve(pages.fonts.size());
    for (const PageFont& f : pages.fonts)
        fonts.push_back(qtFont(f));
    // Starting at -1 forces setFont for the first text. A font index outside the list keeps
    // whatever font the painter already had.
    int current = -1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem& item : pages.pages[size_t(index)].items) {
        switch (item.kind) {
        case ItemKind::Text: {
            if (item.font != current && item.font >= 0 && item.font < int(fonts.size())) {
                current = item.font;
                p.setFont(fonts[size_t(current)]);
            }
            p.setPen(Qt::black);
            p.drawText(at(item.mm),
                       int(alignment(item.align) | Qt::AlignVCenter) | Qt::TextSingleLine,
                       item.text);
            break;
        }
        case ItemKind::Line:
            p.setPen(QPen(Qt::black, item.pen * k));
            p.drawLine(at(item.mm).topLeft(), at(item.mm).bottomRight());
            break;
        case ItemKind::Box:
            // A pen width of zero or less draws no outline, so a filled box with pen 0 is a plain
            // grey area.
            p.setPen(item.pen > 0 ? QPen(Qt::black, item.pen * k) : QPen(Qt::NoPen));
            p.setBrush(item.filled ? QBrush(QColor(0xe0, 0xe0, 0xe0)) : QBrush(Qt::NoBrush));
            p.drawRect(at(item.mm));
            p.setBrush(Qt::NoBrush);
            break;
        case ItemKind::Image:
            if (item.image && !item.image->isNull())
                p.drawImage(at(item.mm), *item.image);
            break;
        }
    }
    p.restore();
}

QImage pageImage(const PageSet& pages, int index, double dpi)
{
    const double k = dpi / kMmPerInch;
    QImage image(qRound(pages.size.width() * k), qRound(pages.size.height() * k),
                 QImage::Format_RGB32);
    // Dots per metre are recorded in the image: 300 dpi gives 11811, and an A4 page of 210 x 297
    // mm becomes 2480 x 3508 dots.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter p(&image);
    drawPage(p, pages, index, dpi);
    return image;
}

} // namespace tvx::print
