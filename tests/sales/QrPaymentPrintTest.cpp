// The QR payment code printed in a report band, read back from the PDF page by a real reader.
// The page is kept in the working directory (qr_payment_page.pdf and -1.png) to be looked at.

#include "OwnedRecord.h"
#include "SampleFirm.h"
#include "data/FileRegistry.h"
#include "print/PageExport.h"
#include "print/ReportWriter.h"
#include "sales/QrPaymentBand.h"
#include "sample_report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tvx::sales {
namespace {

using dict::FileId;
using testing::OwnedRecord;

// Runs `program` with `args`; its standard output, or nullopt (with a failure) when it failed.
std::optional<QString> run(const QString& program, const QStringList& args)
{
    // A run fails when it takes longer than 60 seconds, crashes or exits non-zero; each of these
    // records a test failure and returns nullopt, so callers only need to assert the result.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return std::nullopt;
    }
    // The output is trimmed so that a trailing newline does not enter the comparison.
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return out;
}

// The totals of an invoice with the code beside them, printed for `invoice` of year 26.
std::shared_ptr<print::PageSet> printTotals(const OwnedRecord& invoice, const OwnedRecord& company)
{
    testing::ensureGuiApp();
    print::ReportLayout layout;
    layout.font("text", QStringLiteral("Arial CE"), 10);
    print::Band& totals = layout.detail(50);
    totals.text(0, 0, 60, 6, QStringLiteral("Celkem k úhradě :"));
    // The lambda captures invoice by reference and reads CASTKA when the band is printed, not when
    // the layout is built.
    totals.field(
        60, 0, 40, 6, [&] { return (*invoice)["CASTKA"].toText(); }, {}, print::Align::Right);
    // The code is placed to the right of the amount, and the year 26 given here enters the
    // variable symbol.
    placeQrPayment(totals, 140, 0, 40, *invoice, *company, 26);
    print::ReportWriter writer(layout);
    // A single detail call prints the band once, so the set holds one page.
    writer.detail();
    return writer.finish();
}

TEST(QrPaymentPrintTest, ReaderDecodesTheCodeFromThePdfPage)
{
    // Both tools are needed: pdftoppm renders the PDF page as a picture, and zbarimg reads the
    // code from that picture.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) or zbarimg (zbar-tools) is not installed";
    const OwnedRecord invoice(FileId::FAK_DAT, {{"CISLO", "12"},
                                                {"ZAPLACENO", "0"},
                                                {"FORMA_UHRADY", "Převodem"},
                                                {"MENA", "Kč"},
                                                {"CASTKA", "133.00"}});
    const OwnedRecord company(FileId::TARVENIX, {{"CISLO_UCTU", "19-2000145399/0800"}});
    const std::shared_ptr<print::PageSet> pages = printTotals(invoice, company);
    ASSERT_EQ(pages->count(), 1);
    // The caption is checked through the page's texts, separately from the picture.
    EXPECT_TRUE(pages->texts(0).contains(QStringLiteral("QR Platba")));

    const QString pdf = QDir::current().filePath(QStringLiteral("qr_payment_page.pdf"));
    ASSERT_EQ(print::writePdf(*pages, pdf), QString());
    // pdftoppm takes a name prefix and appends the page number, so page one becomes
    // qr_payment_page-1.png at 150 dpi.
    const QString png = QDir::current().filePath(QStringLiteral("qr_payment_page"));
    ASSERT_TRUE(run(
        pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf, png}));
    const std::optional<QString> read = run(
        zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral("-1.png")});
    ASSERT_TRUE(read);
    // CISLO 12 in year 26 gives the symbol 2600012 in both X-VS and the message, and the amount is
    // CASTKA as stored.
    EXPECT_EQ(read->toStdString(), "SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:CZK*"
                                   "X-VS:2600012*MSG:FAKTURA 2600012");
}

TEST(QrPaymentPrintTest, InvoiceWithoutQrPaymentPrintsNeitherCodeNorCaption)
{
    // The same invoice as in the reader test but with ZAPLACENO 1, so neither the caption nor any
    // image may appear.
    const OwnedRecord paid(FileId::FAK_DAT, {{"CISLO", "12"},
                                             {"ZAPLACENO", "1"},
                                             {"FORMA_UHRADY", "Převodem"},
                                             {"MENA", "Kč"},
                                             {"CASTKA", "133.00"}});
    const OwnedRecord company(FileId::TARVENIX, {{"CISLO_UCTU", "19-2000145399/0800"}});
    const std::shared_ptr<print::PageSet> pages = printTotals(paid, company);
    ASSERT_EQ(pages->count(), 1);
    EXPECT_FALSE(pages->texts(0).contains(QStringLiteral("QR Platba")));
    for (const print::PageItem& item : pages->pages[0].items)
        EXPECT_FALSE(item.image) << "a picture on the page of a paid invoice";
}

TEST_F(SampleFirmTest, UnpaidSampleInvoicesCarryTheirCodeOnThePrintedPage)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) or zbarimg (zbar-tools) is not installed";
    testing::ensureGuiApp();
    const int year = setup::twoDigitYear(Today);
    FileManager& fak = fileManager(FileId::FAK_DAT);
    FileManager& comp = fileManager(FileId::TARVENIX);
    ASSERT_EQ(fak.Open(), LevelOk);
    ASSERT_EQ(comp.Open(), LevelOk);
    ASSERT_EQ(comp.EnsureUsable(2), LevelOk);
    ASSERT_EQ(comp.File().setRecordOrder(), 0);
    // The company record is read once before printing, and its buffer is wrapped in the Record
    // that placeQrPayment uses on every page.
    ASSERT_EQ(comp.ReadNextQuiet(), LevelOk);
    const dict::Record invoice(fak.Decl(), fak.Buffer());

    // One page per invoice, the band reading the invoice buffer as each page is printed.
    print::ReportLayout layout;
    layout.font("text", QStringLiteral("Arial CE"), 10);
    print::Band& page = layout.detail(250);
    // The field lambda reads the invoice buffer each time the band is printed, so every page shows
    // the record loaded at that moment.
    page.field(0, 0, 100, 6, [&] { return invoice["CISLO"].toText(); });
    placeQrPayment(page, 140, 0, 40, invoice, dict::Record(comp.Decl(), comp.Buffer()), year);
    print::ReportWriter writer(layout);
    std::vector<QString> expected; // per page: the descriptor, empty for no code
    ASSERT_EQ(fak.EnsureUsable(2), LevelOk);
    ASSERT_EQ(fak.File().setRecordOrder(), 0);
    while (fak.ReadNextQuiet() == LevelOk) {
        // expected is filled after detail while the buffer still holds the invoice just printed,
        // so page i and expected[i] describe the same record.
        writer.detail();
        // A code is expected only for an unpaid transfer that is not a credit note, and an empty
        // expected entry marks a page without a code.
        const bool payable = invoice["ZAPLACENO"].toText() == QStringLiteral("0") &&
                             invoice["DOBROPIS"].toText() == QStringLiteral("0") &&
                             invoice["FORMA_UHRADY"].toText() == QStringLiteral("Převodem");
        // The symbol is the two-digit year followed by the number padded to five digits: year 26
        // and CISLO 12 give 2600012.
        const QString symbol = QStringLiteral("%1%2")
                                   .arg(year, 2, 10, QChar(u'0'))
                                   .arg(invoice["CISLO"].toInt(), 5, 10, QChar(u'0'));
        // EUR invoices expect CC:EUR, and any other currency, Kč included, is expected as CZK.
        const QString currency = invoice["MENA"].toText() == QStringLiteral("EUR")
                                     ? QStringLiteral("EUR")
                                     : QStringLiteral("CZK");
        expected.push_back(payable ? QStringLiteral("SPD*1.0*ACC:CZ2420100000002401234560*AM:") +
                                         invoice["CASTKA"].toText() + QStringLiteral("*CC:") +
                                         currency + QStringLiteral("*X-VS:") + symbol +
                                         QStringLiteral("*MSG:FAKTURA ") + symbol
                                   : QString());
    }
    fak.Close();
    comp.Close();
    const std::shared_ptr<print::PageSet> pages = writer.finish();
    ASSERT_EQ(pages->count(), int(expected.size()));
    // At least four pages must expect a code, so that empty reader output alone cannot pass the
    // page comparison below.
    ASSERT_GT(std::count_if(expected.begin(), expected.end(),
                            [](const QString& e) { return !e.isEmpty(); }),
              3);

    const QString pdf = Tmp->filePath(QStringLiteral("faktury.pdf"));
    ASSERT_EQ(print::writePdf(*pages, pdf), QString());
    ASSERT_TRUE(run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                               pdf, Tmp->filePath(QStringLiteral("strana"))}));
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(i + 1);
        // Page numbers in these names are padded to two digits, and the file names pdftoppm writes
        // for this set must match them.
        const QString png =
            Tmp->filePath(QStringLiteral("strana-%1.png").arg(i + 1, 2, 10, QChar(u'0')));
        QProcess reader; // zbarimg ends with 4 when the page has no code
        reader.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        ASSERT_TRUE(reader.waitForFinished(60000));
        // The exit code is not checked: a page without a code gives empty output, which matches an
        // empty expected entry.
        EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
                  expected[std::size_t(i)]);
        // The caption must be on the page exactly when a code is expected there.
        EXPECT_EQ(pages->texts(i).contains(QStringLiteral("QR Platba")),
                  !expected[std::size_t(i)].isEmpty());
    }
}

} // namespace
} // namespace tvx::sales
