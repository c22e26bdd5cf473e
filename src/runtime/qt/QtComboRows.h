#pragma once
// A drop combo whose description has columns: its drop-down shows each item as a row of
// cells under column headers, so that look-alike names can be told apart (a customer's
// street and town beside the name). An item is its cells separated by tabs; the first cell is
// the value the combo takes and shows.

#include "runtime/window/WindowDesc.h"

#include <QStringList>
#include <vector>

class QComboBox;

namespace tvx::win {

// Gives `combo` the headers and widths (in characters) of `columns`; nothing without columns.
void setComboColumns(QComboBox* combo, const std::vector<ColumnDesc>& columns);

// Replaces the items of `combo`: rows of cells when it has columns, plain texts otherwise.
void setComboItems(QComboBox* combo, const QStringList& items);

} // namespace tvx::win
