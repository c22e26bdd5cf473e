// The SQLite record-file driver within one process: key order, positioning, writes and their
// errors, damaged files, owner passwords, two opens of one file.

#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace tvx {
namespace {

using namespace testfiles;

// Unset members give 0, empty text and amount "0", so a case only spells out the fields its key
// sorts on.
struct Rec {
    int cislo = 0;
    const char* nazev = "";
    const char* mesto = "";
    int datum = 0;
    const char* castka = "0";
};

class files_Sqlite : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::string path(const char* name = "ADR_DAT.TPS") const
    {
        return dir.filePath(QString::fromUtf8(name)).toStdString();
    }

    // Only builds the driver object for the path; nothing is created or opened on disk.
    std::unique_ptr<RecordFile> make(const std::string& password = {},
                                     const char* name = "ADR_DAT.TPS")
    {
        return makeSqliteFile(adrDecl(path(name), password));
    }

    // A created and opened file holding `recs` in this order.
    std::unique_ptr<RecordFile> fileWith(const std::vector<Rec>& recs,
                                         const std::string& password = {})
    {
        // On failure, the driver's text is printed to show why create or open refused.
        auto f = make(password);
        EXPECT_EQ(f->create(), 0) << fileerrors::driverText().toStdString();
        EXPECT_EQ(f->open(), 0) << fileerrors::driverText().toStdString();
        // Records are added in vector order. Positions follow that order from 1, which later tests
        // rely on (getPosition(1) reads the first one added).
        for (const Rec& r : recs)
            EXPECT_EQ(add(*f, r), 0) << r.nazev;
        return f;
    }

    static int add(RecordFile& f, const Rec& r)
    {
        // Clearing first leaves POZN and any other field not set here empty, instead of keeping
        // the previous record's values.
        f.clearRecord();
        setLong(f, Cislo, r.cislo);
        setText(f, Nazev, QString::fromUtf8(r.nazev));
        setText(f, Mesto, QString::fromUtf8(r.mesto));
        setLong(f, Datum, r.datum);
        setDecimal(f, Castka, r.castka);
        return f.add();
    }

    // Names read with next() (dir +1) or previous() (dir -1) until the end.
    static std::vector<QString> walk(RecordFile& f, int dir)
    {
        std::vector<QString> out;
        // Reading stops at the first non-zero code. The expectations below make any stop other
        // than RecordNotAvailable with eof() set a failure.
        while ((dir > 0 ? f.next() : f.previous()) == 0)
            out.push_back(getText(f, Nazev));
        EXPECT_EQ(fileerrors::code(), RecordNotAvailable);
        EXPECT_TRUE(f.eof());
        return out;
    }

    static std::vector<QString> names(std::initializer_list<const char*> l)
    {
        std::vector<QString> out;
        for (const char* s : l)
            out.push_back(QString::fromUtf8(s));
        return out;
    }
};

struct OrderCase {
    const char* name;
    int key;
    std::vector<Rec> recs;
    std::vector<QString> expected; // by next(); previous() gives the reverse
};

TEST_F(files_Sqlite, KeyOrderForwardAndBackward)
{
    // The DATUM key is descending and leaves out the two records with date 0, giving 30, 20, 10 as
    // c, d, a. KeyMestoNazev puts the Brno group first with names descending (c, b, a), then Praha
    // (b, a). Amounts order as -10, -1.50, 0, 2.2, 2.25.
    const OrderCase cases[] = {
        {"case-insensitive Czech names",
         KeyNazev,
         {{1, "Sova"},
          {2, "Šídlo"},
          {3, "Cibulka"},
          {4, "Čáp"},
          {5, "adam"},
          {6, "Bednář"},
          {7, "cyril"},
          {8, "ČERNÝ"}},
         names({"adam", "Bednář", "Cibulka", "cyril", "Čáp", "ČERNÝ", "Sova", "Šídlo"})},
        {"descending key without empty values",
         KeyDatum,
         {{1, "a", "", 10}, {2, "b", "", 0}, {3, "c", "", 30}, {4, "d", "", 20}, {5, "e", "", 0}},
         names({"c", "d", "a"})},
        {"duplicates stay in record order",
         KeyNazev,
         {{1, "Novák", "x"}, {2, "Adam"}, {3, "novák", "y"}, {4, "NOVÁK"}, {5, "Zeman"}},
         names({"Adam", "Novák", "novák", "NOVÁK", "Zeman"})},
        {"ascending then descending component",
         KeyMestoNazev,
         {{1, "b", "Praha"},
          {2, "a", "Brno"},
          {3, "c", "Brno"},
          {4, "a", "Praha"},
          {5, "b", "Brno"}},
         names({"c", "b", "a", "b", "a"})},
        {"signed decimals",
         KeyCastka,
         {{1, "m1", "", 0, "-1.50"},
          {2, "z", "", 0, "0"},
          {3, "p", "", 0, "2.25"},
          {4, "m10", "", 0, "-10"},
          {5, "p2", "", 0, "2.2"}},
         names({"m10", "m1", "z", "p2", "p"})},
        {"unique key leaves out the empty number",
         KeyCislo,
         {{3, "c"}, {0, "nula"}, {1, "a"}, {2, "b"}},
         names({"a", "b", "c"})},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh file. create replaces the one the previous case closed.
        auto f = fileWith(c.recs);
        // After set(key), next() starts at the first record in key order and previous() at the
        // last.
        ASSERT_EQ(f->set(c.key), 0);
        EXPECT_EQ(walk(*f, +1), c.expected);
        ASSERT_EQ(f->set(c.key), 0);
        std::vector<QString> back(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(walk(*f, -1), back);
        // The close is needed before the next case's create, which refuses a file still open by a
        // handle.
        ASSERT_EQ(f->close(), 0);
    }
}

// Reads fetch records a batch at a time and go on after the last record read: in a key of
// several columns that is often inside a run of records equal in the first column, both ways
// and when the direction turns in the middle.
TEST_F(files_Sqlite, KeyOfSeveralColumnsReadsOnAcrossBatchesBothWays)
{
    // The key compares cities without regard to case, so Brno and BRNO records interleave by CISLO
    // within one group.
    const char* cities[] = {"Brno", "BRNO", "Praha", "Zlin"}; // the first two equal in the key
    std::vector<Rec> recs;
    std::vector<std::pair<QString, int>> expected;
    for (int i = 1; i <= 90; ++i) {
        // 97 is prime and 37 is not a multiple of it, so i = 1 … 90 gives 90 distinct numbers in 1
        // … 97. For example, i = 1, 2, 3 give 38, 75, 15.
        const int cislo = (i * 37) % 97 + 1; // unique, not in the order of adding
        recs.push_back({cislo, "x", cities[i % 4]});
        // Expected pairs lowercase the city like the key's comparison does. Sorting them gives the
        // key order both walks must match.
        expected.emplace_back(QString::fromUtf8(cities[i % 4]).toLower(), cislo);
    }
    std::sort(expected.begin(), expected.end());
    auto f = fileWith(recs);
    auto current = [&] { return std::make_pair(getText(*f, Mesto).toLower(), getLong(*f, Cislo)); };
    for (int way : {+1, -1}) {
        SCOPED_TRACE(way);
        ASSERT_EQ(f->set(KeyMestoCislo), 0);
        std::vector<std::pair<QString, int>> read;
        while ((way > 0 ? f->next() : f->previous()) == 0)
            read.push_back(current());
        // The backward walk is reversed so that it can be compared with the ascending expectation.
        if (way < 0)
            std::reverse(read.begin(), read.end());
        EXPECT_EQ(read, expected);
    }
    ASSERT_EQ(f->set(KeyMestoCislo), 0);
    // Fifty next() calls leave expected[49] current. The loop then turns back mid-run, so each
    // previous() must give entries 48 down to 0 and then run out.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(f->next(), 0);
    for (int i = 48; i >= 0; --i) {
        ASSERT_EQ(f->previous(), 0);
        EXPECT_EQ(current(), expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(f->previous(), RecordNotAvailable);
}

TEST_F(files_Sqlite, PartialKeyValuePositionsAtFirstRecordNotBelowIt)
{
    // The key compares cities without regard to case, so the Brno group holds b (2), c (3, "brno")
    // and i (9), in that CISLO order.
    auto f = fileWith({{5, "e", "Praha"},
                       {2, "b", "Brno"},
                       {9, "i", "Brno"},
                       {1, "a", "Aš"},
                       {7, "g", "Cheb"},
                       {3, "c", "brno"}});
    struct Case {
        const char* mesto;
        int cislo;
        const char* next;     // nullptr: none
        const char* previous; // nullptr: none
    };
    const Case cases[] = {
        {"Brno", 0, "b", "a"},     // start of the group
        {"BRNO", 3, "c", "c"},     // at a record: both directions read it
        {"Brno", 4, "i", "c"},     // between two records of the group
        {"Bz", 0, "g", "i"},       // between groups
        {"A", 0, "a", nullptr},    // before everything
        {"Zlín", 0, nullptr, "e"}, // after everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesto + std::string(" ") + std::to_string(c.cislo));
        for (int way : {+1, -1}) {
            // The buffer is refilled for each direction, because the read in the previous
            // direction overwrote it.
            f->clearRecord();
            setText(*f, Mesto, QString::fromUtf8(c.mesto));
            setLong(*f, Cislo, c.cislo);
            // setFromRecord positions by the buffer's values. A record with exactly those values
            // is read by both next() and previous(); a value between records gives the following
            // record forwards and the preceding one backwards.
            ASSERT_EQ(f->setFromRecord(KeyMestoCislo), 0);
            const char* want = way > 0 ? c.next : c.previous;
            const int rc = way > 0 ? f->next() : f->previous();
            if (want == nullptr)
                EXPECT_EQ(rc, RecordNotAvailable);
            else {
                ASSERT_EQ(rc, 0);
                EXPECT_EQ(getText(*f, Nazev), QString::fromUtf8(want));
            }
        }
    }
}

TEST_F(files_Sqlite, GetByKeyAndPositionThenContinueInThatOrder)
{
    // The record with CISLO 0 is left out of KeyCislo, so get(KeyCislo) cannot reach it.
    auto f = fileWith({{1, "Bílý"}, {2, "Černý"}, {3, "Adam"}, {0, "Bez čísla"}});
    f->clearRecord();
    setLong(*f, Cislo, 2);
    ASSERT_EQ(f->get(KeyCislo), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("Černý"));
    const std::int64_t pos = f->position();
    // After get, next() continues in KeyCislo order: from 2 it goes to 3, Adam.
    ASSERT_EQ(f->next(), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("Adam"));

    f->clearRecord();
    setText(*f, Nazev, QStringLiteral("ČERNÝ"));
    // The name is matched without regard to case, so ČERNÝ finds the same record and position as
    // the lookup by number.
    ASSERT_EQ(f->get(KeyNazev), 0);
    EXPECT_EQ(f->position(), pos);

    for (int missing : {4, 0}) { // absent, and the empty value a key leaves out
        f->clearRecord();
        setLong(*f, Cislo, missing);
        EXPECT_EQ(f->get(KeyCislo), RecordNotFound) << missing;
        // A failed get leaves the buffer holding the searched value.
        EXPECT_EQ(getLong(*f, Cislo), missing) << "the buffer is left as it was";
    }
    EXPECT_EQ(f->getPosition(pos), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("Černý"));
    EXPECT_EQ(f->getPosition(999), RecordNotFound);
    // There is no key 42, so the call is refused as a declaration error rather than a missing
    // record.
    EXPECT_EQ(f->get(42), InvalidFileDeclaration);

    // In name order the records run Adam, Bez čísla, Bílý, Černý. From the position of Černý,
    // next() reads Černý itself and previous() reads Bílý.
    ASSERT_EQ(f->setAt(KeyNazev, pos), 0);
    ASSERT_EQ(f->next(), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("Černý"));
    ASSERT_EQ(f->setAt(KeyNazev, pos), 0);
    ASSERT_EQ(f->previous(), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("Bílý"));

    // setRecordOrder walks by position from pos. This order includes the record the number key
    // leaves out, so records() counts all 4.
    ASSERT_EQ(f->setRecordOrder(pos), 0);
    EXPECT_EQ(walk(*f, +1), names({"Černý", "Adam", "Bez čísla"}));
    EXPECT_EQ(f->records(), 4);
}

TEST_F(files_Sqlite, DuplicateUniqueKeyWritesNothing)
{
    auto f = fileWith({{1, "a"}, {2, "b"}, {0, "x"}});
    EXPECT_EQ(add(*f, {2, "dup"}), DuplicateKey);
    EXPECT_EQ(fileerrors::code(), 40);
    // A zero CISLO is not in the unique key, so a second record without a number is accepted.
    EXPECT_EQ(add(*f, {0, "another without number"}), 0) << "empty values are not in the key";
    EXPECT_EQ(f->records(), 4);

    f->clearRecord();
    setLong(*f, Cislo, 1);
    ASSERT_EQ(f->get(KeyCislo), 0);
    // Changing record 1's CISLO to the existing 2 makes put fail. Reading record 1 again shows its
    // stored name unchanged.
    setLong(*f, Cislo, 2);
    EXPECT_EQ(f->put(), DuplicateKey);
    f->clearRecord();
    setLong(*f, Cislo, 1);
    ASSERT_EQ(f->get(KeyCislo), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("a"));
}

TEST_F(files_Sqlite, PutMovesTheRecordInItsKeysAndDeleteKeepsTheSequenceGoing)
{
    auto f = fileWith({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
    ASSERT_EQ(f->set(KeyNazev), 0);
    // The first record in name order is "a". Renaming it "z" must move it to the end of the key.
    ASSERT_EQ(f->next(), 0);
    setText(*f, Nazev, QStringLiteral("z"));
    ASSERT_EQ(f->put(), 0);
    ASSERT_EQ(f->set(KeyNazev), 0);
    EXPECT_EQ(walk(*f, +1), names({"b", "c", "d", "z"}));

    // Deleting each record as it is read must not skip any.
    ASSERT_EQ(f->set(KeyNazev), 0);
    std::vector<QString> seen;
    // Deleting every odd record read (b and d) must not make the following read skip c or z.
    while (f->next() == 0) {
        seen.push_back(getText(*f, Nazev));
        if (seen.size() % 2 == 1) {
            ASSERT_EQ(f->deleteRecord(), 0);
        }
    }
    EXPECT_EQ(seen, names({"b", "c", "d", "z"}));
    ASSERT_EQ(f->set(KeyNazev), 0);
    EXPECT_EQ(walk(*f, +1), names({"c", "z"}));
    // After the walk runs off the end, the last record read (z) is still current. A second delete,
    // or a put, then has no current record.
    EXPECT_EQ(f->deleteRecord(), 0) << "the last record read is still current";
    EXPECT_EQ(f->deleteRecord(), RecordNotAvailable);
    EXPECT_EQ(f->put(), RecordNotAvailable);
}

TEST_F(files_Sqlite, SavedStateComesBackAfterOtherReads)
{
    auto f = fileWith({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
    ASSERT_EQ(f->set(KeyNazev), 0);
    ASSERT_EQ(f->next(), 0);
    ASSERT_EQ(f->next(), 0);
    // The saved state has b current, after two reads in name order.
    const FileState s = f->saveState();
    ASSERT_EQ(f->set(KeyCislo), 0);
    // The other key and direction are used to change both the buffer and the position before the
    // restore.
    ASSERT_EQ(f->previous(), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("d"));
    ASSERT_EQ(f->restoreState(s), 0);
    EXPECT_EQ(getText(*f, Nazev), QStringLiteral("b"));
    EXPECT_EQ(walk(*f, +1), names({"c", "d"}));
}

TEST_F(files_Sqlite, OpenAndAccessErrors)
{
    auto f = fileWith({{1, "a"}});
    // Opening an already open file fails but leaves it open.
    EXPECT_EQ(f->open(), FileAlreadyOpen);
    EXPECT_TRUE(f->isOpen());
    ASSERT_EQ(f->close(), 0);
    EXPECT_EQ(f->next(), FileNotOpen);
    EXPECT_EQ(f->add(), FileNotOpen);

    // In a shared read-only open, reads work while add and put are refused.
    ASSERT_EQ(f->open(openmode::SharedReadOnly), 0);
    EXPECT_EQ(add(*f, {2, "b"}), AccessDenied);
    ASSERT_EQ(f->set(KeyCislo), 0);
    ASSERT_EQ(f->next(), 0);
    EXPECT_EQ(f->put(), AccessDenied);
    ASSERT_EQ(f->close(), 0);

    auto missing = make({}, "NIC.TPS");
    // A missing file and a missing directory give different codes. create does not make the
    // directory, so it reports PathNotFound too.
    EXPECT_EQ(missing->open(), FileNotFound);
    missing->setName(dir.filePath(QStringLiteral("no/such/NIC.TPS")).toStdString());
    EXPECT_EQ(missing->open(), PathNotFound);
    EXPECT_EQ(missing->create(), PathNotFound);
}

TEST_F(files_Sqlite, CreateReplacesTheFile)
{
    auto f = fileWith({{1, "a"}, {2, "b"}});
    auto other = make();
    // create is refused while f still has the file open. After f is closed, create replaces the
    // file with an empty one.
    EXPECT_EQ(other->create(), AccessDenied) << "the file is in use";
    ASSERT_EQ(f->close(), 0);
    ASSERT_EQ(other->create(), 0);
    ASSERT_EQ(other->open(), 0);
    EXPECT_EQ(other->records(), 0);
}

TEST_F(files_Sqlite, FileThatMayNotBeCreatedIsNeitherMadeNorReplaced)
{
    FileDecl d = adrDecl(path("NIC.TPS"));
    d.creatable = false;
    // With creatable off, create refuses and leaves no file behind.
    EXPECT_EQ(makeSqliteFile(d)->create(), NoCreateAttribute);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("NIC.TPS"))));

    auto f = fileWith({{1, "a"}});
    ASSERT_EQ(f->close(), 0);
    d.diskName = path();
    auto g = makeSqliteFile(d);
    // On an existing file, create still refuses and does not replace it, while open works and
    // finds the one record.
    EXPECT_EQ(g->create(), NoCreateAttribute);
    EXPECT_EQ(fileerrors::code(), NoCreateAttribute);
    ASSERT_EQ(g->open(), 0) << "the declaration still opens the existing file";
    EXPECT_EQ(g->records(), 1);
}

TEST_F(files_Sqlite, RenameAndRemoveRefuseFilesInUseAndNeverOverwrite)
{
    auto f = fileWith({{1, "a"}});
    auto g = make({}, "JINY.TPS");
    // JINY.TPS exists but is not opened by g, so it only serves as a rename target.
    ASSERT_EQ(g->create(), 0);
    ASSERT_EQ(f->close(), 0);

    auto user = make();
    ASSERT_EQ(user->open(), 0);
    // Another handle has the file open, so rename and remove are both refused.
    EXPECT_EQ(f->rename(path("ARCHIV.TPS")), AccessDenied) << "open elsewhere";
    EXPECT_EQ(f->removeFile(), AccessDenied);
    ASSERT_EQ(user->close(), 0);

    // Renaming onto an existing file is refused instead of overwriting it.
    EXPECT_EQ(f->rename(path("JINY.TPS")), AccessDenied) << "would replace another file";
    ASSERT_EQ(f->rename(path("ARCHIV.TPS")), 0);
    EXPECT_EQ(f->name(), path("ARCHIV.TPS"));
    // A new handle built with the old name no longer finds the file.
    EXPECT_EQ(make()->open(), FileNotFound);
    ASSERT_EQ(f->open(), 0);
    EXPECT_EQ(f->records(), 1);
    // removeFile is refused while this same handle has the file open.
    EXPECT_EQ(f->removeFile(), FileAlreadyOpen);
    ASSERT_EQ(f->close(), 0);
    ASSERT_EQ(f->removeFile(), 0);
    EXPECT_EQ(f->open(), FileNotFound);
    // No ".lck" file is left under either name after the rename and the removal.
    EXPECT_FALSE(std::filesystem::exists(path("ARCHIV.TPS") + ".lck"));
    EXPECT_FALSE(std::filesystem::exists(path() + ".lck"));
    EXPECT_EQ(g->open(), 0) << "the other file is untouched";
}

// A writer that died just after creating its journal leaves one the storage engine ignores for
// ever: a rename (as the year closing does) takes it away instead of refusing for ever.
TEST_F(files_Sqlite, RenameTakesAwayAJournalAWriterDiedCreating)
{
    auto f = fileWith({{1, "a"}});
    ASSERT_EQ(f->close(), 0);
    // The first round uses an empty journal, the second one of 512 zero bytes.
    for (const std::string& journal : {std::string(), std::string(512, '\0')}) {
        SCOPED_TRACE(journal.size());
        const std::string from = f->name();
        std::ofstream(from + "-journal", std::ios::binary) << journal;
        // The target alternates between the two names, so the second round renames the file back.
        const std::string to = from == path() ? path("ARCHIV.TPS") : path();
        ASSERT_EQ(f->rename(to), 0);
        // The journal is gone from the old name and none appears under the new one.
        EXPECT_FALSE(std::filesystem::exists(from + "-journal"));
        EXPECT_FALSE(std::filesystem::exists(to + "-journal"));
    }
    ASSERT_EQ(f->open(), 0);
    EXPECT_EQ(f->records(), 1);
}

// Damages a freshly created file with one record in some way; the open must fail with `code`
// and a text that names the file.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    // 0 means the open must succeed; the bad data must then surface on the first read.
    int code;
    // Whether build() after the failed open must repair the file so that it opens and takes new
    // records.
    bool buildRepairs;
};

// Changes the file through a separate SQLite connection, outside the driver. A failed ASSERT here
// returns only from this helper, so the test carries on.
void rawSql(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void writeBytes(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    // Truncate replaces the whole file content with the given bytes.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST_F(files_Sqlite, DamagedAndForeignFilesAreRefusedCleanly)
{
    const DamageCase cases[] = {
        {"text file", [](const std::string& p) { writeBytes(p, QByteArray(5000, 'x')); },
         InvalidDataFile, false},
        {"empty file", [](const std::string& p) { writeBytes(p, {}); }, InvalidDataFile, false},
        {"truncated",
         [](const std::string& p) {
             QFile::resize(QString::fromStdString(p),
                           QFileInfo(QString::fromStdString(p)).size() / 2);
         },
         InvalidDataFile, false},
        {"foreign database",
         [](const std::string& p) {
             QFile::remove(QString::fromStdString(p));
             rawSql(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
         },
         InvalidDataFile, false},
        {"garbled header",
         [](const std::string& p) {
             QFile file(QString::fromStdString(p));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(16);
             file.write(QByteArray(80, '\xff'));
         },
         InvalidDataFile, false},
        {"other record layout",
         [](const std::string& p) {
             // Altering the NAZEV entry of the stored layout makes it disagree with the
             // declaration. The open refuses this as a declaration error that build cannot repair.
             rawSql(p, "UPDATE tvx_meta SET value = replace(value, 'F:NAZEV,5,4,20', "
                       "'F:NAZEV,5,4,21') WHERE name='layout'");
         },
         InvalidFileDeclaration, false},
        {"other keys",
         [](const std::string& p) {
             // Replacing the stored key list, dropping a key index, and clearing the keysValid
             // flag each make the open ask for a rebuild, and build repairs all three.
             rawSql(p, "UPDATE tvx_meta SET value = 'K:Old;' WHERE name='keys'");
         },
         KeysMustBeRebuilt, true},
        {"missing key index", [](const std::string& p) { rawSql(p, "DROP INDEX tvx_key_1"); },
         KeysMustBeRebuilt, true},
        {"unfinished key rebuild",
         [](const std::string& p) {
             rawSql(p, "UPDATE tvx_meta SET value='0' WHERE name='keysValid'");
         },
         KeysMustBeRebuilt, true},
        {"a record of the wrong size",
         [](const std::string& p) { rawSql(p, "UPDATE ADR_DAT SET tvx_raw = x'0102'"); }, 0, false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto f = fileWith({{1, "Bílý"}, {2, "Adam"}});
            ASSERT_EQ(f->close(), 0);
        }
        c.damage(path());
        auto f = make();
        EXPECT_EQ(f->open(), c.code) << fileerrors::driverText().toStdString();
        if (c.code != 0) {
            // Each refusal's driver text must name the file.
            EXPECT_TRUE(fileerrors::driverText().contains(QStringLiteral("ADR_DAT.TPS")))
                << fileerrors::driverText().toStdString();
            EXPECT_FALSE(f->isOpen());
        } else {
            EXPECT_EQ(f->next(), InvalidDataFile) << "a bad record is reported, not returned";
            f->close();
        }
        if (c.buildRepairs) {
            ASSERT_EQ(f->build(), 0) << fileerrors::driverText().toStdString();
            ASSERT_EQ(f->open(), 0);
            ASSERT_EQ(f->set(KeyNazev), 0);
            EXPECT_EQ(walk(*f, +1), names({"Adam", "Bílý"}));
            // The rebuilt file continues numbering positions after its two records, so the new
            // record gets position 3.
            EXPECT_EQ(add(*f, {3, "Cyril"}), 0) << "positions go on after the rebuild";
            EXPECT_EQ(f->position(), 3);
            f->close();
        }
    }
}

TEST_F(files_Sqlite, VerifyFindsAKeyThatDisagreesWithTheRecords)
{
    auto f = fileWith({{1, "a"}, {2, "b"}});
    EXPECT_EQ(f->verify(), 0);
    ASSERT_EQ(f->close(), 0);
    // verify needs the file open.
    EXPECT_EQ(f->verify(), FileNotOpen);
    // The index of the second key now claims to hold the first key's values.
    rawSql(path(), "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = "
                   "replace(sql, '\"NAZEV\"', '\"CISLO\"') WHERE name = 'tvx_key_1'");
    ASSERT_EQ(f->open(), 0) << fileerrors::driverText().toStdString();
    EXPECT_EQ(f->verify(), InvalidDataFile);
    EXPECT_TRUE(fileerrors::driverText().contains(QStringLiteral("KeyNazev")))
        << fileerrors::driverText().toStdString();
}

TEST_F(files_Sqlite, ProgramWithOtherKeysRebuildsThemAndOtherLayoutIsRefused)
{
    fileWith({{1, "Adam"}, {2, "Cyril"}, {3, "Bára"}})->close();
    FileDecl changed = adrDecl(path());
    // Making KeyNazev's only component descending changes the keys but not the layout. The open
    // then asks for a rebuild, after which the names run Cyril, Bára, Adam.
    changed.keys[KeyNazev].components[0].descending = true;
    auto f = makeSqliteFile(changed);
    EXPECT_EQ(f->open(), KeysMustBeRebuilt);
    ASSERT_EQ(f->build(), 0) << fileerrors::driverText().toStdString();
    ASSERT_EQ(f->open(), 0);
    ASSERT_EQ(f->set(KeyNazev), 0);
    EXPECT_EQ(walk(*f, +1), names({"Cyril", "Bára", "Adam"}));
    ASSERT_EQ(f->close(), 0);

    FileDecl wider = adrDecl(path());
    // A different record size is a layout change, refused by both open and build.
    wider.recordSize = 70;
    auto g = makeSqliteFile(wider);
    EXPECT_EQ(g->open(), InvalidFileDeclaration);
    EXPECT_EQ(g->build(), InvalidFileDeclaration) << "a rebuild cannot change the layout";
}

TEST_F(files_Sqlite, RebuildAndPackNeedOtherWritersKeptOut)
{
    auto f = fileWith({{1, "b"}, {2, "a"}, {3, "c"}});
    // build and pack are refused in a shared open. Another handle's build is refused too while f
    // has the file open.
    EXPECT_EQ(f->build(), ExclusiveAccessRequired) << "opened shared";
    EXPECT_EQ(f->pack(), ExclusiveAccessRequired);
    auto other = make();
    EXPECT_EQ(other->build(), ExclusiveAccessRequired) << "f has the file open";
    ASSERT_EQ(f->close(), 0);

    // The reindex: deny-write open, option, rebuild, pack, option.
    ASSERT_EQ(f->open(openmode::DenyWriters), 0);
    EXPECT_EQ(f->send("FULLBUILD=ON"), 0);
    // Deletes the record at position 2 ("a"), so pack has a gap to remove.
    ASSERT_EQ(f->getPosition(2), 0);
    ASSERT_EQ(f->deleteRecord(), 0);
    ASSERT_EQ(f->build(), 0) << fileerrors::driverText().toStdString();
    ASSERT_EQ(f->pack(), 0) << fileerrors::driverText().toStdString();
    EXPECT_EQ(f->send("FULLBUILD=OFF"), 0);
    ASSERT_EQ(f->set(KeyNazev), 0);
    EXPECT_EQ(walk(*f, +1), names({"b", "c"}));
    // After pack, position 3 still reaches the third record added.
    EXPECT_EQ(f->getPosition(3), 0) << "positions survive";
    ASSERT_EQ(f->close(), 0);

    // Two records that share a unique number cannot be keyed: the rebuild fails and says so.
    rawSql(path(), "UPDATE tvx_meta SET value='0' WHERE name='keysValid'; DROP INDEX tvx_key_0;"
                   "DROP INDEX tvx_key_5; UPDATE ADR_DAT SET CISLO = 1");
    EXPECT_EQ(other->build(), DuplicateKey);
    // The failed rebuild leaves the file still asking for a rebuild.
    EXPECT_EQ(other->open(), KeysMustBeRebuilt) << "the failed rebuild left the file as it was";
}

TEST_F(files_Sqlite, OwnerPasswordKeepsRecordsSealed)
{
    const std::string secret = "kvark";
    {
        auto f = fileWith({{2, "Tajemný Čeněk", "Plzeň"}, {1, "Adam Skrytý"}, {3, "Bílá"}}, secret);
        ASSERT_EQ(f->set(KeyNazev), 0);
        EXPECT_EQ(walk(*f, +1), names({"Adam Skrytý", "Bílá", "Tajemný Čeněk"}));
        EXPECT_EQ(add(*f, {2, "dup"}), DuplicateKey);
        f->clearRecord();
        setLong(*f, Cislo, 2);
        ASSERT_EQ(f->get(KeyCislo), 0);
        EXPECT_EQ(getText(*f, Mesto), QStringLiteral("Plzeň"));
        ASSERT_EQ(f->close(), 0);
    }
    QFile raw(QString::fromStdString(path()));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // None of the plain text fragments may appear in the raw file bytes.
    for (const char* plain : {"Tajemn", "Skryt", "Adam", "Pl"})
        EXPECT_FALSE(bytes.contains(plain)) << plain;

    // Both an empty password and one differing only in case are refused as a declaration error,
    // with a driver text.
    for (const std::string& wrong : {std::string(), std::string("kvarK")}) {
        auto f = make(wrong);
        EXPECT_EQ(f->open(), InvalidFileDeclaration) << wrong;
        EXPECT_FALSE(fileerrors::driverText().isEmpty());
    }
    auto f = make(secret);
    ASSERT_EQ(f->open(), 0);
    EXPECT_EQ(f->records(), 3);
}

TEST_F(files_Sqlite, WatchedPutFailsAfterAnotherOpenChangedOrDeletedTheRecord)
{
    auto a = fileWith({{1, "a"}, {2, "b"}});
    auto b = make();
    ASSERT_EQ(b->open(), 0);
    // Both handles read record 1, so each has that version current.
    for (auto* f : {a.get(), b.get()}) {
        f->clearRecord();
        setLong(*f, Cislo, 1);
        ASSERT_EQ(f->get(KeyCislo), 0);
    }
    setText(*b, Mesto, QStringLiteral("Brno"));
    ASSERT_EQ(b->put(), 0);
    setText(*a, Mesto, QStringLiteral("Praha"));
    // b wrote record 1 after a read it, so a's put is refused.
    EXPECT_EQ(a->put(), RecordChangedElsewhere);
    // Rereading by a's own position loads b's version, after which a's put succeeds.
    ASSERT_EQ(a->getPosition(a->position()), 0);
    EXPECT_EQ(getText(*a, Mesto), QStringLiteral("Brno"));
    setText(*a, Mesto, QStringLiteral("Praha"));
    EXPECT_EQ(a->put(), 0) << "after reading the new version";
    EXPECT_EQ(a->put(), 0) << "its own change does not count";

    // b reads the record a has current, then a deletes it, so b's put must fail.
    ASSERT_EQ(b->getPosition(a->position()), 0);
    ASSERT_EQ(a->deleteRecord(), 0);
    EXPECT_EQ(b->put(), RecordChangedElsewhere) << "deleted meanwhile";
}

TEST_F(files_Sqlite, HeldRecordRefusesOtherHoldsAndWritesUntilReleased)
{
    auto a = fileWith({{1, "a"}, {2, "b"}});
    auto b = make();
    ASSERT_EQ(b->open(), 0);
    ASSERT_EQ(a->getPosition(1), 0);
    // While a holds record 1, b may read it but may not hold, put or delete it; record 2 can still
    // be held.
    ASSERT_EQ(a->hold(), 0);
    ASSERT_EQ(b->getPosition(1), 0) << "reading a held record is allowed";
    EXPECT_EQ(b->hold(), RecordAlreadyHeld);
    EXPECT_EQ(b->put(), RecordAlreadyHeld);
    EXPECT_EQ(b->deleteRecord(), RecordAlreadyHeld);
    ASSERT_EQ(b->getPosition(2), 0);
    EXPECT_EQ(b->hold(), 0) << "another record";
    a->release();
    ASSERT_EQ(b->getPosition(1), 0);
    EXPECT_EQ(b->hold(), 0);
    // Closing b releases its holds, so a can hold record 1 again.
    ASSERT_EQ(b->close(), 0);
    EXPECT_EQ(a->hold(), 0) << "closing releases";
}

} // namespace
} // namespace tvx
