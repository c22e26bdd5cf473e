// The sample firm: installed as of a few days of the year, every rule its numbers must agree
// with is checked on the files as written.

#include "SetupFiles.h"
#include "app/setup/Installation.h"
#include "dict/FileCheck.h"
#include "dict/definitions/Definitions.h"
#include "runtime/files/PasswordHash.h"
#include "runtime/values/Date.h"
#include "sales/InvoiceTotals.h"
#include "sales/VatTable.h"

#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>

namespace tvx::testing {
namespace {

using dict::FileId;

// A day on which the demo firm is installed; what names the test instance and also keys its shared
// installation.
struct Day {
    const char* what;
    int year, month, dayOfMonth;
};

// Lets gtest print a parameter as its name instead of raw bytes.
void PrintTo(const Day& d, std::ostream* os)
{
    *os << d.what;
}

// One installation per day of the table, shared by the tests of that day.
class DemoFirmTest : public ::testing::TestWithParam<Day> {
protected:
    // The scratch directory and the installer's outcome for one day; the directory lives as long
    // as its map entry does.
    struct Installed {
        std::unique_ptr<QTemporaryDir> Tmp = std::make_unique<QTemporaryDir>();
        setup::Outcome Outcome;
    };
    // A function-local static, so installations outlive single tests and each day's is reused by
    // every test of that day.
    static std::map<std::string, Installed>& installed()
    {
        static std::map<std::string, Installed> all;
        return all;
    }

    void SetUp() override
    {
        today = date::fromYmd(GetParam().year, GetParam().month, GetParam().dayOfMonth);
        // operator[] creates an empty entry on first use. install runs while the entry's Message
        // is still empty, which it is for a fresh entry.
        Installed& i = installed()[GetParam().what];
        if (i.Outcome.Message.isEmpty())
            i.Outcome = setup::install({i.Tmp->path(), setup::Content::Demo, false, today});
        // A failed installation fails every test of that day and shows the installer's message.
        ASSERT_EQ(i.Outcome.ExitCode, 0) << i.Outcome.Message.toStdString();
        dir = i.Tmp->path();
    }

    // Two-digit year: 2027 gives 27.
    int year() const { return GetParam().year % 100; }
    // Adding 99 before the modulo wraps the century: 2027 gives 2126 % 100 = 26, and 2000 gives
    // 2099 % 100 = 99 instead of -1.
    int previousYear() const { return (GetParam().year + 99) % 100; }

    // The records of a file; a per-year file of the current (false) or previous year.
    std::vector<StoredRecord> all(FileId id, bool previous = false) const
    {
        // A per-year file of the previous year is read as its label plus the two-digit year and
        // .TPS, so a day in 2024 reads the label followed by 23.TPS. Other files keep their disk
        // name.
        QString name = QString::fromStdString(dict::decl(id).diskName);
        if (previous && dict::isPerYear(id))
            name = QString::fromStdString(dict::decl(id).label) +
                   QStringLiteral("%1.TPS").arg(previousYear(), 2, 10, QChar(u'0'));
        return readAll(dir, id, name);
    }

    std::int32_t today = 0;
    QString dir;
};

// The value a link compares: numbers as numbers, texts without trailing blanks.
QString linkValue(const StoredRecord& r, std::string_view field)
{
    // Strings compare by their text and other types by the number's toString, so a numeric link
    // and a string link match when the texts agree.
    const FileDecl& d = dict::decl(r.File);
    const FieldDecl& f = d.fields[std::size_t(d.fieldIndex(field))];
    const std::string name(field);
    return f.type == FieldType::String || f.type == FieldType::CString
               ? r.text(name.c_str())
               : QString::fromStdString(r.number(name.c_str()).toString());
}

TEST_P(DemoFirmTest, TwoAccountingYearsWithTheirOwnDocuments)
{
    // There must be exactly two year records, previous before current, and both round to 2.
    const auto years = all(FileId::SETTINGS);
    ASSERT_EQ(years.size(), 2u);
    // The last record in file order is the current year.
    EXPECT_EQ(years[0].integer("UCETNI_ROK"), previousYear());
    EXPECT_EQ(years[1].integer("UCETNI_ROK"), year());
    for (const StoredRecord& y : years)
        EXPECT_EQ(y.integer("ZAOKROUHLOVANI"), 2);

    // Each year needs invoices, receipts and issues. No invoice is dated after today, and
    // previous-year invoices fall in the calendar year before the day's.
    for (bool previous : {true, false}) {
        SCOPED_TRACE(previous ? "previous year" : "current year");
        for (FileId id : {FileId::FAK_DAT, FileId::SKL_IN, FileId::SKL_OUT})
            EXPECT_FALSE(all(id, previous).empty()) << dict::decl(id).label;
        for (const StoredRecord& inv : all(FileId::FAK_DAT, previous)) {
            const std::int32_t issued = std::int32_t(inv.integer("VYSTAVENI"));
            EXPECT_LE(issued, today);
            if (previous) {
                EXPECT_EQ(date::year(issued), GetParam().year - 1);
            }
        }
    }
}

TEST_P(DemoFirmTest, CardQuantitiesAndPricesFollowReceiptsAndIssues)
{
    // Net movement per card over both years: receipts add their MNOZSTVI and issues subtract it.
    // prices keeps the lowest and highest receipt CENA.
    std::map<long long, Decimal> moved;
    std::map<long long, std::pair<Decimal, Decimal>> prices;
    for (bool previous : {true, false}) {
        for (const StoredRecord& in : all(FileId::POL_IN, previous)) {
            const long long card = in.integer("SOUCASTKA");
            moved[card] += in.number("MNOZSTVI");
            // try_emplace seeds both bounds with the first price; later receipts only widen them.
            auto [it, fresh] = prices.try_emplace(card, in.number("CENA"), in.number("CENA"));
            it->second.first = std::min(it->second.first, in.number("CENA"));
            it->second.second = std::max(it->second.second, in.number("CENA"));
        }
        for (const StoredRecord& out : all(FileId::POL_OUT, previous))
            moved[out.integer("SOUCASTKA")] -= out.number("MNOZSTVI");
    }
    // Cards are read only from the current file, yet must equal the sums over both years and never
    // be negative.
    const auto cards = all(FileId::SOU2_DAT);
    ASSERT_FALSE(cards.empty());
    for (const StoredRecord& card : cards) {
        SCOPED_TRACE(card.text("NAZEV").toStdString());
        const long long kod = card.integer("KOD");
        EXPECT_EQ(card.number("MNOZSTVI"), moved[kod]);
        EXPECT_GE(card.number("MNOZSTVI").sign(), 0);
        // A card with no receipt gets a default-constructed pair from operator[], and its CENA_MIN
        // and CENA_MAX must equal that pair.
        EXPECT_EQ(card.number("CENA_MIN"), prices[kod].first);
        EXPECT_EQ(card.number("CENA_MAX"), prices[kod].second);
    }
}

TEST_P(DemoFirmTest, InvoiceAmountsAreWhatTheInvoiceFormComputes)
{
    // The VAT table is read from the installed directory; 0 means it was read.
    sales::VatTable rates;
    ASSERT_EQ(rates.read(dir), 0);
    for (bool previous : {true, false}) {
        std::map<long long, std::vector<sales::InvoiceLine>> lines;
        // Invoice lines are grouped by their KOD, which matches the invoice's CISLO.
        for (const StoredRecord& item : all(FileId::POL_DAT, previous))
            lines[item.integer("KOD")].push_back({item.number("NOVA_CENA"), item.number("MNOZSTVI"),
                                                  int(item.integer("SLEVA")),
                                                  int(item.integer("NOVE_DPH"))});
        for (const StoredRecord& inv : all(FileId::FAK_DAT, previous)) {
            SCOPED_TRACE(inv.integer("CISLO"));
            const auto& l = lines[inv.integer("CISLO")];
            EXPECT_FALSE(l.empty());
            // Rates are looked up on the invoice's ZD_PLNENI day, not its issue day.
            const sales::VatRates r = rates.ratesOn(std::int32_t(inv.integer("ZD_PLNENI")));
            // The stored CASTKA must equal what invoiceTotals computes from these lines, ZALOHA
            // and that day's rates.
            const sales::InvoiceTotals t = sales::invoiceTotals(l, inv.number("ZALOHA"), 2, r);
            EXPECT_EQ(inv.number("CASTKA"), t.CASTKA);
            // Czech invoices carry the standard rate of their day, abroad no VAT.
            for (const sales::InvoiceLine& line : l)
                EXPECT_TRUE(line.Vat == r.Standard || line.Vat == 0) << line.Vat;
        }
    }
}

// Every relation of the dictionary: a record that refers to another finds it. A relation
// whose owner's deletion does nothing is a look-up from the owner; the others bind the
// related records to their owner. Blank links refer to nothing.
TEST_P(DemoFirmTest, EveryRelationResolves)
{
    for (const auto& def : dict::defs::allDefinitions()) {
        for (const auto& rel : def.relations) {
            // With Mode::None on delete, the owner record refers into the related file; otherwise
            // the related records refer to their owner. from and to are the referring and referred
            // sides chosen accordingly.
            const bool lookup = rel.onDelete == dict::defs::Mode::None;
            const FileId from = lookup ? def.file : rel.related;
            const FileId to = lookup ? rel.related : def.file;
            const std::string_view fromField = lookup ? rel.ownerField : rel.relatedField;
            const std::string_view toField = lookup ? rel.relatedField : rel.ownerField;
            for (bool previous : {true, false}) {
                // The previous-year pass runs only for per-year referring files. The target is
                // read from the previous year only if it is per-year too, so a previous-year
                // record still resolves into a shared file.
                if (previous && !dict::isPerYear(from))
                    continue;
                std::set<QString> targets;
                for (const StoredRecord& r : all(to, previous && dict::isPerYear(to)))
                    targets.insert(linkValue(r, toField));
                for (const StoredRecord& r : all(from, previous)) {
                    const QString v = linkValue(r, fromField);
                    // An empty value or "0" is a blank link and refers to nothing.
                    if (v.isEmpty() || v == QStringLiteral("0"))
                        continue;
                    EXPECT_TRUE(targets.contains(v))
                        << dict::decl(from).label << ":" << fromField << " = " << v.toStdString()
                        << " not in " << dict::decl(to).label << (previous ? " (previous)" : "");
                }
            }
        }
    }
}

TEST_P(DemoFirmTest, AddressBookCarriesEveryRelationAndTheQuotedName)
{
    const auto addresses = all(FileId::ADR_DAT);
    // Relation keyed by the address code as text, so receipts and issues can look up their
    // partner's relation.
    std::map<QString, QString> relationOf; // address code -> relation
    std::set<QString> relations;
    for (const StoredRecord& a : addresses) {
        relationOf[QString::number(a.integer("KOD"))] = a.text("VZTAH");
        relations.insert(a.text("VZTAH"));
    }
    // All four relation values occur, and no others.
    EXPECT_EQ(relations,
              (std::set<QString>{QStringLiteral("Dodavatel"), QStringLiteral("Odběratel"),
                                 QStringLiteral("D/O"), QStringLiteral("Neudáno")}));
    EXPECT_FALSE(all(FileId::VIZ_DAT).empty());

    // The name with double quotes must be stored exactly once, and at least one invoice must use
    // it as its customer.
    const QString quoted = QStringLiteral("Pivovar \"U Tygra\" s.r.o.");
    EXPECT_EQ(std::count_if(addresses.begin(), addresses.end(),
                            [&](const StoredRecord& a) { return a.text("NAZEV") == quoted; }),
              1);
    const auto invoices = all(FileId::FAK_DAT);
    EXPECT_TRUE(std::any_of(invoices.begin(), invoices.end(),
                            [&](const StoredRecord& f) { return f.text("ODBERATEL") == quoted; }));

    // Goods come from suppliers and go to customers.
    const std::set<QString> supplies{QStringLiteral("Dodavatel"), QStringLiteral("D/O")};
    // D/O counts as both supplier and customer. A code with no address gets an empty relation from
    // operator[], which fails the check.
    const std::set<QString> buys{QStringLiteral("Odběratel"), QStringLiteral("D/O")};
    for (bool previous : {true, false}) {
        for (const StoredRecord& r : all(FileId::SKL_IN, previous))
            EXPECT_TRUE(supplies.contains(relationOf[QString::number(r.integer("DODAVATEL"))]));
        for (const StoredRecord& r : all(FileId::SKL_OUT, previous))
            EXPECT_TRUE(buys.contains(relationOf[QString::number(r.integer("ODBERATEL"))]));
    }
}

TEST_P(DemoFirmTest, StockHasCardsToOrderAndCardsLongUncounted)
{
    const auto cards = all(FileId::SOU2_DAT);
    std::set<QString> warehouses;
    int underMinimum = 0, uncounted = 0;
    // Counts cards below their MINIMUM and cards whose INV_KDY is more than 365 days before today;
    // both kinds must exist, across exactly warehouses 1 and 2.
    for (const StoredRecord& c : cards) {
        warehouses.insert(c.text("CISLO_SKLADU"));
        underMinimum += c.number("MNOZSTVI") < c.number("MINIMUM") ? 1 : 0;
        uncounted += c.integer("INV_KDY") < date::addDays(today, -365) ? 1 : 0;
    }
    EXPECT_EQ(warehouses, (std::set<QString>{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_GT(underMinimum, 0);
    EXPECT_GT(uncounted, 0);

    // The store records come in file order, codes 1 then 2, matching the cards' CISLO_SKLADU
    // values.
    const auto stores = all(FileId::SKLADY_DAT);
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0].text("KOD"), QStringLiteral("1"));
    EXPECT_EQ(stores[0].text("NAZEV"), QStringLiteral("Hlavní sklad"));
    EXPECT_EQ(stores[1].text("KOD"), QStringLiteral("2"));
    EXPECT_EQ(stores[1].text("NAZEV"), QStringLiteral("Prodejna"));
}

TEST_P(DemoFirmTest, InvoicesInEveryStateOfTheCurrentYear)
{
    // Each invoice gets the first state that fits, checked in order: credit note with a negative
    // amount, then paid with a payment day no later than today, then overdue when SPLATNOST is
    // before today, else unpaid. Exactly one credit note is expected.
    int paid = 0, unpaid = 0, overdue = 0, credit = 0;
    for (const StoredRecord& f : all(FileId::FAK_DAT)) {
        if (f.text("DOBROPIS") == QStringLiteral("1")) {
            ++credit;
            EXPECT_LT(f.number("CASTKA").sign(), 0);
        } else if (f.text("ZAPLACENO") == QStringLiteral("1")) {
            ++paid;
            EXPECT_NE(f.integer("ZAPLACENO_KDY"), 0);
            EXPECT_LE(f.integer("ZAPLACENO_KDY"), today);
        } else if (f.integer("SPLATNOST") < today) {
            ++overdue;
        } else {
            ++unpaid;
        }
    }
    EXPECT_GT(paid, 0);
    EXPECT_GT(unpaid, 0);
    EXPECT_GT(overdue, 0);
    EXPECT_EQ(credit, 1);
}

// The write-off made one issue per stock line of the invoice: the invoice's number, its
// customer (the first address of that name) and day, the first card of the item's name.
TEST_P(DemoFirmTest, WrittenOffInvoiceHasTheIssuesOfItsWriteOff)
{
    // Pointers into fak, which stays alive for the whole test.
    std::map<long long, const StoredRecord*> invoices;
    const auto fak = all(FileId::FAK_DAT);
    for (const StoredRecord& f : fak)
        invoices[f.integer("CISLO")] = &f;
    // try_emplace keeps the first code for each name, matching how the write-off picks addresses
    // and cards.
    std::map<QString, long long> firstAddress, firstCard;
    for (const StoredRecord& a : all(FileId::ADR_DAT))
        firstAddress.try_emplace(a.text("NAZEV"), a.integer("KOD"));
    for (const StoredRecord& c : all(FileId::SOU2_DAT))
        firstCard.try_emplace(c.text("NAZEV"), c.integer("KOD"));
    const auto items = all(FileId::POL_DAT);
    const auto issueItems = all(FileId::POL_OUT);

    int writtenOff = 0;
    for (const StoredRecord& issue : all(FileId::SKL_OUT)) {
        // Only issues with an invoice number come from the write-off.
        if (issue.text("CISLO_FAKTURY").isEmpty())
            continue;
        ++writtenOff;
        // An unknown number gives a null pointer from operator[], which the next assertion
        // catches.
        const StoredRecord* inv = invoices[issue.text("CISLO_FAKTURY").toLongLong()];
        ASSERT_NE(inv, nullptr) << issue.text("CISLO_FAKTURY").toStdString();
        EXPECT_EQ(issue.integer("ODBERATEL"), firstAddress[inv->text("ODBERATEL")]);
        EXPECT_EQ(issue.integer("PRIJATO"), inv->integer("VYSTAVENI"));
        std::vector<const StoredRecord*> lines;
        for (const StoredRecord& l : issueItems)
            if (l.integer("KOD") == issue.integer("KOD"))
                lines.push_back(&l);
        // Each issue has exactly one line, and it must match an item of its invoice by the first
        // card of the item's name and by quantity.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const StoredRecord& p) {
            return p.integer("KOD") == inv->integer("CISLO") &&
                   firstCard[p.text("NOVY_NAZEV")] == lines[0]->integer("SOUCASTKA") &&
                   p.number("MNOZSTVI") == lines[0]->number("MNOZSTVI");
        }));
    }
    EXPECT_GT(writtenOff, 0);
}

TEST_P(DemoFirmTest, UsersHoldTheirRightsAndTheAdministratorIsLeftToTheFirstStart)
{
    struct Row {
        const char* name;
        const char* password;
        std::set<std::string> rights;
    };
    const Row expected[] = {{"Skladnik", "sklad", {"ACS_SKL"}},
                            {"Fakturant", "faktura", {"ACS_FAKT", "ACS_SKL"}}};
    const auto users = all(FileId::USER_DAT);
    // Exactly the two expected users, in file order; none of them has KOD 999.
    ASSERT_EQ(users.size(), std::size(expected));
    for (std::size_t i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(users[i].text("JMENO"), QString::fromUtf8(expected[i].name));
        // Only the password's hash is stored; it verifies the password and no other.
        EXPECT_TRUE(passwords::isHash(users[i].text("HESLO")));
        EXPECT_TRUE(passwords::passwordMatches(users[i].text("HESLO"),
                                               QString::fromUtf8(expected[i].password)));
        EXPECT_FALSE(passwords::passwordMatches(users[i].text("HESLO"), QStringLiteral("x")));
        EXPECT_NE(users[i].integer("KOD"), 999);
        // Each of the seven rights is 1 exactly when the user is expected to hold it.
        for (const char* right :
             {"ACS_FAKT", "ACS_OBJ", "ACS_ZAK", "ACS_KAL", "ACS_SKL", "ACS_OPR", "ACS_CONFIG"})
            EXPECT_EQ(users[i].integer(right), expected[i].rights.contains(right) ? 1 : 0) << right;
    }
    // The INSTALL.LOG marker and a single company record are also present.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/INSTALL.LOG")));
    const auto company = all(FileId::TARVENIX);
    ASSERT_EQ(company.size(), 1u);
    EXPECT_EQ(company[0].text("JMENO"), QStringLiteral("Ukázková firma s.r.o."));
    EXPECT_EQ(company[0].text("MESTO"), QStringLiteral("Brno"));
}

TEST_P(DemoFirmTest, CalculationTotalsItsParts)
{
    const auto calculations = all(FileId::KAL_DAT);
    ASSERT_EQ(calculations.size(), 1u);
    // Each part's CENA is the sum of its components' price times quantity, each product rounded to
    // 2 places (3 × 1.234 = 3.702 gives 3.70). CELKEM sums the parts and must be positive.
    Decimal parts;
    for (const StoredRecord& p : all(FileId::KALKPART)) {
        parts += p.number("CENA");
        Decimal components;
        for (const StoredRecord& c : all(FileId::KAL_SOUL))
            if (c.integer("KOD") == p.integer("KOD"))
                components += (c.number("CENA") * c.number("MNOZSTVI")).rounded(2);
        EXPECT_EQ(p.number("CENA"), components);
    }
    EXPECT_EQ(calculations[0].number("CELKEM"), parts);
    EXPECT_GT(parts.sign(), 0);
}

TEST_P(DemoFirmTest, RepairFindsEveryFileSound)
{
    // Every file in the checked directory must be present and pass the check.
    for (const dict::FileReport& r : dict::checkDirectory(dir, false)) {
        EXPECT_TRUE(r.present) << r.diskName;
        EXPECT_TRUE(r.sound) << dict::formatReport(r).toStdString();
    }
}

// Three days; a day's what names its tests and keys its installation.
INSTANTIATE_TEST_SUITE_P(Days, DemoFirmTest,
                         ::testing::Values(Day{"RatesChangedThisYear", 2024, 3, 2},
                                           Day{"December", 2026, 12, 13},
                                           Day{"SecondOfJanuary", 2027, 1, 2}),
                         [](const auto& day) { return std::string(day.param.what); });

// Two installations on the same day must give byte-identical records in every file. The only
// exception is the password field, which is filled with blanks at its offset in both copies before
// they are compared.
TEST(DemoFirmOnceMore, SameDayGivesTheSameFirm)
{
    const std::int32_t today = date::fromYmd(2026, 12, 13);
    QTemporaryDir a, b;
    ASSERT_EQ(setup::install({a.path(), setup::Content::Demo, false, today}).ExitCode, 0);
    ASSERT_EQ(setup::install({b.path(), setup::Content::Demo, false, today}).ExitCode, 0);
    // Ids 0 to FileCount - 1 cover every file in the dictionary.
    for (int id = 0; id < dict::FileCount; ++id) {
        const auto left = readAll(a.path(), FileId(id));
        const auto right = readAll(b.path(), FileId(id));
        ASSERT_EQ(left.size(), right.size()) << dict::decl(FileId(id)).label;
        for (std::size_t r = 0; r < left.size(); ++r) {
            auto l = left[r].Bytes, rr = right[r].Bytes;
            // A password's hash has a salt of its own each time it is made.
            if (FileId(id) == FileId::USER_DAT)
                for (const FieldDecl& f : dict::decl(FileId::USER_DAT).fields)
                    if (f.name == "HESLO") {
                        std::fill_n(l.begin() + f.offset, f.size, ' ');
                        std::fill_n(rr.begin() + f.offset, f.size, ' ');
                    }
            EXPECT_EQ(l, rr) << dict::decl(FileId(id)).label << " " << r;
        }
    }
}

} // namespace
} // namespace tvx::testing
