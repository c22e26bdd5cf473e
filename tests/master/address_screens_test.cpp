// The address list and the card with its contact persons and formatted note on the real
// widgets (offscreen), saved as pictures beside the test for a look.
#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "dict/Record.h"
#include "master/ADRESY.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/qt/QtRichText.h"
#include "screens.h"
#include "ui/Requests.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTextEdit>

namespace tvx::testing {
namespace {

class AddressScreens : public DemoFirmTest, protected ScreenApp {};

TEST_F(AddressScreens, ListInColoursAndTheCardWithContactsAndItsNote)
{
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    qt.frame()->resize(1500, 950);
    ASSERT_NE(open(r, QStringLiteral("ADRESY"), [] { master::ADRESY(); }), 0);
    save(qt.frame(), "address-list.png");

    // The sample brewery's card, which has contact persons, with a formatted note.
    const int card = open(r, QStringLiteral("UpdateADRESY"), [] {
        FileManager& fm = fileManager(dict::FileId::ADR_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        const dict::Record a(fm.Decl(), fm.Buffer());
        while (fm.File().next() == 0 && !a["NAZEV"].toText().startsWith(u"Pivovar")) {
        }
        ASSERT_EQ(a["POZNAMKA2"].setText(QStringLiteral(
                      "<b>Stálý odběratel</b>, platí <i>převodem</i><br>"
                      "<span style=\"font-size:14pt\"><u>Sudy vracet do 14 dnů</u></span>")),
                  dict::FieldStatus::Ok);
        ui::GlobalRequest() = ui::ChangeRecord;
        master::UpdateADRESY();
        fm.Close();
    });
    ASSERT_NE(card, 0);
    save(qt.frame(), "address-card.png");
    const auto notes = qt.frame()->findChildren<win::QtRichText*>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.front()->editor()->toPlainText(),
              QStringLiteral("Stálý odběratel, platí převodem\nSudy vracet do 14 dnů"));
}

} // namespace
} // namespace tvx::testing
