#pragma once
// A printer that writes every job to one PDF file instead of paper: what a scripted run puts
// in place of the system's printers when its journey asks for the printed pages
// ("print to FILE.pdf"). Each job replaces the file; the printer name of the job is not used.
//
//     print::setPrinter(std::make_shared<print::PdfFilePrinter>(QStringLiteral("out.pdf")));

#include "print/Printer.h"

namespace tvx::print {

class PdfFilePrinter : public Printer {
public:
    explicit PdfFilePrinter(QString file) : File_(std::move(file)) {}
    QString print(const PageSet& pages, const std::vector<int>& only, const QString& name) override;

private:
    QString File_;
};

} // namespace tvx::print
