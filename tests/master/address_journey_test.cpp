// The running program on the sample firm, scripted: each script of the journeys folder runs
// in `tarvenix --script` on a fresh copy of the sample data.
#include "csv_reader.h"
#include "journey.h"

namespace {
TVX_JOURNEYS(AddressJourney, "new_customer_card.txt", "query_toolbox_and_typing.txt",
             "address_list_keys_and_sort.txt");

#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)
// The export from the menu, read back as another program would read it.
TEST(AddressExportJourney, TheSampleAddressBookFromTheMenuReadsBackIntact)
{
    tvx::test::SampleFirmRun run;
    ASSERT_TRUE(run.install());
    ASSERT_TRUE(run.script(QStringLiteral("export_address_book.txt")));
    const auto rows = tvx::testing::readCsv(run.path(QStringLiteral("out/adresar.csv")),
                                            QStringLiteral("utf-8-sig"));
    ASSERT_GT(rows.size(), 40u);
    EXPECT_EQ(rows.front().value(0), QStringLiteral("Název"));
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), 13) << row.join(u'|').toStdString();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QStringList& r) {
        return r.value(0) == QStringLiteral("Pivovar \"U Tygra\" s.r.o.");
    }));
}
#endif
} // namespace
