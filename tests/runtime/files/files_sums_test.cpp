// Sums of rounded products worked out by the database equal the same sums in decimal
// arithmetic over the rows a walk of the view gives; where the database cannot give them
// exactly, it says so and the caller walks the rows.

#include "files_fixture.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/View.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace tvx {
namespace {

using namespace testfiles;

enum SumField { Kod, Mnoz, Nizka, Vysoka, Sazba, Pocet };

FileDecl sumDecl(const std::string& diskName)
{
    FileDecl d;
    d.label = "SUM_DAT";
    d.prefix = "SUM";
    d.diskName = diskName;
    d.recordSize = 28;
    d.fields = {{"KOD", FieldType::Long, 0, 4},          {"MNOZ", FieldType::Decimal, 4, 6, 2},
                {"NIZKA", FieldType::Decimal, 10, 6, 2}, {"VYSOKA", FieldType::Decimal, 16, 6, 3},
                {"SAZBA", FieldType::Decimal, 22, 4, 0}, {"POCET", FieldType::Short, 26, 2}};
    d.keys = {{"KeyKod", {{Kod}}, true, true, true, true, true}};
    return d;
}

Decimal decimalOf(const RecordFile& f, int field)
{
    const FieldDecl& fd = f.declaration().fields[static_cast<std::size_t>(field)];
    return *Decimal::unpack(reinterpret_cast<const std::uint8_t*>(f.record() + fd.offset), fd.size,
                            fd.places);
}

class files_Sums : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<RecordFile> file;

    // Values where each rounding matters: halves of the last place, both signs, a price with
    // more places than the sum, the largest values the fields hold.
    void SetUp() override
    {
        file = makeSqliteFile(sumDecl(dir.filePath(QStringLiteral("SUM.TPS")).toStdString()));
        ASSERT_EQ(file->create(), 0);
        ASSERT_EQ(file->open(), 0);
        const char* quantities[] = {"0.10", "-3.33", "0.05", "999999999.99", "0", "-0.01", "7"};
        const char* lows[] = {"0.10", "0.01", "-0.03", "999999999.99", "12.34", "0.05"};
        const char* highs[] = {"0.20", "0.002", "-0.015", "99999999.999", "0.005", "-0.075"};
        const char* rates[] = {"21", "0", "-15", "9999"};
        for (int i = 1; i <= 84; ++i) {
            file->clearRecord();
            setLong(*file, Kod, i);
            setDecimal(*file, Mnoz, quantities[i % 7]);
            setDecimal(*file, Nizka, lows[i % 6]);
            setDecimal(*file, Vysoka, highs[i % 6 == 3 ? 3 : (i / 7) % 6]);
            setDecimal(*file, Sazba, rates[i % 4]);
            std::int16_t n = static_cast<std::int16_t>(i % 5);
            std::memcpy(file->record() + 26, &n, 2);
            ASSERT_EQ(file->add(), 0);
        }
    }

    void sql(const char* statement)
    {
        ASSERT_EQ(file->close(), 0);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file->name().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        ASSERT_EQ(file->open(), 0);
    }

    // The sums in decimal arithmetic over the rows of a walk of the view.
    static std::vector<Decimal> walked(View& v, const std::vector<View::ProductSum>& sums,
                                       std::int64_t& count)
    {
        RecordFile& f = *v.files()[0];
        std::vector<Decimal> out(sums.size());
        count = 0;
        EXPECT_EQ(v.set(), 0);
        while (v.next() == 0) {
            ++count;
            for (std::size_t k = 0; k < sums.size(); ++k) {
                Decimal price;
                for (int p : sums[k].price)
                    price += decimalOf(f, p);
                price = (price / Decimal(sums[k].divisor)).rounded(sums[k].pricePlaces);
                out[k] += (price * decimalOf(f, sums[k].factor)).rounded(sums[k].places);
            }
        }
        return out;
    }

    const std::vector<View::ProductSum> sums = {
        {{Nizka, Vysoka}, 2, 2, Mnoz, 2}, // an average price
        {{Nizka}, 1, 2, Mnoz, 2},
        {{Vysoka}, 1, 1, Sazba, 3},
        {{Sazba, Nizka, Vysoka}, 3, 4, Mnoz, 0},
    };
};

TEST_F(files_Sums, TheDatabaseSumsEqualDecimalArithmeticOverTheRows)
{
    for (const char* filter :
         {"", "SUM:SAZBA > 0", "SUM:MNOZ < 0 OR SUM:KOD > 80", "SUM:KOD = 1000"}) {
        SCOPED_TRACE(filter);
        View v(file.get());
        ASSERT_EQ(v.setFilter(QString::fromUtf8(filter)), 0);
        std::int64_t count = -1, expectedCount = 0;
        std::vector<Decimal> got;
        ASSERT_TRUE(v.sumProducts(sums, count, got));
        const std::vector<Decimal> expected = walked(v, sums, expectedCount);
        EXPECT_EQ(count, expectedCount);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_EQ(got[k].toString(), expected[k].toString()) << "sum " << k;
    }
}

// Columns another program left NULL read as 0, as a record read gives them.
TEST_F(files_Sums, NullColumnsCountAsZero)
{
    sql("UPDATE SUM_DAT SET MNOZ = NULL WHERE KOD % 3 = 0; "
        "UPDATE SUM_DAT SET NIZKA = NULL WHERE KOD % 5 = 0");
    View v(file.get());
    std::int64_t count = -1, expectedCount = 0;
    std::vector<Decimal> got;
    ASSERT_TRUE(v.sumProducts(sums, count, got));
    const std::vector<Decimal> expected = walked(v, sums, expectedCount);
    EXPECT_EQ(count, expectedCount);
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k].toString(), expected[k].toString()) << "sum " << k;
}

// Whatever the database cannot sum exactly is left to the caller's walk.
TEST_F(files_Sums, TheDatabaseDeclinesWhatItCannotSumExactly)
{
    std::int64_t count = 0;
    std::vector<Decimal> got;
    {
        SCOPED_TRACE("a filter the database cannot test whole");
        View v(file.get());
        ASSERT_EQ(v.setFilter(QStringLiteral("SUM:KOD / 2 = 3")), 0);
        EXPECT_FALSE(v.sumProducts(sums, count, got));
    }
    {
        SCOPED_TRACE("a field that is no decimal");
        View v(file.get());
        EXPECT_FALSE(v.sumProducts({{{Pocet}, 1, 0, Mnoz, 2}}, count, got));
    }
    const struct {
        const char* statement;
        int kod;
    } damage[] = {
        // A record kept as bytes is read from its bytes, not from its columns.
        {"UPDATE SUM_DAT SET tvx_raw = zeroblob(28) WHERE KOD = 5", 5},
        // Values a record read refuses.
        {"UPDATE SUM_DAT SET MNOZ = 'abc' WHERE KOD = 6", 6},
        {"UPDATE SUM_DAT SET NIZKA = 1e12 WHERE KOD = 7", 7},
        {"UPDATE SUM_DAT SET VYSOKA = 9e99 WHERE KOD = 8", 8},
    };
    for (const auto& d : damage) {
        SCOPED_TRACE(d.statement);
        sql(d.statement);
        View v(file.get());
        EXPECT_FALSE(v.sumProducts(sums, count, got));
        sql(("DELETE FROM SUM_DAT WHERE KOD = " + std::to_string(d.kod)).c_str());
        EXPECT_TRUE(v.sumProducts(sums, count, got));
    }
}

} // namespace
} // namespace tvx
