#pragma once
// A list inside a form of the records that belong to the form's record: the parts of a
// costing, the items of a document. It shows the records of its file whose link field holds
// the owner's number, pages and scrolls like any browse list, and its record buttons run the
// form's sub-procedure for the highlighted record; a new record gets the owner's number.
//
//     ChildList parts(relationManager(FileId::KALKPART), "KAL1:KeyCislo", "KAL1:CISLO",
//                     [this] { return field("CISLO").toText(); });
//     parts.column("Název", "KAL1:NAZEV", "@s50");
//     parts.place(tab("Součásti výrobku").node(), NewId());   // in the form's constructor
//     parts.Buttons.Insert = ...;                              // the form's buttons
//     parts.open(*this, PartForm);                             // in OpenComponents()
//
// The owner's form opens the list after its own files are open and before its window opens
// (UpdateForm::OpenComponents); the list opens the files it joins and closes them with the
// window.
//
// Construct on the thread that runs the form.

#include "ui/BrowseManager.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvx::ui {

class ChildList : public BrowseManager {
public:
    // The records of `items`' file in the order of its key `key`, limited to those whose
    // `linkField` (the key's first component) equals `owner()`.
    ChildList(RelationManager& items, std::string_view key, std::string_view linkField,
              std::function<QString()> owner);
    ~ChildList() override;

    // ---- Declaration -------------------------------------------------------------------------

    // A column over a field of the view's files, or a computed one.
    void column(const QString& title, std::string_view field, const QString& picture,
                int width = 0);
    void column(const QString& title, std::function<QString()> value, const QString& picture,
                int width = 0);
    // Joins `file` to the items (or to `parent`, a file joined before): each row carries the
    // first record of `file`'s key `key` whose first component equals the item's (the
    // parent's) field `linkField`; a row without one shows that file blank.
    void join(FileManager& file, std::string_view key, std::string_view linkField,
              FileManager* parent = nullptr);
    // Extends the key's order (View::setOrder terms over any file of the view).
    void order(const QString& expression) { Order_ = expression; }
    // Adds the list control with `id` to `parent` (a tab or group of the form).
    win::ControlDesc& place(win::ControlDesc& parent, int id, int rows = 8);

    // ---- Life cycle --------------------------------------------------------------------------

    // Opens the joined files, sets up the view and registers the list with `form`, whose
    // sub-procedure `procedure` serves the record buttons. LevelOk, or the level of a file that
    // could not be opened (its manager has reported it).
    int open(WindowManager& form, int procedure);
    void Kill() override;

    FileManager& file() const { return Items_->Me(); }
    View& view() { return *View_; }

private:
    struct ColumnSpec {
        QString Title;
        std::string Field;
        std::function<QString()> Value;
        QString Picture;
        int Width;
    };
    struct Join {
        FileManager* File;
        std::string Key;
        std::string Field;
        FileManager* Parent; // nullptr: the items
    };

    RelationManager* Items_;
    std::string Key_;
    std::string Link_;
    std::function<QString()> Owner_;
    std::unique_ptr<View> View_;
    std::vector<ColumnSpec> Columns_;
    std::vector<Join> Joins_;
    std::vector<FileManager*> Opened_;
    QString Order_;
};

} // namespace tvx::ui
