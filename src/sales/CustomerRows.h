#pragma once
// The customer drop combo of the document forms: the address book in the order of names, each
// card with its street, town, IČO, DIČ, days until due and discount beside the name, so that
// look-alike names can be told apart before the card is copied into the document.

#include "runtime/window/WindowDesc.h"

#include <QStringList>
#include <vector>

namespace tvx::sales {

// The combo's columns: "Odběratel" (the name, the combo's value), then the card's details.
std::vector<win::ColumnDesc> customerColumns();

// One row per address card in the order of names: the cells of customerColumns() separated by
// tabs, the name first. Read on the calling thread (its record of the file is kept); empty when
// the file cannot be read, which the file manager has then shown.
QStringList customerRows();

} // namespace tvx::sales
