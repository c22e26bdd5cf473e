// The view manager over real record files: order and filter expressions built from keys and
// ranges, named filters, reading with the per-row test, priming a record inside the range,
// and message 43 for a filter the view cannot take.

#include "data/ViewManager.h"
#include "relmgr_fixture.h"

#include <memory>
#include <optional>
#include <string_view>

namespace tvx::testing {
namespace {

using V = std::vector<QString>;

// Fixture for one view manager over one primary file. The id is optional so that TearDown closes
// only a file that a test opened through setUp or recorded itself.
class Views : public DataFixture {
protected:
    // A view manager over the primary file `id` (opened), with the view made on its file.
    void setUp(FileId id)
    {
        // The id is recorded before the checks, so TearDown still closes the file when Open
        // succeeded but Setup fails afterwards.
        primary = id;
        ASSERT_EQ(fm(id).Open(), LevelOk);
        // The view is built on the handle of the file just opened. The view manager is set up on
        // this view, so the view must stay alive until vm.Teardown has run.
        view = std::make_unique<View>(&fm(id).File());
        ASSERT_EQ(vm.Setup(*view, rm(id)), LevelOk);
    }
    void TearDown() override
    {
        // This order matters: the manager is torn down first, then the view it was set up on is
        // destroyed, and only then is the file closed.
        vm.Teardown();
        view.reset();
        if (primary)
            fm(*primary).Close();
        DataFixture::TearDown();
    }
    // The rows the view manager reads from the start, as the text of `name`.
    V rows(const char* name)
    {
        V values;
        vm.ResetToStart();
        // Each Next that returns LevelOk leaves its row in the primary file's record buffer, so
        // the field is read from rec(*primary). The first other level ends the list.
        while (vm.Next() == LevelOk)
            values.push_back(rec(*primary)[name].toText());
        return values;
    }

    ViewManager vm;
    std::unique_ptr<View> view;
    // Empty until setUp runs or a test sets it. TearDown closes a file only when it is set.
    std::optional<FileId> primary;
};

TEST_F(Views, OrderExpressionFollowsTheKey)
{
    struct Case {
        FileId file;
        const char* key; // nullptr: no key
        // The expected order text. A leading '-' marks a descending component, as in the settings
        // year key.
        const char* order;
        // The expected free element: the order text without its '-' sign.
        const char* freeElement;
    };
    const Case cases[] = {
        {FileId::FAK_DAT, nullptr, "", ""},
        {FileId::FAK_DAT, "KeyCislo", "FAK:CISLO", "FAK:CISLO"},
        {FileId::FAK_DAT, "KeyOdberatel", "UPPER(FAK:ODBERATEL)", "UPPER(FAK:ODBERATEL)"},
        {FileId::SETTINGS, "KeyRok", "-SET:UCETNI_ROK", "SET:UCETNI_ROK"},
    };
    // Each case gets its own file, view and manager, opened and closed inside the loop, so the
    // fixture's vm is never set up here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_EQ(fm(c.file).Open(), LevelOk);
        View v(&fm(c.file).File());
        ViewManager m;
        ASSERT_EQ(m.Setup(v, rm(c.file)), LevelOk);
        // -1 asks for an order without a key. The first case expects an empty order and
        // free-element position 0.
        m.AddSortOrder(c.key ? key(c.file, c.key) : -1);
        EXPECT_EQ(m.CurrentOrder()->Order, QString::fromUtf8(c.order));
        EXPECT_EQ(m.GetFreeElementName(), QString::fromUtf8(c.freeElement));
        EXPECT_EQ(m.GetFreeElementPosition(), c.key ? 1 : 0);
        // The expected direction is taken from the expected order. For example, "-SET:UCETNI_ROK"
        // gives 0 and "FAK:CISLO" gives 1.
        EXPECT_EQ(m.GetFreeElementAscending(), std::string_view(c.order).starts_with('-') ? 0 : 1);
        fm(c.file).Close();
    }
}

TEST_F(Views, AppendOrderExtendsOrReplaces)
{
    setUp(FileId::FAK_DAT);
    // The order starts without a key, so the first appended expression becomes the whole order.
    vm.AddSortOrder(-1);
    vm.AppendOrder("FAK:CISLO");
    EXPECT_EQ(vm.CurrentOrder()->Order, QStringLiteral("FAK:CISLO"));
    // A plain expression is added to the current order after a comma.
    vm.AppendOrder("-FAK:VYSTAVENI");
    EXPECT_EQ(vm.CurrentOrder()->Order, QStringLiteral("FAK:CISLO,-FAK:VYSTAVENI"));
    // A leading '*' replaces the whole order, and the stored text drops the star.
    vm.AppendOrder("*UPPER(FAK:ODBERATEL)");
    EXPECT_EQ(vm.CurrentOrder()->Order, QStringLiteral("UPPER(FAK:ODBERATEL)"));
}

// A name with a quote ranges the list like any other name.
TEST_F(Views, TextRangeWithAQuoteGivesAValidFilter)
{
    // Rows 1 and 3 differ only in letter case. KeyNazev and the UPPER comparison let both match,
    // while row 2 does not.
    put(FileId::ADR_DAT, {{"KOD", "1"}, {"NAZEV", "O'Brien"}});
    put(FileId::ADR_DAT, {{"KOD", "2"}, {"NAZEV", "Other"}});
    put(FileId::ADR_DAT, {{"KOD", "3"}, {"NAZEV", "o'brien"}});
    setUp(FileId::ADR_DAT);
    vm.AddSortOrder(key(FileId::ADR_DAT, "KeyNazev"));
    // The range value comes from NAZEV in the record buffer, so it is set before ApplyFilter.
    ASSERT_EQ(rec(FileId::ADR_DAT)["NAZEV"].setText("O'Brien"), dict::FieldStatus::Ok);
    vm.AddRange(field(FileId::ADR_DAT, "NAZEV"));
    vm.ApplyFilter();
    // The quote inside the literal is doubled, and both sides are wrapped in UPPER.
    EXPECT_EQ(vm.FilterText(), QStringLiteral("UPPER(ADR:NAZEV) = UPPER('O''Brien')"));
    EXPECT_EQ(rows("KOD"), (V{"1", "3"}));
    // No message was shown, so the filter was accepted.
    EXPECT_TRUE(shown.empty());
}

TEST_F(Views, PairRangeGivesOneLowerAndOneUpperBound)
{
    // Each invoice has the same value as its number and its issue day, so the CISLO column shows
    // which days passed the range.
    for (const char* day : {"100", "150", "200", "250"})
        put(FileId::FAK_DAT, {{"CISLO", day}, {"VYSTAVENI", day}});
    setUp(FileId::FAK_DAT);
    vm.AddSortOrder(key(FileId::FAK_DAT, "KeyDatum"));
    QString low = QStringLiteral("150"), high = QStringLiteral("200");
    // The two lambdas give the lower and upper bound. They capture low and high by reference, so
    // later changes are read when the range is applied again.
    vm.AddRange(
        field(FileId::FAK_DAT, "VYSTAVENI"), [&] { return low; }, [&] { return high; });
    vm.ApplyFilter();
    // Numeric bounds are written without quotes and are inclusive: 150 and 200 pass, 100 and 250
    // do not.
    EXPECT_EQ(vm.FilterText(), QStringLiteral("FAK:VYSTAVENI >= 150 AND FAK:VYSTAVENI <= 200"));
    EXPECT_EQ(rows("CISLO"), (V{"150", "200"}));

    // A changed bound re-applies the filter once.
    EXPECT_EQ(vm.ApplyRange(), 0);
    // Once high is raised to 250, the next ApplyRange reports 1. The call after it reports 0
    // because the bounds are the same again.
    high = QStringLiteral("250");
    EXPECT_EQ(vm.ApplyRange(), 1);
    EXPECT_EQ(vm.ApplyRange(), 0);
    EXPECT_EQ(rows("CISLO"), (V{"150", "200", "250"}));
}

TEST_F(Views, RemovingTheStandardFilterKeepsTheRange)
{
    // Only invoice 1 passes both the range on Jana and the filter for unpaid invoices. Invoice 2
    // is Jana's but paid.
    put(FileId::FAK_DAT, {{"CISLO", "1"}, {"VYSTAVIL", "Jana"}, {"ZAPLACENO", "0"}});
    put(FileId::FAK_DAT, {{"CISLO", "2"}, {"VYSTAVIL", "Jana"}, {"ZAPLACENO", "1"}});
    put(FileId::FAK_DAT, {{"CISLO", "3"}, {"VYSTAVIL", "Petr"}, {"ZAPLACENO", "0"}});
    setUp(FileId::FAK_DAT);
    vm.AddSortOrder(key(FileId::FAK_DAT, "KeyVystavil"));
    QString user = QStringLiteral("Jana");
    // With a single lambda, the range becomes an equality on that value.
    vm.AddRange(field(FileId::FAK_DAT, "VYSTAVIL"), [&] { return user; });
    vm.SetFilter("FAK:ZAPLACENO = '0'");
    // A second filter kept under the name FilterLocator. The expected text lists the range first,
    // then the standard filter, then the named one, and puts each filter in parentheses.
    vm.SetFilterNamed("FAK:CISLO < 100", FilterLocator);
    vm.ApplyFilter();
    EXPECT_EQ(vm.FilterText(), QStringLiteral("UPPER(FAK:VYSTAVIL) = UPPER('Jana') AND "
                                              "(FAK:ZAPLACENO = '0') AND (FAK:CISLO < 100)"));
    EXPECT_EQ(rows("CISLO"), (V{"1"}));

    // Clearing the standard filter keeps the range and the named filter, so the paid invoice 2
    // comes back.
    vm.SetFilter("");
    vm.ApplyFilter();
    EXPECT_EQ(vm.FilterText(),
              QStringLiteral("UPPER(FAK:VYSTAVIL) = UPPER('Jana') AND (FAK:CISLO < 100)"));
    EXPECT_EQ(rows("CISLO"), (V{"1", "2"}));
}

// The items of one invoice: the list is ranged by the invoice's number, and a new item gets
// that number and the item's defaults, not the values of the row last read.
TEST_F(Views, NewItemInAListOfOneInvoiceGetsItsNumber)
{
    // Two items carry link 12 and one carries 13. The invoice buffer's CISLO is set to 12 as the
    // value the relation range follows.
    put(FileId::POL_DAT, {{"KOD", "12"}, {"NOVY_NAZEV", "šroub"}});
    put(FileId::POL_DAT, {{"KOD", "13"}, {"NOVY_NAZEV", "matka"}});
    put(FileId::POL_DAT, {{"KOD", "12"}, {"NOVY_NAZEV", "podložka"}});
    ASSERT_EQ(rec(FileId::FAK_DAT)["CISLO"].setInt(12), dict::FieldStatus::Ok);
    setUp(FileId::POL_DAT);
    vm.AddSortOrder(key(FileId::POL_DAT, "KeyKod"));
    // POL:KOD takes its value from the invoice record through rm(FAK_DAT). KOD is decimal, so the
    // expected filter has no quotes.
    vm.AddRangeByRelation(field(FileId::POL_DAT, "KOD"), rm(FileId::FAK_DAT));
    vm.ApplyFilter();
    EXPECT_EQ(vm.FilterText(), QStringLiteral("POL:KOD = 12"));
    EXPECT_EQ(rows("NOVY_NAZEV"), (V{"šroub", "podložka"}));

    // After reading, the buffer holds the last item, podložka. Priming is expected to set KOD from
    // the range, put the default unit in NOVA_MJ and clear NOVY_NAZEV.
    ASSERT_EQ(vm.PrimeRecord(), LevelOk);
    EXPECT_EQ(rec(FileId::POL_DAT)["KOD"].toInt(), 12);
    EXPECT_EQ(rec(FileId::POL_DAT)["NOVA_MJ"].toText(), QStringLiteral("ks"));
    EXPECT_EQ(rec(FileId::POL_DAT)["NOVY_NAZEV"].toText(), QString());

    // Another invoice becomes current: the range follows it.
    ASSERT_EQ(rec(FileId::FAK_DAT)["CISLO"].setInt(13), dict::FieldStatus::Ok);
    // Changing only the invoice buffer changes the range value. ApplyRange reports 1, and the list
    // then shows only the item of 13.
    EXPECT_EQ(vm.ApplyRange(), 1);
    EXPECT_EQ(rows("NOVY_NAZEV"), (V{"matka"}));
}

// Receipt items joined with their stock cards: a new item starts without a card unless the
// caller keeps the joined records.
TEST_F(Views, PrimeRecordClearsJoinedRecordsUnlessKept)
{
    // The stock card that the receipt item points to through SOUCASTKA 3.
    put(FileId::SOU2_DAT, {{"KOD", "3"}, {"NAZEV", "Rezistor"}});
    put(FileId::POL_IN, {{"KOD", "1"}, {"SOUCASTKA", "3"}, {"MNOZSTVI", "2"}});
    ASSERT_EQ(fm(FileId::SOU2_DAT).Open(), LevelOk);
    // setUp is not used here because the join must exist before Setup. primary is still set so
    // that TearDown closes POL_IN, while SOU2_DAT is closed at the end of the test.
    primary = FileId::POL_IN;
    ASSERT_EQ(fm(FileId::POL_IN).Open(), LevelOk);
    view = std::make_unique<View>(&fm(FileId::POL_IN).File());
    // Joins the cards through their KeyKod, with POL_IN's SOUCASTKA as the linking field. A return
    // of 0 is expected.
    ASSERT_EQ(view->join(&fm(FileId::SOU2_DAT).File(), key(FileId::SOU2_DAT, "KeyKod"),
                         &fm(FileId::POL_IN).File(), {field(FileId::POL_IN, "SOUCASTKA")}, false),
              0);
    ASSERT_EQ(vm.Setup(*view, rm(FileId::POL_IN)), LevelOk);
    vm.AddSortOrder(key(FileId::POL_IN, "KeyKod"));
    // Reading the one item also fills the joined card's buffer.
    EXPECT_EQ(rows("SOUCASTKA"), (V{"3"}));
    EXPECT_EQ(rec(FileId::SOU2_DAT)["NAZEV"].toText(), QStringLiteral("Rezistor"));

    // With true the joined card stays in its buffer. Without the argument it is cleared and the
    // link field goes back to 0.
    ASSERT_EQ(vm.PrimeRecord(true), LevelOk);
    EXPECT_EQ(rec(FileId::SOU2_DAT)["NAZEV"].toText(), QStringLiteral("Rezistor"));
    ASSERT_EQ(vm.PrimeRecord(), LevelOk);
    EXPECT_EQ(rec(FileId::SOU2_DAT)["NAZEV"].toText(), QString());
    EXPECT_EQ(rec(FileId::POL_IN)["SOUCASTKA"].toInt(), 0);
    fm(FileId::SOU2_DAT).Close();
}

TEST_F(Views, BadFilterShowsMessage43AndListsUnfiltered)
{
    put(FileId::FAK_DAT, {{"CISLO", "1"}});
    put(FileId::FAK_DAT, {{"CISLO", "2"}});
    setUp(FileId::FAK_DAT);
    vm.AddSortOrder(key(FileId::FAK_DAT, "KeyCislo"));
    // NEZNAME is not a field of the invoice layout.
    vm.SetFilter("FAK:NEZNAME = 1");
    vm.ApplyFilter();
    // Exactly one message is expected. The rows after it show that the list reads unfiltered.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Chyba při otevírání pohledu"));
    EXPECT_EQ(rows("CISLO"), (V{"1", "2"}));
}

// The per-row test skips rows (2) and ends the list (1).
class EvenUpToSix : public ViewManager {
public:
    // Reads CISLO straight from the invoice file's buffer. It returns 0 to keep a row, 2 to skip
    // it and 1 to stop. For example, 1 gives 2, 2 gives 0 and 7 gives 1, so forward reading yields
    // 2, 4 and 6.
    int ValidateRecord() override
    {
        const long long n = dict::Record(dict::decl(FileId::FAK_DAT),
                                         fileManager(FileId::FAK_DAT).Buffer())["CISLO"]
                                .toInt();
        return n > 6 ? 1 : (n % 2 != 0 ? 2 : 0);
    }
};

TEST_F(Views, ValidateRecordSkipsAndStops)
{
    for (int n = 1; n <= 9; ++n)
        put(FileId::FAK_DAT, {{"CISLO", QString::number(n)}});
    ASSERT_EQ(fm(FileId::FAK_DAT).Open(), LevelOk);
    View v(&fm(FileId::FAK_DAT).File());
    EvenUpToSix m;
    // Unlike the fixture's setUp, this Setup result is not checked.
    m.Setup(v, rm(FileId::FAK_DAT));
    m.AddSortOrder(key(FileId::FAK_DAT, "KeyCislo"));
    m.ResetToStart();
    V forward;
    while (m.Next() == LevelOk)
        forward.push_back(rec(FileId::FAK_DAT)["CISLO"].toText());
    EXPECT_EQ(forward, (V{"2", "4", "6"}));
    m.ResetToStart();
    // Reading backwards meets 9 first. ValidateRecord returns 1 for it, so the read ends at once
    // with LevelReported.
    EXPECT_EQ(m.Previous(), LevelReported) << "the last row is out of range";
    fm(FileId::FAK_DAT).Close();
}

TEST_F(Views, RestoreBuffersPutsBackWhatReadingChanged)
{
    put(FileId::FAK_DAT, {{"CISLO", "1"}, {"ODBERATEL", "Alfa"}});
    setUp(FileId::FAK_DAT);
    vm.AddSortOrder(key(FileId::FAK_DAT, "KeyCislo"));
    // An edit in the buffer that reading would overwrite.
    ASSERT_EQ(rec(FileId::FAK_DAT)["ODBERATEL"].setText("rozepsáno"), dict::FieldStatus::Ok);
    // Saving must come before rows(), which leaves Alfa in the buffer.
    vm.SaveBuffers();
    EXPECT_EQ(rows("ODBERATEL"), (V{"Alfa"}));
    vm.RestoreBuffers();
    EXPECT_EQ(rec(FileId::FAK_DAT)["ODBERATEL"].toText(), QStringLiteral("rozepsáno"));
}

TEST_F(Views, SetSortSwitchesOrders)
{
    setUp(FileId::FAK_DAT);
    // AddSortOrder returns the index that SetSort takes.
    const int byNumber = vm.AddSortOrder(key(FileId::FAK_DAT, "KeyCislo"));
    const int byName = vm.AddSortOrder(key(FileId::FAK_DAT, "KeyOdberatel"));
    // 0 is expected when the order is already current after the last AddSortOrder, and 1 when
    // SetSort switches to another order.
    EXPECT_EQ(vm.SetSort(byName), 0);
    EXPECT_EQ(vm.SetSort(byNumber), 1);
    EXPECT_EQ(vm.CurrentOrder()->Order, QStringLiteral("FAK:CISLO"));
}

} // namespace
} // namespace tvx::testing
