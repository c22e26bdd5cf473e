// Checking a data directory: sound files, missing ones, damaged ones, files of another
// layout, archives of earlier years, rebuilding, and the repair program's command line.

#include "dict/FileCheck.h"

#include "DataDir.h"
#include "FileCases.h"
#include "dict/Record.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/SqliteFile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <map>
#include <sqlite3.h>

namespace tvx::dict {
namespace {

using FileCheck = DataDir;

// Creates every file of the dictionary in the working directory (the two the program cannot
// create as the installation would) and puts two invoices, one without a customer, into
// the invoice file.
void makeDataDirectory()
{
    // Files marked not creatable are installed first. Then every file must open, and the label
    // names the one that fails.
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        if (!decl(id).creatable) {
            ASSERT_EQ(installFile(id), 0);
        }
        ASSERT_EQ(openFile(id), 0) << decl(id).label;
    }
    // The thread's open invoice file; Record gives access by name to its record buffer.
    RecordFile& f = threadFile(FileId::FAK_DAT);
    Record rec(f.declaration(), f.record());
    for (int n : {1, 2}) {
        // The buffer is cleared before each invoice, so nothing of the first carries into the
        // second.
        f.clearRecord();
        ASSERT_EQ(rec["FAK:CISLO"].setInt(n), FieldStatus::Ok);
        // Invoice 1 gets an accented customer name and invoice 2 an empty one.
        ASSERT_EQ(rec["FAK:ODBERATEL"].setText(n == 1 ? QStringLiteral("Žák") : QString()),
                  FieldStatus::Ok);
        ASSERT_EQ(f.add(), 0);
    }
    // Every thread file is closed before any check opens the directory.
    closeThreadFiles();
}

// Indexes the reports by disk name. A later report with the same name replaces an earlier one.
std::map<std::string, FileReport> byName(const std::vector<FileReport>& reports)
{
    std::map<std::string, FileReport> out;
    for (const FileReport& r : reports)
        out[r.diskName] = r;
    return out;
}

TEST_F(FileCheck, SoundDirectoryWithAnArchiveOfAnEarlierYear)
{
    makeDataDirectory();
    // A copy of the item file under a lowercase archive name. The check must still tell that it
    // has the POL_DAT layout.
    ASSERT_TRUE(QFile::copy(QStringLiteral("POL_DAT.TPS"), QStringLiteral("pol_dat03.tps")));

    // false means check without rebuilding. The rebuild test passes true.
    const auto reports = checkDirectory(path(), false);
    // One report for each file of the table, plus one for the archive.
    ASSERT_EQ(reports.size(), std::size(cases::fileCases) + 1); // every file and the archive
    for (const FileReport& r : reports)
        EXPECT_TRUE(r.sound) << r.diskName << ": " << r.verdict.toStdString();
    const auto m = byName(reports);
    EXPECT_EQ(m.at("FAK_DAT.TPS").records, 2);
    EXPECT_EQ(m.at("pol_dat03.tps").label, "POL_DAT");
    EXPECT_EQ(m.at("SKLADY_D.TPS").label, "SKLADY_DAT");
    // The report line is the disk name, the record count and the verdict, separated by spaces.
    EXPECT_TRUE(
        formatReport(m.at("FAK_DAT.TPS"))
            .contains(QRegularExpression(QStringLiteral("^FAK_DAT.TPS +záznamů +2  v pořádku$"))));
}

TEST_F(FileCheck, MissingFilesAreSoundOnlyWhenTheProgramCreatesThem)
{
    // In an empty directory, every file is reported missing. Only USER_DAT and TARVENIX, the two
    // rows with creatable false, are not sound.
    const auto m = byName(checkDirectory(path(), false));
    ASSERT_EQ(m.size(), std::size(cases::fileCases));
    for (const auto& [name, r] : m) {
        EXPECT_FALSE(r.present) << name;
        EXPECT_EQ(r.sound, name != "USER_DAT.TPS" && name != "TARVENIX.TPS") << name;
    }
}

TEST_F(FileCheck, DamagedAndForeignFilesAreReported)
{
    makeDataDirectory();
    {
        // 4096 bytes of 'x' replace the address file. Its verdict is expected to begin with "chyba
        // 36".
        QFile garbage(QStringLiteral("ADR_DAT.TPS"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(4096, 'x'));
    }
    {
        // A units file written by a program with a wider unit name.
        FileDecl other = decl(FileId::MJ_DAT);
        // Field 1 grows by 2 bytes and the record size by the same 2, so the layout stays
        // contiguous. A file recreated with this layout is expected to give "chyba 47".
        other.fields[1].size = 5;
        other.recordSize += 2;
        ASSERT_TRUE(QFile::remove(QStringLiteral("MJ_DAT.TPS")));
        auto f = makeSqliteFile(other);
        ASSERT_EQ(f->create(), 0);
    }
    // A folder where a file the program creates on first use should be: it can be neither
    // opened nor created, so it is no missing file but a fault.
    ASSERT_TRUE(QFile::remove(QStringLiteral("VIZ_DAT.TPS")));
    // A directory now stands where the file was.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("VIZ_DAT.TPS")));
    const auto m = byName(checkDirectory(path(), false));
    EXPECT_FALSE(m.at("VIZ_DAT.TPS").sound);
    EXPECT_EQ(m.at("VIZ_DAT.TPS").verdict, QStringLiteral("na místě souboru je adresář"));
    EXPECT_FALSE(m.at("ADR_DAT.TPS").sound);
    EXPECT_TRUE(m.at("ADR_DAT.TPS").verdict.startsWith(QStringLiteral("chyba 36")))
        << m.at("ADR_DAT.TPS").verdict.toStdString();
    EXPECT_FALSE(m.at("MJ_DAT.TPS").sound);
    EXPECT_TRUE(m.at("MJ_DAT.TPS").verdict.startsWith(QStringLiteral("chyba 47")))
        << m.at("MJ_DAT.TPS").verdict.toStdString();
    // An untouched file is still reported sound next to the faulty ones.
    EXPECT_TRUE(m.at("KAT_DAT.TPS").sound);
}

TEST_F(FileCheck, RebuildKeepsTheRecords)
{
    makeDataDirectory();
    // true rebuilds the files. Afterwards every report must be sound and both invoices must
    // remain.
    const auto m = byName(checkDirectory(path(), true));
    for (const auto& [name, r] : m)
        EXPECT_TRUE(r.sound) << name << ": " << r.verdict.toStdString();
    EXPECT_EQ(m.at("FAK_DAT.TPS").records, 2);
}

// Runs `sql` on the record file `name` of the working directory with plain SQLite.
void rawSql(const char* name, const char* sql)
{
    // Opens the file directly, outside the program's record layer. Failures are reported through
    // gtest asserts, which is why the function returns void.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(name, &db), SQLITE_OK);
    sqlitedb::registerCollations(db); // the keys' collations, for changes that touch an index
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(FileCheck, AnAmountChangedBehindTheProgramsBackIsNamedWithItsRecord)
{
    makeDataDirectory();
    // One digit of the second invoice's amount, as a damaged disk or another program leaves it:
    // the value still reads as an amount.
    rawSql("FAK_DAT.TPS", "UPDATE FAK_DAT SET CASTKA = 0.01 WHERE pos = 2");
    // Only record 2 is named as damaged, by its position. The item file next to it stays sound.
    const auto m = byName(checkDirectory(path(), false));
    const FileReport& r = m.at("FAK_DAT.TPS");
    EXPECT_FALSE(r.sound);
    EXPECT_EQ(r.damaged, std::vector<std::int64_t>{2});
    EXPECT_EQ(r.verdict, QStringLiteral("záznam 2: obsah nesouhlasí s kontrolním součtem"));
    EXPECT_TRUE(m.at("POL_DAT.TPS").sound);
}

TEST_F(FileCheck, AFileWrittenBeforeChecksumsPassesAndARebuildSumsItsRecords)
{
    makeDataDirectory();
    // Dropping the sum column leaves the file as it was written before checksums, so both records
    // count as unsummed.
    rawSql("FAK_DAT.TPS", "ALTER TABLE FAK_DAT DROP COLUMN tvx_sum");
    FileReport r = checkFile(decl(FileId::FAK_DAT), "FAK_DAT.TPS", false);
    EXPECT_TRUE(r.sound) << r.verdict.toStdString();
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.unsummed, 2);
    EXPECT_TRUE(r.verdict.startsWith(QStringLiteral("v pořádku (2 záznamů zatím bez")))
        << r.verdict.toStdString();

    // A rebuild sums the records, so unsummed drops to 0 and the verdict is the plain one.
    r = checkFile(decl(FileId::FAK_DAT), "FAK_DAT.TPS", true);
    EXPECT_TRUE(r.sound) << r.verdict.toStdString();
    EXPECT_EQ(r.unsummed, 0);
    EXPECT_EQ(r.verdict, QStringLiteral("v pořádku"));
}

// ---- The repair program ---------------------------------------------------------------

struct RepairRun {
    int exitCode;
    QString out;
};

RepairRun repair(const QStringList& args)
{
    QProcess p;
    // REPAIR_EXE is the path given at build time. Waiting is limited to 120000 ms, that is two
    // minutes.
    p.start(QStringLiteral(REPAIR_EXE), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    // Only standard output is captured and checked.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

TEST_F(FileCheck, RepairDescribesEveryFileWithItsRecordSize)
{
    const RepairRun r = repair({QStringLiteral("--describe")});
    EXPECT_EQ(r.exitCode, 0);
    std::map<std::string, int> sizes;
    // Captures the label in group 1 and the record size in group 3 from each file's header line.
    const QRegularExpression head(
        QStringLiteral("^(\\S+)  disk (\\S+)  prefix \\S+  záznam (\\d+) bajtů"));
    for (const QString& line : r.out.split(QLatin1Char('\n'))) {
        const auto m = head.match(line);
        if (m.hasMatch())
            sizes[m.captured(1).toStdString()] = m.captured(3).toInt();
    }
    // One header per file, and each size must match its row in fileCases.
    ASSERT_EQ(sizes.size(), std::size(cases::fileCases));
    for (const cases::FileCase& c : cases::fileCases)
        EXPECT_EQ(sizes[c.label], c.recordSize) << c.label;
    // A descending component appears with its '-' in the key line.
    EXPECT_TRUE(r.out.contains(QStringLiteral("klíč SET:KeyRok (-SET:UCETNI_ROK) jedinečný")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("SIN:POZNÁMKA")));
}

TEST_F(FileCheck, RepairDescribesTheTableAndColumnOfEveryField)
{
    const RepairRun r = repair({QStringLiteral("--describe")});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* text :
         {"ADR_DAT  disk ADR_DAT.TPS", "    tabulka ADR_DAT, sloupec na každou položku",
          "sloupec ADR_DAT.KOD INTEGER", "sloupec ADR_DAT.NAZEV TEXT",
          "sloupec SOU2_DAT.MNOZSTVI REAL", "sloupec SOU2_DAT.INV_KDY TEXT",
          "sloupec SKL_IN.POZNÁMKA TEXT", "    tabulka tvx_rec, záznamy zapečetěné"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(text))) << text;
}

TEST_F(FileCheck, RepairExitsWithZeroOnlyWhenEverythingIsSound)
{
    makeDataDirectory();
    RepairRun r = repair({path()});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    // A sound directory gives exit code 0 and one output line per file.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), qsizetype(std::size(cases::fileCases)));

    {
        QFile garbage(QStringLiteral("ADR_DAT.TPS"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(4096, 'x'));
    }
    r = repair({path()});
    // A damaged file gives exit code 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("chyba 36: Poškozený datový soubor")))
        << r.out.toStdString();

    // A record whose amount was changed by another program is named with its file.
    rawSql("FAK_DAT.TPS", "UPDATE FAK_DAT SET CASTKA = CASTKA + 1 WHERE pos = 1");
    // The record changed to CASTKA+1 is named by position 1 on the invoice file's line. The
    // multiline option lets ^ and $ match that single line.
    r = repair({path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QRegularExpression(
        QStringLiteral(
            "^FAK_DAT.TPS +záznamů +2  záznam 1: obsah nesouhlasí s kontrolním součtem$"),
        QRegularExpression::MultilineOption)))
        << r.out.toStdString();

    ASSERT_TRUE(QFile::remove(QStringLiteral("ADR_DAT.TPS")));
    ASSERT_TRUE(QFile::remove(QStringLiteral("TARVENIX.TPS")));
    // After both files are removed, even a rebuild still reports TARVENIX missing, because it is
    // not creatable, so the exit code stays 1.
    r = repair({QStringLiteral("--rebuild"), path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.out.contains(QRegularExpression(QStringLiteral("TARVENIX.TPS +záznamů +-  chybí\n"))))
        << r.out.toStdString();

    // No argument, or a directory that does not exist, gives exit code 2, apart from the 1 used
    // for faulty files.
    EXPECT_EQ(repair({}).exitCode, 2);
    EXPECT_EQ(repair({path() + QStringLiteral("/nothing")}).exitCode, 2);
}

} // namespace
} // namespace tvx::dict
