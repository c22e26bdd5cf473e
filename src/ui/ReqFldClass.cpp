/*
 * Checks that required fields of a form are filled. Init walks the window description and records
 * each required data-entry control with a prompt, its picture and whether it is multi-line text.
 * SetField adds a per-control message. TakeAccepted tests one control after it is accepted. Check
 * tests every visible, writable control in id order and names all empty ones in one message. Empty
 * decides emptiness by picture kind, Label picks the name shown, and Show builds the message from
 * the form's or the control's own text.
 */
#include "ui/ReqFldClass.h"

#include "runtime/values/Decimal.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"

namespace tvx::ui {

namespace {

QString plain(QString s)
{
    // For example, "&Název:" becomes "Název".
    return s.remove(u'&').remove(u':').trimmed();
}

bool dataEntry(win::ControlType t)
{
    using win::ControlType;
    return t == ControlType::Entry || t == ControlType::Text || t == ControlType::Spin ||
           t == ControlType::DropCombo || t == ControlType::DropList || t == ControlType::List;
}

// Numbers and dates are empty at 0: the picture's kind letter follows the '@'.
bool zeroMeansEmpty(const QString& picture)
{
    const QString p = picture.trimmed().toUpper();
    const QString body = p.startsWith(u'@') ? p.mid(1) : p;
    // "@n10.2" and "@D6" count, and so does "N5" without the '@'; "@s20" does not.
    return body.startsWith(u'N') || body.startsWith(u'D');
}

// The form's message followed by the fields it concerns: "… údaje: Název, Město." A message
// that places the field itself (@PROMPT) is filled in as it is.
QString naming(QString text, const QStringList& labels)
{
    // Trailing blanks, '!', '.' and ':' are stripped, so "Vyplňte údaje!: " with Název and Město
    // gives "Vyplňte údaje: Název, Město.".
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'!' || text.back() == u'.' ||
                               text.back() == u':'))
        text.chop(1);
    if (labels.isEmpty())
        return text + u'.';
    const QString list = labels.join(QStringLiteral(", "));
    // A label that ends in an abbreviation ("Sklad č.") ends the sentence too.
    return text + QStringLiteral(": ") + list +
           (list.endsWith(u'.') ? QString() : QStringLiteral("."));
}

QString fill(QString text, const QString& prompt)
{
    // @PROMPT becomes the quoted label, @MSG and @TIP are removed, and @FIELD becomes two quote
    // marks; all matching ignores case.
    return text.replace(QStringLiteral("@PROMPT"), u'"' + prompt + u'"', Qt::CaseInsensitive)
        .replace(QStringLiteral("@MSG"), QString(), Qt::CaseInsensitive)
        .replace(QStringLiteral("@TIP"), QString(), Qt::CaseInsensitive)
        .replace(QStringLiteral("@FIELD"), QStringLiteral("\"\""), Qt::CaseInsensitive);
}

} // namespace

void ReqFldClass::Init(const win::WindowDesc& desc, const QString& title, const QString& text,
                       bool flag)
{
    Kill();
    Title_ = title;
    Text_ = text;
    Flag_ = flag;
    QString prompt;
    // The description is walked in order, so a control without text of its own takes the last
    // prompt seen before it.
    desc.forEach([&](const win::ControlDesc& c) {
        if (c.type == win::ControlType::Prompt) {
            prompt = plain(c.text);
            return;
        }
        if (!dataEntry(c.type))
            return;
        // A field declared with its own prompt text uses that prompt.
        const QString own = plain(c.text);
        // Only controls flagged FlagRequired are kept; a later control with the same id replaces
        // the earlier one.
        if (c.has(win::FlagRequired))
            Fields_[c.id] = {own.isEmpty() ? prompt : own, c.picture,
                             c.type == win::ControlType::Text, false};
    });
    Inited_ = true;
}

void ReqFldClass::SetField(int control, const QString& title, const QString& text)
{
    if (!Inited_) {
        win::message(QStringLiteral("ReqFldClass not initialized."), QStringLiteral("Error"),
                     QStringLiteral("WARNING2.ICO"));
        return;
    }
    Custom_[control] = {plain(title), plain(text)};
}

bool ReqFldClass::Empty(win::Window& w, int control, const Entry& e) const
{
    const QString shown = w.text(control);
    if (e.Text) {
        // Multi-line text is empty when nothing is left after removing spaces and line breaks.
        // Blank but non-empty text is also cleared in the window.
        if (!QString(shown).remove(u' ').remove(u'\r').remove(u'\n').isEmpty())
            return false;
        if (!shown.isEmpty())
            w.setText(control, QString());
        return true;
    }
    if (zeroMeansEmpty(e.Picture)) {
        const win::Runtime* rt = win::Runtime::currentOrNull();
        // With a runtime, the shown text goes through the picture to its stored form; without one,
        // the shown text is used as it is.
        const std::optional<QString> stored =
            rt ? rt->pictures().parse(e.Picture, shown) : std::optional<QString>(shown);
        if (!stored)
            return false; // not a number: the accept-all pass refuses it
        const std::optional<Decimal> d = Decimal::parse(stored->trimmed().toStdString());
        // The value is empty when the stored text is blank or parses to zero.
        return stored->trimmed().isEmpty() || (d && d->isZero());
    }
    return shown.trimmed().isEmpty();
}

void ReqFldClass::Show(int control, const QStringList& labels) const
{
    const auto custom = Custom_.find(control);
    const QString title = custom != Custom_.end() ? custom->second.Title : Title_;
    const QString text = custom != Custom_.end() ? custom->second.Text : Text_;
    // @PROMPT is found regardless of case; such a message names only the first label.
    const bool placed = text.contains(QStringLiteral("@PROMPT"), Qt::CaseInsensitive);
    win::message(placed ? fill(text, labels.value(0)) : naming(text, labels), title,
                 QStringLiteral("inform.ico"), ButtonOk);
}

QString ReqFldClass::Label(const win::Window& w, int control, const Entry& e)
{
    const QString label = w.label(control);
    // The window's current label wins; the prompt found by Init is the fallback.
    return label.isEmpty() ? e.Prompt : label;
}

bool ReqFldClass::TakeAccepted(win::Window& w, int control)
{
    const auto it = Fields_.find(control);
    // A control that is not required, or is filled, returns false and shows nothing.
    if (it == Fields_.end() || !Empty(w, control, it->second))
        return false;
    w.select(control);
    Show(control, {Label(w, control, it->second)});
    return true;
}

void ReqFldClass::TakeSelected(int control)
{
    if (const auto it = Fields_.find(control); it != Fields_.end())
        it->second.Visited = true;
}

int ReqFldClass::Check(win::Window& w, bool all)
{
    int first = 0;
    QStringList missing;
    // std::map iterates in ascending id, so the first empty control is the one with the lowest id.
    for (const auto& [id, e] : Fields_) {
        if (w.prop(id, win::Prop::Hidden) == u"1" || w.prop(id, win::Prop::ReadOnly) == u"1")
            continue;
        if (!all && w.prop(id, win::Prop::Enabled) == u"0")
            continue;
        if (Empty(w, id, e)) {
            // Zero marks "none found yet", which is also what the caller gets back when every
            // field is filled.
            if (!first)
                first = id;
            missing.append(Label(w, id, e));
        }
    }
    if (first) {
        w.select(first);
        Show(first, missing);
    }
    return first;
}

void ReqFldClass::Kill()
{
    // Title_, Text_ and Flag_ stay as they are; the next Init overwrites them.
    Fields_.clear();
    Custom_.clear();
    Inited_ = false;
}

} // namespace tvx::ui
