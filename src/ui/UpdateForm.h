#pragma once
// The base of update forms: a form declares its window, its primary file, its captions per
// request, where its position is kept and which fields are required; the life cycle, the
// record request, saving and the questions on closing come from WindowManager. A form
// overrides only the operations that carry its own logic.
//
//     class UpdateUSER : public UpdateForm {
//     public:
//         UpdateUSER() : UpdateForm(relationManager(dict::FileId::USER_DAT), "Editace_uzivatele") {
//             captions("Přidání uživatele", "Změna uživatele", "Zobrazení uživatele");
//             window(win::WindowKind::MdiChild, "Uživatel").help("UpdateUSER.htm");
//             fields().entry("Jméno:", "USR:JMENO", "@S20").required();
//             okButton("OK", "Uloží změny a zavře okno");
//             cancelButton("Storno", "Zavře okno bez uložení změn");
//         }
//     };
//
// Fields are bound to the primary record's buffer: the window shows the record's values and
// an accepted input is stored into the record at once (through the field's picture).
// The declaration happens in the constructor; Run() does the rest. Construct the form on the
// thread that runs it: it uses that thread's file, relation and error managers.

#include "dict/Record.h"
#include "ui/ReqFldClass.h"
#include "ui/WindowManager.h"

#include <QString>
#include <map>
#include <string_view>

namespace tvx::ui {

class UpdateForm;

// A place in the form's layout (the window itself, a tab or a group) that takes controls
// bound to fields of the primary record. Field names with or without the file's prefix
// ("USR:JMENO", "JMENO"); a name the file lacks is a programming error (std::invalid_argument).
class FormPanel {
public:
    FormPanel(UpdateForm& form, win::ControlDesc& node) : Form_(&form), Node_(&node) {}

    win::ControlDesc& entry(const QString& prompt, std::string_view field, const QString& picture);
    win::ControlDesc& textBox(const QString& prompt, std::string_view field);
    win::ControlDesc& spin(const QString& prompt, std::string_view field, int low, int high);
    // A check box over a flag field (1 = checked, 0 = not).
    win::ControlDesc& check(const QString& label, std::string_view field);
    win::ControlDesc& dropList(const QString& prompt, std::string_view field,
                               const QStringList& items);
    win::ControlDesc& dropCombo(const QString& prompt, std::string_view field,
                                const QStringList& items);
    win::ControlDesc& prompt(const QString& text);
    // A plain button; the form handles it in TakeAccepted.
    win::ControlDesc& button(const QString& text, const QString& tip = {});
    // "Nápověda": shows the form's help page.
    win::ControlDesc& helpButton();
    FormPanel group(const QString& text);
    win::ControlDesc& node() const { return *Node_; }

private:
    win::ControlDesc& bound(win::ControlDesc& c, std::string_view field);

    UpdateForm* Form_;
    win::ControlDesc* Node_;
};

class UpdateForm : public WindowManager {
public:
    // The form over `primary` (its file manager holds the record; the relation manager opens,
    // saves and deletes). `settingsName` names the window's stored position and, until
    // named() says otherwise, the procedure.
    UpdateForm(RelationManager& primary, const QString& settingsName);
    ~UpdateForm() override;

    // ---- Declaration (in the constructor) ----------------------------------------------------

    // Window captions for an insert, a change and a view request.
    void captions(const QString& insert, const QString& change, const QString& view);
    // The window: its kind and the caption shown when the request has none of its own.
    win::WindowDesc& window(win::WindowKind kind, const QString& caption);
    // The procedure's name (error messages, file bookkeeping).
    void named(const QString& procedureName) { Procedure_ = procedureName; }
    // The window itself as a place for controls.
    FormPanel fields();
    // A tab of the form's tab sheet (the sheet is made with the first tab).
    FormPanel tab(const QString& caption);
    // OK saves and closes; Storno closes without saving (asking first when changed); Save
    // saves and keeps the form open.
    win::ControlDesc& okButton(const QString& text, const QString& tip = {});
    win::ControlDesc& cancelButton(const QString& text, const QString& tip = {});
    win::ControlDesc& saveButton(const QString& text, const QString& tip = {});
    // A ditto field: its value is remembered at each save and restored with Ctrl+'.
    void ditto(int control);
    // The message of the required-field check; an empty title turns the check off (the
    // accept-all pass still refuses an empty required field, with the message that names it).
    void requiredMessage(const QString& title, const QString& text);

    // What the form does after a save or on closing; applied at every Init (a view request
    // overrides them).
    struct Actions {
        int Insert = 2;
        int Change = 2;
        int Delete = 2;
        int Cancel = 3;
    } actions;

    // ---- Looking up --------------------------------------------------------------------------

    // The control bound to `field`, 0 when none is.
    int control(std::string_view field) const;
    // A new control id of this form.
    int NewId() { return ++LastId_; }
    // The primary file's manager and a field of its record buffer.
    FileManager& file() const { return Primary->Me(); }
    dict::FieldRef field(std::string_view name) const;
    const win::WindowDesc& description() const { return Desc_; }

    // ---- Field rules -------------------------------------------------------------------------

    // Checks the record's `field` against its file's rule. A failing value shows the rule's
    // message, turns the field's control red and keeps the focus there; a passing value gives
    // the control its colour back. True when it passes.
    bool CheckRule(std::string_view field);

    // ---- Life cycle --------------------------------------------------------------------------

    // Takes the request, opens the files, prepares the record, opens the window captioned for
    // the request (read-only for a view). Non-zero ends the procedure at once: the files could
    // not be opened, PrimeFields refused the insert, or the request was a delete.
    int Init() override;
    // The base tear-down, then closes the files and leaves the procedure's name.
    int Kill() override;
    // The required-field check before OK and Save.
    int TakeAccepted() override;
    // The required-field check after every accepted field.
    int TakeFieldEvent() override;
    // A refused drop list says why: empty, it gets the form's required-field message; holding
    // a value it does not offer, a message naming that value. Other fields as the base.
    void ShowRefusal(int control) override;
    // Called by Init once the files are open and the record is prepared, before the window
    // opens: a form registers its lists of related records here (ChildList::open). Non-zero
    // ends the procedure at once.
    virtual int OpenComponents() { return 0; }

private:
    friend class FormPanel;
    // The field's index in the primary file; throws std::invalid_argument for an unknown name.
    int FieldIndex(std::string_view name) const;
    win::Binding FieldBinding(int index) const;
    win::WindowDesc DescriptionFor(int request) const;

    QString Settings_;
    QString Procedure_;
    QString Captions_[3];
    win::WindowDesc Desc_;
    win::ControlDesc* Sheet_ = nullptr;
    int LastId_ = 0;
    int Ok_ = 0, Cancel_ = 0, Save_ = 0;
    std::vector<int> Ditto_;
    std::map<int, int> FieldControls_; // field index -> control
    QString RequiredTitle_;
    QString RequiredText_;
    ReqFldClass Required_;
    bool NamePushed_ = false;
};

} // namespace tvx::ui
