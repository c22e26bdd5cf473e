#pragma once
// The print options every report shares: ask for the printer first, show the preview, write
// the pages as WMF files instead of printing.

#include <QString>

namespace tvx::print {

struct PrintOptions {
    bool ChoosePrinter = false; // the printer dialog "Zvolte tiskárnu" comes first
    bool Preview = false;       // the pages open in "Náhled před tiskem"
    bool ToWmf = false;         // each page goes to WmfPath + "_" + n + ".wmf"; no preview
    QString WmfPath;

    // The saved choices of the program's globals (printer choice and preview).
    static PrintOptions fromGlobals();
};

} // namespace tvx::print
