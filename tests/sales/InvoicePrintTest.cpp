// The prints of an invoice over hand-made invoices of the year 2003 (rates 22 and 5) on the
// sample firm's data directory: heading words, the running VAT bases and the rounding, the
// page break of a long invoice and the WMF and PDF files.

#include "OwnedRecord.h"
#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "print/PageExport.h"
#include "print/Printer.h"
#include "recording_printer.h"
#include "runtime/values/Date.h"
#include "sales/InvoiceRecords.h"
#include "sales/InvoiceReport.h"
#include "sales/Tisk_faktury.h"
#include "ui/Requests.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>

namespace tvx::testing {
namespace {

using dict::FileId;
using sales::InvoicePrint;

// One item line as text fields of POL_DAT: price, quantity, VAT rate and name.
struct Item {
    const char* price;
    const char* quantity;
    const char* vat;
    const char* name;
};

// Tests the print layouts over invoices built in the test itself, not read from the firm's files.
class InvoicePrintTest : public DemoFirmTest {
protected:
    void SetUp() override
    {
        // Every print of the fixture goes to the recording printer, whose jobs and texts the tests
        // read.
        ASSERT_NO_FATAL_FAILURE(DemoFirmTest::SetUp());
        print::setPrinter(printer);
    }
    void TearDown() override
    {
        // The printer is reset before the base TearDown, so no later test prints into this
        // fixture's recorder.
        print::setPrinter(nullptr);
        DemoFirmTest::TearDown();
    }

    // Invoice 12 of 2003 with `items`; `fields` add to or replace the invoice's fields.
    static std::shared_ptr<sales::InvoiceRecords>
    invoice(const std::vector<Item>& items,
            std::initializer_list<std::pair<const char*, const char*>> fields = {},
            const char* logo = "")
    {
        // Every date of the invoice is the same day number, in the form date::fromYmd gives.
        const QString day = QString::number(date::fromYmd(2003, 3, 14));
        // CASTKA 139.00 and ZALOHA 10.00 are fixed and do not follow the items, and the rounding
        // test relies on exactly these values.
        OwnedRecord fak(FileId::FAK_DAT, {{"CISLO", "12"},
                                          {"ODBERATEL", "Pila Horní Lhota a.s."},
                                          {"ULICE", "Náměstí 4"},
                                          {"MESTO", "Horní Lhota"},
                                          {"PSC", "67801"},
                                          {"MENA", "Kč"},
                                          {"FORMA_UHRADY", "Převodem"},
                                          {"ZAPLACENO", "0"},
                                          {"DOBROPIS", "0"},
                                          {"PUVOD", "CZ"},
                                          {"VYSTAVIL", "Novák"},
                                          {"CASTKA", "139.00"},
                                          {"ZALOHA", "10.00"}});
        // d is kept in a named variable because set() is given d.constData(), which must stay
        // valid through the calls.
        const QByteArray d = day.toUtf8();
        fak.set("VYSTAVENI", d.constData()).set("ZD_PLNENI", d.constData());
        fak.set("SPLATNOST", d.constData());
        // These are set after the defaults, so a test's DOBROPIS 1 or CASTKA wins over the values
        // above.
        for (const auto& [name, value] : fields)
            fak.set(name, value);
        // An empty logo is the default, and the logo test passes a file name relative to the
        // working directory.
        OwnedRecord company(FileId::TARVENIX, {{"JMENO", "Strojírna Vzor s.r.o."},
                                               {"MESTO", "Brno"},
                                               {"ICO", "12345678"},
                                               {"CISLO_UCTU", "19-2000145399/0800"},
                                               {"LOGO", logo}});
        auto r = std::make_shared<sales::InvoiceRecords>();
        r->setInvoice(*fak);
        r->setCompany(*company);
        for (const Item& i : items) {
            // Each item carries KOD 12, the same value as the invoice's CISLO.
            OwnedRecord pol(FileId::POL_DAT, {{"KOD", "12"},
                                              {"NOVA_CENA", i.price},
                                              {"MNOZSTVI", i.quantity},
                                              {"NOVE_DPH", i.vat},
                                              {"NOVY_NAZEV", i.name},
                                              {"NOVA_MJ", "ks"}});
            r->addItem(*pol);
        }
        return r;
    }

    // Runs the print `kind` with `options` on a procedure thread; its response.
    int run(InvoicePrint kind, std::shared_ptr<sales::InvoiceRecords> records,
            print::PrintOptions options = {},
            std::shared_ptr<const print::PageSet>* pages = nullptr)
    {
        std::atomic<int> response{0};
        // The report runs on a procedure thread and captures response and pages by reference, so
        // finish waits for every thread to end before response is read.
        rt->start(QStringLiteral("Tisk_faktury"), [&] {
            // With year 3 and CISLO 12 the document number becomes 0300012, as the file names and
            // texts below expect.
            auto report = sales::invoiceReport(kind, records, 3);
            report->Options = options;
            response = report->Run();
            if (pages)
                *pages = report->pages();
        });
        return finish(response);
    }
    int finish(std::atomic<int>& response)
    {
        rt->waitAllEnded();
        return response;
    }
    // Every text of the last print job.
    QStringList printed() const
    {
        // Only the last job counts, and after() relies on its texts coming in the order they were
        // printed.
        return printer->texts.empty() ? QStringList() : printer->texts.back();
    }

    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();
};

// Bases of 100.00 at 22%, 10.01 at 5% and 53.97 at 0%, one of each, so the items total 163.98 and
// the VAT comes to 22.00 + 0.50.
const std::vector<Item> ThreeRates{{"100.00", "1", "22", "Pilový kotouč"},
                                   {"10.01", "1", "5", "Příručka údržby"},
                                   {"53.97", "1", "0", "Doprava do zahraničí"}};

// Each layout is printed as an invoice and as a credit note, and it must show its own heading word
// and never the other one.
TEST_F(InvoicePrintTest, HeadingWordOfEveryLayoutForInvoiceAndCreditNote)
{
    const struct {
        InvoicePrint kind;
        const char* invoice;
        const char* creditNote;
    } cases[] = {
        {InvoicePrint::Czech, "FAKTURA", "DOBROPIS"},
        {InvoicePrint::Preferential, "FAKTURA", "DOBROPIS"},
        {InvoicePrint::German, "RECHNUNG", "GUTSCHRIFT"},
        {InvoicePrint::English, "INVOICE", "CREDIT NOTE"},
    };
    for (const auto& c : cases) {
        for (const char* flag : {"0", "1"}) {
            SCOPED_TRACE(std::string(c.invoice) + " " + flag);
            ASSERT_EQ(run(c.kind, invoice(ThreeRates, {{"DOBROPIS", flag}})), ui::RequestCompleted);
            const QString expected = QString::fromUtf8(*flag == '1' ? c.creditNote : c.invoice);
            EXPECT_TRUE(printed().contains(expected)) << printed().join(u'|').toStdString();
            const QString other = QString::fromUtf8(*flag == '1' ? c.invoice : c.creditNote);
            EXPECT_FALSE(printed().contains(other));
        }
    }
}

// The text printed right after `label` (the value beside it).
QString after(const QStringList& texts, const QString& label)
{
    const qsizetype i = texts.indexOf(label);
    return i >= 0 && i + 1 < texts.size() ? texts[i + 1].trimmed() : QStringLiteral("<none>");
}

// Checks that the 5% base is 10.01 alone, without the 0% item, and that each base's VAT is rounded
// to hundredths: 10.01 × 5% = 0.5005 prints as 0,50.
TEST_F(InvoicePrintTest, BasesHoldTheirRateOnlyAndTheRoundingEveryLine)
{
    ASSERT_EQ(run(InvoicePrint::Czech, invoice(ThreeRates)), ui::RequestCompleted);
    const QStringList t = printed();
    EXPECT_EQ(after(t, QStringLiteral("Základ DPH 22%:")), QStringLiteral("100,00"));
    EXPECT_EQ(after(t, QStringLiteral("DPH 22% :")), QStringLiteral("22,00"));
    EXPECT_EQ(after(t, QStringLiteral("Základ DPH 5% :")), QStringLiteral("10,01"));
    EXPECT_EQ(after(t, QStringLiteral("DPH 5% :")), QStringLiteral("0,50"));
    EXPECT_EQ(after(t, QStringLiteral("Uhrazená záloha:")), QStringLiteral("10,00"));
    // 139.00 - (163.98 + 22.00 + 0.50 - 10.00)
    EXPECT_EQ(after(t, QStringLiteral("Zaokrouhleno:")), QStringLiteral("-37,48"));
    // Celkem k úhradě shows CASTKA as stored, not a sum recomputed from the items.
    EXPECT_EQ(after(t, QStringLiteral("Celkem k úhradě :")), QStringLiteral("139,00"));
    for (const Item& i : ThreeRates)
        EXPECT_TRUE(t.contains(QString::fromUtf8(i.name))) << i.name;
}

TEST_F(InvoicePrintTest, FortyItemsRepeatTheHeaderAndTotalOnlyOnTheLastPage)
{
    // Forty lines of 2 × 2.50 = 5.00 at 22% give a base of 200.00, expected on the last page only.
    std::vector<Item> many(40, Item{"2.50", "2", "22", "Šroub M8"});
    std::shared_ptr<const print::PageSet> pages;
    ASSERT_EQ(run(InvoicePrint::Czech, invoice(many), {}, &pages), ui::RequestCompleted);
    ASSERT_GE(pages->count(), 2);
    // Every page repeats the heading, the supplier block, its own page number and the Celkem bez
    // DPH line, while the total to pay and the VAT bases appear only on the last page.
    for (int p = 0; p < pages->count(); ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList t = pages->texts(p);
        EXPECT_TRUE(t.contains(QStringLiteral("FAKTURA")));
        EXPECT_TRUE(t.contains(QStringLiteral("Dodavatel")));
        EXPECT_TRUE(t.contains(QStringLiteral("Strana: %1").arg(p + 1)));
        EXPECT_TRUE(t.contains(QStringLiteral("Celkem bez DPH")));
        const bool last = p == pages->count() - 1;
        EXPECT_EQ(t.contains(QStringLiteral("Celkem k úhradě :")), last);
        EXPECT_EQ(t.contains(QStringLiteral("Základ DPH 22%:")), last);
    }
    EXPECT_EQ(after(pages->texts(pages->count() - 1), QStringLiteral("Základ DPH 22%:")),
              QStringLiteral("200,00"));
    // Counting the item name over all pages shows that the page break neither drops nor repeats a
    // line: exactly 40.
    int lines = 0;
    for (int p = 0; p < pages->count(); ++p)
        lines += int(pages->texts(p).count(QStringLiteral("Šroub M8")));
    EXPECT_EQ(lines, 40);
    // Kept to be looked at.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(TVX_PRINTS_DIR)));
    const QString kept = QStringLiteral(TVX_PRINTS_DIR "/faktura_40_polozek");
    // The PDF and one PNG per page, named -1.png, -2.png and so on, are kept under TVX_PRINTS_DIR,
    // and each writer must return an empty string.
    EXPECT_EQ(print::writePdf(*pages, kept + QStringLiteral(".pdf")), QString());
    for (int p = 0; p < pages->count(); ++p)
        EXPECT_EQ(print::writePng(*pages, p, kept + QStringLiteral("-%1.png").arg(p + 1), 100),
                  QString());
}

TEST_F(InvoicePrintTest, WmfOptionWritesThePagesAndThePdfUnderTheInvoicesBaseName)
{
    const auto records = invoice(ThreeRates);
    // Runs the print with the WMF option and answers "Export do WMF souboru" with `button`
    // after typing `path` (when not empty).
    auto toWmf = [&](const QString& button, const QString& path) {
        std::atomic<int> response{0};
        rt->start(QStringLiteral("Tisk_faktury"), [&] {
            auto report = sales::invoiceReport(InvoicePrint::Czech, records, 3);
            report->Options.ToWmf = true;
            response = report->Run();
        });
        // Run blocks in the Export do WMF souboru dialog, so the GUI must go idle before the
        // window is looked for. The name offered is FAK_0300012 in the working directory, without
        // an extension.
        gui.waitIdle();
        const int w = gui.findWindow(QStringLiteral("Export do WMF souboru"));
        EXPECT_NE(w, 0);
        EXPECT_EQ(gui.value(w, QStringLiteral("Umístění a název WMF souboru"))
                      .value_or(QString())
                      .trimmed(),
                  QDir::current().absoluteFilePath(QStringLiteral("FAK_0300012")));
        if (!path.isEmpty()) {
            EXPECT_EQ(gui.type(w, QStringLiteral("Umístění a název WMF souboru"), path), QString());
        }
        EXPECT_EQ(gui.press(w, button), QString());
        // finish waits for the procedure thread, which the captured response needs before this
        // lambda returns.
        return finish(response);
    };

    // Storno cancels the print, and neither pages nor a PDF are written.
    EXPECT_EQ(toWmf(QStringLiteral("&Storno"), {}), ui::RequestCancelled);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("FAK_0300012_1.wmf")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("FAK_0300012.pdf")));

    // A one-page invoice gives FAK_0300012_1.wmf and no _2 page, plus the PDF under the same base
    // name.
    EXPECT_EQ(toWmf(QStringLiteral("&OK"), {}), ui::RequestCompleted);
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("FAK_0300012_1.wmf")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("FAK_0300012_2.wmf")));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("FAK_0300012.pdf")));
    // The page reads back with a WMF reader.
    if (const QString wmf2svg = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
        !wmf2svg.isEmpty()) {
        // The WMF page is read back only where wmf2svg is installed, and the SVG must carry the
        // heading and the document number.
        QProcess convert;
        convert.start(wmf2svg, {QStringLiteral("-o"), QStringLiteral("strana.svg"),
                                QStringLiteral("FAK_0300012_1.wmf")});
        ASSERT_TRUE(convert.waitForFinished(60000));
        EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
        QFile svg(QStringLiteral("strana.svg"));
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        const QByteArray content = svg.readAll();
        EXPECT_TRUE(content.contains("FAKTURA"));
        EXPECT_TRUE(content.contains("0300012"));
    }

    // A name chosen with its extension: the pages and the PDF take the name without it.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("odeslat")));
    EXPECT_EQ(toWmf(QStringLiteral("&OK"),
                    QDir::current().absoluteFilePath(QStringLiteral("odeslat/pila.wmf"))),
              ui::RequestCompleted);
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("odeslat/pila_1.wmf")));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("odeslat/pila.pdf")));
    // No WMF print ever reached the recording printer.
    EXPECT_TRUE(printer->jobs.empty());
}

TEST_F(InvoicePrintTest, PrintChoiceWindowPrintsFromEachButtonAndWmfLocksTheOtherOptions)
{
    // The first invoice of the sample firm, as the invoice list holds it in its buffer.
    const auto printFirst = [] {
        // The record handed to Tisk_faktury is built on the manager's buffer after the first read.
        // The ASSERTs can return early from this void lambda.
        FileManager& fak = fileManager(FileId::FAK_DAT);
        ASSERT_EQ(fak.Open(), LevelOk);
        ASSERT_EQ(fak.EnsureUsable(2), LevelOk);
        fak.File().setRecordOrder();
        ASSERT_EQ(fak.ReadNextQuiet(), LevelOk);
        // 26 is the year given to Tisk_faktury, so the ISDOC file below is expected as FAK_26*.
        sales::Tisk_faktury(dict::Record(fak.Decl(), fak.Buffer()), 26);
        fak.Close();
    };
    rt->start(QStringLiteral("FAKTURY"), printFirst);
    gui.waitIdle();
    const int w = gui.findWindow(QStringLiteral("Tisk"));
    ASSERT_NE(w, 0);
    // A second call brings the open window forward and opens none.
    const std::size_t open = gui.windows().size();
    rt->start(QStringLiteral("FAKTURY"), printFirst);
    gui.waitIdle();
    // Checked by threadCount staying 1, an unchanged window count and w being the active window.
    EXPECT_EQ(rt->threadCount(), 1);
    EXPECT_EQ(gui.windows().size(), open);
    EXPECT_EQ(gui.active(), w);
    for (const char* button :
         {"Faktura", "Faktura s preferenční větou", "Faktura německy", "Faktura anglicky",
          "Dodací list k faktuře", "Dodací list k faktuře německy", "Příjmový pokladní doklad",
          "Export ISDOC", "Odeslat e-mailem", "Konec"})
        EXPECT_NE(gui.findControl(w, QString::fromUtf8(button)), 0) << button;
    // Reads a control's enabled flag from the window's model, and a closed window counts as
    // disabled.
    auto enabled = [&](const char* what) {
        const auto model = gui.window(w);
        return model && model->controls.at(gui.findControl(w, QString::fromUtf8(what))).enabled;
    };

    // Each button prints and the window stays.
    const struct {
        const char* button;
        const char* heading;
    } prints[] = {{"Faktura", "FAKTURA"},
                  {"Faktura německy", "RECHNUNG"},
                  {"Faktura anglicky", "INVOICE"},
                  {"Dodací list k faktuře", "DODACÍ LIST"},
                  {"Dodací list k faktuře německy", "LIEFERSCHEIN"},
                  {"Příjmový pokladní doklad", "Příjmový pokladní doklad"}};
    for (const auto& p : prints) {
        SCOPED_TRACE(p.button);
        // Each button must add exactly one print job showing its heading, and the Tisk window must
        // still be the same window afterwards.
        const std::size_t before = printer->jobs.size();
        EXPECT_EQ(gui.press(w, QString::fromUtf8(p.button)), QString());
        gui.waitIdle();
        ASSERT_EQ(printer->jobs.size(), before + 1);
        EXPECT_TRUE(printed().contains(QString::fromUtf8(p.heading)));
        EXPECT_EQ(gui.findWindow(QStringLiteral("Tisk")), w);
    }

    EXPECT_TRUE(enabled(" Výběr tiskárny před tiskem"));
    // Ticking Tisk do souboru WMF disables printer choice and preview and makes printsToWmf true,
    // and unticking enables both again.
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Tisk do souboru WMF"), QStringLiteral("1")),
              QString());
    gui.waitIdle();
    EXPECT_FALSE(enabled(" Výběr tiskárny před tiskem"));
    EXPECT_FALSE(enabled(" Náhled před tiskem"));
    EXPECT_TRUE(sales::printsToWmf());
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Tisk do souboru WMF"), QStringLiteral("0")),
              QString());
    gui.waitIdle();
    EXPECT_TRUE(enabled(" Výběr tiskárny před tiskem"));
    EXPECT_TRUE(enabled(" Náhled před tiskem"));

    // The electronic invoice beside the data, then both files handed to the mail program.
    EXPECT_EQ(gui.press(w, QStringLiteral("Export ISDOC")), QString());
    gui.waitIdle();
    // Export ISDOC shows one dialog naming the saved file, which is answered with OK.
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_TRUE(gui.dialogs().front().text.startsWith(
        QStringLiteral("Elektronická faktura byla uložena do souboru")));
    EXPECT_EQ(gui.answer(QStringLiteral("OK")), QString());
    gui.waitIdle();
    // Exactly one ISDOC file lands in the working directory.
    const QStringList isdoc = QDir::current().entryList({QStringLiteral("FAK_26*.isdoc")});
    ASSERT_EQ(isdoc.size(), 1);
    QString program;
    QStringList arguments;
    // The launcher is replaced for the mail press only and reset with std::nullopt right after it.
    sales::setInvoiceMailLauncher(sales::MailLauncher{[&](const QString& p, const QStringList& a) {
                                                          program = p;
                                                          arguments = a;
                                                          return 0;
                                                      },
                                                      [](const QUrl&) { return true; }});
    // The PDF for the mail is a file: no printer is asked for even with the printer choice on.
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Výběr tiskárny před tiskem"), QStringLiteral("1")),
              QString());
    gui.waitIdle();
    EXPECT_EQ(gui.press(w, QStringLiteral("Odeslat e-mailem")), QString());
    gui.waitIdle();
    sales::setInvoiceMailLauncher(std::nullopt);
    EXPECT_EQ(program, QStringLiteral("xdg-email"));
    const QString pdf =
        QString(isdoc.front()).replace(QStringLiteral(".isdoc"), QStringLiteral(".pdf"));
    // The PDF takes the ISDOC file's base name in the same folder, and both go to the mail program
    // as absolute paths. No dialog may remain open.
    EXPECT_TRUE(arguments.contains(QDir::current().absoluteFilePath(pdf)))
        << arguments.join(u' ').toStdString();
    EXPECT_TRUE(arguments.contains(QDir::current().absoluteFilePath(isdoc.front())));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(gui.dialogs().empty());
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Výběr tiskárny před tiskem"), QStringLiteral("0")),
              QString());
    gui.waitIdle();

    // Konec closes the window and ends the procedure, so no Tisk window is left once the threads
    // end.
    EXPECT_EQ(gui.press(w, QStringLiteral("Konec")), QString());
    rt->waitAllEnded();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Tisk")), 0);
}

TEST_F(InvoicePrintTest, FirmsLogoStandsInTheHeaderOfEveryPageInItsProportions)
{
    // A 300 × 100 logo has the ratio 3, and every one of the two or more pages that 30 items fill
    // must show an image with that ratio within 0.01.
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QStringLiteral("logo.png")));
    std::shared_ptr<const print::PageSet> pages;
    std::vector<Item> many(30, Item{"1.00", "1", "22", "Podložka"});
    ASSERT_EQ(run(InvoicePrint::Czech, invoice(many, {}, "logo.png"), {}, &pages),
              ui::RequestCompleted);
    ASSERT_GE(pages->count(), 2);
    for (const print::Page& page : pages->pages) {
        const auto image = std::find_if(page.items.begin(), page.items.end(),
                                        [](const print::PageItem& i) { return i.image; });
        ASSERT_NE(image, page.items.end());
        EXPECT_NEAR(image->mm.width() / image->mm.height(), 3.0, 0.01);
    }
}

// CASTKA is set to what the items come to with VAT and no deposit: 100.00 + 10.01 + 22.00 + 0.50 =
// 132.51. The credit note uses negative quantities and a negative amount, yet must print the
// amount and the words without a sign, under the Výdajový heading and with the credit-note
// wording.
TEST_F(InvoicePrintTest, CashVoucherOfInvoiceAndOfCreditNoteWithTheAmountInWords)
{
    const struct {
        const char* creditNote;
        const char* amount;
        const char* quantity;
        QStringList expected;
    } cases[] = {
        {"0",
         "132.51",
         "1",
         {"Příjmový pokladní doklad", "Přijato od", "Celkem přijato:", "132,51",
          "Slovy: jedno sto třicet dva korun 51 haléřů", "Úhrada faktury č. 0300012"}},
        {"1",
         "-132.51",
         "-1",
         {"Výdajový pokladní doklad", "Vyplaceno komu", "Celkem vyplaceno:", "132,51",
          "Slovy: jedno sto třicet dva korun 51 haléřů", "Vrácení platby k dobropisu č. 0300012"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const std::vector<Item> items{{"100.00", c.quantity, "22", "Pilový kotouč"},
                                      {"10.01", c.quantity, "5", "Příručka údržby"}};
        ASSERT_EQ(run(InvoicePrint::CashVoucher,
                      invoice(items,
                              {{"DOBROPIS", c.creditNote}, {"CASTKA", c.amount}, {"ZALOHA", "0"}})),
                  ui::RequestCompleted);
        for (const QString& e : c.expected)
            EXPECT_TRUE(printed().contains(e)) << e.toStdString() << "\n"
                                               << printed().join(u'|').toStdString();
    }
}

} // namespace
} // namespace tvx::testing
