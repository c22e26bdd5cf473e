// The page writer: bands into pages, page breaks, groups with their sums, the page count
// filled in on every page, and no pages without records.

#include "print/PageList.h"
#include "sample_report.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

namespace tvx::testing {
namespace {

using print::PageSet;

std::shared_ptr<PageSet> write(const std::vector<SampleRow>& rows)
{
    print::ReportLayout layout;
    size_t at = 0;
    // The accessor reads rows[at] through a reference to the local `at`, which the loop below
    // advances, so each detail() sees its own row. finish() is called before `at` goes out of
    // scope.
    sampleLayout(layout, [&]() -> const SampleRow& { return rows[at]; });
    print::ReportWriter w(layout);
    for (at = 0; at < rows.size(); ++at)
        w.detail();
    return w.finish();
}

// Every text of every page, in order.
QStringList allTexts(const PageSet& p)
{
    QStringList t;
    for (int i = 0; i < p.count(); ++i)
        t += p.texts(i);
    return t;
}

TEST(ReportWriter, NoRecordsNoPages)
{
    // Finishing without any detail gives no pages, not an empty page carrying the header and
    // footer.
    EXPECT_EQ(write({})->count(), 0);
}

TEST(ReportWriter, PagesCarryHeaderFooterAndTheirCount)
{
    const auto pages = write(sampleRows(120));
    ASSERT_GE(pages->count(), 3);
    const QString total = QString::number(pages->count());
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(i);
        const QStringList t = pages->texts(i);
        EXPECT_EQ(t.first(), QStringLiteral("Přehled součástek"));
        // The footer is the last text, and the total is filled in on every page, including those
        // written before the count was known.
        EXPECT_EQ(t.last(), QStringLiteral("Strana %1 z %2").arg(i + 1).arg(total));
        // No item may reach below the bottom margin: 297 − 12 mm, with 1e-6 of tolerance.
        for (const print::PageItem& item : pages->pages[size_t(i)].items)
            EXPECT_LE(item.mm.bottom(), 297 - 12 + 1e-6) << item.text.toStdString();
    }
    // Every record once, in order, across the page breaks.
    QStringList names;
    for (const QString& s : allTexts(*pages))
        if (s.startsWith(u"Součástka"))
            names.append(s);
    ASSERT_EQ(names.size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(names[i],
                  QStringLiteral("Součástka č. %1 Řízení").arg(i + 1, 4, 10, QLatin1Char('0')));
}

TEST(ReportWriter, GroupsPrintTheirOwnSumsAndTheTotal)
{
    // Detail prints the name, the quantity and quantity × price. a1 gives 2 × 10 = 20,00 and a2
    // gives 1 × 0.5 = 0,50, so A sums to 20,50. B gives 3 × 100 = 300,00, and the total is 320,50.
    // Numbers use a decimal comma and two places.
    std::vector<SampleRow> rows = {
        {QStringLiteral("A"), QStringLiteral("a1"), 2, 10},
        {QStringLiteral("A"), QStringLiteral("a2"), 1, *Decimal::parse("0.5")},
        {QStringLiteral("B"), QStringLiteral("b1"), 3, 100},
    };
    const QStringList t = allTexts(*write(rows));
    const QStringList expected = {
        QStringLiteral("Přehled součástek"),
        QStringLiteral("A"),
        QStringLiteral("a1"),
        QStringLiteral("2,00"),
        QStringLiteral("20,00"),
        QStringLiteral("a2"),
        QStringLiteral("1,00"),
        QStringLiteral("0,50"),
        QStringLiteral("Celkem kategorie:"),
        QStringLiteral("20,50"),
        QStringLiteral("B"),
        QStringLiteral("b1"),
        QStringLiteral("3,00"),
        QStringLiteral("300,00"),
        QStringLiteral("Celkem kategorie:"),
        QStringLiteral("300,00"),
        QStringLiteral("Celkem:"),
        QStringLiteral("320,50"),
        QStringLiteral("Strana 1 z 1"),
    };
    EXPECT_EQ(t, expected);
}

TEST(ReportWriter, GroupHeaderStaysWithItsFirstRecord)
{
    // Fill the first page so that a new category starts at its very foot.
    std::vector<SampleRow> rows = sampleRows(200, 1);
    // First measure how many records fit on page 1 of a one-category run. Then keep exactly that
    // many and add a new category, so its header would fall at the very foot of page 1.
    const auto first = write(rows);
    int onFirst = 0;
    for (const QString& s : first->texts(0))
        onFirst += s.startsWith(u"Součástka");
    rows.resize(size_t(onFirst));
    rows.push_back({QStringLiteral("Nová"), QStringLiteral("n1"), 1, 1});
    const auto pages = write(rows);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_FALSE(pages->texts(0).contains(QStringLiteral("Nová")));
    // The header moves to page 2 together with its first record n1.
    EXPECT_TRUE(pages->texts(1).contains(QStringLiteral("Nová")));
    EXPECT_TRUE(pages->texts(1).contains(QStringLiteral("n1")));
}

TEST(PageList, ReadsPagesAndRanges)
{
    struct Case {
        const char* text;
        std::vector<int> pages; // 0-based; empty = refused
        const char* why = "";   // start of the message when refused
    };
    // With 5 pages, input is 1-based and output 0-based. Order is kept ("5,1" gives 4, 0), repeats
    // are dropped and spaces are allowed. Out-of-range pages, reversed or chained ranges, other
    // separators and empty lists are refused with a message.
    const Case cases[] = {
        {"1-3,5", {0, 1, 2, 4}},
        {" 2 , 4 - 5 ", {1, 3, 4}},
        {"5,1", {4, 0}},
        {"1-3,2", {0, 1, 2}},
        {"6", {}, "Stránky lze zadat jen od 1 do 5"},
        {"0-2", {}, "Stránky lze zadat jen od 1 do 5"},
        {"3-1", {}, "Seznam stránek \"3-1\" nelze"},
        {"1;2", {}, "Seznam stránek \"1;2\" nelze"},
        {"1-2-3", {}, "Seznam stránek"},
        {" , ", {}, "Seznam stránek je prázdný."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = print::parsePageList(QString::fromUtf8(c.text), 5);
        if (c.pages.empty()) {
            ASSERT_TRUE(std::holds_alternative<QString>(r));
            EXPECT_TRUE(std::get<QString>(r).startsWith(QString::fromUtf8(c.why)))
                << std::get<QString>(r).toStdString();
        } else {
            ASSERT_TRUE(std::holds_alternative<std::vector<int>>(r));
            EXPECT_EQ(std::get<std::vector<int>>(r), c.pages);
        }
    }
    // One page is written as "1"; more pages are written as "1-n".
    EXPECT_EQ(print::wholePageList(1), QStringLiteral("1"));
    EXPECT_EQ(print::wholePageList(7), QStringLiteral("1-7"));
}

} // namespace
} // namespace tvx::testing
