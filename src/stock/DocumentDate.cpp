/*
 * Keeps a stock document's date field usable and lets a calendar set it. entry() and calendar()
 * remember the ids of the controls they add, and take() compares an accepted control against those
 * ids. Both controls must therefore be declared before take() can match them.
 */
#include "stock/DocumentDate.h"

#include "runtime/values/Date.h"
#include "runtime/window/Dialogs.h"

namespace tvx::stock {

DocumentDate::DocumentDate(ui::UpdateForm& form, std::string_view field)
    : Form_(&form), Field_(field)
{
}

win::ControlDesc& DocumentDate::entry(ui::FormPanel& panel, const QString& prompt)
{
    win::ControlDesc& c = panel.entry(prompt, Field_, QStringLiteral("@d17"));
    Entry_ = c.id;
    return c;
}

win::ControlDesc& DocumentDate::calendar(ui::FormPanel& panel, const QString& text,
                                         const QString& tip)
{
    win::ControlDesc& c = panel.button(text, tip);
    Calendar_ = c.id;
    return c;
}

bool DocumentDate::take(int control)
{
    if (control == Calendar_) {
        // While the document is only viewed, the button changes nothing but still counts as
        // handled. A cancelled calendar leaves the date alone.
        if (Form_->Request != ui::ViewRecord)
            if (const auto day = win::pickDate(Form_->field(Field_).toInt())) {
                (void)Form_->field(Field_).setInt(*day);
                Form_->W().display(Entry_);
            }
        return true;
    }
    if (control == Entry_)
        fix();
    return false;
}

void DocumentDate::fix()
{
    // For example, a blank date 0 is below the 1980 limit and becomes today, while any later date
    // stays as it is.
    if (Form_->field(Field_).toInt() >= date::fromYmd(1980, 1, 1))
        return;
    (void)Form_->field(Field_).setInt(date::today());
    Form_->W().display(Entry_);
}

} // namespace tvx::stock
