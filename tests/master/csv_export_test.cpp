// The address book's CSV export read back as other programs read it (Python's csv module,
// semicolons between values): the sample firm's cards field for field, values with quotes,
// separators, line breaks and Czech letters in both encodings, letters Windows-1250 has not,
// an empty book, a failed write, "Storno" mid-way, and the dialog's documents folder.

#include "csv_reader.h"
#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "dict/Record.h"
#include "documents_dir.h"
#include "master/Export_Adresy_To_CSV.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <future>

namespace tvx::testing {
namespace {

using dict::FileId;
using master::CsvFile;
using master::Export_Adresy_To_CSV;

// The 13 ADR_DAT fields in the export's column order. cardsInFile builds its expected rows from
// them.
constexpr const char* Fields[] = {"NAZEV", "ULICE", "MESTO",  "PSC", "STAT", "TELEFON1", "TELEFON2",
                                  "FAX",   "MOBIL", "E_MAIL", "WWW", "ICO",  "DIC"};

// The cards of ADR_DAT in record order, as the export's rows should read.
std::vector<QStringList> cardsInFile()
{
    std::vector<QStringList> rows;
    FileManager& fm = fileManager(FileId::ADR_DAT);
    EXPECT_EQ(fm.Open(), LevelOk);
    EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
    fm.File().setRecordOrder();
    // Bound once to the buffer, the Record reads each record that next() loads.
    const dict::Record r(fm.Decl(), fm.Buffer());
    while (fm.File().next() == 0) {
        QStringList row;
        for (const char* f : Fields)
            row.append(r[f].toText());
        rows.push_back(row);
    }
    fm.Close();
    return rows;
}

// Adds a card with `name` and `street` to ADR_DAT.
void addCard(long long code, const QString& name, const QString& street)
{
    FileManager& fm = fileManager(FileId::ADR_DAT);
    ASSERT_EQ(fm.Open(), LevelOk);
    ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
    // After clearRecord, every field other than KOD, NAZEV and ULICE is empty.
    fm.File().clearRecord();
    dict::Record r(fm.Decl(), fm.Buffer());
    ASSERT_EQ(r["KOD"].setInt(code), dict::FieldStatus::Ok);
    ASSERT_EQ(r["NAZEV"].setText(name), dict::FieldStatus::Ok);
    ASSERT_EQ(r["ULICE"].setText(street), dict::FieldStatus::Ok);
    ASSERT_EQ(fm.File().add(), 0);
    fm.Close();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened, so a missing file fails the byte
    // checks.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using CsvExportTest = DemoFirmTest;

TEST_F(CsvExportTest, TheSampleAddressBookReadsBackCardForCard)
{
    const QString path = QStringLiteral("adresar.csv");
    ASSERT_EQ(Export_Adresy_To_CSV().Write(path, CsvFile::Encoding::Windows1250), QString());
    const std::vector<QStringList> rows = readCsv(path, QStringLiteral("cp1250"));
    const std::vector<QStringList> cards = cardsInFile();
    // One extra row for the header line.
    ASSERT_EQ(rows.size(), cards.size() + 1);
    EXPECT_EQ(rows.front(), Export_Adresy_To_CSV::Header);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), 13) << i;
        // Row 0 is the header, so row i is compared with card i - 1.
        EXPECT_EQ(rows[i], cards[i - 1]) << i;
    }
    const auto tiger = std::find_if(rows.begin(), rows.end(), [](const QStringList& r) {
        return r.value(0) == QStringLiteral("Pivovar \"U Tygra\" s.r.o.");
    });
    EXPECT_NE(tiger, rows.end()) << "the quotes in the name stay inside the value";
    // Czech letters are single Windows-1250 bytes: "č" is 0xE8, and there is no mark.
    const QByteArray raw = bytesOf(path);
    EXPECT_TRUE(raw.startsWith("\"N\xE1zev\";\"Ulice\";\"M\xECsto\";\"PS\xC8\""));
    // Lines end with CRLF.
    EXPECT_TRUE(raw.contains("\r\n"));
}

TEST_F(CsvExportTest, AnEmptyAddressBookGivesTheHeaderLineOnly)
{
    FileManager& fm = fileManager(FileId::ADR_DAT);
    ASSERT_EQ(fm.Open(), LevelOk);
    ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
    fm.File().setRecordOrder();
    // The ASSERT stops at the first failed delete; otherwise every card is removed.
    while (fm.File().next() == 0)
        ASSERT_EQ(fm.File().deleteRecord(), 0);
    fm.Close();
    ASSERT_EQ(
        Export_Adresy_To_CSV().Write(QStringLiteral("prazdny.csv"), CsvFile::Encoding::Windows1250),
        QString());
    EXPECT_EQ(readCsv(QStringLiteral("prazdny.csv"), QStringLiteral("cp1250")),
              std::vector<QStringList>{Export_Adresy_To_CSV::Header});
}

// Values that break a naive writer, in both encodings.
TEST_F(CsvExportTest, QuotesSeparatorsLineBreaksAndCzechLettersSurvive)
{
    struct Case {
        const char* name;
        const char* street;
    };
    // The values hold embedded quotes, the semicolon separator, commas and a line break. One value
    // is only two quotes, one ends in a quote and one starts with spaces.
    const Case cases[] = {
        {"Firma \"Na rohu\", s.r.o.", "Dlouhá 5; 2. patro"},
        {"\"\"", "Řečkovice, \"U Lípy\""},
        {"Příliš žluťoučký kůň", "první řádek\ndruhý řádek"},
        {"Žluťoučký kůň; \"Pěl\" ódy", "Úpická 1, Čáslav"},
        {"Konec uvozovkou\"", "  mezery vpředu"},
    };
    // The pre-increment gives the added cards codes 901 to 905.
    long long code = 900;
    for (const Case& c : cases)
        addCard(++code, QString::fromUtf8(c.name), QString::fromUtf8(c.street));
    struct Encoding {
        CsvFile::Encoding kind;
        const char* python;
    };
    // Both encodings write the same path, so the second run overwrites the first file.
    for (const Encoding e : {Encoding{CsvFile::Encoding::Windows1250, "cp1250"},
                             Encoding{CsvFile::Encoding::Utf8, "utf-8-sig"}}) {
        const QString path = QStringLiteral("tricky.csv");
        ASSERT_EQ(Export_Adresy_To_CSV().Write(path, e.kind), QString()) << e.python;
        const std::vector<QStringList> rows = readCsv(path, QString::fromLatin1(e.python));
        // The sample firm's cards and the five added cards, plus the header line.
        ASSERT_EQ(rows.size(), cardsInFile().size() + 1) << e.python;
        for (const Case& c : cases) {
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const QStringList& r) {
                return r.value(0) == QString::fromUtf8(c.name);
            });
            ASSERT_NE(row, rows.end()) << c.name << " in " << e.python;
            EXPECT_EQ(row->size(), 13);
            EXPECT_EQ(row->value(1), QString::fromUtf8(c.street)) << e.python;
        }
        // Only the UTF-8 file starts with the UTF-8 byte order mark.
        EXPECT_EQ(bytesOf(path).startsWith("\xEF\xBB\xBF"), e.kind == CsvFile::Encoding::Utf8);
    }
}

// Windows-1250 has no "ñ", "Ø" or "ﬁ": they come out as their nearest letters and are
// counted; a value in Chinese has no nearest letters and stops the file naming the record.
// (The cards themselves hold Windows-1250; these come from values an export computes.)
TEST_F(CsvExportTest, LettersWindows1250HasNotAreNeverDroppedSilently)
{
    const QStringList header{QStringLiteral("Název"), QStringLiteral("Ulice")};
    {
        // CsvFile is used directly: Begin, Add for each row, then Finish, and each returns an
        // empty string on success. The block ends the object before the file is read back.
        CsvFile file(QStringLiteral("blizke.csv"), CsvFile::Encoding::Windows1250);
        ASSERT_EQ(file.Begin(), QString());
        ASSERT_EQ(file.Add(header), QString());
        ASSERT_EQ(file.Add({QStringLiteral("Peña Ørsted ﬁrma"), QStringLiteral("Žluťoučký kůň")}),
                  QString());
        ASSERT_EQ(file.Finish(), QString());
        // Three characters are replaced. The ligature is replaced by two letters but counts once,
        // giving "firma".
        EXPECT_EQ(file.replaced(), 3);
    }
    EXPECT_EQ(readCsv(QStringLiteral("blizke.csv"), QStringLiteral("cp1250")),
              (std::vector<QStringList>{
                  header, {QStringLiteral("Pena Orsted firma"), QStringLiteral("Žluťoučký kůň")}}));

    for (const CsvFile::Encoding e : {CsvFile::Encoding::Windows1250, CsvFile::Encoding::Utf8}) {
        const bool utf8 = e == CsvFile::Encoding::Utf8;
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1250");
        QString why;
        {
            CsvFile file(QStringLiteral("cizi.csv"), e);
            ASSERT_EQ(file.Begin(), QString());
            why = file.Add(header);
            // Each call is made only while no message has been returned, so `why` holds the first
            // failure.
            if (why.isEmpty())
                why = file.Add({QStringLiteral("北京贸易"), QStringLiteral("Dlouhá 1")});
            if (why.isEmpty())
                why = file.Finish();
        }
        if (utf8) { // UTF-8 holds every letter
            EXPECT_EQ(why, QString());
            EXPECT_EQ(
                readCsv(QStringLiteral("cizi.csv"), QStringLiteral("utf-8-sig")).back().value(0),
                QStringLiteral("北京贸易"));
        } else {
            // In Windows-1250, the message quotes the whole row with its values joined by ", " and
            // also quotes the row's first letter. No file is written.
            EXPECT_TRUE(why.contains(QStringLiteral("„北京贸易, Dlouhá 1“"))) << why.toStdString();
            EXPECT_TRUE(why.contains(QStringLiteral("„北“"))) << why.toStdString();
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("cizi.csv")));
        }
    }
}

// csvNumber writes a comma as the decimal separator, pads to `places` digits and adds no thousands
// separator. For example, "1234.5" with 2 places gives "1234,50"; with 0 places, "21" stays "21".
TEST(CsvNumber, CzechSpreadsheetsReadTheNumbersAsNumbers)
{
    struct Case {
        const char* value;
        int places;
        const char* text;
    };
    const Case cases[] = {
        {"0", 2, "0,00"},      {"1234.5", 2, "1234,50"},
        {"-0.05", 2, "-0,05"}, {"1000000", 2, "1000000,00"},
        {"21", 0, "21"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(master::csvNumber(*Decimal::parse(c.value), c.places),
                  QString::fromLatin1(c.text))
            << c.value;
}

// A write that cannot be made says so in Czech, naming the file, and leaves no file behind;
// an earlier export of that name stays as it was.
TEST_F(CsvExportTest, AFailedWriteSaysWhyAndLeavesNothingHalfWritten)
{
    const QString missingFolder = QStringLiteral("neni/adresar.csv");
    const QString why = Export_Adresy_To_CSV().Write(missingFolder, CsvFile::Encoding::Windows1250);
    EXPECT_TRUE(why.contains(QStringLiteral("adresar.csv"))) << why.toStdString();
    // The message names the file, and no file appears at the missing path.
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    // A folder where the file should go: everything is written, but it cannot take its place.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("slozka.csv")));
    const QString refused =
        Export_Adresy_To_CSV().Write(QStringLiteral("slozka.csv"), CsvFile::Encoding::Utf8);
    EXPECT_TRUE(refused.contains(QStringLiteral("slozka.csv"))) << refused.toStdString();
    // The folder is still there.
    EXPECT_TRUE(QFileInfo(QStringLiteral("slozka.csv")).isDir());
    // No file matching *.part is left behind, hidden files included.
    EXPECT_EQ(QDir().entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// A source that holds its 501st record back until the test has pressed "Storno".
class SlowExport : public master::CsvExport {
public:
    // The program name matches the one given to rt->start, and the test finds the window by the
    // second string. The header has one column.
    SlowExport()
        : CsvExport({QStringLiteral("Export_test"),
                     QStringLiteral("Export zkoušky"),
                     {},
                     QStringLiteral("zkouska.csv"),
                     QStringLiteral("zkouska.csv"),
                     {QStringLiteral("Číslo")}})
    {
    }
    // `reached` is set when the source reaches record 501. Next then blocks until the test sets
    // `pressed` after pressing "Storno".
    std::promise<void> reached;
    std::promise<void> pressed;

protected:
    bool Open(long long& total, QString&) override
    {
        // Reports 1000 records.
        total = 1000;
        return true;
    }
    std::optional<QStringList> Next(QString&) override
    {
        // The pre-increment makes the first row "1". The source ends after row 1000.
        if (++n_ > 1000)
            return std::nullopt;
        if (n_ == 501) {
            reached.set_value();
            pressed.get_future().wait();
        }
        return QStringList{QString::number(n_)};
    }

private:
    int n_ = 0;
};

TEST_F(CsvExportTest, StornoStopsTheRunningExportAndRemovesItsFile)
{
    // An earlier file with known bytes must survive the interrupted export.
    QFile earlier(QStringLiteral("zkouska.csv"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("\"earlier\"\r\n");
    earlier.close();

    // Shared so that the lambda running in the runtime keeps the exporter alive while the test
    // still sets its promises.
    auto exporter = std::make_shared<SlowExport>();
    std::future<void> reached = exporter->reached.get_future();
    rt->start(QStringLiteral("Export_test"), [exporter] { exporter->Run(); });
    gui.waitIdle();
    const int w = gui.findWindow(QStringLiteral("Export zkoušky"));
    ASSERT_NE(w, 0);
    EXPECT_EQ(gui.press(w, QStringLiteral("Start")), QString());
    // Waits until 500 rows have been taken, so "Storno" lands mid-way through the export.
    reached.wait();
    EXPECT_EQ(gui.press(w, QStringLiteral("Storno")), QString());
    // Released only after "Storno" has been pressed. Without this, Next would block forever.
    exporter->pressed.set_value();
    gui.waitIdle();
    const auto shown = gui.dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().text, QStringLiteral("Export byl přerušen, soubor nebyl zapsán."));
    gui.answer(QStringLiteral("OK"));
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Export zkoušky")), w) << "the dialog stays";
    gui.close(w);
    rt->waitAllEnded();
    // The earlier file is unchanged byte for byte.
    EXPECT_EQ(bytesOf(QStringLiteral("zkouska.csv")), QByteArray("\"earlier\"\r\n"));
    EXPECT_EQ(QDir().entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// The dialog as the user meets it: the file in the documents folder, its help page, the file
// dialog starting there with the proposed name, the encoding, "Start", the message with the
// whole path.
TEST_F(CsvExportTest, TheDialogWritesTheChosenFileAndSaysSo)
{
    DocumentsDir documents;
    rt->start(QStringLiteral("Export_Adresy_To_CSV"), [] { Export_Adresy_To_CSV().Run(); });
    gui.waitIdle();
    const int w = gui.findWindow(QStringLiteral("Export adresáře"));
    ASSERT_NE(w, 0);
    EXPECT_EQ(gui.value(w, QStringLiteral("Exportovat do:")).value_or(QString()).trimmed(),
              documents.file(QStringLiteral("Adresar.csv")));
    EXPECT_EQ(gui.press(w, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.helpShown().size(), 1);
    EXPECT_EQ(gui.helpShown().back().section(u'/', -1), QStringLiteral("Export_Adresy_To_CSV.htm"));
    EXPECT_EQ(gui.press(w, QStringLiteral("...")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs().front().kind, win::DialogKind::FileSave);
    // The file dialog starts in the same folder with the proposed name "adresar.csv".
    EXPECT_EQ(gui.dialogs().front().text, documents.file(QStringLiteral("adresar.csv")));
    const QString chosen = QDir::current().absoluteFilePath(QStringLiteral("vystup.csv"));
    EXPECT_EQ(gui.answer(chosen), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.value(w, QStringLiteral("Exportovat do:")).value_or(QString()).trimmed(), chosen);
    // The UTF-8 choice writes a byte order mark, so the file is read back as utf-8-sig.
    EXPECT_EQ(gui.choose(w, QStringLiteral("Kódování:"), QStringLiteral("UTF-8 (s BOM)")),
              QString());
    EXPECT_EQ(gui.press(w, QStringLiteral("Start")), QString());
    gui.waitIdle();
    const auto shown = gui.dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().caption, QStringLiteral("Hotovo"));
    EXPECT_TRUE(shown.front().text.contains(QStringLiteral("Soubor: ") + chosen))
        << shown.front().text.toStdString();
    gui.answer(QStringLiteral("OK"));
    rt->waitAllEnded();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Export adresáře")), 0);
    EXPECT_EQ(readCsv(chosen, QStringLiteral("utf-8-sig")).size(), cardsInFile().size() + 1);
    // The default target was never written.
    EXPECT_FALSE(QFileInfo::exists(documents.file(QStringLiteral("Adresar.csv"))));

    // A name without a folder is written beside the data; the message gives its whole path.
    rt->start(QStringLiteral("Export_Adresy_To_CSV"), [] { Export_Adresy_To_CSV().Run(); });
    gui.waitIdle();
    const int again = gui.findWindow(QStringLiteral("Export adresáře"));
    EXPECT_EQ(gui.type(again, QStringLiteral("Exportovat do:"), QStringLiteral("kratky.csv")),
              QString());
    EXPECT_EQ(gui.press(again, QStringLiteral("Start")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    // The message gives the absolute path under the current directory.
    EXPECT_TRUE(gui.dialogs().front().text.contains(
        QStringLiteral("Soubor: ") +
        QDir::current().absoluteFilePath(QStringLiteral("kratky.csv"))))
        << gui.dialogs().front().text.toStdString();
    gui.answer(QStringLiteral("OK"));
    rt->waitAllEnded();
}

} // namespace
} // namespace tvx::testing
