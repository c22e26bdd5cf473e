// The relation manager on real record files, wired from the definition tables: deletes that
// are refused, cascade or blank the dependants; changes of linking fields that follow into the
// dependants; opening and closing a cycle of relations once per pass.

#include "relmgr_fixture.h"
#include "runtime/files/Transaction.h"

#include <algorithm>

namespace tvx::testing {
namespace {

using dict::FileId;
using V = std::vector<QString>;

const QString DeleteRefusedCaption = QStringLiteral("Smazání záznamu");
const QString RetryCaption = QStringLiteral("Chyba při mazání");
const QString UpdateRefusedCaption = QStringLiteral("Chyba při změně propojených záznamů");

class RelMgr : public DataFixture {
protected:
    std::vector<QString> captions() const
    {
        std::vector<QString> c;
        for (const Shown& s : shown)
            c.push_back(s.caption);
        return c;
    }

    // Deletes the record of `id` read by `key` = `value` through its relation manager.
    int deleteRecord(FileId id, const char* key, const char* field, const QString& value)
    {
        fetch(id, key, field, value);
        const int level = rm(id).DeleteWithRelations(false);
        fm(id).Close();
        return level;
    }

    // Reads the record, lets `change` edit it and saves it through the relation manager as a
    // form does: the linking values are saved when the record is read.
    template <typename Change>
    int changeRecord(FileId id, const char* key, const char* field, const QString& value,
                     Change change)
    {
        fetch(id, key, field, value);
        rm(id).SaveLinkValues();
        change(rec(id));
        const int level = rm(id).UpdateWithRelations(true);
        fm(id).Close();
        return level;
    }

    void invoiceWithItems()
    {
        put(FileId::FAK_DAT, {{"CISLO", "1"}, {"ODBERATEL", "Alfa"}});
        put(FileId::FAK_DAT, {{"CISLO", "2"}, {"ODBERATEL", "Beta"}});
        put(FileId::POL_DAT, {{"KOD", "1"}, {"NOVY_NAZEV", "šroub"}});
        put(FileId::POL_DAT, {{"KOD", "2"}, {"NOVY_NAZEV", "matka"}});
        put(FileId::POL_DAT, {{"KOD", "1"}, {"NOVY_NAZEV", "podložka"}});
    }
};

TEST_F(RelMgr, InvoiceWithItemsIsNotDeleted)
{
    invoiceWithItems();
    EXPECT_EQ(deleteRecord(FileId::FAK_DAT, "KeyCislo", "CISLO", "1"), LevelReported);
    // The refusal, then the question whether to try again (answered "No").
    EXPECT_EQ(captions(), (V{DeleteRefusedCaption, RetryCaption}));
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"1", "2"}));
    EXPECT_EQ(column(FileId::POL_DAT, "KOD"), (V{"1", "2", "1"}));
}

TEST_F(RelMgr, InvoiceWithoutItemsIsDeleted)
{
    invoiceWithItems();
    put(FileId::FAK_DAT, {{"CISLO", "3"}});
    EXPECT_EQ(deleteRecord(FileId::FAK_DAT, "KeyCislo", "CISLO", "3"), LevelOk);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"1", "2"}));
}

TEST_F(RelMgr, DeleteAsksFirstAndNoKeepsTheRecord)
{
    put(FileId::FAK_DAT, {{"CISLO", "3"}});
    fetch(FileId::FAK_DAT, "KeyCislo", "CISLO", "3");
    EXPECT_EQ(rm(FileId::FAK_DAT).DeleteWithRelations(true), LevelDeclined);
    fm(FileId::FAK_DAT).Close();
    EXPECT_EQ(captions(), (V{QStringLiteral("Potvrzení vymazání")}));
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"3"}));
}

TEST_F(RelMgr, RetryAnsweredYesTriesTheDeleteAgain)
{
    invoiceWithItems();
    answers = {ButtonOk, ButtonYes, ButtonOk, ButtonNo};
    EXPECT_EQ(deleteRecord(FileId::FAK_DAT, "KeyCislo", "CISLO", "1"), LevelReported);
    EXPECT_EQ(captions(),
              (V{DeleteRefusedCaption, RetryCaption, DeleteRefusedCaption, RetryCaption}));
}

// A transaction that cannot be started stops the delete before anything is touched.
TEST_F(RelMgr, DeleteWithoutItsTransactionDeletesNothing)
{
    put(FileId::FAK_DAT, {{"CISLO", "3"}});
    ASSERT_EQ(fm(FileId::MJ_DAT).Open(), LevelOk);
    ASSERT_EQ(fm(FileId::MJ_DAT).EnsureUsable(2), LevelOk);
    Transaction outer; // one transaction per thread: the relation manager's cannot begin
    ASSERT_EQ(outer.add(&fm(FileId::MJ_DAT).File()), 0);
    fetch(FileId::FAK_DAT, "KeyCislo", "CISLO", "3");
    ASSERT_EQ(outer.begin(2), 0);
    EXPECT_EQ(rm(FileId::FAK_DAT).DeleteWithRelations(false), LevelReported);
    outer.rollback();
    fm(FileId::FAK_DAT).Close();
    fm(FileId::MJ_DAT).Close();
    EXPECT_EQ(captions(), (V{QStringLiteral("Transakce zrušena"), RetryCaption}));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("při zahájení transakce nad souborem")));
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"3"}));
}

// A warehouse takes its stock cards with it, and each card its receipt and issue items.
TEST_F(RelMgr, WarehouseDeleteCascadesTwice)
{
    put(FileId::SKLADY_DAT, {{"KOD", "01"}, {"NAZEV", "Hlavní"}});
    put(FileId::SKLADY_DAT, {{"KOD", "02"}, {"NAZEV", "Dílna"}});
    put(FileId::SOU2_DAT, {{"KOD", "1"}, {"CISLO_SKLADU", "01"}});
    put(FileId::SOU2_DAT, {{"KOD", "2"}, {"CISLO_SKLADU", "01"}});
    put(FileId::SOU2_DAT, {{"KOD", "3"}, {"CISLO_SKLADU", "02"}});
    put(FileId::POL_IN, {{"KOD", "10"}, {"SOUCASTKA", "1"}, {"MNOZSTVI", "5"}});
    put(FileId::POL_IN, {{"KOD", "10"}, {"SOUCASTKA", "3"}, {"MNOZSTVI", "6"}});
    put(FileId::POL_OUT, {{"KOD", "20"}, {"SOUCASTKA", "2"}, {"MNOZSTVI", "1"}});
    put(FileId::POL_OUT, {{"KOD", "20"}, {"SOUCASTKA", "1"}, {"MNOZSTVI", "2"}});
    put(FileId::POL_OUT, {{"KOD", "21"}, {"SOUCASTKA", "3"}, {"MNOZSTVI", "3"}});

    EXPECT_EQ(deleteRecord(FileId::SKLADY_DAT, "KeyKod", "KOD", "01"), LevelOk);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(column(FileId::SKLADY_DAT, "KOD"), (V{"02"}));
    EXPECT_EQ(column(FileId::SOU2_DAT, "KOD"), (V{"3"}));
    EXPECT_EQ(column(FileId::POL_IN, "SOUCASTKA"), (V{"3"}));
    EXPECT_EQ(column(FileId::POL_OUT, "SOUCASTKA"), (V{"3"}));
}

TEST_F(RelMgr, AddressWithContactIsKeptUntilTheContactIsGone)
{
    put(FileId::ADR_DAT, {{"KOD", "4"}, {"NAZEV", "Gama s.r.o."}});
    put(FileId::VIZ_DAT, {{"KOD", "4"}, {"PRIJMENI", "Malá"}});
    EXPECT_EQ(deleteRecord(FileId::ADR_DAT, "KeyKod", "KOD", "4"), LevelReported);
    EXPECT_EQ(captions(), (V{DeleteRefusedCaption, RetryCaption}));
    EXPECT_EQ(column(FileId::ADR_DAT, "KOD"), (V{"4"}));

    shown.clear();
    EXPECT_EQ(deleteRecord(FileId::VIZ_DAT, "KeyKód", "KOD", "4"), LevelOk);
    EXPECT_EQ(deleteRecord(FileId::ADR_DAT, "KeyKod", "KOD", "4"), LevelOk);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(column(FileId::ADR_DAT, "KOD").empty());
}

class RelMgrUsers : public RelMgr {
protected:
    void SetUp() override
    {
        RelMgr::SetUp();
        // The users' file comes with the installation: the program never creates it.
        ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
        put(FileId::USER_DAT, {{"KOD", "5"}, {"JMENO", "Novák"}});
        put(FileId::USER_DAT, {{"KOD", "6"}, {"JMENO", "Dvořák"}});
        put(FileId::FAK_DAT, {{"CISLO", "1"}, {"VYSTAVIL", "Novák"}});
        put(FileId::FAK_DAT, {{"CISLO", "2"}, {"VYSTAVIL", "Dvořák"}});
        put(FileId::FAK_DAT, {{"CISLO", "3"}, {"VYSTAVIL", "Novák"}});
        put(FileId::SKL_IN, {{"KOD", "1"}, {"VYSTAVIL", "Novák"}});
        put(FileId::PAR_DAT, {{"CISLO", "1"}, {"VYSTAVIL", "5"}});
        put(FileId::PAR_DAT, {{"CISLO", "2"}, {"VYSTAVIL", "6"}});
    }
};

TEST_F(RelMgrUsers, DeletingAUserBlanksTheIssuer)
{
    EXPECT_EQ(deleteRecord(FileId::USER_DAT, "KeyJmeno", "JMENO", "Novák"), LevelOk);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(column(FileId::USER_DAT, "JMENO"), (V{"Dvořák"}));
    EXPECT_EQ(column(FileId::FAK_DAT, "VYSTAVIL"), (V{"", "Dvořák", ""}));
    EXPECT_EQ(column(FileId::SKL_IN, "VYSTAVIL"), (V{""}));
    EXPECT_EQ(column(FileId::PAR_DAT, "VYSTAVIL"), (V{"0", "6"}));
    // The documents themselves stay.
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"1", "2", "3"}));
}

TEST_F(RelMgrUsers, RenamingAUserRewritesTheIssuer)
{
    EXPECT_EQ(changeRecord(FileId::USER_DAT, "KeyJmeno", "JMENO", "Novák",
                           [](dict::Record r) {
                               ASSERT_EQ(r["JMENO"].setText("Nováková"), dict::FieldStatus::Ok);
                           }),
              LevelOk);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(column(FileId::FAK_DAT, "VYSTAVIL"), (V{"Nováková", "Dvořák", "Nováková"}));
    EXPECT_EQ(column(FileId::SKL_IN, "VYSTAVIL"), (V{"Nováková"}));
    EXPECT_EQ(column(FileId::PAR_DAT, "VYSTAVIL"), (V{"5", "6"}));
}

// The name key ignores case, so "NOVÁK" sits among "Novák"'s documents; it is another user's
// name and is left alone.
TEST_F(RelMgrUsers, OnlyExactNamesAreLinked)
{
    put(FileId::FAK_DAT, {{"CISLO", "4"}, {"VYSTAVIL", "NOVÁK"}});
    EXPECT_EQ(deleteRecord(FileId::USER_DAT, "KeyJmeno", "JMENO", "Novák"), LevelOk);
    EXPECT_EQ(column(FileId::FAK_DAT, "VYSTAVIL"), (V{"", "Dvořák", "", "NOVÁK"}));
}

TEST_F(RelMgr, DeletingACashReceiptBlanksItsItems)
{
    put(FileId::PAR_DAT, {{"CISLO", "7"}});
    put(FileId::PAR_DAT, {{"CISLO", "8"}});
    put(FileId::POL_PAR, {{"CISLO", "7"}, {"NAZEV", "káva"}});
    put(FileId::POL_PAR, {{"CISLO", "8"}, {"NAZEV", "čaj"}});
    put(FileId::POL_PAR, {{"CISLO", "7"}, {"NAZEV", "cukr"}});
    EXPECT_EQ(deleteRecord(FileId::PAR_DAT, "KeyCislo", "CISLO", "7"), LevelOk);
    EXPECT_EQ(column(FileId::PAR_DAT, "CISLO"), (V{"8"}));
    EXPECT_EQ(column(FileId::POL_PAR, "CISLO"), (V{"0", "8", "0"}));
    EXPECT_EQ(column(FileId::POL_PAR, "NAZEV"), (V{"káva", "čaj", "cukr"}));
}

TEST_F(RelMgr, RenumberingAnInvoiceRenumbersItsItems)
{
    invoiceWithItems();
    EXPECT_EQ(changeRecord(
                  FileId::FAK_DAT, "KeyCislo", "CISLO", "1",
                  [](dict::Record r) { ASSERT_EQ(r["CISLO"].setInt(10), dict::FieldStatus::Ok); }),
              LevelOk);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"10", "2"}));
    EXPECT_EQ(column(FileId::POL_DAT, "KOD"), (V{"10", "2", "10"}));
}

// One session: a delete that only looks at the items, then a renumbering that rewrites them.
// The items read during the first transaction must not disturb the second.
TEST_F(RelMgr, DeleteThenRenumberInOneSession)
{
    invoiceWithItems();
    put(FileId::FAK_DAT, {{"CISLO", "3"}});
    fetch(FileId::FAK_DAT, "KeyCislo", "CISLO", "3");
    EXPECT_EQ(rm(FileId::FAK_DAT).DeleteWithRelations(false), LevelOk);
    fm(FileId::FAK_DAT).Close();
    EXPECT_EQ(changeRecord(
                  FileId::FAK_DAT, "KeyCislo", "CISLO", "1",
                  [](dict::Record r) { ASSERT_EQ(r["CISLO"].setInt(10), dict::FieldStatus::Ok); }),
              LevelOk);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(column(FileId::POL_DAT, "KOD"), (V{"10", "2", "10"}));
}

// A change the field checks refuse is shown by the check and leaves the stored record alone.
TEST_F(RelMgr, RefusedFieldLeavesTheRecord)
{
    put(FileId::POL_DAT, {{"KOD", "1"}, {"SLEVA", "10"}});
    EXPECT_EQ(changeRecord(
                  FileId::POL_DAT, "KeyKod", "KOD", "1",
                  [](dict::Record r) { ASSERT_EQ(r["SLEVA"].setInt(101), dict::FieldStatus::Ok); }),
              LevelQuestion);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Zadané číslo musí být v rozsahu 0 .. 100."));
    EXPECT_EQ(column(FileId::POL_DAT, "SLEVA"), (V{"10"}));
}

// A renumbering that a dependant cannot take (an item number holds at most 99999) fails as a
// whole: the invoice keeps its number on disk and in the buffer, no item is half renumbered.
TEST_F(RelMgr, FailedCascadePutsEverythingBack)
{
    invoiceWithItems();
    fetch(FileId::FAK_DAT, "KeyCislo", "CISLO", "1");
    rm(FileId::FAK_DAT).SaveLinkValues();
    ASSERT_EQ(rec(FileId::FAK_DAT)["CISLO"].setInt(100000), dict::FieldStatus::Ok);
    EXPECT_NE(rm(FileId::FAK_DAT).UpdateWithRelations(true), LevelOk);
    EXPECT_EQ(rec(FileId::FAK_DAT)["CISLO"].toInt(), 1);
    fm(FileId::FAK_DAT).Close();
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"1", "2"}));
    EXPECT_EQ(column(FileId::POL_DAT, "KOD"), (V{"1", "2", "1"}));
}

// Every file reachable from the warehouses (the cards point back at them) is opened once by a
// pass and closed once by the next.
TEST_F(RelMgr, CycleIsOpenedAndClosedOncePerPass)
{
    ASSERT_EQ(rm(FileId::SKLADY_DAT).OpenRelated(), LevelOk);
    EXPECT_EQ(fm(FileId::SKLADY_DAT).Opened, 1);
    EXPECT_EQ(fm(FileId::SOU2_DAT).Opened, 1);
    for (int i = 0; i < dict::FileCount; ++i)
        EXPECT_LE(fm(static_cast<FileId>(i)).Opened, 1) << dict::decl(FileId(i)).label;
    rm(FileId::SKLADY_DAT).CloseRelated();
    for (int i = 0; i < dict::FileCount; ++i)
        EXPECT_EQ(fm(static_cast<FileId>(i)).Opened, 0) << dict::decl(FileId(i)).label;
}

// A second pass of the same manager must not be taken for the first one.
TEST_F(RelMgr, EveryPassVisitsAgain)
{
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(rm(FileId::SKLADY_DAT).OpenRelated(), LevelOk);
        EXPECT_EQ(fm(FileId::SOU2_DAT).Opened, 1);
        rm(FileId::SKLADY_DAT).CloseRelated();
        EXPECT_EQ(fm(FileId::SOU2_DAT).Opened, 0);
    }
}

} // namespace
} // namespace tvx::testing
