/*
 * Tests IniMgr, a section/name/value store over an INI file. open() takes a path, or with no
 * argument a per-user file under XDG_CONFIG_HOME; update and remove write through to the file at
 * once and return false when it cannot be written; fetch gives an empty string for anything absent
 * or while closed. A list of used sections is kept in the "__Dont_Touch_Me__" section, written
 * only at close and read back, within limits, at open. The fixture's raw() and writeRaw() reach
 * the file through QSettings and QFile directly, so a test can see or plant what another program
 * would.
 */
#include "runtime/settings/IniMgr.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using tvx::IniMgr;

namespace {

class IniMgrTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("store.ini"));

    // The file as another program sees it, bypassing IniMgr.
    QString raw(const QString& key)
    {
        QSettings s(file, QSettings::IniFormat);
        return s.value(key).toString();
    }
    void writeRaw(const QByteArray& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(IniMgrTest, ValuesSurviveCloseAndReopen)
{
    struct Case {
        const char* section;
        const char* name;
        QString value;
    };
    // Negative numbers, INI punctuation, spaces at both ends, an empty value and slashes in a name
    // must all come back unchanged after a reopen.
    const Case cases[] = {
        {"Login", "XPos", QStringLiteral("-50")},
        {"Login", "YPos", QStringLiteral("120")},
        {"Preserved", "GLO:Popis_skladu", QStringLiteral("Hlavní sklad, Brno")},
        {"Preserved", "GLO:Prihlaseny_uzivatel", QStringLiteral("  Správce = ; # ")},
        {"Adresy", "Tab", QString()},
        {"Adresy", "a/b\\c", QStringLiteral("slashes in the name")},
    };
    IniMgr ini;
    ini.open(file);
    for (const Case& c : cases)
        ASSERT_TRUE(
            ini.update(QString::fromLatin1(c.section), QString::fromLatin1(c.name), c.value));
    ini.close();

    IniMgr again;
    again.open(file);
    for (const Case& c : cases)
        EXPECT_EQ(again.fetch(QString::fromLatin1(c.section), QString::fromLatin1(c.name)), c.value)
            << c.section << "/" << c.name;
}

TEST_F(IniMgrTest, WritesReachTheFileBeforeClose)
{
    // A window position saved while the program runs must survive a later crash.
    IniMgr ini;
    ini.open(file);
    ASSERT_TRUE(ini.update(QStringLiteral("Login"), QStringLiteral("XPos"), QStringLiteral("7")));
    // raw() reads while the store is still open, so the value reached the file before any close.
    EXPECT_EQ(raw(QStringLiteral("Login/XPos")), QStringLiteral("7"));
    ASSERT_TRUE(ini.remove(QStringLiteral("Login"), QStringLiteral("XPos")));
    EXPECT_EQ(raw(QStringLiteral("Login/XPos")), QString());
}

TEST_F(IniMgrTest, AbsentValuesAndClosedStoreReadEmpty)
{
    IniMgr ini;
    // Before open nothing reads, update fails and no file is created.
    EXPECT_FALSE(ini.isOpen());
    EXPECT_EQ(ini.fetch(QStringLiteral("Preserved"), QStringLiteral("GLO:Ucetni_rok")), QString());
    EXPECT_FALSE(ini.update(QStringLiteral("Preserved"), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_FALSE(QFile::exists(file));

    ini.open(file);
    EXPECT_TRUE(ini.isOpen());
    EXPECT_EQ(ini.fetch(QStringLiteral("Preserved"), QStringLiteral("GLO:Ucetni_rok")), QString());
    EXPECT_EQ(ini.fetch(QStringLiteral("NoSuchSection"), QStringLiteral("x")), QString());
    // Removing a name that was never there still counts as success.
    EXPECT_TRUE(ini.remove(QStringLiteral("Preserved"), QStringLiteral("absent")));
}

TEST_F(IniMgrTest, UnwritableStoreReportsFailure)
{
    // A store below a plain file can never be created, whoever runs the test.
    writeRaw("not a directory");
    IniMgr ini;
    ini.open(file + QStringLiteral("/store.ini"));
    EXPECT_FALSE(ini.update(QStringLiteral("Login"), QStringLiteral("XPos"), QStringLiteral("4")));
    EXPECT_FALSE(ini.remove(QStringLiteral("Login"), QStringLiteral("XPos")));
}

TEST_F(IniMgrTest, SectionListIsWrittenAtCloseAndReadAtOpen)
{
    IniMgr ini;
    ini.open(file);
    ini.update(QStringLiteral("Login"), QStringLiteral("XPos"), QStringLiteral("1"));
    ini.update(QStringLiteral("Preserved"), QStringLiteral("GLO:Ucetni_rok"), QStringLiteral("3"));
    ini.update(QStringLiteral("Login"), QStringLiteral("YPos"), QStringLiteral("2"));
    // The section count is not yet in the file; it is written only by close.
    EXPECT_EQ(raw(QStringLiteral("__Dont_Touch_Me__/Sectors")), QString()); // only at close
    ini.close();

    // Two sections, in order of first use: the second Login update adds no entry.
    EXPECT_EQ(raw(QStringLiteral("__Dont_Touch_Me__/Sectors")), QStringLiteral("2"));
    EXPECT_EQ(raw(QStringLiteral("__Dont_Touch_Me__/Sectors_1")), QStringLiteral("Login"));
    EXPECT_EQ(raw(QStringLiteral("__Dont_Touch_Me__/Sectors_2")), QStringLiteral("Preserved"));

    ini.open(file);
    const QList<QStringList> expected{{QStringLiteral("Login")}, {QStringLiteral("Preserved")}};
    EXPECT_EQ(ini.sectors(), expected);
}

TEST_F(IniMgrTest, SectionListFromFileIsReadDefensively)
{
    // Entries of up to three texts; a count larger than the entries present, an entry with
    // too many texts, an unquoted comma list as a hand editor leaves it.
    const QString longText(150, QLatin1Char('x'));
    // The count claims far more entries than exist, Sectors_2 has five texts, Sectors_3 is an
    // unquoted comma list and Sectors_4 is 150 characters long.
    writeRaw("[__Dont_Touch_Me__]\n"
             "Sectors=99999999\n"
             "Sectors_1=\"Login,a,b\"\n"
             "Sectors_2=\"Adresy,1,2,3,4\"\n"
             "Sectors_3=Faktury,x\n"
             "Sectors_4=" +
             longText.toLatin1() + "\n");
    IniMgr ini;
    ini.open(file);
    // Only the four present entries are read, each kept to at most three texts, the comma list
    // split, and the long text cut to MaxSectorTextLength.
    const QList<QStringList> expected{
        {QStringLiteral("Login"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("Adresy"), QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("Faktury"), QStringLiteral("x")},
        {longText.left(IniMgr::MaxSectorTextLength)},
    };
    EXPECT_EQ(ini.sectors(), expected);
    ini.close();
    // Close rewrites the count as the number of entries actually held, 4.
    EXPECT_EQ(raw(QStringLiteral("__Dont_Touch_Me__/Sectors")), QStringLiteral("4"));

    // A count that is not a number gives an empty list, even though Sectors_1 is present.
    writeRaw("[__Dont_Touch_Me__]\nSectors=garbage\nSectors_1=Login\n");
    ini.open(file);
    EXPECT_TRUE(ini.sectors().isEmpty());
}

TEST_F(IniMgrTest, CommasInsideSectionNamesDoNotSplitTheEntry)
{
    // A comma inside a name and backslashes, one of them last, must survive joinSector and
    // splitSector unchanged.
    const QStringList entry{QStringLiteral("Sklad, hlavní"), QStringLiteral("a\\b"),
                            QStringLiteral("end\\")};
    EXPECT_EQ(IniMgr::splitSector(IniMgr::joinSector(entry)), entry);

    IniMgr ini;
    ini.open(file);
    // A section named with a comma reopens as a single one-text entry.
    ini.update(QStringLiteral("Sklad, hlavní"), QStringLiteral("XPos"), QStringLiteral("1"));
    ini.close();
    ini.open(file);
    EXPECT_EQ(ini.sectors(), QList<QStringList>{{QStringLiteral("Sklad, hlavní")}});
}

TEST_F(IniMgrTest, ConcurrentWritersLoseNothing)
{
    IniMgr ini;
    ini.open(file);
    constexpr int threads = 4, perThread = 40;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&ini, t] {
            const QString section = QStringLiteral("T") + QString::number(t);
            for (int i = 0; i < perThread; ++i) {
                ini.update(section, QString::number(i), QString::number(i * 10 + t));
                (void)ini.fetch(QStringLiteral("T0"), QStringLiteral("0"));
            }
        });
    for (std::thread& th : pool)
        th.join();
    ini.close();

    ini.open(file);
    // Every value must be i * 10 + t after a reopen, for example thread 3, name 7 gives 73.
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i)
            ASSERT_EQ(ini.fetch(QStringLiteral("T") + QString::number(t), QString::number(i)),
                      QString::number(i * 10 + t));
    EXPECT_EQ(ini.sectors().size(), threads);
}

TEST(UserStore, DefaultStoreIsThePerUserFile)
{
    QTemporaryDir home;
    // qputenv changes the environment of the whole process and is not undone after the test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    IniMgr ini;
    // With no path, open() uses the per-user file below XDG_CONFIG_HOME, so the file is created in
    // the temporary directory.
    ini.open();
    EXPECT_EQ(ini.location(), home.filePath(QStringLiteral("KORVELT/TARVENIX.conf")));
    ini.update(QStringLiteral("Preserved"), QStringLiteral("GLO:Ucetni_rok"), QStringLiteral("3"));
    ini.close();
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("KORVELT/TARVENIX.conf"))));
}

} // namespace
