/*
 * Runs the print-preview window over a shared, finished PageSet. Run builds the menus, toolbar,
 * entry fields and a canvas fed by PagesCanvas, then loops over the window's events. Each move or
 * zoom change updates First_, Rows_, Columns_ or Zoom_ and calls show, which writes all of them
 * back into the fields, the canvas view and the status texts. The selection made in choosePages
 * stays in Chosen_ and ChosenText_ for both print and saveAs. Only a print without an error ends
 * the loop with RequestCompleted.
 */
#include "print/Preview.h"

#include "print/FileExport.h"
#include "print/PageList.h"
#include "print/PagePainter.h"
#include "print/Printer.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"
#include "ui/Requests.h"

namespace tvx::print {

using namespace tvx::win;

namespace {

// Ids start at 1; zoom menu rows take ZoomMenu + row, 100 to 106 for the seven rows, clear of the
// ids above.
enum PreviewControl {
    PagesMenu = 1,
    PrintMenu,
    SaveMenu,
    ExitMenu,
    NextMenu,
    PreviousMenu,
    JumpMenu,
    LayoutMenu,
    PrintTool,
    ExitTool,
    ZoomTool,
    PageField,
    RowsField,
    ColumnsField,
    ZoomField,
    PagesView,
    PageStatus,
    ZoomStatus,
    PagesTool,
    PdfTool,
    ZoomMenu = 100, // + the row of the zoom table
};

// The warning for a page number outside 1..count, shared by the page field and the jump dialog.
QString rangeMessage(int count)
{
    return QStringLiteral("Zadejte číslo stránky od 1 do ") + QString::number(count);
}

// Feeds the canvas control: pages are rendered on request at the dpi the canvas asks for, and the
// shared pointer keeps the pages alive with the canvas.
class PagesCanvas : public CanvasSource {
public:
    explicit PagesCanvas(std::shared_ptr<const PageSet> pages) : Pages_(std::move(pages)) {}
    int pageCount() const override { return Pages_->count(); }
    QSizeF pageSize() const override { return Pages_->size; }
    QImage render(int index, double dpi) const override { return pageImage(*Pages_, index, dpi); }

private:
    std::shared_ptr<const PageSet> Pages_;
};

// Menu texts in row order, so a position in this list is also the row index setZoom takes.
QStringList zoomTexts()
{
    QStringList texts;
    for (const ZoomStep& z : zoomTable())
        texts.append(z.menu);
    return texts;
}

} // namespace

// Built once on first use. Zoom_ stores a row index; rows 0 and 1 are the fitted views that the
// zoom keys skip past.
const std::vector<ZoomStep>& zoomTable()
{
    static const std::vector<ZoomStep> table = {
        {QStringLiteral("Bez zvětšení"), QStringLiteral("Zvětšení: 0%"), 0},
        {QStringLiteral("Na šířku strany"), QStringLiteral("Zvětšení: Na šířku"), -1},
        {QStringLiteral("50% zvětšení"), QStringLiteral("Zvětšení: 50%"), 50},
        {QStringLiteral("75% zvětšení"), QStringLiteral("Zvětšení: 75%"), 75},
        {QStringLiteral("100% zvětšení"), QStringLiteral("Zvětšení: 100%"), 100},
        {QStringLiteral("200% zvětšení"), QStringLiteral("Zvětšení: 200%"), 200},
        {QStringLiteral("300% zvětšení"), QStringLiteral("Zvětšení: 300%"), 300},
    };
    return table;
}

// An empty document name falls back to the procedure name.
Preview::Preview(std::shared_ptr<const PageSet> pages, QString printerName,
                 const QString& procedure, QString document)
    : Pages_(std::move(pages)), Printer_(std::move(printerName)), Procedure_(procedure),
      Document_(document.isEmpty() ? procedure : std::move(document))
{
}

int Preview::Run()
{
    WindowDesc d(WindowKind::MdiChild, QStringLiteral("Náhled před tiskem"));
    d.named(QStringLiteral("Nahled_pred_tiskem")).help(QStringLiteral("nahled.htm"));
    d.icon(QStringLiteral("Zoom.ico"));
    MenuItem& file = d.menu.submenu(QStringLiteral("&Soubor"));
    file.item(PagesMenu, QStringLiteral("&Stránky k vytištění..."),
              QStringLiteral("Vyberte, které stránky se mají tisknout"));
    file.item(PrintMenu, QStringLiteral("&Tisk"), QStringLiteral("Vytiskne náhled"));
    file.item(SaveMenu, QStringLiteral("&Uložit jako..."),
              QStringLiteral("Uloží náhled do souboru"));
    file.separatorLine();
    file.item(ExitMenu, QStringLiteral("&Konec"), QStringLiteral("Konec bez vytištění náhledu"));
    MenuItem& view = d.menu.submenu(QStringLiteral("&Zobraz"));
    view.item(NextMenu, QStringLiteral("&Další stránka(y)"));
    view.item(PreviousMenu, QStringLiteral("&Předchozí stránka(y)"));
    view.item(JumpMenu, QStringLiteral("&Jdi na stránku"));
    view.item(LayoutMenu, QStringLiteral("&Změna zobrazení"),
              QStringLiteral("Změní počet zobrazených stránek na obrazovce"));
    MenuItem& zoom = view.submenu(QStringLiteral("&Zvětšení / Zmenšení"));
    // Row i gets id ZoomMenu + i, which the default case of the event switch decodes back to the
    // row.
    for (int i = 0; i < int(zoomTable().size()); ++i)
        zoom.item(ZoomMenu + i, zoomTable()[size_t(i)].menu, zoomTable()[size_t(i)].status);
    // One toolbar: the pages to print, the zoom, print, save as PDF, close.
    d.tool(PagesTool, QStringLiteral("Stránky k vytištění"), QStringLiteral("pages.ico"));
    d.tool(ZoomTool, QStringLiteral("Zvětšení náhledu"), QStringLiteral("Zoom.ico"));
    d.tool(PrintTool, QStringLiteral("Vytiskne náhled"), QStringLiteral("print.ico"));
    d.tool(PdfTool, QStringLiteral("Uloží náhled jako PDF"), QStringLiteral("save.ico"));
    d.tool(ExitTool, QStringLiteral("Konec bez vytištění náhledu"), QStringLiteral("exit.ico"));
    d.entry(PageField, QStringLiteral("&Stránka:"), QStringLiteral("@n4"));
    d.entry(RowsField, QStringLiteral("&Řady:"), QStringLiteral("@n2"))
        .withTip(QStringLiteral("Zadejte počet řad v náhledu"));
    d.entry(ColumnsField, QStringLiteral("&Sloupce:"), QStringLiteral("@n2"))
        .withTip(QStringLiteral("Zadejte počet sloupců v náhledu"));
    d.dropList(ZoomField, QStringLiteral("&Zvětšení:"), zoomTexts())
        .withTip(QStringLiteral("Nastaví zvětšení náhledu"));
    ControlDesc& pagesView = d.canvas(PagesView, std::make_shared<PagesCanvas>(Pages_));
    // Registered as alert keys so that they reach Run as EvAlertKey.
    for (int key : {KeyCtrl + KeyUp, KeyCtrl + KeyDown, int(KeyPgUp), int(KeyPgDn)})
        pagesView.alert(key);
    d.staticText(PageStatus, {});
    d.staticText(ZoomStatus, {});

    Window w(d);
    w.open();
    while (w.next()) {
        switch (w.event()) {
        // The first show fills every field from the start state: page 1, a 1 x 1 grid, fitted to
        // the width.
        case EvOpenWindow:
            show(w);
            break;
        case EvCloseWindow:
            return ui::RequestCancelled;
        case EvAlertKey:
            if (w.keyCode() == KeyCtrl + KeyUp || w.keyCode() == KeyCtrl + KeyDown) {
                // Steps through the numeric zooms; from a fitted page it starts at 50 %.
                const int step = w.keyCode() == KeyCtrl + KeyUp ? 1 : -1;
                // From Zoom_ 0 or 1, Ctrl+Up goes to row 2 (50 %) and Ctrl+Down to row 0.
                // Otherwise the zoom moves one row, clamped to 0..6, so Ctrl+Down at 50 % lands on
                // the width fit.
                setZoom(w, std::clamp(Zoom_ < 2 ? (step > 0 ? 2 : 0) : Zoom_ + step, 0,
                                      int(zoomTable().size()) - 1));
            } else {
                // Moves by a whole grid: on page 9 of 10 with a 2 x 2 grid, PgDn asks for 13 and
                // moveTo clamps it to 10.
                moveTo(w, First_ + (w.keyCode() == KeyPgDn ? shown() : -shown()));
            }
            break;
        case EvRejected:
            break;
        case EvAccepted:
            switch (w.field()) {
            case PagesMenu:
            case PagesTool:
                choosePages();
                break;
            case PrintMenu:
            case PrintTool:
                // The preview closes only after a successful print.
                if (print(w)) {
                    w.close();
                    return ui::RequestCompleted;
                }
                break;
            case SaveMenu:
            case PdfTool:
                saveAs(w);
                break;
            case ExitMenu:
            case ExitTool:
                w.close();
                return ui::RequestCancelled;
            case NextMenu:
                moveTo(w, First_ + shown());
                break;
            case PreviousMenu:
                moveTo(w, First_ - shown());
                break;
            case JumpMenu:
                jump(w);
                break;
            case LayoutMenu:
                w.select(RowsField);
                break;
            case ZoomTool:
                // popup counts from 1; a zero result changes nothing.
                if (const int chosen = w.popup(zoomTexts()))
                    setZoom(w, chosen - 1);
                break;
            case PageField: {
                const int page = w.text(PageField).trimmed().toInt();
                // A number outside 1..count resets the field to the current first page and selects
                // it again.
                if (page < 1 || page > Pages_->count()) {
                    message(rangeMessage(Pages_->count()), QStringLiteral("Jdi na stránku"),
                            QStringLiteral("WARNING2.ICO"));
                    w.setText(PageField, QString::number(First_));
                    w.select(PageField);
                } else {
                    moveTo(w, page);
                }
                break;
            }
            case RowsField:
            case ColumnsField:
                // Both fields are read whichever was accepted; a non-number reads as 0 and is
                // clamped to 1.
                Rows_ = std::clamp(w.text(RowsField).trimmed().toInt(), 1, 10);
                Columns_ = std::clamp(w.text(ColumnsField).trimmed().toInt(), 1, 10);
                show(w);
                break;
            case ZoomField:
                // indexOf gives -1 for a text that is not in the table, and setZoom ignores it.
                setZoom(w, int(zoomTexts().indexOf(w.text(ZoomField))));
                break;
            default:
                if (w.field() >= ZoomMenu && w.field() < ZoomMenu + int(zoomTable().size()))
                    setZoom(w, w.field() - ZoomMenu);
                break;
            }
            break;
        default:
            break;
        }
    }
    return ui::RequestCancelled;
}

void Preview::show(Window& w)
{
    // Zoom_ is set only by setZoom, which refuses invalid rows, and starts at 1, so the lookup
    // stays in range.
    const ZoomStep& z = zoomTable()[size_t(Zoom_)];
    w.setText(PageField, QString::number(First_));
    w.setText(RowsField, QString::number(Rows_));
    w.setText(ColumnsField, QString::number(Columns_));
    w.setText(ZoomField, z.menu);
    w.setText(PagesView, CanvasView{First_, Rows_, Columns_, z.zoom}.text());
    w.setText(PageStatus, QStringLiteral("Strana ") + QString::number(First_));
    w.setText(ZoomStatus, QStringLiteral("Zvětšeno: ") +
                              QString(z.status).remove(QStringLiteral("Zvětšení: ")));
    // On with 10 pages, a 2 x 2 grid and page 6 (10 <= 10), which then shows page 10 alone; off at
    // page 7, whose next grid would start at page 11.
    const bool more = First_ + shown() <= Pages_->count();
    w.enable(NextMenu, more);
    w.enable(PreviousMenu, First_ > 1);
}

void Preview::moveTo(Window& w, int first)
{
    // The upper bound is at least 1, so an empty report keeps First_ at 1.
    First_ = std::clamp(first, 1, std::max(1, Pages_->count()));
    show(w);
}

void Preview::setZoom(Window& w, int step)
{
    // An invalid step leaves the zoom and the display as they are.
    if (step < 0 || step >= int(zoomTable().size()))
        return;
    Zoom_ = step;
    show(w);
}

// "Stránky k tisku": the list stays until it is changed; "&Všechny" puts back every page.
bool Preview::choosePages()
{
    enum { ListEntry = 1, ResetButton, OkButton, CancelButton };
    WindowDesc d(WindowKind::Dialog, QStringLiteral("Stránky k tisku"));
    d.entry(ListEntry, QStringLiteral("Stránky:"), QStringLiteral("@s255"));
    d.button(ResetButton, QStringLiteral("&Všechny"));
    d.button(OkButton, QStringLiteral("&OK")).isDefault();
    d.button(CancelButton, QStringLiteral("&Storno"));
    Window w(d);
    w.open();
    // Shows the last accepted text as typed, or the list of every page until one is accepted.
    w.setText(ListEntry, ChosenText_.isEmpty() ? wholePageList(Pages_->count()) : ChosenText_);
    while (w.next()) {
        if (w.event() == EvCloseWindow)
            return false;
        if (w.event() != EvAccepted)
            continue;
        if (w.field() == ResetButton) {
            w.setText(ListEntry, wholePageList(Pages_->count()));
        } else if (w.field() == CancelButton) {
            w.close();
            return false;
        } else if (w.field() == OkButton) {
            // The result holds either an error text, which keeps the dialog open with the entry
            // selected, or the page numbers.
            const auto parsed = parsePageList(w.text(ListEntry), Pages_->count());
            if (const QString* why = std::get_if<QString>(&parsed)) {
                message(*why, QStringLiteral("Stránky k tisku"), QStringLiteral("WARNING2.ICO"));
                w.select(ListEntry);
                continue;
            }
            Chosen_ = std::get<std::vector<int>>(parsed);
            // Kept trimmed so that the next opening shows it again; Storno or closing the window
            // keeps the previous choice.
            ChosenText_ = w.text(ListEntry).trimmed();
            w.close();
            return true;
        }
    }
    return false;
}

// "Přejít na stránku": a page outside the report is refused with the range message.
void Preview::jump(Window& owner)
{
    enum { PageEntry = 1, OkButton, CancelButton };
    WindowDesc d(WindowKind::Dialog, QStringLiteral("Přejít na stránku"));
    d.entry(PageEntry, QStringLiteral("Str&ánka:"), QStringLiteral("@n5"));
    d.button(OkButton, QStringLiteral("&OK")).isDefault();
    d.button(CancelButton, QStringLiteral("&Storno"));
    Window w(d);
    w.open();
    // Proposes the first page shown.
    w.setText(PageEntry, QString::number(First_));
    while (w.next()) {
        if (w.event() == EvCloseWindow)
            return;
        if (w.event() != EvAccepted)
            continue;
        if (w.field() == CancelButton) {
            w.close();
            return;
        }
        if (w.field() != OkButton)
            continue;
        const int page = w.text(PageEntry).trimmed().toInt();
        if (page < 1 || page > Pages_->count()) {
            message(rangeMessage(Pages_->count()), QStringLiteral("Přejít na stránku"),
                    QStringLiteral("WARNING2.ICO"));
            w.select(PageEntry);
            continue;
        }
        // moveTo updates the owner window, the preview, not this dialog.
        w.close();
        moveTo(owner, page);
        return;
    }
}

bool Preview::print(Window& w)
{
    // Availability is checked only for an empty name, which means the default printer. A named
    // printer goes straight to print, and any failure comes back as its text.
    if (Printer_.isEmpty() && !printer()->available()) {
        // Nothing to print on: the pages can still be kept as a file.
        if (message(noPrinterText() + QStringLiteral("|Náhled můžete uložit jako PDF."),
                    QStringLiteral("Tisk"), QStringLiteral("inform.ico"),
                    QStringLiteral("&Uložit jako PDF|&Storno")) == 1)
            saveAs(w);
        // The preview stays open whether or not the pages were saved; button 1 of the message is
        // the PDF save.
        return false;
    }
    // An empty choice means every page, 0..count-1.
    const std::vector<int> pages = Chosen_.empty() ? allPages(*Pages_) : Chosen_;
    const QString why = printer()->print(*Pages_, pages, Printer_);
    if (why.isEmpty())
        return true;
    message(why, QStringLiteral("Tisk"), QStringLiteral("STOP.ICO"));
    return false;
}

// "&Uložit jako...": in the documents folder under the document's name; the preview stays
// and comes back to the front.
void Preview::saveAs(Window& w)
{
    savePagesAs(*Pages_, Document_, Chosen_);
    // The thread is brought forward only while the preview window is still open.
    if (w.isOpen())
        Runtime::current().bringForward(Runtime::thread());
}

} // namespace tvx::print
