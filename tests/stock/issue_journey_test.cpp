// The running program on the sample firm: a new issue to a customer through the menu, the
// stock list showing the card lowered, and the German delivery note with prices saved as PDF
// and read back with pdftotext.
#include "journey.h"
#include "pdf_pages.h"

namespace tvx::testing {
namespace {

#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)
// A value of the sample data, read with the sqlite3 tool as an administrator would.
QString query(const tvx::test::SampleFirmRun& run, const QString& file, const QString& sql)
{
    return runTool(QStringLiteral("sqlite3"), {run.dataDir() + u'/' + file, sql}).trimmed();
}

TEST(IssueJourney, ANewIssueLowersTheCardAndItsGermanNoteReadsBackWithTheTotal)
{
    tvx::test::SampleFirmRun run;
    ASSERT_TRUE(run.install());
    // A laboratory supply of the main warehouse: 2 pieces at its base price, VAT 21 %.
    const QString card = QStringLiteral("61");
    const QStringList c =
        query(run, QStringLiteral("SOU2_DAT.TPS"),
              QStringLiteral("select NAZEV, MNOZSTVI, CENA, DPH from SOU2_DAT where KOD=") + card)
            .split(u'|');
    ASSERT_EQ(c.size(), 4);
    const double onHand = c[1].toDouble();
    const double price = c[2].toDouble();
    ASSERT_GE(onHand, 2);
    ASSERT_EQ(c[3], QStringLiteral("21"));
    const long long issuesBefore =
        query(run, QStringLiteral("SKL_OUT.TPS"), QStringLiteral("select count(*) from SKL_OUT"))
            .toLongLong();
    const long long toTiger =
        query(run, QStringLiteral("SKL_OUT.TPS"),
              QStringLiteral("select count(*) from SKL_OUT where ODBERATEL=14"))
            .toLongLong();

    QFile in(QStringLiteral(TVX_JOURNEY_DIR "/issue_to_a_customer.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QString script = QString::fromUtf8(in.readAll());
    auto quantity = [](double q) { return QString::number(q, 'f', 2).replace(u'.', u','); };
    script.replace(QStringLiteral("${CARD}"), card)
        .replace(QStringLiteral("${NAME}"), c[0])
        .replace(QStringLiteral("${ONHAND}"), quantity(onHand))
        .replace(QStringLiteral("${LEFT}"), quantity(onHand - 2))
        .replace(QStringLiteral("${ROW}"), QStringLiteral("1"));
    ASSERT_TRUE(run.scriptText(script));

    EXPECT_EQ(query(run, QStringLiteral("SOU2_DAT.TPS"),
                    QStringLiteral("select MNOZSTVI from SOU2_DAT where KOD=") + card)
                  .toDouble(),
              onHand - 2);
    EXPECT_EQ(query(run, QStringLiteral("SKL_OUT.TPS"),
                    QStringLiteral("select count(*) from SKL_OUT where ODBERATEL=14"))
                  .toLongLong(),
              toTiger + 1);
    EXPECT_EQ(
        query(run, QStringLiteral("SKL_OUT.TPS"), QStringLiteral("select count(*) from SKL_OUT"))
            .toLongLong(),
        issuesBefore + 1);

    const QString text = pdfText(run.path(QStringLiteral("out/lieferschein.pdf")));
    for (const char* t :
         {"LIEFERSCHEIN", "Lieferant", "Kunde", "Pivovar \"U Tygra\" s.r.o.", "Bezeichnung",
          "Menge", "Einzelpreis", "Serien-Nr.", "SN 2026-001, SN 2026-002",
          "Summe netto:", "MwSt. 21 %:", "Gesamtbetrag:", "Ware erhalten:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // 2 x price, and 21 % of it to the hundredth, with the German grouping.
    const long long netCents = qRound64(price * 200);
    const long long totalCents = netCents + (netCents * 21 + 50) / 100;
    const QString total = QLocale(QLocale::German).toString(totalCents / 100.0, 'f', 2);
    EXPECT_TRUE(text.contains(total + QStringLiteral(" CZK"))) << total.toStdString();
}
#endif

} // namespace
} // namespace tvx::testing
