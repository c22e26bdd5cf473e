#pragma once
// The base of list procedures: a list declares its window, its columns with their pictures, its
// tabs (each an order with its filter and locator), its buttons and its update form; the page,
// scrolling, the record requests, select mode, the popup menu and the search come from
// BrowseManager and WindowManager. A list overrides only the operations with its own logic.
//
//     class JEDNOTKY : public BrowseList {
//     public:
//         JEDNOTKY() : BrowseList(relationManager(dict::FileId::MJ_DAT), "JEDNOTKY") {
//             window("Měrné jednotky").icon("Units.ico").help("JEDNOTKY.htm");
//             column("Název", "MJ:NAZEV", "@s3");
//             column("Kód", "MJ:KOD", "@n6");
//             tab("Dle názvu", "MJ:KeyNazev").locator(LocatorKind::Contains, "Hledat:", "@s3");
//             tab("Dle kódu", "MJ:KeyKod");
//             recordButtons();
//             updateWith<UpdateMJ>();
//             searchable("Název|@s3|MJ:Nazev|Kód|@n6|MJ:Kod|");
//         }
//     };
//
// Run() opens the files, opens the window and shows the first page; with the request
// SelectRecord in the thread's request variable the list is a lookup: "&Vyber" (or a double
// click) ends it with RequestCompleted and the chosen record in the primary file's buffer.
// The chosen tab is remembered per list in the settings store.
//
// Every list behaves alike: Enter opens the highlighted record as "&Edituj" does; a click on a
// column header sorts by that column (a second click the other way round; the list shows the
// arrow; a computed column does not sort), choosing a tab goes back to the tab's order, and
// the sort comes back at the next opening; letters typed into the list go to the first row
// whose sorted column begins with them; a tab's search field filters as the user types;
// Esc closes the list from any of its controls.
//
// Construct on the thread that runs the list: it uses that thread's file and error managers.

#include "dict/Record.h"
#include "runtime/files/View.h"
#include "runtime/window/SingleCopy.h"
#include "ui/Access.h"
#include "ui/BrowseManager.h"
#include "ui/WindowManager.h"

#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

namespace tvx::ui {

class BrowseList;

// One tab of a list: an order on a key of the primary file, with its filter and locator.
class BrowseTab {
public:
    // A locator over the order's free element (or `field` of the primary file): an entry with
    // `prompt` and `picture` in the tab.
    BrowseTab& locator(LocatorKind kind, const QString& prompt, const QString& picture,
                       std::string_view field = {});
    // The order's own filter ("5 Standard").
    BrowseTab& filter(const QString& expression);
    // Thumb steps of the order (a text free element).
    BrowseTab& thumb(StepTable steps);
    // Extends the order by `expression` (terms as View::setOrder reads them, over any file of
    // the view); one starting with "*" replaces the key's order.
    BrowseTab& order(const QString& expression);

private:
    friend class BrowseList;
    QString Caption_;
    std::string Key_; // "" = record order
    std::optional<LocatorKind> Locator_;
    QString LocatorPrompt_, LocatorPicture_;
    std::string LocatorField_;
    QString Filter_;
    QString Order_;
    std::optional<StepTable> Thumb_;
    int TabId_ = 0, EntryId_ = 0;
    QString Typed_; // the locator's text
};

class BrowseList : public WindowManager {
public:
    // The list over `primary`'s file; `procedureName` names the procedure, its stored window
    // place and its remembered tab.
    BrowseList(RelationManager& primary, const QString& procedureName);
    ~BrowseList() override;

    // ---- Declaration (in the constructor) ----------------------------------------------------

    // The window (an MDI child) and its caption.
    win::WindowDesc& window(const QString& caption);
    // A column over a field of the view's files, shown through `picture`; `width` in characters
    // (0: from the picture).
    void column(const QString& title, std::string_view field, const QString& picture,
                int width = 0);
    // A column whose stored text a function gives (evaluated with the row's record at hand).
    void column(const QString& title, std::function<QString()> value, const QString& picture,
                int width = 0);
    // A tab: the order of key `key` ("MJ:KeyNazev", "" for record order).
    BrowseTab& tab(const QString& caption, std::string_view key);
    // The buttons "&Nová", "&Edituj", "&Smaž", "&Zobraz", "&Vyber" (select mode only) and
    // "&Konec" with their tips; each returns its control.
    void recordButtons();
    // A print button running `procedure` (RunProcedure with request 5).
    int printButton(const QString& text, int procedure, const QString& tip = {});
    // A plain button; the list handles it in TakeAccepted.
    int button(const QString& text, const QString& tip = {});
    // "Nápověda": shows the list's help page.
    int helpButton();
    // The update form of the list's records, made and run on the list's thread.
    template <class Form> void updateWith()
    {
        Update_ = [] {
            Form form;
            return form.Run();
        };
    }
    void updateWith(std::function<int()> run) { Update_ = std::move(run); }
    // The searchable columns of Ctrl+F / F3: title|picture|field|... (see vsFind).
    void searchable(const QString& columns) { Searchable_ = columns; }
    // Row colours (per row or per cell) from the record at hand.
    void colours(std::function<void(win::ListRow&)> paint) { Colours_ = std::move(paint); }
    // The page size (rows the list shows).
    void rows(int n) { Rows_ = n; }
    // Joins `file` to the primary file: each row carries the first record of `file`'s key
    // `key` ("DAT:KeyKod") whose first component equals the primary's field `primaryField`;
    // a row without one shows that file blank. The list opens and closes `file`.
    void join(FileManager& file, std::string_view key, std::string_view primaryField);
    // Names that the tabs' filters and orders use beyond the files' fields (globals, derived
    // values). `extra` must outlive the list.
    void names(const expr::Binder& extra) { Names_ = &extra; }
    // Where the window's place and the chosen tab are kept: `section` of the settings store,
    // entry `tabEntry` (by default the procedure's name and "Tab"); a header sort is kept in
    // the same section under "Sort".
    void remember(const QString& section, const QString& tabEntry);

    // ---- Looking up --------------------------------------------------------------------------

    FileManager& file() const { return Primary->Me(); }
    dict::FieldRef field(std::string_view name) const;
    View& view() { return *View_; }
    int listControl() const { return List_; }
    int sheetControl() const { return Sheet_; }
    const win::WindowDesc& description() const { return Desc_; }
    int NewId() { return ++LastId_; }

    // ---- Life cycle --------------------------------------------------------------------------

    int Init() override;
    int Kill() override;
    // Number 1 is the update form; others are the list's own (override).
    int RunProcedure(int number, int request) override;
    int TakeNewSelection() override;
    // Esc from any control closes the window.
    int TakeWindowEvent() override;

    BrowseManager Browse;

    // The last search of Ctrl+F / F3.
    QString FindField, FindValue, FindExpression;

private:
    void Search(bool fromCurrent);

    QString Name_;
    win::WindowDesc Desc_;
    int LastId_ = 0;
    int List_ = 0;
    int Sheet_ = 0;
    int Close_ = 0;
    int Rows_ = 20;
    std::unique_ptr<View> View_;
    struct ColumnSpec {
        QString Title;
        std::string Field;
        std::function<QString()> Value;
        QString Picture;
        int Width;
    };
    std::vector<ColumnSpec> Columns_;
    std::list<BrowseTab> Tabs_;
    std::function<int()> Update_;
    std::function<void(win::ListRow&)> Colours_;
    struct Join {
        FileManager* File;
        std::string Key;
        std::string Field;
    };
    std::vector<Join> Joins_;
    std::vector<FileManager*> Opened_;
    const expr::Binder* Names_ = nullptr;
    QString Section_, TabEntry_;
    QString Searchable_;
    int SelectCopy_ = 0;
    bool NamePushed_ = false;
};

// Runs list procedure `List` on the calling thread, for a user with right `right` (see
// Access.h: a lookup for another procedure needs none): the list's single copy, unless the
// thread's request asks for a selection (a lookup always runs). A second start brings the
// running copy to the front and returns RequestCancelled, as does a refused right.
template <class List> int runList(win::SingleCopy& running, Right right)
{
    if (!mayStart(right)) {
        GlobalRequest() = NoRequest;
        return RequestCancelled;
    }
    win::SingleCopy::Hold hold(running, GlobalRequest() == SelectRecord);
    if (!hold) {
        GlobalRequest() = NoRequest;
        return RequestCancelled;
    }
    List list;
    return list.Run();
}

} // namespace tvx::ui
