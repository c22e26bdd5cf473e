#pragma once
// One page as a Windows metafile (placeable WMF): texts, lines, rectangles and images, texts in
// Windows-1250 with fonts of the Central European character set, so that programs reading the
// file show the Czech letters. The writer is ours: no maintained library writes this format.
//
// Units: a twentieth of a millimetre (508 per inch), origin at the page's top-left corner.

#include "print/Pages.h"

#include <QByteArray>

namespace tvx::print {

// The metafile of page `index` (0-based) of `pages`; empty for a page that does not exist.
QByteArray wmfPage(const PageSet& pages, int index);

} // namespace tvx::print
