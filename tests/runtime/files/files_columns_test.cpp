// Record files as open tables: every field type in its own typed column, the record buffer
// coming back byte for byte, and other programs reading the table.

#include "files_fixture.h"
#include "runtime/files/ColumnMap.h"
#include "runtime/files/ColumnText.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace tvx {
namespace {

using namespace testfiles;

// One field of every type the dictionary uses, and a wide decimal.
enum TypeField { L, S, B, D, T, Txt, C, Dec, Wide };

// A 48-byte record whose fields are packed end to end, L at 0 through WIDE at 39 to 47, so every
// byte belongs to some field. The one key is on the TXT field.
FileDecl typesDecl(const std::string& path)
{
    FileDecl d;
    d.label = "TYP_DAT";
    d.prefix = "TYP";
    d.diskName = path;
    d.recordSize = 48;
    // Each entry gives name, type, offset and size, plus places for decimals: DEC is 6 bytes with
    // 2 places, and WIDE is 9 bytes with 3.
    d.fields = {{"L", FieldType::Long, 0, 4},          {"S", FieldType::Short, 4, 2},
                {"B", FieldType::Byte, 6, 1},          {"D", FieldType::Date, 7, 4},
                {"T", FieldType::Time, 11, 4},         {"TXT", FieldType::String, 15, 12},
                {"C", FieldType::CString, 27, 6},      {"DEC", FieldType::Decimal, 33, 6, 2},
                {"WIDE", FieldType::Decimal, 39, 9, 3}};
    d.keys = {{"KeyTxt", {{Txt}}, false, false, true}};
    return d;
}

// What the table shows of one column, as SQL's quote() writes it.
std::string columnAsSql(const std::string& path, const std::string& column)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The column name goes in double quotes as an identifier. quote() writes its value as an SQL
    // literal, followed by '/' and 1 when tvx_raw is NULL or 0 when raw bytes are kept. A kept
    // date reads '2026-02-28'/1, for example.
    const std::string sql =
        "SELECT quote(\"" + column + "\") || '/' || (tvx_raw IS NULL) FROM TYP_DAT";
    // When there is no row or the statement fails, the result is SQLite's error message. The
    // conversion test relies on this to see a missing table.
    std::string out = "(no row)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        out = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void putDecimal(RecordFile& f, int field, const char* text)
{
    const FieldDecl& fd = f.declaration().fields[static_cast<std::size_t>(field)];
    // Packs the parsed decimal into the field's bytes with its size and places, and fails the test
    // if pack reports the value does not fit. The text must parse, because the result is
    // dereferenced.
    ASSERT_TRUE(Decimal::parse(text)->pack(reinterpret_cast<std::uint8_t*>(f.record() + fd.offset),
                                           fd.size, fd.places));
}

template <class T> void putInt(RecordFile& f, int field, T v)
{
    // Copies the native bytes of v to the field's offset. The template argument must have the
    // field's size, for example int16_t for S.
    std::memcpy(f.record() + f.declaration().fields[static_cast<std::size_t>(field)].offset, &v,
                sizeof v);
}

// The keys order the UTF-8 columns exactly as the record buffers' texts order, and every text
// comes back to its bytes.
TEST(files_Columns, TextsOrderTheSameInTheirColumnsAsInTheRecords)
{
    // A fixed seed makes every run draw the same 20000 pairs.
    std::mt19937 random(7);
    // Letters with and without diacritics in both cases, plus punctuation, a digit and one more
    // byte, converted to code-page bytes.
    const std::string alphabet = cp1250::fromUnicode(QStringLiteral("aAáÁcCčČhHsSšŠzZžŽ '?-1\x81"));
    auto text = [&] {
        std::string s;
        // Each text has 0 to 19 bytes. About one byte in eight is arbitrary, and the rest come
        // from the alphabet.
        for (int n = static_cast<int>(random() % 20); n > 0; --n)
            s += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                   : alphabet[random() % alphabet.size()];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = text();
        const std::string b = text();
        std::string ua;
        std::string ub;
        columntext::toUtf8(a, ua);
        columntext::toUtf8(b, ub);
        std::string back;
        ASSERT_EQ(columntext::toCp1250(ua, back), a) << "every byte comes back";
        // Written into a field: as much of it as the room holds, cut at a character.
        for (const std::size_t room : {std::size_t{0}, a.size() / 2, a.size() + 3}) {
            std::string field(room, '#');
            const std::size_t n = columntext::writeCp1250(ua, field.data(), room);
            ASSERT_EQ(field.substr(0, n), a.substr(0, std::min(room, a.size()))) << ua;
        }
        // Comparing the UTF-8 columns must give the same sign as comparing the code-page bytes,
        // both case-sensitive and folded, or the key order would differ from the program's.
        for (bool folded : {false, true})
            ASSERT_EQ(columntext::compareUtf8(ua, ub, folded), cp1250::compare(a, b, folded))
                << ua << " / " << ub << (folded ? " folded" : "");
    }
}

TEST(files_Columns, EveryFieldTypeRoundTripsAndReadsAsATypedColumn)
{
    struct Case {
        const char* name;
        int field;
        std::function<void(RecordFile&)> set;
        std::string column; // quote() of the column, then "/1" when the columns alone hold it
    };
    // Edge values for every type. A date of -5 has no calendar day, so its column is NULL and raw
    // bytes are kept (NULL/0). Time value 1 is midnight. 8640000 is 8639999 hundredths past
    // midnight, which is 23:59:59.99.
    const Case cases[] = {
        {"blank long", L, [](RecordFile&) {}, "0/1"},
        {"negative long", L, [](RecordFile& f) { putInt<std::int32_t>(f, L, -2147483647 - 1); },
         "-2147483648/1"},
        {"largest short", S, [](RecordFile& f) { putInt<std::int16_t>(f, S, 32767); }, "32767/1"},
        {"largest byte", B, [](RecordFile& f) { putInt<std::uint8_t>(f, B, 255); }, "255/1"},
        {"zero date", D, [](RecordFile&) {}, "NULL/1"},
        {"a date", D, [](RecordFile& f) { putInt(f, D, date::fromYmd(2026, 2, 28)); },
         "'2026-02-28'/1"},
        {"last date", D, [](RecordFile& f) { putInt(f, D, date::fromYmd(9999, 12, 31)); },
         "'9999-12-31'/1"},
        {"a date the calendar lacks keeps its bytes", D,
         [](RecordFile& f) { putInt<std::int32_t>(f, D, -5); }, "NULL/0"},
        {"no time", T, [](RecordFile&) {}, "NULL/1"},
        {"midnight", T, [](RecordFile& f) { putInt<std::int32_t>(f, T, 1); }, "'00:00:00.00'/1"},
        {"last hundredth", T, [](RecordFile& f) { putInt<std::int32_t>(f, T, 8640000); },
         "'23:59:59.99'/1"},
        {"blank text", Txt, [](RecordFile&) {}, "''/1"},
        {"Czech letters", Txt, [](RecordFile& f) { setText(f, Txt, QStringLiteral("Žluťoučký")); },
         "'Žluťoučký'/1"},
        {"longest text", Txt,
         [](RecordFile& f) { setText(f, Txt, QStringLiteral("ŠŠŠŠŠŠŠŠŠŠŠŠ")); },
         "'ŠŠŠŠŠŠŠŠŠŠŠŠ'/1"},
        {"a text with quotes", Txt,
         [](RecordFile& f) { setText(f, Txt, QStringLiteral("O'B \"x\"")); }, "'O''B \"x\"'/1"},
        {"leading blanks stay", Txt, [](RecordFile& f) { setText(f, Txt, QStringLiteral("  a")); },
         "'  a'/1"},
        {"empty cstring", C, [](RecordFile&) {}, "''/1"},
        {"longest cstring", C, [](RecordFile& f) { setText(f, C, QStringLiteral("čtyřx")); },
         "'čtyřx'/1"},
        {"zero decimal", Dec, [](RecordFile&) {}, "0.0/1"},
        {"negative decimal", Dec, [](RecordFile& f) { putDecimal(f, Dec, "-0.01"); }, "-0.01/1"},
        {"largest decimal", Dec, [](RecordFile& f) { putDecimal(f, Dec, "999999999.99"); },
         "999999999.99/1"},
        {"most negative decimal", Dec, [](RecordFile& f) { putDecimal(f, Dec, "-999999999.99"); },
         "-999999999.99/1"},
        {"bytes that are no decimal keep their bytes", Dec,
         [](RecordFile& f) { std::memset(f.record() + 33, 0xAB, 6); }, "0.0/0"},
        {"wide decimal", Wide, [](RecordFile& f) { putDecimal(f, Wide, "-12345678901234.567"); },
         "'-12345678901234.567'/1"},
        {"bytes outside every field", L, [](RecordFile& f) { f.record()[47] = 'x'; }, "0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("TYP_DAT.TPS")).toStdString();
        // Each case gets a fresh directory and file, so the only row is the case's own.
        auto f = makeSqliteFile(typesDecl(path));
        ASSERT_EQ(f->create(), 0);
        ASSERT_EQ(f->open(), 0);
        f->clearRecord();
        c.set(*f);
        // A snapshot of the buffer before add, to compare with what comes back.
        const std::string written(f->record(), 48);
        ASSERT_EQ(f->add(), 0) << fileerrors::driverText().toStdString();
        ASSERT_EQ(f->close(), 0);
        EXPECT_EQ(columnAsSql(path, typesDecl(path).fields[static_cast<std::size_t>(c.field)].name),
                  c.column);
        ASSERT_EQ(f->open(), 0);
        // Clearing before the read makes the comparison show that getPosition rebuilt every byte,
        // not leftovers.
        f->clearRecord();
        ASSERT_EQ(f->getPosition(1), 0);
        EXPECT_EQ(std::string(f->record(), 48), written) << "the buffer comes back byte for byte";
        // Rewriting the record unchanged and reading it again must keep the same bytes.
        ASSERT_EQ(f->put(), 0) << "rewriting it unchanged";
        ASSERT_EQ(f->getPosition(1), 0);
        EXPECT_EQ(std::string(f->record(), 48), written);
    }
}

// Whether a record's bytes must be kept beside its columns is judged field by field, mostly
// without decoding; over random records the judgement must equal decoding every column into a
// blank record and comparing, for a layout with gaps between its fields and an overlaid one.
TEST(files_Columns, TheRoundTripJudgementEqualsDecodingTheWholeRecord)
{
    FileDecl gaps;
    gaps.recordSize = 32;
    // Bytes 4 to 5 and 31 belong to no field. DEC covers 19 to 22, D 23 to 26 and T 27 to 30.
    gaps.fields = {{"L", FieldType::Long, 0, 4},     {"TXT", FieldType::String, 6, 8},
                   {"C", FieldType::CString, 14, 5}, {"DEC", FieldType::Decimal, 19, 4, 2},
                   {"D", FieldType::Date, 23, 4},    {"T", FieldType::Time, 27, 4}};
    FileDecl overlaid = gaps;
    // OVER covers bytes 0 to 7, overlapping L, the gap and the start of TXT.
    overlaid.fields.push_back({"OVER", FieldType::String, 0, 8});
    // Bytes a record may hold: blanks, zeros, ASCII, Czech letters, bytes the code page lacks.
    const unsigned char pool[] = {0,    0,    ' ',  ' ',  ' ',  'a', 'Z',
                                  0xE9, 0xC8, 0x9A, 0x81, 0x98, 0x12};
    std::mt19937 random(2026);
    for (const FileDecl* decl : {&gaps, &overlaid}) {
        SCOPED_TRACE(decl->fields.size());
        const ColumnMap map(*decl);
        int kept = 0, dropped = 0;
        for (int n = 0; n < 20000; ++n) {
            std::vector<char> rec(32);
            // Three bytes in four come from the pool, and the rest are arbitrary.
            for (char& c : rec)
                c = static_cast<char>(random() % 4 == 0 ? random() % 256
                                                        : pool[random() % sizeof pool]);
            if (random() % 2) { // half the time no byte beside the fields, an ended CSTRING
                // Zeroes the gap bytes and the CString field from a random point to its end, so
                // the CString has a terminator.
                rec[4] = rec[5] = rec[31] = 0;
                std::fill(rec.begin() + 14 + static_cast<int>(random() % 5), rec.begin() + 19, 0);
            }
            // Fields 3, 4 and 5 are DEC, D and T. Decoding known-good values into them writes
            // sound bytes.
            if (random() % 2) // and a sound date, time and decimal
                for (int f : {3, 4, 5}) {
                    const FieldDecl& fd = decl->fields[static_cast<std::size_t>(f)];
                    const SqlValue v = f == 3 ? SqlValue{SqlValue::Type::Real, 0, 12.5, {}}
                                       : f == 4
                                           ? SqlValue{SqlValue::Type::Text, 0, 0, "2026-12-13"}
                                           : SqlValue{SqlValue::Type::Text, 0, 0, "08:30:00.00"};
                    ASSERT_TRUE(map.decode(f, v, rec.data())) << fd.name;
                }
            std::vector<SqlValue> values;
            std::vector<std::string> texts(decl->fields.size());
            for (std::size_t f = 0; f < decl->fields.size(); ++f)
                values.push_back(map.encode(static_cast<int>(f), rec.data(), texts[f]));
            // The decimal's column is the value its bytes pack, or 0 for bytes that are none.
            const auto packed =
                Decimal::unpack(reinterpret_cast<const std::uint8_t*>(&rec[19]), 4, 2);
            // A decimal field whose bytes unpack gives that value in its column. Otherwise the
            // column is 0.0.
            ASSERT_EQ(values[3].real, packed ? std::stod(packed->toString(2)) : 0.0);
            std::vector<char> decoded(32);
            // The slow answer: start from a blank record, decode every column into it, and require
            // every decode to succeed and the result to equal the original bytes.
            map.blank(decoded.data());
            bool expected = true;
            for (std::size_t f = 0; f < values.size(); ++f)
                expected = map.decode(static_cast<int>(f), values[f], decoded.data()) && expected;
            expected = expected && decoded == rec;
            std::vector<char> scratch;
            // decodesTo must agree with the slow answer, and the record is dumped in hex when it
            // does not.
            ASSERT_EQ(map.decodesTo(values, rec.data(), scratch), expected)
                << QByteArray(rec.data(), 32).toHex(' ').toStdString();
            // dropped counts records the columns rebuild exactly, and kept counts those whose raw
            // bytes must stay.
            ++(expected ? dropped : kept);
        }
        // Both outcomes must occur more than 100 times, so the random records cover both branches.
        EXPECT_GT(kept, 100);
        EXPECT_GT(dropped, 100);
    }
}

TEST(files_Columns, ColumnsChangedByAnotherProgramAreReadOrReportedAsDamaged)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("ADR_DAT.TPS")).toStdString();
    auto f = makeSqliteFile(adrDecl(path));
    ASSERT_EQ(f->create(), 0);
    ASSERT_EQ(f->open(), 0);
    f->clearRecord();
    setLong(*f, Cislo, 1);
    ASSERT_EQ(f->add(), 0);
    ASSERT_EQ(f->close(), 0);
    struct Case {
        const char* sql;
        int code;
        const char* nazev;
    };
    // Columns outside the text keys: writing those needs the program's collation.
    const Case cases[] = {
        {"UPDATE ADR_DAT SET POZN = 'Čáp', DATUM = '2026-01-31', CASTKA = 12", 0, "Čáp"},
        {"UPDATE ADR_DAT SET POZN = NULL", 0, ""},
        {"UPDATE ADR_DAT SET DATUM = '31.1.2026'", InvalidDataFile, nullptr},
        {"UPDATE ADR_DAT SET DATUM = NULL, CASTKA = 'jedna'", InvalidDataFile, nullptr},
        {"UPDATE ADR_DAT SET CASTKA = 1e300", InvalidDataFile, nullptr},
    };
    // Every case edits the same row and is never recreated, so changes accumulate. The fourth case
    // sets DATUM back to NULL, which leaves only its text CASTKA as the fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        ASSERT_EQ(f->open(), 0);
        // A column that cannot become field bytes gives InvalidDataFile, and the driver text names
        // record 1.
        EXPECT_EQ(f->getPosition(1), c.code) << fileerrors::driverText().toStdString();
        if (c.nazev != nullptr)
            EXPECT_EQ(getText(*f, Pozn), QString::fromUtf8(c.nazev));
        else
            EXPECT_TRUE(fileerrors::driverText().contains(QStringLiteral("record 1")));
        ASSERT_EQ(f->close(), 0);
    }
}

// A file of the first version kept each record as one block beside copies of its key values.
TEST(files_Columns, AFileOfTheEarlierLayoutAsksForARebuildWhichConvertsIt)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("ADR_DAT.TPS")).toStdString();
    auto f = makeSqliteFile(adrDecl(path));
    ASSERT_EQ(f->create(), 0);
    ASSERT_EQ(f->open(), 0);
    std::vector<std::string> records;
    // Four records with Datum alternating 0 and 80000. Each full 64-byte buffer is kept for
    // comparison after conversion.
    for (const char* name : {"Šídlo", "Čáp", "Adam", "Bílý"}) {
        f->clearRecord();
        setLong(*f, Cislo, static_cast<std::int32_t>(records.size()) + 1);
        setText(*f, Nazev, QString::fromUtf8(name));
        setLong(*f, Datum, records.size() % 2 == 0 ? 0 : 80000);
        setDecimal(*f, Castka, "-12.34");
        ASSERT_EQ(f->add(), 0);
        records.emplace_back(f->record(), 64);
    }
    ASSERT_EQ(f->getPosition(3), 0);
    // Deletes record 3, which holds "Adam".
    ASSERT_EQ(f->deleteRecord(), 0); // positions go on after a gap
    ASSERT_EQ(f->close(), 0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Rebuilds the earlier layout by hand: one table with a blob per record and a key copy, plus
    // the format marker changed to the earlier name.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "DROP TABLE ADR_DAT;"
                     "CREATE TABLE tvx_rec(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER "
                     "NOT NULL, data BLOB NOT NULL, k0_0 INTEGER);"
                     "CREATE UNIQUE INDEX tvx_key_0 ON tvx_rec(k0_0);"
                     "UPDATE tvx_meta SET value = 'tarvenix-records-1' WHERE name = 'format'",
                     nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    // i == 2 is the deleted record, so the rows go in at positions 1, 2 and 4, with k0_0 set to
    // the position.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i == 2)
            continue;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tvx_rec(pos, ver, data, k0_0) VALUES(?1, 3, ?2, ?1)",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(i) + 1);
        sqlite3_bind_blob(st, 2, records[i].data(), 64, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    // Dropping the table takes its indexes; the indexes of the names need the program.
    sqlite3_exec(db,
                 "PRAGMA writable_schema=ON; DELETE FROM sqlite_schema WHERE tbl_name = "
                 "'ADR_DAT'",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // open refuses the earlier layout with KeysMustBeRebuilt, and the driver text says why.
    EXPECT_EQ(f->open(), KeysMustBeRebuilt);
    EXPECT_TRUE(fileerrors::driverText().contains(QStringLiteral("earlier layout")))
        << fileerrors::driverText().toStdString();
    // build converts the file, after which open and verify both succeed.
    ASSERT_EQ(f->build(), 0) << fileerrors::driverText().toStdString();
    ASSERT_EQ(f->open(), 0) << fileerrors::driverText().toStdString();
    EXPECT_EQ(f->verify(), 0) << fileerrors::driverText().toStdString();
    // Only three records remain. Each must come back with the same 64 bytes it had before
    // conversion, in name order.
    ASSERT_EQ(f->set(KeyNazev), 0);
    std::vector<std::int64_t> order;
    while (f->next() == 0) {
        order.push_back(f->position());
        EXPECT_EQ(std::string(f->record(), 64),
                  records[static_cast<std::size_t>(f->position()) - 1]);
    }
    EXPECT_EQ(order, (std::vector<std::int64_t>{4, 2, 1})) << "Bílý, Čáp, Šídlo";
    RecordSumCheck sums;
    ASSERT_EQ(checkRecordSums(*f, sums), 0);
    EXPECT_EQ(sums.damaged, std::vector<std::int64_t>{});
    EXPECT_EQ(sums.unsummed, 0) << "every record moved into the columns is summed";
    f->clearRecord();
    setLong(*f, Cislo, 9);
    ASSERT_EQ(f->add(), 0);
    // The highest position ever used was 4, so the new record gets 5.
    EXPECT_EQ(f->position(), 5) << "new records follow the highest position ever used";
    ASSERT_EQ(f->close(), 0);
    EXPECT_EQ(columnAsSql(path, "x"), "no such table: TYP_DAT") << "the blocks are gone";
}

TEST(files_Columns, TheSqliteShellReadsTheAddressBook)
{
    // The test is skipped unless a sqlite3 executable is on the PATH.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup.sh installs it)";
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("ADR_DAT.TPS")).toStdString();
    auto f = makeSqliteFile(adrDecl(path));
    ASSERT_EQ(f->create(), 0);
    ASSERT_EQ(f->open(), 0);
    const std::pair<const char*, const char*> rows[] = {
        {"Žluťoučký kůň", "Brno"}, {"Čápová Šárka", "Brno"}, {"Řehoř", "Plzeň"}};
    int n = 0;
    for (const auto& [nazev, mesto] : rows) {
        f->clearRecord();
        setLong(*f, Cislo, ++n);
        setText(*f, Nazev, QString::fromUtf8(nazev));
        setText(*f, Mesto, QString::fromUtf8(mesto));
        ASSERT_EQ(f->add(), 0);
    }
    ASSERT_EQ(f->close(), 0);
    QProcess p;
    // The shell gets the file path and one query, and prints its rows with '|' between columns and
    // a newline after each row.
    p.start(shell, {QString::fromStdString(path),
                    QStringLiteral("SELECT NAZEV, MESTO FROM ADR_DAT WHERE MESTO = 'Brno'")});
    // The test allows the shell up to ten seconds to finish.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Only the two Brno rows must appear, in the order they were added.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QStringLiteral("Žluťoučký kůň|Brno\nČápová Šárka|Brno\n"));
}

} // namespace
} // namespace tvx
