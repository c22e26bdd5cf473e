/*
 * Tests the Glo settings record: its text fields hold a fixed width by padding with spaces and
 * cutting, its number fields refuse values their field cannot hold, clear() resets to spaces and
 * zero, and save/restore carry all seven fields through an IniMgr store. Values live in the
 * "Preserved" section under the field name prefixed with "GLO:". Each test gets a fresh IniMgr
 * opened by SetUp on a file in its own temporary directory, and put() plants raw values in that
 * section for restore to read. The last test works on the shared glo() instance from several
 * threads.
 */
#include "runtime/settings/Globals.h"

#include "runtime/settings/IniMgr.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using tvx::Glo;
using tvx::glo;
using tvx::IniMgr;

namespace {

class GlobalsTest : public ::testing::Test {
protected:
    // Declared before file because members initialise in declaration order and file's initialiser
    // calls dir.filePath.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("store.ini"));
    IniMgr ini;

    void SetUp() override { ini.open(file); }
    void put(const char* name, const QString& value)
    {
        ini.update(QStringLiteral("Preserved"), QString::fromLatin1(name), value);
    }
};

TEST_F(GlobalsTest, TextsArePaddedAndCutToTheirWidth)
{
    Glo g;
    // A field two wide starts as two spaces, and isBlank holds for an all-space value.
    EXPECT_EQ(g.Zvoleny_sklad.get(), QStringLiteral("  "));
    EXPECT_TRUE(g.Zvoleny_sklad.isBlank());
    g.Zvoleny_sklad = QStringLiteral("A");
    EXPECT_EQ(g.Zvoleny_sklad.get(), QStringLiteral("A "));
    g.Zvoleny_sklad = QStringLiteral("ABC");
    // "ABC" into a field two wide is cut to "AB"; the implicit QString conversion gives the same
    // padded text as get().
    EXPECT_EQ(QString(g.Zvoleny_sklad), QStringLiteral("AB"));
    g.Popis_skladu = QStringLiteral(" Sklad č. 1 ");
    EXPECT_EQ(g.Popis_skladu.get().size(), 40);
    // The description is 40 wide, so get() carries padding; clipped() drops only trailing spaces
    // and keeps the leading one.
    EXPECT_EQ(g.Popis_skladu.clipped(), QStringLiteral(" Sklad č. 1"));
}

TEST_F(GlobalsTest, NumbersRefuseValuesTheirFieldCannotHold)
{
    Glo g;
    // 255 fits and 256 and -1 do not; a refused set returns false and leaves the value as it was,
    // so it stays 255.
    EXPECT_TRUE(g.Nahled_pred_tiskem.set(255));
    EXPECT_FALSE(g.Nahled_pred_tiskem.set(256));
    EXPECT_FALSE(g.Nahled_pred_tiskem.set(-1));
    EXPECT_EQ(g.Nahled_pred_tiskem, 255);
    // This field accepts -999 but refuses 1000, so the check counts digits including a negative
    // value.
    EXPECT_TRUE(g.Ucetni_rok.set(-999));
    EXPECT_FALSE(g.Ucetni_rok.set(1000));
    EXPECT_EQ(g.Ucetni_rok, -999);
}

TEST_F(GlobalsTest, ClearSetsSpacesAndZero)
{
    Glo g;
    g.Vyber_tiskarny = QStringLiteral("1");
    g.Zvoleny_sklad = QStringLiteral("02");
    g.Nahled_pred_tiskem = 1;
    g.Pocet_spusteni_programu = 9;
    g.Ucetni_rok = 26;
    g.clear();
    EXPECT_EQ(g.Vyber_tiskarny.get(), QStringLiteral(" "));
    EXPECT_EQ(g.Zvoleny_sklad.get(), QStringLiteral("  "));
    EXPECT_EQ(g.Popis_skladu.get(), QString(40, QLatin1Char(' ')));
    EXPECT_EQ(g.Nahled_pred_tiskem, 0);
    EXPECT_EQ(g.Pocet_spusteni_programu, 0);
    EXPECT_EQ(g.Ucetni_rok, 0);
}

// Sets a value in every one of the seven fields so the raw file can be checked key by key.
TEST_F(GlobalsTest, SaveWritesAllSevenAndRestoreReadsThemBack)
{
    Glo g;
    g.Vyber_tiskarny = QStringLiteral("1");
    g.Nahled_pred_tiskem = 1;
    g.Zvoleny_sklad = QStringLiteral("02");
    g.Popis_skladu = QStringLiteral("Prodejna Žďár");
    g.Pocet_spusteni_programu = 41;
    g.Prihlaseny_uzivatel = QStringLiteral("Spravce");
    g.Ucetni_rok = 3;
    ASSERT_TRUE(g.save(ini));
    ini.close();

    // Reading through QSettings bypasses Glo and IniMgr and shows the stored form: "GLO:" plus the
    // field name, with the padding gone ("02" for the field two wide, the 40-wide description
    // without trailing spaces).
    QSettings raw(file, QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("Preserved"));
    EXPECT_EQ(raw.value(QStringLiteral("GLO:Vyber_tiskarny")).toString(), QStringLiteral("1"));
    EXPECT_EQ(raw.value(QStringLiteral("GLO:Nahled_pred_tiskem")).toString(), QStringLiteral("1"));
    EXPECT_EQ(raw.value(QStringLiteral("GLO:Zvoleny_sklad")).toString(), QStringLiteral("02"));
    EXPECT_EQ(raw.value(QStringLiteral("GLO:Popis_skladu")).toString(),
              QStringLiteral("Prodejna Žďár"));
    EXPECT_EQ(raw.value(QStringLiteral("GLO:Pocet_spusteni_programu")).toString(),
              QStringLiteral("41"));
    EXPECT_EQ(raw.value(QStringLiteral("GLO:Prihlaseny_uzivatel")).toString(),
              QStringLiteral("Spravce"));
    EXPECT_EQ(raw.value(QStringLiteral("GLO:Ucetni_rok")).toString(), QStringLiteral("3"));

    // The store was closed for the raw read, so it is opened again before restore.
    ini.open(file);
    Glo back;
    back.restore(ini);
    EXPECT_EQ(back.Vyber_tiskarny.get(), QStringLiteral("1"));
    EXPECT_EQ(back.Nahled_pred_tiskem, 1);
    EXPECT_EQ(back.Zvoleny_sklad.get(), QStringLiteral("02"));
    // Restored texts come back padded to their width, hence clipped() for the comparison.
    EXPECT_EQ(back.Popis_skladu.clipped(), QStringLiteral("Prodejna Žďár"));
    EXPECT_EQ(back.Pocet_spusteni_programu, 41);
    EXPECT_EQ(back.Prihlaseny_uzivatel.clipped(), QStringLiteral("Spravce"));
    EXPECT_EQ(back.Ucetni_rok, 3);
}

TEST_F(GlobalsTest, AbsentOrUnusableValuesRestoreAsSpacesAndZero)
{
    Glo g;
    g.Zvoleny_sklad = QStringLiteral("05");
    g.Pocet_spusteni_programu = 12;
    // Restore does not keep earlier values for absent keys: "05" and 12 both go back to blank and
    // 0.
    g.restore(ini); // empty store: everything back to spaces / 0
    EXPECT_EQ(g.Zvoleny_sklad.get(), QStringLiteral("  "));
    EXPECT_EQ(g.Prihlaseny_uzivatel.get(), QString(20, QLatin1Char(' ')));
    EXPECT_EQ(g.Pocet_spusteni_programu, 0);

    struct Case {
        const char* name;
        QString stored;
        int expected;
    };
    // Each case writes one key and restores; surrounding spaces are accepted (" 17" becomes 17),
    // while a non-number, a fraction or a value beyond the field's range restores as 0.
    const Case cases[] = {
        {"GLO:Nahled_pred_tiskem", QStringLiteral("1"), 1},
        {"GLO:Nahled_pred_tiskem", QStringLiteral("300"), 0}, // beyond a BYTE
        {"GLO:Nahled_pred_tiskem", QStringLiteral("ano"), 0}, // not a number
        {"GLO:Pocet_spusteni_programu", QStringLiteral(" 17 "), 17},
        {"GLO:Pocet_spusteni_programu", QStringLiteral("1.5"), 0},
        {"GLO:Pocet_spusteni_programu", QStringLiteral("99999999999"), 0}, // beyond a LONG
        {"GLO:Ucetni_rok", QStringLiteral("26"), 26},
        {"GLO:Ucetni_rok", QStringLiteral("2026"), 0}, // more digits than the field has
    };
    for (const Case& c : cases) {
        put(c.name, c.stored);
        g.restore(ini);
        // Picks the field the case wrote by the end of its key name.
        const int actual = QString::fromLatin1(c.name).endsWith(QLatin1String("tiskem"))
                               ? int(g.Nahled_pred_tiskem)
                           : QString::fromLatin1(c.name).endsWith(QLatin1String("programu"))
                               ? int(g.Pocet_spusteni_programu)
                               : int(g.Ucetni_rok);
        EXPECT_EQ(actual, c.expected) << c.name << " = " << c.stored.toStdString();
    }
}

TEST_F(GlobalsTest, ThreadsShareOneCopyWithoutLosingUpdates)
{
    // glo() is one instance for the whole process, so the counter is reset before counting.
    glo().Pocet_spusteni_programu = 0;
    constexpr int threads = 4, rounds = 2000;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            for (int i = 0; i < rounds; ++i) {
                // Four threads times 2000 rounds must total 8000; any lost increment shows in the
                // final check.
                glo().Pocet_spusteni_programu.increment();
                glo().Popis_skladu = QStringLiteral("Sklad ") + QString::number(t);
                const QString seen = glo().Popis_skladu;
                // Each read must be the full 40-wide padded text; an ASSERT failing inside the
                // lambda ends only that thread's loop but is still recorded.
                ASSERT_EQ(seen.size(), 40); // never a half-written value
            }
        });
    for (std::thread& th : pool)
        th.join();
    EXPECT_EQ(glo().Pocet_spusteni_programu, threads * rounds);
}

} // namespace
