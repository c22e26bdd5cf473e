// The address book's list print over the sample firm: the cards of the list's tab, in its
// order, with their number.

#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "dict/Record.h"
#include "master/Tisk_adresare.h"
#include "recording_printer.h"
#include "runtime/values/Cp1250.h"
#include "ui/Requests.h"

#include <atomic>

namespace tvx::testing {
namespace {

using dict::FileId;

// Names of the cards whose relation is `relation` (all when empty), as the file holds them.
QStringList namesIn(const QString& relation)
{
    QStringList names;
    FileManager& fm = fileManager(FileId::ADR_DAT);
    EXPECT_EQ(fm.Open(), LevelOk);
    EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
    // Records are read in the file's own order, so the names come back unsorted and the test sorts
    // them itself where order matters.
    fm.File().setRecordOrder();
    // The record reads the fields straight out of the manager's buffer, so each successful next()
    // below changes what r["VZTAH"] and r["NAZEV"] return.
    const dict::Record r(fm.Decl(), fm.Buffer());
    // next() gives 0 while it has read a record; any other value ends the walk.
    while (fm.File().next() == 0)
        if (relation.isEmpty() || r["VZTAH"].toText().trimmed() == relation)
            names.append(r["NAZEV"].toText().trimmed());
    // Each call opens and closes the file itself, so it can run before or after a print.
    fm.Close();
    return names;
}

class TiskAdresare : public DemoFirmTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoFirmTest::SetUp());
        // The recording printer has to be in place before printTab() runs a report, or there is
        // nothing for the test to read back.
        print::setPrinter(printer);
    }
    void TearDown() override
    {
        // Clearing the printer again keeps this fixture's printer from being used after the
        // fixture is gone.
        print::setPrinter(nullptr);
        DemoFirmTest::TearDown();
    }
    // Prints the list of a tab and gives back the printed texts.
    QStringList printTab(const QString& tab, const QString& order, const QString& filter)
    {
        // The report runs on the runtime's own thread, so its result goes through an atomic and is
        // read only after waitAllEnded().
        std::atomic<int> response{0};
        rt->start(QStringLiteral("ADRESY"), [&] {
            master::Tisk_adresare report(tab, order, filter);
            report.Options = {};
            response = report.Run();
        });
        rt->waitAllEnded();
        EXPECT_EQ(response, ui::RequestCompleted);
        // Only the last print job counts; when nothing was printed the list is empty and the
        // checks fail instead of indexing past the end.
        return printer->texts.empty() ? QStringList() : printer->texts.back();
    }

    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();
};

TEST_F(TiskAdresare, PrintsTheCardsOfTheTabInItsOrder)
{
    const QStringList printed =
        printTab(QStringLiteral("Dodavatelé"), QStringLiteral("-UPPER(ADR:NAZEV)"),
                 QStringLiteral("ADR:VZTAH = 'Dodavatel'"));
    QStringList suppliers = namesIn(QStringLiteral("Dodavatel"));
    // With fewer than three suppliers the order check below would prove little.
    ASSERT_GE(suppliers.size(), 3);
    std::sort(suppliers.begin(), suppliers.end(), [](const QString& a, const QString& b) {
        // A positive compare puts the greater name first, so the list ends up in descending
        // Windows-1250 order, which is the order the tab's "-UPPER(ADR:NAZEV)" is expected to
        // give.
        return cp1250::compare(cp1250::fromUnicode(a), cp1250::fromUnicode(b), true) > 0;
    });
    QStringList names;
    // Going through the sorted suppliers and keeping those that were printed gives back the whole
    // list only when none is missing.
    for (const QString& s : suppliers)
        if (printed.contains(s))
            names.append(s);
    EXPECT_EQ(names, suppliers); // each once…
    QStringList order;           // …and in the tab's order
    // Going through the printed texts instead keeps their printed order, and a supplier printed
    // twice would show up twice.
    for (const QString& t : printed)
        if (suppliers.contains(t))
            order.append(t);
    EXPECT_EQ(order, suppliers);
    EXPECT_TRUE(printed.contains(QStringLiteral("Adresář")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Dodavatelé")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Vídeňská 1023/89, 639 00 Brno")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Počet karet: %1").arg(suppliers.size())));
    // The page footer is the last text, and there is exactly one page.
    EXPECT_EQ(printed.last(), QStringLiteral("Strana 1 z 1"));
}

TEST_F(TiskAdresare, WithoutAViewPrintsEveryCard)
{
    const QStringList printed = printTab(QStringLiteral("Vše"), {}, {});
    // An empty relation makes namesIn() count every card, so the count line has to match the whole
    // file.
    EXPECT_TRUE(printed.contains(QStringLiteral("Počet karet: %1").arg(namesIn({}).size())));
    EXPECT_TRUE(printed.last().startsWith(QStringLiteral("Strana ")));
}

} // namespace
} // namespace tvx::testing
