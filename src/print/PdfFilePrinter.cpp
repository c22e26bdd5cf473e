/*
 * Hands each job's pages and selection to writePdf for the fixed file.
 */
#include "print/PdfFilePrinter.h"

#include "print/PageExport.h"

namespace tvx::print {

QString PdfFilePrinter::print(const PageSet& pages, const std::vector<int>& only, const QString&)
{
    return writePdf(pages, File_, only);
}

} // namespace tvx::print
