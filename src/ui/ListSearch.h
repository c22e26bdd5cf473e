#pragma once
// The search step of a list that is not a list window of its own (a list inside a form):
// walks the list's view for the first record fitting a search expression made by vsFind,
// from the start or from the record after the highlighted one, and shows it. Messages as in
// every list: "Nebyla zadána žádná podmínka hledání." for an empty expression, "Nenalezeno." when
// no record fits.

#include "ui/BrowseManager.h"

#include <QString>

namespace tvx::ui {

// Searches `browse` (whose view drives list control `list` of `window`) for `expression`.
void searchList(BrowseManager& browse, win::Window& window, int list, const QString& expression,
                bool fromCurrent);

} // namespace tvx::ui
