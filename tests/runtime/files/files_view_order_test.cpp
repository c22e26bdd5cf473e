// A sorted view whose rows the database joins, filters and orders gives the same rows, in the
// same order, read in any direction and re-read anywhere, as the same view sorted here: Czech
// texts, case, empty and NULL columns, ties, missing joined records, inner and outer joins.

#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/View.h"
#include "runtime/values/Date.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace tvx {
namespace {

using namespace testfiles;

// Indexes into the field lists, in declaration order; the setters, getters and joins address
// fields by these numbers.
enum SklField { SklKod, SklNazev, SklSkup, SklMnoz, SklDatum, SklPozn, SklDruh };
enum KatField { KatKod, KatJmeno };
enum DruField { DruNazev, DruPopis };

// The fields are laid end to end, so the record size of 70 is where DRUH ends: offset 50 plus 20.
FileDecl sklDecl(const std::string& diskName)
{
    FileDecl d;
    d.label = "SKL_DAT";
    d.prefix = "SKL";
    d.diskName = diskName;
    d.recordSize = 70;
    d.fields = {{"KOD", FieldType::Long, 0, 4},     {"NAZEV", FieldType::String, 4, 20},
                {"SKUP", FieldType::Long, 24, 4},   {"MNOZ", FieldType::Decimal, 28, 6, 2},
                {"DATUM", FieldType::Date, 34, 4},  {"POZN", FieldType::CString, 38, 12},
                {"DRUH", FieldType::String, 50, 20}};
    // The only key is on KOD, the record number.
    d.keys = {{"KeyKod", {{SklKod}}, true, true, true, true, true}};
    return d;
}

// Categories by number: a unique key leaving 0 out.
FileDecl katDecl(const std::string& diskName)
{
    FileDecl d;
    d.label = "KAT_DAT";
    d.prefix = "KAT";
    d.diskName = diskName;
    d.recordSize = 24;
    d.fields = {{"KOD", FieldType::Long, 0, 4}, {"JMENO", FieldType::String, 4, 20}};
    d.keys = {{"KeyKod", {{KatKod}}, true, false, true, true}};
    return d;
}

// Kinds by name: a unique key on a text, case folded, keeping the empty name.
FileDecl druDecl(const std::string& diskName)
{
    FileDecl d;
    d.label = "DRU_DAT";
    d.prefix = "DRU";
    d.diskName = diskName;
    d.recordSize = 40;
    d.fields = {{"NAZEV", FieldType::String, 0, 20}, {"POPIS", FieldType::String, 20, 20}};
    d.keys = {{"KeyNazev", {{DruNazev}}, true, false, true, false}};
    return d;
}

// The statement runs on a second SQLite connection opened on the file's name while the file is
// closed, and the file is reopened afterwards. EXPECT rather than ASSERT on the statement lets a
// failing statement still close that connection and reopen the file, with SQLite's message
// attached.
void execSql(RecordFile& f, const char* statement)
{
    ASSERT_EQ(f.close(), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.name().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_EQ(f.open(), 0);
}

class files_ViewOrder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<RecordFile> skl, kat, dru;

    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    std::unique_ptr<RecordFile> make(FileDecl decl)
    {
        auto f = makeSqliteFile(decl);
        EXPECT_EQ(f->create(), 0);
        EXPECT_EQ(f->open(), 0);
        return f;
    }

    void SetUp() override
    {
        skl = make(sklDecl(dir.filePath(QStringLiteral("SKL.TPS")).toStdString()));
        kat = make(katDecl(dir.filePath(QStringLiteral("KAT.TPS")).toStdString()));
        dru = make(druDecl(dir.filePath(QStringLiteral("DRU.TPS")).toStdString()));
        // Categories 1 to 5: two names differing only in accent and case, an empty name, and
        // number 5, whose name is set NULL below. No category 0 or 6 exists, though SKUP takes
        // both values.
        const char* categories[] = {"Čepy", "cepy", "Šrouby", "", "Matky"};
        for (int k = 1; k <= 5; ++k) {
            kat->clearRecord();
            setLong(*kat, KatKod, k);
            setText(*kat, KatJmeno, QString::fromUtf8(categories[k - 1]));
            ASSERT_EQ(kat->add(), 0);
        }
        // The kind texts used by the stock records below differ in case from these names ("KOV",
        // "plast"), and "nic" has no kind record at all.
        for (const auto& [name, text] : {std::pair{"kov", "Kovy"}, std::pair{"Plast", "plasty"},
                                         std::pair{"dřevo", "Dřeva"}, std::pair{"", "Nic"}}) {
            dru->clearRecord();
            setText(*dru, DruNazev, QString::fromUtf8(name));
            setText(*dru, DruPopis, QString::fromUtf8(text));
            ASSERT_EQ(dru->add(), 0);
        }
        const char* names[] = {"Čáp", "cibulka", "Šídlo", "sova",  "Novák", "NOVÁK", "O'Neil",
                               "",    "Řehoř",   "ovce",  "chata", "Cihla", "ch",    "Ždár"};
        // Equal values written differently ("1.5" and "1.50") and values either side of zero make
        // ties and sign matter. When i % 7 is 3 the amount is always "100". Otherwise it is
        // amounts[(i / 3) % 7]: for i = 4 that gives index 1, "1.5".
        const char* amounts[] = {"0", "1.5", "-2", "1.50", "100", "0.01", "-0.01"};
        // Notes that differ only by a trailing space or by case, plus an empty note and an
        // accented one.
        const char* notes[] = {"", "ab", "ab ", "Ab", "č"};
        const char* kinds[] = {"", "kov", "KOV", "plast", "dřevo", "nic"};
        for (int i = 1; i <= 300; ++i) {
            skl->clearRecord();
            setLong(*skl, SklKod, i);
            setText(*skl, SklNazev, QString::fromUtf8(names[(i * 7) % 14]));
            setLong(*skl, SklSkup, i % 7); // 0: none; 6: a category that does not exist
            setDecimal(*skl, SklMnoz, amounts[i % 7 == 3 ? 4 : (i / 3) % 7]);
            // Every fourth record has date 0. For the others the month is 1 + i % 12 and the day 1
            // + i % 5: for i = 5, 6 June.
            setLong(*skl, SklDatum, i % 4 == 0 ? 0 : date::fromYmd(2026, 1 + i % 12, 1 + i % 5));
            setText(*skl, SklPozn, QString::fromUtf8(notes[i % 5]));
            // (i / 2) % 6 gives each kind to two consecutive records. For example, i = 5 gives
            // index 2, "KOV".
            setText(*skl, SklDruh, QString::fromUtf8(kinds[(i / 2) % 6]));
            ASSERT_EQ(skl->add(), 0);
        }
        // Another program left columns NULL; they read as empty values.
        execSql(*skl, "UPDATE SKL_DAT SET NAZEV = NULL WHERE KOD % 11 = 0; "
                      "UPDATE SKL_DAT SET MNOZ = NULL, DRUH = NULL WHERE KOD % 13 = 0");
        // A NULL joined name, beside the NULL stock columns above.
        execSql(*kat, "UPDATE KAT_DAT SET JMENO = NULL WHERE KOD = 5");
    }

    // Category is joined on SKUP through KAT's key 0, inner or outer as asked. Kind is always an
    // outer join on DRUH through DRU's key 0. Both joins hang on the stock file.
    void joinBoth(View& v, bool inner)
    {
        ASSERT_EQ(v.join(kat.get(), 0, skl.get(), {SklSkup}, inner), 0);
        ASSERT_EQ(v.join(dru.get(), 0, skl.get(), {SklDruh}, false), 0);
    }

    // The rows as (number, joined category, joined kind), read as a list reads them: a page
    // forward past the first rows the database gives, back a little, a re-read of a row far
    // down and on from it, then everything from the end.
    static std::vector<std::string> reads(View& v, RecordFile& skl, RecordFile& kat,
                                          RecordFile& dru)
    {
        std::vector<std::string> out;
        auto row = [&] {
            out.push_back(std::to_string(getLong(skl, SklKod)) + "/" +
                          getText(kat, KatJmeno).toStdString() + "/" +
                          getText(dru, DruPopis).toStdString());
        };
        EXPECT_EQ(v.set(), 0);
        // Each loop stops at the first failing move, so a short view yields fewer rows. Here 70
        // steps forward are followed by previous() back over the 69th to 65th rows.
        for (int i = 0; i < 70 && v.next() == 0; ++i)
            row();
        for (int i = 0; i < 5 && v.previous() == 0; ++i)
            row();
        out.push_back("--");
        // far ends up holding the positions of the 150th row, or of the last row if the view is
        // shorter.
        View::RowPositions far;
        EXPECT_EQ(v.set(), 0);
        for (int i = 0; i < 150 && v.next() == 0; ++i)
            far = v.positions();
        EXPECT_EQ(v.set(), 0);
        // The row is re-read only after moving elsewhere (to the first row), so reget must restore
        // both the position and the joined records. The following next() calls go on from the
        // re-read row.
        if (!far.empty() && v.next() == 0 && v.reget(far) == 0) {
            row();
            for (int i = 0; i < 3 && v.next() == 0; ++i)
                row();
        }
        out.push_back("--");
        EXPECT_EQ(v.set(), 0);
        if (v.next() == 0)
            row();
        // The first row is re-read in place, then stepping back checks how each view behaves at
        // its start.
        EXPECT_EQ(v.reget(v.positions()), 0);
        for (int i = 0; i < 3 && v.previous() == 0; ++i)
            row();
        out.push_back("--");
        EXPECT_EQ(v.set(), 0);
        // After set(), previous() reads from the end of the view back to its start.
        while (v.previous() == 0)
            row();
        return out;
    }
};

TEST_F(files_ViewOrder, TheDatabaseOrdersAsTheViewSortsItself)
{
    // A leading "-" orders descending, and "+" or no sign orders ascending. UPPER compares
    // case-folded, and commas add tie-breakers. The keys mix the primary file with both joined
    // files.
    const char* orders[] = {
        "+KAT:JMENO,+SKL:NAZEV",
        "-KAT:JMENO,SKL:NAZEV",
        "UPPER(SKL:NAZEV)",
        "-UPPER(SKL:NAZEV),-SKL:MNOZ",
        "SKL:MNOZ",
        "-SKL:DATUM,SKL:POZN",
        "UPPER(SKL:POZN),-SKL:KOD",
        "DRU:POPIS,SKL:SKUP",
        "-UPPER(DRU:POPIS),UPPER(KAT:JMENO)",
        "SKL:SKUP",
    };
    const char* filters[] = {"", "SKL:MNOZ > 0", "SKL:MNOZ >= 0 AND SKL:KOD % 3 > 0",
                             "KAT:JMENO <> 'cepy'"};
    // 2 join kinds × 10 orders × 4 filters make 80 compared readings.
    for (bool inner : {false, true})
        for (const char* order : orders)
            for (const char* filter : filters) {
                SCOPED_TRACE(std::string(order) + " / " + filter + (inner ? " / inner" : ""));
                View sorted(skl.get()), sql(skl.get());
                joinBoth(sorted, inner);
                joinBoth(sql, inner);
                // Only this view is told not to use the SQL order, so it sorts its rows itself.
                // The other view keeps its default, and its readings must match this one's.
                sorted.setSqlOrder(false);
                for (View* v : {&sorted, &sql}) {
                    ASSERT_EQ(v->setOrder(QString::fromUtf8(order)), 0);
                    ASSERT_EQ(v->setFilter(QString::fromUtf8(filter)), 0);
                }
                const std::vector<std::string> expected = reads(sorted, *skl, *kat, *dru);
                // The readings include three "--" separators. Requiring more than 20 entries keeps
                // two nearly empty readings from matching trivially.
                EXPECT_GT(expected.size(), 20u);
                EXPECT_EQ(reads(sql, *skl, *kat, *dru), expected);
            }
}

} // namespace
} // namespace tvx
