// The restore: all files or none, checks before anything is replaced, and its messages.

#include "maint/BackupData.h"
#include "maint/BackupManifest.h"
#include "maint/DataFiles.h"
#include "maint/Procedures.h"
#include "maint/RestoreData.h"
#include "maint_fixture.h"

#include <QDir>

namespace tvx::testing {
namespace {

// The fixture backs up two addresses and then adds a third, so a restore that worked is seen as
// {1, 2, 3} going back to {1, 2}.
class Restore : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        add(FileId::ADR_DAT, {{{"KOD", 1}}, {{"KOD", 2}}});
        // complete() must hold: the backup has to take every file before the change is made.
        ASSERT_TRUE(maint::backupData(backupDir()).complete());
        add(FileId::ADR_DAT, {{{"KOD", 3}}}); // the change the restore takes back
        // Closing this thread's files first means no handle held by the test is open while the
        // snapshot is read and the restore runs.
        dict::closeThreadFiles();
        // before is the byte-for-byte state of the data directory that every refused or cancelled
        // restore must leave unchanged.
        before = dataFiles();
    }

    void startRestore()
    {
        start(QStringLiteral("Obnova_dat"), maint::Obnova_dat);
        const int w = window(QStringLiteral("Zálohování dat"));
        ASSERT_NE(w, 0);
        // Types the backup directory into the source field; an empty result means that the field
        // was found.
        EXPECT_EQ(gui.type(w, QStringLiteral("Obnovit z:"), backupDir()), QString());
        EXPECT_EQ(gui.press(w, QStringLiteral("Start")), QString());
    }

    // Writes the firm's name and IČO into the data directory's company file.
    static void setFirm(const QString& name, const QString& ico)
    {
        // On failure, the message shows the file error text.
        ASSERT_EQ(dict::openFile(FileId::TARVENIX), 0) << fileerrors::text().toStdString();
        RecordFile& f = dict::threadFile(FileId::TARVENIX);
        // Reads the first record in record order: if there is one, its fields are changed and
        // put() stores it; if not, a cleared record is filled and added.
        f.setRecordOrder();
        const bool exists = f.next() == 0;
        if (!exists)
            f.clearRecord();
        ASSERT_EQ(field(FileId::TARVENIX, "JMENO").setText(name), dict::FieldStatus::Ok);
        ASSERT_EQ(field(FileId::TARVENIX, "ICO").setText(ico), dict::FieldStatus::Ok);
        ASSERT_EQ(exists ? f.put() : f.add(), 0) << fileerrors::driverText().toStdString();
        f.close();
    }

    std::vector<long long> addresses()
    {
        // A file that cannot be read gives {-1}, which never equals a real list of codes.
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
    EXPECT_EQ(done->text, QStringLiteral(" Data byla úspěšně obnovena!\n\n Aby se změny "
                                         "projevily, musí být program znovu spuštěn.\n Stiskněte "
                                         "OK pro ukončení programu."));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo!"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(programEnded, 1);
    // {1, 2} shows that the backup's contents replaced the later change.
    EXPECT_EQ(addresses(), (std::vector<long long>{1, 2}));
    // Nothing of the switch is left beside the data.
    for (const auto& [name, bytes] : dataFiles())
        EXPECT_TRUE(name.endsWith(QStringLiteral(".TPS"))) << name.toStdString();
}

// A writer killed just after creating its journal leaves one whose header was never written;
// the storage engine ignores it, so it must not stop a restore for ever.
TEST_F(Restore, AJournalAWriterDiedCreatingIsRemovedNotAnObstacle)
{
    // Both an empty journal and one of 512 zero bytes stand for a header that was never written;
    // each must be removed by check() and not reported.
    for (const QByteArray& journal : {QByteArray(), QByteArray(512, '\0')}) {
        SCOPED_TRACE(journal.size());
        QFile f(QStringLiteral("ADR_DAT.TPS-journal"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(journal);
        f.close();
        // A fresh RestoreData for each journal; check() alone, without stage or commit, has to
        // clear it.
        maint::RestoreData r(backupDir());
        EXPECT_EQ(r.check(), QString());
        EXPECT_FALSE(QFile::exists(QStringLiteral("ADR_DAT.TPS-journal")));
    }
}

// A restore killed at its steps, and the recovery of each killed again at every one of its
// steps: the next recovery ends with all files as before or all from the backup.
TEST_F(Restore, ARecoveryKilledAtEveryStepIsFinishedByTheNext)
{
    const QString backup = backupDir();
    // Drives RestoreData without the window: check must return no text, each file is staged in
    // order and must give 0, and then commit decides; any failure returns false.
    const auto restore = [backup] {
        maint::RestoreData r(backup);
        if (!r.check().isEmpty())
            return false;
        for (int i = 0; i < r.count(); ++i)
            if (r.stage(i) != 0)
                return false;
        return r.commit();
    };
    // The files as a restore that nothing interrupts leaves them.
    const QString root = QDir::currentPath();
    // The reference run works in a copy under "whole" so that the fixture's directory stays as it
    // was; the copy is removed afterwards.
    ASSERT_NO_FATAL_FAILURE(enterCopy(maint::pathIn(root, QStringLiteral("whole"))));
    ASSERT_TRUE(restore());
    // after is the state that an uninterrupted restore leaves; each run that was killed and then
    // recovered must match it or before.
    const auto after = dataFiles();
    ASSERT_EQ(addresses(), (std::vector<long long>{1, 2}));
    ASSERT_TRUE(QDir::setCurrent(root));
    QDir(maint::pathIn(root, QStringLiteral("whole"))).removeRecursively();

    int restored = 0;
    killWorkThenRecovery(restore, 9, [&] {
        const auto now = dataFiles();
        // Any mixture of old and restored files fails here.
        EXPECT_TRUE(now == before || now == after);
        restored += now == after ? 1 : 0;
    });
    // At least one run must end restored, or recoveries that always rolled back would pass
    // unnoticed.
    EXPECT_GT(restored, 0);
}

TEST_F(Restore, ABackupOlderThanTheRateTableRestoresAndKeepsTheDirectorysOwnTable)
{
    const QString rates = maint::backupNames().back();
    // The test relies on backupNames() listing the rate table last.
    ASSERT_EQ(rates, QStringLiteral("SAZBY_DPH.TPS"));
    ASSERT_TRUE(QFile::exists(maint::pathIn(backupDir(), rates)));
    ASSERT_TRUE(QFile::remove(maint::pathIn(backupDir(), rates)));
    // Such a backup has no list of contents either: it is restored after a question.
    ASSERT_TRUE(QFile::remove(maint::pathIn(backupDir(), maint::BackupManifest::fileName())));
    ASSERT_NO_FATAL_FAILURE(startRestore());
    // Without a manifest the restore asks first; "&Ano" agrees.
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&Ano")));
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->text.startsWith(QStringLiteral(" Data byla úspěšně obnovena!")))
        << done->text.toStdString();
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo!"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(addresses(), (std::vector<long long>{1, 2}));
    // The rate table that the backup lacks keeps the data directory's own bytes.
    EXPECT_EQ(dataFiles().at(rates), before.at(rates));
}

TEST_F(Restore, StoppedAtTheThirdFileLeavesEveryFileAsItWas)
{
    // The third file's copy cannot be made beside it.
    const QString third = maint::backupNames()[2];
    // A directory with the third file's name plus ".obnova" blocks the copy made beside that file,
    // so the restore fails at the third file after two copies have been made.
    ASSERT_TRUE(QDir().mkdir(third + QStringLiteral(".obnova")));
    ASSERT_NO_FATAL_FAILURE(startRestore());
    const auto failed = dialog();
    ASSERT_TRUE(failed);
    // The message carries the full path, built from the current directory.
    EXPECT_EQ(failed->text, QStringLiteral(" Při obnově souboru: ") + QDir::currentPath() +
                                QStringLiteral("/") + third +
                                QStringLiteral(" vznikla chyba.\n Je možné, že soubor je "
                                               "poškozen nebo chybí.\n Data nebudou kompletně "
                                               "obnovena!"));
    EXPECT_EQ(failed->buttonLabels,
              (QStringList{QStringLiteral("&Pokračuj"), QStringLiteral("&Storno")}));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba!"), QStringLiteral("&Storno")));
    const auto stopped = dialog();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->text, QStringLiteral(" Obnova dat byla stornována!"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Zastaveno!"), QStringLiteral("OK")));
    finish();
    QDir().rmdir(third + QStringLiteral(".obnova"));
    // The blocking directory is removed before the comparison so that the listing matches before
    // byte for byte: the two copies already made never replaced their files.
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(programEnded, 0);
}

TEST_F(Restore, ContinuingAfterAFailedCopyTriesTheFileAgain)
{
    const QString third = maint::backupNames()[2];
    ASSERT_TRUE(QDir().mkdir(third + QStringLiteral(".obnova")));
    ASSERT_NO_FATAL_FAILURE(startRestore());
    ASSERT_TRUE(dialog());
    // Removing the cause while the error is shown lets the retry on "&Pokračuj" succeed.
    QDir().rmdir(third + QStringLiteral(".obnova")); // the cause is gone
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba!"), QStringLiteral("&Pokračuj")));
    const auto done = dialog();
    ASSERT_TRUE(done);
    // Even when the retry succeeds, the end message has a warning icon and other text than a clean
    // run.
    EXPECT_EQ(done->icon, QStringLiteral("WARNING2.ICO"));
    EXPECT_TRUE(done->text.startsWith(QStringLiteral("Data byla obnovena! \nBěhem obnovy")));
    gui.answer(QStringLiteral("OK"));
    finish();
    // The retried file was put in place like the rest.
    EXPECT_EQ(addresses(), (std::vector<long long>{1, 2}));
}

TEST_F(Restore, NothingIsReplacedWhenTheBackupLacksAFileOrTheDataAreInUse)
{
    // Each case arranges one reason to refuse, together with the exact message expected.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString expected;
    };
    // Held outside the table so that the first case's handle outlives its lambda and stays open
    // during that restore; the next case releases it.
    std::unique_ptr<RecordFile> otherStation;
    const Case cases[] = {
        {"file in use",
         [&] {
             // Opens SOU2_DAT directly, as another station would.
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
        {"a file shorter than when it was backed up",
         [&] {
             // Each later case takes a new backup first, so it starts from a whole one with a
             // fresh manifest.
             ASSERT_TRUE(maint::backupData(backupDir()).complete());
             QFile f(maint::pathIn(backupDir(), QStringLiteral("SOU2_DAT.TPS")));
             // Cutting 1024 bytes makes the file's size disagree with the manifest.
             ASSERT_TRUE(f.resize(f.size() - 1024));
         },
         QStringLiteral(" Soubor zálohy neodpovídá soupisu (je neúplný nebo změněný): "
                        "SOU2_DAT.TPS.\n Data nebyla obnovena.")},
        {"a byte changed in a file",
         [&] {
             ASSERT_TRUE(maint::backupData(backupDir()).complete());
             QFile f(maint::pathIn(backupDir(), QStringLiteral("ADR_DAT.TPS")));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const QByteArray all = f.readAll();
             f.seek(all.size() - 100);
             // Flips one bit of the byte 100 from the end: the size stays, so only a check of the
             // content can notice.
             f.write(QByteArray(1, static_cast<char>(all[all.size() - 100] ^ 1)));
         },
         QStringLiteral(" Soubor zálohy neodpovídá soupisu (je neúplný nebo změněný): "
                        "ADR_DAT.TPS.\n Data nebyla obnovena.")},
        {"the list itself changed",
         [&] {
             ASSERT_TRUE(maint::backupData(backupDir()).complete());
             QFile f(maint::pathIn(backupDir(), maint::BackupManifest::fileName()));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray all = f.readAll();
             // Adds a "1" after the name and tab in the manifest's own entry, so the manifest
             // itself no longer matches what was written.
             all.replace("ADR_DAT.TPS\t", "ADR_DAT.TPS\t1");
             f.seek(0);
             f.write(all);
         },
         QStringLiteral(" Soupis zálohy TARVENIX-ZALOHA.TXT je poškozený nebo byl změněn.\n "
                        "Data nebyla obnovena.")},
        {"another firm's backup",
         [&] {
             // The backup records the firm set before the table; the company file is then changed,
             // so the backup and the data name different firms.
             ASSERT_TRUE(maint::backupData(backupDir()).complete());
             ASSERT_NO_FATAL_FAILURE(
                 setFirm(QStringLiteral("Jiná firma s.r.o."), QStringLiteral("27074358")));
         },
         QStringLiteral(" Záloha patří jiné firmě: Naše firma s.r.o. (IČO 25596641); data "
                        "programu patří firmě Jiná firma s.r.o. (IČO 27074358).\n Data nebyla "
                        "obnovena.")},
    };
    // Set before any case so that every backup taken in the cases records this firm.
    ASSERT_NO_FATAL_FAILURE(
        setFirm(QStringLiteral("Naše firma s.r.o."), QStringLiteral("25596641")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ASSERT_NO_FATAL_FAILURE(startRestore());
        const auto refused = dialog();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->text, c.expected);
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba!"), QStringLiteral("OK")));
        const int w = window(QStringLiteral("Zálohování dat"));
        ASSERT_NE(w, 0); // the window stays for another try
        // "Konec" closes the window so that finish() can end the run.
        gui.press(w, QStringLiteral("Konec"));
        finish();
        // {1, 2, 3} after each case shows that nothing was restored.
        EXPECT_EQ(addresses(), (std::vector<long long>{1, 2, 3}));
    }
}

TEST_F(Restore, ABackupWithoutAListIsRestoredOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(QFile::remove(maint::pathIn(backupDir(), maint::BackupManifest::fileName())));
    ASSERT_NO_FATAL_FAILURE(startRestore());
    const auto asked = dialog();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, QStringLiteral(" Záloha nemá soupis souborů (byla pořízena starší "
                                          "verzí programu), a tak nelze ověřit, že je úplná.\n "
                                          "Chcete ji přesto obnovit?"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&Ne")));
    const int w = window(QStringLiteral("Zálohování dat"));
    ASSERT_NE(w, 0);
    // Declining leaves every file as it was, and the window stays.
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(gui.press(w, QStringLiteral("Start")), QString());
    // Starting again asks again; after agreeing, the next message is already the finished one.
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&Ano")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo!"), QStringLiteral("OK")));
    finish();
    // With agreement, a backup without a manifest restores like any other.
    EXPECT_EQ(addresses(), (std::vector<long long>{1, 2}));
}

} // namespace
} // namespace tvx::testing
