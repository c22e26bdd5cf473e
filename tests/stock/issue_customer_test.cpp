// The customer of an issue: a name the address book lacks opens the book for a choice, the
// card chosen fills the address, and "Edituj" opens the customer's card only when there is one.
#include "issue_fixture.h"

namespace tvx::testing {
namespace {

TEST_F(IssueTest, AnUnknownNameChoosesFromTheBookAndEditujOpensTheChosenCard)
{
    ASSERT_NE(startIssues(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("&Nová")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Výdej ze skladu"));
    ASSERT_NE(form, window);
    EXPECT_FALSE(enabled(form, QStringLiteral("Edituj")));

    EXPECT_EQ(gui.type(form, QStringLiteral("Odběratel:"), QStringLiteral("Kos")), QString());
    gui.waitIdle();
    const int book = gui.findWindow(QStringLiteral("Adresář"));
    ASSERT_NE(book, 0) << "a name the book lacks opens the book";
    EXPECT_EQ(gui.choose(book, QStringLiteral("#") + QString::number(gui.currentList(book)),
                         QStringLiteral("Elektro Kos")),
              QString());
    EXPECT_EQ(gui.press(book, QStringLiteral("&Vyber")), QString());
    EXPECT_EQ(text(form, QStringLiteral("Odběratel:")), QStringLiteral("Elektro Kos"));
    EXPECT_EQ(text(form, QStringLiteral("Město:")), QStringLiteral("Brno"));

    EXPECT_TRUE(enabled(form, QStringLiteral("Edituj")));
    EXPECT_EQ(gui.press(form, QStringLiteral("Edituj")), QString());
    gui.waitIdle();
    const int card = gui.findWindow(QStringLiteral("Změna karty"));
    ASSERT_NE(card, 0);
    EXPECT_EQ(text(card, QStringLiteral("Název:")), QStringLiteral("Elektro Kos"));
    EXPECT_EQ(gui.press(card, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    EXPECT_EQ(text(form, QStringLiteral("Město:")), QStringLiteral("Brno"));
    finish();
}

// An issue whose customer's card is gone: no card to edit, nothing to show.
TEST_F(IssueTest, ACustomerWhoseCardIsGoneHasNoCardToEdit)
{
    issues({{{"KOD", "1"}, {"ODBERATEL", "9"}, {"PRIJATO", "80000"}}}, {});
    ASSERT_NE(startIssues(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("&Edituj")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Změna výdejky"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(text(form, QStringLiteral("Město:")), QString());
    EXPECT_FALSE(enabled(form, QStringLiteral("Edituj")));
    finish();
}

} // namespace
} // namespace tvx::testing
