// The running program on the sample firm: an invoice printed from the invoice list into WMF
// and PDF files, read back as the customer would read the PDF.

#include "journey.h"
#include "run_tool.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)
TEST(InvoicePrintJourney, InvoiceFromTheListGoesToWmfPagesAndPdf)
{
    tvx::test::SampleFirmRun run;
    ASSERT_TRUE(run.install());
    ASSERT_TRUE(run.script(QStringLiteral("print_invoice_to_files.txt")));
    EXPECT_TRUE(QFileInfo::exists(run.path(QStringLiteral("out/faktura_1.wmf"))));
    EXPECT_FALSE(QFileInfo::exists(run.path(QStringLiteral("out/faktura_2.wmf"))));
    const QString pdf = run.path(QStringLiteral("out/faktura.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QDir(run.dataDir()).entryList({QStringLiteral("FAK_*.isdoc")}).isEmpty());

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString text = tvx::testing::runTool(pdftotext, {pdf, QStringLiteral("-")});
    for (const char* expected : {"FAKTURA", "Tiskárna Lipka s.r.o.",
                                 "Celkem k úhradě :", "Toner kompatibilní 26A", "QR Platba"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}
#endif

} // namespace
