// The backup: the files it takes, its messages, and what a damaged or blocked copy does.

#include "maint/BackupData.h"
#include "maint/BackupManifest.h"
#include "maint/DataFiles.h"
#include "maint/Procedures.h"
#include "maint/RestoreData.h"
#include "maint_fixture.h"

#include <QDir>

namespace tvx::testing {
namespace {

using Backup = MaintTest;

QStringList filesIn(const QString& dir)
{
    // Plain files only, sorted by name, so two listings compare element by element.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The list holds 29 more names than programFiles; index 0 is ADR_DAT, index 2 FAK_DAT and index 28
// TEXTY. Once year 3 is chosen, the FAK_DAT entry takes its year name.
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
    // Same backup into a, typed without a trailing separator, and into b, typed with one; both
    // must complete and hold identical file names.
    const auto plain = maint::backupData(backupDir() + QStringLiteral("/a"));
    const auto trailing = maint::backupData(backupDir() + QStringLiteral("/b/"));
    ASSERT_TRUE(plain.complete());
    ASSERT_TRUE(trailing.complete());
    // Every record file and the list of contents.
    EXPECT_EQ(filesIn(backupDir() + QStringLiteral("/a")).size(),
              static_cast<qsizetype>(maint::backupNames().size()) + 1);
    EXPECT_EQ(filesIn(backupDir() + QStringLiteral("/a")),
              filesIn(backupDir() + QStringLiteral("/b")));
}

// Drives the window: types a target with a trailing slash and presses Start, then expects the
// success text with the inform icon. The copied ADR_DAT must hold KOD 7 and 8, and
// startingBackupPath keeps the path as typed, slash included.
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
    EXPECT_EQ(done->text, QStringLiteral("Data byla úspěšně zálohována!"));
    EXPECT_EQ(done->icon, QStringLiteral("inform.ico"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo!"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(
        values(FileId::ADR_DAT, maint::pathIn(backupDir(), QStringLiteral("ADR_DAT.TPS")), "KOD"),
        (std::vector<long long>{7, 8}));
    EXPECT_EQ(programEnded, 0); // a backup changes nothing: the program goes on
    EXPECT_EQ(maint::startingBackupPath(), backupDir() + QStringLiteral("/"));
}

// Damages every page after the first of record file `name` in the working directory.
void damage(const QString& name)
{
    // Works on the file in the current directory. The file must exceed 4096 bytes so at least one
    // byte is overwritten; the ASSERTs return only from this helper, which is why callers wrap it
    // in ASSERT_NO_FATAL_FAILURE.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 4096);
    f.seek(4096); // every page after the first: schema, records and keys
    f.write(QByteArray(size - 4096, '\x5a'));
}

std::map<QString, QByteArray> bytesIn(const QString& dir)
{
    // Maps each file name to its whole content so that directories compare in one step; .lck files
    // are skipped and files that fail to open are left out.
    std::map<QString, QByteArray> all;
    for (const QString& n : filesIn(dir)) {
        if (n.endsWith(QStringLiteral(".lck")))
            continue;
        QFile f(maint::pathIn(dir, n));
        if (f.open(QIODevice::ReadOnly))
            all[n] = f.readAll();
    }
    return all;
}

// A first complete backup is made while TEXTY is intact. After more data and the damage, the
// window's backup names TEXTY.TPS in a STOP dialog, and the target directory must still equal the
// first backup byte for byte.
TEST_F(Backup, AFailedCopyIsReportedAsAFailureAndLeavesThePreviousBackup)
{
    add(FileId::TEXTY, {{{"KOD", 1}}, {{"KOD", 2}}});
    ASSERT_TRUE(maint::backupData(backupDir()).complete());
    const auto previous = bytesIn(backupDir());
    add(FileId::ADR_DAT, {{{"KOD", 7}}});
    ASSERT_NO_FATAL_FAILURE(damage(QStringLiteral("TEXTY.TPS")));
    start(QStringLiteral("Zalohovani_dat"), maint::Zalohovani_dat);
    const int w = window(QStringLiteral("Zálohování dat"));
    gui.type(w, QStringLiteral("Zálohovat do:"), backupDir());
    gui.press(w, QStringLiteral("Start"));
    const auto failed = dialog();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, QStringLiteral(" Zálohování se nezdařilo: při zálohování souboru "
                                           "TEXTY.TPS vznikla chyba.\n Záloha nebyla provedena, "
                                           "předchozí záloha v cílovém adresáři zůstala beze "
                                           "změny."));
    EXPECT_EQ(failed->icon, QStringLiteral("STOP.ICO"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba!"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(bytesIn(backupDir()), previous);
}

// A backup killed after each of its copies and at each step of putting them in place: the
// backup directory then holds the previous backup, which its check passes and a restore takes
// back, or the new one whole. Without the recovery, a half-moved set never passes the check.
TEST_F(Backup, KilledAnywhereItLeavesThePreviousBackupOrTheNewOne)
{
    // The first backup holds one ADR_DAT value, 1; adding 2 afterwards makes the new backup {1,
    // 2}, so the two outcomes can be told apart by their values.
    add(FileId::ADR_DAT, {{{"KOD", 1}}});
    const QString first = maint::pathIn(backupDir(), QStringLiteral("first"));
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(maint::backupData(first).complete());
    add(FileId::ADR_DAT, {{{"KOD", 2}}});
    dict::closeThreadFiles();
    const auto previous = bytesIn(first);
    const auto copies = static_cast<int>(maint::backupNames().size());

    struct Kill {
        int copy = 0; // die after this many copies (0: not during the copies)
        int step = 0; // die at this step of putting them in place
    };
    std::vector<Kill> kills;
    // Copy kills: the progress callback exits with status 9 once that many copies are done.
    for (int c = 1; c <= copies; ++c)
        kills.push_back({c, 0});
    // Step kills go up to 2 * (copies + 1) + (copies + 1) + 3; were there 30 names, that is 2 * 31
    // + 31 + 3 = 96 cases.
    for (int k = 1; k <= 2 * (copies + 1) + (copies + 1) + 3; ++k)
        kills.push_back({0, k});
    int outcomes[2] = {0, 0};
    for (const Kill& kill : kills) {
        SCOPED_TRACE(::testing::Message() << "copy " << kill.copy << ", step " << kill.step);
        const QString dir = maint::pathIn(backupDir(), QStringLiteral("case"));
        QDir(dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir));
        // Each case starts from a fresh copy of the previous backup's bytes.
        for (const auto& [name, bytes] : previous) {
            QFile f(maint::pathIn(dir, name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // died is 9 when the run was killed and 0 when it ran to the end; an unkilled run ends the
        // loop, so no later step is tried.
        const int died = dyingAt(kill.step, [&] {
            return maint::backupData(dir,
                                     [&](int done) {
                                         if (done == kill.copy)
                                             ::_exit(9);
                                     })
                .complete();
        });
        ASSERT_TRUE(died == 9 || died == 0) << died;

        // As a restore that cannot put the directory back would see it.
        QString problem;
        // Before any recovery, a directory whose contents list reads and verifies must be one
        // whole set: first's list verifies it exactly when ADR_DAT holds a single value. A set
        // that does not verify must have left zaloha.journal behind.
        const auto list = maint::BackupManifest::read(dir, &problem);
        const bool passes = problem.isEmpty() && list && list->verify(dir).isEmpty();
        if (passes)
            EXPECT_EQ(
                list->verify(first).isEmpty(),
                values(FileId::ADR_DAT, maint::pathIn(dir, QStringLiteral("ADR_DAT.TPS")), "KOD")
                        ->size() == 1);
        else
            EXPECT_TRUE(QFile::exists(maint::pathIn(dir, QStringLiteral("zaloha.journal"))));

        // As the restore sees it: put back, then checked.
        maint::RestoreData restore(dir);
        const maint::BackupCheck check = restore.checkBackup();
        EXPECT_EQ(check.kind, maint::BackupCheck::Good) << check.text.toStdString();
        const auto now = bytesIn(dir);
        const auto kept =
            values(FileId::ADR_DAT, maint::pathIn(dir, QStringLiteral("ADR_DAT.TPS")), "KOD");
        ASSERT_TRUE(kept);
        if (now == previous)
            ++outcomes[0];
        else if (*kept == std::vector<long long>{1, 2})
            ++outcomes[1];
        else
            ADD_FAILURE() << "neither the previous backup nor the new one";
        if (died == 0)
            break;
    }
    // Every copy kill plus at least one step kill must end on the previous backup, so outcomes[0]
    // is above copies.
    EXPECT_GT(outcomes[0], copies);
    EXPECT_GE(outcomes[1], 2); // killed while cleaning up, and not killed at all
}

TEST_F(Backup, AWrongPathOrTheDataDirectoryIsRefusedAndNothingIsCopied)
{
    struct Case {
        QString path;
        QString expected;
    };
    // A missing directory, a file and the data directory itself. Each gets a STOP dialog, the
    // window stays open for another try, and Konec closes it.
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
    // No path wrote anything to the backup directory and no data file changed.
    EXPECT_TRUE(filesIn(backupDir()).isEmpty());
    EXPECT_EQ(dataFiles(), before);
}

TEST_F(Backup, ADamagedDataFileCountsAsAFailedCopy)
{
    add(FileId::TEXTY, {{{"KOD", 1}}, {{"KOD", 2}}});
    ASSERT_NO_FATAL_FAILURE(damage(QStringLiteral("TEXTY.TPS")));
    // A direct call gives one result per backup name with an error only for TEXTY.TPS, which
    // failedNames reports alone; the target then holds no files at all.
    const maint::BackupResult r = maint::backupData(backupDir());
    ASSERT_EQ(r.files.size(), maint::backupNames().size());
    for (const maint::CopyResult& c : r.files)
        EXPECT_EQ(c.error != 0, c.name == QStringLiteral("TEXTY.TPS")) << c.name.toStdString();
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.failedNames(), QStringLiteral("TEXTY.TPS"));
    EXPECT_TRUE(filesIn(backupDir()).isEmpty()); // no half set: nothing at all
}

} // namespace
} // namespace tvx::testing
