#pragma once
// Prints a layout's bands into pages: the page header at the top of every page, group headers
// and footers where the group key changes, one detail band per record, the totals after the
// last record and the page footer at the foot of every page. A band that does not fit on the
// page starts a new one; a group header is kept with the group's first record.
//
// Page numbers: "%2" (the page count) of a pageNumber item is not known while the pages are
// printed; finish() fills it in on every page.
//
//     ReportWriter w(layout);
//     while (next record) w.detail();
//     std::shared_ptr<PageSet> pages = w.finish();
//
// A report without records has no pages at all (finish() gives an empty set).

#include "print/ReportLayout.h"

#include <memory>

namespace tvx::print {

class ReportWriter {
public:
    explicit ReportWriter(ReportLayout& layout);

    // Prints the current record: the footers of the groups it ends, the headers of the groups
    // it starts, its detail band; then adds it to the running sums.
    void detail();
    // Ends the report (group footers, totals, the last page footer) and hands the pages over.
    // The writer is empty afterwards.
    std::shared_ptr<PageSet> finish();
    // Pages begun so far.
    int pages() const { return Pages_ ? Pages_->count() : 0; }

private:
    struct Pending {
        int page;
        size_t item;
        QString format;
    };
    void startPage();
    void endPage();
    // Makes room for `height` mm on the current page (a new page when it does not fit).
    void room(double height);
    void print(const Band& band);
    void print(const Band& band, double top);

    ReportLayout& Layout_;
    std::shared_ptr<PageSet> Pages_;
    double Y_ = 0;         // the next band's top on the current page
    double Bottom_ = 0;    // where the page footer begins
    bool Started_ = false; // a record has been printed
    std::vector<Pending> Pending_;
};

} // namespace tvx::print
