// A 1,000-line report to PDF through the report framework (bands into pages, pages drawn into
// the PDF), beside Qt drawing the same texts straight into a PDF writer in the same run.

#include "print/PageExport.h"
#include "print/PagePainter.h"
#include "print/ReportLayout.h"
#include "print/ReportWriter.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <vector>

using namespace tvx;
using namespace tvx::print;

namespace {

constexpr int kLines = 1000;

// One report line: the three values that the detail band and the Qt loop both print.
struct Line {
    QString name;
    Decimal quantity;
    Decimal value;
};

const std::vector<Line>& lines()
{
    // Built once and shared by both benchmarks. The quantity cycles from 1 to 7 and the value is
    // quantity × 125 / 10; for example, i = 3 gives quantity 4 and value 50.
    static const std::vector<Line> all = [] {
        std::vector<Line> l;
        for (int i = 0; i < kLines; ++i)
            l.push_back({QStringLiteral("Součástka č. %1 Řízení").arg(i + 1), Decimal(i % 7 + 1),
                         Decimal((i % 7 + 1) * 125) / Decimal(10)});
        return l;
    }();
    return all;
}

const QString kPdf = QDir::tempPath() + QStringLiteral("/tvx_print_bench.pdf");

// The framework: header, detail of three fields, footer with "Strana n z m".
void Report_ToPdf(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        ReportLayout l;
        // The detail band's lambdas capture `at` by reference. The loop below sets it before each
        // w.detail(), so each call formats line `at`.
        size_t at = 0;
        l.paper(210, 297).margins(15, 12, 15, 12);
        l.font(QStringLiteral("text"), QStringLiteral("Arial CE"), 9)
            .font(QStringLiteral("title"), QStringLiteral("Arial CE"), 14, Bold);
        l.pageHeader(14).text(0, 0, 180, 8, QStringLiteral("Přehled součástek"),
                              QStringLiteral("title"), Align::Center);
        l.detail(5)
            .field(0, 0, 100, 5, [&] { return lines()[at].name; })
            .number(
                100, 0, 20, 5, [&] { return lines()[at].quantity; }, QStringLiteral("@N-9_`2"))
            .number(
                140, 0, 40, 5, [&] { return lines()[at].value; }, QStringLiteral("@N-14_`2"));
        l.pageFooter(8).pageNumber(0, 2, 180, 6, QStringLiteral("Strana %1 z %2"),
                                   QStringLiteral("text"), Align::Right);
        ReportWriter w(l);
        for (at = 0; at < lines().size(); ++at)
            w.detail();
        const auto set = w.finish();
        // Only the last iteration's page count reaches the "pages" counter.
        pages = set->count();
        // A non-empty string returned by writePdf is taken as an error.
        if (!writePdf(*set, kPdf).isEmpty())
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
}
BENCHMARK(Report_ToPdf)->Unit(benchmark::kMillisecond);

// Qt alone: the same texts at the same places, formatted with QString, straight into a
// QPdfWriter.
void Qt_StraightToPdf(benchmark::State& state)
{
    for (auto _ : state) {
        QPdfWriter pdf(kPdf);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&pdf);
        // Dots per millimetre at 1200 dpi (about 47.24), so that every layout place below is
        // written in millimetres, as in the framework's layout.
        const double k = 1200 / 25.4;
        QFont text(QStringLiteral("Liberation Sans"));
        text.setPointSizeF(9);
        QFont title = text;
        title.setPointSizeF(14);
        title.setBold(true);
        // The room left for details: 297 mm less the top and bottom margins (12 + 12), the header
        // (14) and the footer (8) gives 251 mm. At 5 mm a line that is 50 lines a page, so 1,000
        // lines make 20 pages.
        const int perPage = int((297 - 24 - 14 - 8) / 5);
        const int pages = (kLines + perPage - 1) / perPage;
        for (int page = 0; page < pages; ++page) {
            if (page)
                pdf.newPage();
            p.setFont(title);
            p.drawText(QRectF(15 * k, 12 * k, 180 * k, 8 * k), Qt::AlignHCenter | Qt::AlignVCenter,
                       QStringLiteral("Přehled součástek"));
            p.setFont(text);
            for (int i = page * perPage; i < std::min(kLines, (page + 1) * perPage); ++i) {
                // The first detail line starts at 26 mm, the top margin (12) plus the header band
                // (14).
                const double y = (26 + (i - page * perPage) * 5) * k;
                const Line& line = lines()[size_t(i)];
                p.drawText(QRectF(15 * k, y, 100 * k, 5 * k), Qt::AlignLeft | Qt::AlignVCenter,
                           line.name);
                // The columns stand at the left margin (15) plus the framework's field offsets
                // (100 and 140).
                p.drawText(QRectF(115 * k, y, 20 * k, 5 * k), Qt::AlignRight | Qt::AlignVCenter,
                           QString::fromStdString(line.quantity.toString(2)));
                p.drawText(QRectF(155 * k, y, 40 * k, 5 * k), Qt::AlignRight | Qt::AlignVCenter,
                           QString::fromStdString(line.value.toString(2)));
            }
            // The footer band starts at 297 − 12 − 8 = 277 mm, and the page number sits 2 mm into
            // it.
            p.drawText(QRectF(15 * k, 279 * k, 180 * k, 6 * k), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Strana %1 z %2").arg(page + 1).arg(pages));
        }
        p.end();
    }
}
BENCHMARK(Qt_StraightToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before fonts are looked up or pages are painted.
    QGuiApplication app(argc, argv); // fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both benchmarks overwrite the same file, so it is removed once, after every run.
    QFile::remove(kPdf);
    return 0;
}
