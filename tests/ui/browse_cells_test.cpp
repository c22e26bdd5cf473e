// The cells of a list page: each is its field's stored text formatted through the column's
// picture, for numbers, amounts, dates and texts alike, whichever way the list gets there.
#include "data/FileRegistry.h"
#include "data/definitions/DefinedFileManager.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/View.h"
#include "runtime/values/Date.h"
#include "runtime/window/PictureCodec.h"
#include "scratch_dir.h"
#include "ui/BrowseManager.h"

#include <gtest/gtest.h>

namespace tvx::testing {
namespace {

using dict::FileId;

TEST(BrowseCells, EveryCellIsTheStoredTextThroughThePicture)
{
    ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(dir.enter());
    registerDefinedFileManagers();
    FileManager& cards = fileManager(FileId::SOU2_DAT);
    ASSERT_EQ(cards.Open(), LevelOk);
    ASSERT_EQ(cards.EnsureUsable(2), LevelOk);
    struct Card {
        long long code;
        const char* name;
        const char* quantity;
        std::int32_t counted;
        long long vat;
    };
    const Card stock[] = {
        {1, "Odpor 10k", "12.5", date::fromYmd(2026, 2, 3), 21},
        {2, "-7", "-0.01", 0, 0},
        {1234567, "Kondenzátor elektrolytický", "-9876.5", date::fromYmd(1999, 12, 31), 12},
    };
    for (const Card& c : stock) {
        cards.File().clearRecord();
        dict::Record r(cards.Decl(), cards.Buffer());
        ASSERT_EQ(r["KOD"].setInt(c.code), dict::FieldStatus::Ok);
        ASSERT_EQ(r["NAZEV"].setText(QString::fromUtf8(c.name)), dict::FieldStatus::Ok);
        ASSERT_EQ(r["MNOZSTVI"].setDecimal(*Decimal::parse(c.quantity)), dict::FieldStatus::Ok);
        ASSERT_EQ(r["INV_KDY"].setInt(c.counted), dict::FieldStatus::Ok);
        ASSERT_EQ(r["DPH"].setInt(c.vat), dict::FieldStatus::Ok);
        ASSERT_EQ(cards.File().add(), 0);
    }

    struct Column {
        const char* field;
        const char* picture;
    };
    // Every kind of field under every kind of picture.
    const std::vector<Column> mixed = {
        {"SOUC:KOD", "@n7"},
        {"SOUC:KOD", "@N08_"},
        {"SOUC:KOD", "@s4"},
        {"SOUC:MNOZSTVI", "@N-10`2"},
        {"SOUC:MNOZSTVI", "@n5"},
        {"SOUC:MNOZSTVI", "@s9"},
        {"SOUC:MNOZSTVI", "@N8.1B"},
        {"SOUC:INV_KDY", "@d17"},
        {"SOUC:INV_KDY", "@n6"},
        {"SOUC:DPH", "@P<< %P"},
        {"SOUC:NAZEV", "@s12"},
        {"SOUC:NAZEV", "@n4"},
        {"SOUC:NAZEV", "not a picture"},
    };
    // Only texts and whole numbers whose cells always take the picture's width: a row is
    // then sized once and written in place.
    const std::vector<Column> fixedWidths = {
        {"SOUC:NAZEV", "@s12"}, {"SOUC:KOD", "@n7"},   {"SOUC:KOD", "@n-4"},
        {"SOUC:DPH", "@n2B"},   {"SOUC:NAZEV", "@s3"}, {"SOUC:KOD", "@n~č. ~9"},
    };
    // Fills a page with `columns` twice (the second page reuses the first one's rows) and
    // checks every cell against the stored text formatted through the picture.
    auto checkPage = [&](const std::vector<Column>& columns) {
        ui::WindowManager window; // never opened: only the page is filled
        View view(&cards.File());
        ui::BrowseManager browse;
        browse.Setup(1, view, relationManager(FileId::SOU2_DAT), window);
        for (const Column& c : columns)
            browse.AddField(QString(), c.field, QString::fromUtf8(c.picture));
        browse.AddSortOrder();
        const win::PictureCodec codec = win::PictureCodec::builtIn();
        for (int page = 0; page < 2; ++page) {
            browse.ClearPage();
            browse.ViewManager::Reset(0);
            browse.ItemsToFill = 3;
            EXPECT_EQ(browse.Fetch(ui::FillDown), 3);
            for (const auto& entry : browse.ListQueue) {
                EXPECT_EQ(view.reget(entry.Positions), 0);
                const dict::Record r(cards.Decl(), cards.Buffer());
                EXPECT_EQ(entry.Row.cells.size(), qsizetype(columns.size()));
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    const QString name = QString::fromUtf8(columns[i].field).section(u':', 1);
                    const QString stored = r[name.toStdString()].toText();
                    EXPECT_EQ(entry.Row.cells.value(qsizetype(i)),
                              codec.format(QString::fromUtf8(columns[i].picture), stored))
                        << columns[i].field << " " << columns[i].picture << " of '"
                        << stored.toStdString() << "'";
                }
            }
        }
        QList<QStringList> rows;
        for (const auto& entry : browse.ListQueue)
            rows.append(entry.Row.cells.toList());
        browse.Teardown();
        return rows;
    };
    {
        const QList<QStringList> rows = checkPage(mixed);
        ASSERT_EQ(rows.size(), 3);
        // A few cells spelled out, so that both ways cannot be wrong together.
        EXPECT_EQ(rows[0][3], QStringLiteral("     12,50"));
        EXPECT_EQ(rows[0][7], QStringLiteral("  3.2.2026"));
        EXPECT_EQ(rows[0][9], QStringLiteral("21 %"));
        EXPECT_EQ(rows[2][0], QStringLiteral("1234567"));
        EXPECT_EQ(rows[2][1], QStringLiteral("01234567"));
        EXPECT_EQ(rows[2][3], QStringLiteral(" -9 876,50")); // the screen groups by spaces
        EXPECT_EQ(rows[1][6], QStringLiteral("        ")) << "zero as blanks";
    }
    {
        const QList<QStringList> rows = checkPage(fixedWidths);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[2], QStringList({QStringLiteral("Kondenzátor "), QStringLiteral("1234567"),
                                        QStringLiteral("####"), QStringLiteral("12"),
                                        QStringLiteral("Kon"), QStringLiteral("č. 1 234 567")}));
        EXPECT_EQ(rows[1][3], QStringLiteral("  ")) << "zero as blanks";
    }
    cards.Close();
    dict::closeThreadFiles();
    dir.leave();
}

} // namespace
} // namespace tvx::testing
