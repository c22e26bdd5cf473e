/*
 * Turns a QComboBox into one whose drop-down shows items as rows of cells under headers.
 * setComboColumns() replaces the combo's model with a multi-column QStandardItemModel and its
 * popup with a QTreeView sized to the columns. setComboItems() recognises such a combo by its
 * model having more than one column and splits each item into cells; otherwise it adds plain
 * texts. Columns must be set before items, because setting them installs a new, empty model.
 */
#include "runtime/qt/QtComboRows.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

namespace tvx::win {

namespace {

// The model of a combo with columns; nullptr for a plain one.
QStandardItemModel* rowsOf(QComboBox* combo)
{
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    return model && model->columnCount() > 1 ? model : nullptr;
}

} // namespace

void setComboColumns(QComboBox* combo, const std::vector<ColumnDesc>& columns)
{
    // With fewer than two columns the combo stays plain, and rowsOf() later returns nullptr for
    // it.
    if (columns.size() < 2)
        return;
    auto* model = new QStandardItemModel(0, int(columns.size()), combo);
    QStringList titles;
    for (const ColumnDesc& c : columns)
        titles.append(c.title);
    model->setHorizontalHeaderLabels(titles);
    combo->setModel(model);
    auto* view = new QTreeView(combo);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setItemsExpandable(false);
    view->header()->setStretchLastSection(false);
    combo->setView(view);
    // The width of '0' serves as one character. Each column gets two characters of padding, so a
    // width of 10 gives 12 digits.
    const int digit = view->fontMetrics().horizontalAdvance(u'0');
    int all = 0;
    for (int i = 0; i < int(columns.size()); ++i) {
        // A width of zero or less falls back to the length of the column's title.
        const int chars = columns[size_t(i)].width > 0 ? columns[size_t(i)].width
                                                       : int(columns[size_t(i)].title.size());
        view->setColumnWidth(i, digit * (chars + 2));
        all += digit * (chars + 2);
    }
    // The drop-down as wide as its columns, whatever the width of the combo itself.
    view->setMinimumWidth(all + view->verticalScrollBar()->sizeHint().width() + 4);
}

void setComboItems(QComboBox* combo, const QStringList& items)
{
    QStandardItemModel* model = rowsOf(combo);
    if (!model) {
        combo->addItems(items);
        return;
    }
    for (const QString& item : items) {
        QList<QStandardItem*> row;
        // A row with fewer cells than columns is padded with empty items, so "Novák\tBrno" in
        // three columns gets one blank cell. The combo shows model column 0, the first cell.
        for (const QString& cell : item.split(u'\t'))
            row.append(new QStandardItem(cell));
        while (row.size() < model->columnCount())
            row.append(new QStandardItem);
        // Cells are made read-only so the tree popup never starts editing one.
        for (QStandardItem* cell : row)
            cell->setEditable(false);
        model->appendRow(row);
    }
}

} // namespace tvx::win
