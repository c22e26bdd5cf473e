/*
 * Runs the life cycle of a record procedure. Run calls Init, then Ask's event loop when Init
 * returned 0, then Kill, and answers with Response or, if none was set, RequestCancelled.
 * TakeEvent sends each event to a virtual handler, then to the registered components, then
 * optionally resets them. EvCompleted drives saving: TakeCompleted uses Request to choose the
 * insert, change, delete or save-and-stay path, which writes through the relation manager and
 * decides whether to close, stay or move to the next record. The buffer copies Saved and Primed_
 * hold the record as loaded and as primed, and serve for detecting changes and for restoring.
 */
#include "ui/WindowManager.h"

#include <algorithm>

namespace tvx::ui {

namespace {

// Message ids of the window manager's own questions.
constexpr int MsgAddAnother = 3;
constexpr int MsgAbandonChanges = 10;
constexpr int MsgSaveError = 37;
constexpr int MsgSaveChanges = 38;

bool isClose(int code)
{
    // Both closing events lead to TakeCloseEvent.
    return code == win::EvCloseWindow || code == win::EvCloseDown;
}

} // namespace

WindowManager::WindowManager() : Errors(&ErrorManager::ForThread()) {}

WindowManager::~WindowManager() = default;

// ---- Life cycle ----------------------------------------------------------------------------

int WindowManager::Init()
{
    // Request changes while the form runs (SaveRecord during a Save, ChangeRecord after a first
    // Save of an insert). The paths that must know how the form was started read OriginalRequest.
    OriginalRequest = Request;
    Components_.clear();
    // Buttons_ stays: a window describes its buttons (and adds them here) before Init runs;
    // Kill forgets them.
    InsertAction = 2;
    // These are base defaults; UpdateForm::Init replaces them with the form's own actions.
    DeleteAction = 2;
    ChangeAction = 2;
    CancelAction = 3;
    AutoToolbar = true;
    AutoRefresh = true;
    Dead = false;
    SetUp_ = true;
    return 0;
}

void WindowManager::Ask()
{
    // After Kill, or when no window was opened, there is no loop.
    if (Dead || !Window_)
        return;
    // Reset so that closing rereads only a record inserted during this loop.
    LastInsertedPosition = 0;
    while (Window_->next()) {
        const int result = TakeEvent();
        // TakeEndLoop closes the window at once. A close event that a handler consumed (a question
        // answered Cancel, a failed drop) calls cycle instead of ending the loop.
        if (result == TakeEndLoop) {
            Window_->close();
            break;
        }
        if (result == TakeConsumed && isClose(Event()))
            Window_->cycle();
    }
}

int WindowManager::Kill()
{
    // Dead makes Kill run its tear-down once; a Kill before any Init does nothing.
    if (Dead || !SetUp_)
        return TakeConsumed;
    // Each component leaves the list before its tear-down, so a component that ends others
    // never meets itself.
    while (!Components_.empty()) {
        // The component is removed before its Kill, so the loop cannot reach it again even if it
        // ends other components.
        WindowComponent* c = Components_.front();
        Components_.erase(Components_.begin());
        c->Kill();
    }
    Buttons_.clear();
    if (Toolbar) {
        Toolbar->Kill();
        Toolbar = nullptr;
    }
    // Each update file gets back the copy taken in PrimeUpdate or StayForNextInsert, and the
    // primary buffer gets Saved and then Primed_.
    for (UpdateFile& f : Files_)
        f.File->RestoreBufferCopy(f.Copy, false);
    if (Primary) {
        Primary->Me().RestoreBufferCopy(Saved, false);
        Primary->Me().RestoreBufferCopy(Primed_, false);
    }
    if (Window_)
        Window_->close();
    Dead = true;
    return TakeGoOn;
}

int WindowManager::Run()
{
    if (Init() == 0)
        Ask();
    Kill();
    return Response != NoResponse ? Response : RequestCancelled;
}

int WindowManager::RunProcedure(int, int)
{
    return RequestCancelled;
}

int RunWithRequest(WindowManager& procedure, int request)
{
    // Puts the request where the procedure's Init takes it from, then runs it to the end.
    GlobalRequest() = request;
    return procedure.Run();
}

// ---- Window --------------------------------------------------------------------------------

void WindowManager::OpenWindow(win::WindowDesc desc)
{
    // Alerts are part of the description, so they must be set before the window is built from it.
    SetAlerts(desc);
    Window_ = std::make_unique<win::Window>(std::move(desc));
    Window_->open();
}

void WindowManager::Open()
{
    Reset(false);
    // Bit 1 of Inited means opened; bit 2 means the first EvSized has been seen.
    Inited |= 1;
}

void WindowManager::Reset(bool force)
{
    for (WindowComponent* c : Components_)
        c->Reset(force);
    if (Window_)
        Window_->display();
}

void WindowManager::SetAlerts(win::WindowDesc& desc)
{
    for (WindowComponent* c : Components_)
        c->SetAlerts(desc);
    // HistoryKey 0 turns the ditto key off; the history fields are then not alerted.
    if (HistoryKey == 0)
        return;
    for (const HistoryField& h : History_)
        if (win::ControlDesc* c = desc.find(h.Control))
            c->alert(HistoryKey);
}

void WindowManager::SetResponse(int response)
{
    Response = response;
    // Posting the close makes the loop run TakeCloseEvent, which returns at once for a completed
    // response.
    if (response == RequestCancelled && FormVCR)
        FormVCR->ClearRequest();
    if (Window_)
        Window_->post(win::EvCloseWindow);
}

void WindowManager::Update()
{
    for (WindowComponent* c : Components_)
        c->TakeValues();
}

void WindowManager::SetButtonEnabled(int control, bool disable)
{
    // `disable` true disables the control; id 0 and a missing window are ignored.
    if (control != 0 && Window_)
        Window_->enable(control, !disable);
}

void WindowManager::RestoreField(int control)
{
    if (!Window_)
        return;
    const win::ControlDesc* d = Window_->desc().find(control);
    for (const HistoryField& h : History_) {
        // Only a value remembered at a save and a control with a binding can be restored. The
        // value goes through the binding's setter, and the control is then redrawn.
        if (h.Control != control || !h.Remembered || !d || !d->binding)
            continue;
        d->binding->set(h.Value);
        Window_->display(control);
    }
}

// ---- Registration --------------------------------------------------------------------------

void WindowManager::AddItem(WindowComponent& component)
{
    Components_.push_back(&component);
}

void WindowManager::AddButton(int control, int response)
{
    Buttons_.push_back({control, response});
}

void WindowManager::AddHelpButton(int control)
{
    HelpButtons_.push_back(control);
}

void WindowManager::AddUpdateFile(FileManager& file)
{
    Files_.push_back({&file, 0});
}

void WindowManager::AddHistoryField(int control)
{
    History_.push_back({control, {}, false});
}

void WindowManager::RememberHistory()
{
    if (!Window_)
        return;
    for (HistoryField& h : History_)
        if (const win::ControlDesc* d = Window_->desc().find(h.Control); d && d->binding) {
            h.Value = d->binding->get();
            h.Remembered = true;
        }
}

// ---- Records -------------------------------------------------------------------------------

int WindowManager::PrimeUpdate()
{
    FileManager& fm = Primary->Me();
    fm.EnsureUsable(3);
    Primary->SaveLinkValues();
    // The copies are restored on Kill and replaced after each further insert.
    for (UpdateFile& f : Files_)
        f.Copy = f.File->CopyBuffer();

    int result = TakeGoOn;
    // Response is set to Completed while PrimeFields runs, so PrimeFields refuses the insert by
    // setting it to Cancelled. Response then goes back to Cancelled, so closing without a save
    // answers Cancelled. With InsertAction 0 the record is not primed.
    if (Request == InsertRecord && InsertAction != 0) {
        Response = RequestCompleted;
        PrimeFields();
        if (Response == RequestCancelled) {
            // The form refuses this insert: the record numbering reserved for it goes too,
            // or an empty record would stay in the file.
            fm.DropNumberedRecord(Primary);
            result = TakeEndLoop;
        } else {
            Response = RequestCancelled;
        }
    } else if (Request == DeleteRecord) {
        // The window of a delete request is never shown. A form that may not delete answers
        // "cancelled" instead of showing an editable window for a delete.
        const bool deleted = (DeleteAction == 2 || DeleteAction == 4) &&
                             Primary->DeleteWithRelations(DeleteAction == 2) == LevelOk;
        Response = deleted ? RequestCompleted : RequestCancelled;
        result = TakeEndLoop;
    }
    // Taken after priming, so the primed values do not count as a change when closing.
    Saved = fm.CopyBuffer();
    // Primed_ is kept only for an insert that goes on; StayForNextInsert and Kill restore it.
    if (Request == InsertRecord && result == TakeGoOn)
        Primed_ = fm.CopyBuffer();
    return result;
}

bool WindowManager::RecordChanged() const
{
    // Without a primary file a record never counts as changed.
    return Primary && !Primary->Me().BufferUnchanged(Saved);
}

// After a save or a move to another record, this makes the record as it now stands the new
// unchanged state for RecordChanged.
void WindowManager::TakeNewCopy()
{
    FileManager& fm = Primary->Me();
    fm.RestoreBufferCopy(Saved, false);
    Saved = fm.CopyBuffer();
}

// ---- Events --------------------------------------------------------------------------------

int WindowManager::Event() const
{
    return Window_ ? Window_->event() : win::EvNone;
}

int WindowManager::Field() const
{
    return Window_ ? Window_->field() : 0;
}

int WindowManager::TakeEvent()
{
    int result = TakeGoOn;
    // Field 0 marks an event of the window itself rather than of a control.
    if (Field() == 0) {
        result = TakeWindowEvent();
    } else {
        switch (Event()) {
        case win::EvAccepted:
            result = TakeAccepted();
            break;
        case win::EvNewSelection:
            result = TakeNewSelection();
            break;
        case win::EvAlertKey:
            if (HistoryKey != 0 && Window_->keyCode() == HistoryKey)
                RestoreField(Window_->focused());
            break;
        case win::EvRejected:
            result = TakeRejected();
            break;
        case win::EvSelected:
            result = TakeSelected();
            break;
        default:
            break;
        }
        // TakeFieldEvent runs only when the specific handler let the event go on. A consumed OK
        // therefore skips UpdateForm's per-field check.
        if (result == TakeGoOn)
            result = TakeFieldEvent();
    }
    // A handled result returns before the components see the event.
    if (result != TakeGoOn)
        return result;
    for (WindowComponent* c : Components_)
        if (const int r = c->TakeEvent(*this); r != TakeGoOn)
            return r;
    // At most one Reset per event, however many components ask for one.
    if (AutoRefresh)
        for (WindowComponent* c : Components_)
            if (c->ResetRequired()) {
                Reset(false);
                break;
            }
    return TakeGoOn;
}

int WindowManager::TakeWindowEvent()
{
    switch (Event()) {
    case win::EvCloseWindow:
    case win::EvCloseDown:
        return TakeCloseEvent();
    case win::EvOpenWindow:
        // The first EvOpenWindow or EvForeground opens the components; every EvOpenWindow then
        // puts the focus on FirstField.
        if (!(Inited & 1))
            Open();
        if (FirstField)
            Window_->select(FirstField);
        break;
    case win::EvGainFocus:
        if (ResetOnGainFocus)
            ForcedReset = true;
        break;
    case win::EvForeground:
        if (!(Inited & 1))
            Open();
        else
            Reset(false);
        break;
    case win::EvCompleted:
        return TakeCompleted();
    case win::EvSized:
        // The first EvSized only sets bit 2; later ones reset the components.
        if (!(Inited & 2))
            Inited |= 2;
        else
            Reset(false);
        break;
    default:
        break;
    }
    return TakeGoOn;
}

int WindowManager::TakeAccepted()
{
    const int control = Field();
    // The order is toolbar, help buttons, ditto tool button, registered buttons, OK, Save. A
    // registered button is found before OK, so a view's OK, registered in UpdateForm::Init, closes
    // as Completed.
    if (Toolbar)
        if (const int r = Toolbar->TakeAccepted(*this, control); r != TakeGoOn)
            return r;
    if (std::find(HelpButtons_.begin(), HelpButtons_.end(), control) != HelpButtons_.end()) {
        Window_->help();
        return TakeConsumed;
    }
    // The ditto tool button does not return, so the checks below still run for it.
    if (control == DittoToolButton)
        RestoreField(Window_->focused());
    for (const Button& b : Buttons_)
        if (b.Control == control) {
            SetResponse(b.Response);
            return TakeConsumed;
        }
    // For a form started as an insert or a change, every field is accepted first. Any other
    // request posts EvCompleted directly, except in batch processing.
    const auto complete = [this] {
        if (OriginalRequest == InsertRecord || OriginalRequest == ChangeRecord)
            Window_->acceptAll();
        else if (!BatchProcessing)
            Window_->post(win::EvCompleted);
    };
    if (OkControl != 0 && control == OkControl) {
        complete();
    } else if (SaveControl != 0 && control == SaveControl) {
        if (Request == ViewRecord)
            return TakeConsumed;
        // BeforeSaveRequest lets TakeRejected and TakeCompleted put the request back.
        BeforeSaveRequest = Request;
        Request = SaveRecord;
        complete();
    }
    UpdateCancelButtons();
    return TakeGoOn;
}

int WindowManager::TakeNewSelection()
{
    // Changing a tab of a sheet resets the components and, with AutoToolbar, retargets the
    // toolbar.
    if (const win::ControlDesc* d = Window_->desc().find(Field());
        d && d->type == win::ControlType::Sheet) {
        Reset(false);
        if (AutoToolbar && Toolbar)
            Toolbar->Retarget(*this);
    }
    return TakeGoOn;
}

int WindowManager::TakeRejected()
{
    // A Save whose accept-all pass was refused saves nothing: the request goes back to what
    // it was, so that the next OK does not take the form for a Save.
    if (Request == SaveRecord)
        Request = BeforeSaveRequest;
    Window_->display(Field());
    Window_->select(Field());
    return TakeGoOn;
}

int WindowManager::TakeCompleted()
{
    // The ditto values are taken at every completion, before the record is written.
    RememberHistory();
    switch (Request) {
    case InsertRecord:
        return SaveOnInsert();
    case ChangeRecord:
        return SaveOnChange();
    case DeleteRecord:
        return SaveOnDelete();
    case ViewRecord:
        if (BatchProcessing && FormVCR)
            TakeNextRecord();
        return TakeGoOn;
    case SaveRecord:
        // A Save in a form started for anything other than insert or change writes nothing and
        // restores the request.
        if (OriginalRequest == InsertRecord)
            return SaveAndStayOnInsert();
        if (OriginalRequest == ChangeRecord)
            return SaveAndStayOnChange();
        Request = BeforeSaveRequest;
        return TakeGoOn;
    default:
        return TakeGoOn;
    }
}

int WindowManager::DropNewRecord()
{
    return Primary->Me().DropNumberedRecord(Primary);
}

int WindowManager::TakeCloseEvent()
{
    // A completed response needs no question, and without a primary file there is nothing to ask
    // about.
    if (Response == RequestCompleted || !Primary)
        return TakeGoOn;
    // When the program ends nobody can answer a question: unsaved changes go, and a new record
    // that was never confirmed is removed as "Storno" removes it, never left half-made.
    const bool programEnds = ProgramEnds();
    // A quiet close applies to one close event only.
    const bool quietly = CloseQuietly_ || programEnds;
    CloseQuietly_ = false;
    if (!quietly && CancelAction != 0 && (Request == InsertRecord || Request == ChangeRecord) &&
        RecordChanged()) {
        // The CancelAction bits decide what happens: both bits (the default 3) ask Yes/No/Cancel,
        // bit 1 alone saves without asking, and without bit 1 the user is asked whether to abandon
        // the changes. Yes saves by posting OK or accepting all fields, and consumes this close.
        if ((CancelAction & 1) && (CancelAction & 2)) {
            const int b = Errors->AskMessage(MsgSaveChanges, ButtonYes | ButtonNo | ButtonCancel,
                                             ButtonCancel);
            if (b == ButtonYes) {
                if (OkControl)
                    Window_->post(win::EvAccepted, OkControl);
                else
                    Window_->acceptAll();
                return TakeConsumed;
            }
            if (b != ButtonNo) {
                Refocus();
                return TakeConsumed;
            }
        } else if (CancelAction & 1) {
            if (OkControl)
                Window_->post(win::EvAccepted, OkControl);
            else
                Window_->acceptAll();
            return TakeConsumed;
        } else if (Errors->TakeError(MsgAbandonChanges) != LevelOk) {
            Refocus();
            return TakeConsumed;
        }
    }
    FileManager& fm = Primary->Me();
    // A cancelled insert gives back its reserved numbered record. If that fails the window stays
    // open, unless the program is ending.
    if (OriginalRequest == InsertRecord && Response == RequestCancelled &&
        DropNewRecord() != LevelOk && !programEnds) {
        Refocus();
        return TakeConsumed;
    }
    // A record already inserted through stay-for-next-insert makes the answer Completed and
    // becomes the current record again.
    if (LastInsertedPosition != 0) {
        Response = RequestCompleted;
        fm.RereadCurrent(LastInsertedPosition);
    } else if (RecordSaved && Response != RequestCompleted) {
        // Saved with the Save button and closed afterwards: the record was stored.
        Response = RequestCompleted;
    }
    return TakeGoOn;
}

void WindowManager::TakeNextRecord()
{
    // Only a successful move takes the new record's link values and baseline; the focus returns
    // either way.
    if (FormVCR->MoveNext()) {
        Primary->SaveLinkValues();
        TakeNewCopy();
    }
    Refocus();
}

void WindowManager::CloseWithoutQuestions()
{
    CloseQuietly_ = true;
    Window_->post(win::EvCloseWindow);
}

void WindowManager::Refocus()
{
    Window_->display();
    if (FirstField)
        Window_->select(FirstField);
}

void WindowManager::UpdateCancelButtons()
{
    if (!DisableCancelButton)
        return;
    const bool unsaved = RecordChanged() || !RecordSaved;
    for (const Button& b : Buttons_)
        if (b.Response == RequestCancelled)
            SetButtonEnabled(b.Control, !unsaved);
}

// ---- Saving --------------------------------------------------------------------------------

int WindowManager::SaveOnInsert()
{
    // A refused insert keeps the form open on the same record.
    if (Primary->Me().Insert() != LevelOk) {
        Refocus();
        return TakeConsumed;
    }
    RecordSaved = true;
    // InsertAction 2 closes as completed. 4 asks whether to add another, and any answer but Yes
    // closes. 3 stays for another insert. Any other value keeps the saved record in the form. In
    // batch processing the form always stays for the next insert.
    if (!BatchProcessing) {
        if (InsertAction == 2) {
            SetResponse(RequestCompleted);
            return TakeGoOn;
        }
        if (InsertAction == 4) {
            if (Errors->AskMessage(MsgAddAnother, ButtonYes | ButtonNo, ButtonYes) != ButtonYes) {
                SetResponse(RequestCompleted);
                return TakeGoOn;
            }
        } else if (InsertAction != 3) {
            return TakeGoOn;
        }
    }
    return StayForNextInsert();
}

int WindowManager::StayForNextInsert()
{
    FileManager& fm = Primary->Me();
    // Remembered so that closing later makes this inserted record current.
    LastInsertedPosition = fm.CurrentPosition();
    for (UpdateFile& f : Files_) {
        f.File->RestoreBufferCopy(f.Copy, true);
        f.Copy = f.File->CopyBuffer();
    }
    // Back to the form's primed state: after a Save the copy Saved holds the saved record,
    // whose data and number must not carry over into the next one.
    if (Primed_) {
        fm.RestoreBufferCopy(Saved, false);
        fm.RestoreBufferCopy(Primed_, true);
    } else {
        fm.RestoreBufferCopy(Saved, true);
    }
    // A Save in the next record inserts again instead of rewriting the previous one.
    Request = InsertRecord;
    BeforeSaveRequest = NoRequest;
    fm.EnsureUsable(3);
    // When no number can be reserved for another record, the form closes without questions.
    if (fm.AssignNumber() != LevelOk) {
        // No number for another record: close; the last inserted one becomes current.
        Saved = fm.CopyBuffer();
        CloseWithoutQuestions();
        return TakeConsumed;
    }
    // As in PrimeUpdate, Response reads Completed while PrimeFields runs and Cancelled afterwards.
    Response = RequestCompleted;
    PrimeFields();
    Response = RequestCancelled;
    Saved = fm.CopyBuffer();
    Primed_ = fm.CopyBuffer();
    Refocus();
    return TakeConsumed;
}

WindowManager::WriteResult WindowManager::WriteChange()
{
    // The loop runs again only when the save-error question is answered Yes, retrying the write.
    for (;;) {
        if (!RecordChanged())
            return WriteResult::Unchanged;
        const int level = Primary->UpdateWithRelations(HistoryKey != 0);
        if (level == LevelOk)
            return WriteResult::Written;
        if (level != LevelQuestion) {
            // Refused, or another station's version is now in the form: it stays open.
            Refocus();
            return WriteResult::Stay;
        }
        const int b =
            Errors->AskMessage(MsgSaveError, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel);
        if (b == ButtonYes)
            continue;
        // No gives up the write. A form that did not start as an insert closes without questions;
        // the caller consumes the event in both cases.
        if (b == ButtonNo) {
            if (OriginalRequest != InsertRecord)
                CloseWithoutQuestions();
            return WriteResult::Close;
        }
        Refocus();
        return WriteResult::Stay;
    }
}

int WindowManager::SaveOnChange()
{
    const WriteResult w = WriteChange();
    if (w == WriteResult::Stay || w == WriteResult::Close)
        return TakeConsumed;
    // Batch means started as a change, in batch processing, with a record navigator to move on
    // with.
    const bool batch = OriginalRequest == ChangeRecord && BatchProcessing && FormVCR;
    if (w == WriteResult::Written)
        RecordSaved = true;
    // A form that moves on to the next record stays open: its response must not yet say
    // "completed", or closing it would skip the question about the next record's changes.
    // RecordSaved makes the response on closing.
    if (!batch &&
        (w == WriteResult::Written || (Toolbar && !(FormVCR && FormVCR->RequestPending()))))
        Response = RequestCompleted;
    if (OriginalRequest == ChangeRecord) {
        if (batch) {
            TakeNextRecord();
        } else if (ChangeAction == 2) {
            CloseWithoutQuestions();
        }
    } else if (OriginalRequest == InsertRecord) {
        // After an insert's first Save, OK with InsertAction 3 goes on to a new record as an
        // insert would.
        if (InsertAction == 3)
            return StayForNextInsert();
        if (ChangeAction == 2)
            CloseWithoutQuestions();
    }
    return TakeGoOn;
}

int WindowManager::SaveOnDelete()
{
    // The same delete as in PrimeUpdate, with DeleteAction 2 passed as the flag.
    const int level = Primary->DeleteWithRelations(DeleteAction == 2);
    if (level == LevelOk) {
        if (BatchProcessing && FormVCR)
            TakeNextRecord();
        else
            SetResponse(RequestCompleted);
        return TakeGoOn;
    }
    // Declined, or failed and the retry question was answered no: nothing was deleted, so
    // the form closes as cancelled.
    if (!BatchProcessing)
        SetResponse(RequestCancelled);
    else
        Refocus();
    return TakeGoOn;
}

int WindowManager::SaveAndStayOnInsert()
{
    // BeforeSaveRequest is ChangeRecord only after an earlier Save of this insert had switched
    // Request to ChangeRecord.
    if (BeforeSaveRequest == ChangeRecord) {
        // Saved before: the record now exists and is rewritten.
        return SaveAndStayOnChange();
    }
    if (Primary->Me().Insert() != LevelOk) {
        // After a failed insert the request goes back to insert, so the next OK inserts rather
        // than saving and staying.
        Request = InsertRecord;
        Refocus();
        return TakeConsumed;
    }
    // From here on, OK goes through SaveOnChange with OriginalRequest still InsertRecord, so the
    // record is rewritten, not inserted twice.
    Request = ChangeRecord;
    RecordSaved = true;
    Primary->SaveLinkValues();
    TakeNewCopy();
    UpdateCancelButtons();
    Refocus();
    return TakeConsumed;
}

int WindowManager::SaveAndStayOnChange()
{
    // Setting ChangeRecord first means a write that stays open or closes does not leave the
    // request at SaveRecord.
    Request = ChangeRecord;
    const WriteResult w = WriteChange();
    if (w == WriteResult::Stay || w == WriteResult::Close)
        return TakeConsumed;
    if (w == WriteResult::Written)
        RecordSaved = true;
    TakeNewCopy();
    UpdateCancelButtons();
    Refocus();
    return TakeConsumed;
}

} // namespace tvx::ui
