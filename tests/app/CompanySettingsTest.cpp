// The company settings as the settings form reads and writes them: the firm's record under
// the owner password, the current year's amount rounding and the VAT rates.

#include "app/CompanySettings.h"

#include "../support/scratch_dir.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Date.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tvx::app {
namespace {

using dict::FileId;

// Each test runs in its own scratch folder with a freshly installed TARVENIX file; thread files
// are closed before the folder is left.
class CompanySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(scratch.enter());
        ASSERT_EQ(dict::installFile(FileId::TARVENIX), 0);
    }
    void TearDown() override
    {
        dict::closeThreadFiles();
        scratch.leave();
    }

    static dict::Record company(CompanySettings& s)
    {
        // The Record views the bytes of s.Company, so a field set through it changes s, and the
        // next saveCompanySettings stores it.
        return {dict::decl(FileId::TARVENIX), s.Company.data()};
    }

    // Adds accounting years (two digits, rounding) to SETTINGS in this order.
    static void years(std::initializer_list<std::pair<int, int>> list)
    {
        // Codes go 1, 2, … in the given order.
        ASSERT_EQ(dict::openFile(FileId::SETTINGS), 0);
        RecordFile& f = dict::threadFile(FileId::SETTINGS);
        long long code = 0;
        for (auto [year, rounding] : list) {
            f.clearRecord();
            const dict::Record r(f.declaration(), f.record());
            ASSERT_EQ(r["KOD"].setInt(++code), dict::FieldStatus::Ok);
            ASSERT_EQ(r["UCETNI_ROK"].setInt(year), dict::FieldStatus::Ok);
            ASSERT_EQ(r["ZAOKROUHLOVANI"].setInt(rounding), dict::FieldStatus::Ok);
            ASSERT_EQ(f.add(), 0);
        }
        // Closed again, so loadCompanySettings and saveCompanySettings open the file themselves.
        ASSERT_EQ(f.close(), 0);
    }

    // The rounding of each year in file order.
    static std::vector<std::pair<int, int>> storedYears()
    {
        std::vector<std::pair<int, int>> out;
        EXPECT_EQ(dict::openFile(FileId::SETTINGS), 0);
        RecordFile& f = dict::threadFile(FileId::SETTINGS);
        // Record order, read by next() until it reports non-zero.
        f.setRecordOrder();
        while (f.next() == 0) {
            const dict::Record r(f.declaration(), f.record());
            out.emplace_back(int(r["UCETNI_ROK"].toInt()), int(r["ZAOKROUHLOVANI"].toInt()));
        }
        (void)f.close();
        return out;
    }

    testing::ScratchDir scratch;
};

// After saving, the file's bytes must hold neither the name in UTF-8 nor in CP1250, nor the
// fragment "Průhledn", nor the ICO digits. Loading again gives back the name and a byte-equal
// company record.
TEST_F(CompanySettingsTest, FirmNameIsStoredOnlySealed)
{
    CompanySettings s;
    ASSERT_EQ(loadCompanySettings(s), 0);
    EXPECT_TRUE(company(s)["JMENO"].toText().isEmpty());
    // The diacritics make the UTF-8 and CP1250 forms differ, so both encodings are checked.
    const QString name = QStringLiteral("Železářství Průhledný a syn");
    ASSERT_EQ(company(s)["JMENO"].setText(name), dict::FieldStatus::Ok);
    ASSERT_EQ(company(s)["ICO"].setText(QStringLiteral("12345678")), dict::FieldStatus::Ok);
    ASSERT_EQ(saveCompanySettings(s), 0);

    QFile disk(QStringLiteral("TARVENIX.TPS"));
    ASSERT_TRUE(disk.open(QIODevice::ReadOnly));
    const QByteArray bytes = disk.readAll();
    for (const QByteArray& plain :
         {name.toUtf8(), QByteArray::fromStdString(cp1250::fromUnicode(name)),
          QByteArrayLiteral("Pr\xC5\xAFhledn"), QByteArrayLiteral("12345678")})
        EXPECT_FALSE(bytes.contains(plain)) << plain.toStdString();

    CompanySettings again;
    ASSERT_EQ(loadCompanySettings(again), 0);
    EXPECT_EQ(company(again)["JMENO"].toText(), name);
    EXPECT_EQ(again.Company, s.Company);
}

// With years 25 and 26 both rounding 2, a load reads 2; saving 0, 1 and 3 in turn changes only
// year 26, and each reload reads that value back.
TEST_F(CompanySettingsTest, RoundingGoesToTheCurrentYearOnly)
{
    years({{25, 2}, {26, 2}});
    CompanySettings s;
    ASSERT_EQ(loadCompanySettings(s), 0);
    EXPECT_EQ(s.Rounding, 2);
    for (int mode : {0, 1, 3}) {
        s.Rounding = mode;
        ASSERT_EQ(saveCompanySettings(s), 0);
        // The last year in file order is the one a login takes as current.
        EXPECT_EQ(storedYears(), (std::vector<std::pair<int, int>>{{25, 2}, {26, mode}}));
        CompanySettings again;
        ASSERT_EQ(loadCompanySettings(again), 0);
        EXPECT_EQ(again.Rounding, mode);
    }
}

// With no year stored the rounding reads 2; saving 1 makes exactly one year with that rounding.
TEST_F(CompanySettingsTest, RoundingBeforeTheFirstLoginMakesTheFirstYear)
{
    CompanySettings s;
    ASSERT_EQ(loadCompanySettings(s), 0);
    EXPECT_EQ(s.Rounding, 2);
    s.Rounding = 1;
    ASSERT_EQ(saveCompanySettings(s), 0);
    const auto stored = storedYears();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].second, 1);
}

// Each case must fail to save and leave the file as it was: the firm name set below stays
// unstored, rounding stays 2 and the rates stay the default table.
TEST_F(CompanySettingsTest, RefusedSettingsWriteNothing)
{
    years({{26, 2}});
    CompanySettings s;
    ASSERT_EQ(loadCompanySettings(s), 0);
    ASSERT_EQ(company(s)["JMENO"].setText(QStringLiteral("Nová firma")), dict::FieldStatus::Ok);
    struct Case {
        const char* what;
        int rounding;
        std::vector<sales::VatPeriod> rates;
    };
    // Pairs are {start date, {standard, reduced}}; {5, 22} puts the reduced rate above the
    // standard one, and rounding 4 lies outside the 0 to 3 the other tests store.
    const Case cases[] = {
        {"no VAT pair", 1, {}},
        {"reduced above standard", 1, {{0, {5, 22}}}},
        {"unknown rounding", 4, {{0, {22, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.Rounding = c.rounding;
        s.Rates = sales::VatTable(c.rates);
        EXPECT_NE(saveCompanySettings(s), 0);
        CompanySettings stored;
        ASSERT_EQ(loadCompanySettings(stored), 0);
        EXPECT_TRUE(company(stored)["JMENO"].toText().isEmpty());
        EXPECT_EQ(stored.Rounding, 2);
        EXPECT_EQ(stored.Rates.periods(), sales::VatTable().periods());
    }
}

// The default table is loaded first; two periods are saved and read back unchanged.
TEST_F(CompanySettingsTest, RatesAreSavedWithTheFirm)
{
    CompanySettings s;
    ASSERT_EQ(loadCompanySettings(s), 0);
    EXPECT_EQ(s.Rates.periods(), sales::VatTable().periods());
    s.Rates = sales::VatTable({{0, {22, 5}}, {date::fromYmd(2024, 1, 1), {21, 12}}});
    ASSERT_EQ(saveCompanySettings(s), 0);
    CompanySettings again;
    ASSERT_EQ(loadCompanySettings(again), 0);
    EXPECT_EQ(again.Rates.periods(), s.Rates.periods());
    // 1 March 2025 falls in the period starting 1 January 2024, so the loaded rates give 21 and 12
    // rather than 22 and 5.
    EXPECT_EQ(sales::vatRatesOn(date::fromYmd(2025, 3, 1)), (sales::VatRates{21, 12}));
}

} // namespace
} // namespace tvx::app
