#pragma once
// The date of a stock document: an entry over the document's date field and a calendar button
// beside it. A date before 1980 (a blank one included) is taken for a slip: today stands in,
// as soon as the entry is left and again before the document is saved.

#include "ui/UpdateForm.h"

#include <QString>
#include <string>
#include <string_view>

namespace tvx::stock {

class DocumentDate {
public:
    // Over the date field `field` ("PRIJATO") of `form`'s primary record.
    DocumentDate(ui::UpdateForm& form, std::string_view field);

    // The entry, shown as "@d17".
    win::ControlDesc& entry(ui::FormPanel& panel, const QString& prompt);
    // The calendar button.
    win::ControlDesc& calendar(ui::FormPanel& panel, const QString& text, const QString& tip);

    // An accepted control: the calendar button takes the day chosen (not while the document
    // is only viewed; true: nothing else is to be done); the entry gets today for a slip
    // (false: the form's own accept follows).
    bool take(int control);
    // Today for a slip; called before saving.
    void fix();

    int calendarControl() const { return Calendar_; }

private:
    ui::UpdateForm* Form_;
    std::string Field_;
    int Entry_ = 0, Calendar_ = 0;
};

} // namespace tvx::stock
