/*
 * Implements the declarative update form. FormPanel methods add controls to a node of the form's
 * window description and bind each one to a field of the primary record through get, set and check
 * closures, recording which control shows which field. The constructor and the declaration methods
 * fill Desc_, the button ids and the messages. Init then pushes the procedure name, takes and
 * clears the thread's request, applies the configured actions, opens the related files, primes the
 * record and opens a window built from a copy of Desc_ for that request. Kill undoes these steps,
 * and the event overrides add the required-field check to the base handling.
 */
#include "ui/UpdateForm.h"

#include "dict/Dictionary.h"
#include "runtime/values/Cp1250.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/ThreadContext.h"

#include <stdexcept>
#include <string>

namespace tvx::ui {

namespace {

// The text colour of a field whose value its file's rule refuses.
const QString RefusedColour = QStringLiteral("#ff0000");

} // namespace

// ---- FormPanel -----------------------------------------------------------------------------

win::ControlDesc& FormPanel::bound(win::ControlDesc& c, std::string_view field)
{
    // FieldIndex throws before anything is recorded. emplace does not overwrite, so when a field
    // is bound twice, control() returns the first control.
    const int index = Form_->FieldIndex(field);
    Form_->FieldControls_.emplace(index, c.id);
    return c.bind(Form_->FieldBinding(index));
}

win::ControlDesc& FormPanel::entry(const QString& prompt, std::string_view field,
                                   const QString& picture)
{
    // Ids come from NewId, which starts at 1, so 0 can mean "no control" throughout the form.
    return bound(Node_->entry(Form_->NewId(), prompt, picture), field);
}

win::ControlDesc& FormPanel::textBox(const QString& prompt, std::string_view field)
{
    return bound(Node_->textBox(Form_->NewId(), prompt), field);
}

win::ControlDesc& FormPanel::spin(const QString& prompt, std::string_view field, int low, int high)
{
    return bound(Node_->spin(Form_->NewId(), prompt, low, high), field);
}

win::ControlDesc& FormPanel::check(const QString& label, std::string_view field)
{
    return bound(Node_->check(Form_->NewId(), label), field);
}

win::ControlDesc& FormPanel::dropList(const QString& prompt, std::string_view field,
                                      const QStringList& items)
{
    return bound(Node_->dropList(Form_->NewId(), prompt, items), field);
}

win::ControlDesc& FormPanel::dropCombo(const QString& prompt, std::string_view field,
                                       const QStringList& items)
{
    return bound(Node_->dropCombo(Form_->NewId(), prompt, items), field);
}

win::ControlDesc& FormPanel::prompt(const QString& text)
{
    return Node_->prompt(Form_->NewId(), text);
}

win::ControlDesc& FormPanel::helpButton()
{
    // Registering the id makes the base TakeAccepted open the help page for it instead of treating
    // it as a plain button.
    win::ControlDesc& c = button(QStringLiteral("Nápověda"));
    Form_->AddHelpButton(c.id);
    return c;
}

win::ControlDesc& FormPanel::button(const QString& text, const QString& tip)
{
    return Node_->button(Form_->NewId(), text).withTip(tip);
}

FormPanel FormPanel::group(const QString& text)
{
    // The nested panel adds its controls to the group node of the same form, sharing its ids and
    // its field map.
    return {*Form_, Node_->group(Form_->NewId(), text)};
}

// ---- Declaration ---------------------------------------------------------------------------

UpdateForm::UpdateForm(RelationManager& primary, const QString& settingsName)
    : Settings_(settingsName), Procedure_(settingsName),
      RequiredTitle_(QStringLiteral("Chybějící údaje")),
      RequiredText_(QStringLiteral("Nebyly vyplněny všechny požadované údaje"))
{
    // Primary is a member of the base, so it is set in the body.
    Primary = &primary;
}

UpdateForm::~UpdateForm()
{
    // A form left without Kill (an exception in a handler) still leaves its name.
    if (NamePushed_) {
        // Mirrors the end of Kill, so the error manager's name stack and the thread's procedure
        // list stay balanced.
        Errors->PopProcedureName();
        win::ThreadContext::current().procedures.removeLast();
    }
}

void UpdateForm::captions(const QString& insert, const QString& change, const QString& view)
{
    // Slots 0, 1 and 2 are the ones that DescriptionFor picks for insert, change and view.
    Captions_[0] = insert;
    Captions_[1] = change;
    Captions_[2] = view;
}

win::WindowDesc& UpdateForm::window(win::WindowKind kind, const QString& caption)
{
    Desc_.kind = kind;
    Desc_.caption = caption;
    return Desc_;
}

FormPanel UpdateForm::fields()
{
    return {*this, Desc_.root};
}

FormPanel UpdateForm::tab(const QString& caption)
{
    // The sheet is made by the first tab, so a form without tabs has none.
    if (!Sheet_)
        Sheet_ = &Desc_.root.sheet(NewId());
    return {*this, Sheet_->tab(NewId(), caption)};
}

win::ControlDesc& UpdateForm::okButton(const QString& text, const QString& tip)
{
    win::ControlDesc& c = Desc_.root.button(NewId(), text).withTip(tip).isDefault();
    // In Init, this id becomes OkControl for editing requests, and becomes a closing button for a
    // view.
    Ok_ = c.id;
    return c;
}

win::ControlDesc& UpdateForm::cancelButton(const QString& text, const QString& tip)
{
    win::ControlDesc& c = Desc_.root.button(NewId(), text).withTip(tip);
    Cancel_ = c.id;
    return c;
}

win::ControlDesc& UpdateForm::saveButton(const QString& text, const QString& tip)
{
    win::ControlDesc& c = Desc_.root.button(NewId(), text).withTip(tip);
    Save_ = c.id;
    return c;
}

void UpdateForm::ditto(int control)
{
    // Ditto controls are kept in declaration order and handed to the base at every Init.
    Ditto_.push_back(control);
}

void UpdateForm::requiredMessage(const QString& title, const QString& text)
{
    RequiredTitle_ = title;
    RequiredText_ = text;
}

// ---- Looking up ----------------------------------------------------------------------------

int UpdateForm::FieldIndex(std::string_view name) const
{
    const int index = dict::fieldIndex(file().Decl(), name);
    if (index < 0)
        throw std::invalid_argument("UpdateForm: no field " + std::string(name) + " in " +
                                    file().Decl().label);
    return index;
}

win::Binding UpdateForm::FieldBinding(int index) const
{
    FileManager* fm = &file();
    // The closures hold the file manager and the index, not a record, so each call reads or writes
    // the buffer as it is at that moment. The setter reports success only when setText returns
    // FieldStatus::Ok.
    return {[fm, index] { return dict::Record(fm->Decl(), fm->Buffer()).field(index).toText(); },
            [fm, index](const QString& text) {
                return dict::Record(fm->Decl(), fm->Buffer()).field(index).setText(text) ==
                       dict::FieldStatus::Ok;
            },
            // A record keeps its texts in Windows-1250: a letter it has no code for would be
            // stored as "?" without a word.
            [](const QString& text) {
                const QString missing = cp1250::firstWithoutCode(text);
                // An empty result means every character has a code, and the input is accepted.
                return missing.isEmpty()
                           ? QString()
                           : QStringLiteral("obsahuje znak „%1“, který program neumí uložit "
                                            "(zapište jej bez něj nebo jiným písmenem).")
                                 .arg(missing);
            }};
}

bool UpdateForm::CheckRule(std::string_view name)
{
    const int index = FieldIndex(name);
    // VerifyField counts fields from 1, while FieldIndex counts from 0.
    const bool ok = file().VerifyField(index + 1) == LevelOk;
    if (const int c = control(name)) {
        // An empty colour gives the control its normal colour back. Selecting the control keeps
        // the focus on the refused field.
        W().setColour(c, ok ? QString() : RefusedColour);
        if (!ok)
            W().select(c);
    }
    return ok;
}

int UpdateForm::control(std::string_view field) const
{
    // Unlike FieldIndex, this does not throw: an unknown name gives -1, which is not in the map,
    // and the result is 0.
    const int index = dict::fieldIndex(file().Decl(), field);
    const auto it = FieldControls_.find(index);
    return it == FieldControls_.end() ? 0 : it->second;
}

dict::FieldRef UpdateForm::field(std::string_view name) const
{
    return dict::Record(file().Decl(), file().Buffer()).field(FieldIndex(name));
}

// ---- Life cycle ----------------------------------------------------------------------------

int UpdateForm::Init()
{
    Errors->PushProcedureName(Procedure_);
    win::ThreadContext::current().procedures.append(Procedure_);
    NamePushed_ = true;
    // The request is taken before WindowManager::Init, which copies Request into OriginalRequest.
    // The thread's variable is cleared only afterwards, so a procedure started later from this
    // form sees NoRequest unless asked.
    Request = GlobalRequest();
    WindowManager::Init();
    GlobalRequest() = NoRequest;
    // Runs after the base Init, which resets the actions to its own defaults.
    InsertAction = actions.Insert;
    ChangeAction = actions.Change;
    DeleteAction = actions.Delete;
    CancelAction = actions.Cancel;
    // Every form has the ditto key, declared ditto fields or not: a save beaten by another
    // station then says that Ctrl+' shows the other version (message 8, not 7).
    HistoryKey = FormHistoryKey;
    for (int c : Ditto_)
        AddHistoryField(c);
    // The base Kill clears the button list, so Cancel is registered again at each Init.
    if (Cancel_)
        AddButton(Cancel_, RequestCancelled);

    // A non-zero return makes Run skip the event loop and go to Kill, which closes the files only
    // when FilesOpened is set.
    if (Primary->OpenRelated() != LevelOk)
        return 1;
    FilesOpened = true;
    // A view in batch processing takes the editing branch. Otherwise, actions of 1 and
    // CancelAction 0 keep closing free of questions. Clearing OkControl and SaveControl keeps the
    // base from saving, and OK instead answers through the button list.
    if (Request == ViewRecord && !BatchProcessing) {
        InsertAction = DeleteAction = ChangeAction = 1;
        CancelAction = 0;
        OkControl = 0;
        SaveControl = 0;
        if (Ok_)
            AddButton(Ok_, RequestCompleted); // OK of a view only closes
    } else {
        OkControl = Ok_;
        SaveControl = Save_;
        // PrimeUpdate returns TakeEndLoop for an insert that PrimeFields refused and for every
        // delete request, and either one ends the procedure here.
        if (PrimeUpdate() != TakeGoOn)
            return 1;
    }
    if (OpenComponents() != 0)
        return 1;

    win::WindowDesc desc = DescriptionFor(Request);
    FirstField = 0;
    // The first control, in forEach order, that takes input gets the focus on opening. In a view
    // every field is read-only, so FirstField stays 0.
    desc.forEach([this](const win::ControlDesc& c) {
        if (!FirstField && c.isField() && !c.has(win::FlagHidden) && !c.has(win::FlagDisabled) &&
            !c.has(win::FlagReadOnly))
            FirstField = c.id;
    });
    OpenWindow(std::move(desc));
    // Required_ is initialised only with a title, and every required check below first tests
    // Initialised.
    if (!RequiredTitle_.isEmpty())
        Required_.Init(W().desc(), RequiredTitle_, RequiredText_, true);
    return 0;
}

// The description for this request: its caption, its settings name, read-only for a view.
win::WindowDesc UpdateForm::DescriptionFor(int request) const
{
    win::WindowDesc desc = Desc_;
    // Insert uses slot 0 and view uses slot 2; change, delete, select and any other request use
    // slot 1. An empty caption keeps the window's own caption.
    const int slot = request == InsertRecord ? 0 : request == ViewRecord ? 2 : 1;
    if (!Captions_[slot].isEmpty())
        desc.caption = Captions_[slot];
    desc.named(Settings_);
    if (request == ViewRecord) {
        // std::function lets the lambda call itself, so the whole control tree is walked.
        const std::function<void(win::ControlDesc&)> readOnly = [&](win::ControlDesc& c) {
            if (c.isField())
                c.readOnly();
            if (c.id == Save_)
                c.hidden();
            for (win::ControlDesc& child : c.children)
                readOnly(child);
        };
        readOnly(desc.root);
    }
    return desc;
}

int UpdateForm::Kill()
{
    // The base tear-down runs first, restoring the buffers and closing the window while the files
    // are still open. On a second call it returns TakeConsumed and does nothing.
    const int result = WindowManager::Kill();
    Required_.Kill();
    // FilesOpened and NamePushed_ guard against a second Kill, or the destructor, closing the
    // files or popping the name again.
    if (FilesOpened) {
        Primary->CloseRelated();
        FilesOpened = false;
    }
    if (NamePushed_) {
        Errors->PopProcedureName();
        win::ThreadContext::current().procedures.removeLast();
        NamePushed_ = false;
    }
    return result;
}

int UpdateForm::TakeAccepted()
{
    const int c = Field();
    // Only OK and Save trigger the check. A non-zero Check consumes the event, so nothing is saved
    // and the window stays.
    const bool saving =
        (OkControl != 0 && c == OkControl) || (SaveControl != 0 && c == SaveControl);
    if (saving && Required_.Initialised() && Required_.Check(W()) != 0)
        return TakeConsumed;
    return WindowManager::TakeAccepted();
}

int UpdateForm::TakeFieldEvent()
{
    // The result is TakeGoOn in every case, so the base still passes the event on to the
    // components.
    if (!Required_.Initialised())
        return TakeGoOn;
    if (Event() == win::EvAccepted)
        Required_.TakeAccepted(W(), Field());
    else if (Event() == win::EvSelected)
        Required_.TakeSelected(Field());
    return TakeGoOn;
}

void UpdateForm::ShowRefusal(int c)
{
    // A drop list that holds nothing it offers says so in the form's own words.
    const win::ControlDesc* d = W().desc().find(c);
    // The base message is used when the check is turned off, when the control is unknown, and for
    // any control other than a drop list.
    if (RequiredTitle_.isEmpty() || !d || d->type != win::ControlType::DropList) {
        WindowManager::ShowRefusal(c);
        return;
    }
    const QString value = W().text(c).trimmed();
    // For example, an empty drop list labelled "Stav" shows the required text followed by ":
    // Stav.".
    if (value.isEmpty())
        win::message(RequiredText_ + QStringLiteral(": ") + W().label(c) + u'.', RequiredTitle_,
                     QStringLiteral("inform.ico"), ButtonOk);
    else
        win::message(QStringLiteral("Hodnotu \"") + value +
                         QStringLiteral("\" seznam nenabízí. Vyberte některou z nabízených."),
                     RequiredTitle_, QStringLiteral("inform.ico"), ButtonOk);
}

} // namespace tvx::ui
