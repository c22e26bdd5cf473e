#pragma once
// The base of report procedures: a window procedure without a form of its own that walks its
// records, prints its layout's bands for them and at the end prints the pages, shows them in
// the preview or writes them as WMF files, as the print options say.
//
//     class Stav_skladu : public ViewReport {
//     public:
//         Stav_skladu() : ViewReport("Stav_skladu", dict::FileId::SOU2_DAT) {
//             order("+DAT:KATEGORIE,+SOUC:NAZEV");
//             layout().font("text", "Arial CE", 9);
//             layout().detail(5).field(0, 0, 90, 5, [this] { return name(); });
//         }
//     };
//     Stav_skladu().Run();
//
// Run, in this order: the printer choice "Zvolte tiskárnu" when the option is on; the
// report's own opening (OpenReport); the progress window "Pracuji ..." with its bar, the share
// done as "% Hotovo" and "Storno"; one detail per record (with the groups, sums and page
// breaks of the layout); then the output. "Storno" (or closing the progress window) ends the
// report at once: nothing is printed and no file is written. A report without records prints
// nothing and says so. On a machine without printers the output asks instead: "Náhled",
// "Uložit jako PDF" (in the documents folder, named after the document) or "Storno".
//
// Construct and run a report on the thread of the procedure that prints it.

#include "print/PrintOptions.h"
#include "print/ReportLayout.h"

#include <QString>
#include <memory>

namespace tvx::print {

class Report {
public:
    explicit Report(const QString& procedureName);
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    ReportLayout& layout() { return Layout_; }
    const QString& procedure() const { return Procedure_; }
    // The name a saved file of the report proposes ("Faktura_2600012"); the procedure's name
    // until the report sets its own.
    const QString& documentName() const { return Document_; }
    void setDocumentName(const QString& name) { Document_ = name; }

    // Runs the report; RequestCompleted when its pages were printed, shown or written,
    // RequestCancelled when it was cancelled, could not start or had no records.
    int Run();
    // The pages of the last run (an empty set before a run and after "Storno").
    std::shared_ptr<const PageSet> pages() const { return Pages_; }

    PrintOptions Options = PrintOptions::fromGlobals();

protected:
    // Opens the files and positions the records; LevelOk (0) to go on.
    virtual int OpenReport() { return 0; }
    virtual void CloseReport() {}
    // Reads the next record into the buffers: 0 when there is one, anything else at the end.
    virtual int NextRecord() = 0;
    // How many records the walk reads (for the progress bar); 0 when unknown.
    virtual long long RecordsToProcess() { return 0; }
    // Per record: 0 print it, 2 skip it, 1 end the walk here.
    virtual int ValidateRecord() { return 0; }
    // Computes the report's own values before the record's detail is printed.
    virtual void BeforeDetail() {}
    // Hands the finished pages on (printer, preview or WMF files by the options); returns the
    // response of Run.
    virtual int Output();

private:
    enum class Walk { Done, Cancelled };
    int RunSteps();
    int withoutPrinter();
    Walk walk();

    QString Procedure_;
    QString Document_;
    ReportLayout Layout_;
    std::shared_ptr<const PageSet> Pages_ = std::make_shared<PageSet>();
    QString PrinterName_;
};

} // namespace tvx::print
