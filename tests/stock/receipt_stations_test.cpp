// Received items saved by other processes: a station killed at every step of an item's save
// leaves the card and the items agreeing, and two stations receiving onto one card at once
// both count.
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "scratch_dir.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace tvx::testing {
namespace {

using dict::FileId;

class ReceiptStations : public ::testing::Test {
protected:
    // Every test works inside a scratch directory, left again in TearDown.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_dir.enter()); }
    void TearDown() override
    {
        // This thread's files are closed before the directory is left.
        dict::closeThreadFiles();
        m_dir.leave();
    }

    // A fresh data directory `sub` with card 1 holding 1.00 and no items; it becomes current.
    static void fresh(const QString& sub)
    {
        dict::closeThreadFiles();
        ASSERT_TRUE(QDir().mkpath(sub));
        ASSERT_TRUE(QDir::setCurrent(sub));
        ASSERT_EQ(dict::openFile(FileId::SOU2_DAT), 0);
        ASSERT_EQ(dict::openFile(FileId::POL_IN), 0);
        RecordFile& cards = dict::threadFile(FileId::SOU2_DAT);
        cards.clearRecord();
        const dict::Record r(cards.declaration(), cards.record());
        ASSERT_EQ(r["KOD"].setInt(1), dict::FieldStatus::Ok);
        ASSERT_EQ(r["NAZEV"].setText(QStringLiteral("Odpor 10k")), dict::FieldStatus::Ok);
        ASSERT_EQ(r["MNOZSTVI"].setDecimal(Decimal(1)), dict::FieldStatus::Ok);
        ASSERT_EQ(cards.add(), 0);
        dict::closeThreadFiles();
    }
    static void leaveSub() { ASSERT_TRUE(QDir::setCurrent(QStringLiteral(".."))); }

    // Starts the station in the current directory.
    static void start(QProcess& p, const QStringList& args)
    {
        // The station runs in the current data directory and forwards its standard error. Its
        // standard output stays readable by the caller.
        p.setWorkingDirectory(QDir::currentPath());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(TVX_RECEIPT_STATION), args);
    }
    static int run(const QStringList& args, QString* out = nullptr)
    {
        QProcess p;
        start(p, args);
        // The wait allows up to 120 s. The trimmed standard output is returned through `out` when
        // it is given.
        EXPECT_TRUE(p.waitForFinished(120000));
        if (out != nullptr)
            *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return p.exitCode();
    }

    // What the files of the current directory hold: the card's quantity and maximum price,
    // the number of items and their quantities' sum.
    struct State {
        // Highest holds the card's CENA_MAX.
        Decimal Quantity, Highest, Received;
        long long Items = 0;
    };
    static State state()
    {
        // Files are reopened on every call, so what another process wrote is read afresh. Card 1
        // is fetched by its KOD, and every item is counted and its MNOZSTVI summed.
        dict::closeThreadFiles();
        State s;
        EXPECT_EQ(dict::openFile(FileId::SOU2_DAT), 0);
        EXPECT_EQ(dict::openFile(FileId::POL_IN), 0);
        RecordFile& cards = dict::threadFile(FileId::SOU2_DAT);
        RecordFile& items = dict::threadFile(FileId::POL_IN);
        const dict::Record card(cards.declaration(), cards.record());
        EXPECT_EQ(card["KOD"].setInt(1), dict::FieldStatus::Ok);
        EXPECT_EQ(cards.get(0), 0);
        s.Quantity = card["MNOZSTVI"].toDecimal();
        s.Highest = card["CENA_MAX"].toDecimal();
        const dict::Record item(items.declaration(), items.record());
        items.setRecordOrder();
        while (items.next() == 0) {
            ++s.Items;
            s.Received += item["MNOZSTVI"].toDecimal();
        }
        dict::closeThreadFiles();
        return s;
    }

private:
    ScratchDir m_dir;
};

TEST_F(ReceiptStations, KilledAtEveryStepOfAnItemSaveLeavesCardAndItemAgreeing)
{
    ASSERT_NO_FATAL_FAILURE(fresh(QStringLiteral("full")));
    QString out;
    // Crash point 0 runs a full save with nothing killed and reports the count of file steps as
    // "ops n". More than 3 steps are expected.
    ASSERT_EQ(run({QStringLiteral("item"), QStringLiteral("0")}, &out), 0) << out.toStdString();
    ASSERT_TRUE(out.startsWith(QStringLiteral("ops "))) << out.toStdString();
    const int steps = out.mid(4).toInt();
    ASSERT_GT(steps, 3);
    RecordProperty("steps", steps);
    const State full = state();
    // 1 + 2.5 = 3.5 on the card, with one item stored.
    EXPECT_EQ(full.Quantity, *Decimal::parse("3.5"));
    EXPECT_EQ(full.Items, 1);
    leaveSub();

    bool sawBefore = false;
    bool sawAfter = false;
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("died at step " + std::to_string(k) + " of " + std::to_string(steps));
        ASSERT_NO_FATAL_FAILURE(fresh(QStringLiteral("k%1").arg(k)));
        // Each k runs in its own fresh subdirectory "k<k>". The station must exit with code 9,
        // taken as dying at step k.
        ASSERT_EQ(run({QStringLiteral("item"), QString::number(k)}), 9)
            << "the station did not die where asked";
        const State s = state();
        // The card holds exactly what it held before plus what the items say.
        EXPECT_EQ(s.Quantity, Decimal(1) + s.Received);
        // CENA_MAX is zero exactly when no item was stored, so the card's price and its items
        // agree at every step.
        EXPECT_EQ(s.Highest.isZero(), s.Items == 0);
        sawBefore = sawBefore || s.Items == 0;
        sawAfter = sawAfter || s.Items == 1;
        leaveSub();
    }
    // Across all k, some runs must leave the item absent and some present, so both outcomes are
    // exercised.
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);
}

TEST_F(ReceiptStations, TwoStationsReceivingOntoOneCardBothCount)
{
    ASSERT_NO_FATAL_FAILURE(fresh(QStringLiteral("two")));
    constexpr int Each = 25;
    QProcess a;
    QProcess b;
    // Both stations run at once on card 1, under receipts 1 and 2, with 25 items of 1.00 each.
    start(a, {QStringLiteral("items"), QString::number(Each), QStringLiteral("1")});
    start(b, {QStringLiteral("items"), QString::number(Each), QStringLiteral("2")});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardOutput().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardOutput().toStdString();
    const State s = state();
    // 50 items in all, and the card holds 1 + 2 × 25 = 51, so no save by either station was lost.
    EXPECT_EQ(s.Items, 2 * Each);
    EXPECT_EQ(s.Quantity, Decimal(1 + 2 * Each));
    leaveSub();
}

} // namespace
} // namespace tvx::testing
