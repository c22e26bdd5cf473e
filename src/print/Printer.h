#pragma once
// Where printed pages go: the system's printers through Qt's print support. Tests put a
// recording printer in its place; a scripted run may put NoPrinter there to act as a machine
// without printers.

#include "print/Pages.h"

#include <QString>
#include <memory>
#include <vector>

namespace tvx::print {

class Printer {
public:
    virtual ~Printer() = default;
    // Prints pages `only` (0-based, in this order) of `pages` on the printer named `name`
    // (empty: the system's default). Returns an empty text or a Czech message.
    virtual QString print(const PageSet& pages, const std::vector<int>& only,
                          const QString& name) = 0;
    // Whether there is a printer at all: without one, a report offers its preview and saving
    // as PDF instead of printing.
    virtual bool available() const { return true; }
};

// The printer reports use (process-wide; thread-safe). Until one is set, the system's.
std::shared_ptr<Printer> printer();
// Puts `p` in place (nullptr: the system's printers again).
void setPrinter(std::shared_ptr<Printer> p);

// The system's printers through QPrinter.
class SystemPrinter : public Printer {
public:
    QString print(const PageSet& pages, const std::vector<int>& only, const QString& name) override;
    bool available() const override;
};

// A machine without printers.
class NoPrinter : public Printer {
public:
    QString print(const PageSet& pages, const std::vector<int>& only, const QString& name) override;
    bool available() const override { return false; }
};

// The message of a print without a printer.
QString noPrinterText();

} // namespace tvx::print
