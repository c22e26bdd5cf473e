// A backup taken while another station keeps writing receipts: every backup holds whole
// transactions only, so the receipt items and the card's quantity always agree, and a restore
// from it gives data that agree too.

#include "maint/BackupData.h"
#include "maint/RestoreData.h"
#include "maint_fixture.h"
#include "runtime/files/Transaction.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::testing {
namespace {

using BackupWhileWriting = MaintTest;

// The other station: receives one piece of card 1 per transaction (an item added, the card's
// quantity raised), for ever.
[[noreturn]] void receiveForEver()
{
    auto card = makeSqliteFile(dict::decl(FileId::SOU2_DAT));
    auto items = makeSqliteFile(dict::decl(FileId::POL_IN));
    if (card->open() != 0 || items->open() != 0)
        ::_exit(2);
    dict::Record c(card->declaration(), card->record());
    dict::Record i(items->declaration(), items->record());
    for (long long n = 1;; ++n) {
        Transaction t;
        if (t.add(card.get()) != 0 || t.add(items.get()) != 0 || t.begin(30) != 0)
            ::_exit(3);
        items->clearRecord();
        (void)i["KOD"].setInt(n);
        (void)i["SOUCASTKA"].setInt(1);
        (void)i["MNOZSTVI"].setInt(1);
        card->setRecordOrder();
        if (items->add() != 0 || card->next() != 0)
            ::_exit(4);
        (void)c["MNOZSTVI"].setInt(c["MNOZSTVI"].toInt() + 1);
        if (card->put() != 0 || t.commit() != 0)
            ::_exit(5);
    }
}

struct Stock {
    long long items = -1; // pieces received by the items
    long long card = -2;  // the card's quantity
};

Stock stockIn(const QString& dir)
{
    Stock s;
    const auto items = MaintTest::values(
        FileId::POL_IN, maint::pathIn(dir, QStringLiteral("POL_IN.TPS")), "MNOZSTVI");
    const auto card = MaintTest::values(
        FileId::SOU2_DAT, maint::pathIn(dir, QStringLiteral("SOU2_DAT.TPS")), "MNOZSTVI");
    if (items) {
        s.items = 0;
        for (long long q : *items)
            s.items += q;
    }
    if (card && card->size() == 1)
        s.card = card->front();
    return s;
}

TEST_F(BackupWhileWriting, EveryBackupHoldsWholeTransactionsAndRestoresSo)
{
    add(FileId::SOU2_DAT, {{{"KOD", 1}, {"MNOZSTVI", 0}}});
    ASSERT_EQ(dict::openFile(FileId::POL_IN), 0);
    dict::closeThreadFiles();

    const pid_t writer = ::fork();
    if (writer == 0)
        receiveForEver();
    while (stockIn(QStringLiteral(".")).card < 3)
        ::usleep(10000);

    constexpr int Backups = 4;
    for (int b = 0; b < Backups; ++b) {
        const QString dir = backupDir() + QStringLiteral("/b%1").arg(b);
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(maint::backupData(dir).complete());
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << WEXITSTATUS(status);

    long long previous = 0;
    for (int b = 0; b < Backups; ++b) {
        SCOPED_TRACE(b);
        const Stock s = stockIn(backupDir() + QStringLiteral("/b%1").arg(b));
        EXPECT_EQ(s.items, s.card);
        EXPECT_GE(s.card, previous); // the writer went on between the backups
        previous = s.card;
    }

    // The writer died inside a transaction at any moment; the restore still gives whole data.
    maint::RestoreData r(backupDir() + QStringLiteral("/b%1").arg(Backups - 1));
    ASSERT_EQ(r.check(), QString());
    for (int i = 0; i < r.count(); ++i)
        ASSERT_EQ(r.stage(i), 0) << r.name(i).toStdString();
    ASSERT_TRUE(r.commit()) << r.error().toStdString();
    const Stock restored = stockIn(QStringLiteral("."));
    EXPECT_EQ(restored.items, restored.card);
    EXPECT_EQ(restored.card, previous);
}

} // namespace
} // namespace tvx::testing
