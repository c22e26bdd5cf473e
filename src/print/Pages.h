#pragma once
// The pages of a report: a display list per page in millimetres, independent of the device.
// The preview, the printer, PDF, PNG and the WMF files all draw the same pages.
//
// Coordinates are millimetres from the page's top-left corner. Fonts are named once per
// document and referred to by their index. A finished PageSet is never changed again, so it
// may be shared between threads (the procedure's and the GUI's) without locking.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace tvx::print {

struct PageFont {
    QString family; // as the layout names it ("Arial CE")
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Center, Right };

enum class ItemKind { Text, Line, Box, Image };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    // Text, Box, Image: the item's box. Line: from topLeft to bottomRight.
    QRectF mm;
    QString text;
    int font = 0;
    Align align = Align::Left;
    double pen = 0.2;    // line width in mm (Line, Box)
    bool filled = false; // Box: filled with the light grey of the program's headings
    std::shared_ptr<const QImage> image;
};

struct Page {
    std::vector<PageItem> items;
};

struct PageSet {
    QSizeF size{210, 297}; // paper size in mm
    std::vector<PageFont> fonts;
    std::vector<Page> pages;

    int count() const { return int(pages.size()); }
    // Every text of page `index` (0-based) in drawing order: what tests and searches read.
    QStringList texts(int index) const;
};

// 0, 1, … count - 1: every page, in order.
std::vector<int> allPages(const PageSet& pages);

} // namespace tvx::print
