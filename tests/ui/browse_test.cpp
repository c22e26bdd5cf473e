// Browse lists over a real KAT_DAT on the headless back end: the page model, scrolling, the
// record requests, select mode, the orders, the locators, the thumb, the search and the
// record that another station deleted.
#include "browse_fixture.h"
#include "data/ViewManager.h"
#include "runtime/settings/IniMgr.h"

#include <QTemporaryDir>

namespace tvx::testing {
namespace {

using ui::RequestCancelled;
using ui::RequestCompleted;
using ui::SelectRecord;

// Eight names with initials A to H, already in name order, so put() numbers them 1 to 8 in the
// same order. With the list's five-row page, Eight.mid(0, 5) is the first page and Eight.mid(3, 5)
// is the last.
const QStringList Eight = {QStringLiteral("Antény"),     QStringLiteral("Baterie"),
                           QStringLiteral("Cívky"),      QStringLiteral("Diody"),
                           QStringLiteral("Elektronky"), QStringLiteral("Filtry"),
                           QStringLiteral("Gumy"),       QStringLiteral("Háčky")};

// Nothing is put into KAT_DAT, so the list opens over an empty view.
TEST_F(BrowseTest, AnEmptyViewDisablesEverythingThatNeedsARecord)
{
    ASSERT_NE(start(), 0);
    EXPECT_TRUE(shown().isEmpty());
    // Edit, delete, view and print all act on a highlighted record, and an empty view has none.
    for (const char* b : {"&Edituj", "&Smaž", "&Zobraz", "&Tisk"})
        EXPECT_FALSE(enabled(QString::fromUtf8(b))) << b;
    // Insert needs no record, so it stays enabled over an empty view.
    EXPECT_TRUE(enabled(QStringLiteral("&Nová")));
    EXPECT_FALSE(enabled(QStringLiteral("&Vyber"))) << "outside select mode it is hidden";
    // The popup mirrors the buttons.
    EXPECT_EQ(gui.key(window, QStringLiteral("RightClick")), QString());
    // dialog() comes from HeadlessSteps. It takes the open popup, whose caption is empty.
    const auto popup = dialog(QString());
    ASSERT_TRUE(popup);
    // The items prefixed with "~" are exactly the four buttons found disabled above. "-" separates
    // the record items from the list's own tools.
    EXPECT_EQ(popup->items, (QStringList{QStringLiteral("&Nová"), QStringLiteral("~&Edituj"),
                                         QStringLiteral("~&Smaž"), QStringLiteral("~&Zobraz"),
                                         QStringLiteral("~&Tisk"), QStringLiteral("-"),
                                         QStringLiteral("&Query"), QStringLiteral("&Toolbox")}));
    // The popup is answered with no item, so finish() finds no dialog still open.
    gui.answer(QString());
    finish();
}

// All eight records exist, so scrolling past the first page has a record to read.
TEST_F(BrowseTest, ScrollingDownAtTheLastRowReadsOneRecordAndDropsTheTopRow)
{
    put(Eight);
    ASSERT_NE(start(), 0);
    // rows(5) in CategoryList limits the page to the first five names.
    EXPECT_EQ(shown(), Eight.mid(0, 5));
    EXPECT_EQ(model().thumb, 0) << "the page stands at the start";
    // Row numbers start at 1 (highlighted() uses choice - 1), so row 5 is the bottom row,
    // Elektronky.
    EXPECT_EQ(gui.selectRow(window, list, 5), QString());
    gui.waitIdle();
    // The colours callback counts one per filled row. Resetting the count here means only the
    // scroll's reads are counted.
    rowsFilled = 0;
    EXPECT_EQ(gui.scroll(window, list, win::EvScrollDown), QString());
    EXPECT_EQ(shown(), Eight.mid(1, 5));
    // Only Filtry is read. The four rows that stay on the page are moved, not read again.
    EXPECT_EQ(rowsFilled.load(), 1);
    // The page moved under the highlight, so the highlight stays on the bottom row and now sits on
    // the record just read.
    EXPECT_EQ(model().choice, 5);
    EXPECT_EQ(highlighted(), QStringLiteral("Filtry"));
    // The thumb is 0 at the start of the view and 100 at its end (see the next test). After one
    // step down it stands at neither end.
    EXPECT_EQ(model().thumb, 50);
    // Up inside the page reads nothing.
    rowsFilled = 0;
    // Up from row 5 moves the highlight to row 4 inside the same page.
    gui.scroll(window, list, win::EvScrollUp);
    EXPECT_EQ(highlighted(), QStringLiteral("Elektronky"));
    // No record is read, because row 4 was already on the page.
    EXPECT_EQ(rowsFilled.load(), 0);
    finish();
}

// Each step starts from where the previous step left the list.
TEST_F(BrowseTest, PagingAndTheEndsOfTheView)
{
    put(Eight);
    ASSERT_NE(start(), 0);
    struct Step {
        int event;
        QStringList page;
        QString highlighted;
        int thumb;
    };
    // PageDown from Antény (index 0) goes five records on, to Filtry (index 5). Only three records
    // follow the first page, so the page shows the last five and Filtry sits on its third row.
    // PageUp from Háčky (index 7) goes back to Cívky (index 2), which lies on the first page.
    const Step steps[] = {
        // A page on from the first record, the view ending after three.
        {win::EvPageDown, Eight.mid(3, 5), QStringLiteral("Filtry"), 100},
        {win::EvScrollTop, Eight.mid(0, 5), QStringLiteral("Antény"), 0},
        {win::EvScrollBottom, Eight.mid(3, 5), QStringLiteral("Háčky"), 100},
        {win::EvPageUp, Eight.mid(0, 5), QStringLiteral("Cívky"), 0},
    };
    // Every step checks the rows, the highlight and the thumb, so a step that moves the page but
    // not the highlight also fails.
    for (const Step& s : steps) {
        EXPECT_EQ(gui.scroll(window, list, s.event), QString());
        // The event number is streamed so that a failure names its step.
        EXPECT_EQ(shown(), s.page) << s.event;
        EXPECT_EQ(highlighted(), s.highlighted) << s.event;
        EXPECT_EQ(model().thumb, s.thumb) << s.event;
    }
    finish();
}

// The end of a view shorter than a page, read upward from nothing, stops at the view's start.
TEST_F(BrowseTest, TheEndOfAViewShorterThanAPageShowsItWhole)
{
    // Three records fill only three of the five rows.
    put(Eight.mid(0, 3));
    ASSERT_NE(start(), 0);
    // Even read upward from the end, the page starts at Antény and leaves the two remaining rows
    // empty.
    EXPECT_EQ(gui.scroll(window, list, win::EvScrollBottom), QString());
    EXPECT_EQ(shown(), Eight.mid(0, 3));
    // The highlight goes to the last record, on row 3.
    EXPECT_EQ(highlighted(), QStringLiteral("Cívky"));
    // Going to the top leaves the page as it is and moves only the highlight.
    EXPECT_EQ(gui.scroll(window, list, win::EvScrollTop), QString());
    EXPECT_EQ(shown(), Eight.mid(0, 3));
    EXPECT_EQ(highlighted(), QStringLiteral("Antény"));
    finish();
}

// The test positions the list at a name near the end of the view, once with unfilled rows
// forbidden and once with them allowed.
TEST_F(BrowseTest, AShortTailIsFilledUpwardUnlessUnfilledIsAllowed)
{
    put(Eight);
    struct Case {
        bool allowUnfilled;
        QStringList page;
        int choice;
    };
    // If unfilled rows are forbidden, the page is filled upward to D to H, and Gumy (index 6)
    // lands on row 4. If they are allowed, the page starts at Gumy and shows only Gumy and Háčky.
    for (const Case& c : {Case{false, Eight.mid(3, 5), 4}, Case{true, Eight.mid(6, 2), 1}}) {
        // The declare callback runs inside the CategoryList constructor, so AllowUnfilled is set
        // before the list runs.
        ASSERT_NE(start(ui::NoRequest,
                        [&](CategoryList& l) { l.Browse.AllowUnfilled = c.allowUnfilled; }),
                  0);
        // This tab is the one with the entry locator "Od:".
        EXPECT_EQ(tab(QStringLiteral("Od názvu")), QString());
        // Typing "g" positions the name order at Gumy, the first name from "g" on. The lower-case
        // text still reaches the capitalised name.
        EXPECT_EQ(gui.type(window, QStringLiteral("Od:"), QStringLiteral("g")), QString());
        EXPECT_EQ(shown(), c.page) << c.allowUnfilled;
        EXPECT_EQ(model().choice, c.choice) << c.allowUnfilled;
        EXPECT_EQ(highlighted(), QStringLiteral("Gumy"));
        finish();
    }
}

// The thumb of the name tab steps through the Names table, and the test drags it to one position.
TEST_F(BrowseTest, ThumbPositionFiftyOfTheNameTableGoesToLat)
{
    // The names cluster around "LAT", so the drag must land on a name that begins exactly there.
    put({QStringLiteral("Kabely"), QStringLiteral("Lampy"), QStringLiteral("Laser"),
         QStringLiteral("Latex"), QStringLiteral("Lepidla"), QStringLiteral("Motory"),
         QStringLiteral("Nářadí"), QStringLiteral("Pájky")});
    ASSERT_NE(start(), 0);
    // The table gives "LAT" for thumb position 50, which is the target of the drag below.
    EXPECT_EQ(ui::StepTable(ui::StepTable::Names).value(50), QStringLiteral("LAT"));
    // The extra argument is the thumb position dragged to.
    EXPECT_EQ(gui.scroll(window, list, win::EvScrollDrag, 50), QString());
    // "Laser" sorts before "LAT" because S comes before T. "Latex" is the first name at or after
    // "LAT".
    EXPECT_EQ(highlighted(), QStringLiteral("Latex"));
    // The page still shows all five rows around Latex.
    EXPECT_EQ(shown().size(), 5) << "the tail is filled upward";
    finish();
}

// The "Contains" locator of the first tab filters the view by the typed text.
TEST_F(BrowseTest, AContainsLocatorLimitsTheListAndDoublesAQuote)
{
    // Two names contain "o'b" in different cases. The other two contain "ob" without the quote.
    put({QStringLiteral("O'Brien kabely"), QStringLiteral("Konektory"),
         QStringLiteral("Kabely O'BRIEN"), QStringLiteral("Obrazovky")});
    ASSERT_NE(start(), 0);
    // Both matches are shown, whatever their case, in name order: "Kabely…" comes before
    // "O'Brien…".
    EXPECT_EQ(gui.type(window, QStringLiteral("Hledat:"), QStringLiteral("o'b")), QString());
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("Kabely O'BRIEN"), QStringLiteral("O'Brien kabely")}));
    // An undoubled quote in the filter text would end the quoted literal early (see the next
    // test).
    EXPECT_FALSE(dialog()) << "the filter was taken without message 43";
    // Clearing the locator text gives an empty filter, and every record comes back.
    EXPECT_EQ(gui.type(window, QStringLiteral("Hledat:"), QString()), QString());
    EXPECT_EQ(shown().size(), 4) << "an empty text removes the filter";
    finish();
}

// A BrowseManager without a window is used here, so the filter text can be checked directly.
TEST_F(BrowseTest, LocatorFiltersAreWrittenForTheView)
{
    put({QStringLiteral("x")});
    FileManager& fm = fileManager(FileId::KAT_DAT);
    ASSERT_EQ(fm.Open(), LevelOk);
    View view(&fm.File());
    ui::BrowseManager b;
    // Only the ViewManager part is set up, which is enough for LocatorFilter.
    ASSERT_EQ(b.ViewManager::Setup(view, relationManager(FileId::KAT_DAT)), LevelOk);
    // The order's key is KeyNazev, so a locator given no field filters on KATEGORIE.
    b.AddSortOrder(dict::decl(FileId::KAT_DAT).keyIndex("KeyNazev"));
    struct Case {
        ui::LocatorKind kind;
        int field;
        const char* text;
        const char* filter;
    };
    // KAT_ENG is not in the order's key. It gives the locator an explicit field.
    const int eng = dict::decl(FileId::KAT_DAT).fieldIndex("KAT_ENG");
    // The text and the field are both upper-cased, so the match ignores case. The quote in "O'b"
    // is doubled. Begins takes a prefix as long as the text: 2 for "ka". An empty text yields no
    // filter at all.
    const Case cases[] = {
        {ui::LocatorKind::Contains, -1, "O'b", "INSTRING('O''B',UPPER(DAT:KATEGORIE),1,1) <> 0"},
        {ui::LocatorKind::Begins, -1, "ka", "SUB(UPPER(DAT:KATEGORIE),1,2) = 'KA'"},
        {ui::LocatorKind::Contains, eng, "x", "INSTRING('X',UPPER(DAT:KAT_ENG),1,1) <> 0"},
        {ui::LocatorKind::Contains, -1, "", ""},
    };
    for (const Case& c : cases) {
        // SetLocator is called again for each case. The field -1 means the order's key field, as
        // the expected filters show.
        b.SetLocator(c.kind, 0, c.field);
        EXPECT_EQ(b.LocatorFilter(QString::fromUtf8(c.text)), QString::fromUtf8(c.filter));
    }
    b.Teardown();
    fm.Close();
}

// The names mix Czech capitals and small letters. Two of them begin with "Šroub".
TEST_F(BrowseTest, FindMatchesAPartOfANameInAnyCase)
{
    put({QStringLiteral("Antény"), QStringLiteral("ČERPADLA"), QStringLiteral("Kabely"),
         QStringLiteral("Šroubky"), QStringLiteral("Žárovky"), QStringLiteral("Šrouby M6")});
    ASSERT_NE(start(), 0);
    // Ctrl+F opens the search window over the list.
    EXPECT_EQ(gui.key(window, QStringLiteral("Ctrl+F")), QString());
    gui.waitIdle();
    const int find = gui.findWindow(QStringLiteral("Vyhledávání..."));
    ASSERT_NE(find, 0);
    // The search needs a column before it can run (see FindCancelledLeavesNoCriteria).
    EXPECT_EQ(gui.choose(find, QStringLiteral("Hledat kde:"), QStringLiteral("Kategorie")),
              QString());
    // Lower-case "šroub" must match the capital Š.
    EXPECT_EQ(gui.type(find, QStringLiteral("Hledaný text:"), QStringLiteral("šroub")), QString());
    EXPECT_EQ(gui.press(find, QStringLiteral("&Najdi")), QString());
    // Šroubky is found first: it sorts before "Šrouby M6" because k comes before y.
    EXPECT_EQ(highlighted(), QStringLiteral("Šroubky"));
    // F3 repeats the search from the highlighted record onward and finds the second match.
    EXPECT_EQ(gui.key(window, QStringLiteral("F3")), QString());
    EXPECT_EQ(highlighted(), QStringLiteral("Šrouby M6"));
    // Past the last match.
    EXPECT_EQ(gui.key(window, QStringLiteral("F3")), QString());
    // The "not found" message is answered with OK.
    const auto notFound = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->caption, QStringLiteral("Vyhledávání"));
    EXPECT_EQ(notFound->text, QStringLiteral("Nenalezeno."));
    // A search that fails leaves the highlight where it was.
    EXPECT_EQ(highlighted(), QStringLiteral("Šrouby M6"));
    // Czech letters in any case.
    gui.key(window, QStringLiteral("Ctrl+F"));
    gui.waitIdle();
    gui.type(gui.findWindow(QStringLiteral("Vyhledávání...")), QStringLiteral("Hledaný text:"),
             QStringLiteral("čerp"));
    gui.press(gui.findWindow(QStringLiteral("Vyhledávání...")), QStringLiteral("&Najdi"));
    // ČERPADLA lies above the highlight, yet Najdi finds it, whereas F3 found nothing past the
    // last match.
    EXPECT_EQ(highlighted(), QStringLiteral("ČERPADLA"));
    finish();
}

// Najdi is pressed without a column, and then the search is cancelled.
TEST_F(BrowseTest, FindCancelledLeavesNoCriteria)
{
    put(Eight);
    ASSERT_NE(start(), 0);
    gui.key(window, QStringLiteral("Ctrl+F"));
    gui.waitIdle();
    const int find = gui.findWindow(QStringLiteral("Vyhledávání..."));
    ASSERT_NE(find, 0);
    // No column was chosen, so Najdi only answers with a message and keeps the search window open.
    EXPECT_EQ(gui.press(find, QStringLiteral("&Najdi")), QString()) << "no column chosen";
    const auto first = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, QStringLiteral("Nejdříve vyberte sloupec, ve kterém se má hledat."));
    gui.waitIdle();
    // Cancelling without ever running a search leaves no criteria, and the list reports that as an
    // error.
    EXPECT_EQ(gui.press(find, QStringLiteral("Storno")), QString());
    const auto none = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->caption, QStringLiteral("Chyba"));
    EXPECT_EQ(none->text, QStringLiteral("Nebyla zadána žádná podmínka hledání."));
    finish();
}

// The page still shows Cívky while its record is gone from the file.
TEST_F(BrowseTest, AHighlightedRecordDeletedElsewhereIsReportedAndTheListReloads)
{
    put(Eight);
    ASSERT_NE(start(), 0);
    // The delete goes through this thread's own file instance, not the list's. The list's page
    // therefore still holds Cívky.
    removeElsewhere(QStringLiteral("Cívky"));
    // Row 3 is Cívky. Highlighting it rereads the record, which fails.
    EXPECT_EQ(gui.selectRow(window, list, 3), QString());
    // The read error is answered with OK.
    const auto lost = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->caption, QStringLiteral("Chyba při čtení záznamu"));
    EXPECT_FALSE(shown().contains(QStringLiteral("Cívky")));
    // After the reload, the next record fills the freed row, so the page has five rows again.
    EXPECT_EQ(shown().size(), 5);
    finish();
}

// Each request goes through UpdateCategory, and the list is checked after each one.
TEST_F(BrowseTest, RequestsGoThroughTheFormAndTheListFollows)
{
    put(Eight);
    ASSERT_NE(start(), 0);
    // Insert: the new record is highlighted where it falls in the order.
    ASSERT_NO_FATAL_FAILURE(fillForm(QStringLiteral("&Nová"), QStringLiteral("Přidání kategorie"),
                                     QStringLiteral("Dráty")));
    // Dráty falls between Diody and Elektronky in name order, and the list highlights it there.
    EXPECT_EQ(highlighted(), QStringLiteral("Dráty"));
    // Change by Enter (as the change button), again by Ctrl+Enter, view by Shift+Enter, print.
    ASSERT_NO_FATAL_FAILURE(fillForm(QStringLiteral("Enter"), QStringLiteral("Změna kategorie"),
                                     QStringLiteral("Dráty 2")));
    EXPECT_EQ(highlighted(), QStringLiteral("Dráty 2"));
    // Zdroje sorts after every other name, so the record moves to the end of the order.
    ASSERT_NO_FATAL_FAILURE(fillForm(QStringLiteral("Ctrl+Enter"),
                                     QStringLiteral("Změna kategorie"), QStringLiteral("Zdroje")));
    EXPECT_EQ(highlighted(), QStringLiteral("Zdroje"));
    EXPECT_EQ(model().choice, 5) << "the changed record keeps its row";
    // Shift+Enter opens the form read-only. It is closed without changes.
    EXPECT_EQ(gui.key(window, QStringLiteral("Shift+Enter")), QString());
    gui.waitIdle();
    const int view = gui.findWindow(QStringLiteral("Zobrazení kategorie"));
    ASSERT_NE(view, 0);
    gui.close(view);
    gui.waitIdle();
    // The print button runs procedure 2, which CategoryList::RunProcedure catches to store the
    // highlighted name.
    EXPECT_EQ(gui.press(window, QStringLiteral("&Tisk")), QString());
    gui.waitIdle();
    EXPECT_EQ(CategoryList::printed, QStringLiteral("Zdroje"));
    // Delete by the Delete key, confirmed.
    EXPECT_EQ(gui.key(window, QStringLiteral("Delete")), QString());
    dialog(QStringLiteral("&Ano"));
    EXPECT_FALSE(shown().contains(QStringLiteral("Zdroje")));
    finish();
    // The file is read again after the list ends, so the delete is checked on disk and not only on
    // the page.
    EXPECT_FALSE(names().contains(QStringLiteral("Zdroje")));
    // Eight records, plus Dráty, minus the renamed and deleted Zdroje, leaves eight.
    EXPECT_EQ(names().size(), 8);
}

// A stock card that points at Baterie makes the relation refuse to delete it.
TEST_F(BrowseTest, ACategoryUsedByAStockCardIsNotDeleted)
{
    put(Eight);
    {
        // SOU2_DAT is written directly, before the list opens.
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        ASSERT_EQ(cards.Open(), LevelOk);
        ASSERT_EQ(cards.EnsureUsable(2), LevelOk);
        cards.File().clearRecord();
        dict::Record r(cards.Decl(), cards.Buffer());
        ASSERT_EQ(r["KOD"].setInt(1), dict::FieldStatus::Ok);
        // put() numbered Eight from 1, so code 2 is Baterie.
        ASSERT_EQ(r["KATEGORIE"].setInt(2), dict::FieldStatus::Ok); // Baterie
        ASSERT_EQ(cards.File().add(), 0);
        cards.Close();
    }
    ASSERT_NE(start(), 0);
    // Row 2 is Baterie.
    gui.selectRow(window, list, 2);
    gui.press(window, QStringLiteral("&Smaž"));
    // The delete is confirmed first. The refusal follows.
    dialog(QStringLiteral("&Ano"));
    const auto refused = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(refused) << "the relation refuses the delete with a message";
    EXPECT_EQ(refused->caption, QStringLiteral("Smazání záznamu"));
    // Ne declines the retry, so the delete is abandoned.
    dialog(QStringLiteral("&Ne")); // no retry
    EXPECT_TRUE(shown().contains(QStringLiteral("Baterie")));
    finish();
    // The file itself still holds Baterie, not just the page.
    EXPECT_TRUE(names().contains(QStringLiteral("Baterie")));
}

// Each case opens the list again in select mode and ends it one way.
TEST_F(BrowseTest, SelectModeReturnsTheChosenRecord)
{
    put(Eight);
    struct Case {
        const char* how;
        int response;
        QString chosen;
    };
    // Vyber and a double click both complete with the highlighted record. Konec cancels, and the
    // test expects no category left in the buffer.
    for (const Case& c : {Case{"&Vyber", RequestCompleted, QStringLiteral("Cívky")},
                          Case{"DoubleClick", RequestCompleted, QStringLiteral("Cívky")},
                          Case{"&Konec", RequestCancelled, QString()}}) {
        // start() puts SelectRecord into GlobalRequest before CategoryList is built on the
        // procedure thread.
        ASSERT_NE(start(SelectRecord), 0);
        EXPECT_TRUE(enabled(QStringLiteral("&Vyber")));
        gui.selectRow(window, list, 3);
        gui.waitIdle();
        const QString how = QString::fromUtf8(c.how);
        EXPECT_EQ(how.startsWith(u'&') ? gui.press(window, how) : gui.key(window, how), QString());
        gui.waitIdle();
        // Choosing or cancelling closes the list window itself. finish() is not needed here.
        EXPECT_EQ(gui.findWindow(QStringLiteral("Kategorie")), 0) << c.how;
        EXPECT_TRUE(gui.dialogs().empty()) << c.how;
        // response and chosen are written on the procedure thread, so it must end before they are
        // read.
        rt->waitAllEnded();
        EXPECT_EQ(response, c.response) << c.how;
        EXPECT_EQ(chosen, c.chosen) << c.how;
    }
}

// The highlighted record keeps its highlight when the tab changes the order.
TEST_F(BrowseTest, ATabChangesTheOrderAndKeepsTheHighlightedRecord)
{
    // The codes follow this order: Cívky 1, Antény 2, Baterie 3. The code order therefore differs
    // from the name order.
    put({QStringLiteral("Cívky"), QStringLiteral("Antény"), QStringLiteral("Baterie")});
    ASSERT_NE(start(), 0);
    gui.selectRow(window, list, 1); // Antény, code 2
    EXPECT_EQ(tab(QStringLiteral("Dle kódu")), QString());
    // The code order shows the records as they were put.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Cívky"), QStringLiteral("Antény"),
                                    QStringLiteral("Baterie")}));
    EXPECT_EQ(highlighted(), QStringLiteral("Antény"));
    finish();
}

// The list is sorted by header clicks, then sent back to its tab's order.
TEST_F(BrowseTest, AHeaderClickSortsByItsColumnAndATabGoesBackToItsOrder)
{
    // "cívky" is lower case and "Čerpadla" starts with Č. Together they test case-blind and Czech
    // ordering.
    put({QStringLiteral("cívky"), QStringLiteral("Antény"), QStringLiteral("Baterie"),
         QStringLiteral("Čerpadla")});
    // Every list sorts by its headers; a computed column (the name's length) cannot.
    ASSERT_NE(start(ui::NoRequest,
                    [](CategoryList& l) {
                        // A third column computed by a lambda rather than read from a field.
                        l.column(
                            QStringLiteral("Délka"),
                            [&l] { return QString::number(l.field("KATEGORIE").toText().size()); },
                            QStringLiteral("@n3"));
                    }),
              0);
    // The name order ignores case and puts Č after C.
    const QStringList byName{QStringLiteral("Antény"), QStringLiteral("Baterie"),
                             QStringLiteral("cívky"), QStringLiteral("Čerpadla")};
    ASSERT_EQ(shown(), byName);
    // model().sort is 0 while the tab's own order is used.
    EXPECT_EQ(model().sort, 0) << "a tab's order shows no arrow";
    gui.selectRow(window, list, 2); // Baterie, code 3
    const QStringList byNameDown{QStringLiteral("Čerpadla"), QStringLiteral("cívky"),
                                 QStringLiteral("Baterie"), QStringLiteral("Antény")};
    // The clicks are applied in turn. The arrow is the column number, negative when descending. A
    // second click on the same column reverses it. The codes are cívky 1, Antény 2, Baterie 3,
    // Čerpadla 4.
    const struct {
        int column;
        QStringList rows;
        int arrow;
    } clicks[] = {
        {2,
         {QStringLiteral("cívky"), QStringLiteral("Antény"), QStringLiteral("Baterie"),
          QStringLiteral("Čerpadla")},
         2},
        {2,
         {QStringLiteral("Čerpadla"), QStringLiteral("Baterie"), QStringLiteral("Antény"),
          QStringLiteral("cívky")},
         -2},
        {1, byName, 1},
        {1, byNameDown, -1},
        {3, byNameDown, -1}, // the computed column leaves the sort and its arrow
    };
    // Every click is checked for rows, arrow and highlight.
    for (const auto& c : clicks) {
        EXPECT_EQ(gui.clickHeader(window, list, c.column), QString());
        EXPECT_EQ(shown(), c.rows) << "column " << c.column;
        EXPECT_EQ(model().sort, c.arrow) << "column " << c.column;
        // Baterie stays highlighted through every sort.
        EXPECT_EQ(highlighted(), QStringLiteral("Baterie"))
            << "the record stays highlighted on the first page";
    }
    // Switching to another tab and back drops the header sort.
    EXPECT_EQ(tab(QStringLiteral("Dle kódu")), QString());
    EXPECT_EQ(tab(QStringLiteral("Dle názvu")), QString());
    EXPECT_EQ(shown(), byName) << "a tab goes back to its own order";
    EXPECT_EQ(model().sort, 0);
    // A click on a header that does not exist returns an error text.
    EXPECT_NE(gui.clickHeader(window, list, 4), QString()) << "the list has three columns";
    finish();
}

// The first page of a new sort starts at its top; the highlighted record that is not on it
// gives way to the top row.
TEST_F(BrowseTest, AHeaderSortShowsTheTopOfItsOrder)
{
    // The test highlights a record at the end of the view and then sorts by a header.
    put(Eight);
    ASSERT_NE(start(), 0);
    // The page is taken to the end first, so the highlight sits off the first page.
    EXPECT_EQ(gui.scroll(window, list, win::EvScrollBottom), QString());
    ASSERT_EQ(highlighted(), QStringLiteral("Háčky"));
    // This click sorts by the name column, ascending.
    EXPECT_EQ(gui.clickHeader(window, list, 1), QString());
    EXPECT_EQ(shown(), Eight.mid(0, 5));
    // Háčky is not on the new first page, so the highlight moves to its top row.
    EXPECT_EQ(highlighted(), QStringLiteral("Antény"));
    EXPECT_EQ(model().thumb, 0);
    finish();
}

// The header sort is remembered with the list's tab: the next opening shows the list sorted
// the same way, until a tab goes back to its own order.
TEST_F(BrowseTest, AHeaderSortComesBackAtTheNextOpening)
{
    // The remembered sort is stored in an ini file inside a temporary directory.
    QTemporaryDir dir;
    IniMgr& store = IniMgr::instance();
    store.open(dir.filePath(QStringLiteral("tarvenix.ini")));
    // The codes are Cívky 1, Antény 2, Baterie 3, so code-descending order is 3, 2, 1.
    put({QStringLiteral("Cívky"), QStringLiteral("Antény"), QStringLiteral("Baterie")});
    const QStringList byName{QStringLiteral("Antény"), QStringLiteral("Baterie"),
                             QStringLiteral("Cívky")};
    const QStringList byCodeDown{QStringLiteral("Baterie"), QStringLiteral("Antény"),
                                 QStringLiteral("Cívky")};

    ASSERT_NE(start(), 0);
    // The first click sorts by code ascending. The second makes it descending.
    ASSERT_EQ(gui.clickHeader(window, list, 2), QString());
    ASSERT_EQ(gui.clickHeader(window, list, 2), QString());
    EXPECT_EQ(shown(), byCodeDown);
    finish();

    // Reopening the list reads the stored sort.
    ASSERT_NE(start(), 0);
    EXPECT_EQ(shown(), byCodeDown) << "the sort came back";
    // The stored sort is descending, so the next click turns it ascending: 1, 2, 3.
    EXPECT_EQ(gui.clickHeader(window, list, 2), QString());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Cívky"), QStringLiteral("Antény"),
                                    QStringLiteral("Baterie")}))
        << "the next click goes on from the remembered direction";
    // Going to another tab and back clears the header sort, and the cleared state is stored too.
    EXPECT_EQ(tab(QStringLiteral("Dle kódu")), QString());
    EXPECT_EQ(tab(QStringLiteral("Dle názvu")), QString());
    finish();

    // The third opening shows the tab's own name order.
    ASSERT_NE(start(), 0);
    EXPECT_EQ(shown(), byName) << "a tab gave the list its own order back";
    finish();
    // The store is closed before the temporary directory is removed.
    store.close();
}

// The fixture's colour callback colours codes above 100.
TEST_F(BrowseTest, RowColoursComeFromTheRecord)
{
    // put() starts numbering at firstCode, so Antény gets code 100 and Baterie gets 101.
    put({QStringLiteral("Antény")}, 100);
    put({QStringLiteral("Baterie")}, 101);
    ASSERT_NE(start(), 0);
    const auto rows = model().rows;
    ASSERT_EQ(rows.size(), 2u);
    // Code 100 is not above 100, so Antény keeps no colours.
    EXPECT_TRUE(rows[0].background.isEmpty());
    // The first entry, empty, is the name column. The second is the code column.
    EXPECT_EQ(rows[1].foreground, (QStringList{QString(), QStringLiteral("#ff0000")}));
    EXPECT_EQ(rows[1].background, (QStringList{QString(), QStringLiteral("#ffff00")}));
    finish();

    // A row that scrolls off gives its buffers to the row read next: none of its colours stay.
    put({QStringLiteral("Cívky"), QStringLiteral("Diody"), QStringLiteral("Elektronky"),
         QStringLiteral("Filtry"), QStringLiteral("Gumy")});
    // This callback replaces the fixture's own callback and sets all three colour lists for codes
    // above 100.
    ASSERT_NE(start(ui::NoRequest,
                    [](CategoryList& l) {
                        l.colours([&l](win::ListRow& row) {
                            if (l.field("KOD").toInt() > 100)
                                row.foreground = row.background =
                                    row.selected = {QStringLiteral("#ff0000"), QString()};
                        });
                    }),
              0);
    // Row 5 is Elektronky. Each scroll down then reads one record.
    EXPECT_EQ(gui.selectRow(window, list, 5), QString());
    // The first scroll drops Antény, and the second drops Baterie. Gumy is read into the row
    // buffers Baterie gave up.
    for (int i = 0; i < 2; ++i) // "Baterie", the coloured row, leaves at the second
        EXPECT_EQ(gui.scroll(window, list, win::EvScrollDown), QString());
    const auto scrolled = model().rows;
    ASSERT_EQ(scrolled.size(), 5u);
    // Gumy is the new bottom row.
    EXPECT_EQ(scrolled[4].cells.value(0).trimmed(), QStringLiteral("Gumy"));
    // Gumy has code 5, so the callback sets nothing. Any colour found would be left over from
    // Baterie.
    EXPECT_TRUE(scrolled[4].foreground.isEmpty());
    EXPECT_TRUE(scrolled[4].background.isEmpty());
    EXPECT_TRUE(scrolled[4].selected.isEmpty());
    finish();
}

// A page reads of its records only the fields its columns show, unless the row colours may
// read any field; a form over the highlighted record always gets it whole.
TEST_F(BrowseTest, FieldsTheListDoesNotShowReachTheColoursAndTheForm)
{
    // KAT_ENG is written straight to the file. The list never shows it.
    put({QStringLiteral("Antény"), QStringLiteral("Cívky")});
    {
        // Each record gets its English name as "name EN".
        FileManager& fm = fileManager(FileId::KAT_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        ASSERT_EQ(fm.File().setRecordOrder(), 0);
        while (fm.File().next() == 0) {
            dict::Record r(fm.Decl(), fm.Buffer());
            ASSERT_EQ(r["KAT_ENG"].setText(r["KATEGORIE"].toText() + QStringLiteral(" EN")),
                      dict::FieldStatus::Ok);
            // put() writes back the record that next() just read.
            ASSERT_EQ(fm.File().put(), 0);
        }
        fm.Close();
    }
    ASSERT_NE(start(ui::NoRequest,
                    [](CategoryList& l) {
                        // The callback reads KAT_ENG, so the page must read that field too,
                        // although no column shows it.
                        l.colours([&l](win::ListRow& row) {
                            if (l.field("KAT_ENG").toText() == QStringLiteral("Cívky EN"))
                                row.background = {QStringLiteral("#00ff00"), QString()};
                        });
                    }),
              0);
    const auto rows = model().rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].background.isEmpty());
    // Only Cívky's row matches "Cívky EN".
    EXPECT_EQ(rows[1].background, (QStringList{QStringLiteral("#00ff00"), QString()}));
    finish();

    // Clearing the callback leaves the page reading only the fields its columns show.
    ASSERT_NE(start(ui::NoRequest, [](CategoryList& l) { l.colours({}); }), 0);
    // Row 2 is Cívky.
    gui.selectRow(window, list, 2);
    ASSERT_NO_FATAL_FAILURE(fillForm(QStringLiteral("&Edituj"), QStringLiteral("Změna kategorie"),
                                     QStringLiteral("Dráty")));
    EXPECT_EQ(highlighted(), QStringLiteral("Dráty"));
    finish();
    // The file is reread after the list ends, so the check is on disk.
    FileManager& fm = fileManager(FileId::KAT_DAT);
    ASSERT_EQ(fm.Open(), LevelOk);
    ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
    ASSERT_EQ(fm.File().setRecordOrder(), 0);
    QStringList english;
    while (fm.File().next() == 0)
        english.append(dict::Record(fm.Decl(), fm.Buffer())["KAT_ENG"].toText());
    fm.Close();
    // Record order is the order put, so Cívky's KAT_ENG comes second. The form had the whole
    // record, so saving the rename kept that field.
    EXPECT_EQ(english, (QStringList{QStringLiteral("Antény EN"), QStringLiteral("Cívky EN")}))
        << "the changed record kept the field the list does not show";
}

// A wheel notch is 120. Negative values move down.
TEST_F(BrowseTest, TheWheelMovesTheHighlightARowANotch)
{
    put(Eight);
    ASSERT_NE(start(), 0);
    // The focus is put on a button, away from the list.
    gui.enter(window, QStringLiteral("&Nová")); // the list has no focus
    // -240 is two notches down: Antény on row 1 moves to Cívky on row 3.
    EXPECT_EQ(gui.wheel(window, list, -240), QString());
    EXPECT_EQ(highlighted(), QStringLiteral("Cívky"));
    // With no control given, one notch up still moves the list's highlight back to Baterie.
    EXPECT_EQ(gui.wheel(window, 0, 120), QString());
    EXPECT_EQ(highlighted(), QStringLiteral("Baterie"));
    finish();
}

// The help button shows the list's help page while the list stays open.
TEST_F(BrowseTest, TheHelpButtonShowsTheListsHelpPageAndLeavesTheListOpen)
{
    ASSERT_NE(start(ui::NoRequest,
                    [](CategoryList& l) {
                        // window() is declared again so the list's window carries the help page.
                        l.window(QStringLiteral("Kategorie")).help(QStringLiteral("KAT.htm"));
                        // helpButton() adds the "Nápověda" button to the list.
                        l.helpButton();
                    }),
              0);
    EXPECT_EQ(gui.press(window, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    // One press shows exactly one help page.
    ASSERT_EQ(gui.helpShown().size(), 1);
    EXPECT_TRUE(gui.helpShown().front().endsWith(QStringLiteral("KAT.htm")));
    // Showing help leaves the list's window open.
    EXPECT_NE(gui.findWindow(QStringLiteral("Kategorie")), 0);
    finish();
}

} // namespace
} // namespace tvx::testing
