// The receipt form on the real widgets (offscreen), both tabs saved as pictures beside the
// test for a look.
#include "runtime/qt/QtBackend.h"
#include "screens.h"
#include "stock/Receipts.h"
#include "stock_fixture.h"

#include <QMainWindow>
#include <QTabWidget>

namespace tvx::testing {
namespace {

// The stock fixture's record files combined with the screen helpers' settle and save.
class ReceiptScreens : public StockTest, protected ScreenApp {};

TEST_F(ReceiptScreens, TheReceiptFormWithItsHeaderAndItsItems)
{
    ASSERT_EQ(dict::installFile(FileId::USER_DAT), 0);
    put(FileId::USER_DAT, {{{"KOD", "1"}, {"JMENO", "Novák"}}});
    put(FileId::ADR_DAT, {{{"KOD", "1"},
                           {"NAZEV", "ELKOM Distribuce s.r.o."},
                           {"ULICE", "Vídeňská 1023/89"},
                           {"MESTO", "Brno"}}});
    cards({{QStringLiteral("Rezistor metalizovaný 10k"),
            QStringLiteral("1"),
            {{"KATEGORIE", "1"}, {"MNOZSTVI", "250"}, {"CENA", "0.80"}}},
           {QStringLiteral("Kondenzátor 100n"),
            QStringLiteral("1"),
            {{"KATEGORIE", "2"}, {"MNOZSTVI", "1200"}, {"CENA", "1.50"}}}});
    // Receipt KOD 7 dated today from supplier 1. Its two items are 100 × 0.45 on card 1 and 12.5 ×
    // 0.95 on card 2.
    put(FileId::SKL_IN, {{{"KOD", "7"},
                          {"DODAVATEL", "1"},
                          {"PRIJATO", QString::number(date::today())},
                          {"CISLO_FAKTURY", "FV-2026-118"},
                          {"DODACI_LIST", "DL-5521"},
                          {"VYSTAVIL", "Novák"}}});
    put(FileId::POL_IN,
        {{{"KOD", "7"}, {"SOUCASTKA", "1"}, {"MNOZSTVI", "100"}, {"CENA", "0.45"}},
         {{"KOD", "7"}, {"SOUCASTKA", "2"}, {"MNOZSTVI", "12.5"}, {"CENA", "0.95"}}});
    // The seeded files are closed and the fixture's `rt` is reset before a Qt-backed runtime is
    // built for the offscreen widgets.
    dict::closeThreadFiles();
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    // The frame is sized before the form starts, so both saved pictures share one size.
    qt.frame()->resize(1200, 800);
    // Opens the first SKL_IN record, KOD 7, with the global request ChangeRecord. The form is then
    // shown through UpdatePOL_SKL_IN.
    const int form = r.start(QStringLiteral("UpdatePOL_SKL_IN"), [] {
        FileManager& fm = fileManager(FileId::SKL_IN);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        ASSERT_EQ(fm.File().next(), 0);
        ui::GlobalRequest() = ui::ChangeRecord;
        stock::UpdatePOL_SKL_IN();
        fm.Close();
    });
    settle(r);
    ASSERT_NE(r.topWindow(form), 0);
    save(qt.frame(), "receipt-header.png");

    const auto tabs = qt.frame()->findChildren<QTabWidget*>();
    ASSERT_FALSE(tabs.isEmpty());
    // The last tab widget found is switched to index 1 for the items picture.
    tabs.back()->setCurrentIndex(1);
    settle(r);
    save(qt.frame(), "receipt-items.png");
}

} // namespace
} // namespace tvx::testing
