// Units of measure: the list and the unit's form.
#include "app/CodeLists.h"
#include "data/definitions/Relations.h"
#include "ui/BrowseList.h"
#include "ui/UpdateForm.h"

namespace tvx::app {

namespace {

using dict::FileId;

// The form for one unit of measure; the captions are for adding, changing and viewing, in that
// order.
class UpdateMJ : public ui::UpdateForm {
public:
    UpdateMJ() : UpdateForm(relationManager(FileId::MJ_DAT), QStringLiteral("UpdateMJ"))
    {
        captions(QStringLiteral("Přidání měrné jednotky"), QStringLiteral("Změna měrné jednotky"),
                 QStringLiteral("Zobrazení měrné jednotky"));
        window(win::WindowKind::MdiChild, QStringLiteral("Měrná jednotka"))
            .icon(QStringLiteral("Units.ico"))
            .help(QStringLiteral("UpdateMJ.htm"));
        // The code is read-only and the name is the only required field; the name's picture @s3 is
        // repeated in its column, locator and search entry so they agree.
        fields().entry(QStringLiteral("Kód:"), "MJ:KOD", QStringLiteral("@n6")).readOnly();
        fields().entry(QStringLiteral("Název:"), "MJ:NAZEV", QStringLiteral("@s3")).required();
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }
};

class JednotkyList : public ui::BrowseList {
public:
    JednotkyList() : BrowseList(relationManager(FileId::MJ_DAT), QStringLiteral("JEDNOTKY"))
    {
        window(QStringLiteral("Měrné jednotky"))
            .icon(QStringLiteral("Units.ico"))
            .help(QStringLiteral("JEDNOTKY.htm"));
        column(QStringLiteral("Název"), "MJ:NAZEV", QStringLiteral("@s3"), 10);
        column(QStringLiteral("Kód"), "MJ:KOD", QStringLiteral("@n6"));
        // Here the locator matches the start of the name (Begins), unlike the kinds and categories
        // lists, which look anywhere in it.
        tab(QStringLiteral("Dle názvu"), "MJ:KeyNazev")
            .locator(ui::LocatorKind::Begins, QStringLiteral("Hledat:"), QStringLiteral("@s3"))
            .thumb(ui::StepTable(ui::StepTable::Letters));
        tab(QStringLiteral("Dle kódu"), "MJ:KeyKod");
        recordButtons();
        helpButton();
        updateWith<UpdateMJ>();
        searchable(QStringLiteral("Název|@s3|MJ:Nazev|Kód|@n6|MJ:Kod|"));
    }
};

} // namespace

// As for the other code lists: one static SingleCopy shared by every call, and the Settings right
// needed to open the list.
int JEDNOTKY()
{
    static win::SingleCopy running;
    return ui::runList<JednotkyList>(running, ui::Right::Settings);
}

} // namespace tvx::app
