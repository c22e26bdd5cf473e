// The restore: all files or none, checks before anything is replaced, and its messages.

#include "maint/BackupData.h"
#include "maint/DataFiles.h"
#include "maint/Procedures.h"
#include "maint/RestoreData.h"
#include "maint_fixture.h"

#include <QDir>

namespace tvx::testing {
namespace {

class Restore : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        add(FileId::ADR_DAT, {{{"KOD", 1}}, {{"KOD", 2}}});
        ASSERT_TRUE(maint::backupData(backupDir()).complete());
        add(FileId::ADR_DAT, {{{"KOD", 3}}}); // the change the restore takes back
        dict::closeThreadFiles();
        before = dataFiles();
    }

    void startRestore()
    {
        start(QStringLiteral("Obnova_dat"), maint::Obnova_dat);
        const int w = window(QStringLiteral("Zálohování dat"));
        ASSERT_NE(w, 0);
        EXPECT_EQ(gui.type(w, QStringLiteral("Obnovit z:"), backupDir()), QString());
        EXPECT_EQ(gui.press(w, QStringLiteral("Start")), QString());
    }

    std::vector<long long> addresses()
    {
        return values(FileId::ADR_DAT, QStringLiteral("ADR_DAT.TPS"), "KOD")
            .value_or(std::vector<long long>{-1});
    }

    std::map<QString, QByteArray> before;
};

TEST_F(Restore, PutsBackEveryFileAndEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(startRestore());
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, QStringLiteral(" Data byla úspěšně obnovena !\n\n Aby se změny "
                                         "projevily, musí být program znovu spuštěn.\n Stiskněte "
                                         "OK pro ukončení programu."));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo !"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(programEnded, 1);
    EXPECT_EQ(addresses(), (std::vector<long long>{1, 2}));
    // Nothing of the switch is left beside the data.
    for (const auto& [name, bytes] : dataFiles())
        EXPECT_TRUE(name.endsWith(QStringLiteral(".TPS"))) << name.toStdString();
}

// A writer killed just after creating its journal leaves one whose header was never written;
// the storage engine ignores it, so it must not stop a restore for ever.
TEST_F(Restore, AJournalAWriterDiedCreatingIsRemovedNotAnObstacle)
{
    for (const QByteArray& journal : {QByteArray(), QByteArray(512, '\0')}) {
        SCOPED_TRACE(journal.size());
        QFile f(QStringLiteral("ADR_DAT.TPS-journal"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(journal);
        f.close();
        maint::RestoreData r(backupDir());
        EXPECT_EQ(r.check(), QString());
        EXPECT_FALSE(QFile::exists(QStringLiteral("ADR_DAT.TPS-journal")));
    }
}

TEST_F(Restore, ABackupOlderThanTheRateTableRestoresAndKeepsTheDirectorysOwnTable)
{
    const QString rates = maint::backupNames().back();
    ASSERT_EQ(rates, QStringLiteral("SAZBY_DPH.TPS"));
    ASSERT_TRUE(QFile::exists(maint::pathIn(backupDir(), rates)));
    ASSERT_TRUE(QFile::remove(maint::pathIn(backupDir(), rates)));
    ASSERT_NO_FATAL_FAILURE(startRestore());
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->text.startsWith(QStringLiteral(" Data byla úspěšně obnovena !")))
        << done->text.toStdString();
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo !"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(addresses(), (std::vector<long long>{1, 2}));
    EXPECT_EQ(dataFiles().at(rates), before.at(rates));
}

TEST_F(Restore, StoppedAtTheThirdFileLeavesEveryFileAsItWas)
{
    // The third file's copy cannot be made beside it.
    const QString third = maint::backupNames()[2];
    ASSERT_TRUE(QDir().mkdir(third + QStringLiteral(".obnova")));
    ASSERT_NO_FATAL_FAILURE(startRestore());
    const auto failed = dialog();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, QStringLiteral(" Při obnově souboru: ") + QDir::currentPath() +
                                QStringLiteral("/") + third +
                                QStringLiteral(" vznikla chyba.\n Je možné, že soubor je "
                                               "poškozen nebo chybí.\n Data nebudou kompletně "
                                               "obnovena !"));
    EXPECT_EQ(failed->buttonLabels,
              (QStringList{QStringLiteral("&Pokračuj"), QStringLiteral("&Storno")}));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba !"), QStringLiteral("&Storno")));
    const auto stopped = dialog();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->text, QStringLiteral(" Obnova dat byla stornována !"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Zastaveno !"), QStringLiteral("OK")));
    finish();
    QDir().rmdir(third + QStringLiteral(".obnova"));
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(programEnded, 0);
}

TEST_F(Restore, ContinuingAfterAFailedCopyTriesTheFileAgain)
{
    const QString third = maint::backupNames()[2];
    ASSERT_TRUE(QDir().mkdir(third + QStringLiteral(".obnova")));
    ASSERT_NO_FATAL_FAILURE(startRestore());
    ASSERT_TRUE(dialog());
    QDir().rmdir(third + QStringLiteral(".obnova")); // the cause is gone
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba !"), QStringLiteral("&Pokračuj")));
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->icon, QStringLiteral("WARNING2.ICO"));
    EXPECT_TRUE(done->text.startsWith(QStringLiteral("Data byla obnovena! \nBěhem obnovy")));
    gui.answer(QStringLiteral("OK"));
    finish();
    EXPECT_EQ(addresses(), (std::vector<long long>{1, 2}));
}

TEST_F(Restore, NothingIsReplacedWhenTheBackupLacksAFileOrTheDataAreInUse)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString expected;
    };
    std::unique_ptr<RecordFile> otherStation;
    const Case cases[] = {
        {"file in use",
         [&] {
             otherStation = makeSqliteFile(dict::decl(FileId::SOU2_DAT));
             ASSERT_EQ(otherStation->open(), 0);
         },
         QStringLiteral(" Soubor SOU2_DAT.TPS má otevřený jiná stanice nebo jiné okno "
                        "programu.\n Ukončete program na ostatních stanicích, zavřete ostatní "
                        "okna a akci opakujte.\n Data nebyla obnovena.")},
        {"missing file",
         [&] {
             otherStation.reset();
             QFile::remove(maint::pathIn(backupDir(), QStringLiteral("TEXTY.TPS")));
         },
         QStringLiteral(" V záloze chybí soubor: TEXTY.TPS.\n Data nebyla obnovena.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ASSERT_NO_FATAL_FAILURE(startRestore());
        const auto refused = dialog();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->text, c.expected);
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba !"), QStringLiteral("OK")));
        const int w = window(QStringLiteral("Zálohování dat"));
        ASSERT_NE(w, 0); // the window stays for another try
        gui.press(w, QStringLiteral("Konec"));
        finish();
        EXPECT_EQ(dataFiles(), before);
    }
}

} // namespace
} // namespace tvx::testing
