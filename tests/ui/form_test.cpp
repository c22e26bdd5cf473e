// The update-form life cycle end to end: the user form over a real USER_DAT, driven through
// the headless back end like a user would.
#include "form_fixture.h"

#include <algorithm>

namespace tvx::testing {
namespace {

using ui::ChangeRecord;
using ui::DeleteRecord;
using ui::InsertRecord;
using ui::RequestCancelled;
using ui::RequestCompleted;
using ui::ViewRecord;

// The form's window caption tells which request it runs under; windowNamed looks a window up by
// caption, so a form opened under another request gives 0 there and fails the ASSERT_NE that
// follows.
const QString Insert = QStringLiteral("Přidání uživatele");
const QString Change = QStringLiteral("Změna uživatele");
const QString View = QStringLiteral("Zobrazení uživatele");
// messageShown compares only the caption of the first open box, so tests that care about a box's
// text or buttons check them separately.
const QString SaveQuestion = QStringLiteral("Potvrzení uložení");    // message 38
const QString AnotherQuestion = QStringLiteral("Záznam byl přidán"); // message 3
const QString DeleteQuestion = QStringLiteral("Potvrzení vymazání"); // message 11

using UiForm = FormTest;

// Names parameterised cases after their `name` member.
inline constexpr auto caseName = [](const auto& c) { return std::string(c.param.name); };

// With user 4 already stored, priming numbers the new record 5, one past 4; the form shows that
// code, and OK stores it next to the existing record.
TEST_F(UiForm, InsertWithOkStoresTheNumberedRecordAndCompletes)
{
    put({{4, QStringLiteral("Spravce")}});
    start(InsertRecord);
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    // shown trims the blanks of the field's picture, so the numbered code compares as the bare
    // "5".
    EXPECT_EQ(shown(w, QStringLiteral("Kód:")), QStringLiteral("5"));
    // type, choose and press return an empty string when the back end accepted the action; the
    // view test relies on a refusal giving a non-empty text.
    EXPECT_EQ(gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák")), QString());
    EXPECT_EQ(gui.choose(w, QStringLiteral("Sklad"), QStringLiteral("1")), QString());
    EXPECT_EQ(gui.press(w, QStringLiteral("OK")), QString());
    // finish waits for the form's thread to end, so outcome is read only after that thread has
    // written it.
    const Outcome o = finish();
    EXPECT_EQ(o.response, RequestCompleted);
    // current is read from the form thread's buffer after the form returned, so the buffer must
    // still hold the saved record, with sklad set by choosing "1".
    EXPECT_EQ(o.current, (User{5, QStringLiteral("Novák"), true}));
    EXPECT_EQ(users(), (std::vector<User>{{4, QStringLiteral("Spravce")},
                                          {5, QStringLiteral("Novák"), true}}));
    // A valid insert closed with OK leaves no message box behind.
    EXPECT_TRUE(gui.dialogs().empty());
}

// The file starts empty, so the record the insert reserves, and later stores with the typed name,
// is code 1.
TEST_F(UiForm, OkWithAnEmptyRequiredFieldSavesNothingAndKeepsTheForm)
{
    start(InsertRecord);
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(messageShown(), QStringLiteral("Chybějící údaje"));
    // The box has to be answered before the form takes input again; the same handle w coming back
    // shows the form kept its window.
    gui.answer(QStringLiteral("OK"));
    EXPECT_EQ(windowNamed(Insert), w);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Dvořák"));
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(finish().response, RequestCompleted);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Dvořák")}}));
}

// Numbering writes the record as soon as the insert is primed, so Storno has to delete it again,
// not merely skip the save.
TEST_F(UiForm, InsertAbandonedWithStornoDropsTheNumberedRecord)
{
    start(InsertRecord);
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    // users() reads through the test thread's own manager and already sees the record the form
    // thread's priming wrote.
    ASSERT_EQ(users().size(), 1u) << "numbering adds the record at once";
    EXPECT_EQ(gui.press(w, QStringLiteral("Storno")), QString());
    const Outcome o = finish();
    EXPECT_EQ(o.response, RequestCancelled);
    // Empty afterwards: the reserved record 1 was deleted, not left behind with blank fields.
    EXPECT_TRUE(users().empty());
    EXPECT_TRUE(gui.dialogs().empty());
}

TEST_F(UiForm, AfterAnInsertTheCallersManagerNumbersAfresh)
{
    // The caller adds a record of its own after the form, without priming: it must be a new
    // record, not a rewrite of the one the form saved.
    outcome.then = [] {
        // Runs on the form's thread after the form returned (Outcome::then), so fm is the manager
        // the form saved through; after clearRecord, Insert has to number the record itself.
        FileManager& fm = fileManager(FileId::USER_DAT);
        fm.File().clearRecord();
        ASSERT_EQ(field("JMENO").setText(QStringLiteral("Dvořák")), dict::FieldStatus::Ok);
        ASSERT_EQ(fm.Insert(), LevelOk);
    };
    start(InsertRecord);
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.press(w, QStringLiteral("OK"));
    const Outcome o = finish();
    EXPECT_EQ(o.response, RequestCompleted);
    // false means the form handed the manager back with no numbered record still counted as its
    // own.
    EXPECT_FALSE(o.autoIncDone);
    // Dvořák gets code 2 from fresh numbering; had Insert rewritten the form's record, the file
    // would hold a single user.
    EXPECT_EQ(users(),
              (std::vector<User>{{1, QStringLiteral("Novák")}, {2, QStringLiteral("Dvořák")}}));
}

TEST_F(UiForm, SaveThenOkStayingForTheNextInsertOffersAFreshRecord)
{
    // Insert action 3 keeps the form open after OK on a newly primed record, and the extra button
    // saves without leaving the insert.
    start(InsertRecord, 0, [](UpdateUSER& f) {
        f.actions.Insert = 3; // stay for the next record
        f.saveButton(QStringLiteral("Uložit"));
    });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    // Uložit stores Novák as 1; the Funkce change and OK that follow must rewrite that record, not
    // add another, or the file would end with three users.
    gui.press(w, QStringLiteral("Uložit"));
    gui.type(w, QStringLiteral("Funkce:"), QStringLiteral("sklad"));
    gui.press(w, QStringLiteral("OK"));
    // The form stays for a new user with a number of its own and nothing of the saved one.
    EXPECT_EQ(shown(w, QStringLiteral("Kód:")), QStringLiteral("2"));
    EXPECT_EQ(shown(w, QStringLiteral("Jméno:")), QString());
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    gui.press(w, QStringLiteral("OK"));
    // The second OK stored Svoboda as 2 and at once reserved record 3, the one Storno then
    // deletes.
    EXPECT_EQ(shown(w, QStringLiteral("Kód:")), QStringLiteral("3"));
    gui.press(w, QStringLiteral("Storno")); // drops only the record numbered last
    // Completed although the last action was Storno, because records were saved during the run.
    EXPECT_EQ(finish().response, RequestCompleted);
    const std::vector<User> all = users();
    // Exactly two records: Novák kept as 1 through its later change, Svoboda as 2, the reserved 3
    // gone.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (User{1, QStringLiteral("Novák")}));
    EXPECT_EQ(all[1], (User{2, QStringLiteral("Svoboda")}));
}

// An existing record opened for change and closed without editing: no save question, a cancelled
// response and an untouched file.
TEST_F(UiForm, ClosingAnUnchangedFormAsksNothing)
{
    put({{1, QStringLiteral("Novák")}});
    start(ChangeRecord, 1);
    const int w = windowNamed(Change);
    ASSERT_NE(w, 0);
    EXPECT_EQ(shown(w, QStringLiteral("Jméno:")), QStringLiteral("Novák"));
    gui.close(w);
    // messageShown waits for idle first, so an empty caption means the close raised no box at all.
    EXPECT_EQ(messageShown(), QString());
    EXPECT_EQ(finish().response, RequestCancelled);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Novák")}}));
}

// Closing a changed form asks message 38; "Storno" keeps it open, then the second answer
// decides.
struct CloseCase {
    // Used by caseName as the suffix of the test's name, so it must be letters and digits only, as
    // gtest requires of parameter names.
    const char* name;
    int request;
    // The label given to the second save question, with the & that the back end keeps in button
    // labels.
    const char* answer;
    int response;
    // The whole file expected afterwards, in record order.
    std::vector<User> stored;
};

// Lets gtest print only the case name when a case fails, rather than the raw bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class UiFormClose : public FormTest, public ::testing::WithParamInterface<CloseCase> {};

// For the insert cases the code 1 is passed but unused, since start reads a record only for other
// requests; the new user is numbered 2, after Novák.
TEST_P(UiFormClose, ChangedFormAsksBeforeClosing)
{
    const CloseCase& c = GetParam();
    put({{1, QStringLiteral("Novák")}});
    start(c.request, 1);
    const int w = windowNamed(c.request == InsertRecord ? Insert : Change);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    gui.close(w);
    ASSERT_EQ(messageShown(), SaveQuestion);
    EXPECT_EQ(gui.dialogs().front().text, QStringLiteral("Chcete provedené změny uložit?"));
    EXPECT_EQ(
        gui.dialogs().front().buttonLabels,
        QStringList({QStringLiteral("&Ano"), QStringLiteral("&Ne"), QStringLiteral("&Storno")}));
    // The default button is Storno, the answer that keeps the form and its changes.
    EXPECT_EQ(gui.dialogs().front().defaultButton, int(ButtonCancel));
    EXPECT_EQ(gui.answer(QStringLiteral("&Storno")), QString());
    EXPECT_EQ(messageShown(), QString());
    // The window must still be found under its own caption: Storno on the question leaves the form
    // open as it was.
    ASSERT_EQ(gui.findWindow(gui.window(w) ? gui.window(w)->caption : QString()), w)
        << "Storno keeps the form open";
    gui.close(w);
    // Closing again asks again, because the typed name is still unsaved.
    ASSERT_EQ(messageShown(), SaveQuestion);
    EXPECT_EQ(gui.answer(QString::fromUtf8(c.answer)), QString());
    const Outcome o = finish();
    EXPECT_EQ(o.response, c.response);
    EXPECT_EQ(users(), c.stored);
}

// For a change, &Ne keeps Novák and &Ano writes Svoboda over it; for an insert, &Ne deletes the
// reserved record 2 and &Ano stores it as 2 next to Novák.
INSTANTIATE_TEST_SUITE_P(
    Answers, UiFormClose,
    ::testing::Values(
        CloseCase{
            "ChangeNo", ChangeRecord, "&Ne", RequestCancelled, {{1, QStringLiteral("Novák")}}},
        CloseCase{
            "ChangeYes", ChangeRecord, "&Ano", RequestCompleted, {{1, QStringLiteral("Svoboda")}}},
        CloseCase{"InsertNoDropsTheReservedRecord",
                  InsertRecord,
                  "&Ne",
                  RequestCancelled,
                  {{1, QStringLiteral("Novák")}}},
        CloseCase{"InsertYes",
                  InsertRecord,
                  "&Ano",
                  RequestCompleted,
                  {{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svoboda")}}}),
    caseName);

// A delete request never shows the form; the response says whether the record went.
struct DeleteCase {
    const char* name;
    // Put into actions.Delete before the run; the cases use 2, which asks, 4, which deletes
    // without asking, and 1, with which the form does not delete.
    int deleteAction;
    const char* answer; // to the confirmation, nullptr when none may be asked
    int response;
    std::vector<User> stored;
};

void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class UiFormDelete : public FormTest, public ::testing::WithParamInterface<DeleteCase> {};

// Record 1 is read first, so every delete targets Novák and Svoboda must survive in all cases.
TEST_P(UiFormDelete, DeleteRequestNeverShowsTheWindow)
{
    const DeleteCase& c = GetParam();
    put({{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svoboda")}});
    start(DeleteRecord, 1, [&](UpdateUSER& f) { f.actions.Delete = c.deleteAction; });
    // When a confirmation is expected, it must be up while no window exists, which shows the
    // delete never opens the form.
    if (c.answer) {
        ASSERT_EQ(messageShown(), DeleteQuestion);
        EXPECT_TRUE(gui.windows().empty());
        EXPECT_EQ(gui.answer(QString::fromUtf8(c.answer)), QString());
    }
    const Outcome o = finish();
    // Nothing may remain open, also in the cases that ask nothing.
    EXPECT_TRUE(gui.windows().empty());
    EXPECT_TRUE(gui.dialogs().empty());
    EXPECT_EQ(o.response, c.response);
    EXPECT_EQ(users(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UiFormDelete,
    ::testing::Values(
        DeleteCase{"ConfirmedYes", 2, "&Ano", RequestCompleted, {{2, QStringLiteral("Svoboda")}}},
        DeleteCase{"ConfirmedNo",
                   2,
                   "&Ne",
                   RequestCancelled,
                   {{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svoboda")}}},
        DeleteCase{
            "WithoutConfirmation", 4, nullptr, RequestCompleted, {{2, QStringLiteral("Svoboda")}}},
        DeleteCase{"FormThatCannotDelete",
                   1,
                   nullptr,
                   RequestCancelled,
                   {{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svoboda")}}}),
    caseName);

// Insert action 4 asks after each stored insert whether to add another; &Ano primes the next
// number, and the closing Storno deletes only the record reserved last.
TEST_F(UiForm, InsertActionFourPrimesTheNextRecordAndReturnsTheLastInserted)
{
    start(InsertRecord, 0, [](UpdateUSER& f) { f.actions.Insert = 4; });
    int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.press(w, QStringLiteral("OK"));
    ASSERT_EQ(messageShown(), AnotherQuestion);
    EXPECT_EQ(gui.dialogs().front().text,
              QStringLiteral("Záznam byl uložen do souboru.\nChcete přidat další záznam?"));
    gui.answer(QStringLiteral("&Ano"));
    w = windowNamed(Insert);
    ASSERT_NE(w, 0) << "the form stays open for the next record";
    // The second record is numbered 2, one past Novák's 1, and its name is blank: nothing carries
    // over from the saved record.
    EXPECT_EQ(shown(w, QStringLiteral("Kód:")), QStringLiteral("2"));
    EXPECT_EQ(shown(w, QStringLiteral("Jméno:")), QString());
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    gui.press(w, QStringLiteral("OK"));
    ASSERT_EQ(messageShown(), AnotherQuestion);
    gui.answer(QStringLiteral("&Ano"));
    w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    // This Storno meets record 3, reserved after Svoboda was stored; it is deleted, and no
    // question comes because nothing was typed into it.
    gui.press(w, QStringLiteral("Storno"));
    const Outcome o = finish();
    EXPECT_EQ(messageShown(), QString());
    // Completed because two records were stored; current is Svoboda, the last insert, not the
    // deleted 3.
    EXPECT_EQ(o.response, RequestCompleted);
    EXPECT_EQ(o.current, (User{2, QStringLiteral("Svoboda")}));
    EXPECT_EQ(users(),
              (std::vector<User>{{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svoboda")}}))
        << "the third, reserved record is dropped";
}

TEST_F(UiForm, InsertActionFourAnsweredNoCloses)
{
    start(InsertRecord, 0, [](UpdateUSER& f) { f.actions.Insert = 4; });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.press(w, QStringLiteral("OK"));
    ASSERT_EQ(messageShown(), AnotherQuestion);
    // &Ne closes the form after the save, so no further record is reserved and the file keeps just
    // Novák.
    gui.answer(QStringLiteral("&Ne"));
    EXPECT_EQ(finish().response, RequestCompleted);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Novák")}}));
}

TEST_F(UiForm, ViewIsReadOnlyAndClosesWithoutQuestions)
{
    put({{1, QStringLiteral("Novák")}});
    start(ViewRecord, 1);
    const int w = windowNamed(View);
    ASSERT_NE(w, 0);
    EXPECT_EQ(shown(w, QStringLiteral("Jméno:")), QStringLiteral("Novák"));
    // View fields are read-only, so the typing is refused with a reason, and the close afterwards
    // has no change to ask about.
    EXPECT_FALSE(gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda")).isEmpty());
    gui.close(w);
    EXPECT_EQ(messageShown(), QString());
    EXPECT_EQ(finish().response, RequestCancelled);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Novák")}}));
}

TEST_F(UiForm, SaveKeepsTheFormOpenAndCountsAsCompleted)
{
    put({{1, QStringLiteral("Novák")}});
    // Novák is already 1, so the insert is numbered 2; the extra button stores it while the window
    // stays open.
    start(InsertRecord, 0, [](UpdateUSER& f) { f.saveButton(QStringLiteral("&Uložit")); });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    gui.press(w, QStringLiteral("&Uložit"));
    EXPECT_EQ(windowNamed(Insert), w);
    EXPECT_EQ(users(),
              (std::vector<User>{{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svoboda")}}));
    // A change after the save is a change of the stored record.
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svobodová"));
    // This OK must rewrite record 2 with the new name instead of adding a record 3.
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(finish().response, RequestCompleted);
    EXPECT_EQ(users(),
              (std::vector<User>{{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svobodová")}}));
}

TEST_F(UiForm, SavedThenClosedUnchangedReturnsCompleted)
{
    start(InsertRecord, 0, [](UpdateUSER& f) { f.saveButton(QStringLiteral("&Uložit")); });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.press(w, QStringLiteral("&Uložit"));
    // No change since the save, so Storno asks nothing, yet the response is completed because the
    // save already stored Novák.
    gui.press(w, QStringLiteral("Storno"));
    EXPECT_EQ(messageShown(), QString());
    const Outcome o = finish();
    EXPECT_EQ(o.response, RequestCompleted);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Novák")}}));
}

// A relation manager whose first rewrites fail as if the record could not be stored.
class FailingRelations : public RelationManager {
public:
    // Setup binds it to the calling thread's USER_DAT manager; start builds it inside the thread's
    // lambda, so that is the form's thread.
    explicit FailingRelations(int failures) : failures_(failures)
    {
        Setup(fileManager(FileId::USER_DAT), false);
    }
    // The first failures_ calls return LevelQuestion without touching the file, so the form sees a
    // failed save; later calls go to the normal update.
    int UpdateWithRelations(bool fromForm) override
    {
        if (failures_ > 0) {
            --failures_;
            return LevelQuestion;
        }
        return RelationManager::UpdateWithRelations(fromForm);
    }

private:
    // Rewrites still to fail; decremented once per failed call and never taken below zero.
    int failures_;
};

// A failed save asks message 37: "Yes" retries, "No" closes without saving, "Cancel" keeps
// the form open (a later OK saves).
struct RetryCase {
    const char* name;
    const char* answer;
    // Whether the form is still open after the answer, in which case the test presses OK once more
    // to save.
    bool staysOpen;
    int response;
    // Name expected for user 1 once the form has ended.
    const char* stored;
};

void PrintTo(const RetryCase& c, std::ostream* os)
{
    *os << c.name;
}

class UiFormRetry : public FormTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(UiFormRetry, FailedSaveAsksToRetry)
{
    const RetryCase& c = GetParam();
    put({{1, QStringLiteral("Novák")}});
    // One failure only, so the retry after &Ano, or the later OK after &Storno, reaches the real
    // update and stores Svoboda.
    start(ChangeRecord, 1, {}, [] { return std::make_unique<FailingRelations>(1); });
    const int w = windowNamed(Change);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    gui.press(w, QStringLiteral("OK"));
    ASSERT_EQ(messageShown(), QStringLiteral("Chyba při ukládání"));
    EXPECT_EQ(gui.answer(QString::fromUtf8(c.answer)), QString());
    // No second box after the answer: with the single failure used up, the retry succeeds at once.
    EXPECT_EQ(messageShown(), QString());
    if (c.staysOpen) {
        ASSERT_EQ(windowNamed(Change), w);
        gui.press(w, QStringLiteral("OK"));
    }
    EXPECT_EQ(finish().response, c.response);
    EXPECT_EQ(users(), (std::vector<User>{{1, QString::fromUtf8(c.stored)}}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UiFormRetry,
    ::testing::Values(RetryCase{"YesRetries", "&Ano", false, RequestCompleted, "Svoboda"},
                      RetryCase{"NoClosesUnsaved", "&Ne", false, RequestCancelled, "Novák"},
                      RetryCase{"CancelKeepsTheForm", "&Storno", true, RequestCompleted,
                                "Svoboda"}),
    caseName);

TEST_F(UiForm, ChangeMeetingAnotherStationsChangeKeepsTheFormWithTheirVersion)
{
    put({{1, QStringLiteral("Novák")}});
    start(ChangeRecord, 1);
    const int w = windowNamed(Change);
    ASSERT_NE(w, 0);
    // Another station renames the user meanwhile.
    FileManager& other = fileManager(FileId::USER_DAT);
    ASSERT_EQ(other.Open(), LevelOk);
    other.File().clearRecord();
    ASSERT_EQ(field("KOD").setInt(1), dict::FieldStatus::Ok);
    ASSERT_EQ(other.FetchByKey(0), LevelOk);
    ASSERT_EQ(field("JMENO").setText(QStringLiteral("Jiný")), dict::FieldStatus::Ok);
    // Jiný is written over Novák while the form still holds the version it read.
    ASSERT_EQ(other.Update(), LevelOk);
    other.Close();

    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    gui.press(w, QStringLiteral("OK"));
    // The form's OK must refuse to overwrite the newer record and report it instead.
    ASSERT_EQ(messageShown(), QStringLiteral("Záznam nebyl aktualizován"));
    // Message 8, the form's text, not the plain 7 of the same caption.
    EXPECT_TRUE(gui.dialogs().front().text.contains(QStringLiteral("Stiskněte Ctrl+'")))
        << gui.dialogs().front().text.toStdString();
    gui.answer(QStringLiteral("OK"));
    ASSERT_EQ(windowNamed(Change), w);
    // The window now shows Jiný: after the refusal the form reloaded the stored record and kept
    // the window open.
    EXPECT_EQ(shown(w, QStringLiteral("Jméno:")), QStringLiteral("Jiný"));
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Jiný")}}));
    gui.press(w, QStringLiteral("Storno"));
    // Whether Storno asks depends on whether the reloaded record counts as changed; either way
    // answering &Ne must leave Jiný stored.
    if (messageShown() == SaveQuestion)
        gui.answer(QStringLiteral("&Ne"));
    EXPECT_EQ(finish().response, RequestCancelled);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Jiný")}}));
}

TEST_F(UiForm, DittoFieldTakesTheValueOfTheLastSavedRecord)
{
    start(InsertRecord, 0, [](UpdateUSER& f) {
        f.actions.Insert = 3; // stay for the next record
        // Funkce is made a ditto field, and the tool button labelled Jako minule is added so that
        // press can find it by that label.
        f.ditto(f.control("USR:FUNKCE"));
        f.window(win::WindowKind::MdiChild, QStringLiteral("Uživatel"))
            .tool(ui::DittoToolButton, QStringLiteral("Jako minule"), QStringLiteral("ditto.ico"));
    });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.type(w, QStringLiteral("Funkce:"), QStringLiteral("Skladník"));
    gui.press(w, QStringLiteral("OK"));
    ASSERT_EQ(windowNamed(Insert), w);
    // The ditto field is not filled by itself: the newly primed record shows it empty.
    EXPECT_EQ(shown(w, QStringLiteral("Funkce:")), QString());
    gui.type(w, QStringLiteral("Funkce:"), QStringLiteral("x"));
    EXPECT_EQ(gui.press(w, QStringLiteral("Jako minule")), QString());
    // The button replaces the typed "x" with the value of the last stored record, Skladník of
    // Novák.
    EXPECT_EQ(shown(w, QStringLiteral("Funkce:")), QStringLiteral("Skladník"));
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    gui.press(w, QStringLiteral("OK"));
    ASSERT_EQ(windowNamed(Insert), w);
    gui.press(w, QStringLiteral("Storno"));
    const Outcome o = finish();
    EXPECT_EQ(o.response, RequestCompleted);
    // current is record 2; the record reserved after it is deleted by Storno, so two users remain.
    EXPECT_EQ(o.current, (User{2, QStringLiteral("Svoboda")}));
    EXPECT_EQ(users().size(), 2u);
}

// What closing a changed form does by CancelAction: 1 saves without asking; 2 asks whether
// to abandon the changes (message 10), "No" keeps the form.
TEST_F(UiForm, CancelActionDecidesWhatClosingAChangedFormDoes)
{
    // The cases run one after another in one test, so SetUp runs once and the file has to be
    // emptied after each case.
    const struct {
        const char* name;
        int cancelAction;
        const char* answer; // to message 10, nullptr when nothing may be asked
        int response;
        const char* stored;
    } cases[] = {
        {"save silently", 1, nullptr, RequestCompleted, "Svoboda"},
        {"abandon confirmed", 2, "&Ano", RequestCancelled, "Novák"},
    };
    for (const auto& c : cases) {
        put({{1, QStringLiteral("Novák")}});
        // Each case starts a new procedure thread on the same runtime; finish waits for it before
        // the next case begins.
        start(ChangeRecord, 1, [&](UpdateUSER& f) { f.actions.Cancel = c.cancelAction; });
        const int w = windowNamed(Change);
        ASSERT_NE(w, 0) << c.name;
        gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
        gui.close(w);
        // With cancel action 2 the first question is answered &Ne, which must keep the form; the
        // second gets the case's own answer.
        if (c.answer) {
            ASSERT_EQ(messageShown(), QStringLiteral("Změny nebudou uloženy!")) << c.name;
            gui.answer(QStringLiteral("&Ne"));
            ASSERT_EQ(windowNamed(Change), w) << c.name << ": No keeps the form";
            gui.close(w);
            ASSERT_EQ(messageShown(), QStringLiteral("Změny nebudou uloženy!")) << c.name;
            gui.answer(QString::fromUtf8(c.answer));
        }
        EXPECT_EQ(finish().response, c.response) << c.name;
        EXPECT_EQ(users(), (std::vector<User>{{1, QString::fromUtf8(c.stored)}})) << c.name;
        // The next case starts on an empty file.
        FileManager& fm = fileManager(FileId::USER_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        // next steps to each record in record order and deleteRecord removes it, until next
        // reports a nonzero result at the end.
        while (fm.File().next() == 0)
            ASSERT_EQ(fm.File().deleteRecord(), 0);
        fm.Close();
    }
}

// Without the required-field message the accept-all pass still refuses an empty required
// field, naming it; a refused Save must leave the form in its insert, so that OK then saves
// and closes.
TEST_F(UiForm, RefusedSaveLeavesOkSavingAndClosing)
{
    start(InsertRecord, 0, [](UpdateUSER& f) {
        f.saveButton(QStringLiteral("&Uložit"));
        // Empty texts turn off the required-field box, so the refusal comes from the accept-all
        // pass with its own caption naming the field.
        f.requiredMessage(QString(), QString());
    });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.press(w, QStringLiteral("&Uložit"));
    ASSERT_EQ(messageShown(), QStringLiteral("Chybný údaj"));
    EXPECT_EQ(gui.dialogs().front().text, QStringLiteral("Pole „Jméno“ musí být vyplněno."));
    gui.answer(QStringLiteral("OK"));
    ASSERT_EQ(windowNamed(Insert), w);
    // Record 1 exists with an empty name: Save was refused but the insert stays primed, so the
    // later OK stores into that same record.
    EXPECT_EQ(users(), (std::vector<User>{{1, QString()}})) << "nothing saved yet";
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(finish().response, RequestCompleted);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Novák")}}));
    // No window left: that OK saved and closed the form.
    EXPECT_TRUE(gui.windows().empty());
}

// A drop list holding nothing it offers refuses OK; the form says why, keeps the window and
// saves nothing until a value is chosen.
TEST_F(UiForm, OkWithAnEmptyDropListSaysWhyAndSavesNothing)
{
    start(InsertRecord, 0, [](UpdateUSER& f) {
        // The drop list is bound to USR:FUNKCE and offers two values; the empty value of a new
        // record is none of them, so OK must be refused.
        f.fields().dropList(QStringLiteral("Role:"), "USR:FUNKCE",
                            {QStringLiteral("Obchodník"), QStringLiteral("Skladník")});
    });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.press(w, QStringLiteral("OK"));
    gui.waitIdle();
    const auto refused = gui.dialogs();
    // Exactly one box: the refusal is reported once.
    ASSERT_EQ(refused.size(), 1u) << "the refusal is not silent";
    EXPECT_EQ(refused.front().caption, QStringLiteral("Chybějící údaje"));
    EXPECT_EQ(refused.front().text,
              QStringLiteral("Nebyly vyplněny všechny požadované údaje: Role."));
    gui.answer(QStringLiteral("OK"));
    EXPECT_EQ(windowNamed(Insert), w);
    EXPECT_EQ(users(), (std::vector<User>{{1, QString()}})) << "nothing saved yet";
    // Choosing one of the offered values makes the next OK acceptable.
    EXPECT_EQ(gui.choose(w, QStringLiteral("Role:"), QStringLiteral("Skladník")), QString());
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(finish().response, RequestCompleted);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Novák")}}));
    // User carries no FUNKCE, so the chosen value is read back from the first record directly,
    // trimmed of trailing blanks.
    FileManager& fm = fileManager(FileId::USER_DAT);
    ASSERT_EQ(fm.Open(), LevelOk);
    ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
    fm.File().setRecordOrder();
    ASSERT_EQ(fm.File().next(), 0);
    EXPECT_EQ(field("FUNKCE").toText().trimmed(), QStringLiteral("Skladník"));
    fm.Close();
}

// PrimeFields sets the defaults of every new record, and may refuse the insert: the form is
// then never shown and the record numbered for it is dropped.
TEST_F(UiForm, PrimeFieldsDefaultsOrRefusesTheInsert)
{
    start(InsertRecord, 0, [](UpdateUSER& f) {
        // primeFields runs on each new record before the window opens; setting FUNKCE there makes
        // it the record's default.
        f.primeFields = [](UpdateUSER& u) {
            ASSERT_EQ(u.field("FUNKCE").setText(QStringLiteral("Obchodník")),
                      dict::FieldStatus::Ok);
        };
    });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    EXPECT_EQ(shown(w, QStringLiteral("Funkce:")), QStringLiteral("Obchodník"));
    gui.press(w, QStringLiteral("Storno"));
    // Storno asks nothing, since values set by primeFields are no change of the user's.
    EXPECT_EQ(messageShown(), QString()) << "the defaults are no change of the user's";
    EXPECT_EQ(finish().response, RequestCancelled);

    start(InsertRecord, 0, [](UpdateUSER& f) {
        // Setting Response to cancelled inside primeFields stops the insert before any window
        // appears.
        f.primeFields = [](UpdateUSER& u) { u.Response = RequestCancelled; };
    });
    EXPECT_EQ(finish().response, RequestCancelled);
    EXPECT_TRUE(gui.windows().empty());
    // Empty: the first run's record was deleted by Storno, the second run's because its insert was
    // refused.
    EXPECT_TRUE(users().empty());
}

// With DisableCancelButton, "Storno" is usable only while the form holds unsaved changes.
TEST_F(UiForm, CancelButtonFollowsUnsavedChanges)
{
    start(InsertRecord, 0, [](UpdateUSER& f) {
        f.saveButton(QStringLiteral("&Uložit"));
        // Ties whether Storno can be pressed to whether the form holds unsaved changes.
        f.DisableCancelButton = true;
    });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    // Waits for idle so an update from the form's thread is seen, and gives false once the window
    // is gone.
    const auto stornoEnabled = [&] {
        gui.waitIdle();
        const auto win = gui.window(w);
        return win && win->controls.at(gui.findControl(w, QStringLiteral("Storno"))).enabled;
    };
    // Enabled at the start of the insert, before anything was typed.
    EXPECT_TRUE(stornoEnabled());
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Novák"));
    gui.press(w, QStringLiteral("&Uložit"));
    EXPECT_FALSE(stornoEnabled()) << "nothing left to cancel after the save";
    gui.type(w, QStringLiteral("Funkce:"), QStringLiteral("Skladník"));
    // A change after the save enables Storno again.
    EXPECT_TRUE(stornoEnabled());
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(finish().response, RequestCompleted);
}

// Moves a form through the users in code order.
class NextUser : public ui::FormNavigation {
public:
    // Reads the current KOD and asks for the next code (after 1 comes 2), clearing the buffer and
    // fetching by key 0 without a message.
    bool MoveNext() override
    {
        FileManager& fm = fileManager(FileId::USER_DAT);
        const long long next = dict::Record(fm.Decl(), fm.Buffer())["KOD"].toInt() + 1;
        // Keeps recordSize bytes of the buffer, so that a failed fetch past the last user, as code
        // 4 after 3, leaves the form on the record it showed, not on a cleared one.
        const std::vector<char> keep(fm.Buffer(), fm.Buffer() + fm.Decl().recordSize);
        dict::Record(fm.Decl(), fm.Buffer()).clear();
        if (dict::Record(fm.Decl(), fm.Buffer())["KOD"].setInt(next) == dict::FieldStatus::Ok &&
            fm.FetchByKeyQuiet(0) == LevelOk)
            return true;
        std::copy(keep.begin(), keep.end(), fm.Buffer());
        return false;
    }
    // This navigation never holds a request of its own, so there is nothing to clear.
    bool RequestPending() const override { return false; }
    void ClearRequest() override {}
};

// In batch mode OK saves and moves on to the next record; closing still asks about unsaved
// changes of the record shown, and answers "completed" once anything was saved.
TEST_F(UiForm, BatchModeSavesAndMovesOn)
{
    // Lives on the test's stack; finish waits for the form's thread before the test returns, so
    // the pointer given to the form stays valid.
    NextUser navigation;
    put({{1, QStringLiteral("Alfa")}, {2, QStringLiteral("Beta")}, {3, QStringLiteral("Gama")}});
    start(ChangeRecord, 1, [&](UpdateUSER& f) {
        f.BatchProcessing = true;
        f.SetFormNavigation(&navigation);
    });
    const int w = windowNamed(Change);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Alfa 1"));
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(shown(w, QStringLiteral("Jméno:")), QStringLiteral("Beta"));
    // Beta is unchanged, so OK writes nothing and moves to Gama.
    gui.press(w, QStringLiteral("OK")); // unchanged: nothing written, on to the next
    EXPECT_EQ(shown(w, QStringLiteral("Jméno:")), QStringLiteral("Gama"));
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Gama 3"));
    gui.close(w);
    ASSERT_EQ(messageShown(), SaveQuestion);
    gui.answer(QStringLiteral("&Ne"));
    // Completed because Alfa 1 was stored; the Gama change is lost by the &Ne.
    EXPECT_EQ(finish().response, RequestCompleted);
    EXPECT_EQ(users(), (std::vector<User>{{1, QStringLiteral("Alfa 1")},
                                          {2, QStringLiteral("Beta")},
                                          {3, QStringLiteral("Gama")}}));
}

TEST_F(UiForm, FailedInsertKeepsTheFormOpen)
{
    put({{1, QStringLiteral("Novák")}});
    start(InsertRecord, 0, [](UpdateUSER& f) {
        // Adds an entry bound to USR:KOD with picture @N4, so the numbered code can be overtyped.
        f.fields().entry(QStringLiteral("Číslo:"), "USR:KOD", QStringLiteral("@N4"));
    });
    const int w = windowNamed(Insert);
    ASSERT_NE(w, 0);
    gui.type(w, QStringLiteral("Jméno:"), QStringLiteral("Svoboda"));
    // Code 1 belongs to Novák, so the add fails with the duplicate box while the form keeps its
    // window and the typed values.
    gui.type(w, QStringLiteral("Číslo:"), QStringLiteral("1")); // taken by Novák
    gui.press(w, QStringLiteral("OK"));
    ASSERT_EQ(messageShown(), QStringLiteral("Duplicitní položka"));
    gui.answer(QStringLiteral("OK"));
    ASSERT_EQ(windowNamed(Insert), w);
    // A free code lets the same insert succeed on the next OK.
    gui.type(w, QStringLiteral("Číslo:"), QStringLiteral("2"));
    gui.press(w, QStringLiteral("OK"));
    EXPECT_EQ(finish().response, RequestCompleted);
    EXPECT_EQ(users(),
              (std::vector<User>{{1, QStringLiteral("Novák")}, {2, QStringLiteral("Svoboda")}}));
}

} // namespace
} // namespace tvx::testing
