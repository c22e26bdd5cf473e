/*
 * Checks Order, a comma-separated list of sort terms, each of which may start with + or -. compile
 * binds the terms through Sample's binder and clock, evaluate fills one row of key Values from the
 * current record buffers, and compare ranks two rows. sorted writes each invoice into the FAK
 * buffer and captures its row at once, then stable-sorts indices with compare, so rows with equal
 * keys keep their input order.
 */
#include "runtime/expr/Order.h"

#include "Sample.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace tvx::expr {
namespace {

using test::Sample;

struct Invoice {
    std::int32_t cislo;
    const char* odberatel;
};

// The invoice numbers in the order `order` sorts the invoices.
std::vector<std::int32_t> sorted(const char* order, const std::vector<Invoice>& invoices)
{
    Sample s;
    Order o = Order::compile(order, s.binder, s.clock);
    EXPECT_TRUE(o.isValid()) << o.error().message.toStdString();
    std::vector<std::vector<Value>> rows(invoices.size());
    for (std::size_t i = 0; i < invoices.size(); ++i) {
        s.fakRecord(invoices[i].cislo, 0, "0", "0", invoices[i].odberatel);
        // The row must be captured right after its record is written, because the terms read the
        // shared buffer that the next invoice overwrites.
        o.evaluate(rows[i]);
    }
    std::vector<std::size_t> idx(invoices.size());
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(),
                     [&](std::size_t a, std::size_t b) { return o.compare(rows[a], rows[b]) < 0; });
    std::vector<std::int32_t> out;
    for (std::size_t i : idx) {
        out.push_back(invoices[i].cislo);
    }
    return out;
}

TEST(ExprOrder, SortsByTermsAndDirections)
{
    const std::vector<Invoice> invoices = {
        {1, "Dub"}, {2, "čáp"}, {3, "Cuk"}, {4, "ČÁP"}, {10, "Dub"}, {9, "cuk"},
    };
    struct Case {
        const char* order;
        std::vector<std::int32_t> expected;
    };
    // For "UPPER(FAK:ODBERATEL),-FAK:CISLO", CUK sorts before ČÁP, which sorts before DUB, and
    // ties go by falling number: 9 before 3 and 4 before 2. With no terms every pair compares
    // equal, so stable_sort keeps the input order.
    const Case cases[] = {
        {"+FAK:CISLO", {1, 2, 3, 4, 9, 10}},
        {"-FAK:CISLO", {10, 9, 4, 3, 2, 1}},
        {"FAK:CISLO", {1, 2, 3, 4, 9, 10}}, // numbers by value, not as texts ("10" < "9")
        {"UPPER(FAK:ODBERATEL),-FAK:CISLO", {9, 3, 4, 2, 10, 1}},
        {"-UPPER(FAK:ODBERATEL), +FAK:CISLO", {1, 10, 2, 4, 3, 9}},
        {"", {1, 2, 3, 4, 10, 9}}, // no terms: the records stay as read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(c.order, invoices), c.expected) << c.order;
    }
}

TEST(ExprOrder, Errors)
{
    Sample s;
    struct Case {
        const char* order;
        ErrorKind kind;
        int position;
    };
    // A trailing comma reports 12, one past the end. A leading '*' is no direction sign, so it
    // reports a missing operand at 1. Each invalid Order has no terms, so its size is 0.
    const Case cases[] = {
        {"+FAK:CISLO,", ErrorKind::MissingOperand, 12},
        {"+FAK:CISLO,-FAK:XX", ErrorKind::UnknownName, 13},
        {"FAK:CISLO FAK:ODBERATEL", ErrorKind::UnexpectedText, 11},
        {"*FAK:CISLO", ErrorKind::MissingOperand, 1},
    };
    for (const Case& c : cases) {
        Order o = Order::compile(c.order, s.binder, s.clock);
        EXPECT_FALSE(o.isValid()) << c.order;
        EXPECT_EQ(o.error().kind, c.kind) << c.order;
        EXPECT_EQ(o.error().position, c.position) << c.order;
        EXPECT_EQ(o.size(), 0) << c.order;
    }
}

} // namespace
} // namespace tvx::expr
