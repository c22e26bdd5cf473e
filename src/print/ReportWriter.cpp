/*
 * Lays out bands top to bottom on millimetre pages. Y_ tracks the next band's top and Bottom_
 * where the page footer starts; room() breaks the page when a band would cross Bottom_. detail()
 * compares the group keys with the stored ones to print footers and headers at breaks, then prints
 * the detail band and adds to the sums. finish() closes the last page and fills in the page-number
 * texts. The first page is created only by room(), so a run without detail() calls yields an empty
 * PageSet.
 */
#include "print/ReportWriter.h"

namespace tvx::print {

ReportWriter::ReportWriter(ReportLayout& layout) : Layout_(layout) {}

void ReportWriter::startPage()
{
    // The PageSet is created with the first page, copying the paper size and fonts from the
    // layout.
    if (!Pages_) {
        Pages_ = std::make_shared<PageSet>();
        Pages_->size = Layout_.paperSize();
        Pages_->fonts = Layout_.fonts();
    }
    Pages_->pages.emplace_back();
    const QRectF body = Layout_.body();
    Y_ = body.top();
    // The footer's height is reserved below the body: with a body bottom of 285 and a 6 mm footer,
    // bands may reach 279.
    Bottom_ = body.bottom() - Layout_.pageFooterBand().height();
    print(Layout_.pageHeaderBand());
}

void ReportWriter::endPage()
{
    print(Layout_.pageFooterBand(), Bottom_);
}

void ReportWriter::room(double height)
{
    if (!Pages_ || Pages_->pages.empty()) {
        startPage();
        return;
    }
    // A band taller than a whole page goes on a fresh page and runs over its foot.
    const double fresh = Layout_.body().top() + Layout_.pageHeaderBand().height();
    // A page breaks only when the band overflows and something beyond the page header is already
    // on the page; the 1e-9 slack absorbs rounding in sums of millimetres.
    if (Y_ + height > Bottom_ + 1e-9 && Y_ > fresh + 1e-9) {
        endPage();
        startPage();
    }
}

void ReportWriter::print(const Band& band)
{
    print(band, Y_);
    Y_ += band.height();
}

void ReportWriter::print(const Band& band, double top)
{
    if (band.items().empty())
        return;
    Page& page = Pages_->pages.back();
    const QPointF at(Layout_.body().left(), top);
    // Bands print only on the last page, so the page count is the current page's number.
    const int number = Pages_->count();
    for (const BandItem& b : band.items()) {
        PageItem item = b.item;
        item.mm.translate(at);
        if (b.text)
            item.text = b.text();
        if (b.picture)
            item.image = b.picture();
        if (b.pageNumbers) {
            // The page index and item position are recorded so finish() can rewrite the text once
            // the count is known; %2 stays literal until then.
            Pending_.push_back({number - 1, page.items.size(), item.text});
            item.text = item.text.replace(QStringLiteral("%1"), QString::number(number));
        }
        page.items.push_back(std::move(item));
    }
}

void ReportWriter::detail()
{
    auto& groups = Layout_.groups();
    // The outermost group whose key changed: it and every group inside it end and begin.
    std::vector<QString> keys;
    keys.reserve(groups.size());
    size_t changed = groups.size();
    size_t i = 0;
    for (Group& g : groups) {
        keys.push_back(g.Key_());
        // Before the first record every group counts as changed (changed = 0); after that, the
        // first group whose key differs does, so keys A/x followed by A/y give changed = 1.
        if (changed == groups.size() && (!Started_ || keys.back() != g.Current_))
            changed = i;
        ++i;
    }
    if (Started_ && changed < groups.size()) {
        // Footers from the innermost group outwards.
        auto it = groups.end();
        // Counts down from the innermost group to `changed`, stepping the iterator back in step.
        for (size_t n = groups.size(); n-- > changed;) {
            --it;
            room(it->Footer_.height());
            print(it->Footer_);
        }
    }
    i = 0;
    for (Group& g : groups) {
        if (i >= changed) {
            g.Current_ = keys[i];
            for (Sum& s : Layout_.sums())
                if (s.Group_ == &g)
                    s.Value_ = Decimal();
            // A header is kept together with the first record of its group.
            room(g.Header_.height() + Layout_.detailBand().height());
            print(g.Header_);
        }
        ++i;
    }
    Started_ = true;
    room(Layout_.detailBand().height());
    print(Layout_.detailBand());
    for (Sum& s : Layout_.sums())
        s.Value_ += s.Of_();
}

std::shared_ptr<PageSet> ReportWriter::finish()
{
    if (Started_) {
        // At the end of the report every group ends, innermost first.
        for (auto it = Layout_.groups().rbegin(); it != Layout_.groups().rend(); ++it) {
            room(it->Footer_.height());
            print(it->Footer_);
        }
        room(Layout_.totalsBand().height());
        print(Layout_.totalsBand());
        endPage();
    }
    const QString count = QString::number(pages());
    for (const Pending& p : Pending_) {
        // Each text is rebuilt from the saved format: page index 2 of 5 gives "3" and "5".
        QString& text = Pages_->pages[size_t(p.page)].items[p.item].text;
        text = QString(p.format)
                   .replace(QStringLiteral("%1"), QString::number(p.page + 1))
                   .replace(QStringLiteral("%2"), count);
    }
    Pending_.clear();
    // The pending list, Started_ and the sums are reset, so the writer and layout start from zero
    // for another run.
    Started_ = false;
    for (Sum& s : Layout_.sums())
        s.Value_ = Decimal();
    auto done = std::move(Pages_);
    if (!done)
        done = std::make_shared<PageSet>();
    // Size and fonts are set again, also on the empty set returned when nothing was printed.
    done->size = Layout_.paperSize();
    done->fonts = Layout_.fonts();
    return done;
}

} // namespace tvx::print
