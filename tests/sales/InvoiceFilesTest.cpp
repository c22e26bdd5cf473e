// Every print of the sample firm's invoices as PDF, read back as a user's tools read it:
// pdftotext for the texts, pdftoppm for the pictures (kept in the build's folder "prints" to
// be looked at), zbarimg for the QR payment code, wmf2svg for a WMF page.

#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "print/PageExport.h"
#include "print/WmfWriter.h"
#include "runtime/values/Picture.h"
#include "sales/AmountInWords.h"
#include "sales/InvoiceIdentity.h"
#include "sales/InvoiceRecords.h"
#include "sales/InvoiceReport.h"
#include "sales/QrPayment.h"
#include "sales/Tisk_faktury.h"
#include "sales/VatRates.h"
#include "ui/Requests.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>

namespace tvx::testing {
namespace {

using dict::FileId;
using sales::InvoicePrint;

// Runs `program`; its standard output, or nullopt (with a failure) when it failed.
std::optional<QString> run(const QString& program, const QStringList& args)
{
    // Waits up to a minute, and a timeout, a crash or a nonzero exit code adds a non-fatal failure
    // with the program's standard error. A program that is not on the path gives an empty name
    // from findExecutable, whose start fails, so it ends in the same branch.
    QProcess p;
    p.start(QStandardPaths::findExecutable(program), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// All four readers are used by the fixture's tests, and one missing is enough to skip every test
// in SetUp.
bool haveTools()
{
    for (const char* tool : {"pdftotext", "pdftoppm", "zbarimg", "wmf2svg"})
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
            return false;
    return true;
}

// Formats the amount with a fixed picture and trims the padding around it, giving the text that is
// then looked for in the PDF.
QString amount(const Decimal& value)
{
    return Picture::cached(QStringLiteral("@N-14_`2"))->format(value).trimmed();
}

class InvoiceFilesTest : public DemoFirmTest {
protected:
    void SetUp() override
    {
        // The tools are checked before the base SetUp, so a machine without them skips the test
        // without building the sample firm.
        if (!haveTools())
            GTEST_SKIP() << "poppler-utils, zbar-tools or libwmf-bin is not installed";
        ASSERT_NO_FATAL_FAILURE(DemoFirmTest::SetUp());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TVX_PRINTS_DIR)));
        // The last two digits of the current year, passed as the year to invoiceReport,
        // documentNumber and qrPaymentOf.
        Year = QDate::currentDate().year() % 100;
    }

    // Every invoice of the sample firm with its items, the firm and the customer's address.
    std::vector<std::shared_ptr<sales::InvoiceRecords>> invoices()
    {
        std::vector<std::shared_ptr<sales::InvoiceRecords>> all;
        FileManager& fak = fileManager(FileId::FAK_DAT);
        EXPECT_EQ(fak.Open(), LevelOk);
        EXPECT_EQ(fak.EnsureUsable(2), LevelOk);
        fak.File().setRecordOrder();
        // r is built once before the loop and read after every ReadNextQuiet, so it has to show
        // whichever invoice the last read loaded. The test expects an empty string from read() for
        // each invoice.
        const dict::Record r(fak.Decl(), fak.Buffer());
        while (fak.ReadNextQuiet() == LevelOk) {
            auto records = std::make_shared<sales::InvoiceRecords>();
            EXPECT_EQ(records->read(r), QString());
            all.push_back(records);
        }
        fak.Close();
        return all;
    }

    // The first invoice that `wanted` accepts.
    std::shared_ptr<sales::InvoiceRecords>
    first(const std::function<bool(const dict::Record&)>& wanted)
    {
        // Invoices without items are passed over, since the layout tests look for each item's
        // name. A null pointer comes back together with a failure, so callers ASSERT on the
        // result.
        for (const auto& i : invoices())
            if (wanted(i->invoice()) && !i->items().empty())
                return i;
        ADD_FAILURE() << "the sample firm has no such invoice";
        return nullptr;
    }

    // Prints `kind` of `records` into TVX_PRINTS_DIR/`name`.pdf and -1.png; the PDF's text.
    QString printed(InvoicePrint kind, std::shared_ptr<sales::InvoiceRecords> records,
                    const QString& name, std::shared_ptr<const print::PageSet>* pages = nullptr)
    {
        const QString pdf = QStringLiteral(TVX_PRINTS_DIR "/") + name + QStringLiteral(".pdf");
        // Removing the old PDF keeps a file left by an earlier run from being read back when this
        // print writes none.
        QFile::remove(pdf);
        std::atomic<int> response{0};
        // The report runs on a procedure thread, and the lambda captures response, records and
        // pages by reference, so waitAllEnded must come before response is read or the function
        // returns.
        rt->start(QStringLiteral("Tisk_faktury"), [&] {
            auto report = sales::invoiceReport(kind, records, Year);
            report->toPdf(pdf);
            response = report->Run();
            if (pages)
                *pages = report->pages();
        });
        rt->waitAllEnded();
        EXPECT_EQ(response, ui::RequestCompleted);
        (void)run(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf,
                   QStringLiteral(TVX_PRINTS_DIR "/") + name});
        // pdftoppm above writes the page images under the same name for viewing. Its result is
        // dropped, but a failure still fails the test through run(). A failed pdftotext gives an
        // empty text, so the caller's contains() checks fail as well.
        return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).value_or(QString());
    }

    int Year = 0;
};

// Accepts an unpaid invoice that is not a credit note, paid by transfer and in Kč. The QR test
// expects qrPaymentOf to give an order for such an invoice.
bool unpaidTransferInCrowns(const dict::Record& fak)
{
    return fak["ZAPLACENO"].toText() == u"0" && fak["DOBROPIS"].toText() == u"0" &&
           fak["FORMA_UHRADY"].toText() == u"Převodem" && fak["MENA"].toText() == u"Kč";
}

TEST_F(InvoiceFilesTest, EveryLayoutReadsBackWithItsTextsCustomerItemsAndAmount)
{
    const auto records = first(unpaidTransferInCrowns);
    ASSERT_TRUE(records);
    const dict::Record fak = records->invoice();
    // The VAT labels are built with vatLabel from the rates vatRatesOn gives for the invoice's
    // ZD_PLNENI day, so the expected words follow the same rates as the invoice.
    const sales::VatRates rates = sales::vatRatesOn(std::int32_t(fak["ZD_PLNENI"].toInt()));
    // CASTKA formatted by amount(), looked for only in layouts whose amount flag is set.
    const QString due = amount(fak["CASTKA"].toDecimal());
    // Delivery notes print no amount to pay and the cash voucher prints no items, so their flags
    // turn those checks off.
    const struct {
        InvoicePrint kind;
        const char* file;
        QStringList texts;
        bool amount; // the amount to pay is printed
        bool items;  // every item is printed
    } layouts[] = {
        {InvoicePrint::Czech,
         "faktura_CZ",
         {"FAKTURA", "Daňový doklad číslo:", "Dodavatel", "Odběratel",
          sales::vatLabel(u"Základ DPH 22%:", rates), sales::vatLabel(u"Sazba 5% DPH", rates),
          "Celkem k úhradě :", "Převzal", "Podpis", "QR Platba"},
         true,
         true},
        {InvoicePrint::Preferential,
         "faktura_PV",
         {"FAKTURA", "Preferenční věta", "tyto výrobky preferenční původ v", "Podpis vývozce",
          "Celkem k úhradě :", sales::vatLabel(u"DPH 22% :", rates)},
         true,
         true},
        {InvoicePrint::German,
         "faktura_NJ",
         {"RECHNUNG", "Rechnung Nr.:", "Lieferant", "Abnehmer", "Bankverbindung:", "Endbetrag:",
          "Ursprungswaren sind.", "Stempel / Unterschrift", "Nettobetrag"},
         true,
         true},
        {InvoicePrint::English,
         "faktura_ENG",
         {"INVOICE", "Invoice No.:", "Supplier", "Customer", "Maturity date:", "Total price:",
          "preferential origin.", "Signature of exporter", "Unit price"},
         true,
         true},
        {InvoicePrint::DeliveryCzech,
         "dodaci_list_CZ",
         {"DODACÍ LIST", "k faktuře číslo:", "Počet položek:", "Výrobní číslo", "Převzal"},
         false,
         true},
        {InvoicePrint::DeliveryGerman,
         "dodaci_list_NJ",
         {"LIEFERSCHEIN", "zur Rechnung Nr.:", "Anzahl der Positionen:", "Seriennummer"},
         false,
         true},
        {InvoicePrint::CashVoucher,
         "pokladni_doklad",
         {"Příjmový pokladní doklad", "Přijato od",
          "Celkem přijato:", "Slovy: " + sales::czechAmountInWords(fak["CASTKA"].toDecimal()),
          "Úhrada faktury č. " + sales::documentNumber(Year, fak["CISLO"].toInt())},
         true,
         false},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.file);
        const QString text = printed(l.kind, records, QString::fromUtf8(l.file));
        for (const QString& t : l.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        // Every layout, delivery notes and the cash voucher included, must carry the document
        // number and the customer's name. The name is trimmed so that blanks stored around it do
        // not break the match.
        EXPECT_TRUE(text.contains(sales::documentNumber(Year, fak["CISLO"].toInt())));
        EXPECT_TRUE(text.contains(fak["ODBERATEL"].toText().trimmed()));
        // With items off, the loop runs over an empty vector and checks nothing.
        for (const dict::Record& item : l.items ? records->items() : std::vector<dict::Record>{}) {
            EXPECT_TRUE(text.contains(item["NOVY_NAZEV"].toText().trimmed()))
                << item["NOVY_NAZEV"].toText().toStdString();
        }
        if (l.amount) {
            EXPECT_TRUE(text.contains(due)) << due.toStdString();
        }
        // This can fail only for the German layout, whose text must hold no DPH at all.
        EXPECT_FALSE(text.contains(QStringLiteral("DPH")) && l.kind == InvoicePrint::German);
    }
}

TEST_F(InvoiceFilesTest, CzechInvoicePageCarriesTheQrPaymentAReaderDecodes)
{
    const auto records = first(unpaidTransferInCrowns);
    ASSERT_TRUE(records);
    // qrPaymentOf must give a payment order, and its descriptor is what the QR code on the printed
    // page has to hold.
    const auto order = sales::qrPaymentOf(records->invoice(), records->company(), Year);
    ASSERT_TRUE(order);
    (void)printed(InvoicePrint::Czech, records, QStringLiteral("faktura_QR"));
    // The first page's image, which printed() had pdftoppm render at 100 dpi.
    const QString page = QStringLiteral(TVX_PRINTS_DIR "/faktura_QR-1.png");
    // --raw prints the decoded data alone and -q drops zbarimg's summary, so once the final
    // newline is trimmed the output compares directly with paymentDescriptor.
    const std::optional<QString> read =
        run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), page});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->trimmed(), sales::paymentDescriptor(*order));
}

TEST_F(InvoiceFilesTest, CreditNoteAndPaidInvoiceCarryNoQrPayment)
{
    // Any credit note will do, and only its Czech print is checked for the absence of the QR
    // payment.
    const auto credit = first([](const dict::Record& r) { return r["DOBROPIS"].toText() == u"1"; });
    ASSERT_TRUE(credit);
    const QString text = printed(InvoicePrint::Czech, credit, QStringLiteral("dobropis_CZ"));
    EXPECT_TRUE(text.contains(QStringLiteral("DOBROPIS")));
    EXPECT_FALSE(text.contains(QStringLiteral("QR Platba")));
    EXPECT_TRUE(printed(InvoicePrint::English, credit, QStringLiteral("dobropis_ENG"))
                    .contains(QStringLiteral("CREDIT NOTE")));
    EXPECT_TRUE(printed(InvoicePrint::German, credit, QStringLiteral("dobropis_NJ"))
                    .contains(QStringLiteral("GUTSCHRIFT")));
}

TEST_F(InvoiceFilesTest, WmfPageConvertsWithWmf2svg)
{
    const auto records = first(unpaidTransferInCrowns);
    ASSERT_TRUE(records);
    std::shared_ptr<const print::PageSet> pages;
    (void)printed(InvoicePrint::Czech, records, QStringLiteral("faktura_WMF"), &pages);
    // pages comes back through printed()'s out parameter and must hold at least the first page.
    ASSERT_TRUE(pages && pages->count() >= 1);
    const QString wmf = QStringLiteral(TVX_PRINTS_DIR "/faktura_1.wmf");
    QFile f(wmf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // wmfPage gives the first page as WMF bytes, and wmf2svg then has to turn them into an SVG
    // that still carries the heading text.
    f.write(print::wmfPage(*pages, 0));
    f.close();
    const QString svg = QStringLiteral(TVX_PRINTS_DIR "/faktura_1.svg");
    ASSERT_TRUE(run(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, wmf}));
    QFile out(svg);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray content = out.readAll();
    EXPECT_TRUE(content.contains("<svg"));
    EXPECT_TRUE(content.contains("FAKTURA"));
}

} // namespace
} // namespace tvx::testing
