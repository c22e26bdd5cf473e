// A drop combo with columns on the real widgets: its rows show every cell under the headers,
// while the combo takes and shows only the first cell.
#include "runtime/qt/QtComboRows.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

TEST(QtComboRows, RowsShowTheirCellsAndTheComboTakesTheFirst)
{
    int argc = 1;
    char name[9] = "qt_tests";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    const std::vector<tvx::win::ColumnDesc> columns = {
        {QStringLiteral("Odběratel"), QStringLiteral("@s52"), 30},
        {QStringLiteral("Město"), QStringLiteral("@s30"), 14},
        {QStringLiteral("Sleva"), QStringLiteral("@n3"), 5}};
    for (const bool withColumns : {true, false}) {
        SCOPED_TRACE(withColumns);
        QComboBox combo;
        combo.setEditable(true);
        tvx::win::setComboColumns(&combo,
                                  withColumns ? columns : std::vector<tvx::win::ColumnDesc>{});
        tvx::win::setComboItems(
            &combo, {QStringLiteral("Alfa s.r.o.\tBrno\t10 %"), QStringLiteral("Beta a.s.")});
        ASSERT_EQ(combo.count(), 2);
        combo.setCurrentIndex(0);
        if (withColumns) {
            EXPECT_EQ(combo.currentText(), QStringLiteral("Alfa s.r.o."));
            EXPECT_EQ(combo.model()->columnCount(), 3);
            EXPECT_EQ(combo.model()->index(0, 2).data().toString(), QStringLiteral("10 %"));
            EXPECT_EQ(combo.model()->index(1, 1).data().toString(), QString());
            EXPECT_EQ(combo.model()->headerData(1, Qt::Horizontal).toString(),
                      QStringLiteral("Město"));
            EXPECT_EQ(combo.findText(QStringLiteral("Beta a.s.")), 1);
            auto* view = qobject_cast<QTreeView*>(combo.view());
            ASSERT_NE(view, nullptr);
            EXPECT_GT(view->columnWidth(0), view->columnWidth(2));
        } else {
            EXPECT_EQ(combo.currentText(), QStringLiteral("Alfa s.r.o.\tBrno\t10 %"));
        }
        // Items given again replace the rows.
        combo.clear();
        tvx::win::setComboItems(&combo, {QStringLiteral("Gama\tOlomouc\t0 %")});
        EXPECT_EQ(combo.count(), 1);
        EXPECT_EQ(combo.model()->columnCount(), withColumns ? 3 : 1);
    }
}

} // namespace
