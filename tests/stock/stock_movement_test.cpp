// Stock movements inside a transaction: quantities, the price range, refusals that name the
// card, fresh reads, and whole documents taken back.
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"
#include "scratch_dir.h"
#include "stock/StockMovement.h"

#include <gtest/gtest.h>
#include <memory>

namespace tvx::testing {
namespace {

using dict::FileId;
using stock::StockMove;

// Shorthand for the decimal literals used throughout, e.g. dec("3.50"); the parse result is
// dereferenced directly, so tests pass only literals that parse.
Decimal dec(const char* text)
{
    return *Decimal::parse(text);
}

// Each test runs in its own scratch directory with the card, receipt-header and receipt-item files
// open for this thread. Every test starts from two cards: card 1 holding 1.00 and card 2 holding
// 0.00.
class MovementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE ends SetUp if entering the directory failed, before any file is
        // opened there.
        ASSERT_NO_FATAL_FAILURE(m_dir.enter());
        // A status of 0 from openFile counts as success, as with every file call below.
        for (FileId id : {FileId::SOU2_DAT, FileId::SKL_IN, FileId::POL_IN})
            ASSERT_EQ(dict::openFile(id), 0);
        // Tests count from these quantities. Fields not set in card(), such as the price range,
        // keep their cleared values, so card 2 starts priced 0 and 0.
        card(1, "Odpor 10k", "1.00");
        card(2, "Kondenzátor 1u", "0.00");
    }
    void TearDown() override
    {
        // The thread's files are closed before the directory is left.
        dict::closeThreadFiles();
        m_dir.leave();
    }

    // Each accessor returns the thread's one open file, so helpers and tests share its record
    // buffer, and any helper call replaces the current record.
    static RecordFile& cards() { return dict::threadFile(FileId::SOU2_DAT); }
    static RecordFile& headers() { return dict::threadFile(FileId::SKL_IN); }
    static RecordFile& items() { return dict::threadFile(FileId::POL_IN); }

    // A failed ASSERT inside this void helper returns only from the helper, not from the calling
    // test.
    static void card(int number, const char* name, const char* quantity)
    {
        RecordFile& f = cards();
        f.clearRecord();
        // The Record view maps field names onto the file's buffer, so the setters write straight
        // into the record that add() stores.
        const dict::Record r(f.declaration(), f.record());
        ASSERT_EQ(r["KOD"].setInt(number), dict::FieldStatus::Ok);
        ASSERT_EQ(r["NAZEV"].setText(QString::fromUtf8(name)), dict::FieldStatus::Ok);
        ASSERT_EQ(r["MNOZSTVI"].setDecimal(dec(quantity)), dict::FieldStatus::Ok);
        ASSERT_EQ(f.add(), 0);
    }
    // A field of card `number` as stored.
    static Decimal stored(int number, const char* field)
    {
        RecordFile& f = cards();
        f.clearRecord();
        const dict::Record r(f.declaration(), f.record());
        EXPECT_EQ(r["KOD"].setInt(number), dict::FieldStatus::Ok);
        // Looks up the card by the KeyKod key with KOD filled in; get() loads the found record
        // into the buffer that r reads. EXPECT is used because gtest's ASSERT needs a void
        // function.
        EXPECT_EQ(f.get(f.declaration().keyIndex("KeyKod")), 0);
        return r[field].toDecimal();
    }
    // One movement in a transaction of its own, committed when it succeeds.
    static StockMove inTransaction(int number, const char* change,
                                   std::optional<Decimal> price = std::nullopt)
    {
        // Only the card file takes part in the transaction.
        Transaction t;
        EXPECT_EQ(t.add(&cards()), 0);
        EXPECT_EQ(t.begin(2), 0);
        StockMove m = stock::moveStock(cards(), number, dec(change), price);
        // A refused or failed move is returned without commit, so its changes are not committed.
        if (m.ok()) {
            EXPECT_EQ(t.commit(), 0);
        }
        return m;
    }
    // Receipt `number` with items (card, quantity) written straight to the files.
    static void receipt(int number, const std::vector<std::pair<int, const char*>>& lines)
    {
        headers().clearRecord();
        const dict::Record h(headers().declaration(), headers().record());
        ASSERT_EQ(h["KOD"].setInt(number), dict::FieldStatus::Ok);
        ASSERT_EQ(headers().add(), 0);
        for (const auto& [c, quantity] : lines) {
            items().clearRecord();
            const dict::Record i(items().declaration(), items().record());
            ASSERT_EQ(i["KOD"].setInt(number), dict::FieldStatus::Ok);
            ASSERT_EQ(i["SOUCASTKA"].setInt(c), dict::FieldStatus::Ok);
            ASSERT_EQ(i["MNOZSTVI"].setDecimal(dec(quantity)), dict::FieldStatus::Ok);
            ASSERT_EQ(items().add(), 0);
        }
    }

private:
    ScratchDir m_dir;
};

TEST_F(MovementTest, ReceiptsWidenThePriceRangeAndRaiseTheQuantity)
{
    struct Case {
        const char* price;
        const char* lowest;
        const char* highest;
    };
    // From a card priced 0 and 0: the first receipt sets both, later ones widen only.
    const Case cases[] = {
        {"120.00", "120.00", "120.00"},
        {"100.00", "100.00", "120.00"},
        {"150.00", "100.00", "150.00"},
        {"130.00", "100.00", "150.00"},
    };
    // Each case receives 1 of card 2, so after the four cases its quantity is 0 + 4 = 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Trace: 120 sets both 0s to 120; 100 lowers the minimum; 150 raises the maximum; 130 lies
        // inside 100..150 and changes nothing.
        ASSERT_TRUE(inTransaction(2, "1", dec(c.price)).ok());
        EXPECT_EQ(stored(2, "CENA_MIN"), dec(c.lowest));
        EXPECT_EQ(stored(2, "CENA_MAX"), dec(c.highest));
        EXPECT_EQ(stored(2, "CENA"), Decimal(0)); // the sale price is never touched
    }
    EXPECT_EQ(stored(2, "MNOZSTVI"), Decimal(4));

    // 1.00 + 2.5 = 3.50, and the price 10 sets card 1's range.
    ASSERT_TRUE(inTransaction(1, "2.5", dec("10")).ok());
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("3.50"));
    // Taking the item back lowers the quantity; the price range stays widened.
    ASSERT_TRUE(inTransaction(1, "-2.5").ok());
    // 3.50 - 2.5 = 1.00; with no price given, the range is left at 10.
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.00"));
    EXPECT_EQ(stored(1, "CENA_MIN"), dec("10"));
}

TEST_F(MovementTest, RefusesToGoBelowZeroAndNamesTheCard)
{
    // Card 1 holds 1.00, so taking 2.5 would leave -1.50.
    const StockMove m = inTransaction(1, "-2.5");
    EXPECT_EQ(m.Outcome, StockMove::BelowZero);
    EXPECT_EQ(m.Card, 1);
    EXPECT_EQ(m.Name, QStringLiteral("Odpor 10k"));
    EXPECT_EQ(m.OnHand, dec("1"));
    // The message names both the card's number and its name.
    EXPECT_TRUE(m.message().contains(QStringLiteral("č. 1 „Odpor 10k“")))
        << m.message().toStdString();
    // The on-hand amount appears with a decimal comma.
    EXPECT_TRUE(m.message().contains(QStringLiteral("1,00"))) << m.message().toStdString();
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.00"));
    // Down to exactly zero is allowed.
    EXPECT_TRUE(inTransaction(1, "-1").ok());
    EXPECT_EQ(stored(1, "MNOZSTVI"), Decimal(0));
}

TEST_F(MovementTest, FailuresLeaveTheCardAsItWas)
{
    // No transaction: refused before anything is read or written.
    const StockMove outside = stock::issueStock(cards(), 1, dec("0.5"));
    // issueStock outside a transaction reports Failed.
    EXPECT_EQ(outside.Outcome, StockMove::Failed);
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.00"));
    // A card that does not exist.
    const StockMove missing = inTransaction(99, "1");
    EXPECT_EQ(missing.Outcome, StockMove::Failed);
    EXPECT_EQ(missing.FileError, RecordNotFound);
    EXPECT_TRUE(missing.message().contains(QStringLiteral("č. 99")))
        << missing.message().toStdString();
    // A quantity the card's field cannot hold.
    const StockMove huge = inTransaction(1, "99999999999");
    EXPECT_EQ(huge.Outcome, StockMove::Failed);
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.00"));
}

TEST_F(MovementTest, ReadsTheCardFreshNotFromAnOutdatedBuffer)
{
    // Our buffer holds the card at 1.00; then another station raises it to 5.00.
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.00"));
    // A second file on the same name stands for the other station; its record buffer is separate
    // from the one that cards() holds.
    const std::unique_ptr<RecordFile> other = makeSqliteFile(cards().declaration());
    other->setName(cards().name());
    ASSERT_EQ(other->open(), 0);
    const dict::Record r(other->declaration(), other->record());
    ASSERT_EQ(r["KOD"].setInt(1), dict::FieldStatus::Ok);
    // Reads card 1 by key 0 into the other file's buffer; the put() below writes 5 back.
    ASSERT_EQ(other->get(0), 0);
    ASSERT_EQ(r["MNOZSTVI"].setDecimal(Decimal(5)), dict::FieldStatus::Ok);
    ASSERT_EQ(other->put(), 0);

    // The move reads the card again, giving 5 + 2 = 7, not 1.00 + 2 = 3 from the stale buffer.
    ASSERT_TRUE(inTransaction(1, "2").ok());
    EXPECT_EQ(stored(1, "MNOZSTVI"), Decimal(7));
}

TEST_F(MovementTest, AnItemAndItsCardChangeAreStoredAndDeletedTogether)
{
    // Fills an item of document 5 in the item buffer; storeItem then stores the item together with
    // its card change.
    auto item = [](int c, const char* quantity, const char* price) {
        items().clearRecord();
        const dict::Record i(items().declaration(), items().record());
        EXPECT_EQ(i["KOD"].setInt(5), dict::FieldStatus::Ok);
        EXPECT_EQ(i["SOUCASTKA"].setInt(c), dict::FieldStatus::Ok);
        EXPECT_EQ(i["MNOZSTVI"].setDecimal(dec(quantity)), dict::FieldStatus::Ok);
        EXPECT_EQ(i["CENA"].setDecimal(dec(price)), dict::FieldStatus::Ok);
        return stock::storeItem(cards(), items(), stock::StockDirection::In);
    };
    // Card 1 goes from 1.00 to 3.50, and 120 raises its maximum price from 0.
    ASSERT_TRUE(item(1, "2.5", "120").ok());
    // The item's position is kept so that deleteItem can find it later.
    const std::int64_t position = items().position();
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("3.50"));
    EXPECT_EQ(stored(1, "CENA_MAX"), dec("120"));
    // An item on a card that does not exist is not stored.
    EXPECT_EQ(item(99, "1", "1").Outcome, StockMove::Failed);
    EXPECT_EQ(items().records(), 1);

    // Meanwhile 3 of the 3.50 were issued: the received item cannot be taken back.
    ASSERT_TRUE(inTransaction(1, "-3").ok());
    const StockMove refused =
        stock::deleteItem(cards(), items(), position, stock::StockDirection::In);
    EXPECT_EQ(refused.Outcome, StockMove::BelowZero);
    EXPECT_EQ(items().records(), 1);
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("0.50"));

    // Back to 3.50, so deleting the item gives 3.50 - 2.5 = 1.00.
    ASSERT_TRUE(inTransaction(1, "3").ok());
    ASSERT_TRUE(stock::deleteItem(cards(), items(), position, stock::StockDirection::In).ok());
    EXPECT_EQ(items().records(), 0);
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.00"));
    EXPECT_EQ(stored(1, "CENA_MIN"), dec("120")); // the price range stays widened
}

TEST_F(MovementTest, ReversingAReceiptRestoresEveryCardAndDeletesItAll)
{
    // Card 1 goes to 3.50 and card 2 to 4 before the receipts are written.
    ASSERT_TRUE(inTransaction(1, "2.5", dec("10")).ok());
    ASSERT_TRUE(inTransaction(2, "4", dec("20")).ok());
    // Receipt 7 holds 2.5 of card 1, and 3 + 1 = 4 of card 2 on two lines that are both reversed.
    receipt(7, {{1, "2.5"}, {2, "3"}, {2, "1"}});
    receipt(8, {{2, "0.5"}}); // another receipt: untouched

    // The document is given as its header file, item file and number 7; card 1 goes to 3.50 - 2.5
    // = 1.00 and card 2 to 4 - 4 = 0.
    ASSERT_TRUE(stock::reverseDocument(cards(), {&headers(), &items(), 7}).ok());
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.00"));
    EXPECT_EQ(stored(2, "MNOZSTVI"), Decimal(0));
    // Only receipt 8 and its single item remain.
    EXPECT_EQ(headers().records(), 1);
    EXPECT_EQ(items().records(), 1);
}

TEST_F(MovementTest, AReversalThatWouldGoBelowZeroDeletesNothing)
{
    ASSERT_TRUE(inTransaction(1, "2.5", dec("10")).ok());
    ASSERT_TRUE(inTransaction(2, "3", dec("20")).ok());
    receipt(7, {{1, "2.5"}, {2, "3"}});
    // Goods of card 2 were issued meanwhile.
    ASSERT_TRUE(inTransaction(2, "-1").ok());

    const StockMove m = stock::reverseDocument(cards(), {&headers(), &items(), 7});
    EXPECT_EQ(m.Outcome, StockMove::BelowZero);
    EXPECT_EQ(m.Card, 2);
    EXPECT_TRUE(m.message().contains(QStringLiteral("Kondenzátor 1u")))
        << m.message().toStdString();
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("3.50")); // the first item's reversal rolled back
    EXPECT_EQ(stored(2, "MNOZSTVI"), Decimal(2));
    // The refused reversal deletes neither the header nor the items.
    EXPECT_EQ(headers().records(), 1);
    EXPECT_EQ(items().records(), 2);
}

TEST_F(MovementTest, ReversingAnIssueRaisesTheCards)
{
    // The issue files are opened here because SetUp does not open them.
    for (FileId id : {FileId::SKL_OUT, FileId::POL_OUT})
        ASSERT_EQ(dict::openFile(id), 0);
    RecordFile& issues = dict::threadFile(FileId::SKL_OUT);
    RecordFile& issued = dict::threadFile(FileId::POL_OUT);
    issues.clearRecord();
    ASSERT_EQ(dict::Record(issues.declaration(), issues.record())["KOD"].setInt(3),
              dict::FieldStatus::Ok);
    ASSERT_EQ(issues.add(), 0);
    issued.clearRecord();
    const dict::Record i(issued.declaration(), issued.record());
    ASSERT_EQ(i["KOD"].setInt(3), dict::FieldStatus::Ok);
    ASSERT_EQ(i["SOUCASTKA"].setInt(1), dict::FieldStatus::Ok);
    ASSERT_EQ(i["MNOZSTVI"].setDecimal(dec("0.75")), dict::FieldStatus::Ok);
    ASSERT_EQ(issued.add(), 0);

    // Reversing an issue adds the issued amount back: 1.00 + 0.75 = 1.75.
    ASSERT_TRUE(
        stock::reverseDocument(cards(), {&issues, &issued, 3, stock::StockDirection::Out}).ok());
    EXPECT_EQ(stored(1, "MNOZSTVI"), dec("1.75"));
    EXPECT_EQ(issues.records(), 0);
    EXPECT_EQ(issued.records(), 0);
}

} // namespace
} // namespace tvx::testing
