#pragma once
// The print preview "Náhled před tiskem": the pages of a finished report, shown a grid of
// rows and columns at a time at a zoom of the zoom table (fitted to the page's width at
// first), printed whole or as a page list ("Stránky k tisku": "1-3,5"), saved as PDF, PNG or
// WMF files, or left without printing. One toolbar holds what is used most: the pages to
// print, the zoom, print, save as PDF and close. Without a printer, printing offers saving
// as PDF instead.
//
// Keys and mouse on the pages: the wheel scrolls, Ctrl+wheel and Ctrl+Up/Down step through
// the zoom table, PgUp/PgDn move by the pages shown.
//
// Construct and run it on the thread of the report that made the pages.

#include "print/Pages.h"

#include <QString>
#include <memory>
#include <vector>

namespace tvx::win {
class Window;
}

namespace tvx::print {

// One row of the zoom table: the menu text, the status text and the zoom (per cent of the
// real size; 0 the whole page, -1 the page's width).
struct ZoomStep {
    QString menu;
    QString status;
    int zoom;
};
const std::vector<ZoomStep>& zoomTable();

class Preview {
public:
    // `printerName` empty: the system's default printer. `procedure` names the window's
    // stored placement; `document` is the name a saved file proposes ("Faktura_2600012").
    Preview(std::shared_ptr<const PageSet> pages, QString printerName, const QString& procedure,
            QString document = {});

    // RequestCompleted when the pages were printed from the preview, RequestCancelled when it
    // was left without printing.
    int Run();

private:
    void show(win::Window& w);
    void moveTo(win::Window& w, int first);
    void setZoom(win::Window& w, int step);
    bool choosePages();
    void jump(win::Window& w);
    bool print(win::Window& w);
    void saveAs(win::Window& w);
    int shown() const { return Rows_ * Columns_; }

    std::shared_ptr<const PageSet> Pages_;
    QString Printer_;
    QString Procedure_;
    QString Document_;
    std::vector<int> Chosen_; // pages to print, 0-based; empty = all
    QString ChosenText_;
    int First_ = 1;
    int Rows_ = 1;
    int Columns_ = 1;
    int Zoom_ = 1; // index in zoomTable(): the page's width
};

} // namespace tvx::print
