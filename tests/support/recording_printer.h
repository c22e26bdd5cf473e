#pragma once
// A printer for tests: keeps what reports send to it instead of printing, or stands for a
// machine without printers.

#include "print/Printer.h"

#include <QStringList>
#include <atomic>
#include <mutex>
#include <vector>

namespace tvx::testing {

class RecordingPrinter : public print::Printer {
public:
    QString print(const print::PageSet& pages, const std::vector<int>& only,
                  const QString& name) override
    {
        std::lock_guard lock(m);
        QStringList all;
        for (int i : only) {
            printedTexts.append(pages.texts(i).last()); // the page footer "Strana n z m"
            all += pages.texts(i);
        }
        texts.push_back(all);
        jobs.push_back(only);
        printerName = name;
        return {};
    }
    bool available() const override { return !none; }
    std::atomic<bool> none{false}; // a machine without printers
    std::mutex m;
    std::vector<std::vector<int>> jobs;
    std::vector<QStringList> texts; // every text of each job, page by page
    QStringList printedTexts;       // the last text of every page printed
    QString printerName;
};

} // namespace tvx::testing
