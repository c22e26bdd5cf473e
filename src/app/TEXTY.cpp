// User texts kept under a number (offered by the forms' text buttons): the list and the
// text's form.
#include "app/CodeLists.h"
#include "data/definitions/Relations.h"
#include "ui/BrowseList.h"
#include "ui/UpdateForm.h"

namespace tvx::app {

namespace {

using dict::FileId;

// The form of one text record. The code is shown read-only, so a text keeps its number; the text
// itself must be filled in before the form accepts it.
class UpdateTXT : public ui::UpdateForm {
public:
    UpdateTXT() : UpdateForm(relationManager(FileId::TEXTY), QStringLiteral("UpdateTXT"))
    {
        captions(QStringLiteral("Přidání textu"), QStringLiteral("Změna textu"),
                 QStringLiteral("Zobrazení textu"));
        window(win::WindowKind::MdiChild, QStringLiteral("Uživatelský text"))
            .icon(QStringLiteral("Text.ico"))
            .help(QStringLiteral("UpdateTXT.htm"));
        fields().entry(QStringLiteral("Kód:"), "TXT:KOD", QStringLiteral("@n6")).readOnly();
        fields().textBox(QStringLiteral("Text:"), "TXT:TEXT").required();
        fields().helpButton();
        okButton(QStringLiteral("OK"), QStringLiteral("Uloží změny a zavře okno"));
        cancelButton(QStringLiteral("Storno"), QStringLiteral("Zavře okno bez uložení změn"));
    }
};

// The list of user texts on the TEXTY file, ordered by code, with the buttons for adding, changing
// and deleting records.
class TextyList : public ui::BrowseList {
public:
    TextyList() : BrowseList(relationManager(FileId::TEXTY), QStringLiteral("TEXTY"))
    {
        window(QStringLiteral("Uživatelské texty"))
            .icon(QStringLiteral("Text.ico"))
            .help(QStringLiteral("TEXTY.htm"));
        column(QStringLiteral("Kód"), "TXT:KOD", QStringLiteral("@n6"));
        column(QStringLiteral("Text"), "TXT:TEXT", QStringLiteral("@s80"), 60);
        // The locator looks for the typed words anywhere in TXT:TEXT, while the rows stay in code
        // order.
        tab(QStringLiteral("Dle kódu"), "TXT:KeyKod")
            .locator(ui::LocatorKind::Contains, QStringLiteral("Hledat v textu:"),
                     QStringLiteral("@s40"), "TXT:TEXT");
        recordButtons();
        helpButton();
        updateWith<UpdateTXT>();
        // Caption, picture and field, in groups of three separated by bars.
        searchable(QStringLiteral("Text|@s80|TXT:Text|Kód|@n6|TXT:Kod|"));
    }
};

} // namespace

int TEXTY()
{
    // Static, so that every call of TEXTY is checked against the same object.
    static win::SingleCopy running;
    return ui::runList<TextyList>(running, ui::Right::Settings);
}

std::optional<QString> chooseUserText()
{
    // The request is set before the list opens, so the list runs as a chooser.
    ui::GlobalRequest() = ui::SelectRecord;
    if (TEXTY() != ui::RequestCompleted)
        return std::nullopt;
    // After a completed selection the file's buffer holds the chosen record, so its TEXT field is
    // read from there.
    const FileManager& texts = relationManager(FileId::TEXTY).Me();
    return dict::Record(texts.Decl(), texts.Buffer())["TEXT"].toText();
}

} // namespace tvx::app
