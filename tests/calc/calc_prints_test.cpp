// The prints of a calculation: the component report of a part and the price offer, through
// the print choice as the calculation form opens it. On small data through a recording
// printer; on the sample firm as PDF files read back with pdftotext, their first pages kept
// beside the test as pictures.
#include "calc_fixture.h"
#include "demo_firm.h"
#include "gui_app.h"
#include "print/Printer.h"
#include "recording_printer.h"
#include "run_tool.h"

#include <QFile>
#include <QRegularExpression>

namespace tvx::testing {
namespace {

// The form fields and printed texts show days through the @D17 picture, so expected dates are
// formatted the same way and trimmed of padding.
QString dayText(std::int32_t day)
{
    return Picture::cached(QStringLiteral("@D17"))->format(Decimal(day)).trimmed();
}

class CalcPrints : public CalcTest {
protected:
    // The same object is handed to print::setPrinter in SetUp. Procedure threads record into it
    // and the test reads it.
    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();

    void SetUp() override
    {
        // The GUI application must exist before the base SetUp runs.
        ensureGuiApp();
        ASSERT_NO_FATAL_FAILURE(CalcTest::SetUp());
        // The offer prints the firm's name and address from this file, so it is installed and
        // filled here.
        ASSERT_EQ(dict::installFile(FileId::TARVENIX), 0);
        put(FileId::TARVENIX, {{{"JMENO", "Elektro Test s.r.o."},
                                {"ULICE", "Dlouhá 5"},
                                {"PSC", "60200"},
                                {"MESTO", "Brno"},
                                {"ICO", "12345678"},
                                {"DIC", "CZ12345678"}}});
        // The only address, so pressing &Vyber in the address list picks it without a search.
        put(FileId::ADR_DAT, {{{"KOD", "1"},
                               {"NAZEV", "Pivovar \"U Tygra\" s.r.o."},
                               {"ULICE", "Pivovarská 1"},
                               {"PSC", "53002"},
                               {"MESTO", "Pardubice"},
                               {"ICO", "87654321"},
                               {"VZTAH", "Odběratel"}}});
        // Every card has DPH 21, which gives the offer's VAT figures.
        cards({{QStringLiteral("Rezistor"),
                QStringLiteral("1"),
                {{"KATEGORIE", "1"}, {"MNOZSTVI", "5"}, {"CENA", "10"}, {"DPH", "21"}}},
               {QStringLiteral("Kondenzátor"),
                QStringLiteral("1"),
                {{"KATEGORIE", "2"}, {"MNOZSTVI", "100"}, {"CENA", "4"}, {"DPH", "21"}}},
               {QStringLiteral("Tlumivka"),
                QStringLiteral("1"),
                {{"KATEGORIE", "1"}, {"MNOZSTVI", "1"}, {"CENA", "7.50"}, {"DPH", "21"}}}});
        // Part items: card 1 ×2 with no final price, card 2 ×3 at 5, card 3 ×1 at 8.
        calculation({{1, "2", "0"}, {2, "3", "5"}, {3, "1", "8"}});
        // Preview off and no printer choice, so a print goes straight to the recording printer.
        glo().Nahled_pred_tiskem = 0;
        glo().Vyber_tiskarny.clear();
        print::setPrinter(printer);
    }
    void TearDown() override
    {
        // Unset before the base TearDown, so no later test prints into this fixture's printer.
        print::setPrinter(nullptr);
        CalcTest::TearDown();
    }

    int openChoice()
    {
        // NoRequest, because the print choice is opened and not a record change.
        startOnPart(calc::PrintKALKUL, ui::NoRequest);
        return gui.findWindow(QStringLiteral("Tisk"));
    }
    QStringList printed()
    {
        // Waits for the procedure thread first, so a print started by the last press has been
        // recorded.
        gui.waitIdle();
        std::lock_guard lock(printer->m);
        // Holds the lock because procedure threads append to texts. Returns only the last recorded
        // print, or an empty list when nothing was printed.
        return printer->texts.empty() ? QStringList() : printer->texts.back();
    }
};

TEST_F(CalcPrints, ComponentReportListsThePartsItemsWithTheirTotal)
{
    const int choice = openChoice();
    ASSERT_NE(choice, 0);
    ASSERT_EQ(gui.press(choice, QStringLiteral("Rozpiska součástek")), QString());
    const QStringList texts = printed();
    // Each entry must equal one whole recorded text. The total is 2 × 10.00 + 3 × 4.00 + 1 × 7.50
    // = 39.50.
    for (const char* expected :
         {"Rozpiska součástek", "Výrobek: Zesilovač", "Součást: Deska", "Strana: 1", "Rezistor",
          "Kondenzátor", "Tlumivka", "Odpory", "Kondenzátory", "Cena celkem:", "39,50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // Line totals at the card's price, whatever the item's final price: 2 x 10.00, 3 x 4.00.
    EXPECT_TRUE(texts.contains(QStringLiteral("20,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12,00")));
    EXPECT_EQ(gui.press(choice, QStringLiteral("Konec")), QString());
    finish();
}

TEST_F(CalcPrints, ComponentReportToWmfFilesPrintsNothing)
{
    const int choice = openChoice();
    ASSERT_NE(choice, 0);
    // Turns on printing to WMF files.
    ASSERT_EQ(gui.choose(choice, QStringLiteral(" Tisk do souboru WMF"), QStringLiteral("1")),
              QString());
    ASSERT_EQ(gui.press(choice, QStringLiteral("Rozpiska součástek")), QString());
    gui.waitIdle();
    // Answers the file-name question with a path in the current directory.
    ASSERT_EQ(gui.answer(QDir::current().filePath(QStringLiteral("deska.wmf"))), QString());
    gui.waitIdle();
    // The file is expected under the typed name with _1 added: deska.wmf becomes deska_1.wmf.
    EXPECT_TRUE(QFile::exists(QStringLiteral("deska_1.wmf")));
    EXPECT_TRUE(printed().isEmpty());
    // Turned back off so the choice window is left as it was found.
    ASSERT_EQ(gui.choose(choice, QStringLiteral(" Tisk do souboru WMF"), QStringLiteral("0")),
              QString());
    EXPECT_EQ(gui.press(choice, QStringLiteral("Konec")), QString());
    finish();
}

TEST_F(CalcPrints, OfferNamesFirmCustomerPartsPricesValidityAndMaker)
{
    const int choice = openChoice();
    ASSERT_NE(choice, 0);
    ASSERT_EQ(gui.press(choice, QStringLiteral("Nabídka")), QString());
    gui.waitIdle();
    const int offer = gui.findWindow(QStringLiteral("Nabídka"));
    ASSERT_NE(offer, 0);
    // "Nápověda" shows the offer's page and leaves the window as it is.
    ASSERT_EQ(gui.press(offer, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    // helpShown lists every page shown; the last one must be the offer's page.
    ASSERT_FALSE(gui.helpShown().isEmpty());
    EXPECT_EQ(gui.helpShown().back().section(u'/', -1), QStringLiteral("Nabidka.htm"));
    // The validity offered by default is today plus 30 days.
    EXPECT_EQ(text(offer, QStringLiteral("Platnost do:")), dayText(date::today() + 30));
    EXPECT_EQ(text(offer, QStringLiteral("Vystavil:")), QStringLiteral("Dvořák"));

    // Without a customer nothing is printed.
    ASSERT_EQ(gui.press(offer, QStringLiteral("&Tisk")), QString());
    const auto noCustomer = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(noCustomer);
    // The refusal message, while the recording printer stays empty.
    EXPECT_EQ(noCustomer->text, QStringLiteral("Vyberte odběratele z adresáře."));
    EXPECT_TRUE(printed().isEmpty());

    ASSERT_EQ(gui.press(offer, QStringLiteral("&Adresář...")), QString());
    gui.waitIdle();
    const int addresses = gui.findWindow(QStringLiteral("Adresář"));
    ASSERT_NE(addresses, 0);
    EXPECT_EQ(gui.press(addresses, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(offer, QStringLiteral("Odběratel:")),
              QStringLiteral("Pivovar \"U Tygra\" s.r.o."));
    // Three products, which the totals below multiply by.
    EXPECT_EQ(gui.type(offer, QStringLiteral("Počet kusů výrobku:"), QStringLiteral("3")),
              QString());
    ASSERT_EQ(gui.press(offer, QStringLiteral("&Tisk")), QString());
    gui.waitIdle();
    // A successful print closes the offer window.
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nabídka")), 0);

    const QStringList texts = printed();
    // Per product 20.00 + 15.00 + 8.00 = 43.00 without VAT, 24.20 + 18.15 + 9.68 = 52.03
    // with 21 %; three products 129.00 and 156.09, the VAT their difference.
    for (const QString& expected : {
             // Each expected string must match one recorded text exactly, so "60200 Brno" checks
             // that the code and town are joined on one line.
             QStringLiteral("CENOVÁ NABÍDKA"),
             QStringLiteral("Elektro Test s.r.o."),
             QStringLiteral("Dlouhá 5"),
             QStringLiteral("60200 Brno"),
             QStringLiteral("IČO: 12345678   DIČ: CZ12345678"),
             QStringLiteral("Pivovar \"U Tygra\" s.r.o."),
             QStringLiteral("53002 Pardubice"),
             QStringLiteral("IČO: 87654321"),
             QStringLiteral("Zesilovač"),
             QStringLiteral("3 ks"),
             QStringLiteral("Deska"),
             QStringLiteral("Plošný spoj osazený"),
             QStringLiteral("43,00 Kč"),
             QStringLiteral("52,03 Kč"),
             QStringLiteral("Celkem za 3 ks bez DPH:"),
             QStringLiteral("129,00 Kč"),
             QStringLiteral("27,09 Kč"),
             QStringLiteral("Celkem za 3 ks s DPH:"),
             QStringLiteral("156,09 Kč"),
             QString(QStringLiteral("Nabídka platí do ") + dayText(date::today() + 30) + u'.'),
             QStringLiteral("Vystavil: Dvořák"),
             QStringLiteral("Strana 1 z 1"),
         })
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    EXPECT_EQ(gui.press(choice, QStringLiteral("Konec")), QString());
    finish();
}

TEST_F(CalcPrints, OfferRefusesNoProductsAndAPastValidity)
{
    const int choice = openChoice();
    ASSERT_NE(choice, 0);
    ASSERT_EQ(gui.press(choice, QStringLiteral("Nabídka")), QString());
    gui.waitIdle();
    const int offer = gui.findWindow(QStringLiteral("Nabídka"));
    ASSERT_NE(offer, 0);
    ASSERT_EQ(gui.press(offer, QStringLiteral("&Adresář...")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.press(gui.findWindow(QStringLiteral("Adresář")), QStringLiteral("&Vyber")),
              QString());
    gui.waitIdle();
    // Each case sets one field to a refused value, and the message expected for it.
    const struct {
        const char* field;
        QString value;
        const char* message;
    } cases[] = {
        {"Počet kusů výrobku:", QStringLiteral("0"), "Počet kusů výrobku musí být alespoň 1."},
        {"Platnost do:", dayText(date::today() - 1),
         "Nabídka musí platit alespoň do dnešního dne."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gui.type(offer, QString::fromUtf8(c.field), c.value), QString());
        ASSERT_EQ(gui.press(offer, QStringLiteral("&Tisk")), QString());
        const auto refused = dialog(QStringLiteral("OK"));
        ASSERT_TRUE(refused) << c.field;
        EXPECT_EQ(refused->text, QString::fromUtf8(c.message));
        EXPECT_TRUE(printed().isEmpty());
        // Put the field right again for the next case.
        EXPECT_EQ(gui.type(offer, QString::fromUtf8(c.field),
                           c.field == std::string_view("Počet kusů výrobku:")
                               ? QStringLiteral("1")
                               : dayText(date::today())),
                  QString());
    }
    // Both fields are now valid, with today as the validity date.
    ASSERT_EQ(gui.press(offer, QStringLiteral("&Tisk")), QString());
    EXPECT_FALSE(printed().isEmpty()) << "valid until today is still valid";
    EXPECT_EQ(gui.press(choice, QStringLiteral("Konec")), QString());
    finish();
}

// ---- The sample firm, as PDF -------------------------------------------------------------------

class SampleCalculation : public DemoFirmTest {
protected:
    // Runs the print choice for the first part of the sample calculation, with the preview.
    int openChoice()
    {
        // The logged-in user, which the offer prints as Vystavil.
        glo().Prihlaseny_uzivatel = QStringLiteral("Spravce");
        rt->start(QStringLiteral("UpdateKALKULACE"), [] {
            onFirstRecords({FileId::KAL_DAT, FileId::KALKPART}, [] { calc::PrintKALKUL(); });
        });
        gui.waitIdle();
        const int choice = gui.findWindow(QStringLiteral("Tisk"));
        // Preview turned on, so each print opens a preview window that savePreview saves as PDF.
        // TearDown turns it off again.
        EXPECT_EQ(gui.choose(choice, QStringLiteral(" Náhled před tiskem"), QStringLiteral("1")),
                  QString());
        gui.waitIdle();
        return choice;
    }
    // Saves the open preview as `name`.pdf in the data directory and closes it; returns the
    // text of the PDF. The PDF and its first page as PNG are kept beside the test.
    QString savePreview(const QString& name)
    {
        gui.waitIdle();
        const int preview = gui.findWindow(QStringLiteral("Náhled před tiskem"));
        EXPECT_NE(preview, 0);
        // Returns empty text, so the caller's contains checks fail without touching a missing
        // window.
        if (!preview)
            return {};
        const QString pdf = QDir::current().filePath(name + QStringLiteral(".pdf"));
        EXPECT_EQ(gui.press(preview, QStringLiteral("&Uložit jako...")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.answer(pdf), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.close(preview), QString());
        gui.waitIdle();
        const QString shot = QStringLiteral(TVX_SCREENSHOT_DIR "/") + name;
        // Old copies are removed first, so the existence check at 910 reflects only this run.
        QFile::remove(shot + QStringLiteral(".pdf"));
        QFile::copy(pdf, shot + QStringLiteral(".pdf"));
        QFile::remove(shot + QStringLiteral("_page1.png"));
        // -f 1 -l 1 renders only the first page, at 80 dpi. -singlefile writes it without a
        // page-number suffix, so the name matches the check at 910.
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                 shot + QStringLiteral("_page1")});
        EXPECT_TRUE(QFile::exists(shot + QStringLiteral("_page1.png")));
        // The layout text of the whole PDF, which the caller searches.
        return runTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    void TearDown() override
    {
        glo().Nahled_pred_tiskem = 0;
        DemoFirmTest::TearDown();
    }
};

TEST_F(SampleCalculation, ComponentReportAndOfferAsPdf)
{
    // The first part's items, their names and their total at the cards' prices.
    QStringList names;
    Decimal total;
    {
        // The expected names and total are read straight from the sample firm's files, independent
        // of the report code.
        FileManager& items = fileManager(FileId::KAL_SOUL);
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        ASSERT_EQ(items.Open(), LevelOk);
        ASSERT_EQ(cards.Open(), LevelOk);
        ASSERT_EQ(items.EnsureUsable(2), LevelOk);
        ASSERT_EQ(cards.EnsureUsable(2), LevelOk);
        const dict::Record item(items.Decl(), items.Buffer());
        const dict::Record card(cards.Decl(), cards.Buffer());
        items.File().setRecordOrder();
        while (items.File().next() == 0) {
            // Only items with KOD 1, the part that the print choice opens.
            if (item["KOD"].toInt() != 1)
                continue;
            (void)card["KOD"].setInt(item["NAZEV"].toInt());
            ASSERT_EQ(cards.File().get(0), 0);
            names.append(card["NAZEV"].toText().trimmed());
            // Each line is rounded to 2 places before it is added, so the total is the sum of the
            // rounded line totals.
            total += (card["CENA"].toDecimal() * item["MNOZSTVI"].toDecimal()).rounded(2);
        }
        items.Close();
        cards.Close();
        // The files are closed before the program's thread opens them.
        dict::closeThreadFiles();
    }
    // At least two items, so the name checks test more than one line.
    ASSERT_GE(names.size(), 2);

    const int choice = openChoice();
    ASSERT_NE(choice, 0);
    ASSERT_EQ(gui.press(choice, QStringLiteral("Rozpiska součástek")), QString());
    const QString report = savePreview(QStringLiteral("rozpiska"));
    EXPECT_TRUE(report.contains(QStringLiteral("Rozpiska součástek")));
    EXPECT_TRUE(report.contains(QStringLiteral("Zesilovač 2x15 W - stavebnice")));
    EXPECT_TRUE(report.contains(QStringLiteral("Deska zesilovače osazená")));
    for (const QString& name : names)
        EXPECT_TRUE(report.contains(name)) << name.toStdString();
    EXPECT_TRUE(
        report.contains(QRegularExpression(QStringLiteral("Cena celkem:\\s+") +
                                           QRegularExpression::escape(tvx::shownNumber(total, 2)))))
        << report.toStdString();

    ASSERT_EQ(gui.press(choice, QStringLiteral("Nabídka")), QString());
    gui.waitIdle();
    const int offer = gui.findWindow(QStringLiteral("Nabídka"));
    ASSERT_NE(offer, 0);
    ASSERT_EQ(gui.press(offer, QStringLiteral("&Adresář...")), QString());
    gui.waitIdle();
    const int addresses = gui.findWindow(QStringLiteral("Adresář"));
    ASSERT_NE(addresses, 0);
    // Search text that should bring the sample firm's "U Tygra" address up for &Vyber.
    ASSERT_EQ(gui.type(addresses, QStringLiteral("Vyhledávání:"), QStringLiteral("Tygra")),
              QString());
    EXPECT_EQ(gui.press(addresses, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.type(offer, QStringLiteral("Počet kusů výrobku:"), QStringLiteral("5")),
              QString());
    ASSERT_EQ(gui.press(offer, QStringLiteral("&Tisk")), QString());
    const QString offerText = savePreview(QStringLiteral("nabidka"));
    for (const QString& expected :
         {QStringLiteral("CENOVÁ NABÍDKA"), QStringLiteral("Ukázková firma s.r.o."),
          QStringLiteral("Pivovar \"U Tygra\" s.r.o."),
          QStringLiteral("Zesilovač 2x15 W - stavebnice"),
          QStringLiteral("Deska zesilovače osazená"), QStringLiteral("Napájení a připojení"),
          QStringLiteral("Celkem za 5 ks s DPH:"), QStringLiteral("Vystavil: Spravce"),
          QString(QStringLiteral("Nabídka platí do ") + dayText(date::today() + 30))})
        EXPECT_TRUE(offerText.contains(expected)) << expected.toStdString();
    // After a look at the preview the dialog stays for another print.
    ASSERT_NE(gui.findWindow(QStringLiteral("Nabídka")), 0);
    // With preview on, the dialog stays open after the print, so it is cancelled here.
    EXPECT_EQ(gui.press(offer, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.press(choice, QStringLiteral("Konec")), QString());
    // The test does not call finish(), so it waits for all procedure threads to end.
    rt->waitAllEnded();
}

} // namespace
} // namespace tvx::testing
