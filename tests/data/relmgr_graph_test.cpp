// The relation manager on small graphs of relations built by the test over real record files:
// roll-back of dependants already processed, refused changes, changes that touch no dependant,
// a driver without transactions, another station's change, quick-scan propagation, and a
// cascade killed in the middle.

#include "relmgr_fixture.h"
#include "relmgr_probe.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::testing {
namespace {

using V = std::vector<QString>;

// Counts the passes over dependants, then does the real work.
class SpyRM : public RelationManager {
public:
    // Counts calls of UpdateDependants; the tests reset it before each case, so it holds the
    // passes of one save.
    int updates = 0;
    int deletes = 0;
    int killAtDelete = 0; // > 0: the process dies at this call of DeleteDependants

    // Counted before the base class runs, so a pass that then fails still counts.
    int UpdateDependants(int hisKey, LinkFields& link, int mode) override
    {
        ++updates;
        return RelationManager::UpdateDependants(hisKey, link, mode);
    }
    int DeleteDependants(int hisKey, LinkFields& link, int mode, bool ask) override
    {
        // Counting starts at 1, so killAtDelete = 2 lets the first call through and kills on
        // entering the second, before the base class deletes anything; 0 never matches. SIGKILL
        // cannot be caught, so no destructor, rollback or close runs after it.
        if (++deletes == killAtDelete)
            ::kill(::getpid(), SIGKILL);
        return RelationManager::DeleteDependants(hisKey, link, mode, ask);
    }
};

// Builds its own relation managers and relations over the shared file managers from fm(), so put,
// fetch and column see the same files.
class RelGraph : public DataFixture {
protected:
    // Invoice 1 with two items, invoice 2 with one; `fak` relates to `pol` by number.
    void invoices(RelationManager& fak, RelationManager& pol, int updateMode)
    {
        fak.Setup(fm(FileId::FAK_DAT), true);
        pol.Setup(fm(FileId::POL_DAT), true);
        // The second argument is the rule for changes and the third the rule for deletes; the key
        // is the items' key used to find the records that match an invoice.
        fak.AddRelation(pol, updateMode, RelRestrict, key(FileId::POL_DAT, "KeyKod"));
        // AddLink follows its AddRelation and pairs the invoice's CISLO with the items' KOD.
        fak.AddLink(field(FileId::FAK_DAT, "CISLO"), field(FileId::POL_DAT, "KOD"));
        put(FileId::FAK_DAT, {{"CISLO", "1"}, {"ODBERATEL", "Alfa"}});
        put(FileId::FAK_DAT, {{"CISLO", "2"}, {"ODBERATEL", "Beta"}});
        put(FileId::POL_DAT, {{"KOD", "1"}});
        put(FileId::POL_DAT, {{"KOD", "2"}});
        // Items with KOD 1 are first and third, so the column 1, 2, 1 shows exactly which items a
        // change reached.
        put(FileId::POL_DAT, {{"KOD", "1"}});
    }
    // Reads invoice `number`, sets `name` to `value` and saves through `fak` as a form does.
    static int change(RelationManager& fak, const char* number, const char* name,
                      const QString& value)
    {
        // fetch leaves FAK_DAT open; SaveLinkValues must come after the read and before the edit,
        // so the manager holds the old linking values to compare and to find the dependants by.
        fetch(FileId::FAK_DAT, "KeyCislo", "CISLO", number);
        fak.SaveLinkValues();
        EXPECT_EQ(rec(FileId::FAK_DAT)[name].setText(value), dict::FieldStatus::Ok);
        const int level = fak.UpdateWithRelations(true);
        // Closed here because fetch left the file open.
        fm(FileId::FAK_DAT).Close();
        return level;
    }
};

// The contacts go by cascade before the job refuses the delete: the refusal takes the
// contacts' delete back with it.
TEST_F(RelGraph, RefusalRollsBackDependantsAlreadyProcessed)
{
    RelationManager adr, viz, zak;
    adr.Setup(fm(FileId::ADR_DAT), true);
    viz.Setup(fm(FileId::VIZ_DAT), true);
    zak.Setup(fm(FileId::ZAK_DAT), true);
    // Contacts cascade on both change and delete; this relation is added first, so the contacts
    // are deleted before the jobs are checked.
    adr.AddRelation(viz, RelCascade, RelCascade, key(FileId::VIZ_DAT, "KeyKód"));
    adr.AddLink(field(FileId::ADR_DAT, "KOD"), field(FileId::VIZ_DAT, "KOD"));
    // Jobs restrict deletes: job 1 points at address 4, so the delete is refused after the
    // contacts were already handled.
    adr.AddRelation(zak, RelCascade, RelRestrict, key(FileId::ZAK_DAT, "KeyOdberatel"));
    adr.AddLink(field(FileId::ADR_DAT, "KOD"), field(FileId::ZAK_DAT, "ODBERATEL"));
    put(FileId::ADR_DAT, {{"KOD", "4"}});
    put(FileId::VIZ_DAT, {{"KOD", "4"}, {"PRIJMENI", "Malá"}});
    put(FileId::VIZ_DAT, {{"KOD", "4"}, {"PRIJMENI", "Velký"}});
    put(FileId::ZAK_DAT, {{"CISLO", "1"}, {"ODBERATEL", "4"}});

    fetch(FileId::ADR_DAT, "KeyKod", "KOD", "4");
    // false asks no confirmation; LevelReported means the refusal was shown to the user.
    EXPECT_EQ(adr.DeleteWithRelations(false), LevelReported);
    fm(FileId::ADR_DAT).Close();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().caption, QStringLiteral("Smazání záznamu"));
    EXPECT_EQ(column(FileId::ADR_DAT, "KOD"), (V{"4"}));
    // Both contacts are back: the refusal undid the cascade already done.
    EXPECT_EQ(column(FileId::VIZ_DAT, "PRIJMENI"), (V{"Malá", "Velký"}));
}

TEST_F(RelGraph, OnlyChangedLinkingFieldsReachTheDependants)
{
    RelationManager fak;
    SpyRM pol;
    invoices(fak, pol, RelCascade);
    struct Case {
        const char* name;
        const char* value;
        int passes;
        V items;
    };
    // Changing ODBERATEL touches no linking field, so no pass over the items and no item changes;
    // changing CISLO from 1 to 10 makes one pass and rewrites both items with KOD 1.
    const Case cases[] = {
        {"ODBERATEL", "Omega", 0, {"1", "2", "1"}},
        {"CISLO", "10", 1, {"10", "2", "10"}},
    };
    const char* number = "1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pol.updates = 0;
        EXPECT_EQ(change(fak, number, c.name, c.value), LevelOk);
        EXPECT_EQ(pol.updates, c.passes);
        EXPECT_EQ(column(FileId::POL_DAT, "KOD"), c.items);
        // After a renumbering the invoice is found only by its new number.
        if (std::string_view(c.name) == "CISLO")
            number = c.value;
    }
    EXPECT_EQ(column(FileId::FAK_DAT, "ODBERATEL"), (V{"Omega", "Beta"}));
    // No message at all: both changes went through silently.
    EXPECT_TRUE(shown.empty());
}

// A renumbered receipt renumbers its items, and through them whatever hangs on the items'
// number: the change travels down every level.
TEST_F(RelGraph, CascadedChangeTravelsDownEveryLevel)
{
    RelationManager receipts, items, issues;
    receipts.Setup(fm(FileId::SKL_IN), true);
    items.Setup(fm(FileId::POL_IN), true);
    issues.Setup(fm(FileId::POL_OUT), true);
    // Two levels: receipt KOD to items' KOD, then items' KOD to issues' KOD, both cascading on
    // change.
    receipts.AddRelation(items, RelCascade, RelRestrict, key(FileId::POL_IN, "KeyKod"));
    receipts.AddLink(field(FileId::SKL_IN, "KOD"), field(FileId::POL_IN, "KOD"));
    items.AddRelation(issues, RelCascade, RelRestrict, key(FileId::POL_OUT, "KeyKod"));
    items.AddLink(field(FileId::POL_IN, "KOD"), field(FileId::POL_OUT, "KOD"));
    put(FileId::SKL_IN, {{"KOD", "1"}});
    put(FileId::POL_IN, {{"KOD", "1"}, {"SOUCASTKA", "7"}, {"MNOZSTVI", "1"}});
    put(FileId::POL_IN, {{"KOD", "1"}, {"SOUCASTKA", "8"}, {"MNOZSTVI", "1"}});
    put(FileId::POL_OUT, {{"KOD", "1"}, {"SOUCASTKA", "7"}, {"MNOZSTVI", "1"}});
    put(FileId::POL_OUT, {{"KOD", "2"}, {"SOUCASTKA", "7"}, {"MNOZSTVI", "1"}});

    fetch(FileId::SKL_IN, "KeyKod", "KOD", "1");
    receipts.SaveLinkValues();
    // Renumbers receipt 1 to 5.
    ASSERT_EQ(rec(FileId::SKL_IN)["KOD"].setInt(5), dict::FieldStatus::Ok);
    EXPECT_EQ(receipts.UpdateWithRelations(true), LevelOk);
    fm(FileId::SKL_IN).Close();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(column(FileId::POL_IN, "KOD"), (V{"5", "5"}));
    // The issue with KOD 1 followed its item to 5; the issue with KOD 2 has no item of that number
    // and stays.
    EXPECT_EQ(column(FileId::POL_OUT, "KOD"), (V{"5", "2"}));
}

TEST_F(RelGraph, RestrictedChangeIsPutBack)
{
    RelationManager fak, pol;
    invoices(fak, pol, RelRestrict);
    fetch(FileId::FAK_DAT, "KeyCislo", "CISLO", "1");
    fak.SaveLinkValues();
    // The items refer to invoice 1 and changes are restricted, so renumbering it to 10 must be
    // refused.
    ASSERT_EQ(rec(FileId::FAK_DAT)["CISLO"].setInt(10), dict::FieldStatus::Ok);
    EXPECT_EQ(fak.UpdateWithRelations(true), LevelReported);
    // The buffer itself is put back to the saved linking value, not only the stored record.
    EXPECT_EQ(rec(FileId::FAK_DAT)["CISLO"].toInt(), 1);
    fm(FileId::FAK_DAT).Close();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Chyba při změně propojených záznamů"));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("odkazuje soubor POL_DAT.TPS.")));
    // Neither the invoice nor its items changed on disk.
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"1", "2"}));
    EXPECT_EQ(column(FileId::POL_DAT, "KOD"), (V{"1", "2", "1"}));
}

// Without a transaction the refused change must not stay stored in the parent either.
TEST_F(RelGraph, RestrictedChangeIsPutBackWithoutTransaction)
{
    RelationManager fak, pol;
    invoices(fak, pol, RelRestrict);
    // With UseLogout off on both managers the save runs without a transaction, yet the refused
    // number must not stay stored.
    fak.UseLogout = false;
    pol.UseLogout = false;
    EXPECT_EQ(change(fak, "1", "CISLO", "10"), LevelReported);
    EXPECT_EQ(column(FileId::FAK_DAT, "CISLO"), (V{"1", "2"}));
    EXPECT_EQ(column(FileId::POL_DAT, "KOD"), (V{"1", "2", "1"}));
}

TEST_F(RelGraph, DriverWithoutTransactionsGoesOnWithoutOne)
{
    // The probe reports no transactions; fakFm is a local manager over it, not the shared one from
    // fm().
    ProbeFile probe(dict::decl(FileId::FAK_DAT));
    DefinedFileManager fakFm(FileId::FAK_DAT);
    fakFm.Init(probe, ErrorManager::ForThread());
    RelationManager fak, pol;
    fak.Setup(fakFm, true);
    pol.Setup(fm(FileId::POL_DAT), true);
    fak.AddRelation(pol, RelCascade, RelRestrict, key(FileId::POL_DAT, "KeyKod"));
    fak.AddLink(field(FileId::FAK_DAT, "CISLO"), field(FileId::POL_DAT, "KOD"));
    put(FileId::POL_DAT, {{"KOD", "1"}});
    put(FileId::POL_DAT, {{"KOD", "2"}});

    // The invoice is added through the probe directly, because put() would go through the shared
    // FAK_DAT manager instead.
    ASSERT_EQ(fakFm.Open(), LevelOk);
    ASSERT_EQ(fakFm.EnsureUsable(2), LevelOk);
    dict::Record invoice(dict::decl(FileId::FAK_DAT), fakFm.Buffer());
    probe.clearRecord();
    ASSERT_EQ(invoice["CISLO"].setInt(1), dict::FieldStatus::Ok);
    ASSERT_EQ(probe.add(), 0);
    // Saves the linking value 1 before the number is changed to 3.
    fak.SaveLinkValues();
    ASSERT_EQ(invoice["CISLO"].setInt(3), dict::FieldStatus::Ok);
    EXPECT_EQ(fak.UpdateWithRelations(true), LevelOk);
    fakFm.Close();

    // After the save the invoice's manager has UseLogout false, while the items' manager, over a
    // real file, keeps true.
    EXPECT_FALSE(fak.UseLogout);
    EXPECT_TRUE(pol.UseLogout);
    EXPECT_TRUE(shown.empty());
    // Item 1 followed its invoice to 3 even without a transaction; item 2 is untouched.
    EXPECT_EQ(column(FileId::POL_DAT, "KOD"), (V{"3", "2"}));
}

TEST_F(RelGraph, ChangeByAnotherStationIsReportedToTheForm)
{
    put(FileId::FAK_DAT, {{"CISLO", "1"}, {"ODBERATEL", "Alfa"}});
    fetch(FileId::FAK_DAT, "KeyCislo", "CISLO", "1");
    // The linking values come from this read, before the other station writes.
    rm(FileId::FAK_DAT).SaveLinkValues();
    {
        // A second file object opened Shared over the same declaration plays the other station: it
        // reads invoice 1, rewrites ODBERATEL and closes.
        auto other = makeSqliteFile(dict::decl(FileId::FAK_DAT));
        ASSERT_EQ(other->open(openmode::Shared), 0);
        dict::Record r(dict::decl(FileId::FAK_DAT), other->record());
        other->clearRecord();
        ASSERT_EQ(r["CISLO"].setInt(1), dict::FieldStatus::Ok);
        ASSERT_EQ(other->get(key(FileId::FAK_DAT, "KeyCislo")), 0);
        ASSERT_EQ(r["ODBERATEL"].setText("Jiná stanice"), dict::FieldStatus::Ok);
        ASSERT_EQ(other->put(), 0);
        other->close();
    }
    ASSERT_EQ(rec(FileId::FAK_DAT)["ODBERATEL"].setText("Moje"), dict::FieldStatus::Ok);
    // The record changed on disk since it was read, so the save is reported instead of stored.
    EXPECT_EQ(rm(FileId::FAK_DAT).UpdateWithRelations(true), LevelReported);
    // The buffer now holds the other station's values; the local edit "Moje" is lost.
    EXPECT_EQ(rec(FileId::FAK_DAT)["ODBERATEL"].toText(), QStringLiteral("Jiná stanice"));
    fm(FileId::FAK_DAT).Close();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Tyto změny nebudou zobrazeny")));
    EXPECT_EQ(column(FileId::FAK_DAT, "ODBERATEL"), (V{"Jiná stanice"}));
}

// The propagation value selects the relations followed: 1 lookups, 2 relations with a key,
// 3 all; a cycle back to the first file does not send it twice.
TEST_F(RelGraph, QuickScanFollowsTheSelectedRelations)
{
    ProbeFile rootFile(dict::decl(FileId::FAK_DAT)), lookupFile(dict::decl(FileId::USER_DAT)),
        keyedFile(dict::decl(FileId::POL_DAT));
    DefinedFileManager rootFm(FileId::FAK_DAT), lookupFm(FileId::USER_DAT),
        keyedFm(FileId::POL_DAT);
    rootFm.Init(rootFile, ErrorManager::ForThread());
    lookupFm.Init(lookupFile, ErrorManager::ForThread());
    keyedFm.Init(keyedFile, ErrorManager::ForThread());
    RelationManager root, lookup, keyed;
    root.Setup(rootFm, true);
    lookup.Setup(lookupFm, true);
    keyed.Setup(keyedFm, true);
    // The lookup has no key or link; keyed.AddLookup(root) below closes a cycle back to the root.
    root.AddLookup(lookup);
    root.AddRelation(keyed, RelCascade, RelRestrict, key(FileId::POL_DAT, "KeyKod"));
    root.AddLink(field(FileId::FAK_DAT, "CISLO"), field(FileId::POL_DAT, "KOD"));
    keyed.AddLookup(root);

    struct Case {
        int propagate;
        std::size_t root, lookup, keyed;
    };
    // Each case gives the propagation value, then how many options root, lookup and keyed receive.
    // The root always gets one; 0 reaches no other file; the cycle from keyed back to root never
    // adds a second option to the root.
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 1, 0, 1}, {3, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.propagate);
        // Cleared per case, so each count belongs to one SetQuickScan call.
        for (ProbeFile* f : {&rootFile, &lookupFile, &keyedFile})
            f->sent.clear();
        root.SetQuickScan(true, c.propagate);
        EXPECT_EQ(rootFile.sent.size(), c.root);
        EXPECT_EQ(lookupFile.sent.size(), c.lookup);
        EXPECT_EQ(keyedFile.sent.size(), c.keyed);
    }
    keyedFile.sent.clear();
    // Switching off with propagation 3 reaches the keyed file with exactly one option.
    root.SetQuickScan(false, 3);
    EXPECT_EQ(keyedFile.sent, (std::vector<std::string>{"QUICKSCAN=off"}));
}

// A warehouse delete killed between the cards: the cards and items already deleted come back
// when the files are next opened.
TEST_F(RelGraph, CascadeKilledInTheMiddleLeavesNothingDeleted)
{
    put(FileId::SKLADY_DAT, {{"KOD", "01"}});
    for (const char* card : {"1", "2", "3"}) {
        put(FileId::SOU2_DAT, {{"KOD", card}, {"CISLO_SKLADU", "01"}});
        put(FileId::POL_IN, {{"KOD", "10"}, {"SOUCASTKA", card}, {"MNOZSTVI", "1"}});
        put(FileId::POL_OUT, {{"KOD", "20"}, {"SOUCASTKA", card}, {"MNOZSTVI", "1"}});
    }
    // No file is left open when the process forks; the child opens its own.
    dict::closeThreadFiles();

    // The child runs the delete and is killed inside it; the parent then reopens the files and
    // checks them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RelationManager skl, cards;
        SpyRM in, out;
        skl.Setup(fm(FileId::SKLADY_DAT), true);
        cards.Setup(fm(FileId::SOU2_DAT), true);
        in.Setup(fm(FileId::POL_IN), true);
        out.Setup(fm(FileId::POL_OUT), true);
        // Warehouse to cards, then from each card first its issue items, then its receipt items;
        // this order decides what is already deleted when the kill comes.
        skl.AddRelation(cards, RelCascade, RelCascade, key(FileId::SOU2_DAT, "KeyCislo_skladu"));
        skl.AddLink(field(FileId::SKLADY_DAT, "KOD"), field(FileId::SOU2_DAT, "CISLO_SKLADU"));
        cards.AddRelation(out, RelCascade, RelCascade, key(FileId::POL_OUT, "KeyNazev"));
        cards.AddLink(field(FileId::SOU2_DAT, "KOD"), field(FileId::POL_OUT, "SOUCASTKA"));
        cards.AddRelation(in, RelCascade, RelCascade, key(FileId::POL_IN, "KeyNazev"));
        cards.AddLink(field(FileId::SOU2_DAT, "KOD"), field(FileId::POL_IN, "SOUCASTKA"));
        // Card 1 with its items and card 2's issue items are gone when the process dies.
        in.killAtDelete = 2;
        fetch(FileId::SKLADY_DAT, "KeyKod", "KOD", "01");
        // The result is not checked: the call does not return when the kill works.
        skl.DeleteWithRelations(false);
        ::_exit(0); // not reached when the kill works
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A signal, not the _exit(0) below the delete, must have ended the child, or the checks below
    // would test a finished delete.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed in the cascade";

    // Reading the files in the parent opens them again; every warehouse, card and item is there,
    // none half deleted.
    EXPECT_EQ(column(FileId::SKLADY_DAT, "KOD"), (V{"01"}));
    EXPECT_EQ(column(FileId::SOU2_DAT, "KOD"), (V{"1", "2", "3"}));
    EXPECT_EQ(column(FileId::POL_IN, "SOUCASTKA"), (V{"1", "2", "3"}));
    EXPECT_EQ(column(FileId::POL_OUT, "SOUCASTKA"), (V{"1", "2", "3"}));
}

} // namespace
} // namespace tvx::testing
