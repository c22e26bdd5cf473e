// What every list offers beside its page: the query window, the toolbox and the search by
// letters typed into the list, on the category list over a real KAT_DAT.
#include "browse_fixture.h"
#include "runtime/values/Date.h"
#include "ui/QueryWindow.h"

#include <chrono>

namespace tvx::testing {
namespace {

using ui::QueryOp;

TEST(QueryFilter, ValuesAreQuotedAndConvertedAsTyped)
{
    const std::vector<ui::QueryField> fields = {
        {QStringLiteral("Název"), QStringLiteral("ADR:NAZEV"), FieldType::String,
         QStringLiteral("@s52")},
        {QStringLiteral("Kód"), QStringLiteral("ADR:KOD"), FieldType::Long, QStringLiteral("@n5")},
        {QStringLiteral("Cena"), QStringLiteral("SOUC:CENA"), FieldType::Decimal,
         QStringLiteral("@n-14_`2")},
        {QStringLiteral("Splatnost"), QStringLiteral("FAK:SPLATNOST"), FieldType::Date,
         QStringLiteral("@d17")},
    };
    const QString lastDay = QString::number(date::fromYmd(2026, 12, 31));
    struct Case {
        std::size_t field;
        std::optional<QueryOp> op;
        const char* typed;
        QString filter; // empty: an error on the row
    };
    const Case cases[] = {
        {0, QueryOp::Equal, "O'Brien", QStringLiteral("(UPPER(ADR:NAZEV) = 'O''BRIEN')")},
        {0, QueryOp::Contains, "o'b",
         QStringLiteral("(INSTRING('O''B',UPPER(ADR:NAZEV),1,1) <> 0)")},
        {0, std::nullopt, "čerp", QStringLiteral("(SUB(UPPER(ADR:NAZEV),1,4) = 'ČERP')")},
        {0, QueryOp::GreaterEqual, " ž ", QStringLiteral("(UPPER(ADR:NAZEV) >= 'Ž')")},
        {1, std::nullopt, "12", QStringLiteral("(ADR:KOD = 12)")},
        {1, QueryOp::NotEqual, "-3", QStringLiteral("(ADR:KOD <> -3)")},
        {2, QueryOp::Greater, "1 234,50", QStringLiteral("(SOUC:CENA > 1234.50)")},
        {2, QueryOp::Less, "0.5", QStringLiteral("(SOUC:CENA < 0.5)")},
        {2, QueryOp::Equal, "12,3,4", {}},
        {1, QueryOp::Equal, "dvanáct", {}},
        {1, QueryOp::Contains, "1", {}},
        {3, QueryOp::LessEqual, "31.12.2026",
         QStringLiteral("(FAK:SPLATNOST <= ") + lastDay + u')'},
        {3, QueryOp::Equal, "31.12.26", QStringLiteral("(FAK:SPLATNOST = ") + lastDay + u')'},
        {3, QueryOp::Equal, "31.2.2026", {}},
        {3, QueryOp::Begins, "31.12.2026", {}},
    };
    for (const Case& c : cases) {
        std::vector<ui::QueryCondition> conditions(fields.size());
        conditions[c.field] = {c.op, QString::fromUtf8(c.typed)};
        const ui::QueryFilter f = ui::queryFilter(fields, conditions);
        EXPECT_EQ(f.Expression, c.filter) << c.typed;
        EXPECT_EQ(f.BadField, c.filter.isEmpty() ? int(c.field) : -1) << c.typed;
        EXPECT_EQ(f.Error.isEmpty(), !c.filter.isEmpty()) << c.typed;
        if (!f.Error.isEmpty()) {
            EXPECT_TRUE(f.Error.contains(fields[c.field].Title)) << f.Error.toStdString();
        }
    }
    // Rows without a value add nothing; the others are joined.
    std::vector<ui::QueryCondition> two(fields.size());
    two[0].Value = QStringLiteral("a");
    two[1].Value = QStringLiteral("   ");
    two[2] = {QueryOp::GreaterEqual, QStringLiteral("10")};
    EXPECT_EQ(ui::queryFilter(fields, two).Expression,
              QStringLiteral("(SUB(UPPER(ADR:NAZEV),1,1) = 'A') AND (SOUC:CENA >= 10)"));
    EXPECT_EQ(ui::queryFilter(fields, std::vector<ui::QueryCondition>(fields.size())).Expression,
              QString());
}

class BrowseActionsTest : public BrowseTest {
protected:
    // Opens the popup menu of the list and chooses `item`.
    void popup(const QString& item)
    {
        ASSERT_EQ(gui.enter(window, QStringLiteral("#") + QString::number(list)), QString());
        ASSERT_EQ(gui.key(window, QStringLiteral("RightClick")), QString());
        ASSERT_TRUE(dialog(item));
        gui.waitIdle();
    }
    int query()
    {
        popup(QStringLiteral("&Query"));
        return gui.findWindow(QStringLiteral("Dotaz"));
    }
};

TEST_F(BrowseActionsTest, TheQueryLimitsTheListInEveryOrderUntilItIsCleared)
{
    put({QStringLiteral("O'Brien kabely"), QStringLiteral("Konektory"),
         QStringLiteral("Kabely O'BRIEN"), QStringLiteral("Obrazovky"), QStringLiteral("Čidla")},
        10);
    ASSERT_NE(start(), 0);
    int q = query();
    ASSERT_NE(q, 0);
    EXPECT_EQ(text(q, QStringLiteral("Kategorie:")), QStringLiteral("začíná"))
        << "a text starts with its beginning";
    EXPECT_EQ(gui.choose(q, QStringLiteral("Kategorie:"), QStringLiteral("obsahuje")), QString());
    EXPECT_EQ(gui.type(q, QStringLiteral("Hodnota sloupce Kategorie"), QStringLiteral("o'b")),
              QString());
    EXPECT_EQ(gui.choose(q, QStringLiteral("Kód:"), QStringLiteral(">=")), QString());
    EXPECT_EQ(gui.type(q, QStringLiteral("Hodnota sloupce Kód"), QStringLiteral("11")), QString());
    EXPECT_EQ(gui.press(q, QStringLiteral("OK")), QString());
    EXPECT_FALSE(dialog()) << "the filter was taken without message 43";
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Kabely O'BRIEN")});
    // The query holds in the other orders too.
    EXPECT_EQ(tab(QStringLiteral("Dle kódu")), QString());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Kabely O'BRIEN")});

    // A bad value keeps the dialog open with what was typed; the query stays as it was.
    q = query();
    EXPECT_EQ(text(q, QStringLiteral("Hodnota sloupce Kategorie")), QStringLiteral("o'b"))
        << "the query is remembered while the list is open";
    EXPECT_EQ(text(q, QStringLiteral("Kód:")), QStringLiteral(">="));
    gui.type(q, QStringLiteral("Hodnota sloupce Kód"), QStringLiteral("jedenáct"));
    gui.press(q, QStringLiteral("OK"));
    const auto bad = dialog(QStringLiteral("OK"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->caption, QStringLiteral("Dotaz"));
    EXPECT_TRUE(bad->text.contains(QStringLiteral("„jedenáct“ není číslo")))
        << bad->text.toStdString();
    ASSERT_NE(gui.findWindow(QStringLiteral("Dotaz")), 0);
    EXPECT_EQ(gui.press(q, QStringLiteral("Storno")), QString());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Kabely O'BRIEN")});

    // "Vymazat" gives every record back and empties the rows.
    q = query();
    EXPECT_EQ(gui.press(q, QStringLiteral("Vymazat")), QString());
    EXPECT_EQ(shown().size(), 5);
    q = query();
    EXPECT_EQ(text(q, QStringLiteral("Hodnota sloupce Kategorie")), QString());
    gui.press(q, QStringLiteral("Storno"));
    finish();
}

TEST_F(BrowseActionsTest, TheToolboxFollowsTheListAndActsOnIt)
{
    put({QStringLiteral("Antény"), QStringLiteral("Baterie"), QStringLiteral("Cívky"),
         QStringLiteral("Diody"), QStringLiteral("Elektronky"), QStringLiteral("Filtry"),
         QStringLiteral("Gumy")});
    ASSERT_NE(start(), 0);
    popup(QStringLiteral("&Toolbox"));
    const int tool = gui.findWindow(QStringLiteral("Browse Actions"));
    ASSERT_NE(tool, 0);
    auto states = [&] {
        QString out;
        for (const char* b :
             {"Nová", "Edituj", "Smaž", "Zobraz", "Tisk", "Dotaz", "Vyber", "První stránka",
              "Předchozí stránka", "Další stránka", "Poslední stránka"})
            out += enabled(tool, QString::fromUtf8(b)) ? u'1' : u'0';
        return out;
    };
    EXPECT_EQ(states(), QStringLiteral("11111100011")) << "at the start of a full list";

    // The page buttons move the list as its scroll bar would.
    EXPECT_EQ(gui.press(tool, QStringLiteral("Poslední stránka")), QString());
    EXPECT_EQ(shown().last(), QStringLiteral("Gumy"));
    EXPECT_EQ(states(), QStringLiteral("11111101100"));
    EXPECT_EQ(gui.press(tool, QStringLiteral("První stránka")), QString());
    EXPECT_EQ(shown().first(), QStringLiteral("Antény"));

    // A record button of the toolbox is the list's button; the list's form opens.
    EXPECT_EQ(gui.press(tool, QStringLiteral("Smaž")), QString());
    const auto ask = dialog(QStringLiteral("&Ano"));
    ASSERT_TRUE(ask);
    EXPECT_FALSE(shown().contains(QStringLiteral("Antény")));

    // A query that leaves nothing disables what needs a record, in the list and the toolbox.
    EXPECT_EQ(gui.press(tool, QStringLiteral("Dotaz")), QString());
    gui.waitIdle();
    const int q = gui.findWindow(QStringLiteral("Dotaz"));
    ASSERT_NE(q, 0);
    gui.type(q, QStringLiteral("Hodnota sloupce Kategorie"), QStringLiteral("žádná"));
    gui.press(q, QStringLiteral("OK"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(enabled(QStringLiteral("&Edituj")));
    EXPECT_EQ(states(), QStringLiteral("10000100000"));

    // The toolbox closes with its list.
    finish();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Browse Actions")), 0);
}

TEST_F(BrowseActionsTest, TypedLettersFindTheFirstNameThatBeginsWithThem)
{
    put({QStringLiteral("Antény"), QStringLiteral("Cívky"), QStringLiteral("čidla"),
         QStringLiteral("ČERPADLA"), QStringLiteral("Diody"), QStringLiteral("Šrouby"),
         QStringLiteral("Sítka"), QStringLiteral("Spojky")});
    ASSERT_NE(
        start(ui::NoRequest, [](CategoryList& l) { l.Browse.TypingPause = std::chrono::hours(1); }),
        0);
    auto typed = [&](const char* keys) {
        EXPECT_EQ(gui.typeKeys(window, list, QString::fromUtf8(keys)), QString());
        return highlighted();
    };
    const QString display = QStringLiteral("Hledaný text");
    EXPECT_EQ(typed("č"), QStringLiteral("ČERPADLA")) << "Č after C, case aside";
    EXPECT_EQ(typed("I"), QStringLiteral("čidla"));
    EXPECT_EQ(text(window, display), QStringLiteral("Hledá se: čI"));
    // A letter no name continues is not taken.
    EXPECT_EQ(typed("x"), QStringLiteral("čidla"));
    EXPECT_EQ(text(window, display), QStringLiteral("Hledá se: čI"));
    EXPECT_EQ(gui.key(window, QStringLiteral("Backspace")), QString());
    EXPECT_EQ(highlighted(), QStringLiteral("ČERPADLA"));
    // Moving with the arrows starts a new value; so does Esc.
    gui.scroll(window, list, win::EvScrollDown);
    EXPECT_EQ(text(window, display), QString());
    EXPECT_EQ(typed("s"), QStringLiteral("Sítka")) << "S before Š";
    EXPECT_EQ(typed("p"), QStringLiteral("Spojky"));
    gui.key(window, QStringLiteral("Esc"));
    EXPECT_EQ(typed("š"), QStringLiteral("Šrouby"));
    ASSERT_NE(gui.findWindow(QStringLiteral("Kategorie")), 0) << "Esc with a value keeps the list";

    // With an entry locator the letters stand in its entry.
    EXPECT_EQ(tab(QStringLiteral("Od názvu")), QString());
    EXPECT_EQ(typed("di"), QStringLiteral("Diody"));
    EXPECT_EQ(text(window, QStringLiteral("Od:")), QStringLiteral("di"));
    finish();
}

TEST_F(BrowseActionsTest, AfterAPauseTheNextLetterStartsAnew)
{
    put({QStringLiteral("Antény"), QStringLiteral("Baterie"), QStringLiteral("Brzdy")});
    ASSERT_NE(start(ui::NoRequest,
                    [](CategoryList& l) { l.Browse.TypingPause = std::chrono::milliseconds(0); }),
              0);
    gui.typeKeys(window, list, QStringLiteral("b"));
    EXPECT_EQ(highlighted(), QStringLiteral("Baterie"));
    gui.typeKeys(window, list, QStringLiteral("a"));
    EXPECT_EQ(highlighted(), QStringLiteral("Antény")) << "\"a\" alone, not \"ba\"";
    finish();
}

// In a list sorted by a header, typed letters go to the first row, in the list's order, whose
// sorted column begins with them: a descending text column finds the last of them in the
// alphabet, which stands first.
TEST_F(BrowseActionsTest, TypedLettersFollowTheColumnTheListIsSortedBy)
{
    // Codes 1..6 in this order.
    put({QStringLiteral("Cívky"), QStringLiteral("Antény"), QStringLiteral("čidla"),
         QStringLiteral("Baterie"), QStringLiteral("Diody"), QStringLiteral("Brzdy")});
    struct Case {
        std::vector<int> clicks; // header clicks, by column
        const char* keys;
        const char* found; // the highlighted row afterwards (Antény, highlighted at the
                           // opening, stays so when no letter is taken)
        const char* display;
    };
    const Case cases[] = {
        {{1}, "b", "Baterie", "Hledá se: b"},
        {{1, 1}, "b", "Brzdy", "Hledá se: b"},
        {{1, 1}, "c", "Cívky", "Hledá se: c"}, // Č is no C
        {{1, 1}, "ba", "Baterie", "Hledá se: ba"},
        {{1}, "x", "Antény", ""}, // nothing begins so: the list stays at its top
        {{2}, "4", "Baterie", "Hledá se: 4"},
        {{2, 2}, "3", "čidla", "Hledá se: 3"},
        {{2}, "d", "Antény", ""}, // a number column takes digits only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_NE(start(ui::NoRequest,
                        [](CategoryList& l) { l.Browse.TypingPause = std::chrono::hours(1); }),
                  0);
        for (int column : c.clicks)
            ASSERT_EQ(gui.clickHeader(window, list, column), QString());
        EXPECT_EQ(gui.typeKeys(window, list, QString::fromUtf8(c.keys)), QString());
        EXPECT_EQ(highlighted(), QString::fromUtf8(c.found));
        EXPECT_EQ(text(window, QStringLiteral("Hledaný text")), QString::fromUtf8(c.display));
        // The found record is the one in the buffers: the change form opens with it.
        EXPECT_EQ(gui.key(window, QStringLiteral("Enter")), QString());
        gui.waitIdle();
        const int form = gui.findWindow(QStringLiteral("Změna kategorie"));
        ASSERT_NE(form, 0) << "the change form opened";
        EXPECT_EQ(gui.value(form, QStringLiteral("Kategorie:")).value_or(QString()).trimmed(),
                  QString::fromUtf8(c.found));
        gui.close(form);
        gui.waitIdle();
        finish();
    }
}

// Esc closes a list from any of its controls, as its close button does; in the list itself a
// typed search value goes first.
TEST_F(BrowseActionsTest, EscClosesTheListFromAnyOfItsControls)
{
    put({QStringLiteral("Antény"), QStringLiteral("Baterie")});
    for (const char* focus : {"Hledat:", "sheet", "list"}) {
        SCOPED_TRACE(focus);
        ASSERT_NE(start(), 0);
        QString what = QString::fromUtf8(focus);
        const auto w = gui.window(window);
        ASSERT_TRUE(w);
        // The window takes the key whatever has the focus: a GUI's entry would keep it.
        EXPECT_NE(std::find(w->desc.alertKeys.begin(), w->desc.alertKeys.end(), win::KeyEsc),
                  w->desc.alertKeys.end());
        w->desc.forEach([&](const win::ControlDesc& c) {
            if ((what == u"sheet" && c.type == win::ControlType::Sheet) ||
                (what == u"list" && c.type == win::ControlType::List))
                what = QStringLiteral("#") + QString::number(c.id);
        });
        ASSERT_EQ(gui.enter(window, what), QString());
        if (what == u"Hledat:") {
            ASSERT_EQ(gui.type(window, what, QStringLiteral("bat")), QString());
        }
        EXPECT_EQ(gui.key(window, QStringLiteral("Esc")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.findWindow(QStringLiteral("Kategorie")), 0);
        rt->waitAllEnded();
        EXPECT_EQ(response, ui::RequestCancelled);
    }
}

// The search field of a tab filters the list as the user types: the GUI sends its text once
// the typing pauses (the headless back end at once), as well as on Enter.
TEST_F(BrowseActionsTest, TheSearchFieldFiltersAsItIsTyped)
{
    put({QStringLiteral("Antény"), QStringLiteral("Baterie"), QStringLiteral("Cívky"),
         QStringLiteral("Filtry")});
    ASSERT_NE(start(), 0);
    const auto w = gui.window(window);
    ASSERT_TRUE(w);
    const int search = gui.findControl(window, QStringLiteral("Hledat:"));
    ASSERT_NE(search, 0);
    EXPECT_TRUE(w->desc.find(search)->has(win::FlagLive));
    const struct {
        const char* typed;
        QStringList rows;
    } steps[] = {
        {"t", {QStringLiteral("Antény"), QStringLiteral("Baterie"), QStringLiteral("Filtry")}},
        {"tr", {QStringLiteral("Filtry")}},
        {"TER", {QStringLiteral("Baterie")}},
        {"",
         {QStringLiteral("Antény"), QStringLiteral("Baterie"), QStringLiteral("Cívky"),
          QStringLiteral("Filtry")}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(gui.type(window, QStringLiteral("Hledat:"), QString::fromUtf8(step.typed)),
                  QString());
        EXPECT_EQ(shown(), step.rows) << step.typed;
    }
    finish();
}

} // namespace
} // namespace tvx::testing
