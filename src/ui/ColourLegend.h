#pragma once
// The small list beside a list or a form that explains its colours: a box in each colour and
// what the colour means.
//
//     Legend_ = w.list(NewId(), ui::legendColumns(32)).showing(3).id;
//     ...
//     W().setRows(Legend_, ui::legendRows({{OverdueColour, QStringLiteral("Po splatnosti")}}), 0);

#include "runtime/window/Backend.h"
#include "runtime/window/WindowDesc.h"

#include <QString>
#include <initializer_list>
#include <vector>

namespace tvx::ui {

struct LegendEntry {
    QString colour; // "#rrggbb"
    QString meaning;
};

// The legend's columns: the coloured box, then "Legenda" over `width` characters of meaning.
std::vector<win::ColumnDesc> legendColumns(int width);

// One row per entry: the box filled with the entry's colour, the meaning written in it.
std::vector<win::ListRow> legendRows(std::initializer_list<LegendEntry> entries);

} // namespace tvx::ui
