// Views test every record with their filter; a warm evaluation must not allocate.

#include "Sample.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
// Counts each call of the replacing global operator new below, across threads; the test compares
// readings taken before and after a run.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    ++allocations;
    // A zero-size request is widened to one byte so that each successful new gets a distinct
    // non-null pointer, as the language requires.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
// The sized form is replaced as well, so every delete reaches free to match the malloc above.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace tvx::expr {
namespace {

TEST(ExprAllocation, WarmFiltersDoNotAllocate)
{
    const char* filters[] = {
        "((SOUC:Cislo_skladu=GLO:Zvoleny_sklad) AND (SOUC:Mnozstvi<SOUC:Minimum))",
        "((FAK:SPLATNOST < TODAY()) AND FAK:Zaplaceno='0')",
        "INSTRING('O''B',UPPER(ADR:NAZEV),1,1) <> 0",
        "SUB(ADR:NAZEV,1,3) = 'Nov'",
        "MATCH(ADR:Nazev,'*novák*',17)",
        "UPPER(FAK:ODBERATEL) = UPPER('Novák') AND FAK:CISLO >= 10 AND Prumer > 0",
        "CLIP(ADR:NAZEV) & ' ' & ADR:VZTAH = 'Jan Novák D/O'",
    };
    {
        long before = allocations.load();
        // A 200-character text is expected to need heap storage; if the counter saw nothing here,
        // the zero counts below would prove nothing.
        Value probe = Value::text(std::string(200, 'x'));
        ASSERT_GT(allocations.load() - before, 0)
            << "the counter must see the library's allocations";
    }
    test::Sample s;
    s.adrRecord("Jan Novák a syn, pivovar O'Brien", "D/O");
    s.fakRecord(12, 80000, "0", "1234.50", "Novák");
    s.soucRecord("1", "0.5", "1", "10", "20");
    for (const char* f : filters) {
        Expression e = s.compile(f);
        ASSERT_TRUE(e.isValid()) << f;
        // The first call may allocate while buffers grow, and only the 100 calls after it must
        // leave the counter unchanged.
        e.test(); // warms the buffers
        long before = allocations.load();
        for (int i = 0; i < 100; ++i) {
            e.test();
        }
        EXPECT_EQ(allocations.load() - before, 0) << f;
    }
}

} // namespace
} // namespace tvx::expr
