// The thread's file managers of the dictionary files: made at first use by the registered
// factory or by default, one per thread, named for messages by the per-year disk name.

#include "data/FileRegistry.h"
#include "dict/ThreadFiles.h"
#include "filemgr_fixture.h"

#include <QFile>
#include <thread>

namespace tvx::test {
namespace {

// Runs `body` on a thread of its own, as a procedure started from the menu: its file instances
// and managers end with it. Message boxes on that thread are answered with their default button
// and counted into `messages`; a program end is counted into `halts`.
void onProcedureThread(const std::function<void()>& body, std::vector<Shown>* messages = nullptr,
                       int* halts = nullptr)
{
    std::thread t([&] {
        ErrorHooks hooks = ErrorManager::ForThread().Hooks();
        hooks.messageBox = [&](const QString& caption, const QString& text, const QString&, int,
                               int defaultButton) {
            if (messages != nullptr)
                messages->push_back({caption, text});
            return defaultButton;
        };
        hooks.halt = [&](int, const QString&) {
            if (halts != nullptr)
                ++*halts;
        };
        ErrorManager::ForThread().SetHooks(hooks);
        body();
        dict::closeThreadFiles();
    });
    t.join();
}

TEST_F(FileManagerTest, DefaultManagerRegistersTheDeclaredKeysAndNumbers)
{
    onProcedureThread([] {
        FileManager& fm = fileManager(dict::FileId::MJ_DAT);
        EXPECT_EQ(&fm, &fileManager(dict::FileId::MJ_DAT));
        EXPECT_EQ(&fm.File(), &dict::threadFile(dict::FileId::MJ_DAT));
        EXPECT_EQ(FileRegistry::ForThread().ManagerOf(&fm.File()), &fm);
        ASSERT_EQ(fm.Keys().size(), 2u);
        EXPECT_EQ(fm.Keys()[0].AutoInc, 0);
        EXPECT_TRUE(fm.Keys()[0].Dups);
        EXPECT_EQ(fm.Keys()[0].Fields[0].FieldName, QStringLiteral("UPPER(MJ:NAZEV)"));
        EXPECT_EQ(fm.Keys()[1].AutoInc, 1);
        EXPECT_EQ(fm.PrimaryKey, 2);
        EXPECT_TRUE(fm.HasAutoInc);
        EXPECT_EQ(fm.NameForMessages(), QStringLiteral("MJ_DAT"));

        ASSERT_EQ(fm.Open(), LevelOk);
        for (const long long expected : {1, 2}) {
            ASSERT_EQ(fm.PrimeNewRecord(), LevelOk);
            EXPECT_EQ(dict::Record(fm.Decl(), fm.Buffer())["KOD"].toInt(), expected);
            ASSERT_EQ(fm.Insert(), LevelOk);
        }
        fm.Close();
    });
    EXPECT_TRUE(QFile::exists(QStringLiteral("MJ_DAT.TPS")));
}

TEST_F(FileManagerTest, EachThreadHasItsOwnManagers)
{
    const FileManager* first = nullptr;
    const FileManager* second = nullptr;
    onProcedureThread([&] {
        first = &fileManager(dict::FileId::KAT_DAT);
        ASSERT_EQ(fileManager(dict::FileId::KAT_DAT).Open(), LevelOk);
        std::thread other([&] {
            second = &fileManager(dict::FileId::KAT_DAT);
            EXPECT_EQ(second->Opened, 0); // the other thread's open is not this one's
        });
        other.join();
        fileManager(dict::FileId::KAT_DAT).Close();
    });
    EXPECT_NE(first, second);
}

class DefaultedManager : public FileManager {
public:
    void PrimeFieldDefaults() override
    {
        (void)dict::Record(Decl(), Buffer())["KATEGORIE"].setText(QStringLiteral("Sklad"));
    }
};

TEST_F(FileManagerTest, RegisteredFactorySuppliesTheManager)
{
    setFileManagerFactory(dict::FileId::KAT_DAT,
                          [] { return std::make_unique<DefaultedManager>(); });
    onProcedureThread([] {
        FileManager& fm = fileManager(dict::FileId::KAT_DAT);
        EXPECT_NE(dynamic_cast<DefaultedManager*>(&fm), nullptr);
        // The default Init still registered the declared keys of the file.
        EXPECT_TRUE(fm.HasAutoInc);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.PrimeNewRecord(), LevelOk);
        const dict::Record r(fm.Decl(), fm.Buffer());
        EXPECT_EQ(r["KATEGORIE"].toText(), QStringLiteral("Sklad"));
        EXPECT_EQ(r["KOD"].toInt(), 1); // a packed decimal numbered like any number
        fm.Close();
    });
    setFileManagerFactory(dict::FileId::KAT_DAT, {});
    onProcedureThread([] {
        EXPECT_EQ(dynamic_cast<DefaultedManager*>(&fileManager(dict::FileId::KAT_DAT)), nullptr);
    });
}

TEST_F(FileManagerTest, PerYearFilesAreNamedByTheirDiskNameAndFilesOfTheInstallationNotCreated)
{
    std::vector<Shown> messages;
    int programEnds = 0;
    onProcedureThread(
        [] {
            FileManager& fak = fileManager(dict::FileId::FAK_DAT);
            EXPECT_EQ(fak.NameForMessages(),
                      QString::fromStdString(dict::currentDiskName(dict::FileId::FAK_DAT)));
            EXPECT_EQ(fak.ReadNext(), LevelStop); // never opened on this thread

            FileManager& users = fileManager(dict::FileId::USER_DAT);
            EXPECT_FALSE(users.Create);
            ASSERT_EQ(users.Open(), LevelOk);
            EXPECT_EQ(users.ReadNext(), LevelStop);
            users.Close();
        },
        &messages, &programEnds);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("(FAK_DAT.TPS)")))
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[1].caption, QStringLiteral("Chyba v přístupu k souboru!"));
    EXPECT_EQ(programEnds, 2);
    EXPECT_FALSE(QFile::exists(QStringLiteral("USER_DAT.TPS")));
}

// ---- Keys that must be rebuilt ---------------------------------------------------------------

struct RebuildCase {
    const char* name;
    bool report;
    bool otherOpen;       // another station keeps the file open: the rebuild cannot run
    int level;            // of the first use
    const char* captions; // messages shown, joined by '/'
    int halts;
};

class RebuildTest : public FileManagerTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuildTest, ChangedKeysAreRebuiltWhenReported)
{
    const RebuildCase& c = GetParam();
    {
        Station old(numberedDecl());
        ASSERT_EQ(old.fm->Open(), LevelOk);
        old.setName(QStringLiteral("jeden"));
        ASSERT_EQ(old.fm->Insert(), LevelOk);
        old.fm->Close();
    }
    std::unique_ptr<RecordFile> other = makeSqliteFile(numberedDecl());
    if (c.otherOpen) {
        ASSERT_EQ(other->open(), 0);
    }
    // The program now declares the name key case-sensitive: the file's keys no longer match.
    FileDecl changed = numberedDecl();
    changed.keys[1].caseInsensitive = false;
    Station s(changed);
    s.fm->LazyOpen = false;

    EXPECT_EQ(c.report ? s.fm->Open() : s.fm->OpenQuiet(), c.level);

    QStringList captions;
    for (const Shown& m : shown)
        captions << m.caption;
    EXPECT_EQ(captions.join(QLatin1Char('/')), QString::fromUtf8(c.captions));
    EXPECT_EQ(halts, c.halts);
    if (c.level == LevelOk) {
        ASSERT_EQ(s.field("CISLO").setInt(1), dict::FieldStatus::Ok);
        ASSERT_EQ(s.fm->FetchByKey(0), LevelOk);
        EXPECT_EQ(s.name(), QStringLiteral("jeden"));
        s.fm->Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, RebuildTest,
                         ::testing::Values(RebuildCase{"Rebuilt", true, false, LevelOk,
                                                       "Špatný index", 0},
                                           RebuildCase{"Quiet", false, false, LevelReported, "", 0},
                                           RebuildCase{"RebuildBlocked", true, true, LevelStop,
                                                       "Špatný index/Index nebyl vytvořen", 1}),
                         caseName);

} // namespace
} // namespace tvx::test
