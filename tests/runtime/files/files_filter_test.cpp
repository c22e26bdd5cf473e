// A view's filter handed to the database as far as SQL can test it gives the same rows as the
// filter tested record by record, for every kind of filter the language has.

#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/View.h"
#include "runtime/values/Date.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace tvx {
namespace {

using namespace testfiles;

// Each test gets a fresh ADR file in its own temporary directory, filled in SetUp with 60 records
// and then altered outside the driver, so both tests run against the same mix of values.
class files_Filter : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<RecordFile> adr;

    void SetUp() override
    {
        adr = makeSqliteFile(adrDecl(dir.filePath(QStringLiteral("ADR.TPS")).toStdString()));
        ASSERT_EQ(adr->create(), 0);
        ASSERT_EQ(adr->open(), 0);
        // The values mix case variants such as Novák/NOVÁK and Brno/brno, accented letters, an
        // apostrophe, empty strings and a trailing space ("Brno "). A translated filter could
        // disagree with the record-by-record test on exactly these inputs.
        const char* names[] = {"Čáp",    "cibulka", "Šídlo", "sova", "Novák", "NOVÁK",
                               "O'Neil", "",        "Řehoř", "ovce", "Zeman", "Ždár"};
        const char* cities[] = {"Brno", "brno", "Praha", "", "Plzeň", "Brno "};
        // The amounts include zero, a negative fraction, a large negative and the values either
        // side of the 500 that several filters compare against.
        const char* amounts[] = {"0", "-0.5", "500", "500.01", "1234.56", "-99999.99", "0.01"};
        const char* notes[] = {"", "x", "abcd", "čtyři", "12"};
        // Each field indexes its own array with i modulo that array's length, and the lengths 12,
        // 6, 7 and 5 differ, so the combinations vary. For example, record 13 gets names[1]
        // "cibulka", cities[1] "brno", amounts[6] "0.01" and notes[3] "čtyři".
        for (int i = 1; i <= 60; ++i) {
            adr->clearRecord();
            setLong(*adr, Cislo, i);
            setText(*adr, Nazev, QString::fromUtf8(names[i % 12]));
            setText(*adr, Mesto, QString::fromUtf8(cities[i % 6]));
            // Every fifth record gets date 0. The others get a 2026 date with month 1 + i % 12 and
            // day 1 + i % 28, so i = 7 gives the eighth of August.
            setLong(*adr, Datum, i % 5 == 0 ? 0 : date::fromYmd(2026, 1 + i % 12, 1 + i % 28));
            setDecimal(*adr, Castka, amounts[i % 7]);
            setText(*adr, Pozn, QString::fromUtf8(notes[i % 5]));
            ASSERT_EQ(adr->add(), 0);
        }
        // Another program left some columns NULL; they read as empty values.
        ASSERT_EQ(adr->close(), 0);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(adr->name().c_str(), &db), SQLITE_OK);
        // The table carries the declaration's label ADR_DAT. CISLO % 4 = 1 picks records 1, 5, 9 …
        // 57, so 15 rows get NULL in POZN, CASTKA and DATUM.
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE ADR_DAT SET POZN = NULL, CASTKA = NULL, DATUM = NULL "
                               "WHERE CISLO % 4 = 1",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ASSERT_EQ(adr->open(), 0);
    }

    // The numbers of the rows the view gives, forward and then backward.
    static std::vector<int> rows(View& v)
    {
        std::vector<int> out;
        // set() restarts the view before each direction. Backward row numbers are stored negated,
        // so rows 3 and 7 give {3, 7, -7, -3}, and a direction that drops or reorders a row
        // changes the vector. EXPECT is used because gtest's ASSERT_* can only appear in functions
        // returning void.
        EXPECT_EQ(v.set(), 0);
        while (v.next() == 0)
            out.push_back(getLong(*v.files()[0], Cislo));
        EXPECT_EQ(v.set(), 0);
        while (v.previous() == 0)
            out.push_back(-getLong(*v.files()[0], Cislo));
        return out;
    }
};

TEST_F(files_Filter, SameRowsWithAndWithoutTheDatabaseTestingTheFilter)
{
    // Only None expects sqlFilter() to be empty; Part and All must both yield SQL text. All also
    // takes part in the final check, which requires some Brno cases to select rows.
    enum Translated { None, Part, All };
    // The date number of 15 June 2026, written as decimal text and spliced into filters so that
    // DATUM is compared with an integer literal.
    const std::string day = std::to_string(date::fromYmd(2026, 6, 15));
    const struct {
        std::string filter;
        Translated translated;
    } cases[] = {
        {"ADR:MESTO = 'Brno'", All},
        {"ADR:MESTO = 'brno'", All},
        {"UPPER(ADR:MESTO) = 'BRNO'", All},
        {"UPPER(ADR:NAZEV) >= UPPER('č') AND UPPER(ADR:NAZEV) <= UPPER('Ř')", All},
        {"ADR:NAZEV < 'Šídlo' AND ADR:NAZEV > 'Cibulka'", All},
        {"ADR:NAZEV = 'O''Neil'", All},
        {"ADR:CASTKA > 500 AND ADR:MESTO = 'Brno'", All},
        {"ADR:CASTKA >= -0.5 OR ADR:CISLO < 3", All},
        {"NOT (ADR:CASTKA = 0)", All},
        {"ADR:CASTKA", All},
        {"ADR:CASTKA = '500.010'", All},
        {"ADR:DATUM = 0", All},
        {"ADR:DATUM > " + day, All},
        {"ADR:DATUM", All},
        {"ADR:CISLO * 2 + 1 > 41 AND -ADR:CISLO > -50", All},
        {"ADR:CISLO = '12'", All},
        {"(ADR:CISLO > 5) = 0", All},
        {"INSTRING('ov', ADR:NAZEV)", All},
        {"INSTRING('á', UPPER(ADR:NAZEV)) = 0", All},
        {"INSTRING('OV', UPPER(ADR:NAZEV), 1, 1) <> 0", All},
        {"INSTRING('o', ADR:NAZEV, 2, 1) <> 0", None},
        {"INSTRING('o', ADR:NAZEV, 1, 3) <> 0", None},
        {"SUB(ADR:NAZEV, 2, 2) = 'id' OR SUB(ADR:NAZEV, 3) = 'vák'", All},
        {"LEN(ADR:POZN) > 3", All},
        {"ADR:MESTO = 'Brno' XOR ADR:CASTKA > 100", All},
        {"ADR:MESTO < 'Praha' OR ADR:POZN = ''", All},
        {"NOT (ADR:POZN = 'x') AND NOT (ADR:CASTKA > 0)", All},
        {"ADR:POZN <> 'x' AND ADR:CASTKA < 1 AND ADR:DATUM < " + day, All},
        {"(ADR:POZN = 'abcd') = 0 XOR ADR:CASTKA >= 500", All},
        {"ADR:CISLO % 3 = 0 AND ADR:MESTO = 'Brno'", Part},
        {"ADR:MESTO = 'Brno' AND MATCH(ADR:NAZEV, 'Č*')", Part},
        {"(ADR:MESTO = 'Brno' AND ADR:POZN & 'x' = 'xx') OR ADR:CISLO = 7", Part},
        {"MATCH(ADR:NAZEV, '*á*')", None},
        {"NOT (ADR:MESTO = 'Brno' AND MATCH(ADR:NAZEV, 'Č*'))", None},
        {"ADR:NAZEV & ADR:MESTO = 'ČápBrno'", None},
        {"ADR:POZN = 12", None},
        {"ADR:CISLO / 2 = 3", None},
        {"ADR:MESTO = 'Brno' OR CHOOSE(ADR:CISLO > 50, 1, 0)", None},
    };
    // Every case runs under four orders: none, a single field, two fields, and a computed
    // expression. A translated filter must give the same rows whatever the order.
    for (const char* order : {"", "ADR:CISLO", "-ADR:CASTKA,ADR:CISLO", "UPPER(ADR:NAZEV)"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.filter + " / order " + order);
            View plain(adr.get());
            ASSERT_EQ(plain.setOrder(QString::fromUtf8(order)), 0);
            ASSERT_EQ(plain.setFilter(QString::fromStdString(c.filter)), 0);
            // The plain view has database filtering turned off, so its rows are the reference. The
            // sql view keeps the default and is compared against it.
            plain.setSqlFilter(false);
            View sql(adr.get());
            ASSERT_EQ(sql.setOrder(QString::fromUtf8(order)), 0);
            ASSERT_EQ(sql.setFilter(QString::fromStdString(c.filter)), 0);
            // Streaming sqlFilter() puts the generated SQL into any failure message, showing what
            // the database was given.
            EXPECT_EQ(sql.sqlFilter().empty(), c.translated == None) << sql.sqlFilter();
            const std::vector<int> expected = rows(plain);
            EXPECT_EQ(rows(sql), expected) << sql.sqlFilter();
            // This guards against a vacuous pass. In natural order, an All case that mentions Brno
            // must select at least one row; otherwise equal empty results would prove nothing.
            EXPECT_FALSE(expected.empty() && c.translated == All && order[0] == '\0' &&
                         c.filter.find("Brno") != std::string::npos)
                << "the case selects rows";
        }
    }
}

// A scan for counts and sums gives the rows a walk gives, with their values, whether the
// database reads only the columns (a filter it tests whole) or the rows are walked, and leaves
// the record buffer as it was.
TEST_F(files_Filter, ScanGivesTheRowsOfTheViewWithTheirValues)
{
    // Reads CISLO from the file's own record buffer, which both the walk and the scan callback
    // fill.
    auto cislo = [&] { return getLong(*adr, Cislo); };
    // Unpacks CASTKA straight from byte offset 48, 6 bytes with 2 places, as adrDecl lays it out.
    // A failed unpack shows as Decimal(-1) instead of stopping the test.
    auto amount = [&] {
        return Decimal::unpack(reinterpret_cast<const std::uint8_t*>(adr->record()) + 48, 6, 2)
            .value_or(Decimal(-1))
            .toString(2);
    };
    // The filters are no filter at all, one of the forms the first test expects fully translated,
    // one like its Part cases, and one using MATCH, which it expects not translated.
    for (const char* filter : {"", "ADR:CASTKA > 0 AND ADR:MESTO = 'Brno'",
                               "ADR:CISLO % 3 = 0 AND ADR:CASTKA < 1", "MATCH(ADR:NAZEV, '*á*')"}) {
        SCOPED_TRACE(filter);
        View v(adr.get());
        ASSERT_EQ(v.setFilter(QString::fromUtf8(filter)), 0);
        std::vector<std::pair<int, std::string>> walked, scanned;
        ASSERT_EQ(v.set(), 0);
        while (v.next() == 0)
            walked.emplace_back(cislo(), amount());
        // The buffer is cleared and CISLO set to 777 before the scan. The check after the scan can
        // then tell whether scan put the buffer back.
        adr->clearRecord();
        setLong(*adr, Cislo, 777);
        // The scan is told which fields the callback needs, CISLO and CASTKA. The callback reads
        // them from the record buffer for each row.
        ASSERT_EQ(v.scan({Cislo, Castka}, [&] { scanned.emplace_back(cislo(), amount()); }), 0);
        EXPECT_EQ(cislo(), 777) << "the buffer is put back";
        // Only the scanned list is sorted. The comparison therefore relies on the unordered view
        // walking rows in ascending CISLO.
        std::sort(scanned.begin(), scanned.end());
        EXPECT_EQ(scanned, walked);
        // Each filter must select rows, or the equality above would hold trivially.
        EXPECT_FALSE(walked.empty());
    }
}

} // namespace
} // namespace tvx
