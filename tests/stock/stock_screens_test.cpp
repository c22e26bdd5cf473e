// The stock list and the card form on the real widgets (offscreen), saved as pictures beside
// the test for a look: coloured rows, the legend, the totals, every field of a card.
#include "runtime/qt/QtBackend.h"
#include "runtime/window/Window.h"
#include "screens.h"
#include "stock/Receipts.h"
#include "stock/StockIssues.h"
#include "stock_fixture.h"

#include <QMainWindow>
#include <QMdiSubWindow>

namespace tvx::testing {
namespace {

// The fixture joins the stock card data with the screen helpers called below.
class StockScreens : public StockTest, protected ScreenApp {};

TEST_F(StockScreens, ListWithColoursLegendAndTotalsAndTheCardForm)
{
    // Formats a date n days before today as text, for the INV_KDY fields.
    const auto daysAgo = [](int n) { return QString::number(date::today() - n); };
    // Quantities differ from MINIMUM on purpose: 250 and 1200 are above it, 40 and 3 below.
    // INV_KDY is 30 days back, 400 days back, or missing.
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
    // The Qt backend drives real widgets, and the runtime has its frame started before any screen
    // opens.
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    qt.frame()->resize(1500, 900);
    // start returns an id; a non-zero topWindow for it means the list window came up.
    const int stockList = r.start(QStringLiteral("SOUCASTKY"), [] { stock::SOUCASTKY(); });
    settle(r);
    ASSERT_NE(r.topWindow(stockList), 0);
    save(qt.frame(), "stock-list.png");
    // The list is closed and settled so that the next screen starts from an empty frame.
    r.postInput(r.topWindow(stockList), {win::EvCloseWindow});
    settle(r);

    // The lists open whole on a small screen and on a large one: nothing below the list (the
    // legend, the totals, the buttons) is cut off.
    const struct {
        const char* name;
        void (*run)();
    } lists[] = {{"stock-list", [] { stock::SOUCASTKY(); }},
                 {"receipt-list", [] { stock::SKLAD_IN(); }},
                 {"issue-list", [] { stock::SKLAD_OUT(); }}};
    // 1280x700 is the small screen that the card form must also fit below.
    for (const QSize screen : {QSize(1280, 700), QSize(1500, 950)})
        for (const auto& l : lists) {
            // E.g. "receipt-list-1280x700.png".
            const std::string picture = std::string(l.name) + '-' + std::to_string(screen.width()) +
                                        'x' + std::to_string(screen.height()) + ".png";
            SCOPED_TRACE(picture);
            // The frame is resized and settled before the list opens, so the list lays itself out
            // at the new size.
            qt.frame()->resize(screen);
            settle(r);
            const int shown = open(r, QString::fromUtf8(l.name), l.run);
            ASSERT_NE(shown, 0);
            expectAllInside(qt.widget(shown));
            save(qt.frame(), picture.c_str());
            r.postInput(shown, {win::EvCloseWindow});
            settle(r);
        }
    // The frame goes back to the size of the first picture for the card form.
    qt.frame()->resize(1500, 900);

    // The form opens the card file, moves to the first record in record order and sets the global
    // request to ChangeRecord before UpdateSOUCASTKY runs. The file is closed once the form
    // returns.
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
    // The card form's sub-window is found by its title.
    const auto card = std::find_if(subs.begin(), subs.end(), [](QMdiSubWindow* s) {
        return s->windowTitle() == QStringLiteral("Úprava karty");
    });
    ASSERT_NE(card, subs.end());
    // Its minimum size hint must fit within 1280x700, and the widget must be shown at least that
    // tall.
    const QSize needed = (*card)->widget()->minimumSizeHint();
    EXPECT_LE(needed.height(), 700) << needed.width() << "x" << needed.height();
    EXPECT_LE(needed.width(), 1280) << needed.width() << "x" << needed.height();
    EXPECT_GE((*card)->widget()->height(), needed.height());
}

} // namespace
} // namespace tvx::testing
