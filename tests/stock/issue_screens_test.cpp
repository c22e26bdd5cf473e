// The issue form and an item of it on the real widgets (offscreen), saved as pictures beside
// the test for a look.
#include "issue_fixture.h"
#include "runtime/qt/QtBackend.h"
#include "screens.h"

#include <QMainWindow>

namespace tvx::testing {
namespace {

class IssueScreens : public IssueTest, protected ScreenApp {};

TEST_F(IssueScreens, TheIssueFormAndAnItemOfIt)
{
    cards({{QStringLiteral("Laboratorní zdroj 0-30 V/5 A"),
            QStringLiteral("1"),
            {{"KATEGORIE", "1"},
             {"POUZDRO", "1"},
             {"MNOZSTVI", "3"},
             {"CENA", "2890"},
             {"CENA_MIN", "2100"},
             {"CENA_MAX", "2300"},
             {"DODAVATEL", "GM Elektronik"}}}});
    issues({{{"KOD", "12"},
             {"ODBERATEL", "1"},
             {"PRIJATO", QString::number(date::today())},
             {"VYSTAVIL", "Skladnik"},
             {"POZNÁMKA", "Předáno na prodejně."}}},
           {{{"KOD", "12"},
             {"SOUCASTKA", "1"},
             {"MNOZSTVI", "2"},
             {"SERIAL_NO", "SN 2026-001, SN 2026-002"},
             {"ZARUKA", "24"}}});
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    qt.frame()->resize(1300, 850);
    // Each form over the first record of its file, as the list hands it over.
    auto first = [](FileId id) {
        FileManager& fm = fileManager(id);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        EXPECT_EQ(fm.File().next(), 0);
    };
    const int form = r.start(QStringLiteral("UpdatePOL_SKL_OUT"), [first] {
        first(FileId::SKL_OUT);
        ui::GlobalRequest() = ui::ChangeRecord;
        stock::UpdatePOL_SKL_OUT();
        fileManager(FileId::SKL_OUT).Close();
    });
    settle(r);
    ASSERT_NE(r.topWindow(form), 0);
    save(qt.frame(), "issue-form.png");

    const int item = r.start(QStringLiteral("UpdateSOUCASTKY3"), [first] {
        first(FileId::POL_OUT);
        ui::GlobalRequest() = ui::ViewRecord;
        stock::UpdateSOUCASTKY3();
        fileManager(FileId::POL_OUT).Close();
    });
    settle(r);
    ASSERT_NE(r.topWindow(item), 0);
    save(qt.frame(), "issue-item.png");
}

} // namespace
} // namespace tvx::testing
