// Views: a primary file with a joined file, orders read through a key or sorted, filters over
// the names of both files, positioning and re-reading.

#include "files_fixture.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/Transaction.h"
#include "runtime/files/View.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tvx {
namespace {

using namespace testfiles;

enum FakField { FakCislo, FakOdberatel, FakCastka };
enum FakKey { FakKeyCislo, FakKeyOdberatel };

FileDecl fakDecl(const std::string& diskName)
{
    FileDecl d;
    d.label = "FAK_DAT";
    d.prefix = "FAK";
    d.diskName = diskName;
    d.recordSize = 16;
    d.fields = {{"CISLO", FieldType::Long, 0, 4},
                {"ODBERATEL", FieldType::Long, 4, 4},
                {"CASTKA", FieldType::Decimal, 8, 6, 2}};
    d.keys = {{"KeyCislo", {{FakCislo}}, true, true}, {"KeyOdberatel", {{FakOdberatel}}, false}};
    return d;
}

struct Invoice {
    int cislo;
    int odberatel;
    const char* castka;
};

class files_View : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<RecordFile> fak;
    std::unique_ptr<RecordFile> adr;

    void SetUp() override
    {
        fak = makeSqliteFile(fakDecl(dir.filePath(QStringLiteral("FAK.TPS")).toStdString()));
        adr = makeSqliteFile(adrDecl(dir.filePath(QStringLiteral("ADR.TPS")).toStdString()));
        for (auto* f : {fak.get(), adr.get()}) {
            ASSERT_EQ(f->create(), 0);
            ASSERT_EQ(f->open(), 0);
        }
        struct Customer {
            int cislo;
            const char* nazev;
            const char* mesto;
        };
        for (const Customer& c : {Customer{1, "Zeman", "Brno"}, Customer{2, "adam", "Praha"},
                                  Customer{3, "Čech", "Brno"}}) {
            adr->clearRecord();
            setLong(*adr, Cislo, c.cislo);
            setText(*adr, Nazev, QString::fromUtf8(c.nazev));
            setText(*adr, Mesto, QString::fromUtf8(c.mesto));
            ASSERT_EQ(adr->add(), 0);
        }
        // Record order differs from number order; customer 9 does not exist.
        for (const Invoice& i :
             {Invoice{30, 1, "50"}, Invoice{10, 2, "250.50"}, Invoice{20, 3, "1000"},
              Invoice{50, 9, "75"}, Invoice{40, 1, "300"}}) {
            fak->clearRecord();
            setLong(*fak, FakCislo, i.cislo);
            setLong(*fak, FakOdberatel, i.odberatel);
            setDecimal(*fak, FakCastka, i.castka);
            ASSERT_EQ(fak->add(), 0);
        }
    }

    static std::vector<int> walk(View& v, int dir)
    {
        std::vector<int> out;
        while ((dir > 0 ? v.next() : v.previous()) == 0)
            out.push_back(getLong(*v.files()[0], FakCislo));
        EXPECT_EQ(fileerrors::code(), RecordNotAvailable);
        return out;
    }
};

TEST_F(files_View, OrdersAndFiltersOverBothFiles)
{
    struct Case {
        const char* order;
        const char* filter;
        bool inner;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"", "", false, {30, 10, 20, 50, 40}},
        {"FAK:CISLO", "", false, {10, 20, 30, 40, 50}},
        {"-FAK:CASTKA", "", false, {20, 40, 10, 50, 30}},
        {"UPPER(ADR:NAZEV), -FAK:CISLO", "", false, {50, 10, 20, 40, 30}},
        {"UPPER(ADR:NAZEV), -FAK:CISLO", "", true, {10, 20, 40, 30}},
        {"FAK:CISLO", "FAK:CASTKA > 100", false, {10, 20, 40}},
        {"+fak:cislo", "ADR:MESTO = 'Brno' AND FAK:CASTKA < 500", false, {30, 40}},
        {"-FAK:ODBERATEL, FAK:CISLO", "NOT ADR:NAZEV", false, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " / " + c.filter + (c.inner ? " / inner" : ""));
        View v(fak.get());
        ASSERT_EQ(v.join(adr.get(), KeyCislo, fak.get(), {FakOdberatel}, c.inner), 0);
        ASSERT_EQ(v.setOrder(QString::fromUtf8(c.order)), 0);
        ASSERT_EQ(v.setFilter(QString::fromUtf8(c.filter)), 0);
        ASSERT_EQ(v.set(), 0);
        EXPECT_EQ(walk(v, +1), c.expected);
        ASSERT_EQ(v.set(), 0);
        EXPECT_EQ(walk(v, -1), std::vector<int>(c.expected.rbegin(), c.expected.rend()));
    }
}

TEST_F(files_View, JoinedRecordFollowsEachRow)
{
    View v(fak.get());
    ASSERT_EQ(v.join(adr.get(), KeyCislo, fak.get(), {FakOdberatel}, false), 0);
    ASSERT_EQ(v.setOrder(QStringLiteral("FAK:CISLO")), 0);
    ASSERT_EQ(v.set(), 0);
    std::vector<QString> names;
    while (v.next() == 0)
        names.push_back(getText(*adr, Nazev));
    EXPECT_EQ(names,
              (std::vector<QString>{QStringLiteral("adam"), QStringLiteral("Čech"),
                                    QStringLiteral("Zeman"), QStringLiteral("Zeman"), QString()}));
}

TEST_F(files_View, PositioningAndRereadInBothKindsOfOrder)
{
    for (const char* order : {"FAK:CISLO", "FAK:CASTKA"}) { // through the key / sorted
        SCOPED_TRACE(order);
        View v(fak.get());
        ASSERT_EQ(v.join(adr.get(), KeyCislo, fak.get(), {FakOdberatel}, false), 0);
        ASSERT_EQ(v.setOrder(QString::fromUtf8(order)), 0);
        fak->clearRecord();
        setLong(*fak, FakCislo, 25);
        setDecimal(*fak, FakCastka, "250.50");
        ASSERT_EQ(v.setFromRecord(), 0);
        ASSERT_EQ(v.next(), 0);
        const int first = getLong(*fak, FakCislo);
        EXPECT_EQ(first, std::string(order) == "FAK:CISLO" ? 30 : 10);
        const auto pos = v.positions();
        ASSERT_EQ(pos.size(), 2u);
        ASSERT_EQ(v.next(), 0);
        const int second = getLong(*fak, FakCislo);

        ASSERT_EQ(v.set(), 0);
        ASSERT_EQ(v.next(), 0);
        ASSERT_EQ(v.reget(pos), 0);
        EXPECT_EQ(getLong(*fak, FakCislo), first);
        EXPECT_EQ(getText(*adr, Nazev),
                  first == 30 ? QStringLiteral("Zeman") : QStringLiteral("adam"))
            << "the joined record comes back too";
        ASSERT_EQ(v.next(), 0);
        EXPECT_EQ(getLong(*fak, FakCislo), second) << "the sequence goes on from the re-read row";
    }
}

// An order on a key that leaves zero values out: the records the key lacks still show, in
// their place, and once none is left (or the filter drops them) the key alone is read.
TEST_F(files_View, KeyLeavingEmptyValuesOutStillShowsEveryRecord)
{
    FileDecl decl = fakDecl(dir.filePath(QStringLiteral("FAK0.TPS")).toStdString());
    decl.keys[FakKeyOdberatel].excludeEmpty = true;
    auto file = makeSqliteFile(decl);
    ASSERT_EQ(file->create(), 0);
    ASSERT_EQ(file->open(), 0);
    for (const Invoice& i : {Invoice{30, 1, "1"}, Invoice{60, 0, "1"}, Invoice{10, 2, "1"},
                             Invoice{70, -5, "1"}, Invoice{40, 1, "1"}, Invoice{80, 0, "1"}}) {
        file->clearRecord();
        setLong(*file, FakCislo, i.cislo);
        setLong(*file, FakOdberatel, i.odberatel);
        ASSERT_EQ(file->add(), 0);
    }
    struct Case {
        const char* filter;
        std::vector<int> expected;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.filter);
        View v(file.get());
        ASSERT_EQ(v.setOrder(QStringLiteral("FAK:ODBERATEL")), 0);
        ASSERT_EQ(v.setFilter(QString::fromUtf8(c.filter)), 0);
        ASSERT_EQ(v.set(), 0);
        EXPECT_EQ(walk(v, +1), c.expected);
        ASSERT_EQ(v.set(), 0);
        EXPECT_EQ(walk(v, -1), std::vector<int>(c.expected.rbegin(), c.expected.rend()));
        file->clearRecord();
        setLong(*file, FakOdberatel, 1);
        ASSERT_EQ(v.setFromRecord(), 0);
        ASSERT_EQ(v.next(), 0);
        EXPECT_EQ(getLong(*file, FakCislo), 30) << "positioned at the first customer 1";
    };
    check({"", {70, 60, 80, 30, 40, 10}});
    {
        // Re-reading a row before the first read after set() goes on from it in the order.
        View v(file.get());
        ASSERT_EQ(v.setOrder(QStringLiteral("FAK:ODBERATEL")), 0);
        ASSERT_EQ(v.set(), 0);
        ASSERT_EQ(v.next(), 0);
        ASSERT_EQ(v.next(), 0);
        const auto at60 = v.positions();
        ASSERT_EQ(v.set(), 0);
        ASSERT_EQ(v.reget(at60), 0);
        ASSERT_EQ(v.next(), 0);
        EXPECT_EQ(getLong(*file, FakCislo), 80);
    }
    check({"FAK:ODBERATEL <> 0", {70, 30, 40, 10}});
    check({"FAK:CISLO < 65", {60, 30, 40, 10}});
    for (int gone : {60, 80}) {
        setLong(*file, FakCislo, gone);
        ASSERT_EQ(file->get(FakKeyCislo), 0);
        ASSERT_EQ(file->deleteRecord(), 0);
    }
    check({"", {70, 30, 40, 10}});
    // The key holding every record is remembered only while the file stays as it was: a
    // record it leaves out, added by another station or here, shows at the next read.
    check({"", {70, 30, 40, 10}});
    auto station = makeSqliteFile(decl);
    ASSERT_EQ(station->open(), 0);
    station->clearRecord();
    setLong(*station, FakCislo, 90);
    ASSERT_EQ(station->add(), 0);
    check({"", {70, 90, 30, 40, 10}});
    ASSERT_EQ(station->deleteRecord(), 0);
    check({"", {70, 30, 40, 10}});
    file->clearRecord();
    setLong(*file, FakCislo, 50);
    ASSERT_EQ(file->add(), 0);
    check({"", {70, 50, 30, 40, 10}});
    // In a transaction, a record it adds shows before the transaction ends.
    setLong(*file, FakCislo, 50);
    ASSERT_EQ(file->get(FakKeyCislo), 0);
    ASSERT_EQ(file->deleteRecord(), 0);
    check({"", {70, 30, 40, 10}});
    Transaction t;
    ASSERT_EQ(t.add(file.get()), 0);
    ASSERT_EQ(t.begin(10), 0);
    check({"", {70, 30, 40, 10}});
    file->clearRecord();
    setLong(*file, FakCislo, 20);
    ASSERT_EQ(file->add(), 0);
    check({"", {70, 20, 30, 40, 10}});
    ASSERT_EQ(t.rollback(), 0);
    check({"", {70, 30, 40, 10}});
}

// A list reads only the fields it shows (and those the view needs: its key, its joins, a
// filter the database cannot test). Such a record is for showing: it is not written back until
// it has been read whole, so that the fields left blank can never overwrite the stored ones.
TEST_F(files_View, ARecordReadForShowingIsNeverWrittenBack)
{
    auto amount = [this] {
        const FieldDecl& fd = fak->declaration().fields[FakCastka];
        return Decimal::unpack(reinterpret_cast<const std::uint8_t*>(fak->record() + fd.offset),
                               fd.size, fd.places)
            ->toString(2);
    };
    View v(fak.get());
    ASSERT_EQ(v.join(adr.get(), KeyCislo, fak.get(), {FakOdberatel}, false), 0);
    ASSERT_EQ(v.setOrder(QStringLiteral("FAK:CISLO")), 0);
    v.setShownFields({FakCislo});
    ASSERT_EQ(v.set(), 0);
    ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(getLong(*fak, FakCislo), 10);
    EXPECT_EQ(getText(*adr, Nazev), QStringLiteral("adam")) << "the join's field is read";
    EXPECT_EQ(amount(), "0.00") << "a field not shown is left blank";

    const auto pos = v.positions();
    const FileState state = fak->saveState();
    setDecimal(*fak, FakCastka, "1");
    EXPECT_EQ(fak->put(), InvalidFileDeclaration);
    EXPECT_EQ(fak->deleteRecord(), InvalidFileDeclaration);
    ASSERT_EQ(fak->restoreState(state), 0);
    EXPECT_EQ(fak->put(), InvalidFileDeclaration) << "a saved state keeps the refusal";
    ASSERT_EQ(v.reget(pos), 0);
    EXPECT_EQ(amount(), "250.50") << "read again, the record is whole";
    ASSERT_EQ(fak->put(), 0);

    // A filter on the joined file is tested here, on the fields it names.
    ASSERT_EQ(v.setFilter(QStringLiteral("ADR:MESTO = 'Brno' AND FAK:CASTKA < 500")), 0);
    ASSERT_EQ(v.set(), 0);
    EXPECT_EQ(walk(v, +1), (std::vector<int>{30, 40}));
    v.setShownFields({});
    ASSERT_EQ(v.set(), 0);
    ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(amount(), "50.00") << "without shown fields the records are whole";
    EXPECT_EQ(fak->put(), 0);
}

// A list names the fields it shows for every page it reads and clears them after. When the
// order changes between pages, the new order's key is read with those fields: the reads resume
// after each batch of rows at the key values of the last row read.
TEST_F(files_View, FieldsShownAreReadWithTheKeyOfTheOrderOfTheMoment)
{
    for (int i = 0; i < 50; ++i) {
        fak->clearRecord();
        setLong(*fak, FakCislo, 100 + i);
        setLong(*fak, FakOdberatel, (i * 7) % 5 + 1);
        setDecimal(*fak, FakCastka, "1");
        ASSERT_EQ(fak->add(), 0);
    }
    View v(fak.get());
    for (const char* order : {"FAK:CISLO", "FAK:ODBERATEL", "FAK:CISLO"}) {
        SCOPED_TRACE(order);
        ASSERT_EQ(v.setOrder(QString::fromUtf8(order)), 0);
        ASSERT_EQ(v.set(), 0);
        const std::vector<int> whole = walk(v, +1);
        ASSERT_EQ(whole.size(), 55u);
        for (int way : {+1, -1}) {
            v.setShownFields({FakCislo});
            ASSERT_EQ(v.set(), 0);
            const std::vector<int> shown = walk(v, way);
            v.setShownFields({});
            EXPECT_EQ(shown, way > 0 ? whole : std::vector<int>(whole.rbegin(), whole.rend()));
        }
    }
}

// A sorted order over more rows than one pass places: rows are put in order only as they are
// read, from either end, and every walk still meets the full order (ties in record order).
TEST_F(files_View, SortedOrderHoldsWhereverTheReadsGo)
{
    auto file = makeSqliteFile(fakDecl(dir.filePath(QStringLiteral("MANY.TPS")).toStdString()));
    ASSERT_EQ(file->create(), 0);
    ASSERT_EQ(file->open(), 0);
    std::vector<std::pair<int, int>> expected; // (customer, number) in the order's terms
    for (int i = 1; i <= 700; ++i) {
        const int customer = (i * 7919) % 53; // many ties
        file->clearRecord();
        setLong(*file, FakCislo, i);
        setLong(*file, FakOdberatel, customer);
        ASSERT_EQ(file->add(), 0);
        expected.emplace_back(-customer, i);
    }
    std::sort(expected.begin(), expected.end()); // descending customer, then record order
    auto number = [&](std::size_t i) { return expected[i].second; };
    View v(file.get());
    ASSERT_EQ(v.setOrder(QStringLiteral("-FAK:ODBERATEL")), 0);
    ASSERT_EQ(v.set(), 0);
    std::size_t at = 0; // the index of the row just read
    for (; at < 150; ++at) {
        ASSERT_EQ(v.next(), 0);
        ASSERT_EQ(getLong(*file, FakCislo), number(at)) << at;
    }
    --at;
    for (int back = 0; back < 40; ++back) {
        ASSERT_EQ(v.previous(), 0);
        ASSERT_EQ(getLong(*file, FakCislo), number(--at)) << at;
    }
    ASSERT_EQ(v.set(), 0);
    for (std::size_t i = expected.size(); i-- > 300;) {
        ASSERT_EQ(v.previous(), 0);
        ASSERT_EQ(getLong(*file, FakCislo), number(i)) << i;
    }
    ASSERT_EQ(v.set(), 0);
    std::vector<int> all;
    while (v.next() == 0)
        all.push_back(getLong(*file, FakCislo));
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], number(i)) << i;
}

TEST_F(files_View, BadExpressionsAreRefusedWithTheCompilersMessage)
{
    View v(fak.get());
    EXPECT_EQ(v.setFilter(QStringLiteral("FAK:NIC = 1")), InvalidFileDeclaration);
    EXPECT_FALSE(fileerrors::driverText().isEmpty());
    EXPECT_EQ(v.setOrder(QStringLiteral("FAK:CISLO,")), InvalidFileDeclaration);
    ASSERT_EQ(v.setOrder(QString()), 0);
    ASSERT_EQ(v.setFilter(QString()), 0);
    ASSERT_EQ(v.set(), 0);
    EXPECT_EQ(walk(v, +1).size(), 5u);
    EXPECT_EQ(v.join(adr.get(), 99, fak.get(), {FakOdberatel}, false), InvalidFileDeclaration);
    EXPECT_EQ(v.join(adr.get(), KeyCislo, adr.get(), {Cislo}, false), InvalidFileDeclaration)
        << "the parent must be in the view";
}

} // namespace
} // namespace tvx
