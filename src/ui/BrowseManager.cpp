#include "ui/BrowseManager.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Runtime.h"
#include "ui/BrowseToolbox.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvx::ui {

namespace {

// Message of a highlighted record that another station changed or deleted.
constexpr int RecordLost = 9;
// Request code of a print procedure called from the list.
constexpr int PrintRequest = 5;

const win::PictureCodec& pictures()
{
    static const win::PictureCodec builtIn = win::PictureCodec::builtIn();
    win::Runtime* rt = win::Runtime::currentOrNull();
    return rt ? rt->pictures() : builtIn;
}

// Appends the shown text of a column in the current record to `out`. With the program's own
// pictures a number is formatted from its value and a text from its bytes: the same text as
// through its stored text, without making and reading that text for every cell.
void appendCell(QString& out, const BrowseManager::Column& c, const Picture* picture,
                const win::PictureCodec& codec)
{
    if (!c.File) {
        out += codec.format(c.Picture, c.Value());
        return;
    }
    const dict::FieldRef field = dict::Record(c.File->Decl(), c.File->Buffer()).field(c.Field);
    if (!codec.ownPictures) {
        out += codec.format(c.Picture, field.toText());
        return;
    }
    if (!picture)
        out += field.toText();
    else if (picture->kind() == Picture::Kind::Number && field.isWhole())
        picture->appendWhole(out, field.toInt());
    else if (picture->isNumeric() && !field.isText())
        picture->formatInto(out, field.toDecimal());
    else if (picture->kind() == Picture::Kind::String && field.isText())
        cp1250::appendUnicode(out, field.shownBytes(), picture->width());
    else
        out += picture->format(field.toText());
}

// Lets the view read only `fields` of its primary records while it lives.
class ShownFieldsScope {
public:
    ShownFieldsScope(View& view, const std::vector<int>& fields) : m_view(view)
    {
        m_view.setShownFields(fields);
    }
    ~ShownFieldsScope() { m_view.setShownFields({}); }
    ShownFieldsScope(const ShownFieldsScope&) = delete;
    ShownFieldsScope& operator=(const ShownFieldsScope&) = delete;

private:
    View& m_view;
};

QString upperText(const QString& s)
{
    return cp1250::toUnicode(cp1250::upper(cp1250::fromUnicode(s)));
}

QString quoted(QString s)
{
    return s.replace(u'\'', QStringLiteral("''"));
}

} // namespace

BrowseManager::BrowseManager() = default;
BrowseManager::~BrowseManager() = default;

// ---- Set-up ----------------------------------------------------------------------------------

int BrowseManager::Setup(int listControl, View& view, RelationManager& primary,
                         WindowManager& window)
{
    ListControl = listControl;
    Window = &window;
    return ViewManager::Setup(view, primary);
}

FileManager* BrowseManager::ManagerOfFile(RecordFile* file) const
{
    if (file == &Primary().Me().File())
        return &Primary().Me();
    return FileRegistry::ForThread().ManagerOf(file);
}

BrowseManager::Column& BrowseManager::AddField(const QString& title, std::string_view name,
                                               const QString& picture)
{
    for (RecordFile* file : GetView().files()) {
        const int index = file->declaration().fieldIndex(name);
        FileManager* fm = index >= 0 ? ManagerOfFile(file) : nullptr;
        if (fm) {
            const FileDecl& d = file->declaration();
            const FieldDecl& f = d.fields[static_cast<std::size_t>(index)];
            QString term = QString::fromStdString(d.prefix) + u':' + QString::fromStdString(f.name);
            // Texts sort as people read them, without regard to case.
            if (f.type == FieldType::String || f.type == FieldType::CString)
                term = QStringLiteral("UPPER(") + term + u')';
            Columns.push_back({title, picture, fm, index, {}, 0, term});
            return Columns.back();
        }
    }
    throw std::invalid_argument("BrowseManager: no field " + std::string(name) + " in the view");
}

BrowseManager::Column& BrowseManager::AddComputed(const QString& title,
                                                  std::function<QString()> value,
                                                  const QString& picture)
{
    Columns.push_back({title, picture, nullptr, -1, std::move(value), 0});
    return Columns.back();
}

BrowseManager::SortExtra& BrowseManager::Extra(int order)
{
    if (static_cast<int>(Extras_.size()) < order)
        Extras_.resize(static_cast<std::size_t>(order));
    return Extras_[static_cast<std::size_t>(std::max(order, 1) - 1)];
}

void BrowseManager::SetLocator(LocatorKind kind, int entryControl, int field)
{
    SortExtra& e = Extra(CurrentOrderNumber());
    e.Locator = kind;
    e.LocatorControl = entryControl;
    e.LocatorField = field;
}

void BrowseManager::SetThumb(StepTable steps)
{
    Extra(CurrentOrderNumber()).Thumb = std::move(steps);
}

// ---- Page ------------------------------------------------------------------------------------

void BrowseManager::SetQueueRecord(Entry& entry)
{
    // The entry may be a row that left the page: its buffers are filled again.
    GetView().positions(entry.Positions);
    entry.Row.foreground.clear();
    entry.Row.background.clear();
    entry.Row.selected.clear();
    if (Cells_.size() != Columns.size())
        PlanCells();
    win::RowCells& cells = entry.Row.cells;
    if (FixedRowWidth_ >= 0) {
        // Every cell has its width: the row is sized once and its cells written in place.
        char16_t* const begin =
            cells.resetTo(FixedRowWidth_, static_cast<qsizetype>(Columns.size()));
        char16_t* to = begin;
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            const CellPlan& plan = Cells_[i];
            const dict::FieldRef field(*plan.field, Columns[i].File->Buffer());
            to = plan.whole ? plan.picture->writeWhole(to, field.toInt())
                            : cp1250::writeUnicode(to, field.shownBytes(), plan.width);
            cells.endCellAt(static_cast<qsizetype>(i), to - begin);
        }
    } else {
        const win::PictureCodec& codec = pictures();
        cells.clear();
        cells.reserve(RowWidth_);
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            appendCell(cells.text(), Columns[i], Cells_[i].picture, codec);
            cells.endCell();
        }
        RowWidth_ = std::max(RowWidth_, cells.text().size());
    }
    if (RowColours)
        RowColours(entry.Row);
}

void BrowseManager::PlanCells()
{
    // A text field under a text picture, and a whole-number field under a picture that
    // writes whole numbers at once, always take the picture's width; when every column is
    // one of them, a row's width is known before it is written.
    const bool own = pictures().ownPictures;
    Cells_.clear();
    FixedRowWidth_ = own ? 0 : -1;
    for (const Column& c : Columns) {
        CellPlan plan{Picture::shown(c.Picture)};
        if (own && c.File && plan.picture) {
            plan.field = &c.File->Decl().fields[static_cast<std::size_t>(c.Field)];
            const dict::FieldRef field(*plan.field, c.File->Buffer());
            if (field.isText() && plan.picture->kind() == Picture::Kind::String)
                plan.width = plan.picture->width();
            else if (field.isWhole() && plan.picture->wholeAtOnce()) {
                plan.width = plan.picture->width();
                plan.whole = true;
            }
        }
        FixedRowWidth_ = plan.width < 0 || FixedRowWidth_ < 0 ? -1 : FixedRowWidth_ + plan.width;
        Cells_.push_back(plan);
    }
}

void BrowseManager::ClearPage()
{
    // The rows are kept, with their buffers, for the next page read from nothing (when rows
    // are kept already, they serve).
    if (SpareRows_.empty())
        SpareRows_.swap(ListQueue);
    ListQueue.clear();
}

std::vector<int> BrowseManager::ShownFields() const
{
    // The row colours and a computed column may read any field: they get whole records.
    if (RowColours)
        return {};
    std::vector<int> fields;
    const FileManager* primary = &Primary().Me();
    for (const Column& c : Columns) {
        if (!c.File)
            return {};
        if (c.File == primary)
            fields.push_back(c.Field);
    }
    return fields;
}

int BrowseManager::Fetch(int direction)
{
    const bool up = direction == FillUp;
    if (!ListQueue.empty()) {
        const Entry& edge = up ? ListQueue.front() : ListQueue.back();
        if (GetView().reget(edge.Positions) != 0) {
            NeedRefresh = true; // the edge record is gone: the page is read again
            return 0;
        }
    }
    const ShownFieldsScope shown(GetView(), ShownFields());
    PlanCells(); // a column's picture may have been changed since the last page
    const bool quick = QuickScan && ItemsToFill > 1;
    if (quick)
        (void)Primary().Me().File().send("QUICKSCAN=on");
    // A page read from nothing that fits is written straight into its places, in rows kept
    // from the page cleared before, from the top down or (FillUp) from the bottom up. Other
    // rows read join the page at its top (FillUp, in reverse) or at its bottom all at once,
    // so that the page's rows are shifted once, not once for every row read.
    std::vector<Entry>& fresh = Fresh_;
    fresh.clear();
    const bool inPlace =
        ListQueue.empty() && ItemsToFill > 0 && ItemsToFill <= std::max(LastItems, 1);
    const auto places = static_cast<std::size_t>(inPlace ? ItemsToFill : 0);
    std::size_t slot = up ? places : 0; // the place of the row read next: below it (FillUp)
    if (inPlace) {
        ListQueue.swap(SpareRows_);
        ListQueue.resize(places);
    }
    std::size_t droppedAbove = 0; // rows given up at the top (FillDown)
    int read = 0;
    while (ItemsToFill > 0) {
        const int level = up ? Previous() : Next();
        if (level == LevelReported) {
            (up ? AtTop : AtBottom) = true;
            break;
        }
        if (level != LevelOk) { // message 1 shown: the list cannot go on
            Window->SetResponse(RequestCancelled);
            break;
        }
        if (inPlace) {
            SetQueueRecord(ListQueue[up ? --slot : slot++]);
        } else {
            AddFreshRow(up, droppedAbove);
            SetQueueRecord(fresh.back());
        }
        --ItemsToFill;
        ++read;
    }
    const auto above = static_cast<std::ptrdiff_t>(droppedAbove);
    if (inPlace) { // the places an end of the view left empty
        const auto at = static_cast<std::ptrdiff_t>(slot);
        if (up)
            ListQueue.erase(ListQueue.begin(), ListQueue.begin() + at);
        else
            ListQueue.erase(ListQueue.begin() + at, ListQueue.end());
    } else if (up) {
        ListQueue.insert(ListQueue.begin(), std::make_move_iterator(fresh.rbegin()),
                         std::make_move_iterator(fresh.rend()));
    } else {
        ListQueue.erase(ListQueue.begin(), ListQueue.begin() + above);
        if (ListQueue.empty())
            ListQueue.swap(fresh); // every row of the page was given up: none is moved again
        else
            ListQueue.insert(ListQueue.end(), std::make_move_iterator(fresh.begin()),
                             std::make_move_iterator(fresh.end()));
    }
    fresh.clear();
    ItemsToFill = 0;
    if (quick)
        (void)Primary().Me().File().send("QUICKSCAN=off");
    return read;
}

void BrowseManager::AddFreshRow(bool up, std::size_t& droppedAbove)
{
    // A full page gives up the row at its other edge, whose buffers take the new row. The row
    // is moved once, straight to where the page's new rows wait.
    const std::size_t kept = ListQueue.size() - droppedAbove;
    if (kept + Fresh_.size() >= static_cast<std::size_t>(std::max(LastItems, 1))) {
        (up ? AtBottom : AtTop) = false;
        if (kept == 0) { // the page is all new rows: the first one read is at the far edge
            std::rotate(Fresh_.begin(), Fresh_.begin() + 1, Fresh_.end());
        } else if (up) {
            Fresh_.push_back(std::move(ListQueue.back()));
            ListQueue.pop_back();
        } else {
            Fresh_.push_back(std::move(ListQueue[droppedAbove++]));
        }
    } else if (SpareRows_.empty()) {
        Fresh_.emplace_back();
    } else { // a row of a page cleared before, with its buffers
        Fresh_.push_back(std::move(SpareRows_.back()));
        SpareRows_.pop_back();
    }
}

void BrowseManager::Highlight(std::int64_t position)
{
    for (std::size_t i = 0; i < ListQueue.size(); ++i)
        if (ListQueue[i].Positions.front() == position)
            CurrentChoice = static_cast<int>(i) + 1;
}

void BrowseManager::FillPage(int rowsAbove, std::int64_t remembered)
{
    ClearPage();
    AtTop = AtBottom = false;
    ItemsToFill = std::max(LastItems - rowsAbove, 1);
    Fetch(FillDown);
    if (remembered == 0 && !ListQueue.empty())
        remembered = ListQueue.front().Positions.front();
    CurrentChoice = 1;
    Highlight(remembered);
    if (!AllowUnfilled) {
        const int missing = LastItems - static_cast<int>(ListQueue.size());
        ItemsToFill = std::max(missing, rowsAbove);
        if (ItemsToFill > 0) {
            if (ListQueue.empty())
                ViewManager::Reset(0); // nothing at or after the record: read from the end
            Fetch(FillUp);
            Highlight(remembered);
        }
    }
    CurrentChoice = std::clamp(CurrentChoice, 1, std::max<int>(1, ListQueue.size()));
}

bool BrowseManager::RegetAnyRow()
{
    for (const Entry& e : ListQueue)
        if (GetView().reget(e.Positions) == 0)
            return true;
    return false;
}

void BrowseManager::ResetQueue(int mode)
{
    if (!Window || !Window->HasWindow())
        return;
    if (!ActiveInvisible && Window->W().prop(ListControl, win::Prop::Hidden) == u"1") {
        LoadPending = true;
        return;
    }
    Loaded = true;
    LoadPending = false;
    NeedRefresh = false;
    ShowSort();
    win::BusyCursor busy;
    CurrentChoice = std::max(CurrentChoice, 1);
    int rowsAbove = 0;
    std::int64_t remembered = 0;
    if (mode == ResetFromBuffer) {
        remembered = Primary().Me().CurrentPosition();
        rowsAbove = RetainRow ? CurrentChoice - 1 : 0;
        ViewManager::Reset(1);
    } else if (!ListQueue.empty()) {
        const std::size_t row =
            std::min<std::size_t>(static_cast<std::size_t>(CurrentChoice), ListQueue.size());
        remembered = ListQueue[row - 1].Positions.front();
        rowsAbove = 0;
        // The page starts again at its top record (or the first one still there).
        if (RegetAnyRow())
            ViewManager::Reset(1);
        else
            ViewManager::Reset(0);
    } else {
        ViewManager::Reset(0);
    }
    const bool fromStart = mode != ResetFromBuffer && ListQueue.empty();
    FillPage(rowsAbove, remembered);
    if (fromStart)
        AtTop = true;
    UpdateWindow();
    if (!ListQueue.empty())
        UpdateViewRecord();
    else
        Primary().Me().File().clearRecord();
    UpdateButtons();
    ComputeTotals();
}

bool BrowseManager::UpdateViewRecord()
{
    if (ListQueue.empty())
        return false;
    CurrentChoice = std::clamp(CurrentChoice, 1, static_cast<int>(ListQueue.size()));
    const Entry& e = ListQueue[static_cast<std::size_t>(CurrentChoice - 1)];
    if (GetView().reget(e.Positions) != 0) {
        ThrowRecordLost();
        return false;
    }
    return true;
}

void BrowseManager::ThrowRecordLost()
{
    Primary().Me().Report(RecordLost);
    NeedRefresh = true;
}

void BrowseManager::UpdateButtons()
{
    if (!Window || !Window->HasWindow())
        return;
    win::Window& w = Window->W();
    const bool any = !ListQueue.empty();
    for (int c : {Buttons.Change, Buttons.Delete, Buttons.Print, Buttons.View})
        if (c)
            w.enable(c, any);
    if (!Buttons.Select)
        return UpdateToolbox();
    if (Selecting) {
        const bool on = any && Window->OriginalRequest == SelectRecord;
        w.enable(Buttons.Select, on);
        w.setProp(Buttons.Select, win::Prop::Default,
                  on ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (HideSelect) {
        w.disable(Buttons.Select);
        w.hide(Buttons.Select);
    }
    UpdateToolbox();
}

int BrowseManager::Thumb() const
{
    if (AtTop)
        return 0;
    if (AtBottom)
        return 100;
    return 50;
}

void BrowseManager::UpdateWindow()
{
    if (!Window || !Window->HasWindow())
        return;
    std::vector<win::ListRow> rows;
    rows.reserve(ListQueue.size());
    for (const Entry& e : ListQueue)
        rows.push_back(e.Row);
    Window->W().setRows(ListControl, std::move(rows), ListQueue.empty() ? 0 : CurrentChoice);
    Window->W().setProp(ListControl, win::Prop::Thumb, QString::number(Thumb()));
    UpdateToolbox();
}

// ---- Scrolling -------------------------------------------------------------------------------

void BrowseManager::ScrollOne(int event)
{
    if (ListQueue.empty())
        return;
    const bool up = event == win::EvScrollUp;
    if (up && CurrentChoice > 1) {
        --CurrentChoice;
    } else if (!up && CurrentChoice < static_cast<int>(ListQueue.size())) {
        ++CurrentChoice;
    } else if (!FileLoaded) {
        ItemsToFill = 1;
        if (Fetch(up ? FillUp : FillDown) > 0)
            CurrentChoice = up ? 1 : static_cast<int>(ListQueue.size());
    }
    UpdateWindow();
    UpdateViewRecord();
}

void BrowseManager::ScrollPage(int event)
{
    if (ListQueue.empty())
        return;
    const bool up = event == win::EvPageUp;
    int read = 0;
    if (!FileLoaded) {
        ItemsToFill = LastItems;
        read = Fetch(up ? FillUp : FillDown);
    }
    // The highlighted record moves a page on: by the rows the page slid and, where the
    // view ended first, by the rest within the page.
    const int rest = LastItems - read;
    CurrentChoice =
        std::clamp(CurrentChoice + (up ? -rest : rest), 1, static_cast<int>(ListQueue.size()));
    UpdateWindow();
    UpdateViewRecord();
}

void BrowseManager::ScrollEnd(int event)
{
    const bool top = event == win::EvScrollTop;
    if (!FileLoaded) {
        ClearPage();
        ViewManager::Reset(0);
        AtTop = AtBottom = false;
        ItemsToFill = LastItems;
        Fetch(top ? FillDown : FillUp);
        (top ? AtTop : AtBottom) = true;
    }
    CurrentChoice = top ? 1 : static_cast<int>(ListQueue.size());
    UpdateWindow();
    UpdateViewRecord();
}

void BrowseManager::ResetFromValue(const QString& value, int field)
{
    const SortOrder* o = CurrentOrder();
    const auto& keys = Primary().Me().Keys();
    if (!o || o->MainKey < 0 || o->FreeElement < 0)
        return;
    const FileManager::KeyEntry& key = keys[static_cast<std::size_t>(o->MainKey)];
    dict::Record record(Primary().Me().Decl(), Primary().Me().Buffer());
    const int free =
        field >= 0 ? field : key.Fields[static_cast<std::size_t>(o->FreeElement)].Field;
    (void)record.field(free).setText(value);
    // The components after the free element start at their lowest value.
    for (std::size_t i = static_cast<std::size_t>(o->FreeElement) + 1; i < key.Fields.size(); ++i)
        (void)record.field(key.Fields[i].Field).setText(QString());
    win::BusyCursor busy;
    Loaded = true;
    ViewManager::Reset(static_cast<int>(key.Fields.size()));
    FillPage(0, 0);
    UpdateWindow();
    if (!ListQueue.empty())
        UpdateViewRecord();
    UpdateButtons();
}

void BrowseManager::TakeScroll(int position)
{
    if (position <= 1)
        return ScrollEnd(win::EvScrollTop);
    if (position >= 100)
        return ScrollEnd(win::EvScrollBottom);
    if (FileLoaded) {
        CurrentChoice = std::max(1, static_cast<int>(ListQueue.size()) * position / 100);
        UpdateWindow();
        UpdateViewRecord();
        return;
    }
    SortExtra& extra = Extra(CurrentOrderNumber());
    if (extra.Thumb && !GetFreeElementName().isEmpty()) {
        if (extra.Thumb->kind() == StepTable::Computed) {
            // The computed steps lie between the lowest and the highest value of the list.
            const SortOrder* o = CurrentOrder();
            const auto& key = Primary().Me().Keys()[static_cast<std::size_t>(o->MainKey)];
            dict::Record record(Primary().Me().Decl(), Primary().Me().Buffer());
            const int free = key.Fields[static_cast<std::size_t>(o->FreeElement)].Field;
            SaveBuffers();
            QString low, high;
            ViewManager::Reset(0);
            if (Next() == LevelOk)
                low = record.field(free).toText();
            ViewManager::Reset(0);
            if (Previous() == LevelOk)
                high = record.field(free).toText();
            RestoreBuffers();
            extra.Thumb->SetLimits(low, high);
        }
        return ResetFromValue(extra.Thumb->value(position));
    }
    ScrollPage(position < 50 ? win::EvPageUp : win::EvPageDown);
}

// ---- Keys, buttons, requests -----------------------------------------------------------------

void BrowseManager::SetAlerts(win::WindowDesc& desc)
{
    win::ControlDesc* list = desc.find(ListControl);
    if (!list)
        return;
    for (int key :
         {int(win::KeyInsert), int(win::KeyDelete), int(win::KeyMouseLeft2), int(win::KeyEnter),
          int(win::KeyCtrlEnter), int(win::KeyShiftEnter), int(win::KeyMouseRightUp),
          win::KeyCtrl + 'F', win::KeyF1 + 2, int(win::KeyBackspace), int(win::KeyEsc)})
        list->alert(key);
    // Letters typed into the list search it (TakeTyped).
    list->flag(win::FlagTyping);
}

bool BrowseManager::Press(int control)
{
    if (!control || !Window->HasWindow())
        return false;
    win::Window& w = Window->W();
    if (w.prop(control, win::Prop::Enabled) == u"0" || w.prop(control, win::Prop::Hidden) == u"1")
        return false;
    TakeButton(control);
    return true;
}

bool BrowseManager::TakeKey(int key)
{
    switch (key) {
    case win::KeyInsert:
        return Press(Buttons.Insert);
    case win::KeyDelete:
        return Press(Buttons.Delete);
    case win::KeyMouseLeft2:
    case win::KeyEnter: // Enter opens the highlighted record as a double click does
        return Press(Selecting ? Buttons.Select : Buttons.Change);
    case win::KeyCtrlEnter:
        return Press(Buttons.Change);
    case win::KeyShiftEnter:
        return Press(Buttons.View);
    case win::KeyMouseRightUp: {
        // The row under the mouse (when the back end knows it) is highlighted first.
        const int row = Window->W().value().toInt();
        if (row >= 1 && row <= static_cast<int>(ListQueue.size()) && row != CurrentChoice) {
            CurrentChoice = row;
            UpdateWindow();
            UpdateViewRecord();
        }
        Popup();
        return true;
    }
    case win::KeyCtrl + 'F':
        if (Find)
            Find();
        return bool(Find);
    case win::KeyF1 + 2:
        if (FindNext)
            FindNext();
        return bool(FindNext);
    case win::KeyBackspace:
        TypedBack();
        return true;
    case win::KeyEsc:
        // Esc drops the typed value; without one it closes the window, as everywhere.
        if (Typed_.isEmpty())
            Window->W().post(win::EvCloseWindow);
        ClearTyped();
        return true;
    default:
        return false;
    }
}

void BrowseManager::TakeButton(int control)
{
    if (control == Buttons.Insert)
        Ask(InsertRecord);
    else if (control == Buttons.Change)
        Ask(ChangeRecord);
    else if (control == Buttons.Delete)
        Ask(DeleteRecord);
    else if (control == Buttons.View)
        Ask(ViewRecord);
    else if (control == Buttons.Select) {
        if (UpdateViewRecord())
            Window->SetResponse(RequestCompleted);
    } else if (control == Buttons.Print) {
        if (UpdateViewRecord()) {
            Window->RunProcedure(PrintProcedure, PrintRequest);
            ResetQueue(ResetKeep);
        }
    } else if (control == Buttons.Query) {
        OpenQuery();
    } else if (control == Buttons.Tool) {
        OpenToolbox();
    }
}

int BrowseManager::Ask(int request)
{
    Window->Update();
    if (request == InsertRecord) {
        if (PrimeRecord() != LevelOk)
            return RequestCancelled;
    } else if (!UpdateViewRecord()) {
        return RequestCancelled;
    }
    const int response = Window->RunProcedure(AskProcedure, request);
    FileManager& me = Primary().Me();
    const std::int64_t position = me.CurrentPosition();
    if (response == RequestCompleted && (request == InsertRecord || request == ChangeRecord) &&
        position > 0 && me.RereadCurrent(position) == 0)
        ResetQueue(ResetFromBuffer); // the saved record is highlighted
    else
        ResetQueue(ResetKeep);
    return response;
}

void BrowseManager::Popup()
{
    // The query and the toolbox come from the list itself when it has no buttons for them.
    constexpr int OwnQuery = -2, OwnToolbox = -3;
    struct Item {
        int control;
        const char16_t* text;
    };
    const Item items[] = {
        {Buttons.Insert, u"&Nová"},
        {Buttons.Change, u"&Edituj"},
        {Buttons.Delete, u"&Smaž"},
        {Buttons.View, u"&Zobraz"},
        {Buttons.Print, u"&Tisk"},
        {-1, u"-"},
        {Buttons.Query ? Buttons.Query : OwnQuery, u"&Query"},
        {Selecting ? Buttons.Select : 0, u"&Vyber"},
        {Buttons.Tool ? Buttons.Tool : OwnToolbox, u"&Toolbox"},
    };
    win::Window& w = Window->W();
    QStringList texts;
    std::vector<int> controls;
    const auto add = [&](int control, QString text) {
        const bool off = control > 0 ? w.prop(control, win::Prop::Enabled) == u"0"
                                     : control == OwnQuery && QueryFields().empty();
        if (off)
            text.prepend(u'~');
        texts.append(text);
        controls.push_back(control);
    };
    for (const Item& i : items) {
        if (i.control != 0)
            add(i.control, QString::fromUtf16(i.text));
        if (std::u16string_view(i.text) == u"&Tisk")
            for (const auto& [control, text] : PopupButtons)
                add(control, text);
    }
    const int chosen = w.popup(texts);
    if (chosen < 1 || chosen > static_cast<int>(controls.size()))
        return;
    const int control = controls[static_cast<std::size_t>(chosen - 1)];
    if (control == OwnQuery)
        OpenQuery();
    else if (control == OwnToolbox)
        OpenToolbox();
    else
        Press(control);
}

// ---- Locators and orders ---------------------------------------------------------------------

QString BrowseManager::LocatorFilter(const QString& text) const
{
    const SortExtra& extra = const_cast<BrowseManager*>(this)->Extra(CurrentOrderNumber());
    QString name = GetFreeElementName();
    if (extra.LocatorField >= 0) {
        const FieldDecl& f =
            Primary().Me().Decl().fields[static_cast<std::size_t>(extra.LocatorField)];
        QString label = QString::fromStdString(Primary().Me().Decl().prefix) + u':' +
                        QString::fromStdString(f.name);
        const SortOrder* o = CurrentOrder();
        const bool noCase = o && o->MainKey >= 0 &&
                            Primary().Me().Keys()[static_cast<std::size_t>(o->MainKey)].NoCase;
        if (noCase)
            label = QStringLiteral("UPPER(") + label + u')';
        if (label != name)
            name = label;
    }
    if (text.isEmpty() || name.isEmpty())
        return {};
    const QString value = quoted(name.contains(QStringLiteral("UPPER(")) ? upperText(text) : text);
    if (extra.Locator == LocatorKind::Contains)
        return QStringLiteral("INSTRING('") + value + QStringLiteral("',") + name +
               QStringLiteral(",1,1) <> 0");
    return QStringLiteral("SUB(") + name + QStringLiteral(",1,") + QString::number(text.size()) +
           QStringLiteral(") = '") + value + u'\'';
}

void BrowseManager::TakeLocator(const QString& text)
{
    const SortExtra& extra = Extra(CurrentOrderNumber());
    if (!extra.Locator)
        return;
    if (*extra.Locator == LocatorKind::Entry) {
        ResetFromValue(text, extra.LocatorField);
        return;
    }
    SetFilterNamed(LocatorFilter(text), FilterLocator);
    ClearPage();
    CurrentChoice = 1;
    ResetQueue(ResetKeep);
}

void BrowseManager::ChangeSort(int n)
{
    if (n == CurrentOrderNumber())
        return;
    ClearTyped();
    RestoreHeaderOrder();
    if (SetSort(n) == 0)
        return;
    Resort();
    if (SortChanged)
        SortChanged();
}

void BrowseManager::RestoreHeaderOrder()
{
    if (HeaderColumn != 0 && HeaderOrder_ >= 1 && HeaderOrder_ <= static_cast<int>(Orders().size()))
        Orders()[static_cast<std::size_t>(HeaderOrder_ - 1)].Order = HeaderBase_;
    HeaderColumn = 0;
    HeaderOrder_ = 0;
}

void BrowseManager::TakeHeaderClick(int column)
{
    if (!SetHeaderSort(HeaderColumn == column ? -column : column)) {
        ShowSort(); // a column that cannot sort leaves the arrow where it was
        return;
    }
    ClearTyped();
    // The database gives the first page of the new order. The highlighted record stays
    // highlighted when that page shows it, else the top row is: finding it further on would
    // mean sorting every row of the view.
    const std::int64_t kept =
        ListQueue.empty()
            ? 0
            : ListQueue[static_cast<std::size_t>(
                            std::clamp(CurrentChoice, 1, static_cast<int>(ListQueue.size())) - 1)]
                  .Positions.front();
    ClearPage();
    CurrentChoice = 1;
    ResetQueue(ResetKeep);
    Highlight(kept);
    if (CurrentChoice != 1) {
        UpdateWindow();
        UpdateViewRecord();
    }
    if (SortChanged)
        SortChanged();
}

void BrowseManager::ShowSort()
{
    if (Window && Window->HasWindow())
        Window->W().setProp(ListControl, win::Prop::Sort, QString::number(HeaderColumn));
}

bool BrowseManager::SetHeaderSort(int column)
{
    SortOrder* o = CurrentOrder();
    const int index = std::abs(column);
    if (column == 0) {
        RestoreHeaderOrder();
        return true;
    }
    if (!SortByHeaders || o == nullptr || index > static_cast<int>(Columns.size()))
        return false;
    const QString& term = Columns[static_cast<std::size_t>(index - 1)].SortTerm;
    if (term.isEmpty())
        return false;
    if (HeaderColumn == 0) {
        HeaderBase_ = o->Order;
        HeaderOrder_ = CurrentOrderNumber();
    }
    HeaderColumn = column;
    o->Order = (column < 0 ? QStringLiteral("-") : QString()) + term +
               (HeaderBase_.isEmpty() ? QString() : u',' + HeaderBase_);
    return true;
}

void BrowseManager::Resort()
{
    // The highlighted record stays highlighted in the new order.
    if (!ListQueue.empty() && UpdateViewRecord()) {
        ResetQueue(ResetFromBuffer);
    } else {
        ClearPage();
        ResetQueue(ResetKeep);
    }
}

// ---- Totals ----------------------------------------------------------------------------------

void BrowseManager::ComputeTotals()
{
    if (!Totals.Add) {
        // A list that sums by its own means (a query of its own) only shows.
        if (Totals.Show)
            Totals.Show();
        return;
    }
    SaveBuffers();
    if (Totals.Start)
        Totals.Start();
    ViewManager::Reset(0);
    while (Next() == LevelOk)
        Totals.Add();
    RestoreBuffers();
    if (Totals.Show)
        Totals.Show();
}

// ---- WindowComponent -------------------------------------------------------------------------

int BrowseManager::TakeEvent(WindowManager& window)
{
    win::Window& w = window.W();
    const int control = w.field();
    if (control == 0)
        return TakeGoOn;
    if (control == ListControl) {
        switch (w.event()) {
        case win::EvNewSelection: {
            ClearTyped();
            const int row = w.value().toInt();
            if (row >= 1 && row <= static_cast<int>(ListQueue.size())) {
                CurrentChoice = row;
                UpdateViewRecord();
            }
            return TakeConsumed;
        }
        case win::EvScrollUp:
        case win::EvScrollDown:
            ClearTyped();
            ScrollOne(w.event());
            return TakeConsumed;
        case win::EvPageUp:
        case win::EvPageDown:
            ClearTyped();
            ScrollPage(w.event());
            return TakeConsumed;
        case win::EvScrollTop:
        case win::EvScrollBottom:
            ClearTyped();
            ScrollEnd(w.event());
            return TakeConsumed;
        case win::EvScrollDrag:
            ClearTyped();
            TakeScroll(w.value().toInt());
            return TakeConsumed;
        case win::EvTyped:
            TakeTyped(w.value());
            return TakeConsumed;
        case EvListQuery:
            OpenQuery();
            return TakeConsumed;
        case win::EvHeaderClicked:
            TakeHeaderClick(w.value().toInt());
            return TakeConsumed;
        case win::EvAlertKey:
            return TakeKey(w.keyCode()) ? TakeConsumed : TakeGoOn;
        default:
            return TakeGoOn;
        }
    }
    if (w.event() != win::EvAccepted)
        return TakeGoOn;
    for (int c : {Buttons.Insert, Buttons.Change, Buttons.Delete, Buttons.View, Buttons.Select,
                  Buttons.Print, Buttons.Query, Buttons.Tool})
        if (c && control == c) {
            TakeButton(c);
            return TakeConsumed;
        }
    const SortExtra& extra = Extra(CurrentOrderNumber());
    if (extra.LocatorControl && control == extra.LocatorControl) {
        TakeLocator(w.text(control).trimmed());
        return TakeConsumed;
    }
    return TakeGoOn;
}

bool BrowseManager::ResetRequired()
{
    return NeedRefresh;
}

void BrowseManager::Reset(bool force)
{
    if (!Loaded || force || NeedRefresh || ApplyRange() == 1)
        ResetQueue(ResetKeep);
}

void BrowseManager::Kill()
{
    if (Toolbox_)
        Toolbox_->Close(); // the toolbox closes with its list
    Teardown();
}

// ---- Query -----------------------------------------------------------------------------------

std::vector<QueryField> BrowseManager::QueryFields() const
{
    std::vector<QueryField> fields;
    for (const Column& c : Columns) {
        if (!c.File)
            continue;
        const FileDecl& d = c.File->Decl();
        const FieldDecl& f = d.fields[static_cast<std::size_t>(c.Field)];
        fields.push_back({c.Title,
                          QString::fromStdString(d.prefix) + u':' + QString::fromStdString(f.name),
                          f.type, c.Picture});
    }
    return fields;
}

void BrowseManager::OpenQuery()
{
    const std::vector<QueryField> fields = QueryFields();
    if (fields.empty() || !Window || !Window->HasWindow())
        return;
    if (const std::optional<QString> filter = queryWindow(fields, QueryState))
        SetQuery(*filter);
    Window->W().select(ListControl);
}

void BrowseManager::SetQuery(const QString& expression)
{
    SetFilterOnEveryOrder(expression, FilterQuery);
    ClearTyped();
    ClearPage();
    CurrentChoice = 1;
    ResetQueue(ResetKeep);
}

// ---- Toolbox ---------------------------------------------------------------------------------

QString BrowseManager::ToolboxStates() const
{
    if (!Window || !Window->HasWindow())
        return {};
    const win::Window& w = Window->W();
    const auto usable = [&w](int control) {
        return control && w.prop(control, win::Prop::Enabled) != u"0" &&
               w.prop(control, win::Prop::Hidden) != u"1";
    };
    const bool rows = !ListQueue.empty();
    const bool query = Buttons.Query ? usable(Buttons.Query) : !QueryFields().empty();
    const bool states[] = {
        usable(Buttons.Insert), usable(Buttons.Change), usable(Buttons.Delete),
        usable(Buttons.View),   usable(Buttons.Print),  query,
        usable(Buttons.Select), rows && !AtTop,         rows && !AtTop,
        rows && !AtBottom,      rows && !AtBottom,
    };
    QString out;
    for (bool on : states)
        out += on ? u'1' : u'0';
    return out;
}

void BrowseManager::OpenToolbox()
{
    if (!Window || !Window->HasWindow())
        return;
    if (!Toolbox_)
        Toolbox_ = std::make_unique<BrowseToolbox>();
    Toolbox_->Open({Window->W().handle(), win::Runtime::thread(), ListControl, Buttons},
                   ToolboxStates());
}

void BrowseManager::UpdateToolbox()
{
    if (Toolbox_)
        Toolbox_->Show(ToolboxStates());
}

// ---- Typed search ----------------------------------------------------------------------------

void BrowseManager::TakeTyped(const QString& chars)
{
    const auto now = std::chrono::steady_clock::now();
    const bool goesOn = !Typed_.isEmpty() && now - LastTyped_ < TypingPause;
    LastTyped_ = now;
    if (!goesOn)
        Typed_.clear();
    // Each character is a key of its own: one that no name continues is left out.
    for (const QChar c : chars)
        if (LocateTyped(Typed_ + c))
            Typed_ += c;
    ShowTyped();
}

void BrowseManager::TypedBack()
{
    LastTyped_ = std::chrono::steady_clock::now();
    if (Typed_.isEmpty())
        return;
    Typed_.chop(1);
    if (!Typed_.isEmpty())
        LocateTyped(Typed_);
    ShowTyped();
}

void BrowseManager::ClearTyped()
{
    if (Typed_.isEmpty())
        return;
    Typed_.clear();
    ShowTyped();
}

bool BrowseManager::LocateTyped(const QString& value)
{
    if (HeaderColumn != 0)
        return LocateSorted(value);
    const SortOrder* o = CurrentOrder();
    if (!o || o->MainKey < 0 || o->FreeElement < 0 || ListQueue.empty())
        return false;
    const SortExtra& extra = Extra(CurrentOrderNumber());
    const int field = extra.Locator == LocatorKind::Entry ? extra.LocatorField : -1;
    const FileManager& me = Primary().Me();
    const auto& key = me.Keys()[static_cast<std::size_t>(o->MainKey)];
    const int free =
        field >= 0 ? field : key.Fields[static_cast<std::size_t>(o->FreeElement)].Field;
    const FieldType type = me.Decl().fields[static_cast<std::size_t>(free)].type;
    const bool text = type == FieldType::String || type == FieldType::CString;
    bool digits = false;
    (void)value.toLongLong(&digits);
    if (!text && !digits)
        return false; // a number is found by its digits only
    // The first record at or after the value must begin with it (case aside); a key that
    // tells capitals from small letters is tried with the capitals too.
    const QString wanted = upperText(value);
    QStringList tries{value};
    if (text && wanted != value)
        tries.append(wanted);
    dict::Record record(me.Decl(), me.Buffer());
    for (const QString& tried : tries) {
        SaveBuffers();
        (void)record.field(free).setText(tried);
        for (std::size_t i = static_cast<std::size_t>(o->FreeElement) + 1; i < key.Fields.size();
             ++i)
            (void)record.field(key.Fields[i].Field).setText(QString());
        ViewManager::Reset(static_cast<int>(key.Fields.size()));
        const bool found = Next() == LevelOk &&
                           (!text || upperText(record.field(free).toText()).startsWith(wanted));
        RestoreBuffers();
        if (found) {
            ResetFromValue(tried, field);
            return true;
        }
    }
    // The list stays where it was: its highlighted record back in the buffers.
    UpdateViewRecord();
    return false;
}

bool BrowseManager::LocateSorted(const QString& value)
{
    const Column& c = Columns[static_cast<std::size_t>(std::abs(HeaderColumn) - 1)];
    if (!c.File || ListQueue.empty())
        return false;
    const FieldType type = c.File->Decl().fields[static_cast<std::size_t>(c.Field)].type;
    const bool text = type == FieldType::String || type == FieldType::CString;
    bool digits = false;
    (void)value.toLongLong(&digits);
    if (!text && !digits)
        return false; // a number is found by its digits only
    const bool ascending = HeaderColumn > 0;
    const QString wanted = upperText(value);
    dict::Record record(c.File->Decl(), c.File->Buffer());
    const auto begins = [&] {
        return !text || upperText(record.field(c.Field).toText()).startsWith(wanted);
    };
    // The view stands where the typed value would sort, every other term of the order at its
    // empty value. Ascending, the next row is the first that can begin with the value;
    // descending, the rows that begin with it lie before that place, the first of them
    // furthest back.
    SaveBuffers();
    for (RecordFile* file : GetView().files())
        file->clearRecord();
    (void)record.field(c.Field).setText(value);
    ViewManager::Reset(1);
    bool found = false;
    View::RowPositions first;
    if (ascending || !text) {
        found = Next() == LevelOk && begins();
        if (found)
            GetView().positions(first);
    } else {
        while (Previous() == LevelOk && begins()) {
            found = true;
            GetView().positions(first);
        }
    }
    RestoreBuffers();
    if (!found || GetView().reget(first) != 0) {
        UpdateViewRecord(); // the list stays where it was: its highlighted record back
        return false;
    }
    // The found row is in the buffers: the page starts at it.
    win::BusyCursor busy;
    ViewManager::Reset(1);
    FillPage(0, 0);
    UpdateWindow();
    if (!ListQueue.empty())
        UpdateViewRecord();
    UpdateButtons();
    return true;
}

void BrowseManager::ShowTyped()
{
    if (!Window || !Window->HasWindow())
        return;
    const SortExtra& extra = Extra(CurrentOrderNumber());
    if (extra.Locator == LocatorKind::Entry && extra.LocatorControl) {
        if (!Typed_.isEmpty())
            Window->W().setText(extra.LocatorControl, Typed_);
        return;
    }
    if (TypedDisplay)
        Window->W().setText(TypedDisplay,
                            Typed_.isEmpty() ? QString() : QStringLiteral("Hledá se: ") + Typed_);
}

} // namespace tvx::ui
