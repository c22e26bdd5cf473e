// The running program on the sample firm: an invoice's appendix written with formatting and
// its items searched, then the invoice printed; the PDF, read as the customer reads it, shows
// the appendix's words and none of its markup.
#include "journey.h"
#include "run_tool.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)
TEST(InvoiceAppendixJourney, FormattedAppendixPrintsAsItsTextAndItemsAreFound)
{
    tvx::test::SampleFirmRun run;
    ASSERT_TRUE(run.install());
    ASSERT_TRUE(run.script(QStringLiteral("appendix_and_item_search.txt")));
    const QString pdf = run.path(QStringLiteral("out/dodatek.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString text = tvx::testing::runTool(pdftotext, {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Děkujeme za objednávku & přízeň.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Záruka 24 měsíců"))) << text.toStdString();
    for (const char* markup : {"<b>", "</", "<br>", "&amp;", "span", "font-size"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(markup))) << markup;
}
#endif

} // namespace
