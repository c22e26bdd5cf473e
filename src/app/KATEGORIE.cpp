// Categories of articles and devices: the list and the category's form. A category used by a
// stock card or a repair cannot be deleted (the relations refuse it).
#include "app/CodeLists.h"
#include "data/definitions/Relations.h"
#include "ui/BrowseList.h"
#include "ui/UpdateForm.h"

namespace tvx::app {

namespace {

using dict::FileId;

// The form for one category: the Czech name is required, the English and German names may stay
// empty, and the code is read-only.
class UpdateKAT : public ui::UpdateForm {
public:
    UpdateKAT() : UpdateForm(relationManager(FileId::KAT_DAT), QStringLiteral("UpdateKAT"))
    {
        captions(QStringLiteral("Přidání kategorie"), QStringLiteral("Změna kategorie"),
                 QStringLiteral("Zobrazení kategorie"));
        window(win::WindowKind::MdiChild, QStringLiteral("Kategorie"))
            .icon(QStringLiteral("Category.ico"))
            .help(QStringLiteral("UpdateKAT.htm"));
        fields().entry(QStringLiteral("Kód:"), "DAT:KOD", QStringLiteral("@n5")).readOnly();
        fields()
            .entry(QStringLiteral("Kategorie:"), "DAT:KATEGORIE", QStringLiteral("@s50"))
            .required();
        fields().entry(QStringLiteral("Anglicky:"), "DAT:KAT_ENG", QStringLiteral("@s50"));
        fields().entry(QStringLiteral("Německy:"), "DAT:KAT_GER", QStringLiteral("@s50"));
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }
};

class KategorieList : public ui::BrowseList {
public:
    KategorieList() : BrowseList(relationManager(FileId::KAT_DAT), QStringLiteral("KATEGORIE"))
    {
        window(QStringLiteral("Kategorie"))
            .icon(QStringLiteral("Category.ico"))
            .help(QStringLiteral("KATEGORIE.htm"));
        // The column order matters to the colours below: column 0 is the Czech name, 1 English, 2
        // German and 3 the code.
        column(QStringLiteral("Kategorie"), "DAT:KATEGORIE", QStringLiteral("@s50"), 30);
        column(QStringLiteral("Anglicky"), "DAT:KAT_ENG", QStringLiteral("@s50"), 25);
        column(QStringLiteral("Německy"), "DAT:KAT_GER", QStringLiteral("@s50"), 25);
        column(QStringLiteral("Kód"), "DAT:KOD", QStringLiteral("@n5"));
        tab(QStringLiteral("Dle názvu"), "DAT:KeyNazev")
            .locator(ui::LocatorKind::Contains, QStringLiteral("Hledat:"), QStringLiteral("@s50"))
            .thumb(ui::StepTable(ui::StepTable::Names));
        tab(QStringLiteral("Dle kódu"), "DAT:KeyKod");
        // A name missing in a language shows on the documents printed in it: mark it.
        colours([](win::ListRow& row) {
            row.background = QStringList(row.cells.size(), QString());
            row.foreground = row.background;
            for (int col : {1, 2})
                if (row.cells.value(col).trimmed().isEmpty()) {
                    row.background[col] = QStringLiteral("#ffd8d8");
                    row.foreground[0] = QStringLiteral("#a00000");
                }
        });
        recordButtons();
        helpButton();
        updateWith<UpdateKAT>();
        // Unlike the list's tabs, which sort only by name and by code, the search covers all four
        // fields, the English and German names included.
        searchable(QStringLiteral("Kategorie|@s50|DAT:Kategorie|Anglicky|@s50|DAT:Kat_eng|"
                                  "Německy|@s50|DAT:Kat_ger|Kód|@n5|DAT:Kod|"));
    }
};

} // namespace

int KATEGORIE()
{
    // Same pattern as the other code lists: one static SingleCopy for every call, and the Settings
    // right required.
    static win::SingleCopy running;
    return ui::runList<KategorieList>(running, ui::Right::Settings);
}

} // namespace tvx::app
