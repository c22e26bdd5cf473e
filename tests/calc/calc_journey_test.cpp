// The running program on the sample firm, scripted: a new calculation through the menu, its
// part with two items from the stock, and the part's component report read back from its PDF.
#include "journey.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)
TEST(CalcJourney, NewCalculationAndItsComponentReport)
{
    tvx::test::SampleFirmRun run;
    ASSERT_TRUE(run.install());
    ASSERT_TRUE(run.script(QStringLiteral("new_calculation.txt")));
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), run.path(QStringLiteral("out/rozpiska.pdf")),
             QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected :
         {"Rozpiska součástek", "Výrobek: Nabíječka akumulátorů", "Součást: Deska nabíječky",
          "Zesilovač TDA2030A", "Kondenzátor keramický 100n/50V", "70,00", "10,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // 2 x 35.00 + 4 x 2.50 at the cards' prices.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Cena celkem:\\s+80,00"))))
        << text.toStdString();
}
#endif

} // namespace
