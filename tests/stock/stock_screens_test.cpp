// The stock list and the card form on the real widgets (offscreen), saved as pictures beside
// the test for a look: coloured rows, the legend, the totals, every field of a card.
#include "runtime/qt/QtBackend.h"
#include "runtime/window/Window.h"
#include "screens.h"
#include "stock_fixture.h"

#include <QMainWindow>
#include <QMdiSubWindow>

namespace tvx::testing {
namespace {

class StockScreens : public StockTest, protected ScreenApp {};

TEST_F(StockScreens, ListWithColoursLegendAndTotalsAndTheCardForm)
{
    const auto daysAgo = [](int n) { return QString::number(date::today() - n); };
    cards({
        {QStringLiteral("Rezistor metalizovaný 10k"),
         QStringLiteral("1"),
         {{"KATEGORIE", "1"},
          {"POUZDRO", "1"},
          {"MNOZSTVI", "250"},
          {"MINIMUM", "100"},
          {"CENA", "0.80"},
          {"CENA_MIN", "0.40"},
          {"CENA_MAX", "0.60"},
          {"INV_KDY", daysAgo(30)},
          {"DODAVATEL", "GM Elektronik"},
          {"SKLAD", "A1"}}},
        {QStringLiteral("Rezistor 470R"),
         QStringLiteral("1"),
         {{"KATEGORIE", "1"},
          {"MNOZSTVI", "40"},
          {"MINIMUM", "100"},
          {"CENA", "0.80"},
          {"CENA_MIN", "0.40"},
          {"CENA_MAX", "0.50"},
          {"INV_KDY", daysAgo(30)}}},
        {QStringLiteral("Kondenzátor 100n"),
         QStringLiteral("1"),
         {{"KATEGORIE", "2"},
          {"MNOZSTVI", "1200"},
          {"MINIMUM", "200"},
          {"CENA", "1.50"},
          {"CENA_MIN", "0.90"},
          {"CENA_MAX", "1.10"},
          {"INV_KDY", daysAgo(400)}}},
        {QStringLiteral("Elektrolyt 470u/35V"),
         QStringLiteral("1"),
         {{"KATEGORIE", "2"},
          {"MNOZSTVI", "3"},
          {"MINIMUM", "10"},
          {"CENA", "12.00"},
          {"CENA_MIN", "6.50"},
          {"CENA_MAX", "8.00"}}},
    });
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    qt.frame()->resize(1500, 900);
    const int stockList = r.start(QStringLiteral("SOUCASTKY"), [] { stock::SOUCASTKY(); });
    settle(r);
    ASSERT_NE(r.topWindow(stockList), 0);
    save(qt.frame(), "stock-list.png");

    const int form = r.start(QStringLiteral("UpdateSOUCASTKY"), [] {
        FileManager& fm = fileManager(FileId::SOU2_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        ASSERT_EQ(fm.File().next(), 0);
        ui::GlobalRequest() = ui::ChangeRecord;
        stock::UpdateSOUCASTKY();
        fm.Close();
    });
    settle(r);
    ASSERT_NE(r.topWindow(form), 0);
    save(qt.frame(), "stock-card.png");
    // Every field is in sight on a common screen: the form does not run past its window.
    const auto subs = qt.frame()->findChildren<QMdiSubWindow*>();
    const auto card = std::find_if(subs.begin(), subs.end(), [](QMdiSubWindow* s) {
        return s->windowTitle() == QStringLiteral("Úprava karty");
    });
    ASSERT_NE(card, subs.end());
    const QSize needed = (*card)->widget()->minimumSizeHint();
    EXPECT_LE(needed.height(), 700) << needed.width() << "x" << needed.height();
    EXPECT_LE(needed.width(), 1280) << needed.width() << "x" << needed.height();
    EXPECT_GE((*card)->widget()->height(), needed.height());
}

} // namespace
} // namespace tvx::testing
