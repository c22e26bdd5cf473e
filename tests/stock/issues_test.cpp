// Stock issues through their windows on the headless back end: issuing lowers the card and
// never below zero, items and whole issues given back, an issue made by an invoice listed like
// any other.
#include "issue_fixture.h"

namespace tvx::testing {
namespace {

// The caption and text of the message box that refuses an item taking a card below zero; the
// parameterized cases, the second-station case and the two-station test expect the same wording.
const QString OverIssueCaption = QStringLiteral("Špatné množství");
const QString OverIssueText = QStringLiteral("Nelze vydávat do záporných hodnot!");

// One over-issue case: onHand is the card's stored MNOZSTVI, issued is typed with a decimal comma
// as the form takes it, refused tells whether the message box must appear, and cardAfter is the
// card as stored, with two decimals and a dot.
struct IssueCase {
    const char* name;
    const char* onHand;
    const char* issued;
    bool refused;
    const char* cardAfter;
};

class IssueQuantity : public IssueTest, public ::testing::WithParamInterface<IssueCase> {};

TEST_P(IssueQuantity, LowersTheCardOrRefusesAndLeavesItAsItWas)
{
    // Each case starts from a single card holding onHand, so the one item issued decides the
    // card's quantity.
    const IssueCase& c = GetParam();
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", c.onHand}}}});
    ASSERT_NE(startIssues(), 0);
    const int form = newIssue(QStringLiteral("Pivovar U Tygra"));
    const int item = issueItem(form, QStringLiteral("1"), QString::fromUtf8(c.issued));
    if (c.refused) {
        // ASSERT_TRUE stops the case here when no message box came, so the later checks never run
        // on an item that was silently accepted.
        const auto refusal = dialog(QStringLiteral("OK"));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->caption, OverIssueCaption);
        EXPECT_EQ(refusal->text, OverIssueText);
        EXPECT_EQ(gui.findWindow(QStringLiteral("Nová položka výdejky")), item)
            << "the form stays for a corrected quantity";
        // After the refusal the quantity reads 0,00, so the user types it again rather than
        // resubmitting the refused amount.
        EXPECT_EQ(text(item, QStringLiteral("Množství:")), QStringLiteral("0,00"));
        EXPECT_TRUE(storedItems().empty());
    } else {
        EXPECT_TRUE(gui.dialogs().empty());
        EXPECT_EQ(gui.findWindow(QStringLiteral("Nová položka výdejky")), 0);
        // An accepted item closes its form and shows as the issue form's only item row.
        EXPECT_EQ(rowsOf(form, gui.currentList(form)).size(), 1u);
    }
    // Both branches end here. For example, 5 on hand with 5,00 issued leaves 0.00, while 5,01 is
    // refused and the card keeps 5.00.
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QString::fromUtf8(c.cardAfter));
    finish();
}

// The param's name becomes the test name, so a failure reads as
// Cases/IssueQuantity.OneHundredthMore rather than as an index.
INSTANTIATE_TEST_SUITE_P(Cases, IssueQuantity,
                         ::testing::Values(IssueCase{"ExactlyOnHand", "5", "5,00", false, "0.00"},
                                           IssueCase{"OneHundredthMore", "5", "5,01", true, "5.00"},
                                           IssueCase{"FromAnEmptyCard", "0", "0,01", true, "0.00"}),
                         [](const auto& c) { return std::string(c.param.name); });

// Another station issued from the card after the item form showed it: the card as stored
// decides, the form says so, and the card keeps what the other station left.
TEST_F(IssueTest, AQuantityShownBeforeAnotherStationIssuedIsCheckedAgainstTheStoredCard)
{
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "5"}}}});
    ASSERT_NE(startIssues(), 0);
    const int form = newIssue(QStringLiteral("Pivovar U Tygra"));
    EXPECT_EQ(gui.press(form, QStringLiteral("&Vlož")), QString());
    gui.waitIdle();
    const int item = gui.findWindow(QStringLiteral("Nová položka výdejky"));
    ASSERT_NE(item, 0);
    EXPECT_EQ(gui.type(item, QStringLiteral("Kód součástky:"), QStringLiteral("1")), QString());
    // The form shows the card as it was read when the code was typed; this is the value another
    // station is about to change.
    EXPECT_EQ(text(item, QStringLiteral("Na skladě:")), QStringLiteral("5,00"));
    // A second run on the procedure thread stands in for another station. It opens the card file,
    // takes its first record in record order (the only card, Rezistor) and stores 2 in its place.
    rt->start(QStringLiteral("Druhá stanice"), [] {
        FileManager& fm = fileManager(FileId::SOU2_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        ASSERT_EQ(fm.File().next(), 0);
        ASSERT_EQ(dict::Record(fm.Decl(), fm.Buffer())["MNOZSTVI"].setText(QStringLiteral("2")),
                  dict::FieldStatus::Ok);
        ASSERT_EQ(fm.File().put(), 0);
        fm.Close();
    });
    gui.waitIdle();
    // Typing 3 fits the 5 the form showed but not the 2 now stored, so only a check against the
    // stored card refuses it.
    EXPECT_EQ(gui.type(item, QStringLiteral("Množství:"), QStringLiteral("3")), QString());
    EXPECT_EQ(gui.press(item, QStringLiteral("OK")), QString());
    const auto refusal = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, OverIssueText);
    // The refusal also refreshes the shown quantity from the stored card.
    EXPECT_EQ(text(item, QStringLiteral("Na skladě:")), QStringLiteral("2,00"));
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("2.00"));
    EXPECT_TRUE(storedItems().empty());
    finish();
}

// One deletion case: answer is the button pressed on the confirmation, cardAfter is the card as
// stored afterwards, and itemsLeft is the item count expected both in the file and in the form's
// list.
struct ItemDeleteCase {
    const char* name;
    const char* answer;
    const char* cardAfter;
    std::size_t itemsLeft;
};

class ItemDelete : public IssueTest, public ::testing::WithParamInterface<ItemDeleteCase> {};

// The quantity goes back to the card with the item's deletion, and only then.
TEST_P(ItemDelete, GivesTheQuantityBackOnlyWhenTheItemGoes)
{
    const ItemDeleteCase& c = GetParam();
    // The card starts at 0 with one stored item of 3, so a confirmed deletion gives 0 + 3 = 3.00,
    // while a declined one leaves 0.00 and the item in place.
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "0"}}}});
    issues({{{"KOD", "1"}, {"ODBERATEL", "1"}, {"PRIJATO", "80000"}}},
           {{{"KOD", "1"}, {"SOUCASTKA", "1"}, {"MNOZSTVI", "3"}}});
    ASSERT_NE(startIssues(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("&Edituj")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Změna výdejky"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(tabOf(form, QStringLiteral("Položky výdejky")), QString());
    // The item row shows an empty first cell, then the card's name and the quantity with a decimal
    // comma.
    EXPECT_EQ(rowsOf(form, gui.currentList(form)),
              (std::vector<QStringList>{
                  {QString(), QStringLiteral("Rezistor"), QStringLiteral("3,00")}}));
    EXPECT_EQ(gui.press(form, QStringLiteral("&Smaž")), QString());
    const auto question = dialog(QString::fromUtf8(c.answer));
    ASSERT_TRUE(question);
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QString::fromUtf8(c.cardAfter));
    EXPECT_EQ(storedItems().size(), c.itemsLeft);
    EXPECT_EQ(rowsOf(form, gui.currentList(form)).size(), c.itemsLeft);
    finish();
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemDelete,
                         ::testing::Values(ItemDeleteCase{"Confirmed", "&Ano", "3.00", 0},
                                           ItemDeleteCase{"Declined", "&Ne", "0.00", 1}),
                         [](const auto& c) { return std::string(c.param.name); });

// One whole-issue deletion case; with asked empty, QString::contains matches any question, so the
// Manual case checks nothing about the wording.
struct IssueDeleteCase {
    const char* name;
    const char* invoice; // SOT:CISLO_FAKTURY; empty for a manual issue
    const char* asked;   // a part of the question
};

class IssueDelete : public IssueTest, public ::testing::WithParamInterface<IssueDeleteCase> {};

// A whole issue deleted from the list: every item's quantity goes back, the issue and its
// items are gone; the other issue keeps its own.
TEST_P(IssueDelete, GivesEveryItemBackWithTheIssue)
{
    const IssueDeleteCase& c = GetParam();
    // Issue 1 holds 2 of card 1 and 1.5 of card 2, and issue 2 holds 4 of card 1. Deleting issue 1
    // must therefore give Rezistor 1 + 2 = 3.00 and Kondenzátor 0 + 1.5 = 1.50, and leave issue
    // 2's 4 untouched.
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "1"}}},
           {QStringLiteral("Kondenzátor"), QStringLiteral("1"), {{"MNOZSTVI", "0"}}}});
    issues({{{"KOD", "1"},
             {"ODBERATEL", "1"},
             {"PRIJATO", "80000"},
             {"CISLO_FAKTURY", QString::fromUtf8(c.invoice)}},
            {{"KOD", "2"}, {"ODBERATEL", "2"}, {"PRIJATO", "80001"}}},
           {{{"KOD", "1"}, {"SOUCASTKA", "1"}, {"MNOZSTVI", "2"}},
            {{"KOD", "2"}, {"SOUCASTKA", "1"}, {"MNOZSTVI", "4"}},
            {{"KOD", "1"}, {"SOUCASTKA", "2"}, {"MNOZSTVI", "1.5"}}});
    ASSERT_NE(startIssues(), 0);
    // The list's current row is the first issue, so Smaž targets issue 1.
    EXPECT_EQ(gui.press(window, QStringLiteral("&Smaž")), QString());
    const auto question = dialog(QStringLiteral("&Ano"));
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->text.contains(QString::fromUtf8(c.asked)))
        << question->text.toStdString();
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("3.00"));
    EXPECT_EQ(stored(QStringLiteral("Kondenzátor"), "MNOZSTVI"), QStringLiteral("1.50"));
    EXPECT_EQ(storedIssues(), (std::vector<QStringList>{{"2", "2"}}));
    EXPECT_EQ(storedItems(), (std::vector<QStringList>{{"2", "1", "4.00"}}));
    // The list is read again after the deletion and must hold issue 2 alone.
    EXPECT_EQ(rowsOf(window, list).size(), 1u);
    finish();
}

INSTANTIATE_TEST_SUITE_P(Cases, IssueDelete,
                         ::testing::Values(IssueDeleteCase{"Manual", "", ""},
                                           IssueDeleteCase{"MadeByAnInvoice", "2600012",
                                                           "faktury č. 2600012"}),
                         [](const auto& c) { return std::string(c.param.name); });

// Items issued into a new issue that is then abandoned go back to their cards with it.
TEST_F(IssueTest, ANewIssueAbandonedAfterItsItemsGivesThemBack)
{
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "5"}}}});
    ASSERT_NE(startIssues(), 0);
    const int form = newIssue(QStringLiteral("Pivovar U Tygra"));
    issueItem(form, QStringLiteral("1"), QStringLiteral("2"));
    // Issuing lowers the card as soon as the item is accepted, 5 − 2 = 3, before the issue itself
    // is confirmed.
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("3.00"));
    EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    const auto question = dialog(QStringLiteral("&Ne"));
    ASSERT_TRUE(question);
    gui.waitIdle();
    // After the Ne answer the form is gone, so the list window is again the one found by that
    // title.
    EXPECT_EQ(gui.findWindow(QStringLiteral("Výdej ze skladu")), window) << "the form closed";
    // Abandoning the form gives the 2 back to the card and removes both the issue and its item.
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("5.00"));
    EXPECT_TRUE(storedIssues().empty());
    EXPECT_TRUE(storedItems().empty());
    finish();
}

// OK keeps what was issued; the list shows the new issue with its customer, date and issuer.
TEST_F(IssueTest, ANewIssueSavedIsListedWithItsCustomerAndIssuer)
{
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "5"}}}});
    ASSERT_NE(startIssues(), 0);
    const int form = newIssue(QStringLiteral("Elektro Kos"));
    issueItem(form, QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(tabOf(form, QStringLiteral("Hlavička výdejky")), QString());
    EXPECT_EQ(text(form, QStringLiteral("Město:")), QStringLiteral("Brno"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // Today's date is formatted with the same @d17 picture the list uses, so the expected cell
    // matches it whatever today is.
    const QString today =
        Picture::cached(QStringLiteral("@d17"))->format(Decimal(date::today())).trimmed();
    // The number is shown zero-padded, the customer comes from the address book and the issuer is
    // the signed-in user the fixture set.
    EXPECT_EQ(rowsOf(window, list),
              (std::vector<QStringList>{{QStringLiteral("00001"), QStringLiteral("Elektro Kos"),
                                         today, QStringLiteral("Skladnik")}}));
    EXPECT_EQ(storedItems(), (std::vector<QStringList>{{"1", "1", "2.00"}}));
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("3.00"));
    finish();
}

TEST_F(IssueTest, AnIssueWithoutCustomerIsRefused)
{
    ASSERT_NE(startIssues(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("&Nová")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Výdej ze skladu"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    const auto missing = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->caption, QStringLiteral("Chybějící údaje"));
    EXPECT_EQ(missing->text,
              QStringLiteral("Nebyly vyplněny všechny požadované údaje: Odběratel."));
    // The refused form stays open, so the user can fill in the customer.
    EXPECT_EQ(gui.findWindow(QStringLiteral("Výdej ze skladu")), form);
    finish();
    // Checked after finish(), because the header numbered when the form opened is removed only
    // once the form has been abandoned.
    EXPECT_TRUE(storedIssues().empty()) << "the numbered header went with the abandoned form";
}

// The program ending while the new issue's message box is open: the issue was never confirmed,
// so it goes as with "Storno", and no issue without customer and date stays in the list.
TEST_F(IssueTest, ANewIssueLeftOpenWhenTheProgramEndsIsRemoved)
{
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "5"}}}});
    ASSERT_NE(startIssues(), 0);
    const int form = newIssue(QStringLiteral("Pivovar U Tygra"));
    issueItem(form, QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    // No finish() follows: resetting the runtime already shuts every window, and the stored files
    // must show the issue removed and the 2 given back.
    rt.reset(); // the program ends: every window closes down, the message box gets no answer
    EXPECT_TRUE(storedIssues().empty());
    EXPECT_TRUE(storedItems().empty());
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("5.00"));
}

// An issue the invoice form wrote (its invoice number set, nothing else beyond the fields it
// fills) shows its customer and date like one made here.
TEST_F(IssueTest, AnIssueMadeByAnInvoiceIsListedLikeAManualOne)
{
    // Issue 2 carries an invoice number and a different issuer, yet it must list exactly like
    // issue 1, which was made by hand.
    issues({{{"KOD", "1"}, {"ODBERATEL", "2"}, {"PRIJATO", "81000"}, {"VYSTAVIL", "Skladnik"}},
            {{"KOD", "2"},
             {"ODBERATEL", "1"},
             {"PRIJATO", "81001"},
             {"CISLO_FAKTURY", "12"},
             {"VYSTAVIL", "Fakturant"}}},
           {});
    ASSERT_NE(startIssues(), 0);
    // Both expected dates come from the stored day numbers formatted with the list's own picture.
    const Picture* d = Picture::cached(QStringLiteral("@d17"));
    EXPECT_EQ(rowsOf(window, list),
              (std::vector<QStringList>{
                  {QStringLiteral("00001"), QStringLiteral("Elektro Kos"),
                   d->format(Decimal(81000)).trimmed(), QStringLiteral("Skladnik")},
                  {QStringLiteral("00002"), QStringLiteral("Pivovar U Tygra"),
                   d->format(Decimal(81001)).trimmed(), QStringLiteral("Fakturant")}}));
    finish();
}

} // namespace
} // namespace tvx::testing
