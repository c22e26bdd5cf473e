// Record checksums: every way of writing a record sums it, a value changed behind the program's
// back is named by the check, and files made before records had checksums keep working.

#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tvx {
namespace {

using namespace testfiles;

// Runs `sql` on the file with plain SQLite, as another program or a damaged disk would.
void rawSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlitedb::registerCollations(db); // the keys' collations, for changes that touch an index
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The first value `sql` gives, as text ("" for NULL or no row).
std::string rawText(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Changes one byte of the bytes a record keeps beside its columns.
void flipRawByte(const std::string& path, std::int64_t pos, int offset)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_blob* blob = nullptr;
    ASSERT_EQ(sqlite3_blob_open(db, "main", "ADR_DAT", "tvx_raw", pos, 1, &blob), SQLITE_OK)
        << sqlite3_errmsg(db);
    char b = 0;
    ASSERT_EQ(sqlite3_blob_read(blob, &b, 1, offset), SQLITE_OK);
    b = static_cast<char>(b ^ 0x01);
    ASSERT_EQ(sqlite3_blob_write(blob, &b, 1, offset), SQLITE_OK);
    sqlite3_blob_close(blob);
    sqlite3_close(db);
}

class files_Checksum : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("ADR_DAT.TPS")).toStdString();

    std::unique_ptr<RecordFile> make() { return makeSqliteFile(adrDecl(path)); }

    // A created file holding records 1 to 3, left closed.
    void SetUp() override
    {
        auto f = make();
        ASSERT_EQ(f->create(), 0);
        ASSERT_EQ(f->open(), 0);
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(add(*f, i, "12.50"), 0);
        ASSERT_EQ(f->close(), 0);
    }

    static int add(RecordFile& f, int cislo, const char* castka)
    {
        f.clearRecord();
        setLong(f, Cislo, cislo);
        setText(f, Nazev, QStringLiteral("Jméno %1").arg(cislo));
        setDecimal(f, Castka, castka);
        return f.add();
    }

    // What the check finds in the file, opened for reading only.
    RecordSumCheck check()
    {
        auto f = make();
        RecordSumCheck found;
        EXPECT_EQ(f->open(openmode::ReadOnly | openmode::DenyNone), 0)
            << fileerrors::driverText().toStdString();
        EXPECT_EQ(checkRecordSums(*f, found), 0) << fileerrors::driverText().toStdString();
        f->close();
        return found;
    }

    bool hasSumColumn() const
    {
        return rawText(path, "SELECT count(*) FROM pragma_table_info('ADR_DAT') WHERE "
                             "name = 'tvx_sum'") == "1";
    }
};

using Positions = std::vector<std::int64_t>;

TEST_F(files_Checksum, EveryWayOfWritingSumsTheRecordAndAChangedByteIsNamed)
{
    struct Case {
        const char* name;
        // Writes a record of the open file and returns its position.
        std::function<std::int64_t(RecordFile&)> write;
        bool rawBytes = false; // the record keeps its bytes beside the columns
    };
    const Case cases[] = {
        {"add",
         [](RecordFile& f) -> std::int64_t {
             EXPECT_EQ(add(f, 4, "7.25"), 0);
             return f.position();
         }},
        {"put",
         [](RecordFile& f) -> std::int64_t {
             EXPECT_EQ(f.getPosition(2), 0);
             setDecimal(f, Castka, "99.99");
             EXPECT_EQ(f.put(), 0);
             return f.position();
         }},
        {"add in a transaction",
         [](RecordFile& f) -> std::int64_t {
             Transaction t;
             EXPECT_EQ(t.add(&f), 0);
             EXPECT_EQ(t.begin(2), 0);
             EXPECT_EQ(add(f, 4, "7.25"), 0);
             const std::int64_t pos = f.position();
             EXPECT_EQ(t.commit(), 0);
             return pos;
         }},
        {"put in a transaction",
         [](RecordFile& f) -> std::int64_t {
             Transaction t;
             EXPECT_EQ(t.add(&f), 0);
             EXPECT_EQ(t.begin(2), 0);
             EXPECT_EQ(f.getPosition(3), 0);
             setDecimal(f, Castka, "-1");
             EXPECT_EQ(f.put(), 0);
             EXPECT_EQ(t.commit(), 0);
             return 3;
         }},
        {"a record its columns cannot give back",
         [](RecordFile& f) -> std::int64_t {
             f.clearRecord();
             setLong(f, Cislo, 4);
             setDecimal(f, Castka, "7.25");
             f.record()[63] = 'x'; // behind the note's end: no column holds it
             EXPECT_EQ(f.add(), 0);
             return f.position();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // the same three records each time
        std::int64_t pos = 0;
        {
            auto f = make();
            ASSERT_EQ(f->open(), 0);
            pos = c.write(*f);
            ASSERT_EQ(f->close(), 0);
        }
        const std::string where = " WHERE pos = " + std::to_string(pos);
        ASSERT_EQ(rawText(path, "SELECT tvx_raw IS NOT NULL FROM ADR_DAT" + where),
                  c.rawBytes ? "1" : "0");
        RecordSumCheck found = check();
        EXPECT_EQ(found.damaged, Positions{});
        EXPECT_EQ(found.unsummed, 0);

        if (c.rawBytes)
            flipRawByte(path, pos, 49); // a digit of the amount
        else
            rawSql(path, "UPDATE ADR_DAT SET CASTKA = CASTKA + 0.01" + where);
        found = check();
        EXPECT_EQ(found.damaged, Positions{pos});
    }
}

TEST_F(files_Checksum, ChangesOfAnyColumnAndOfTheSumItselfAreNamed)
{
    const char* damage[] = {
        "UPDATE ADR_DAT SET NAZEV = 'Jméno 3' WHERE pos = 2",    // one letter of a text
        "UPDATE ADR_DAT SET CISLO = 5 WHERE pos = 2",            // a number
        "UPDATE ADR_DAT SET DATUM = '2020-01-01' WHERE pos = 2", // an empty date made a day
        "UPDATE ADR_DAT SET tvx_sum = tvx_sum + 1 WHERE pos = 2",
        "UPDATE ADR_DAT SET tvx_sum = 'x' WHERE pos = 2",
    };
    for (const char* sql : damage) {
        SCOPED_TRACE(sql);
        SetUp();
        rawSql(path, sql);
        EXPECT_EQ(check().damaged, Positions{2});
    }
}

TEST_F(files_Checksum, AFileMadeBeforeChecksumsOpensAsBeforeAndGetsThemWhenWrittenOrRebuilt)
{
    const std::string layout = rawText(path, "SELECT value FROM tvx_meta WHERE name = 'layout'");
    rawSql(path, "ALTER TABLE ADR_DAT DROP COLUMN tvx_sum");

    // Read only: the file is left as it is and every record is unsummed, no fault.
    auto reader = make();
    ASSERT_EQ(reader->open(openmode::ReadOnly | openmode::DenyNone), 0)
        << fileerrors::driverText().toStdString();
    ASSERT_EQ(reader->getPosition(2), 0);
    EXPECT_EQ(getLong(*reader, Cislo), 2);
    RecordSumCheck found;
    ASSERT_EQ(checkRecordSums(*reader, found), 0);
    EXPECT_EQ(found.damaged, Positions{});
    EXPECT_EQ(found.unsummed, 3);
    EXPECT_FALSE(hasSumColumn());

    // Opened for writing it gains the column; a record written is summed, the others wait.
    {
        auto f = make();
        ASSERT_EQ(f->open(), 0) << fileerrors::driverText().toStdString();
        EXPECT_TRUE(hasSumColumn());
        ASSERT_EQ(f->getPosition(2), 0);
        setDecimal(*f, Castka, "1.5");
        ASSERT_EQ(f->put(), 0);
        ASSERT_EQ(f->close(), 0);
    }
    // The open from before the column came reads on.
    ASSERT_EQ(reader->set(KeyCislo), 0);
    int read = 0;
    while (reader->next() == 0)
        ++read;
    EXPECT_EQ(read, 3);
    ASSERT_EQ(reader->close(), 0);
    found = check();
    EXPECT_EQ(found.damaged, Positions{});
    EXPECT_EQ(found.unsummed, 2);

    // A rebuild sums the rest, and does not take a damaged summed record for sound.
    rawSql(path, "UPDATE ADR_DAT SET CASTKA = 1.6 WHERE pos = 2");
    auto f = make();
    ASSERT_EQ(f->build(), 0) << fileerrors::driverText().toStdString();
    found = check();
    EXPECT_EQ(found.damaged, Positions{2});
    EXPECT_EQ(found.unsummed, 0);
    rawSql(path, "UPDATE ADR_DAT SET CASTKA = CASTKA + 1 WHERE pos = 1");
    EXPECT_EQ(check().damaged, (Positions{1, 2}));

    EXPECT_EQ(rawText(path, "SELECT value FROM tvx_meta WHERE name = 'layout'"), layout);
}

} // namespace
} // namespace tvx
