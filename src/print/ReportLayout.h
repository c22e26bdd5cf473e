#pragma once
// A report's layout as data: paper and margins in millimetres, the fonts named once, and the
// bands — page header, group headers and footers, detail, totals and page footer — each with
// its texts, fields, lines, boxes and images placed in millimetres from the band's top-left
// corner (inside the left margin).
//
//     ReportLayout l;
//     l.paper(210, 297).margins(15, 12, 15, 12);
//     l.font("text", "Arial CE", 9).font("bold", "Arial CE", 9, Bold);
//     Band& head = l.pageHeader(14);
//     head.text(0, 0, 180, 7, "Stav skladu", "bold", Align::Center);
//     Band& row = l.detail(5);
//     row.field(0, 0, 90, 5, [&] { return name; });
//     row.number(150, 0, 30, 5, [&] { return value; }, "@N-14_`2");
//     Band& foot = l.pageFooter(6);
//     foot.pageNumber(0, 0, 180, 6, "Strana %1 z %2", "text", Align::Right);
//
// Fields are read when their band is printed. The first font named is the default of items
// that name none. Naming an unknown font is a programming error (std::invalid_argument).

#include "print/Pages.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <functional>
#include <list>
#include <map>

namespace tvx::print {

enum FontStyle : unsigned { Regular = 0, Bold = 1, Italic = 2, Underline = 4 };

class ReportLayout;

struct BandItem {
    PageItem item;                 // the fixed part; its box is relative to the band
    std::function<QString()> text; // fields: the text when printed
    bool pageNumbers = false;      // text with %1 = page number and %2 = page count
    // picture fields: the image when printed (nullptr draws nothing)
    std::function<std::shared_ptr<const QImage>()> picture;
};

class Band {
public:
    Band(ReportLayout& layout, double height) : Layout_(&layout), Height_(height) {}

    Band& text(double x, double y, double w, double h, const QString& text,
               const QString& font = {}, Align align = Align::Left);
    // A text read when the band is printed.
    Band& field(double x, double y, double w, double h, std::function<QString()> value,
                const QString& font = {}, Align align = Align::Left);
    // A number formatted with `picture` (the runtime's pictures, "@N-14_`2").
    Band& number(double x, double y, double w, double h, std::function<Decimal()> value,
                 const QString& picture, const QString& font = {}, Align align = Align::Right);
    // "%1" becomes the page number, "%2" the number of pages of the report.
    Band& pageNumber(double x, double y, double w, double h, const QString& format,
                     const QString& font = {}, Align align = Align::Left);
    Band& line(double x1, double y1, double x2, double y2, double pen = 0.2);
    Band& box(double x, double y, double w, double h, double pen = 0.2, bool filled = false);
    // An image file (a missing or unreadable file draws nothing).
    Band& image(double x, double y, double w, double h, const QString& file);
    // An image made when the band is printed, scaled to the box.
    Band& picture(double x, double y, double w, double h,
                  std::function<std::shared_ptr<const QImage>()> value);

    double height() const { return Height_; }
    // Sets the height after the items, for bands whose content decides it (wrapped texts).
    Band& setHeight(double height)
    {
        Height_ = height;
        return *this;
    }
    const std::vector<BandItem>& items() const { return Items_; }
    bool empty() const { return Items_.empty() && Height_ <= 0; }

private:
    BandItem& add(ItemKind kind, double x, double y, double w, double h, const QString& font,
                  Align align);

    ReportLayout* Layout_;
    double Height_;
    std::vector<BandItem> Items_;
};

// A group of consecutive records with the same key: its header is printed before the
// group's first record, its footer after its last.
class Group {
public:
    Group(ReportLayout& layout, std::function<QString()> key);

    Band& header(double height);
    Band& footer(double height);
    // The key of the group being printed (in its footer: the group that ends).
    const QString& current() const { return Current_; }

private:
    friend class ReportWriter;
    ReportLayout* Layout_;
    std::function<QString()> Key_;
    Band Header_;
    Band Footer_;
    QString Current_;
};

// A running total over the detail records: `of` is added after each record's detail band;
// it restarts at zero with each group of `group` (nullptr: once for the whole report).
class Sum {
public:
    Sum(std::function<Decimal()> of, const Group* group) : Of_(std::move(of)), Group_(group) {}
    const Decimal& value() const { return Value_; }

private:
    friend class ReportWriter;
    std::function<Decimal()> Of_;
    const Group* Group_;
    Decimal Value_;
};

class ReportLayout {
public:
    ReportLayout();
    ReportLayout(const ReportLayout&) = delete; // bands point back at their layout
    ReportLayout& operator=(const ReportLayout&) = delete;

    ReportLayout& paper(double width, double height);
    ReportLayout& margins(double left, double top, double right, double bottom);
    ReportLayout& font(const QString& name, const QString& family, double points,
                       unsigned style = Regular);
    // The house style of the program's own A4 reports: portrait, margins 15/12/12/12 mm and
    // the fonts "text" and "bold" (9 pt), "small" (7 pt) and "title" (`titlePoints`, bold), all
    // Arial CE. A report adds fonts of its own after it.
    ReportLayout& houseStyle(double titlePoints = 16);

    Band& pageHeader(double height);
    Band& detail(double height);
    // Groups nest in the order they are declared (the first is the outermost).
    Group& group(std::function<QString()> key);
    // Printed once after the last record.
    Band& totals(double height);
    Band& pageFooter(double height);
    Sum& sum(std::function<Decimal()> of, const Group* group = nullptr);

    // The font index of `name` (0 for an empty name).
    int fontIndex(const QString& name) const;
    const std::vector<PageFont>& fonts() const { return Fonts_; }
    QSizeF paperSize() const { return Paper_; }
    QRectF body() const; // the printable area inside the margins
    const Band& pageHeaderBand() const { return PageHeader_; }
    const Band& detailBand() const { return Detail_; }
    const Band& totalsBand() const { return Totals_; }
    const Band& pageFooterBand() const { return PageFooter_; }
    std::list<Group>& groups() { return Groups_; }
    std::list<Sum>& sums() { return Sums_; }

private:
    QSizeF Paper_{210, 297};
    double Left_ = 15, Top_ = 12, Right_ = 15, Bottom_ = 12;
    std::vector<PageFont> Fonts_;
    std::map<QString, int> FontNames_;
    Band PageHeader_;
    Band Detail_;
    Band Totals_;
    Band PageFooter_;
    std::list<Group> Groups_;
    std::list<Sum> Sums_;
};

} // namespace tvx::print
