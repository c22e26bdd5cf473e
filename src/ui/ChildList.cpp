/*
 * Builds a browse list limited to one owner's records. The constructor makes a View over the
 * items' file; column, join and place only record the declaration. open later turns that record
 * into the view's joins, a sort order over the key, a range on the link field and the
 * BrowseManager columns, then registers the list with the form. Files opened for joins are kept in
 * Opened_ and closed by Kill or the destructor.
 */
#include "ui/ChildList.h"

#include "dict/Dictionary.h"
#include "runtime/files/View.h"

#include <stdexcept>

namespace tvx::ui {

ChildList::ChildList(RelationManager& items, std::string_view key, std::string_view linkField,
                     std::function<QString()> owner)
    : Items_(&items), Key_(key), Link_(linkField), Owner_(std::move(owner)),
      View_(std::make_unique<View>(&items.Me().File()))
{
    // "KAL1:KeyCislo" and "KeyCislo" name the same key.
    if (const auto colon = Key_.find(':'); colon != std::string::npos)
        Key_.erase(0, colon + 1);
}

ChildList::~ChildList()
{
    for (FileManager* joined : Opened_)
        joined->Close();
}

void ChildList::column(const QString& title, std::string_view field, const QString& picture,
                       int width)
{
    Columns_.push_back({title, std::string(field), {}, picture, width});
}

void ChildList::column(const QString& title, std::function<QString()> value, const QString& picture,
                       int width)
{
    Columns_.push_back({title, {}, std::move(value), picture, width});
}

void ChildList::join(FileManager& joined, std::string_view key, std::string_view linkField,
                     FileManager* parent)
{
    Joins_.push_back({&joined, std::string(key), std::string(linkField), parent});
}

win::ControlDesc& ChildList::place(win::ControlDesc& parent, int id, int rows)
{
    std::vector<win::ColumnDesc> columns;
    for (const ColumnSpec& c : Columns_) {
        // Characters a picture shows ("@s50" 50, "@n-10.2" 10), for the column's width.
        QString digits;
        // The picture's first two characters (such as "@s") are skipped, and the first run of
        // digits counts: "@n-10.2" gives 10, and a picture without digits gives 0.
        for (QChar ch : c.Picture.mid(2)) {
            if (ch.isDigit())
                digits += ch;
            else if (!digits.isEmpty())
                break;
        }
        // Capped at 40 characters. An explicit Width wins; otherwise the title's length is the
        // least width.
        const int fromPicture = std::min(digits.toInt(), 40);
        columns.push_back(
            {c.Title, c.Picture, c.Width ? c.Width : std::max<int>(fromPicture, c.Title.size())});
    }
    // open passes these to Setup, so place must run before open.
    LastItems = rows;
    ListControl = id;
    return parent.list(id, std::move(columns)).showing(rows);
}

int ChildList::open(WindowManager& form, int procedure)
{
    const FileDecl& decl = file().Decl();
    for (const Join& j : Joins_) {
        // A file that fails to open stops the opening. Files joined before it stay in Opened_, and
        // Kill or the destructor closes them.
        if (const int level = j.File->Open(); level != LevelOk)
            return level;
        Opened_.push_back(j.File);
        FileManager& parent = j.Parent ? *j.Parent : file();
        const int key = dict::keyIndex(j.File->Decl(), j.Key);
        const int link = dict::fieldIndex(parent.Decl(), j.Field);
        // A wrong key or field name is a programming error and throws, rather than returning a
        // level.
        if (key < 0 || link < 0)
            throw std::invalid_argument("ChildList: no key " + j.Key + " or field " + j.Field);
        View_->join(&j.File->File(), key, &parent.File(), {link}, false);
    }
    const int key = decl.keyIndex(Key_);
    const int link = dict::fieldIndex(decl, Link_);
    if (key < 0 || link < 0)
        throw std::invalid_argument("ChildList: no key " + Key_ + " or field " + Link_);
    if (const int level = Setup(ListControl, *View_, *Items_, form); level != LevelOk)
        return level;
    AddSortOrder(key);
    AddRange(link, Owner_);
    if (!Order_.isEmpty())
        AppendOrder(Order_);
    for (const ColumnSpec& c : Columns_) {
        if (c.Value)
            AddComputed(c.Title, c.Value, c.Picture);
        else
            AddField(c.Title, c.Field, c.Picture);
    }
    AskProcedure = procedure;
    form.AddItem(*this);
    return LevelOk;
}

void ChildList::Kill()
{
    // The joined files close after the list itself, and Opened_ is cleared so that the destructor
    // does not close them again.
    BrowseManager::Kill();
    for (FileManager* joined : Opened_)
        joined->Close();
    Opened_.clear();
}

} // namespace tvx::ui
