// Opening, reading, updating and deleting through the file manager, and the registry that keeps
// a caller's record while a called procedure uses the same file.

#include "data/FileRegistry.h"
#include "filemgr_fixture.h"
#include "runtime/files/Errors.h"

#include <QFile>

namespace tvx::test {
namespace {

// Fills NUM_DAT with records 1..n named "R1".."Rn" through its own station.
void fill(int n)
{
    // A station of its own writes the records and closes at the end, so the calling test's station
    // starts with the file closed. Numbering is automatic, and number() == i proves record i got
    // number i.
    FileDecl d = numberedDecl();
    Station s(d);
    ASSERT_EQ(s.fm->Open(), LevelOk);
    for (int i = 1; i <= n; ++i) {
        // The buffer is cleared before each insert so no field of the previous record is carried
        // into the next.
        s.file->clearRecord();
        s.setName(QStringLiteral("R%1").arg(i));
        ASSERT_EQ(s.fm->InsertQuiet(), LevelOk);
        ASSERT_EQ(s.number(), i);
    }
    s.fm->Close();
}

// Opens the file through its manager for reading, set before the first record of key 0.
void openAtStart(FileManager& fm, RecordFile& file)
{
    ASSERT_EQ(fm.Open(), LevelOk);
    // Usage 2 is the reading use, the one the CalledProcedureTest "Reader" case uses. set(0)
    // returning 0 means the file is positioned before the first record in key 0's order.
    ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
    ASSERT_EQ(file.set(0), 0);
}

// ---- Opening -----------------------------------------------------------------------------

struct MissingCase {
    const char* name;
    bool create;
    int level;           // of the first read
    bool exists;         // the file exists afterwards
    const char* caption; // of the one message shown, "" for none
    int halts;
};

class MissingFileTest : public FileManagerTest,
                        public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileTest, MissingFileIsCreatedOrEndsTheProgram)
{
    // With Create, the first read makes the empty file, ends at EOF with LevelReported and no
    // message, and marks the manager used. Without Create, it fails fatally with one message and
    // one halt, and no file appears.
    const MissingCase& c = GetParam();
    Station s(numberedDecl());
    s.fm->Create = c.create;
    ASSERT_EQ(s.fm->Open(), LevelOk); // lazy: nothing happens yet
    EXPECT_FALSE(QFile::exists(QStringLiteral("NUM_DAT.TPS")));

    // Open was lazy, so this first read is where the file is really opened or created.
    EXPECT_EQ(s.fm->ReadNext(), c.level);

    EXPECT_EQ(QFile::exists(QStringLiteral("NUM_DAT.TPS")), c.exists);
    EXPECT_EQ(halts, c.halts);
    // An empty caption in the case means no message is expected.
    if (*c.caption == 0) {
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(s.fm->AtEOF);
        EXPECT_TRUE(s.fm->Used);
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(shown[0].text.endsWith(FatalSuffix));
    }
    s.fm->Close();
}

INSTANTIATE_TEST_SUITE_P(Create, MissingFileTest,
                         ::testing::Values(MissingCase{"Created", true, LevelReported, true, "", 0},
                                           MissingCase{"NotCreated", false, LevelStop, false,
                                                       "Chyba v přístupu k souboru!", 1}),
                         caseName);

TEST_F(FileManagerTest, ReadOfAFileNeverOpenedOnTheThreadEndsTheProgram)
{
    fill(1);
    // This station never called Open on this thread. A read does not open the file implicitly; it
    // fails fatally and the file stays closed.
    Station s(numberedDecl());
    EXPECT_EQ(s.fm->ReadNext(), LevelStop);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Chyba souboru"));
    EXPECT_TRUE(shown[0].text.startsWith(
        QStringLiteral("Pokoušíte se číst/zapisovat do souboru (NUM_DAT), který nebyl otevřen!")))
        << shown[0].text.toStdString();
    EXPECT_EQ(halts, 1);
    EXPECT_FALSE(s.file->isOpen());
}

TEST_F(FileManagerTest, FileLockedAgainstWritingIsOpenedReadOnlyAfterOneMessage)
{
    fill(2);
    // The other handle keeps the file open while denying writers for the whole test, so the
    // manager cannot get write access.
    const std::unique_ptr<RecordFile> other = makeSqliteFile(numberedDecl());
    ASSERT_EQ(other->open(openmode::DenyWriters), 0);

    Station s(numberedDecl());
    // The open falls back to shared read-only after exactly one message, with no halt, and reads
    // still work.
    ASSERT_NO_FATAL_FAILURE(openAtStart(*s.fm, *s.file));
    EXPECT_EQ(s.fm->ReadNext(), LevelOk);
    EXPECT_EQ(s.fm->ReadNext(), LevelOk);
    EXPECT_EQ(s.number(), 2);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Přístup odmítnut!"));
    EXPECT_EQ(
        shown[0].text,
        QStringLiteral("Nemohu provést zápis do souboru NUM_DAT. |Otevírám pouze pro čtení."));
    EXPECT_EQ(s.file->openMode(), openmode::SharedReadOnly);
    EXPECT_EQ(halts, 0);
    // Writing is refused, and the failure is reported rather than taken for success.
    s.setName(QStringLiteral("nový"));
    // A write on the read-only file fails. UpdateQuiet shows nothing, but returns LevelReported
    // with UpdateError recorded.
    EXPECT_EQ(s.fm->UpdateQuiet(), LevelReported);
    EXPECT_EQ(s.fm->LastError, filemsg::UpdateError);
    s.fm->Close();
}

TEST_F(FileManagerTest, EagerOpenReportsItsFailureAndIsNotCounted)
{
    Station s(numberedDecl());
    // With LazyOpen off, Open opens at once, so the missing file without Create fails right here.
    s.fm->LazyOpen = false;
    s.fm->Create = false;
    EXPECT_EQ(s.fm->OpenQuiet(), LevelReported);
    // A failed open is not counted in Opened, and the quiet form shows no message.
    EXPECT_EQ(s.fm->Opened, 0);
    EXPECT_EQ(s.fm->LastError, filemsg::OpenError);
    EXPECT_TRUE(shown.empty());
    s.fm->Create = true;
    EXPECT_EQ(s.fm->Open(), LevelOk);
    EXPECT_TRUE(s.file->isOpen());
    s.fm->Close();
    EXPECT_FALSE(s.file->isOpen());
    // Closing the only open both closes the file and clears Used.
    EXPECT_FALSE(s.fm->Used);
}

// ---- Reading -------------------------------------------------------------------------------

TEST_F(FileManagerTest, FetchByKeyClearsTheBufferOnlyInItsLoudForm)
{
    fill(2);
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    // Key 0 is on CISLO, so setting the number selects the record FetchByKey looks for.
    ASSERT_EQ(s.field("CISLO").setInt(2), dict::FieldStatus::Ok);
    ASSERT_EQ(s.fm->FetchByKey(0), LevelOk);
    EXPECT_EQ(s.name(), QStringLiteral("R2"));

    ASSERT_EQ(s.field("CISLO").setInt(7), dict::FieldStatus::Ok);
    // Number 7 does not exist. The quiet form leaves the buffer as it was, so the 7 just set is
    // still there.
    EXPECT_EQ(s.fm->FetchByKeyQuiet(0), LevelReported);
    EXPECT_EQ(s.number(), 7);
    // The loud form of the same failed fetch clears the whole buffer, yet shows no message for a
    // missing record.
    EXPECT_EQ(s.fm->FetchByKey(0), LevelReported);
    EXPECT_EQ(s.number(), 0);
    EXPECT_EQ(s.name(), QString());
    EXPECT_TRUE(shown.empty());
    s.fm->Close();
}

TEST_F(FileManagerTest, SequentialReadsStopAtTheEndsWithoutAMessage)
{
    fill(2);
    Station s(numberedDecl());
    ASSERT_NO_FATAL_FAILURE(openAtStart(*s.fm, *s.file));
    EXPECT_EQ(s.fm->ReadNext(), LevelOk);
    EXPECT_EQ(s.fm->ReadNext(), LevelOk);
    EXPECT_FALSE(s.fm->AtEOF);
    // Reading past the last record gives LevelReported and sets AtEOF, while the buffer keeps the
    // last record read, number 2.
    EXPECT_EQ(s.fm->ReadNext(), LevelReported);
    EXPECT_TRUE(s.fm->AtEOF);
    EXPECT_EQ(s.number(), 2);
    // A successful read in the other direction clears AtEOF again.
    EXPECT_EQ(s.fm->ReadPrevious(), LevelOk);
    EXPECT_FALSE(s.fm->AtEOF);
    EXPECT_TRUE(shown.empty());
    s.fm->Close();
}

TEST_F(FileManagerTest, HardReadErrorIsShownOrGivesStopQuietly)
{
    struct Case {
        const char* name;
        bool report;
        int level;
        std::size_t messages;
    };
    fill(1);
    for (const Case& c :
         {Case{"reporting", true, LevelReported, 1}, Case{"quiet", false, LevelStop, 0}}) {
        SCOPED_TRACE(c.name);
        shown.clear();
        Station s(numberedDecl());
        // With LazyOpen off, the file is really open after Open, so closing the record file
        // directly makes the next read fail as a hard error rather than as a first open.
        s.fm->LazyOpen = false;
        ASSERT_EQ(s.fm->Open(), LevelOk);
        s.file->close(); // closed behind the manager's back: the read fails (37)

        // A hard read error gives LevelReported with a message in the loud form, and LevelStop
        // without one in the quiet form.
        EXPECT_EQ(c.report ? s.fm->ReadNext() : s.fm->ReadNextQuiet(), c.level);

        EXPECT_EQ(s.fm->LastError, filemsg::ReadError);
        // LastError is ReadError and AtEOF stays false, which tells a failed read apart from
        // reaching the end.
        EXPECT_FALSE(s.fm->AtEOF);
        ASSERT_EQ(shown.size(), c.messages);
        if (c.report) {
            EXPECT_EQ(shown[0].caption, QStringLiteral("Chyba při čtení souboru"));
            EXPECT_EQ(shown[0].text, QStringLiteral("Vznikla chyba při čtení záznamu ze souboru: "
                                                    "NUM_DAT.|Otevřené okno bude zavřeno."));
        }
        s.fm->Close();
    }
}

// ---- Insert, update, delete ------------------------------------------------------------------

TEST_F(FileManagerTest, InsertDuplicatingANameReportsThatKey)
{
    struct Case {
        const char* name;
        bool numbered; // the new record was added by numbering and is rewritten
    };
    for (const Case& c : {Case{"added", false}, Case{"rewritten", true}}) {
        SCOPED_TRACE(c.name);
        // The file is removed at the end of each round, so each round refills it with the single
        // record "R1".
        fill(1);
        shown.clear();
        Station s(numberedDecl());
        ASSERT_EQ(s.fm->Open(), LevelOk);
        if (c.numbered) {
            // PrimeNewRecord numbers a new record in advance, so the failed insert must later
            // rewrite that numbered record.
            ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk);
        } else {
            s.file->clearRecord();
            ASSERT_EQ(s.field("CISLO").setInt(5), dict::FieldStatus::Ok);
            // Without automatic numbering, the record with the hand-set number 5 is inserted as it
            // is.
            s.fm->HasAutoInc = false;
        }
        // "r1" collides with the existing "R1", so the name key compares without regard to case.
        s.setName(QStringLiteral("r1"));

        EXPECT_EQ(s.fm->Insert(), LevelReported);

        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Duplicitní položka"));
        // The thread's error manager was given the key name and the duplicate-key code, for the
        // placeholders of the shown message.
        EXPECT_EQ(ErrorManager::ForThread().KeyName(), QStringLiteral("KeyNazev"));
        EXPECT_EQ(ErrorManager::ForThread().SaveErrorCode(), DuplicateKey);
        EXPECT_EQ(s.name(), QStringLiteral("r1")); // the user's record is kept for correction
        // The numbered state stays as it was before the insert: still set after priming, still
        // clear otherwise.
        EXPECT_EQ(s.fm->AutoIncDone, c.numbered);
        s.fm->Close();
        ASSERT_EQ(s.file->removeFile(), 0);
    }
}

struct ChangedCase {
    const char* name;
    bool report;
};

class ChangedElsewhereTest : public FileManagerTest,
                             public ::testing::WithParamInterface<ChangedCase> {};

TEST_P(ChangedElsewhereTest, UpdateAfterAnotherStationsChangeLeavesTheirVersion)
{
    fill(2);
    Station mine(numberedDecl());
    Station theirs(numberedDecl());
    // Both stations hold record 2 before either writes.
    for (Station* s : {&mine, &theirs}) {
        ASSERT_EQ(s->fm->Open(), LevelOk);
        ASSERT_EQ(s->field("CISLO").setInt(2), dict::FieldStatus::Ok);
        ASSERT_EQ(s->fm->FetchByKey(0), LevelOk);
    }
    theirs.setName(QStringLiteral("jejich"));
    ASSERT_EQ(theirs.fm->Update(), LevelOk);

    mine.setName(QStringLiteral("moje"));
    // The other station changed the record first, so this update is refused. The buffer is
    // reloaded with their version, and "moje" is lost from it.
    EXPECT_EQ(GetParam().report ? mine.fm->Update() : mine.fm->UpdateQuiet(), LevelReported);

    EXPECT_EQ(mine.name(), QStringLiteral("jejich"));
    EXPECT_EQ(mine.number(), 2);
    EXPECT_EQ(mine.fm->LastError, filemsg::ChangedElsewhere);
    if (GetParam().report) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Záznam nebyl aktualizován"));
        EXPECT_EQ(shown[0].text,
                  QStringLiteral("Záznam byl již změněn některou z dalších stanic."));
    } else {
        EXPECT_TRUE(shown.empty());
    }
    // Now holding the current version, the user's next save goes through.
    mine.setName(QStringLiteral("moje"));
    // The name is set again because the refusal replaced it. The buffer now matches the stored
    // version, so the update passes, and the other station reads "moje".
    EXPECT_EQ(mine.fm->Update(), LevelOk);
    ASSERT_EQ(theirs.fm->FetchByKey(0), LevelOk);
    EXPECT_EQ(theirs.name(), QStringLiteral("moje"));
    mine.fm->Close();
    theirs.fm->Close();
}

INSTANTIATE_TEST_SUITE_P(Variants, ChangedElsewhereTest,
                         ::testing::Values(ChangedCase{"Reporting", true},
                                           ChangedCase{"Quiet", false}),
                         caseName);

// A manager whose field rule refuses a blank name.
class NamedManager : public TestManager {
public:
    // Field 3 is refused while NAZEV is blank. The second argument is not used.
    int FieldRule(int field, bool) override
    {
        return field == 3 && dict::Record(Decl(), Buffer())["NAZEV"].isEmpty() ? LevelReported
                                                                               : LevelOk;
    }
};

TEST_F(FileManagerTest, ValidationStopsInsertAndUpdateAtTheFailingField)
{
    fill(1);
    std::unique_ptr<RecordFile> file = makeSqliteFile(numberedDecl());
    NamedManager fm;
    // This manager is built directly instead of through a Station, so it is bound here to the file
    // and the thread's error manager.
    fm.Init(*file, ErrorManager::ForThread());
    ASSERT_NO_FATAL_FAILURE(openAtStart(fm, *file));
    ASSERT_EQ(fm.ReadNext(), LevelOk);
    ASSERT_EQ(dict::Record(fm.Decl(), fm.Buffer())["NAZEV"].setText({}), dict::FieldStatus::Ok);
    int failing = 0;
    // VerifyRecord names the first refused field through the pointer.
    EXPECT_EQ(fm.VerifyRecord(&failing), LevelReported);
    EXPECT_EQ(failing, 3);
    // With a field refused, Update returns LevelQuestion and Insert returns LevelReported. The
    // count of 1 shows neither wrote anything.
    EXPECT_EQ(fm.Update(), LevelQuestion);
    EXPECT_EQ(fm.Insert(), LevelReported);
    EXPECT_EQ(file->records(), 1);
    fm.Close();
}

struct DeleteCase {
    const char* name;
    bool ask;
    std::deque<int> answers;
    int level;
    std::int64_t left;
};

class DeleteTest : public FileManagerTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, DeleteAsksWhenToldAndNoKeepsTheRecord)
{
    const DeleteCase& c = GetParam();
    fill(2);
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    ASSERT_EQ(s.field("CISLO").setInt(1), dict::FieldStatus::Ok);
    ASSERT_EQ(s.fm->FetchByKey(0), LevelOk);
    // The record with number 1 is the current one when Delete runs.
    answers = c.answers;

    // When asked, No or a closed box (answer 0) keeps both records and gives LevelDeclined. Yes,
    // or not asking at all, deletes one record.
    EXPECT_EQ(s.fm->Delete(c.ask), c.level);

    EXPECT_EQ(s.file->records(), c.left);
    ASSERT_EQ(shown.size(), c.ask ? 1u : 0u);
    if (c.ask) {
        EXPECT_EQ(shown[0].text, QStringLiteral("Opravdu chcete vymazat záznam?"));
    }
    s.fm->Close();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteTest,
    ::testing::Values(DeleteCase{"AnsweredNo", true, {ButtonNo}, LevelDeclined, 2},
                      DeleteCase{"Closed", true, {0}, LevelDeclined, 2},
                      DeleteCase{"AnsweredYes", true, {ButtonYes}, LevelOk, 1},
                      DeleteCase{"NotAsked", false, {}, LevelOk, 1}),
    caseName);

TEST_F(FileManagerTest, FailedDeleteIsNotedNotShown)
{
    fill(1);
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    // Usage is set but nothing was read, so there is no current record to delete.
    ASSERT_EQ(s.fm->EnsureUsable(2), LevelOk); // no current record
    EXPECT_EQ(s.fm->Delete(false), LevelReported);
    EXPECT_EQ(s.fm->LastError, filemsg::DeleteError);
    EXPECT_TRUE(shown.empty());
    // ReportLast shows the message for the noted LastError afterwards and returns LevelReported.
    EXPECT_EQ(s.fm->ReportLast(), LevelReported);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Vznikla neznámá chyba při pokusu smazat záznam v souboru NUM_DAT."));
    s.fm->Close();
}

// ---- Buffer copies -------------------------------------------------------------------------

TEST_F(FileManagerTest, BufferCopiesComeBackOnceAndCompare)
{
    fill(1);
    Station s(numberedDecl());
    ASSERT_EQ(s.fm->Open(), LevelOk);
    s.setName(QStringLiteral("a"));
    // Each copy returns its own handle. BufferUnchanged compares the current buffer with the copy
    // behind a handle.
    int first = s.fm->CopyBuffer();
    s.setName(QStringLiteral("b"));
    int second = s.fm->CopyBuffer();
    EXPECT_NE(first, second);
    EXPECT_TRUE(s.fm->BufferUnchanged(second));
    EXPECT_FALSE(s.fm->BufferUnchanged(first));
    s.setName(QStringLiteral("c"));
    EXPECT_FALSE(s.fm->BufferUnchanged(second));

    // Restoring copies "a" back, frees the copy and sets the caller's handle variable to 0.
    s.fm->RestoreBufferCopy(first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(s.name(), QStringLiteral("a"));
    // With false, the copy is freed but the buffer keeps "a".
    s.fm->RestoreBufferCopy(second, false); // freed, not copied back
    EXPECT_EQ(s.name(), QStringLiteral("a"));
    int gone = 2;
    // A handle whose copy is no longer held is ignored on restore, and comparing against it gives
    // false.
    s.fm->RestoreBufferCopy(gone); // already freed: ignored
    EXPECT_EQ(s.name(), QStringLiteral("a"));
    EXPECT_FALSE(s.fm->BufferUnchanged(2));
    s.fm->Close();
}

// ---- The registry: a called procedure on the same thread -------------------------------------

struct CalledCase {
    const char* name;
    int usage;           // of the called procedure after its first read
    bool bufferRestored; // the caller's buffer comes back
};

class CalledProcedureTest : public FileManagerTest,
                            public ::testing::WithParamInterface<CalledCase> {
protected:
    // The test leaves "SEZNAM" pushed. Popping it here runs even when an ASSERT ended the test
    // early, so the thread's stack is left empty.
    void TearDown() override
    {
        ErrorManager::ForThread().PopProcedureName();
        FileManagerTest::TearDown();
    }
};

TEST_P(CalledProcedureTest, CallerKeepsItsRecordAndPosition)
{
    fill(4);
    Station s(numberedDecl());
    ErrorManager& em = ErrorManager::ForThread();
    // The name pushed before Open ties this first use of the file to the procedure "SEZNAM" in the
    // registry.
    em.PushProcedureName(QStringLiteral("SEZNAM"));
    ASSERT_NO_FATAL_FAILURE(openAtStart(*s.fm, *s.file));
    ASSERT_EQ(s.fm->ReadNext(), LevelOk);
    ASSERT_EQ(s.fm->ReadNext(), LevelOk);
    ASSERT_EQ(s.number(), 2);
    // The caller is on record 2 with an unsaved change, which the called procedure must not lose.
    s.setName(QStringLiteral("rozepsáno")); // the caller's unsaved edit

    {
        em.PushProcedureName(QStringLiteral("FORMULAR"));
        // The called procedure's Open on the same file notes the caller's record and position
        // before the buffer is reused.
        ASSERT_EQ(s.fm->Open(), LevelOk);
        ASSERT_EQ(s.field("CISLO").setInt(4), dict::FieldStatus::Ok);
        ASSERT_EQ(s.fm->FetchByKey(0), LevelOk);
        ASSERT_EQ(s.fm->Open(), LevelOk); // nested open of the procedure now using the file
        // The usage decides the outcome. Reader (2) gets the caller's buffer back on the final
        // close, and Form (3) leaves the called procedure's buffer in place.
        ASSERT_EQ(s.fm->EnsureUsable(GetParam().usage), LevelOk);
        ASSERT_EQ(s.file->set(0), 0);
        ASSERT_EQ(s.fm->ReadPrevious(), LevelOk);
        s.setName(QStringLiteral("z formuláře"));
        // This Close matches the nested Open; the next one ends the called procedure's use of the
        // file.
        s.fm->Close();
        EXPECT_EQ(s.name(), QStringLiteral("z formuláře")); // nested close restores nothing
        s.fm->Close();
        em.PopProcedureName();
    }

    EXPECT_EQ(s.name(), GetParam().bufferRestored ? QStringLiteral("rozepsáno")
                                                  : QStringLiteral("z formuláře"));
    // In both usages, the caller's position came back, so the next read after record 2 gives
    // record 3.
    ASSERT_EQ(s.fm->ReadNext(), LevelOk);
    EXPECT_EQ(s.number(), 3);
    EXPECT_EQ(s.fm->Opened, 1);
    EXPECT_TRUE(s.file->isOpen());
    const auto& q = FileRegistry::ForThread().StatusQ();
    // One registry entry remains for the file, owned by the caller's procedure, with this manager
    // as its manager.
    ASSERT_EQ(
        std::count_if(q.begin(), q.end(), [&](const auto& e) { return e->Id == s.file.get(); }), 1);
    EXPECT_EQ(FileRegistry::ForThread().Newest(s.file.get())->Proc, QStringLiteral("SEZNAM"));
    EXPECT_EQ(FileRegistry::ForThread().ManagerOf(s.file.get()), s.fm.get());

    s.fm->Close();
    EXPECT_FALSE(s.file->isOpen());
    // The last Close closes the file and removes its registry entry.
    EXPECT_EQ(FileRegistry::ForThread().Newest(s.file.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Usage, CalledProcedureTest,
                         ::testing::Values(CalledCase{"Reader", 2, true},
                                           CalledCase{"Form", 3, false}),
                         caseName);

TEST_F(FileManagerTest, CalledProcedureDoesNotInheritAPrimedNumber)
{
    Station s(numberedDecl());
    ErrorManager& em = ErrorManager::ForThread();
    em.PushProcedureName(QStringLiteral("SEZNAM"));
    ASSERT_EQ(s.fm->Open(), LevelOk);
    // The caller's primed record gets number 1 and is not yet saved.
    ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk); // the caller's new record: 1
    em.PushProcedureName(QStringLiteral("VYBER"));
    ASSERT_EQ(s.fm->Open(), LevelOk);
    // The called procedure primes its own new record, number 2, and drops it, so the file still
    // has no records.
    ASSERT_EQ(s.fm->PrimeNewRecord(), LevelOk);
    EXPECT_EQ(s.number(), 2);
    ASSERT_EQ(s.fm->DropNumberedRecord(), LevelOk);
    s.fm->Close();
    em.PopProcedureName();
    // The caller's record is numbered and still to be saved.
    EXPECT_TRUE(s.fm->AutoIncDone);
    EXPECT_EQ(s.number(), 1);
    s.setName(QStringLiteral("hotovo"));
    EXPECT_EQ(s.fm->Insert(), LevelOk);
    EXPECT_EQ(s.file->records(), 1);
    s.fm->Close();
    em.PopProcedureName();
}

} // namespace
} // namespace tvx::test
