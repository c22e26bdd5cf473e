/*
 * Runs a report over a view of record files. The constructor, join(), order() and filter() only
 * record the setup. OpenReport() opens the files, builds the View over them and hands it to the
 * ViewManager, NextRecord() steps that manager, and CloseReport() undoes the opening in reverse
 * order.
 */
#include "print/ViewReport.h"

#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"

#include <stdexcept>

namespace tvx::print {

ViewReport::ViewReport(const QString& procedureName, dict::FileId primary)
    : Report(procedureName), Primary_(primary)
{
}

ViewReport::~ViewReport()
{
    // The qualified call does not depend on virtual dispatch during destruction. It is harmless
    // after an earlier CloseReport(), which has already cleared View_ and Opened_.
    ViewReport::CloseReport();
}

void ViewReport::join(dict::FileId file, std::string key, dict::FileId parent,
                      std::vector<std::string> parentFields, bool inner)
{
    Joins_.push_back({file, std::move(key), parent, std::move(parentFields), inner});
}

dict::FieldRef ViewReport::field(dict::FileId file, std::string_view name)
{
    FileManager& fm = fileManager(file);
    return dict::Record(fm.Decl(), fm.Buffer())[name];
}

std::function<QString()> ViewReport::text(dict::FileId file, std::string name)
{
    // The lambda captures only the file id and the name, so at every call it reads the buffer of
    // whichever thread calls it.
    return [file, name] { return field(file, name).toText().trimmed(); };
}

std::function<Decimal()> ViewReport::number(dict::FileId file, std::string name)
{
    return [file, name] { return field(file, name).toDecimal(); };
}

int ViewReport::OpenReport()
{
    // Each file that opens is recorded in Opened_, so a failure part way through leaves
    // CloseReport() closing exactly the files that opened.
    auto open = [this](dict::FileId id) {
        if (fileManager(id).Open() != LevelOk)
            return false;
        Opened_.push_back(id);
        return true;
    };
    if (!open(Primary_))
        return LevelReported;
    View_ = std::make_unique<View>(&fileManager(Primary_).File());
    for (const Join& j : Joins_) {
        if (!open(j.file))
            return LevelReported;
        // The parent must already be open, either the primary or an earlier join, for its
        // declaration to resolve the join fields.
        FileManager& parent = fileManager(j.parent);
        std::vector<int> fields;
        for (const std::string& f : j.parentFields) {
            const int index = dict::fieldIndex(parent.Decl(), f);
            if (index < 0)
                throw std::invalid_argument("no field " + f + " to join on");
            fields.push_back(index);
        }
        const int key = dict::keyIndex(fileManager(j.file).Decl(), j.key);
        if (key < 0)
            throw std::invalid_argument("no key " + j.key + " to join with");
        View_->join(&fileManager(j.file).File(), key, &parent.File(), fields, j.inner);
    }
    if (const int level = Manager_.Setup(*View_, relationManager(Primary_)); level != LevelOk)
        return level;
    Manager_.AddSortOrder(-1);
    Manager_.SetOrder(Order_);
    Manager_.SetFilter(Filter_);
    Manager_.ResetToStart();
    return LevelOk;
}

void ViewReport::CloseReport()
{
    if (View_) {
        Manager_.Close(true);
        Manager_.Teardown();
        View_.reset();
    }
    for (auto it = Opened_.rbegin(); it != Opened_.rend(); ++it)
        fileManager(*it).Close();
    Opened_.clear();
}

int ViewReport::NextRecord()
{
    return Manager_.Next() == LevelOk ? 0 : 1;
}

long long ViewReport::RecordsToProcess()
{
    // This is the primary file's count, even when the filter or an inner join skips some rows.
    return fileManager(Primary_).File().records();
}

} // namespace tvx::print
