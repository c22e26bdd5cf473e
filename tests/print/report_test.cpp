// Report procedures on the headless back end: the progress window and its "Storno", the
// printer choice, printing without preview, the choice offered without a printer, and the
// preview's page list, page jump, view and saving.

#include "documents_dir.h"
#include "print/Preview.h"
#include "recording_printer.h"
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "sample_report.h"
#include "scratch_dir.h"
#include "ui/Requests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

namespace tvx::testing {
namespace {

using namespace tvx::win;

class ReportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_NO_FATAL_FAILURE(dir.enter());
        // The recording printer is installed before the runtime exists, so every report started
        // sees it. TearDown clears it only after the runtime is gone.
        print::setPrinter(printer);
        rt.emplace(gui);
    }
    void TearDown() override
    {
        rt.reset();
        print::setPrinter(nullptr);
        dir.leave();
    }

    // Runs the sample report over `rows` with `options` on a procedure thread.
    void start(int rows, print::PrintOptions options,
               std::function<void(SampleReport&)> adjust = {})
    {
        // Everything is captured by value, so the thread does not depend on the caller's locals.
        // `adjust` runs after the options are set, so a test can attach onRecord or a document
        // name.
        rt->start(QStringLiteral("Sample_report"), [this, rows, options, adjust] {
            SampleReport r(sampleRows(rows));
            r.Options = options;
            if (adjust)
                adjust(r);
            response = r.Run();
            // The page count is stored only after Run returns, and `pages` stays -1 until then. A
            // cancelled or empty report leaves 0.
            pages = r.pages()->count();
        });
    }
    void finish() { rt->waitAllEnded(); }
    int window(const QString& caption)
    {
        gui.waitIdle();
        return gui.findWindow(caption);
    }
    QString shown(int w, const QString& what)
    {
        gui.waitIdle();
        return gui.value(w, what).value_or(QStringLiteral("<none>")).trimmed();
    }
    // The text of the oldest open dialog, answered with `button`.
    QString answerDialog(const QString& button)
    {
        gui.waitIdle();
        // The snapshot is taken before answering so the returned text belongs to the dialog that
        // was answered. "<no dialog>" makes a missing dialog visible in the failing comparison.
        const auto open = gui.dialogs();
        if (open.empty())
            return QStringLiteral("<no dialog>");
        EXPECT_EQ(gui.answer(button), QString());
        gui.waitIdle();
        return open.front().text;
    }
    static print::PrintOptions preview()
    {
        print::PrintOptions o;
        o.Preview = true;
        return o;
    }
    std::vector<QString> filesHere() const
    {
        std::vector<QString> f;
        // QDir::Name sorts the names, so expected lists must be sorted too.
        for (const QString& n : QDir::current().entryList(QDir::Files, QDir::Name))
            f.push_back(n);
        return f;
    }

    ScratchDir dir;
    Headless gui;
    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();
    std::optional<Runtime> rt;
    std::atomic<int> response{0};
    // -1 means the procedure has not finished Run yet.
    std::atomic<int> pages{-1};
};

TEST_F(ReportRun, EmptyReportSaysSoAndOpensNoPreview)
{
    // Zero rows with preview requested give a message instead of the preview window, no pages and
    // no print job.
    start(0, preview());
    EXPECT_EQ(answerDialog(QStringLiteral("OK")),
              QStringLiteral("Sestava neobsahuje žádné záznamy, není co tisknout."));
    finish();
    EXPECT_EQ(response, ui::RequestCancelled);
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(gui.findWindow(QStringLiteral("Náhled před tiskem")), 0);
    EXPECT_TRUE(printer->jobs.empty());
}

TEST_F(ReportRun, WithoutPreviewEveryPageGoesToThePrinter)
{
    // With default options, nothing is asked and the report goes straight to the printer: one job
    // with one entry per page. No printer name is set because no choice was made.
    start(250, {});
    finish();
    EXPECT_EQ(response, ui::RequestCompleted);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(int(printer->jobs[0].size()), pages.load());
    EXPECT_EQ(printer->printerName, QString());
}

TEST_F(ReportRun, StornoAtHalfWayLeavesNoPagesAndNoFile)
{
    print::PrintOptions o;
    o.ToWmf = true;
    o.WmfPath = QDir::current().filePath(QStringLiteral("FAK_0300012"));
    std::atomic<int> barAtStorno{-1};
    // onRecord runs on the procedure thread before each detail. It polls the progress window and
    // presses Storno once the status reads "50% Hotovo". The barAtStorno guard makes it act only
    // once.
    start(400, o, [&](SampleReport& r) {
        r.onRecord = [&](int) {
            if (barAtStorno >= 0)
                return;
            const int w = gui.findWindow(QStringLiteral("Pracuji ..."));
            if (gui.value(w, QStringLiteral("#2")) != QStringLiteral("50% Hotovo"))
                return;
            // Control 1 holds the progress bar, and its value must agree with the 50% status text.
            barAtStorno = gui.window(w)->controls.at(1).progress;
            EXPECT_EQ(gui.press(w, QStringLiteral("Storno")), QString());
        };
    });
    finish();
    EXPECT_EQ(barAtStorno, 50);
    EXPECT_EQ(response, ui::RequestCancelled);
    EXPECT_EQ(pages, 0);
    // Although WMF output was on, cancelling leaves no files, no pages, no print job and no open
    // window.
    EXPECT_EQ(filesHere(), std::vector<QString>());
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_TRUE(gui.windows().empty());
}

TEST_F(ReportRun, WmfOptionWritesAFilePerPage)
{
    print::PrintOptions o;
    o.ToWmf = true;
    // WMF wins over preview, so no preview window blocks the run and finish returns.
    o.Preview = true; // skipped for WMF files
    o.WmfPath = QDir::current().filePath(QStringLiteral("FAK_0300012"));
    start(120, o);
    finish();
    EXPECT_EQ(response, ui::RequestCompleted);
    ASSERT_EQ(pages, 3);
    // 120 rows give 3 pages. Each page becomes the base path with a 1-based "_n.wmf" suffix.
    EXPECT_EQ(filesHere(), (std::vector<QString>{QStringLiteral("FAK_0300012_1.wmf"),
                                                 QStringLiteral("FAK_0300012_2.wmf"),
                                                 QStringLiteral("FAK_0300012_3.wmf")}));
}

TEST_F(ReportRun, PrinterChoiceComesFirstAndNamesThePrinter)
{
    print::PrintOptions o;
    o.ChoosePrinter = true;
    start(10, o);
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    // The printer dialog comes before any printing and holds the procedure until it is answered.
    EXPECT_EQ(gui.dialogs().front().kind, DialogKind::Printer);
    EXPECT_EQ(gui.dialogs().front().caption, QStringLiteral("Zvolte tiskárnu"));
    EXPECT_EQ(gui.answer(QStringLiteral("Laser v kanceláři")), QString());
    finish();
    // The answered name becomes the printer used for the job.
    EXPECT_EQ(printer->printerName, QStringLiteral("Laser v kanceláři"));
}

TEST_F(ReportRun, PreviewPrintsExactlyThePagesOfTheList)
{
    start(250, preview());
    const int w = window(QStringLiteral("Náhled před tiskem"));
    ASSERT_NE(w, 0);
    ASSERT_GE(pages.load(), -1);
    EXPECT_EQ(gui.press(w, QStringLiteral("&Stránky k vytištění...")), QString());
    const int list = window(QStringLiteral("Stránky k tisku"));
    ASSERT_NE(list, 0);
    // 250 rows give 6 pages, and the list starts as the whole range.
    EXPECT_EQ(shown(list, QStringLiteral("Stránky:")), QStringLiteral("1-6"));
    // Page 9 is beyond 6, so OK shows the range message and the list window stays open.
    EXPECT_EQ(gui.type(list, QStringLiteral("Stránky:"), QStringLiteral("1-3,9")), QString());
    EXPECT_EQ(gui.press(list, QStringLiteral("&OK")), QString());
    EXPECT_EQ(answerDialog(QStringLiteral("OK")),
              QStringLiteral("Stránky lze zadat jen od 1 do 6."));
    EXPECT_EQ(gui.type(list, QStringLiteral("Stránky:"), QStringLiteral("1-3,5")), QString());
    EXPECT_EQ(gui.press(list, QStringLiteral("&OK")), QString());
    // An accepted list closes its window.
    EXPECT_EQ(window(QStringLiteral("Stránky k tisku")), 0);
    // The list is kept; "&Všechny" offers every page again, "&Storno" keeps the list chosen.
    EXPECT_EQ(gui.press(w, QStringLiteral("&Stránky k vytištění...")), QString());
    const int again = window(QStringLiteral("Stránky k tisku"));
    EXPECT_EQ(shown(again, QStringLiteral("Stránky:")), QStringLiteral("1-3,5"));
    EXPECT_EQ(gui.press(again, QStringLiteral("&Všechny")), QString());
    EXPECT_EQ(shown(again, QStringLiteral("Stránky:")), QStringLiteral("1-6"));
    // Storno discards the refill that Všechny made, so "1-3,5" stays chosen for printing.
    EXPECT_EQ(gui.press(again, QStringLiteral("&Storno")), QString());
    EXPECT_EQ(window(QStringLiteral("Stránky k tisku")), 0);
    EXPECT_EQ(gui.press(w, QStringLiteral("&Tisk")), QString());
    finish();
    EXPECT_EQ(response, ui::RequestCompleted);
    ASSERT_EQ(printer->jobs.size(), 1u);
    // The job holds 0-based page indices: "1-3,5" becomes 0, 1, 2, 4.
    EXPECT_EQ(printer->jobs[0], (std::vector<int>{0, 1, 2, 4}));
    // The printed footers still say "z 6", because the page count is the report's total and not
    // the number of pages printed.
    EXPECT_EQ(printer->printedTexts,
              (QStringList{QStringLiteral("Strana 1 z 6"), QStringLiteral("Strana 2 z 6"),
                           QStringLiteral("Strana 3 z 6"), QStringLiteral("Strana 5 z 6")}));
}

TEST_F(ReportRun, PreviewLeftWithoutPrintingPrintsNothing)
{
    start(30, preview());
    const int w = window(QStringLiteral("Náhled před tiskem"));
    // Leaving the preview this way cancels the report and sends nothing to the printer.
    EXPECT_EQ(gui.press(w, QStringLiteral("Konec bez vytištění náhledu")), QString());
    finish();
    EXPECT_EQ(response, ui::RequestCancelled);
    EXPECT_TRUE(printer->jobs.empty());
}

TEST_F(ReportRun, JumpOutsideTheReportShowsTheRangeMessage)
{
    start(250, preview());
    const int w = window(QStringLiteral("Náhled před tiskem"));
    ASSERT_NE(w, 0);
    const QString range = QStringLiteral("Zadejte číslo stránky od 1 do 6");
    EXPECT_EQ(gui.press(w, QStringLiteral("&Jdi na stránku")), QString());
    const int jump = window(QStringLiteral("Přejít na stránku"));
    ASSERT_NE(jump, 0);
    // 0 and 7 both fall outside 1–6. Each gives the range message and the jump window stays.
    for (const char* page : {"0", "7"}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(gui.type(jump, QStringLiteral("Str&ánka:"), QString::fromUtf8(page)), QString());
        EXPECT_EQ(gui.press(jump, QStringLiteral("&OK")), QString());
        EXPECT_EQ(answerDialog(QStringLiteral("OK")), range);
    }
    EXPECT_EQ(gui.type(jump, QStringLiteral("Str&ánka:"), QStringLiteral("4")), QString());
    EXPECT_EQ(gui.press(jump, QStringLiteral("&OK")), QString());
    EXPECT_EQ(window(QStringLiteral("Přejít na stránku")), 0);
    EXPECT_EQ(shown(w, QStringLiteral("&Stránka:")), QStringLiteral("4"));
    // After the jump, the page field and the "#17" status both show page 4.
    EXPECT_EQ(shown(w, QStringLiteral("#17")), QStringLiteral("Strana 4"));
    // The page field refuses the same way.
    EXPECT_EQ(gui.type(w, QStringLiteral("&Stránka:"), QStringLiteral("0")), QString());
    EXPECT_EQ(answerDialog(QStringLiteral("OK")), range);
    EXPECT_EQ(shown(w, QStringLiteral("&Stránka:")), QStringLiteral("4"));
    EXPECT_EQ(gui.close(w), QString());
    finish();
}

TEST_F(ReportRun, PreviewMovesByThePagesShownAndZooms)
{
    start(250, preview());
    const int w = window(QStringLiteral("Náhled před tiskem"));
    ASSERT_NE(w, 0);
    const QString view = QStringLiteral("#16");
    // It opens fitted to the page's width.
    EXPECT_EQ(shown(w, view), QStringLiteral("1 1 1 -1"));
    EXPECT_EQ(shown(w, QStringLiteral("#18")), QStringLiteral("Zvětšeno: Na šířku"));
    EXPECT_EQ(shown(w, QStringLiteral("&Zvětšení:")), QStringLiteral("Na šířku strany"));
    EXPECT_EQ(gui.type(w, QStringLiteral("&Řady:"), QStringLiteral("2")), QString());
    EXPECT_EQ(gui.type(w, QStringLiteral("&Sloupce:"), QStringLiteral("2")), QString());
    // With 2×2 pages per view, Next moves from page 1 to page 5.
    EXPECT_EQ(gui.press(w, QStringLiteral("&Další stránka(y)")), QString());
    EXPECT_EQ(shown(w, view), QStringLiteral("5 2 2 -1"));
    EXPECT_EQ(shown(w, QStringLiteral("#17")), QStringLiteral("Strana 5"));
    // Only pages 5 and 6 are left, so another Next is refused with a non-empty result.
    EXPECT_NE(gui.press(w, QStringLiteral("&Další stránka(y)")), QString()); // nothing after 6
    // Previous steps back by four pages to page 1.
    EXPECT_EQ(gui.press(w, QStringLiteral("&Předchozí stránka(y)")), QString());
    EXPECT_EQ(shown(w, view), QStringLiteral("1 2 2 -1"));
    struct Case {
        const char* item;
        const char* view;
        const char* status;
    };
    const Case zooms[] = {
        {"200% zvětšení", "1 2 2 200", "Zvětšeno: 200%"},
        {"Na šířku strany", "1 2 2 -1", "Zvětšeno: Na šířku"},
        {"75% zvětšení", "1 2 2 75", "Zvětšeno: 75%"},
    };
    for (const Case& c : zooms) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(gui.choose(w, QStringLiteral("&Zvětšení:"), QString::fromUtf8(c.item)),
                  QString());
        EXPECT_EQ(shown(w, view), QString::fromUtf8(c.view));
        EXPECT_EQ(shown(w, QStringLiteral("#18")), QString::fromUtf8(c.status));
    }
    EXPECT_EQ(gui.press(w, QStringLiteral("300% zvětšení")), QString()); // the zoom menu
    EXPECT_EQ(shown(w, view), QStringLiteral("1 2 2 300"));
    EXPECT_EQ(gui.press(w, QStringLiteral("Zvětšení náhledu")), QString()); // the toolbar's list
    // The toolbar list is answered like a dialog. The empty expected text means the list carries
    // no text.
    EXPECT_EQ(answerDialog(QStringLiteral("Bez zvětšení")), QString());
    EXPECT_EQ(shown(w, view), QStringLiteral("1 2 2 0"));
    EXPECT_EQ(gui.close(w), QString());
    finish();
}

TEST_F(ReportRun, PreviewSavesThePagesAsFiles)
{
    // 120 rows give 3 pages.
    start(120, preview());
    const int w = window(QStringLiteral("Náhled před tiskem"));
    ASSERT_NE(w, 0);
    struct Case {
        const char* name;
        std::vector<QString> files;
    };
    // A name without an extension gives one PDF. The .png and .wmf names give one file per page
    // with a 1-based "_n" suffix.
    const Case cases[] = {
        {"sestava", {QStringLiteral("sestava.pdf")}},
        {"strany.png",
         {QStringLiteral("strany_1.png"), QStringLiteral("strany_2.png"),
          QStringLiteral("strany_3.png")}},
        {"strany.wmf",
         {QStringLiteral("strany_1.wmf"), QStringLiteral("strany_2.wmf"),
          QStringLiteral("strany_3.wmf")}},
    };
    std::vector<QString> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gui.press(w, QStringLiteral("&Uložit jako...")), QString());
        gui.waitIdle();
        ASSERT_EQ(gui.dialogs().size(), 1u);
        EXPECT_EQ(gui.dialogs().front().kind, DialogKind::FileSave);
        EXPECT_EQ(gui.answer(QDir::current().filePath(QString::fromUtf8(c.name))), QString());
        gui.waitIdle();
        // The files from earlier saves stay in the directory, so the expected list accumulates. It
        // is sorted to match filesHere.
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesHere(), expected);
    }
    EXPECT_EQ(gui.close(w), QString());
    finish();
    // Saving from the preview and then closing it still counts as cancelled.
    EXPECT_EQ(response, ui::RequestCancelled);
}

// A machine without printers: the report asks instead of failing. "Storno" leaves nothing,
// "Uložit jako PDF" proposes the document's name in the documents folder, "Náhled" opens the
// preview, whose print offers the same save and stays in front after it.
TEST_F(ReportRun, WithoutAPrinterThePagesGoToThePreviewOrAPdf)
{
    DocumentsDir documents;
    // The recording printer reports that no printer is installed.
    printer->none = true;
    const QString proposed = documents.file(QStringLiteral("Faktura_2600012.pdf"));
    const auto named = [](SampleReport& r) {
        r.setDocumentName(QStringLiteral("Faktura_2600012"));
    };
    const QString question = QStringLiteral(
        "Není nainstalována žádná tiskárna.\nSestavu si můžete prohlédnout v náhledu, nebo ji "
        "uložit jako PDF.");

    start(120, {}, named);
    EXPECT_EQ(answerDialog(QStringLiteral("&Storno")), question);
    finish();
    EXPECT_EQ(response, ui::RequestCancelled);
    // Storno writes nothing to the documents folder.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files), QStringList());

    start(120, {}, named);
    EXPECT_EQ(answerDialog(QStringLiteral("&Uložit jako PDF")), question);
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs().front().kind, DialogKind::FileSave);
    // The save dialog lists PDF first and also offers WMF.
    EXPECT_TRUE(gui.dialogs().front().filter.startsWith(QStringLiteral("Dokument PDF|*.pdf|")));
    EXPECT_TRUE(gui.dialogs().front().filter.contains(QStringLiteral("*.wmf")));
    EXPECT_EQ(answerDialog(proposed), proposed);
    EXPECT_EQ(answerDialog(QStringLiteral("OK")),
              QStringLiteral("Sestava byla uložena do souboru\n") + proposed);
    finish();
    EXPECT_EQ(response, ui::RequestCompleted);
    QFile pdf(proposed);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    pdf.close();
    // The file is removed so the check in the third run proves a fresh save.
    ASSERT_TRUE(QFile::remove(proposed));

    start(120, {}, named);
    EXPECT_EQ(answerDialog(QStringLiteral("&Náhled")), question);
    const int w = window(QStringLiteral("Náhled před tiskem"));
    ASSERT_NE(w, 0);
    EXPECT_EQ(gui.press(w, QStringLiteral("Vytiskne náhled")), QString());
    // Printing from the preview asks again, with a shorter question that offers only PDF.
    EXPECT_EQ(answerDialog(QStringLiteral("&Uložit jako PDF")),
              QStringLiteral("Není nainstalována žádná tiskárna.\nNáhled můžete uložit jako PDF."));
    ASSERT_EQ(gui.dialogs().size(), 1u);
    // The proposed path is carried as the save dialog's text.
    EXPECT_EQ(gui.dialogs().front().text, proposed);
    EXPECT_EQ(answerDialog(proposed), proposed);
    EXPECT_TRUE(QFileInfo::exists(proposed));
    EXPECT_EQ(gui.active(), w) << "the preview stays in front";
    // The toolbar's own save button does the same.
    EXPECT_EQ(gui.press(w, QStringLiteral("Uloží náhled jako PDF")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs().front().text, proposed);
    // An empty answer cancels the save, and the preview keeps the focus.
    EXPECT_EQ(answerDialog(QString()), proposed); // cancelled
    EXPECT_EQ(gui.active(), w);
    EXPECT_EQ(gui.close(w), QString());
    finish();
    // No run sent any job to the printer.
    EXPECT_TRUE(printer->jobs.empty());
}

} // namespace
} // namespace tvx::testing
