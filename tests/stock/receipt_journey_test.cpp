// Goods received through the running program: "Příjem na sklad", a new receipt with two cards
// picked from the stock list and the raised quantities in the stock list; then the receipt
// printed from the list into a PDF and read back with pdftotext.
#include "journey.h"

#include <QProcess>

namespace {

#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a text line, blanks between them squeezed to one.
QString squeezed(const QString& text)
{
    return text.simplified();
}

TEST(ReceiptJourney, TwoCardsReceivedRaiseTheStockAndPrintWithExactValues)
{
    tvx::test::SampleFirmRun run;
    ASSERT_TRUE(run.install());
    ASSERT_TRUE(run.script(QStringLiteral("receipt_of_two_cards.txt")))
        << run.errors().toStdString();

    // The receipt as the list's "&Tisk" printed it, into a PDF in place of the printer.
    const QString pdf = run.path(QStringLiteral("out/receipt.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    for (const char* part :
         {"PŘÍJMOVÝ LIST", "Příjmový list číslo:", "ELKOM Distribuce s.r.o.", "Vídeňská 1023/89",
          "Rezistor metalizovaný 0,6W 10R", "Kondenzátor keramický 100n/50V", "Převzal", "Předal",
          "Vytištěno programem TARVENIX"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    // 25 x 1.20 and 12.5 x 2.35 = 29.375: each line exact to the hundredth, and their sum.
    const QString flat = squeezed(text);
    EXPECT_TRUE(flat.contains(QStringLiteral("25,00 ks"))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("1,20"))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("30,00"))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("12,50 ks"))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("29,38"))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Pořizovací cena celkem bez DPH : 59,38")))
        << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Celkové množství: 37,50"))) << flat.toStdString();

    // The page as a picture, for people to look at.
    const QString shot = QStringLiteral(TVX_SCREENSHOT_DIR "/receipt");
    QFile::remove(shot + QStringLiteral(".pdf"));
    QFile::copy(pdf, shot + QStringLiteral(".pdf"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
             QStringLiteral("-singlefile"), pdf, shot + QStringLiteral("_page1")});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_TRUE(QFile::exists(shot + QStringLiteral("_page1.png")));
}

#endif

} // namespace
