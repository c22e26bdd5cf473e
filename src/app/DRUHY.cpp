// Kinds of articles and devices: the list and the kind's form. A kind used by a stock card or
// a repair cannot be deleted (the relations refuse it).
#include "app/CodeLists.h"
#include "data/definitions/Relations.h"
#include "ui/BrowseList.h"
#include "ui/UpdateForm.h"

namespace tvx::app {

namespace {

using dict::FileId;

// The form for one kind, opened from the list through updateWith; its captions are passed in the
// order adding, changing, viewing.
class UpdatePOU : public ui::UpdateForm {
public:
    UpdatePOU() : UpdateForm(relationManager(FileId::POU_DAT), QStringLiteral("UpdatePOU"))
    {
        captions(QStringLiteral("Přidání druhu"), QStringLiteral("Změna druhu"),
                 QStringLiteral("Zobrazení druhu"));
        window(win::WindowKind::MdiChild, QStringLiteral("Druh"))
            .icon(QStringLiteral("Kind.ico"))
            .help(QStringLiteral("UpdatePOU.htm"));
        // The code is shown read-only, so the user never types it; the kind's name is the only
        // field marked required.
        fields().entry(QStringLiteral("Kód:"), "POU:KOD", QStringLiteral("@n5")).readOnly();
        fields().entry(QStringLiteral("Druh:"), "POU:POUZDRA", QStringLiteral("@s30")).required();
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }
};

class DruhyList : public ui::BrowseList {
public:
    DruhyList() : BrowseList(relationManager(FileId::POU_DAT), QStringLiteral("DRUHY"))
    {
        window(QStringLiteral("Druhy"))
            .icon(QStringLiteral("Kind.ico"))
            .help(QStringLiteral("DRUHY.htm"));
        column(QStringLiteral("Druh"), "POU:POUZDRA", QStringLiteral("@s30"));
        column(QStringLiteral("Kód"), "POU:KOD", QStringLiteral("@n5"));
        // The name tab finds a kind by text anywhere in its name (Contains), whereas the units
        // list matches only the beginning.
        tab(QStringLiteral("Dle názvu"), "POU:KeyNazev")
            .locator(ui::LocatorKind::Contains, QStringLiteral("Hledat:"), QStringLiteral("@s30"))
            .thumb(ui::StepTable(ui::StepTable::Computed, ui::StepTable::NoPunctuation));
        tab(QStringLiteral("Dle kódu"), "POU:KeyKod");
        recordButtons();
        helpButton();
        updateWith<UpdatePOU>();
        // The search fields come as triples of caption, picture and field, each part closed by
        // '|'.
        searchable(QStringLiteral("Druh|@s30|POU:Pouzdra|Kód|@n5|POU:Kod|"));
    }
};

} // namespace

int DRUHY()
{
    // The static SingleCopy is one object for every call of DRUHY, shared by all runs of this
    // list; the list needs the Settings right, the same right that guards the Nastavení menu
    // holding "Definice druhů".
    static win::SingleCopy running;
    return ui::runList<DruhyList>(running, ui::Right::Settings);
}

} // namespace tvx::app
