// The error manager: placeholders, lookup, taking messages by level, questions, procedure names.

#include "data/ErrorManager.h"
#include "runtime/files/Errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

namespace tvx {
namespace {

struct Shown {
    QString caption, text, icon;
    int buttons = 0, defaultButton = 0;
};

// A manager whose message boxes are answered from `answers` (the default button when empty),
// whose program end is recorded instead of ending the test, and whose runtime error state is
// `runtime`.
class ErrorsFixture : public ::testing::Test {
protected:
    // Only the fixture's own manager `em` is hooked here; a test that builds another ErrorManager
    // must call hook on it, or its boxes and halts go unrecorded.
    ErrorsFixture() { hook(em); }

    // Every manager hooked this way writes into the same fixture vectors and reads the same
    // `answers` queue and `runtime` value, so a test looping over fresh managers must clear or
    // reset them itself.
    void hook(ErrorManager& m)
    {
        ErrorHooks h;
        // Each box is recorded first and then answered from the front of the FIFO `answers`. Once
        // the queue is empty, the caller's default button is returned, so a test queues only the
        // answers it cares about.
        h.messageBox = [this](const QString& caption, const QString& text, const QString& icon,
                              int buttons, int def) {
            shown.push_back({caption, text, icon, buttons, def});
            if (answers.empty())
                return def;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        // The halt is only recorded as a (code, message) pair, so control comes back to the
        // manager and on into the test after a fatal message instead of the process ending.
        h.halt = [this](int code, const QString& message) { halts.push_back({code, message}); };
        // The lambda returns `runtime` by value at the moment the manager asks. A test must set
        // `runtime` before the manager captures, as the placeholder loop does before
        // CaptureErrors.
        h.runtimeErrors = [this] { return runtime; };
        h.history = [this](const QString& caption, const std::vector<HistoryEntry>& entries,
                           int buttons, int def) {
            // The history window is recorded in the Shown shape: the number of entries passed is
            // stored as text and the icon is left empty. It always answers with the default
            // button.
            historyShown.push_back({caption, QString::number(entries.size()), {}, buttons, def});
            return def;
        };
        m.SetHooks(h);
    }

    // A one-entry group is packed and added. An ASSERT failing inside this void helper only leaves
    // the helper, and the calling test goes on with the message missing.
    void add(int id, int level, const char* title, const char* text)
    {
        // The id is narrowed to 16 bits and the level to 8 bits, so a level such as 9 still fits
        // and reaches the manager unchanged.
        const MessageDef def{static_cast<std::uint16_t>(id), static_cast<std::uint8_t>(level),
                             title, text};
        ASSERT_TRUE(em.AddMessages(PackMessages(std::array{def}).value()));
    }

    // The manager under test, hooked by the constructor; its messages and state carry over between
    // the steps of one test.
    ErrorManager em;
    // Answers consumed one per message box, front first; when empty, boxes get their default
    // button.
    std::deque<int> answers;
    std::vector<Shown> shown;
    std::vector<Shown> historyShown;
    // One entry per halt the manager requested, holding the exit code and the message passed with
    // it.
    std::vector<std::pair<int, QString>> halts;
    RuntimeErrors runtime;
};

// ---- Placeholders ------------------------------------------------------------------------------

struct PlaceholderCase {
    const char* name;
    const char* text;
    // In the cases below, the runtime record is written as code, error text, driver code, driver
    // text.
    RuntimeErrors runtime;
    const char* file;
    const char* key;
    const char* field;
    const char* message;
    const char* procedure; // pushed when not null
    const char* expected;
};

TEST_F(ErrorsFixture, PlaceholderSubstitution)
{
    // The cases show the rules for %ErrorText. Codes 90 and 100 take the driver's text and the
    // driver's code, so {90, ..., "28", "No space left on device  "} gives "No space left on
    // device (28)". Every other code takes the error text with its own code. Trailing blanks are
    // trimmed in both forms. Placeholders match in any case, inserted values are not scanned
    // again, and anything unrecognised, including a lone '%', is left as written.
    const PlaceholderCase cases[] = {
        {"runtime error: its text and code",
         "(%ErrorText)",
         {35, "Záznam nebyl nalezen  ", "35", "detail"},
         "",
         "",
         "",
         "",
         nullptr,
         "(Záznam nebyl nalezen (35))"},
        {"driver error 90: the driver's text and code",
         "(%ErrorText)",
         {90, "Chyba souborového systému", "28", "No space left on device  "},
         "",
         "",
         "",
         "",
         nullptr,
         "(No space left on device (28))"},
        {"driver error 100: the driver's text and code",
         "(%ErrorText)",
         {100, "Trigger Error", "7", "trigger failed"},
         "",
         "",
         "",
         "",
         nullptr,
         "(trigger failed (7))"},
        {"other codes ignore the driver text",
         "(%ErrorText)",
         {5, "Přístup odepřen", "13", "Permission denied"},
         "",
         "",
         "",
         "",
         nullptr,
         "(Přístup odepřen (5))"},
        {"code and text apart; %FileError is %File followed by Error",
         "%ErrorCode/%Error/%FileError",
         {90, "Chyba", "28", "ENOSPC"},
         "F",
         "",
         "",
         "",
         nullptr,
         "90/Chyba/FError"},
        {"repeated and in any case",
         "%File, %file, %FILE.",
         {},
         "FAK_DAT.TPS",
         "",
         "",
         "",
         nullptr,
         "FAK_DAT.TPS, FAK_DAT.TPS, FAK_DAT.TPS."},
        {"key, field, message and procedure",
         "%Key;%Field;%Message;%Procedure",
         {},
         "",
         "KeyCislo",
         "FAK:CISLO",
         "1 až 9",
         "FAKTURY",
         "KeyCislo;FAK:CISLO;1 až 9;FAKTURY"},
        {"no procedure gives empty", "[%Procedure]", {}, "", "", "", "", nullptr, "[]"},
        {"inserted values are not expanded again",
         "%File %Key",
         {},
         "a%Key%Message",
         "K",
         "",
         "x",
         nullptr,
         "a%Key%Message K"},
        {"value equal to its placeholder leaves it",
         "x %Message",
         {},
         "",
         "",
         "",
         "%MESSAGE",
         nullptr,
         "x %Message"},
        {"value containing its placeholder ends",
         "%Message!",
         {},
         "",
         "",
         "",
         "50 %message",
         nullptr,
         "50 %message!"},
        {"unknown placeholders and lone percent signs stay",
         "100 % %Foo %",
         {},
         "F",
         "",
         "",
         "",
         nullptr,
         "100 % %Foo %"},
    };
    // A fresh manager per case keeps the file, key, message, procedure stack and message 900 of
    // one case from leaking into the next.
    for (const PlaceholderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorManager m;
        hook(m);
        // The runtime state is set before CaptureErrors because capturing takes one snapshot;
        // changing `runtime` afterwards would not reach %ErrorText.
        runtime = c.runtime;
        m.CaptureErrors();
        m.SetFile(QString::fromUtf8(c.file));
        m.SetKey(QString::fromUtf8(c.key));
        m.SetField(QString::fromUtf8(c.field));
        m.SetMessageText(QString::fromUtf8(c.message));
        if (c.procedure)
            m.PushProcedureName(QString::fromUtf8(c.procedure));
        // Id 900 is outside the built-in ids, so this entry is the only one with that id and its
        // text alone is filled.
        const MessageDef def{900, 5, "T", c.text};
        ASSERT_TRUE(m.AddMessages(PackMessages(std::array{def}).value()));
        // SubstitutedText fills placeholders without showing anything, so this level-5 entry opens
        // no box here.
        EXPECT_EQ(m.SubstitutedText(900), QString::fromUtf8(c.expected));
    }
}

TEST_F(ErrorsFixture, LongTextsAreCutAt2000Characters)
{
    // With the 1500-character message below, the full text would be 8 + 1500 + 1 + 1500 = 3009
    // characters. The cut keeps the first MaxTextLength of them, and the '|' at index 1508
    // survives it.
    add(900, 5, "Dlouhá", "Začátek %Message|%Message");
    add(901, 3, "Konec", "%Message");
    em.SetMessageText(QString(1500, QLatin1Char('x')));
    const QString text = em.SubstitutedText(900);
    EXPECT_EQ(text.size(), ErrorManager::MaxTextLength);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Začátek xxx")));
    EXPECT_TRUE(text.contains(QLatin1Char('|')));

    // The box receives exactly the cut text that SubstitutedText returned.
    EXPECT_EQ(em.TakeError(900), LevelReported);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, text);

    // The fatal note is added after the cut, so the user still reads why the program ends.
    em.SetMessageText(QString(2500, QLatin1Char('y')));
    // Id 901 is level 3, so taking it is fatal. The 2500 'y' characters are cut to 2000 and
    // FatalSuffix is then appended, so the shown text is longer than the limit. The fixture
    // records the halt rather than ending the test.
    em.TakeError(901);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QString(2000, QLatin1Char('y')) + FatalSuffix);

    // A surrogate pair straddling the cut is dropped whole, never split.
    em.SetMessageText(QString(1999, QLatin1Char('z')) + QString::fromUtf8("😀"));
    // SubstitutedText does not append FatalSuffix even for a level-3 entry; only taking the error
    // adds it.
    EXPECT_EQ(em.SubstitutedText(901), QString(1999, QLatin1Char('z')));
}

TEST_F(ErrorsFixture, CategoryPlaceholderAndSetCategory)
{
    // %Category is empty until a category is set for the id.
    add(900, 5, "T", "[%Category]");
    EXPECT_EQ(em.SubstitutedText(900), QStringLiteral("[]"));
    EXPECT_TRUE(em.SetCategory(900, QStringLiteral("Sklad")));
    EXPECT_EQ(em.SubstitutedText(900), QStringLiteral("[Sklad]"));
    // SetCategory returns false when no entry has the given id, and nothing is stored.
    EXPECT_FALSE(em.SetCategory(999, QStringLiteral("Sklad")));
}

// ---- Lookup -----------------------------------------------------------------------------------

TEST_F(ErrorsFixture, NewestEntryOfAnIdWinsAndPreviousReachesTheOlderOne)
{
    // The count before adding is kept so the end of the test can show that the rejected group
    // added no entries.
    const std::size_t builtIn = em.Errors().size();
    em.SetFile(QStringLiteral("ADR_DAT.TPS"));
    EXPECT_EQ(em.SubstitutedText(1),
              QStringLiteral("Vznikla chyba při čtení záznamu ze souboru: ADR_DAT.TPS.|"
                             "Otevřené okno bude zavřeno."));

    // This entry is now the newest with id 1, so it wins. Its level 1 turns id 1 from a notice
    // into a question, and answering No gives LevelDeclined.
    add(1, 1, "Nové čtení", "Znovu? (%Previous)");
    answers = {ButtonNo};
    EXPECT_EQ(em.TakeError(1), LevelDeclined); // now a question
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Nové čtení"));
    // %Previous is the older entry's text as written, its placeholders not filled.
    EXPECT_EQ(shown[0].text, QStringLiteral("Znovu? (Vznikla chyba při čtení záznamu ze souboru: "
                                            "%File.|Otevřené okno bude zavřeno.)"));

    // %Previous of this third entry is the second entry's raw text, and that text's own %Previous
    // is not expanded again.
    add(1, 5, "Třetí", "%Previous");
    EXPECT_EQ(em.SubstitutedText(1), QStringLiteral("Znovu? (%Previous)"));
    // Id 900 has no older entry, so %Previous is replaced by nothing.
    add(900, 5, "Sám", "[%Previous]");
    EXPECT_EQ(em.SubstitutedText(900), QStringLiteral("[]"));

    // A malformed group adds nothing, not even its first entries.
    QByteArray bad = PackMessages(std::to_array<MessageDef>({{1, 3, "Zlé", "Zlé"}})).value();
    // The first byte is the low byte of the two-byte little-endian entry count, so 2 claims a
    // second entry the block does not hold.
    bad[0] = 2; // claims two entries, holds one
    EXPECT_FALSE(em.AddMessages(bad));
    // Only the three well-formed groups were added; the rejected group left none of its entries
    // behind.
    EXPECT_EQ(em.Errors().size(), builtIn + 3);
    EXPECT_EQ(em.Errors().back().Title, QStringLiteral("Sám"));
}

TEST_F(ErrorsFixture, UnknownIdIsNeverTakenAsSuccess)
{
    // An unknown id gives LevelInternal rather than LevelOk, AskMessage gives 0 rather than a
    // button, and neither shows a box nor halts.
    EXPECT_EQ(em.TakeError(999), LevelInternal);
    EXPECT_EQ(em.AskMessage(999, ButtonOk | ButtonCancel, ButtonOk), 0);
    EXPECT_TRUE(em.SubstitutedText(999).isEmpty());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(halts.empty());
}

// ---- Taking by level --------------------------------------------------------------------------

struct LevelCase {
    const char* name;
    int level;
    int answer; // button pressed; 0 = closed
    int expected;
    bool shows;
    bool fatal;
};

// Levels 1 and 4 ask Yes/No: Yes gives LevelOk and any other answer, including a closed box (0),
// gives LevelDeclined. Level 5 informs and gives LevelReported whatever was pressed. Level 0 shows
// nothing. Levels 2, 3 and every unrecognised level such as 9 show the text with FatalSuffix, halt
// with FatalExitCode and the title, and return LevelStop.
TEST_F(ErrorsFixture, EachLevelShowsAndAnswersItsOwnWay)
{
    const LevelCase cases[] = {
        {"ok shows nothing", 0, ButtonOk, LevelOk, false, false},
        {"question yes", 1, ButtonYes, LevelOk, true, false},
        {"question no", 1, ButtonNo, LevelDeclined, true, false},
        {"question closed", 1, 0, LevelDeclined, true, false},
        {"level-4 question yes", 4, ButtonYes, LevelOk, true, false},
        {"level-4 question no", 4, ButtonNo, LevelDeclined, true, false},
        {"notice ok", 5, ButtonOk, LevelReported, true, false},
        {"notice closed", 5, 0, LevelReported, true, false},
        {"notice with an odd answer", 5, ButtonYes, LevelReported, true, false},
        {"fatal", 3, ButtonOk, LevelStop, true, true},
        {"internal is fatal", 2, ButtonOk, LevelStop, true, true},
        {"unknown level is fatal", 9, ButtonOk, LevelStop, true, true},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives across all cases, so the recordings from the previous case are cleared
        // first.
        shown.clear();
        halts.clear();
        // A level-0 case never consumes its queued answer; the queue is replaced each round, so
        // the leftover cannot reach the next case.
        answers = {c.answer};
        // Id 900 is added again each round. The newest entry wins, so each case sees its own
        // level, while the older entries stay shadowed.
        add(900, c.level, "Titulek", "Soubor %File.");
        em.SetFile(QStringLiteral("X.TPS"));

        EXPECT_EQ(em.TakeError(900), c.expected);
        ASSERT_EQ(shown.size(), c.shows ? 1u : 0u);
        if (c.shows) {
            const Shown& s = shown[0];
            EXPECT_EQ(s.caption, QStringLiteral("Titulek"));
            // Questions use the exclamation icon with Yes|No and Yes as default. Every other shown
            // level uses the information icon with OK only.
            const bool question = c.level == 1 || c.level == 4;
            EXPECT_EQ(s.icon, question ? IconExclamation : IconInformation);
            EXPECT_EQ(s.buttons, question ? ButtonYes | ButtonNo : ButtonOk);
            EXPECT_EQ(s.defaultButton, question ? ButtonYes : ButtonOk);
            EXPECT_EQ(s.text, c.fatal ? QStringLiteral("Soubor X.TPS.") + FatalSuffix
                                      : QStringLiteral("Soubor X.TPS."));
        }
        ASSERT_EQ(halts.size(), c.fatal ? 1u : 0u);
        if (c.fatal) {
            // The halt carries FatalExitCode and the entry's title, not its text.
            EXPECT_EQ(halts[0].first, FatalExitCode);
            EXPECT_EQ(halts[0].second, QStringLiteral("Titulek"));
        }
    }
}

TEST_F(ErrorsFixture, FatalEndsTheProgramOnlyAfterTheUserSawTheMessage)
{
    std::vector<std::string> order;
    // Hooks() gives the stored hooks for change, so replacing these two callbacks overrides the
    // fixture's recording for this test only.
    em.Hooks().messageBox = [&](const QString&, const QString& text, const QString&, int, int) {
        order.push_back("shown: " + text.toStdString());
        return int(ButtonOk);
    };
    em.Hooks().halt = [&](int, const QString&) { order.push_back("halt"); };
    em.SetFile(QStringLiteral("FAK_DAT.TPS"));
    // Built-in 26 is fatal. The order list proves the box returned before halt was called, so the
    // user has read the text before the program ends.
    EXPECT_EQ(em.TakeError(26), LevelStop);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "shown: Nepodařilo se otevřít soubor FAK_DAT.TPS.  Stiskněte OK pro "
                         "ukončení programu",
                         "halt"}));
}

TEST_F(ErrorsFixture, AskMessagePassesItsButtonsAndReturnsThePressedOne)
{
    answers = {ButtonRetry};
    // Built-in 38 is a question, yet AskMessage uses the caller's buttons and default instead of
    // Yes/No. It returns whichever button came back, even Retry, which was never offered.
    EXPECT_EQ(em.AskMessage(38, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel), ButtonRetry);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Potvrzení uložení"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Chcete provedené změny uložit?"));
    EXPECT_EQ(shown[0].icon, IconExclamation);
    EXPECT_EQ(shown[0].buttons, ButtonYes | ButtonNo | ButtonCancel);
    EXPECT_EQ(shown[0].defaultButton, ButtonCancel);
}

TEST_F(ErrorsFixture, SilentShowsNothingAndAnswersWithTheDefault)
{
    // With Silent set, no box is shown and each call acts as if its default button were pressed.
    // The queued No answers are never read; they would decline the question if boxes were shown.
    em.Silent = true;
    answers = {ButtonNo, ButtonNo, ButtonNo};
    EXPECT_EQ(em.AskMessage(38, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel), ButtonCancel);
    EXPECT_EQ(em.TakeError(11), LevelOk); // question: default "Yes"
    EXPECT_EQ(em.TakeError(7), LevelReported);
    // Level 26 is fatal, so even silently it returns LevelStop and requests a halt.
    EXPECT_EQ(em.TakeError(26), LevelStop);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(halts.size(), 1u); // a fatal error still ends the program
}

// ---- Captured runtime errors ------------------------------------------------------------------

TEST_F(ErrorsFixture, ReportErrorCapturesTheRuntimeStateOfTheFailingOperation)
{
    em.Hooks().runtimeErrors = nullptr; // read the record-file runtime itself
    // Code 40 gets this text in the record-file runtime, which the expected text shows as "(40)".
    fileerrors::installTexts({{40, QStringLiteral("Vytvářím duplicitní klíč")}});

    fileerrors::set(DuplicateKey);
    em.SetFile(QStringLiteral("FAK_DAT.TPS"));
    em.SetKey(QStringLiteral("KeyCislo"));
    answers = {ButtonNo};
    // ReportError captures the runtime state and then takes message 35. That message is a
    // question, so No gives LevelDeclined.
    EXPECT_EQ(em.ReportError(35), LevelDeclined);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Chyba automatického číslování"));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Záznam se nepodařilo automaticky očíslovat.|Soubor: "
                             "FAK_DAT.TPS|Klíč: KeyCislo|Chyba: Vytvářím duplicitní klíč (40).|"
                             "Zkusit znovu?"));

    // Captured once: a later operation's state does not leak into the message.
    fileerrors::setFileSystem(28, QStringLiteral("No space left on device"));
    em.CaptureErrors();
    fileerrors::clear();
    EXPECT_EQ(em.SaveErrorCode(), 90);
    EXPECT_EQ(em.SaveFileErrorCode(), QStringLiteral("28"));
    // Code 90 makes %ErrorText use the driver's text and driver code, as in the placeholder cases.
    EXPECT_EQ(em.SubstitutedText(12),
              QStringLiteral("Chyba: Při vytváření souboru FAK_DAT.TPS vznikla chyba: (No space "
                             "left on device (28))."));
    // The runtime's texts are restored so later tests on this process see the default texts.
    fileerrors::resetTexts();
}

// ---- Procedure names --------------------------------------------------------------------------

TEST_F(ErrorsFixture, ProcedureNamesFormAStackPerThread)
{
    em.PopProcedureName(); // nothing to pop: harmless
    em.PushProcedureName(QStringLiteral("FAKTURY   "));
    em.PushProcedureName(QStringLiteral("UpdateFAKTURY"));
    EXPECT_EQ(em.CurrentProcedureName(), QStringLiteral("UpdateFAKTURY"));

    // The manager is shared with the second thread, but the procedure-name stack is per thread, so
    // that thread starts with an empty one.
    std::thread other([&] {
        EXPECT_EQ(em.CurrentProcedureName(), QString());
        em.PushProcedureName(QStringLiteral("SOUCASTKY"));
        EXPECT_EQ(em.CurrentProcedureName(), QStringLiteral("SOUCASTKY"));
        em.PopProcedureName();
        em.PopProcedureName(); // must not take the first thread's name
    });
    other.join();

    EXPECT_EQ(em.CurrentProcedureName(), QStringLiteral("UpdateFAKTURY"));
    em.PopProcedureName();
    // The name was pushed with trailing blanks and is returned trimmed.
    EXPECT_EQ(em.CurrentProcedureName(), QStringLiteral("FAKTURY")); // trailing blanks dropped
    em.PopProcedureName();
    EXPECT_EQ(em.CurrentProcedureName(), QString());
}

TEST(ErrorsPerThread, EachThreadHasItsOwnManager)
{
    // ForThread gives the same object on each call from one thread and a distinct one on another
    // thread.
    ErrorManager& mine = ErrorManager::ForThread();
    EXPECT_EQ(&mine, &ErrorManager::ForThread());
    mine.PushProcedureName(QStringLiteral("Hlavni"));
    mine.SetFile(QStringLiteral("A.TPS"));

    const ErrorManager* theirs = nullptr;
    QString theirFile, theirProcedure;
    std::thread other([&] {
        ErrorManager& m = ErrorManager::ForThread();
        theirs = &m;
        theirFile = m.FileName();
        theirProcedure = m.CurrentProcedureName();
    });
    other.join();
    EXPECT_NE(theirs, &mine);
    // The other thread's manager starts without the file name and procedure set on this thread.
    EXPECT_TRUE(theirFile.isEmpty());
    EXPECT_TRUE(theirProcedure.isEmpty());
    // The per-thread manager outlives this test, so the pushed name is popped to leave its stack
    // empty for later tests on this thread.
    mine.PopProcedureName();
}

// ---- History and log --------------------------------------------------------------------------

TEST_F(ErrorsFixture, HistoryKeepsTheNewestAndOpensOnItsViewLevel)
{
    // Only the newest two entries are kept, so taking 7, 13 and 14 leaves 13 and 14. Resetting on
    // view empties the history once the window has been shown.
    em.HistoryThreshold = 2;
    em.HistoryResetOnView = true;
    ASSERT_TRUE(em.SetCategory(13, QStringLiteral("Mazání")));
    em.TakeError(7);
    em.TakeError(13);
    em.TakeError(14);
    EXPECT_TRUE(shown.empty()); // below the view level: only recorded
    ASSERT_EQ(em.History().size(), 2u);
    EXPECT_EQ(em.History()[0].Id, 13);
    EXPECT_EQ(em.History()[0].Category, QStringLiteral("Mazání"));
    EXPECT_EQ(em.History()[1].Id, 14);
    // An id without a category set is recorded under "General".
    EXPECT_EQ(em.History()[1].Category, QStringLiteral("General"));

    em.TakeError(26); // fatal: opens the history window
    ASSERT_EQ(historyShown.size(), 1u);
    EXPECT_EQ(historyShown[0].caption, QStringLiteral("Historie chyb"));
    // The history window received the two kept entries. It offers OK and Help with OK as the
    // default, and the history is empty afterwards because of the reset.
    EXPECT_EQ(historyShown[0].text, QStringLiteral("2"));
    EXPECT_EQ(historyShown[0].buttons, ButtonOk | ButtonHelp);
    EXPECT_EQ(historyShown[0].defaultButton, ButtonOk);
    EXPECT_TRUE(em.History().empty());
}

TEST(ErrorsLog, LoggedMessagesAreAppendedAndABrokenLogHidesNothing)
{
    // Each round uses a separate file name within one temporary directory.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken log" : "log");
        // The "missing" subdirectory is never created, so the broken log cannot open its file.
        const QString path = dir.filePath(broken ? QStringLiteral("missing/Error.Log")
                                                 : QStringLiteral("Error.Log"));
        // The log is declared before the manager, so it is destroyed after the manager that was
        // given its address.
        StdErrorLog log(path);
        ErrorManager m(&log);
        int boxes = 0;
        m.Hooks().messageBox = [&](const QString&, const QString&, const QString&, int, int def) {
            ++boxes;
            return def;
        };
        m.LogErrors = true;
        m.SetFile(QStringLiteral("ADR_DAT.TPS"));
        EXPECT_EQ(m.TakeError(21), LevelReported);
        EXPECT_EQ(m.TakeError(14), LevelReported);
        // Both messages were shown in both rounds, so a log that cannot be written changes neither
        // the boxes nor the returned levels.
        EXPECT_EQ(boxes, 2);

        QFile f(path);
        if (broken) {
            EXPECT_FALSE(f.exists());
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Each logged message is one line, and SkipEmptyParts drops the empty piece after the
        // final newline.
        const QStringList lines =
            QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);
        // A line starts with a time stamp of the form day.month.year@hour:minutes:seconds,
        // followed by " --> " and the filled message text.
        const QRegularExpression stamp(
            QStringLiteral(R"(^\d{1,2}\.\d{1,2}\.\d{4}@\d{1,2}:\d\d:\d\d --> )"));
        EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" --> Soubor ADR_DAT.TPS nelze otevřít!")));
        EXPECT_TRUE(
            lines[1].endsWith(QStringLiteral(" --> Toto okno nelze použít ke smazání záznamu!")));
    }
}

} // namespace
} // namespace tvx
