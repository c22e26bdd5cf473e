// Copies of a record file damaged in many ways are opened, read in every order to the end, looked
// up, verified and added to, each in a child process: no crash, no endless read, only the
// file errors' own codes.

#include "files_fixture.h"
#include "runtime/files/ColumnText.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx {
namespace {

using namespace testfiles;

// Codes a damaged file may give; anything else (or a crash or a hang) is a fault.
const std::set<int> CleanCodes = {NoError,           RecordNotAvailable,    RecordNotFound,
                                  InvalidDataFile,   FileNotOpen,           DuplicateKey,
                                  KeysMustBeRebuilt, InvalidFileDeclaration};

// Opens the file through SQLite directly, outside the file layer, and runs every statement in sql.
// A failed open or statement stops the calling test through the assertion and shows SQLite's
// message.
void rawSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The program's text keys, so that the index can be written to.
    sqlite3_create_collation(
        db, "TVXCI", SQLITE_UTF8, nullptr, [](void*, int la, const void* a, int lb, const void* b) {
            return columntext::compareUtf8({static_cast<const char*>(a), static_cast<size_t>(la)},
                                           {static_cast<const char*>(b), static_cast<size_t>(lb)},
                                           true);
        });
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Makes the entry of record 5 in the index of names hold another text than the record: the
// index is made over the other text, then the record is put back while the index is declared
// over another column (so SQLite leaves it alone).
void damageOneKeyEntry(const std::string& path)
{
    // This connection builds the index while row 5 holds 'Zzz', so the index entry holds 'Zzz'. It
    // then rewrites the stored schema text so that the index seems to cover POZN.
    rawSql(path, "DROP INDEX tvx_key_1; UPDATE ADR_DAT SET NAZEV = 'Zzz' WHERE pos = 5;"
                 "CREATE INDEX tvx_key_1 ON ADR_DAT(\"NAZEV\" COLLATE TVXCI);"
                 "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, "
                 "'\"NAZEV\"', '\"POZN\"') WHERE name = 'tvx_key_1'");
    // A fresh connection reads the edited schema, so this UPDATE of NAZEV leaves the entry at
    // 'Zzz'. The schema text is then turned back to NAZEV, and only that one entry disagrees with
    // its row.
    rawSql(path, "UPDATE ADR_DAT SET NAZEV = 'Jméno 0000050' WHERE pos = 5;"
                 "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, "
                 "'\"POZN\"', '\"NAZEV\"') WHERE name = 'tvx_key_1'");
}

// Everything a program does with a file, each result checked; the exit code counts the
// results that were no clean code.
int useTheFile(const std::string& path)
{
    alarm(20); // a read that never ends is ended here, and the parent sees it
    int bad = 0;
    // Returns rc unchanged so that it can be tested inline, as open is below. Each code outside
    // CleanCodes is printed with the driver's text and counted.
    auto check = [&bad](const char* what, int rc) {
        if (CleanCodes.count(rc) == 0) {
            std::fprintf(stderr, "%s gave %d: %s\n", what, rc,
                         fileerrors::driverText().toStdString().c_str());
            ++bad;
        }
        return rc;
    };
    auto f = makeSqliteFile(adrDecl(path));
    // A file that will not open ends the run here. A clean refusal such as InvalidDataFile counts
    // nothing, and no further call is made on the unopened file.
    if (check("open", f->open()) != 0)
        return bad;
    const int keys = static_cast<int>(f->declaration().keys.size());
    // Key -1 stands for record order. Each order is read forward and then backward until the first
    // nonzero code, and that code is checked, so with k keys 2(k+1) passes run.
    for (int key = -1; key < keys; ++key) {
        for (int dir : {+1, -1}) {
            check("set", key < 0 ? f->setRecordOrder() : f->set(key));
            int rc;
            while ((rc = dir > 0 ? f->next() : f->previous()) == 0) {
            }
            check("read", rc);
        }
    }
    // Looks up the names key with the text that damageOneKeyEntry puts back into a record. It then
    // moves to position 7, verifies, and adds number 100000, beyond the 300 numbers SetUp wrote.
    f->clearRecord();
    setText(*f, Nazev, QStringLiteral("Jméno 0000050"));
    check("get", f->get(KeyNazev));
    check("position", f->getPosition(7));
    check("verify", f->verify());
    f->clearRecord();
    setLong(*f, Cislo, 100000);
    check("add", f->add());
    check("close", f->close());
    return bad;
}

class files_Damage : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string original = dir.filePath(QStringLiteral("ORIGINAL.TPS")).toStdString();
    std::string copy = dir.filePath(QStringLiteral("ADR_DAT.TPS")).toStdString();

    void SetUp() override
    {
        // Each test starts from this clean file and damages only byte copies of it.
        auto f = makeSqliteFile(adrDecl(original));
        ASSERT_EQ(f->create(), 0);
        ASSERT_EQ(f->open(), 0);
        for (int i = 1; i <= 300; ++i) {
            f->clearRecord();
            setLong(*f, Cislo, i);
            char name[32];
            // No name repeats. 1009 is prime and 7919 is no multiple of it, so i from 1 to 300
            // gives 300 different remainders. For example, i = 1 gives 7919 % 1009 = 856, which
            // becomes "Jméno 0000856".
            std::snprintf(name, sizeof name, "Jméno %07d", (i * 7919) % 1009);
            setText(*f, Nazev, QString::fromUtf8(name));
            setText(*f, Mesto, i % 3 == 0 ? QStringLiteral("Brno") : QStringLiteral("Plzeň"));
            setLong(*f, Datum, i % 4 == 0 ? 0 : 80000 + i);
            setDecimal(*f, Castka, i % 2 == 0 ? "12.50" : "-3");
            ASSERT_EQ(f->add(), 0);
        }
        ASSERT_EQ(f->close(), 0);
    }

    QByteArray originalBytes() const
    {
        QFile in(QString::fromStdString(original));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    void writeCopy(const QByteArray& bytes) const
    {
        // The old copy and its .lck are removed first, so nothing left from the previous case is
        // read together with the new bytes.
        QFile::remove(QString::fromStdString(copy));
        QFile::remove(QString::fromStdString(copy + ".lck"));
        QFile out(QString::fromStdString(copy));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Runs useTheFile() on the copy in a child process and reports how it ended.
    void expectCleanEnd(const std::string& what) const
    {
        SCOPED_TRACE(what);
        // Text still waiting in stdio buffers is written out before fork, so the child does not
        // carry a copy of it.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The count is capped at 100 because only the low eight bits of an exit status reach
        // waitpid. _exit keeps the child from running the parent's exit handlers.
        if (child == 0)
            _exit(std::min(useTheFile(copy), 100));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // SIGALRM means the alarm set in useTheFile fired, so some read loop did not end. Any
        // other signal is reported by its number.
        if (WIFSIGNALED(status))
            ADD_FAILURE() << (WTERMSIG(status) == SIGALRM ? "the reads never ended"
                                                          : "the child died of signal ")
                          << WTERMSIG(status);
        else
            EXPECT_EQ(WEXITSTATUS(status), 0) << "results that were no clean code";
    }
};

TEST_F(files_Damage, RandomBytesRunsAndTruncationsEndCleanly)
{
    const QByteArray bytes = originalBytes();
    std::mt19937 random(20261213);
    auto offset = [&] {
        return std::uniform_int_distribution<int>(0, static_cast<int>(bytes.size()) - 1)(random);
    };
    for (int i = 0; i < 40; ++i) {
        QByteArray damaged = bytes;
        for (int n = 0; n < 8; ++n)
            damaged[offset()] = static_cast<char>(random() & 0xff);
        writeCopy(damaged);
        expectCleanEnd("random bytes " + std::to_string(i));
    }
    for (int i = 0; i < 20; ++i) {
        QByteArray damaged = bytes;
        const int at = offset();
        // The run is 1 to 600 bytes long but is clipped at the file's end. For example, 10 bytes
        // before the end, a drawn 300 becomes 10. Even cases write zeros and odd cases write 0xff.
        const int length =
            std::min(static_cast<int>(random() % 600) + 1, static_cast<int>(damaged.size()) - at);
        damaged.replace(at, length, QByteArray(length, i % 2 == 0 ? '\0' : '\xff'));
        writeCopy(damaged);
        expectCleanEnd("a run of bytes " + std::to_string(i));
    }
    for (int i = 1; i <= 10; ++i) {
        // The copy keeps i/11 of the bytes. For a 22000-byte file, i = 1 keeps 2000 bytes and i =
        // 10 keeps 20000, so the whole file is never written.
        writeCopy(bytes.left(static_cast<int>(bytes.size() * i / 11)));
        expectCleanEnd("truncated to " + std::to_string(i) + "/11");
    }
}

TEST_F(files_Damage, DamagedKeysBookkeepingAndColumnsEndCleanly)
{
    // The first case builds tvx_key_1 over MESTO and then relabels it as over NAZEV, so every
    // entry of the names key holds a town.
    const std::pair<const char*, std::string> cases[] = {
        {"a key's entries hold another column's texts",
         "DROP INDEX tvx_key_1; CREATE INDEX tvx_key_1 ON ADR_DAT(\"MESTO\" COLLATE TVXCI);"
         "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, '\"MESTO\"', "
         "'\"NAZEV\"') WHERE name = 'tvx_key_1'"},
        {"a bookkeeping row without a name",
         "UPDATE tvx_meta SET name = NULL WHERE name = 'format'"},
        {"a bookkeeping value that is NULL",
         "UPDATE tvx_meta SET value = NULL WHERE name = 'keys'"},
        {"bookkeeping without its layout", "DELETE FROM tvx_meta WHERE name = 'layout'"},
        {"no bookkeeping", "DROP TABLE tvx_meta"},
        {"a column missing", "ALTER TABLE ADR_DAT DROP COLUMN POZN"},
        {"a column renamed", "ALTER TABLE ADR_DAT RENAME COLUMN MESTO TO OBEC"},
        {"a column of another type",
         "CREATE TABLE t AS SELECT * FROM ADR_DAT; DROP TABLE ADR_DAT; ALTER TABLE t RENAME TO "
         "ADR_DAT"},
        {"texts where numbers belong", "UPDATE ADR_DAT SET CASTKA = 'x' WHERE pos % 7 = 0"},
    };
    const QByteArray bytes = originalBytes();
    for (const auto& [what, sql] : cases) {
        // Each case starts from the undamaged bytes, so the damage from one case never adds to the
        // next.
        writeCopy(bytes);
        rawSql(copy, sql);
        expectCleanEnd(what);
    }
    writeCopy(bytes);
    damageOneKeyEntry(copy);
    expectCleanEnd("one key entry's text differs from its record");
}

TEST_F(files_Damage, AKeyWhoseEntryDisagreesWithItsRecordEndsReadsAndVerifyNamesTheKey)
{
    writeCopy(originalBytes());
    damageOneKeyEntry(copy);
    auto f = makeSqliteFile(adrDecl(copy));
    ASSERT_EQ(f->open(), 0);
    ASSERT_EQ(f->set(KeyNazev), 0);
    int rc;
    int read = 0;
    // The cap keeps a loop that never ends from hanging the test. The file has 300 records, so
    // reads that end properly stay within 300.
    while ((rc = f->next()) == 0 && read < 100000)
        ++read;
    EXPECT_TRUE(rc == RecordNotAvailable || rc == InvalidDataFile) << rc;
    EXPECT_LE(read, 300);
    // The damage must show as InvalidDataFile, and the driver text must name the damaged key.
    EXPECT_EQ(f->verify(), InvalidDataFile);
    EXPECT_TRUE(fileerrors::driverText().contains(QStringLiteral("KeyNazev")))
        << fileerrors::driverText().toStdString();
    ASSERT_EQ(f->close(), 0);
    // build runs on the closed file. The open and verify after it show that the rebuilt index
    // agrees with the records again.
    EXPECT_EQ(f->build(), 0) << "rebuilding the keys repairs it";
    ASSERT_EQ(f->open(), 0);
    EXPECT_EQ(f->verify(), 0);
}

TEST_F(files_Damage, LeftoverSuperJournalsGoAtOpenUnlessAJournalMayNeedThem)
{
    // A leftover with the copy's name plus "-mj" and hex digits. In one pass a journal of another
    // file, FAK_DAT.TPS, lies in the same folder.
    const QString mj = QString::fromStdString(copy) + QStringLiteral("-mj0A1B2C3D");
    const QString otherJournal = dir.filePath(QStringLiteral("FAK_DAT.TPS-journal"));
    for (const bool journalBeside : {true, false}) {
        SCOPED_TRACE(journalBeside ? "a journal beside" : "no journal");
        writeCopy(originalBytes());
        for (const QString& name : {mj, otherJournal}) {
            QFile f(name);
            if (name == mj || journalBeside) {
                // Opening for writing only creates an empty file. Nothing is written to it.
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        auto f = makeSqliteFile(adrDecl(copy));
        ASSERT_EQ(f->open(), 0);
        // Open removes the leftover only when no journal lies beside it.
        EXPECT_EQ(QFile::exists(mj), journalBeside);
        ASSERT_EQ(f->close(), 0);
        // Both files are removed so the next pass starts only with what it creates.
        QFile::remove(mj);
        QFile::remove(otherJournal);
    }
}

} // namespace
} // namespace tvx
