/*
 * Holds one process-wide printer behind a mutex and implements the two printers. The slot is
 * filled with a SystemPrinter on first request. SystemPrinter::print picks the target name, sets
 * up a high-resolution QPrinter with the page set's paper size in millimetres, and draws the
 * requested pages in the given order with drawPage.
 */
#include "print/Printer.h"

#include "print/PagePainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <mutex>

namespace tvx::print {

namespace {

std::mutex printerLock;
std::shared_ptr<Printer>& current()
{
    // A function-local static, built on first use; every read and write goes through printerLock.
    static std::shared_ptr<Printer> p;
    return p;
}

} // namespace

std::shared_ptr<Printer> printer()
{
    std::lock_guard lock(printerLock);
    // After setPrinter(nullptr), the next call installs a fresh SystemPrinter.
    if (!current())
        current() = std::make_shared<SystemPrinter>();
    return current();
}

void setPrinter(std::shared_ptr<Printer> p)
{
    std::lock_guard lock(printerLock);
    current() = std::move(p);
}

QString noPrinterText()
{
    return QStringLiteral("Není nainstalována žádná tiskárna.");
}

bool SystemPrinter::available() const
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString NoPrinter::print(const PageSet&, const std::vector<int>&, const QString&)
{
    return noPrinterText();
}

QString SystemPrinter::print(const PageSet& pages, const std::vector<int>& only,
                             const QString& name)
{
    // An empty name falls back to the system default; if that is empty too, no job is started.
    const QString chosen = name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name;
    if (chosen.isEmpty())
        return QStringLiteral("Není nastavena žádná tiskárna.|Nastavte tiskárnu v systému, nebo "
                              "zapněte náhled před tiskem a sestavu uložte do souboru.");
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(chosen);
    printer.setPageSize(QPageSize(pages.size, QPageSize::Millimeter));
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("TARVENIX"));
    QPainter p;
    if (!p.begin(&printer))
        return QStringLiteral("Tiskárna %1 nepřijala tisk.").arg(chosen);
    const double dpi = printer.resolution();
    bool first = true;
    // Pages go out in the order of `only`; newPage comes before each page except the first, so
    // there is no blank leading sheet.
    for (int index : only) {
        if (!first)
            printer.newPage();
        first = false;
        drawPage(p, pages, index, dpi);
    }
    p.end();
    return {};
}

} // namespace tvx::print
