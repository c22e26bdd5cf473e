// Pages as files, read back with other programs: the PDF with pdftotext and pdffonts, a WMF
// page with wmf2svg, a PNG page by its size.

#include "print/PageExport.h"
#include "print/WmfWriter.h"
#include "runtime/values/Cp1250.h"
#include "sample_report.h"
#include "scratch_dir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace tvx::testing {
namespace {

std::shared_ptr<print::PageSet> samplePages(int rows)
{
    ensureGuiApp();
    print::ReportLayout layout;
    const std::vector<SampleRow> data = sampleRows(rows);
    size_t at = 0;
    // The lambda captures at by reference, so the layout always reads the row that at points to
    // when detail() is called.
    sampleLayout(layout, [&]() -> const SampleRow& { return data[at]; });
    print::ReportWriter w(layout);
    // Each detail() prints data[at]; that is why at is moved forward before each call and not
    // afterwards.
    for (at = 0; at < data.size(); ++at)
        w.detail();
    auto pages = w.finish();
    return pages;
}

// Runs a tool of the system; its standard output, or a failed test when it cannot run.
QByteArray runBytes(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // The wait lasts 60 s. A timeout, a crash or a non-zero exit adds a non-fatal failure and
    // returns empty bytes, so every later contains() check fails as well.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.errorString().toStdString()
                      << QString::fromUtf8(p.readAllStandardError()).toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

QString run(const QString& program, const QStringList& args)
{
    return QString::fromUtf8(runBytes(program, args));
}

class PageFiles : public ::testing::Test {
protected:
    // Every file below is named relative to the working directory, so each test runs between
    // dir.enter() and dir.leave().
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(dir.enter()); }
    void TearDown() override { dir.leave(); }
    ScratchDir dir;
};

TEST_F(PageFiles, PdfHoldsTheTextsWithEmbeddedFonts)
{
    const auto pages = samplePages(120);
    // An empty string means success; any other string is the error text, and the assertion shows
    // it.
    ASSERT_EQ(print::writePdf(*pages, QStringLiteral("sestava.pdf")), QString());
    const QString text =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("sestava.pdf"), QStringLiteral("-")});
    const QString count = QString::number(pages->count());
    EXPECT_TRUE(text.contains(QStringLiteral("Přehled součástek")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kategorie 1 – žluťoučký kůň")));
    EXPECT_TRUE(text.contains(QStringLiteral("Součástka č. 0120 Řízení")));
    EXPECT_TRUE(text.contains(QStringLiteral("Strana 1 z ") + count));
    // With .arg(count) used for both %1, this line matches only the last page's footer, for
    // example "Strana 4 z 4".
    EXPECT_TRUE(text.contains(QStringLiteral("Strana %1 z %1").arg(count)));
    // pdftotext ends every page with a form feed, so the number of form feeds equals the page
    // count.
    EXPECT_EQ(text.count(u'\f'), pages->count()); // one form feed per page
    // Every font is embedded, and it is the metric twin of the font the layout names.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {QStringLiteral("sestava.pdf")})
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.contains(QStringLiteral("LiberationSans")));
        // The emb column is counted from the end because names and types such as "TrueType (CID)"
        // contain spaces. The last five columns are emb, sub, uni, object and ID, so the emb value
        // sits at size − 5.
        EXPECT_EQ(line.split(u' ', Qt::SkipEmptyParts)
                      .value(line.split(u' ', Qt::SkipEmptyParts).size() - 5),
                  QStringLiteral("yes"));
    }
}

TEST_F(PageFiles, PdfOfChosenPagesOnly)
{
    const auto pages = samplePages(120);
    // The page indexes start at zero and are written in the order given, so the file holds page 3
    // first and then page 1.
    ASSERT_EQ(print::writePdf(*pages, QStringLiteral("vyber.pdf"), {2, 0}), QString());
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("vyber.pdf"), QStringLiteral("-")});
    // SkipEmptyParts drops the empty piece after the last form feed.
    const QStringList sheets = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(sheets[0].contains(QStringLiteral("Strana 3 z")));
    EXPECT_TRUE(sheets[1].contains(QStringLiteral("Strana 1 z")));
}

TEST_F(PageFiles, PngHasThePageSizeAtItsResolution)
{
    const auto pages = samplePages(10);
    for (double dpi : {72.0, 150.0}) {
        SCOPED_TRACE(dpi);
        ASSERT_EQ(print::writePng(*pages, 0, QStringLiteral("strana.png"), dpi), QString());
        const QImage png(QStringLiteral("strana.png"));
        // An A4 page is 210 × 297 mm. At 150 dpi this gives 210 / 25.4 × 150 = 1240.2, rounded to
        // 1240, and 297 / 25.4 × 150 = 1753.9, rounded to 1754. At 72 dpi it gives 595 × 842.
        EXPECT_EQ(png.width(), qRound(210 / 25.4 * dpi));
        EXPECT_EQ(png.height(), qRound(297 / 25.4 * dpi));
        // Dots per meter is stored as a whole number. For example, 150 dpi becomes 5906, which
        // reads back as 150.01, hence the tolerance of half a dot.
        EXPECT_NEAR(png.dotsPerMeterX() * 0.0254, dpi, 0.5);
    }
}

TEST_F(PageFiles, WmfPageReadsBackWithItsTexts)
{
    const auto pages = samplePages(120);
    QFile f(QStringLiteral("strana.wmf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Index 1 is the second page.
    f.write(print::wmfPage(*pages, 1));
    f.close();
    // The converter copies the texts' bytes as they are: Windows-1250.
    const QString svg = cp1250::toUnicode(
        runBytes(QStringLiteral("wmf2svg"), {QStringLiteral("strana.wmf")}).toStdString());
    for (const QString& text : pages->texts(1)) {
        SCOPED_TRACE(text.toStdString());
        // The page's texts appear in the SVG escaped, so characters such as & and < are escaped
        // here as well before searching.
        EXPECT_TRUE(svg.contains(text.toHtmlEscaped()));
    }
    EXPECT_TRUE(svg.contains(QStringLiteral("<line")));
    // An index equal to the page count lies past the last page and gives no bytes.
    EXPECT_TRUE(print::wmfPage(*pages, pages->count()).isEmpty());
}

TEST_F(PageFiles, WmfPageDrawsBoxesAndImages)
{
    ensureGuiApp();
    print::PageSet set;
    set.fonts.push_back({QStringLiteral("Arial CE"), 10});
    print::Page& page = set.pages.emplace_back();
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(QColor(0x20, 0x40, 0x80));
    page.items.push_back(
        {print::ItemKind::Box, QRectF(10, 10, 50, 20), {}, 0, print::Align::Left, 0.3, true});
    // The image item carries the 8×4 logo through a shared pointer to a const image.
    page.items.push_back({print::ItemKind::Image,
                          QRectF(70, 10, 40, 20),
                          {},
                          0,
                          print::Align::Left,
                          0,
                          false,
                          std::make_shared<const QImage>(logo)});
    page.items.push_back({print::ItemKind::Text, QRectF(10, 40, 100, 6),
                          QStringLiteral("Čeština ěščřžýáíé"), 0, print::Align::Center});
    QFile f(QStringLiteral("tvary.wmf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(print::wmfPage(set, 0));
    f.close();
    const QString svg =
        cp1250::toUnicode(runBytes(QStringLiteral("wmf2svg"),
                                   {QStringLiteral("--inline"), QStringLiteral("tvary.wmf")})
                              .toStdString());
    // The box is accepted whether the SVG draws it as a rect or as a polygon.
    EXPECT_TRUE(svg.contains(QStringLiteral("<rect")) || svg.contains(QStringLiteral("<polygon")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<image")));
    EXPECT_TRUE(svg.contains(QStringLiteral("Čeština ěščřžýáíé")));
}

TEST(PageFileNames, FilePerPageKeepsTheChosenExtension)
{
    // The page number goes before the extension, joined with an underscore. A name with no
    // extension gets the given one, as the second check shows.
    EXPECT_EQ(print::pageFileName(QStringLiteral("/t/zprava.png"), 3, QStringLiteral("png")),
              QStringLiteral("/t/zprava_3.png"));
    EXPECT_EQ(print::pageFileName(QStringLiteral("FAK_0300012"), 1, QStringLiteral("wmf")),
              QStringLiteral("FAK_0300012_1.wmf"));
}

} // namespace
} // namespace tvx::testing
