// "Stav skladu" of the sample firm: run as a user runs it (preview, "Uložit jako..." to PDF)
// and read back with pdftotext and pdffonts; the first page rendered with pdftoppm is kept
// beside the test as a picture of the report.

#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "dict/Record.h"
#include "pdf_pages.h"
#include "print/PrintOptions.h"
#include "recording_printer.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Picture.h"
#include "stock/Stav_skladu.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace tvx::testing {
namespace {

using dict::FileId;
using namespace tvx::win;

// Tests the stock-state report of the sample firm in two ways. The first runs it into the preview,
// saves that as a PDF, reads back its text, page count and fonts, and checks the totals against
// values recomputed from the stock file by expectedFor. The second runs it with no warehouse
// chosen and prints to a recording printer. The fixture chooses warehouse 1 before each test and
// clears it afterwards, so the second test clears it itself. money formats a Decimal through the
// cached picture and trims the padding, so a recomputed total can be compared as text with the one
// the PDF shows.
QString money(const Decimal& d)
{
    return Picture::cached(QStringLiteral("@N-14_`2"))->format(d).trimmed();
}

// What the report should say for warehouse `code`, computed from the stock file itself.
struct Expected {
    // Keyed by the KATEGORIE text as stored, so the map orders categories by that text and not by
    // the report's order; the test sorts both lists before comparing for that reason.
    std::map<QString, Decimal> byCategory; // category number -> value
    Decimal total;
    int cards = 0;
};

// Walks every SOU2_DAT record in record order and keeps those whose trimmed CISLO_SKLADU equals
// code. Each is valued at the mean of CENA_MIN and CENA_MAX, rounded to two places before
// multiplying by MNOZSTVI and rounded again. For example, 0.05 and 0.10 give 0.075, kept as 0.08,
// so three pieces are 0.24 and not 0.225. It checks with EXPECT rather than ASSERT because gtest's
// ASSERT only works in functions returning void.
Expected expectedFor(const QString& code)
{
    Expected e;
    FileManager& fm = fileManager(FileId::SOU2_DAT);
    EXPECT_EQ(fm.Open(), LevelOk);
    EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
    fm.File().setRecordOrder();
    const dict::Record r(fm.Decl(), fm.Buffer());
    while (fm.File().next() == 0) {
        if (r["CISLO_SKLADU"].toText().trimmed() != code)
            continue;
        const Decimal average =
            ((r["CENA_MIN"].toDecimal() + r["CENA_MAX"].toDecimal()) / 2).rounded(2);
        const Decimal value = (average * r["MNOZSTVI"].toDecimal()).rounded(2);
        e.byCategory[r["KATEGORIE"].toText()] += value;
        e.total += value;
        ++e.cards;
    }
    fm.Close();
    return e;
}

class StavSkladu : public DemoFirmTest {
protected:
    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoFirmTest::SetUp());
        // TearDown clears the choice after the base teardown, so no later test inherits warehouse
        // 1.
        glo().Zvoleny_sklad = QStringLiteral("1");
    }
    void TearDown() override
    {
        DemoFirmTest::TearDown();
        glo().Zvoleny_sklad.clear();
    }
};

TEST_F(StavSkladu, PdfOfTheSampleFirmHoldsCardsTotalsAndPageCount)
{
    rt->start(QStringLiteral("Stav_skladu"), [] {
        stock::Stav_skladu report;
        // Resetting Options to its defaults leaves Preview as the only setting that differs, so
        // the report opens the preview that savePreviewAsPdf drives instead of printing.
        report.Options = {};
        report.Options.Preview = true;
        report.Run();
    });
    ASSERT_TRUE(savePreviewAsPdf(gui, QStringLiteral("stav.pdf")));
    rt->waitAllEnded();

    const QString text = pdfText(QStringLiteral("stav.pdf"));
    // pdftotext ends every page with a form feed, so counting them gives the page count.
    const int pages = int(text.count(u'\f'));
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Stav skladu")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sklad: 1 Hlavní sklad, Brno, Křenová 512/12")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rezistory")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kondenzátory")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rezistor metalizovaný 0,6W 10R")));
    // Every footer must carry the final page count, e.g. "Strana 1 z 3" on the first of three
    // pages, so the report has to know the total before it prints page one.
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("Strana %1 z %2").arg(p).arg(pages))) << p;
    EXPECT_FALSE(text.contains(QStringLiteral("Prodejna"))); // the other warehouse

    const Expected e = expectedFor(QStringLiteral("1"));
    ASSERT_GT(e.cards, 20);
    // Captures a Czech money figure: leading digits or a sign, then optional space-separated
    // groups of three digits and a decimal comma, e.g. "12 345,60".
    const QRegularExpression warehouse(
        QStringLiteral("Celkem za sklad:\\s+(\\S+(?: \\d{3})*,\\d\\d)"));
    const auto m = warehouse.match(text);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1), money(e.total));
    // One category total per category, in the order of the report, adding up to the total.
    QStringList categoryTotals;
    const QRegularExpression category(
        QStringLiteral("Celkem za kategorii:\\s+(\\S+(?: \\d{3})*,\\d\\d)"));
    // Collects every category total in the order the report prints them; after sorting, they must
    // equal the recomputed ones one for one, so a missing or doubled category fails.
    for (auto it = category.globalMatch(text); it.hasNext();)
        categoryTotals.append(it.next().captured(1));
    QStringList expectedTotals;
    for (const auto& [kategorie, value] : e.byCategory)
        expectedTotals.append(money(value));
    std::sort(categoryTotals.begin(), categoryTotals.end());
    std::sort(expectedTotals.begin(), expectedTotals.end());
    EXPECT_EQ(categoryTotals, expectedTotals);

    // pdffonts prints two header lines before one line per font, and mid(2) drops them.
    const QStringList fonts = runTool(QStringLiteral("pdffonts"), {QStringLiteral("stav.pdf")})
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        // The column at size-5 is "emb", counted from the end because the type column can hold
        // spaces; every font must be embedded.
        EXPECT_EQ(cols.value(cols.size() - 5), QStringLiteral("yes")) << line.toStdString();
    }

    // The first page as a picture, for people to look at.
    keepFirstPage(QStringLiteral("stav.pdf"), QStringLiteral(TVX_SCREENSHOT_DIR "/stav_skladu"));
}

TEST_F(StavSkladu, WithoutAChosenWarehouseTheFirstIsPrinted)
{
    // A printer is installed, so the report prints into it instead of previewing; it is removed
    // afterwards so later tests do not print to it.
    print::setPrinter(printer);
    // With the choice cleared, the report must fall back to warehouse 1 and still print its total.
    glo().Zvoleny_sklad.clear();
    rt->start(QStringLiteral("Stav_skladu"), [] {
        stock::Stav_skladu report;
        report.Options = {};
        report.Run();
    });
    rt->waitAllEnded();
    print::setPrinter(nullptr);
    ASSERT_EQ(printer->texts.size(), 1u);
    EXPECT_TRUE(
        printer->texts[0].contains(QStringLiteral("Sklad: 1 Hlavní sklad, Brno, Křenová 512/12")));
    EXPECT_TRUE(printer->texts[0].contains(QStringLiteral("Celkem za sklad:")));
}

} // namespace
} // namespace tvx::testing
