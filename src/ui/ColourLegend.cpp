/*
 * Builds the columns and rows of a colour legend list: a narrow box column, a titled meaning
 * column, and one row per entry.
 */
#include "ui/ColourLegend.h"

namespace tvx::ui {

std::vector<win::ColumnDesc> legendColumns(int width)
{
    // The box column is two characters wide and untitled; only the meaning column has a caption.
    return {{QString(), QString(), 2}, {QStringLiteral("Legenda"), QString(), width}};
}

std::vector<win::ListRow> legendRows(std::initializer_list<LegendEntry> entries)
{
    std::vector<win::ListRow> rows;
    rows.reserve(entries.size());
    for (const LegendEntry& e : entries)
        rows.push_back(
            {{QStringLiteral("  "), e.meaning}, {QString(), e.colour}, {e.colour, QString()}});
    return rows;
}

} // namespace tvx::ui
