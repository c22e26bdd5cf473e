// The backup: the files it takes, its messages, and what a damaged or blocked copy does.

#include "maint/BackupData.h"
#include "maint/DataFiles.h"
#include "maint/Procedures.h"
#include "maint_fixture.h"

#include <QDir>

namespace tvx::testing {
namespace {

using Backup = MaintTest;

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

TEST_F(Backup, TakesTheRecordFilesInOrderUnderTheYearsNames)
{
    const std::vector<QString> plain = maint::backupNames();
    ASSERT_EQ(plain.size(), 29u + maint::programFiles().size());
    EXPECT_EQ(plain.front(), QStringLiteral("ADR_DAT.TPS"));
    EXPECT_EQ(plain[2], QStringLiteral("FAK_DAT.TPS"));
    EXPECT_EQ(plain[28], QStringLiteral("TEXTY.TPS"));
    ASSERT_TRUE(dict::setYearNames(3));
    EXPECT_EQ(maint::backupNames()[2], QStringLiteral("FAK_DAT03.TPS"));
}

TEST_F(Backup, ATrailingSeparatorGivesTheSameTargetNames)
{
    QDir(backupDir()).mkdir(QStringLiteral("a"));
    QDir(backupDir()).mkdir(QStringLiteral("b"));
    const auto plain = maint::backupData(backupDir() + QStringLiteral("/a"));
    const auto trailing = maint::backupData(backupDir() + QStringLiteral("/b/"));
    ASSERT_TRUE(plain.complete());
    ASSERT_TRUE(trailing.complete());
    EXPECT_EQ(filesIn(backupDir() + QStringLiteral("/a")).size(),
              static_cast<qsizetype>(maint::backupNames().size()));
    EXPECT_EQ(filesIn(backupDir() + QStringLiteral("/a")),
              filesIn(backupDir() + QStringLiteral("/b")));
}

TEST_F(Backup, TheWindowCopiesEveryFileAndSaysSo)
{
    add(FileId::ADR_DAT, {{{"KOD", 7}}, {{"KOD", 8}}});
    start(QStringLiteral("Zalohovani_dat"), maint::Zalohovani_dat);
    const int w = window(QStringLiteral("Zálohování dat"));
    ASSERT_NE(w, 0);
    EXPECT_EQ(gui.type(w, QStringLiteral("Zálohovat do:"), backupDir() + QStringLiteral("/")),
              QString());
    EXPECT_EQ(gui.press(w, QStringLiteral("Start")), QString());
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, QStringLiteral("Data byla úspěšně zálohována !"));
    EXPECT_EQ(done->icon, QStringLiteral("inform.ico"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo !"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(
        values(FileId::ADR_DAT, maint::pathIn(backupDir(), QStringLiteral("ADR_DAT.TPS")), "KOD"),
        (std::vector<long long>{7, 8}));
    EXPECT_EQ(programEnded, 0); // a backup changes nothing: the program goes on
    EXPECT_EQ(maint::startingBackupPath(), backupDir() + QStringLiteral("/"));
}

TEST_F(Backup, OnlyTheFirstFileFailingGivesTheFinalMessageWithProblems)
{
    // A directory where the first copy should go: that copy fails, the others succeed.
    ASSERT_TRUE(QDir(backupDir()).mkdir(QStringLiteral("ADR_DAT.TPS")));
    start(QStringLiteral("Zalohovani_dat"), maint::Zalohovani_dat);
    const int w = window(QStringLiteral("Zálohování dat"));
    gui.type(w, QStringLiteral("Zálohovat do:"), backupDir());
    gui.press(w, QStringLiteral("Start"));
    const auto failed = dialog();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, QStringLiteral(" Při zálohování souboru: ADR_DAT.TPS vznikla chyba.\n "
                                           "Soubor nebyl zálohován!"));
    EXPECT_EQ(failed->icon, QStringLiteral("WARNING2.ICO"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba !"), QStringLiteral("OK")));
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->caption, QStringLiteral("Hotovo !"));
    EXPECT_EQ(done->text, QStringLiteral("Data byla zálohována! \nBěhem zálohování ale vznikly "
                                         "potíže a tak některé soubory nemusí být zálohovány v "
                                         "pořádku."));
    EXPECT_EQ(done->icon, QStringLiteral("WARNING2.ICO"));
    gui.answer(QStringLiteral("OK"));
    finish();
    EXPECT_EQ(filesIn(backupDir()).size(), static_cast<qsizetype>(maint::backupNames().size()) - 1);
}

TEST_F(Backup, AWrongPathOrTheDataDirectoryIsRefusedAndNothingIsCopied)
{
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {backupDir() + QStringLiteral("/nic"),
         QStringLiteral(" Zadaná cesta je špatná nebo nelze přečíst!\n Zkontrolujte cíl "
                        "zálohování a akci opakujte.")},
        {QDir::currentPath() + QStringLiteral("/USER_DAT.TPS"), // a file, not a directory
         QStringLiteral(" Zadaná cesta je špatná nebo nelze přečíst!\n Zkontrolujte cíl "
                        "zálohování a akci opakujte.")},
        {QDir::currentPath() + QStringLiteral("/"),
         QStringLiteral(" Zadaná cesta je adresář s daty programu!\n Zvolte jiný adresář a "
                        "akci opakujte.")},
    };
    const auto before = dataFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        start(QStringLiteral("Zalohovani_dat"), maint::Zalohovani_dat);
        const int w = window(QStringLiteral("Zálohování dat"));
        gui.type(w, QStringLiteral("Zálohovat do:"), c.path);
        gui.press(w, QStringLiteral("Start"));
        const auto bad = dialog();
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->text, c.expected);
        EXPECT_EQ(bad->icon, QStringLiteral("STOP.ICO"));
        gui.answer(QStringLiteral("OK"));
        EXPECT_NE(window(QStringLiteral("Zálohování dat")), 0);
        EXPECT_EQ(gui.press(w, QStringLiteral("Konec")), QString());
        finish();
    }
    EXPECT_TRUE(filesIn(backupDir()).isEmpty());
    EXPECT_EQ(dataFiles(), before);
}

TEST_F(Backup, ADamagedDataFileCountsAsAFailedCopy)
{
    add(FileId::TEXTY, {{{"KOD", 1}}, {{"KOD", 2}}});
    {
        QFile f(QStringLiteral("TEXTY.TPS"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        ASSERT_GT(size, 4096);
        f.seek(4096); // every page after the first: schema, records and keys
        f.write(QByteArray(size - 4096, '\x5a'));
    }
    const maint::BackupResult r = maint::backupData(backupDir());
    ASSERT_EQ(r.files.size(), maint::backupNames().size());
    for (const maint::CopyResult& c : r.files)
        EXPECT_EQ(c.error != 0, c.name == QStringLiteral("TEXTY.TPS")) << c.name.toStdString();
    EXPECT_FALSE(r.complete());
    EXPECT_FALSE(QFile::exists(maint::pathIn(backupDir(), QStringLiteral("TEXTY.TPS"))));
}

} // namespace
} // namespace tvx::testing
