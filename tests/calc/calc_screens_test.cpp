// The part form on the real widgets (offscreen), saved as a picture beside the test: items in
// their colours, the legend and the totals.
#include "calc_fixture.h"
#include "runtime/qt/QtBackend.h"
#include "screens.h"

#include <QMainWindow>
#include <QTabWidget>

namespace tvx::testing {
namespace {

class CalcScreens : public CalcTest, protected ScreenApp {
protected:
    // The part form of the calculation's first part, on its own thread; its window.
    static int openPartForm(win::Runtime& r)
    {
        return open(r, QStringLiteral("UpdateKALKULACE"), [] {
            onFirstRecords({FileId::KAL_DAT, FileId::KALKPART}, [] {
                ui::GlobalRequest() = ui::ChangeRecord;
                calc::UpdateKALKULACE1();
            });
        });
    }
};

TEST_F(CalcScreens, PartFormWithColouredItemsLegendAndTotals)
{
    cards({{QStringLiteral("Rezistor metalizovaný 10k"),
            QStringLiteral("1"),
            {{"KATEGORIE", "1"},
             {"POUZDRO", "1"},
             {"MNOZSTVI", "5"},
             {"CENA", "1.50"},
             {"DOD_TERMIN", "3"}}},
           {QStringLiteral("Kondenzátor 100n"),
            QStringLiteral("1"),
            {{"KATEGORIE", "2"},
             {"POUZDRO", "1"},
             {"MNOZSTVI", "1200"},
             {"CENA", "2.50"},
             {"DOD_TERMIN", "1"}}},
           {QStringLiteral("Kondenzátor elektrolytický 470u"),
            QStringLiteral("1"),
            {{"KATEGORIE", "2"}, {"MNOZSTVI", "1"}, {"CENA", "12.00"}, {"DOD_TERMIN", "6"}}}});
    calculation({{1, "2", "0"}, {2, "6", "3"}, {3, "2", "14.50"}});
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    // The form opens whole on a small screen and on a large one; the large one is kept.
    for (const QSize screen : {QSize(1280, 700), QSize(1500, 950)}) {
        qt.frame()->resize(screen);
        settle(r);
        const int form = openPartForm(r);
        ASSERT_NE(form, 0);
        for (QTabWidget* t : qt.frame()->findChildren<QTabWidget*>())
            t->setCurrentIndex(1);
        settle(r);
        expectAllInside(qt.widget(form));
        const std::string picture = "part-form-" + std::to_string(screen.width()) + 'x' +
                                    std::to_string(screen.height()) + ".png";
        save(qt.frame(), picture.c_str());
        if (screen.width() < 1500) {
            r.postInput(form, {win::EvCloseWindow});
            settle(r);
        }
    }
    save(qt.frame(), "part-form.png");
}

} // namespace
} // namespace tvx::testing
