/*
 * Runs a report procedure. It reads the print options from the globals, optionally asks for a
 * printer, and walks the records inside a progress dialog, feeding each accepted record to a
 * ReportWriter. It then routes the finished PageSet to WMF files, the preview or the printer; with
 * no printer it offers a choice between preview and PDF. Run keeps the procedure name pushed on
 * the thread's ErrorManager around the steps. RunSteps calls CloseReport after OpenReport whether
 * that failed or not, and resets Pages_ to an empty set at the start and after a cancel.
 */
#include "print/Report.h"

#include "data/ErrorManager.h"
#include "print/FileExport.h"
#include "print/Preview.h"
#include "print/Printer.h"
#include "print/ReportWriter.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/ThreadContext.h"
#include "runtime/window/Window.h"
#include "ui/Requests.h"

#include <QDir>
#include <QElapsedTimer>

namespace tvx::print {

using namespace tvx::win;

namespace {

// Control ids of the progress dialog: the bar and text are updated by id, and field() is compared
// with the Storno id.
enum ProgressControl { BarControl = 1, DoneControl = 2, StornoControl = 3 };
// A private event the walk posts to itself to run the next batch.
constexpr int EvWork = EvUser + 1;

// Records between two looks at the window's queue: small enough that "Storno" and the bar
// answer at once, large enough that the queue costs nothing beside the printing.
constexpr int kBatch = 50;
// A batch stops at whichever limit comes first, 50 records or 30 ms; the clock is checked before
// each record, so a batch reads at least one.
constexpr int kBatchMs = 30;

QString doneText(int percent)
{
    return QString::number(percent) + QStringLiteral("% Hotovo");
}

} // namespace

PrintOptions PrintOptions::fromGlobals()
{
    PrintOptions o;
    // The printer choice is on only when the setting reads exactly "1" after clipped(); preview is
    // on for any nonzero value.
    o.ChoosePrinter = glo().Vyber_tiskarny.clipped() == u"1";
    o.Preview = glo().Nahled_pred_tiskem != 0;
    return o;
}

Report::Report(const QString& procedureName) : Procedure_(procedureName), Document_(procedureName)
{
}

Report::~Report() = default;

int Report::Run()
{
    ProcedureScope scope(Procedure_);
    ErrorManager::ForThread().PushProcedureName(Procedure_);
    const int response = RunSteps();
    ErrorManager::ForThread().PopProcedureName();
    return response;
}

int Report::RunSteps()
{
    Pages_ = std::make_shared<PageSet>();
    // The printer dialog is skipped for WMF export, which uses no printer.
    if (Options.ChoosePrinter && !Options.ToWmf) {
        // The answer is not examined: without a choice the report prints where it would have.
        if (const auto chosen = choosePrinter())
            PrinterName_ = *chosen;
    }
    // Any nonzero answer from OpenReport cancels; CloseReport still runs so that whatever
    // OpenReport opened is closed again.
    if (OpenReport() != 0) {
        CloseReport();
        return ui::RequestCancelled;
    }
    const Walk w = walk();
    CloseReport();
    if (w == Walk::Cancelled) {
        // Dropping the pages built so far keeps pages() empty after Storno.
        Pages_ = std::make_shared<PageSet>();
        return ui::RequestCancelled;
    }
    return Output();
}

// The walk runs in batches between the progress window's events: each batch posts the next,
// so the user's "Storno" is taken between two batches.
Report::Walk Report::walk()
{
    WindowDesc desc(WindowKind::Dialog, QStringLiteral("Pracuji ..."));
    desc.named(Procedure_ + QStringLiteral("_progress"));
    desc.progress(BarControl);
    desc.staticText(DoneControl, doneText(0));
    desc.button(StornoControl, QStringLiteral("Storno"));
    Window progress(desc);
    progress.open();

    ReportWriter writer(Layout_);
    const long long total = RecordsToProcess();
    long long read = 0;
    int shown = 0;
    // The dialog's event loop drives the walk: opening posts the first EvWork, each batch posts
    // the next, and close or Storno events queued between batches end it.
    while (progress.next()) {
        switch (progress.event()) {
        case EvOpenWindow:
            progress.post(EvWork);
            break;
        case EvCloseWindow:
        case EvCloseDown:
            // A cancel returns without writer.finish(); RunSteps discards the partial pages.
            return Walk::Cancelled;
        case EvAccepted:
            if (progress.field() == StornoControl)
                return Walk::Cancelled;
            break;
        case EvWork: {
            QElapsedTimer clock;
            clock.start();
            for (int n = 0; n < kBatch && clock.elapsed() < kBatchMs; ++n) {
                // The end of the records finishes the writer (footers, totals, page numbers)
                // before the walk counts as done.
                if (NextRecord() != 0) {
                    progress.close();
                    Pages_ = writer.finish();
                    return Walk::Done;
                }
                ++read;
                const int check = ValidateRecord();
                // 1 ends the walk after counting the record but without printing it, 0 prints it,
                // and any other value skips it.
                if (check == 1) {
                    progress.close();
                    Pages_ = writer.finish();
                    return Walk::Done;
                }
                if (check == 0) {
                    BeforeDetail();
                    writer.detail();
                }
            }
            // Share done, capped at 100, and 0 when the total is unknown: total 400 and read 150
            // give 150*100/400 = 37.
            const int percent = total > 0 ? int(std::min<long long>(100, read * 100 / total)) : 0;
            // The dialog is touched only when the whole percent changes, so at most 100 updates
            // per walk.
            if (percent != shown) {
                shown = percent;
                progress.setProp(BarControl, Prop::Progress, QString::number(percent));
                progress.setText(DoneControl, doneText(percent));
            }
            progress.post(EvWork);
            break;
        }
        default:
            break;
        }
    }
    // When next() yields no more events, the walk counts as cancelled.
    return Walk::Cancelled;
}

int Report::Output()
{
    // The set is empty only when no record reached writer.detail(); nothing is output and the user
    // is told.
    if (Pages_->count() == 0) {
        message(QStringLiteral("Sestava neobsahuje žádné záznamy, není co tisknout."),
                QStringLiteral("Tisk"), QStringLiteral("inform.ico"));
        return ui::RequestCancelled;
    }
    if (Options.ToWmf)
        return exportPages(*Pages_, Options.WmfPath, FileKind::Wmf) ? ui::RequestCompleted
                                                                    : ui::RequestCancelled;
    if (Options.Preview)
        return Preview(Pages_, PrinterName_, Procedure_, Document_).Run();
    // The no-printer question comes up only when no printer was chosen in the dialog; a chosen
    // name goes straight to print.
    if (PrinterName_.isEmpty() && !printer()->available())
        return withoutPrinter();
    const std::vector<int> all = allPages(*Pages_);
    // A non-empty text from the printer is shown as a stop message, and the run counts as
    // cancelled.
    if (const QString why = printer()->print(*Pages_, all, PrinterName_); !why.isEmpty()) {
        message(why, QStringLiteral("Tisk"), QStringLiteral("STOP.ICO"));
        return ui::RequestCancelled;
    }
    return ui::RequestCompleted;
}

// No printer to print on: the pages in the preview, or kept as a file.
int Report::withoutPrinter()
{
    const int chosen =
        message(noPrinterText() + QStringLiteral("|Sestavu si můžete prohlédnout v náhledu, nebo "
                                                 "ji uložit jako PDF."),
                QStringLiteral("Tisk"), QStringLiteral("inform.ico"),
                QStringLiteral("&Náhled|&Uložit jako PDF|&Storno"));
    // Buttons are numbered from 1 in the order given: 1 Náhled, 2 Uložit jako PDF; any other
    // answer cancels.
    if (chosen == 1)
        return Preview(Pages_, PrinterName_, Procedure_, Document_).Run();
    if (chosen == 2) {
        const std::optional<QString> file = savePagesAs(*Pages_, Document_);
        // With no file name back from savePagesAs, the run cancels without a message.
        if (!file)
            return ui::RequestCancelled;
        message(QStringLiteral("Sestava byla uložena do souboru|") +
                    QDir::toNativeSeparators(*file),
                QStringLiteral("Tisk"), QStringLiteral("inform.ico"));
        return ui::RequestCompleted;
    }
    return ui::RequestCancelled;
}

} // namespace tvx::print
