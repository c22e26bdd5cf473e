// A station killed at every write of a write-off leaves the issue, its line and the card
// together: all written or none.
#include "invoice_fixture.h"

#include <QProcess>

namespace tvx::testing {
namespace {

struct Counts {
    QString Card; // the card's quantity
    std::size_t Issues = 0, Lines = 0;
};

// What the data directory `dir` holds after a run (the first open undoes a half-done change).
Counts countsIn(const QString& dir)
{
    const QString here = QDir::currentPath();
    EXPECT_TRUE(QDir::setCurrent(dir));
    dict::closeThreadFiles();
    Counts c;
    c.Card = stored(FileId::SOU2_DAT).at(0).at("MNOZSTVI");
    c.Issues = stored(FileId::SKL_OUT).size();
    c.Lines = stored(FileId::POL_OUT).size();
    dict::closeThreadFiles();
    QDir::setCurrent(here);
    return c;
}

// A copy of the record files of the current directory in `dir`.
void copyFilesTo(const QString& dir)
{
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString& name : QDir().entryList({QStringLiteral("*.TPS")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(name, QDir(dir).filePath(name))) << name.toStdString();
}

int run(const QString& dir, int crashAt, QString* out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TVX_WRITEOFF_STATION), {dir, QString::number(crashAt)});
    EXPECT_TRUE(p.waitForFinished(60000));
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitCode();
}

TEST_F(InvoiceTest, AWriteOffKilledAtAnyWriteLeavesIssueLineAndCardTogether)
{
    put(FileId::SOU2_DAT,
        {{{"KOD", "4"}, {"NAZEV", "Rezistor"}, {"CISLO_SKLADU", "1"}, {"MNOZSTVI", "5"}}});
    put(FileId::SKL_OUT, {{{"KOD", "1"}, {"ODBERATEL", "2"}}});
    put(FileId::POL_OUT, {});
    dict::closeThreadFiles();
    rt.reset(); // the files go to other processes now

    ASSERT_NO_FATAL_FAILURE(copyFilesTo(QStringLiteral("full")));
    QString out;
    ASSERT_EQ(run(QStringLiteral("full"), 0, &out), 0) << out.toStdString();
    ASSERT_TRUE(out.startsWith(QStringLiteral("ops "))) << out.toStdString();
    const int steps = out.mid(4).toInt();
    ASSERT_GT(steps, 3);
    const Counts done = countsIn(QStringLiteral("full"));
    EXPECT_EQ(done.Card, QStringLiteral("0.00"));
    EXPECT_EQ(done.Issues, 2u);
    EXPECT_EQ(done.Lines, 1u);

    bool sawNone = false, sawAll = false;
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("died at step " + std::to_string(k) + " of " + std::to_string(steps));
        const QString dir = QStringLiteral("k%1").arg(k);
        ASSERT_NO_FATAL_FAILURE(copyFilesTo(dir));
        ASSERT_EQ(run(dir, k), 9) << "the station did not die where asked";
        const Counts c = countsIn(dir);
        const bool none = c.Card == u"5.00" && c.Issues == 1 && c.Lines == 0;
        const bool all = c.Card == u"0.00" && c.Issues == 2 && c.Lines == 1;
        EXPECT_TRUE(none || all) << c.Card.toStdString() << " " << c.Issues << " " << c.Lines;
        sawNone = sawNone || none;
        sawAll = sawAll || all;
        // A write-off after the recovery still works on what is there.
        EXPECT_EQ(run(dir, 0), none ? 0 : 10);
    }
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(sawAll);
}

} // namespace
} // namespace tvx::testing
