/*
 * Gathers a list procedure's declaration in its constructor and applies it in Init. Init opens the
 * primary and joined files, hands the columns, tab orders, filters and locators to Browse, and
 * lays out the window: tabs, then the list, then the declared buttons. It also restores the
 * remembered tab and header sort. Kill reverses this and keeps or restores the primary record for
 * a lookup. The procedure name pushed in Init is popped once, by Kill or else by the destructor,
 * as NamePushed_ tracks.
 */
#include "ui/BrowseList.h"

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/ThreadContext.h"
#include "ui/ListSearch.h"
#include "ui/vsFind.h"

#include <stdexcept>

namespace tvx::ui {

namespace {

// The remembered tab of a list, in the list's section of the settings store.
const QString TabSetting = QStringLiteral("Tab");
// The remembered header sort of the tab: the column from 1, negative when descending.
const QString SortSetting = QStringLiteral("Sort");
// Number of the update form among the list's procedures.
constexpr int UpdateProcedure = 1;

// Characters a picture shows ("@s20" 20, "@n-14_`2" 14), for a column's width.
int pictureWidth(const QString& picture)
{
    // Skips the two leading picture characters and keeps the first run of digits: "@n-14_`2"
    // leaves "-14_`2", the '-' is passed over while no digit is held, "14" is collected, and '_'
    // ends it. A picture with no digits gives 0.
    QString digits;
    for (QChar c : picture.mid(2)) {
        if (c.isDigit())
            digits += c;
        else if (!digits.isEmpty())
            break;
    }
    return digits.toInt();
}

} // namespace

// ---- BrowseTab -------------------------------------------------------------------------------

BrowseTab& BrowseTab::locator(LocatorKind kind, const QString& prompt, const QString& picture,
                              std::string_view field)
{
    // A locator makes Init give the list a tab sheet even when it has one tab.
    Locator_ = kind;
    LocatorPrompt_ = prompt;
    LocatorPicture_ = picture;
    LocatorField_ = std::string(field);
    return *this;
}

BrowseTab& BrowseTab::filter(const QString& expression)
{
    Filter_ = expression;
    return *this;
}

BrowseTab& BrowseTab::thumb(StepTable steps)
{
    // Held as an optional: Init hands steps to Browse only for tabs that set them.
    Thumb_ = std::move(steps);
    return *this;
}

BrowseTab& BrowseTab::order(const QString& expression)
{
    Order_ = expression;
    return *this;
}

// ---- Declaration -----------------------------------------------------------------------------

BrowseList::BrowseList(RelationManager& primary, const QString& procedureName)
    : Name_(procedureName), View_(std::make_unique<View>(&primary.Me().File())),
      Section_(procedureName), TabEntry_(TabSetting)
{
    Primary = &primary;
    Desc_.kind = win::WindowKind::MdiChild;
    // Every list sorts by a click on a column header.
    Browse.SortByHeaders = true;
}

BrowseList::~BrowseList()
{
    // Pops only when Init pushed the name and Kill has not already popped it, keeping both
    // procedure stacks balanced.
    if (NamePushed_) {
        Errors->PopProcedureName();
        win::ThreadContext::current().procedures.removeLast();
    }
}

win::WindowDesc& BrowseList::window(const QString& caption)
{
    Desc_.caption = caption;
    return Desc_;
}

void BrowseList::column(const QString& title, std::string_view field, const QString& picture,
                        int width)
{
    // The empty function marks a field column: Init adds it with AddField, not AddComputed.
    Columns_.push_back({title, std::string(field), {}, picture, width});
}

void BrowseList::column(const QString& title, std::function<QString()> value,
                        const QString& picture, int width)
{
    Columns_.push_back({title, {}, std::move(value), picture, width});
}

BrowseTab& BrowseList::tab(const QString& caption, std::string_view key)
{
    // Tabs_ is a std::list, so the reference returned here stays valid while later tabs are added.
    BrowseTab& t = Tabs_.emplace_back();
    t.Caption_ = caption;
    // "MJ:KeyNazev" and "KeyNazev" name the same key.
    const auto colon = key.find(':');
    // A key without a colon is kept whole; an empty key stays empty and means record order.
    t.Key_ = std::string(colon == std::string_view::npos ? key : key.substr(colon + 1));
    return t;
}

void BrowseList::recordButtons()
{
    auto add = [this](const QString& text, const QString& tip) {
        // Ids come from NewId, which counts up from 1, so every control of the list gets its own
        // id.
        return Desc_.root.button(NewId(), text).withTip(tip).id;
    };
    Browse.Buttons.Insert = add(QStringLiteral("&Nová"), QStringLiteral("Přidá nový záznam"));
    Browse.Buttons.Change = add(QStringLiteral("&Edituj"), QStringLiteral("Změní vybraný záznam"));
    Browse.Buttons.Delete = add(QStringLiteral("&Smaž"), QStringLiteral("Smaže vybraný záznam"));
    Browse.Buttons.View = add(QStringLiteral("&Zobraz"), QStringLiteral("Zobrazí vybraný záznam"));
    Browse.Buttons.Select =
        add(QStringLiteral("&Vyber"), QStringLiteral("Vybere zvýrazněný záznam"));
    // Outside select mode Browse disables and hides "&Vyber".
    Browse.HideSelect = true;
    // Init ties this button to RequestCancelled.
    Close_ = add(QStringLiteral("&Konec"), QStringLiteral("Zavře okno"));
}

int BrowseList::printButton(const QString& text, int procedure, const QString& tip)
{
    // Stored in Browse.Buttons so Browse enables it only with rows and, on a press, runs
    // `procedure` with request 5.
    Browse.Buttons.Print = button(text, tip);
    Browse.PrintProcedure = procedure;
    return Browse.Buttons.Print;
}

int BrowseList::button(const QString& text, const QString& tip)
{
    return Desc_.root.button(NewId(), text).withTip(tip).id;
}

int BrowseList::helpButton()
{
    const int id = button(QStringLiteral("Nápověda"));
    AddHelpButton(id);
    return id;
}

void BrowseList::join(FileManager& file, std::string_view key, std::string_view primaryField)
{
    Joins_.push_back({&file, std::string(key), std::string(primaryField)});
}

void BrowseList::remember(const QString& section, const QString& tabEntry)
{
    Section_ = section;
    TabEntry_ = tabEntry;
}

dict::FieldRef BrowseList::field(std::string_view name) const
{
    // An unknown name throws; the result reads the primary file's current buffer.
    const int index = dict::fieldIndex(file().Decl(), name);
    if (index < 0)
        throw std::invalid_argument("BrowseList: no field " + std::string(name));
    return dict::Record(file().Decl(), file().Buffer()).field(index);
}

// ---- Life cycle ------------------------------------------------------------------------------

int BrowseList::Init()
{
    // Pushed first and flagged, so an early return of 1 below still gets the name popped.
    Errors->PushProcedureName(Name_);
    win::ThreadContext::current().procedures.append(Name_);
    NamePushed_ = true;
    // Request keeps the thread's request (SelectRecord makes the list a lookup); the global is
    // reset only after the base Init has run.
    Request = GlobalRequest();
    WindowManager::Init();
    GlobalRequest() = NoRequest;
    if (Close_)
        AddButton(Close_, RequestCancelled);
    // Failing here leaves FilesOpened false, so Kill does not call CloseRelated.
    if (Primary->OpenRelated() != LevelOk)
        return 1;
    FilesOpened = true;
    for (const Join& j : Joins_) {
        if (j.File->Open() != LevelOk)
            return 1;
        // Recorded right after each successful open, so Kill closes exactly the joined files
        // opened, even when a later join fails.
        Opened_.push_back(j.File);
        const int key = dict::keyIndex(j.File->Decl(), j.Key);
        const int link = dict::fieldIndex(file().Decl(), j.Field);
        if (key < 0 || link < 0)
            throw std::invalid_argument("BrowseList: no key " + j.Key + " or field " + j.Field);
        // The joined file is reached through its key, matched on the primary's single link field.
        View_->join(&j.File->File(), key, &file().File(), {link}, false);
    }
    if (Names_)
        View_->setBinder(Names_);
    Browse.LastItems = Rows_;
    // The list's id is taken after every declared button's, so it never clashes with them.
    if (Browse.Setup(List_ = NewId(), *View_, *Primary, *this) != LevelOk)
        return 1;
    Browse.Selecting = Request == SelectRecord;
    // The buffer copy lets Kill put the caller's record back when nothing is chosen.
    if (Browse.Selecting)
        SelectCopy_ = file().CopyBuffer();
    if (Update_)
        Browse.AskProcedure = UpdateProcedure;
    Browse.RowColours = Colours_;

    std::vector<win::ColumnDesc> columns;
    for (const ColumnSpec& c : Columns_) {
        if (c.Value)
            Browse.AddComputed(c.Title, c.Value, c.Picture);
        else
            Browse.AddField(c.Title, c.Field, c.Picture);
        // Width 0 takes the larger of picture and title: "Kód" with "@n6" gives max(6, 3) = 6;
        // "Název" with "@s3" gives max(3, 5) = 5.
        columns.push_back(
            {c.Title, c.Picture,
             c.Width ? c.Width : std::max<int>(pictureWidth(c.Picture), c.Title.size())});
    }

    // The window: the tabs (with their locators) above the list, the buttons below.
    win::WindowDesc desc = Desc_;
    desc.named(Section_);
    // Esc closes the list from any of its controls, as its close button does.
    desc.alert(win::KeyEsc);
    // The declared controls are cleared here and appended again after the list, so the buttons sit
    // below it.
    desc.root.children.clear();
    // One plain tab gets no sheet, and TakeNewSelection then never changes the order.
    if (Tabs_.size() > 1 || std::any_of(Tabs_.begin(), Tabs_.end(),
                                        [](const BrowseTab& t) { return t.Locator_.has_value(); }))
        Sheet_ = desc.root.sheet(NewId()).id;
    for (BrowseTab& t : Tabs_) {
        // Tabs add their orders in declaration order, so tab n is order n for SetSort and
        // ChangeSort.
        const int key = t.Key_.empty() ? -1 : file().Decl().keyIndex(t.Key_);
        if (!t.Key_.empty() && key < 0)
            throw std::invalid_argument("BrowseList: no key " + t.Key_);
        Browse.AddSortOrder(key);
        if (!t.Filter_.isEmpty())
            Browse.SetFilter(t.Filter_);
        if (!t.Order_.isEmpty())
            Browse.AppendOrder(t.Order_);
        if (t.Thumb_)
            Browse.SetThumb(*t.Thumb_);
        if (Sheet_) {
            win::ControlDesc& page = desc.find(Sheet_)->tab(t.TabId_ = NewId(), t.Caption_);
            if (t.Locator_) {
                // The search field finds as the user types, once he pauses, and on Enter.
                page.entry(t.EntryId_ = NewId(), t.LocatorPrompt_, t.LocatorPicture_)
                    .use(t.Typed_)
                    .flag(win::FlagLive);
                // -1 lets the locator use the order's free element.
                const int field =
                    t.LocatorField_.empty() ? -1 : dict::fieldIndex(file().Decl(), t.LocatorField_);
                Browse.SetLocator(*t.Locator_, t.EntryId_, field);
            }
        }
    }
    desc.root.list(List_, std::move(columns)).showing(Rows_);
    // Under the list: the letters typed into it to find a record.
    desc.root.staticText(Browse.TypedDisplay = NewId(), QString())
        .withTip(QStringLiteral("Hledaný text"));
    for (const win::ControlDesc& c : Desc_.root.children)
        desc.root.children.push_back(c);

    // A missing, zero or out-of-range entry falls back to the first tab: "5" with two tabs gives
    // 1.
    int chosen = IniMgr::instance().fetch(Section_, TabEntry_).toInt();
    if (chosen < 1 || chosen > static_cast<int>(Tabs_.size()))
        chosen = 1;
    Browse.SetSort(chosen);
    if (Browse.SortByHeaders) {
        (void)Browse.SetHeaderSort(IniMgr::instance().fetch(Section_, SortSetting).toInt());
        // Saved after every tab change and header click.
        Browse.SortChanged = [this] {
            IniMgr::instance().update(Section_, SortSetting, QString::number(Browse.HeaderColumn));
        };
    }
    if (!Searchable_.isEmpty()) {
        // Ctrl+F and F3 are wired only when searchable columns were declared; vsFind fills the
        // Find fields and says whether to start from the current row.
        Browse.Find = [this] {
            bool fromCurrent = false;
            vsFind(Searchable_, FindField, FindValue, FindExpression, fromCurrent);
            Search(fromCurrent);
        };
        Browse.FindNext = [this] { Search(true); };
    }
    AddItem(Browse);
    OpenWindow(std::move(desc));
    // The choice can be set only once the window is open.
    if (Sheet_)
        W().setChoice(Sheet_, chosen);
    FirstField = List_;
    return 0;
}

int BrowseList::Kill()
{
    // Taken before the base Kill, while the chosen record is still current.
    const bool selected = Browse.Selecting && Response == RequestCompleted;
    const std::int64_t position = selected ? file().CurrentPosition() : 0;
    const int result = WindowManager::Kill();
    for (FileManager* joined : Opened_)
        joined->Close();
    Opened_.clear();
    if (FilesOpened) {
        Primary->CloseRelated();
        FilesOpened = false;
    }
    if (Browse.Selecting) {
        // The chosen record stays current for the caller; otherwise its record comes back.
        file().RestoreBufferCopy(SelectCopy_, !selected);
        // Position 0 means no current record, so nothing is reread.
        if (selected && position > 0)
            (void)file().RereadCurrent(position);
    }
    if (NamePushed_) {
        Errors->PopProcedureName();
        win::ThreadContext::current().procedures.removeLast();
        // Cleared so the destructor does not pop the name a second time.
        NamePushed_ = false;
    }
    return result;
}

int BrowseList::RunProcedure(int number, int request)
{
    // Any other number, or a list without an update form, cancels.
    if (number != UpdateProcedure || !Update_)
        return RequestCancelled;
    // The form reads its request from the thread's global, which is reset afterwards.
    GlobalRequest() = request;
    const int response = Update_();
    GlobalRequest() = NoRequest;
    return response;
}

int BrowseList::TakeWindowEvent()
{
    // Consumed so the base handler does not also act on the Esc.
    if (Event() == win::EvAlertKey && W().keyCode() == win::KeyEsc) {
        W().post(win::EvCloseWindow);
        return TakeConsumed;
    }
    return WindowManager::TakeWindowEvent();
}

int BrowseList::TakeNewSelection()
{
    if (Sheet_ && Field() == Sheet_) {
        const int n = W().choice(Sheet_);
        // The sheet's choice n is the tab's order number, and it is stored as the tab to reopen
        // with.
        Browse.ChangeSort(n);
        IniMgr::instance().update(Section_, TabEntry_, QString::number(n));
    }
    return WindowManager::TakeNewSelection();
}

// ---- Search ----------------------------------------------------------------------------------

void BrowseList::Search(bool fromCurrent)
{
    // Uses the search expression that the Find fields hold.
    searchList(Browse, W(), List_, FindExpression, fromCurrent);
}

} // namespace tvx::ui
