#pragma once
// Pages to files. Every writer writes to a temporary file beside the target and puts it in
// place only when it is complete, so a failed or cancelled export leaves no half-written file.
// Each returns an empty text on success, otherwise a Czech message naming the file.

#include "print/Pages.h"

#include <QString>
#include <functional>
#include <vector>

namespace tvx::print {

// The pages `only` (0-based; empty = all) as one PDF: fonts embedded, text selectable.
QString writePdf(const PageSet& pages, const QString& file, const std::vector<int>& only = {});

// One page as a PNG image of `dpi` dots per inch.
QString writePng(const PageSet& pages, int index, const QString& file, double dpi);

// The file of page `number` (1-based) of a file-per-page export: "base_n.ext". A chosen name
// with the extension ("zprava.png") gives "zprava_1.png".
QString pageFileName(const QString& chosen, int number, const QString& extension);

} // namespace tvx::print
