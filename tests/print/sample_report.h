#pragma once
// A report over rows held in memory: categories with articles, quantities and prices, laid
// out like the stock reports (page header, category groups with sums, totals, page footer
// with "Strana n z m"). Tests and benchmarks run the framework with it, without record files.

#include "../support/gui_app.h"
#include "print/Report.h"
#include "print/ReportWriter.h"

#include <functional>
#include <vector>

namespace tvx::testing {

struct SampleRow {
    QString category;
    QString name;
    Decimal quantity;
    Decimal price;
};

// `count` rows over `categories` categories, names with Czech letters.
inline std::vector<SampleRow> sampleRows(int count, int categories = 4)
{
    std::vector<SampleRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            {QStringLiteral("Kategorie %1 – žluťoučký kůň")
                 .arg(1 + i * categories / std::max(1, count)),
             QStringLiteral("Součástka č. %1 Řízení").arg(i + 1, 4, 10, QLatin1Char('0')),
             Decimal(i % 7 + 1), *Decimal::parse("12.50")});
    return rows;
}

// Declares the sample layout into `l`; `row` gives the row being printed.
inline void sampleLayout(print::ReportLayout& l, std::function<const SampleRow&()> row)
{
    using namespace tvx::print;
    l.paper(210, 297).margins(15, 12, 15, 12);
    l.font(QStringLiteral("text"), QStringLiteral("Arial CE"), 9)
        .font(QStringLiteral("bold"), QStringLiteral("Arial CE"), 9, Bold)
        .font(QStringLiteral("title"), QStringLiteral("Arial CE"), 14, Bold);
    l.pageHeader(14)
        .text(0, 0, 180, 8, QStringLiteral("Přehled součástek"), QStringLiteral("title"),
              Align::Center)
        .line(0, 12, 180, 12, 0.3);
    Group& g = l.group([row] { return row().category; });
    Sum& inGroup = l.sum([row] { return row().quantity * row().price; }, &g);
    Sum& all = l.sum([row] { return row().quantity * row().price; });
    g.header(7).field(
        0, 1, 180, 6, [&g] { return g.current(); }, QStringLiteral("bold"));
    g.footer(7)
        .text(100, 0, 40, 6, QStringLiteral("Celkem kategorie:"), QStringLiteral("bold"))
        .number(
            140, 0, 40, 6, [&inGroup] { return inGroup.value(); }, QStringLiteral("@N-14_`2"),
            QStringLiteral("bold"));
    l.detail(5)
        .field(0, 0, 100, 5, [row] { return row().name; })
        .number(
            100, 0, 20, 5, [row] { return row().quantity; }, QStringLiteral("@N-9_`2"))
        .number(
            140, 0, 40, 5, [row] { return row().quantity * row().price; },
            QStringLiteral("@N-14_`2"));
    l.totals(10)
        .text(100, 2, 40, 6, QStringLiteral("Celkem:"), QStringLiteral("bold"))
        .number(
            140, 2, 40, 6, [&all] { return all.value(); }, QStringLiteral("@N-14_`2"),
            QStringLiteral("bold"));
    l.pageFooter(8).pageNumber(0, 2, 180, 6, QStringLiteral("Strana %1 z %2"),
                               QStringLiteral("text"), Align::Right);
}

// The sample layout as a report procedure over `rows`. `onRecord` runs before each detail
// with the number of the record (1-based).
class SampleReport : public print::Report {
public:
    explicit SampleReport(std::vector<SampleRow> rows)
        : Report(QStringLiteral("Sample_report")), Rows_(std::move(rows))
    {
        sampleLayout(layout(), [this]() -> const SampleRow& { return Rows_[size_t(At_ - 1)]; });
    }
    std::function<void(int)> onRecord;

protected:
    int NextRecord() override { return At_ < int(Rows_.size()) ? (++At_, 0) : 1; }
    long long RecordsToProcess() override { return (long long)Rows_.size(); }
    void BeforeDetail() override
    {
        if (onRecord)
            onRecord(At_);
    }

private:
    std::vector<SampleRow> Rows_;
    int At_ = 0;
};

} // namespace tvx::testing
