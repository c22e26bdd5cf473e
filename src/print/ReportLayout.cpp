/*
 * Builds a report layout from chained calls. ReportLayout owns the paper, margins, fonts, bands,
 * groups and sums. Each Band appends BandItems whose fixed part is a PageItem with a millimetre
 * box relative to the band; optional callbacks supply text or images at print time. Fonts are
 * resolved to indices when an item is added, so a font must be declared before any item names it.
 * Calling a band setter again (pageHeader, detail, a group's header or footer) replaces that
 * slot's band with an empty one, dropping its earlier items.
 */
#include "print/ReportLayout.h"

#include "runtime/values/Picture.h"

#include <stdexcept>

namespace tvx::print {

BandItem& Band::add(ItemKind kind, double x, double y, double w, double h, const QString& font,
                    Align align)
{
    // emplace_back may reallocate Items_, so the returned reference holds only until the next item
    // is added; callers fill it in at once.
    BandItem& b = Items_.emplace_back();
    b.item.kind = kind;
    b.item.mm = QRectF(x, y, w, h);
    // Resolved here: an unknown name throws now, and an empty one takes index 0, the first font
    // declared.
    b.item.font = Layout_->fontIndex(font);
    b.item.align = align;
    return b;
}

Band& Band::text(double x, double y, double w, double h, const QString& t, const QString& font,
                 Align align)
{
    add(ItemKind::Text, x, y, w, h, font, align).item.text = t;
    return *this;
}

Band& Band::field(double x, double y, double w, double h, std::function<QString()> value,
                  const QString& font, Align align)
{
    // A field leaves item.text empty and fills it from `value` each time the band is printed.
    add(ItemKind::Text, x, y, w, h, font, align).text = std::move(value);
    return *this;
}

Band& Band::number(double x, double y, double w, double h, std::function<Decimal()> value,
                   const QString& picture, const QString& font, Align align)
{
    // The picture is looked up once, while the layout is built, and an unknown one throws at once
    // rather than at print time; the lambda keeps the returned pointer.
    const Picture* pic = Picture::cached(picture);
    if (!pic)
        throw std::invalid_argument("not a picture: " + picture.toStdString());
    add(ItemKind::Text, x, y, w, h, font, align).text = [pic, value = std::move(value)] {
        // Leading and trailing blanks of the formatted value are dropped, leaving the placement to
        // the item's Align.
        return pic->format(value()).trimmed();
    };
    return *this;
}

Band& Band::pageNumber(double x, double y, double w, double h, const QString& format,
                       const QString& font, Align align)
{
    BandItem& b = add(ItemKind::Text, x, y, w, h, font, align);
    // The format is stored as the text; ReportWriter replaces %1 when it prints the band and %2 in
    // finish().
    b.item.text = format;
    b.pageNumbers = true;
    return *this;
}

Band& Band::line(double x1, double y1, double x2, double y2, double pen)
{
    // A line is stored as a box spanning its two points, so width and height may be negative:
    // (10,5)-(4,5) gives x 10, w -6, h 0.
    add(ItemKind::Line, x1, y1, x2 - x1, y2 - y1, {}, Align::Left).item.pen = pen;
    return *this;
}

Band& Band::box(double x, double y, double w, double h, double pen, bool filled)
{
    BandItem& b = add(ItemKind::Box, x, y, w, h, {}, Align::Left);
    b.item.pen = pen;
    b.item.filled = filled;
    return *this;
}

Band& Band::image(double x, double y, double w, double h, const QString& file)
{
    // The file is read once, now; a null image leaves item.image unset.
    QImage picture(file);
    BandItem& b = add(ItemKind::Image, x, y, w, h, {}, Align::Left);
    if (!picture.isNull())
        b.item.image = std::make_shared<const QImage>(std::move(picture));
    return *this;
}

Band& Band::picture(double x, double y, double w, double h,
                    std::function<std::shared_ptr<const QImage>()> value)
{
    add(ItemKind::Image, x, y, w, h, {}, Align::Left).picture = std::move(value);
    return *this;
}

// Header and footer start as zero-height bands without items.
Group::Group(ReportLayout& layout, std::function<QString()> key)
    : Layout_(&layout), Key_(std::move(key)), Header_(layout, 0), Footer_(layout, 0)
{
}

Band& Group::header(double height)
{
    Header_ = Band(*Layout_, height);
    return Header_;
}

Band& Group::footer(double height)
{
    Footer_ = Band(*Layout_, height);
    return Footer_;
}

ReportLayout::ReportLayout()
    : PageHeader_(*this, 0), Detail_(*this, 0), Totals_(*this, 0), PageFooter_(*this, 0)
{
}

ReportLayout& ReportLayout::paper(double width, double height)
{
    Paper_ = QSizeF(width, height);
    return *this;
}

ReportLayout& ReportLayout::houseStyle(double titlePoints)
{
    const QString family = QStringLiteral("Arial CE");
    // Declaring "text" here makes it font 0, the default for items without a font, provided no
    // font was declared before.
    return paper(210, 297)
        .margins(15, 12, 12, 12)
        .font(QStringLiteral("text"), family, 9)
        .font(QStringLiteral("bold"), family, 9, Bold)
        .font(QStringLiteral("small"), family, 7)
        .font(QStringLiteral("title"), family, titlePoints, Bold);
}

ReportLayout& ReportLayout::margins(double left, double top, double right, double bottom)
{
    Left_ = left;
    Top_ = top;
    Right_ = right;
    Bottom_ = bottom;
    return *this;
}

ReportLayout& ReportLayout::font(const QString& name, const QString& family, double points,
                                 unsigned style)
{
    // Declaring a name again points it at a new entry; the old entry stays in Fonts_, and items
    // already added keep its index.
    FontNames_[name] = int(Fonts_.size());
    Fonts_.push_back(
        {family, points, (style & Bold) != 0, (style & Italic) != 0, (style & Underline) != 0});
    return *this;
}

int ReportLayout::fontIndex(const QString& name) const
{
    // An empty name maps to 0 without a lookup; index 0 exists only once a font has been declared.
    if (name.isEmpty())
        return 0;
    const auto it = FontNames_.find(name);
    if (it == FontNames_.end())
        throw std::invalid_argument("no font named " + name.toStdString());
    return it->second;
}

QRectF ReportLayout::body() const
{
    // With the default 210×297 paper and margins 15/12/15/12: x 15, y 12, width 180, height 273.
    return QRectF(Left_, Top_, Paper_.width() - Left_ - Right_, Paper_.height() - Top_ - Bottom_);
}

Band& ReportLayout::pageHeader(double height)
{
    PageHeader_ = Band(*this, height);
    return PageHeader_;
}

Band& ReportLayout::detail(double height)
{
    Detail_ = Band(*this, height);
    return Detail_;
}

Group& ReportLayout::group(std::function<QString()> key)
{
    // std::list keeps each Group at a fixed address as more are added, which the returned
    // reference and Sum's Group pointer rely on.
    return Groups_.emplace_back(*this, std::move(key));
}

Band& ReportLayout::totals(double height)
{
    Totals_ = Band(*this, height);
    return Totals_;
}

Band& ReportLayout::pageFooter(double height)
{
    PageFooter_ = Band(*this, height);
    return PageFooter_;
}

Sum& ReportLayout::sum(std::function<Decimal()> of, const Group* group)
{
    // Sums likewise stay put; ReportWriter compares `group` by address to restart the sum.
    return Sums_.emplace_back(std::move(of), group);
}

} // namespace tvx::print
