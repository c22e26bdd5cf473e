// The part form on the real widgets (offscreen), saved as a picture beside the test: items in
// their colours, the legend and the totals.
#include "calc_fixture.h"
#include "runtime/qt/QtBackend.h"
#include "screens.h"

#include <QMainWindow>
#include <QTabWidget>

namespace tvx::testing {
namespace {

class CalcScreens : public CalcTest, protected ScreenApp {};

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
    qt.frame()->resize(1400, 1000);
    const int form = open(r, QStringLiteral("UpdateKALKULACE"), [] {
        for (FileId f : {FileId::KAL_DAT, FileId::KALKPART}) {
            FileManager& fm = fileManager(f);
            ASSERT_EQ(fm.Open(), LevelOk);
            ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
            fm.File().setRecordOrder();
            ASSERT_EQ(fm.File().next(), 0);
        }
        ui::GlobalRequest() = ui::ChangeRecord;
        calc::UpdateKALKULACE1();
        fileManager(FileId::KALKPART).Close();
        fileManager(FileId::KAL_DAT).Close();
    });
    ASSERT_NE(form, 0);
    // The items' tab, as a user clicks it.
    const auto tabs = qt.frame()->findChildren<QTabWidget*>();
    ASSERT_FALSE(tabs.isEmpty());
    tabs.front()->setCurrentIndex(1);
    settle(r);
    save(qt.frame(), "part-form.png");
}

} // namespace
} // namespace tvx::testing
