// The delivery notes of an issue of the sample firm, printed as the print choice prints them:
// the texts of each kind, the totals against the issue's own items and cards, the options of
// the print choice kept in the settings; the German note saved as PDF and read back.
#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "dict/Record.h"
#include "pdf_pages.h"
#include "recording_printer.h"
#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/values/Picture.h"
#include "stock/Dodaci_list.h"
#include "stock/StockIssues.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace tvx::testing {
namespace {

using dict::FileId;

// Wraps the file manager's own record buffer. Setting a field in it sets the key for the next
// fetch, and reading it after `next` or a fetch gives the current record.
dict::Record recordOf(FileId id)
{
    FileManager& fm = fileManager(id);
    return dict::Record(fm.Decl(), fm.Buffer());
}

// An issue of the sample firm with its figures worked out from the files, line by line.
struct SampleIssue {
    // Filled from the first issue row whose KOD is set; Number is also what the printed issue
    // number is built from.
    stock::IssueHeader Header;
    int Items = 0;
    // Sum of the rounded lines, price times quantity, before VAT.
    Decimal Net;
    // Net plus the VAT of each rate, each rounded once on its rate's base.
    Decimal Total;
    // Name from the address file, looked up by the issue's customer code.
    QString Customer;
};

// The first issue (in number order) made by hand with at least two items.
SampleIssue sampleIssue()
{
    SampleIssue s;
    FileManager& issues = fileManager(FileId::SKL_OUT);
    FileManager& items = fileManager(FileId::POL_OUT);
    FileManager& cards = fileManager(FileId::SOU2_DAT);
    FileManager& adr = fileManager(FileId::ADR_DAT);
    // The four files are opened together and closed together at the end.
    for (FileManager* fm : {&issues, &items, &cards, &adr}) {
        EXPECT_EQ(fm->Open(), LevelOk);
        EXPECT_EQ(fm->EnsureUsable(2), LevelOk);
    }
    const dict::Record h = recordOf(FileId::SKL_OUT);
    issues.File().setRecordOrder();
    // Stops at the first issue with at least two items, or at the end of the file. Issues that
    // carry an invoice number are skipped, and `s` is reset for each candidate so that a one-item
    // issue leaves no figures behind.
    while (s.Items < 2 && issues.File().next() == 0) {
        if (!h["CISLO_FAKTURY"].toText().trimmed().isEmpty())
            continue;
        s = {};
        s.Header.Number = static_cast<std::int32_t>(h["KOD"].toInt());
        s.Header.Customer = h["ODBERATEL"].toInt();
        s.Header.Day = static_cast<std::int32_t>(h["PRIJATO"].toInt());
        s.Header.IssuedBy = h["VYSTAVIL"].toText().trimmed();
        // Issue 12 is shown as "IS-12", the text the printed note must contain.
        s.Header.Shown = QStringLiteral("IS-") + QString::number(s.Header.Number);
        // Line totals summed per VAT rate taken from the card.
        std::map<long long, Decimal> bases;
        items.File().setRecordOrder();
        const dict::Record i = recordOf(FileId::POL_OUT);
        const dict::Record c = recordOf(FileId::SOU2_DAT);
        // Scans all items in record order and keeps those whose KOD is the issue number.
        while (items.File().next() == 0) {
            if (i["KOD"].toInt() != s.Header.Number)
                continue;
            (void)c["KOD"].setInt(i["SOUCASTKA"].toInt());
            EXPECT_EQ(cards.FetchByKeyQuiet(cards.Decl().keyIndex("KeyKod")), LevelOk);
            // Each line is rounded to two places before it is added, for example 3.333 × 3 =
            // 9.999, which becomes 10.00.
            const Decimal line = (c["CENA"].toDecimal() * i["MNOZSTVI"].toDecimal()).rounded(2);
            s.Net = s.Net + line;
            bases[c["DPH"].toInt()] = bases[c["DPH"].toInt()] + line;
            ++s.Items;
        }
        s.Total = s.Net;
        for (const auto& [rate, base] : bases)
            s.Total = s.Total + (base * Decimal(rate) / Decimal(100)).rounded(2);
    }
    (void)recordOf(FileId::ADR_DAT)["KOD"].setInt(s.Header.Customer);
    EXPECT_EQ(adr.FetchByKeyQuiet(adr.Decl().keyIndex("KeyKod")), LevelOk);
    s.Customer = recordOf(FileId::ADR_DAT)["NAZEV"].toText().trimmed();
    for (FileManager* fm : {&issues, &items, &cards, &adr})
        fm->Close();
    return s;
}

// Demo-firm tests that send every print to a printer that records what it is given.
class DeliveryNote : public DemoFirmTest {
protected:
    // Keeps the texts of each print job, and `back()` gives those of the latest job.
    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();

    // The firm's data comes first, then the settings file, then the printer. TearDown undoes these
    // in reverse and clears the globals, so no settings pass into the next test.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoFirmTest::SetUp());
        IniMgr::instance().open(QStringLiteral("tarvenix.ini"));
        print::setPrinter(printer);
    }
    void TearDown() override
    {
        print::setPrinter(nullptr);
        IniMgr::instance().close();
        glo().clear();
        DemoFirmTest::TearDown();
    }

    // Prints note `kind` of `issue` to the recording printer; returns its texts.
    QStringList printed(stock::Dodaci_list::Kind kind, const stock::IssueHeader& issue)
    {
        // Options are cleared so that neither preview nor WMF output from the settings changes
        // where the note goes.
        rt->start(QStringLiteral("PrintSklad_out"), [kind, issue] {
            stock::Dodaci_list note(kind, issue);
            note.Options = {};
            note.Run();
        });
        rt->waitAllEnded();
        // An empty list means nothing was printed, which the callers assert against.
        return printer->texts.empty() ? QStringList() : printer->texts.back();
    }
};

// `present` texts must match a printed text exactly, while `absent` ones must not occur anywhere
// inside one.
struct KindCase {
    const char* name;
    stock::Dodaci_list::Kind kind;
    QStringList present;
    QStringList absent;
};

// The German notes must lack the Czech texts and the reverse. The kinds without prices must lack
// the price texts.
const KindCase Kinds[] = {
    {"WithPrices",
     stock::Dodaci_list::WithPrices,
     {"DODACÍ LIST", "Dodavatel", "Odběratel", "Množství", "Cena/MJ",
      "Celkem s DPH:", "Zboží převzal v pořádku a bez výhrad:", "Převzal:", "Strana 1 z 1"},
     {"LIEFERSCHEIN", "Menge"}},
    {"WithoutPrices",
     stock::Dodaci_list::WithoutPrices,
     {"DODACÍ LIST", "Kategorie", "Výrobní číslo", "Záruka", "Převzal:"},
     {"Cena/MJ", "Celkem s DPH:", "Kč"}},
    {"GermanWithoutPrices",
     stock::Dodaci_list::GermanWithoutPrices,
     {"LIEFERSCHEIN", "Lieferant", "Kunde", "Menge", "Serien-Nr.", "Garantie",
      "Ware erhalten:", "Seite 1 von 1"},
     {"Einzelpreis", "Gesamtbetrag:", "DODACÍ LIST", "Převzal:", "Zboží převzal"}},
    {"GermanWithPrices",
     stock::Dodaci_list::GermanWithPrices,
     {"LIEFERSCHEIN", "Menge", "Einzelpreis", "Summe netto:", "Gesamtbetrag:", "Übergeben:"},
     {"Celkem s DPH:", "Kč"}},
};

TEST_F(DeliveryNote, EachKindPrintsItsTextsTheCustomerAndTheItems)
{
    const SampleIssue s = sampleIssue();
    ASSERT_GE(s.Items, 2);
    for (const KindCase& k : Kinds) {
        SCOPED_TRACE(k.name);
        const QStringList texts = printed(k.kind, s.Header);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.contains(s.Header.Shown));
        EXPECT_TRUE(texts.contains(s.Customer)) << s.Customer.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Ukázková firma s.r.o.")));
        // Lines are numbered 1 to Items, so Items must appear and Items + 1 must not.
        EXPECT_TRUE(texts.contains(QString::number(s.Items))) << "the last line number";
        EXPECT_FALSE(texts.contains(QString::number(s.Items + 1)));
        for (const QString& t : k.present)
            EXPECT_TRUE(texts.contains(t)) << t.toStdString();
        for (const QString& t : k.absent)
            EXPECT_TRUE(texts.filter(t).isEmpty()) << t.toStdString();
    }
}

TEST_F(DeliveryNote, TotalsAddTheCardsPricesAndTheVatOfEachRate)
{
    const SampleIssue s = sampleIssue();
    ASSERT_FALSE(s.Total.isZero());
    // The two pictures differ in one character. The Czech total ends in " Kč" and the German one
    // in " CZK".
    const QString czech =
        Picture::cached(QStringLiteral("@N-14_`2"))->format(s.Total).trimmed() + u" Kč";
    const QString german =
        Picture::cached(QStringLiteral("@N-14.`2"))->format(s.Total).trimmed() + u" CZK";
    EXPECT_TRUE(printed(stock::Dodaci_list::WithPrices, s.Header).contains(czech))
        << czech.toStdString();
    EXPECT_TRUE(printed(stock::Dodaci_list::GermanWithPrices, s.Header).contains(german))
        << german.toStdString();
}

// The three options of the print choice are the program's settings (printer choice and preview
// saved at once); with the WMF files on, a note
// goes to files named after the issue and the other two options cannot be changed.
TEST_F(DeliveryNote, PrintChoiceKeepsItsOptionsAndWritesWmfFiles)
{
    const SampleIssue s = sampleIssue();
    // The print choice works on the current issue record, so the issue is fetched by KOD before it
    // opens.
    rt->start(QStringLiteral("PrintSklad_out"), [&s] {
        FileManager& fm = fileManager(FileId::SKL_OUT);
        ASSERT_EQ(fm.Open(), LevelOk);
        (void)recordOf(FileId::SKL_OUT)["KOD"].setInt(s.Header.Number);
        ASSERT_EQ(fm.FetchByKeyQuiet(fm.Decl().keyIndex("KeyKod")), LevelOk);
        stock::PrintSklad_out();
        fm.Close();
    });
    gui.waitIdle();
    const int w = gui.findWindow(QStringLiteral("Tisk"));
    ASSERT_NE(w, 0);
    // The preview choice is written to the "Preserved" section of the settings file at once, not
    // when the window closes.
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Náhled před tiskem"), QStringLiteral("1")), QString());
    gui.waitIdle();
    EXPECT_EQ(glo().Nahled_pred_tiskem.get(), 1);
    EXPECT_EQ(IniMgr::instance().fetch(QStringLiteral("Preserved"),
                                       QStringLiteral("GLO:Nahled_pred_tiskem")),
              QStringLiteral("1"));
    // Turning WMF output on disables the preview choice.
    EXPECT_EQ(gui.choose(w, QStringLiteral(" Tisk do souboru WMF"), QStringLiteral("1")),
              QString());
    gui.waitIdle();
    const auto m = gui.window(w);
    EXPECT_FALSE(m->controls.at(gui.findControl(w, QStringLiteral(" Náhled před tiskem"))).enabled);
    EXPECT_EQ(glo().Kopie_do_WMF.get(), 1) << "the one choice every print choice shares";
    EXPECT_EQ(gui.press(w, QStringLiteral("Dodací list s cenou německy")), QString());
    gui.waitIdle();
    // The file name is VYD_, then the formatted accounting year, then the issue number padded to
    // five digits (37 becomes 00037), then _1.wmf.
    const QString year =
        Picture::cached(QStringLiteral("@N02"))->format(Decimal(glo().Ucetni_rok.get()));
    const QString file =
        QStringLiteral("VYD_%1%2_1.wmf").arg(year).arg(s.Header.Number, 5, 10, QLatin1Char('0'));
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    // With WMF on, the note goes only to the file and never to the printer.
    EXPECT_TRUE(printer->texts.empty()) << "nothing printed, no preview";
    EXPECT_EQ(gui.findWindow(QStringLiteral("Tisk")), w) << "the choice stays open";
    EXPECT_EQ(gui.press(w, QStringLiteral("Konec")), QString());
    rt->waitAllEnded();
}

TEST_F(DeliveryNote, GermanNoteSavedAsPdfReadsBackWithItsTextsAndTotal)
{
    const SampleIssue s = sampleIssue();
    // Preview is on, so the note waits in a preview window, which `savePreviewAsPdf` saves before
    // the procedure can end.
    rt->start(QStringLiteral("PrintSklad_out"), [s] {
        stock::Dodaci_list note(stock::Dodaci_list::GermanWithPrices, s.Header);
        note.Options = {};
        note.Options.Preview = true;
        note.Run();
    });
    ASSERT_TRUE(savePreviewAsPdf(gui, QStringLiteral("lieferschein.pdf")));
    rt->waitAllEnded();

    // The texts read back from the PDF must include the German labels and the German total,
    // formatted as in the totals test.
    const QString text = pdfText(QStringLiteral("lieferschein.pdf"));
    for (const char* t : {"LIEFERSCHEIN", "Lieferant", "Kunde", "Bezeichnung", "Menge",
                          "Einzelpreis", "Gesamtbetrag:", "Ware erhalten:", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    const QString total =
        Picture::cached(QStringLiteral("@N-14.`2"))->format(s.Total).trimmed() + u" CZK";
    EXPECT_TRUE(text.contains(total)) << total.toStdString() << "\n" << text.toStdString();

    // The page as a picture, for people to look at.
    keepFirstPage(QStringLiteral("lieferschein.pdf"),
                  QStringLiteral(TVX_SCREENSHOT_DIR "/dodaci_list_nemecky"));
}

} // namespace
} // namespace tvx::testing
