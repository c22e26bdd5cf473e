// Key values taken from records: their order must be the order of the values they stand for.

#include "runtime/files/KeyValues.h"
#include "runtime/values/Decimal.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace tvx {
namespace {

// Each amount is packed into fields 4, 9, 10 and 16 bytes wide. Consecutive key values must
// compare strictly less, and only "0" may count as empty.
TEST(files_Keys, DecimalsOrderByValueInNarrowAndWideFields)
{
    const char* ascending[] = {"-99999.99", "-100", "-1.5", "-0.01",   "0",
                               "0.01",      "1.5",  "100",  "99999.99"};
    for (int width : {4, 9, 10, 16}) {
        SCOPED_TRACE(width);
        const FieldDecl f{"CASTKA", FieldType::Decimal, 0, width, 2};
        keys::Value previous;
        bool first = true;
        for (const char* text : ascending) {
            // A zeroed 16-byte buffer per value is enough for the widest width tried and leaves no
            // bytes from the previous value.
            std::array<char, 16> rec{};
            ASSERT_TRUE(
                Decimal::parse(text)->pack(reinterpret_cast<std::uint8_t*>(rec.data()), width, 2))
                << text;
            const keys::Value v = keys::fieldValue(f, rec.data());
            EXPECT_EQ(keys::isEmpty(f, v), std::string(text) == "0") << text;
            if (!first) {
                // The first value has nothing to compare with; each later one is compared with its
                // predecessor in the ascending list.
                EXPECT_LT(keys::compareValue(f, false, previous, v), 0) << text;
            }
            previous = v;
            first = false;
        }
    }
}

TEST(files_Keys, EmptyMeansEveryComponentEmpty)
{
    FileDecl d;
    d.recordSize = 12;
    d.fields = {{"KOD", FieldType::Long, 0, 4}, {"NAZEV", FieldType::String, 4, 8}};
    // The key has two components, fields 0 and 1. The cases show a record is left out only when
    // KOD is 0 and NAZEV is all spaces; one non-empty component keeps it in.
    KeyDecl k{"KeyKodNazev", {{0}, {1}}, false, false, true, true};
    struct Case {
        int kod;
        const char* nazev;
        bool excluded;
    };
    for (const Case& c :
         {Case{0, "        ", true}, Case{0, "a       ", false}, Case{5, "        ", false}}) {
        // The buffer is zeroed, then KOD and the 8 name bytes are copied to the offsets the
        // declaration gives them.
        std::array<char, 12> rec{};
        std::memcpy(rec.data(), &c.kod, 4);
        std::memcpy(rec.data() + 4, c.nazev, 8);
        EXPECT_EQ(keys::excluded(d, k, keys::keyValues(d, k, rec.data())), c.excluded)
            << c.kod << " '" << c.nazev << "'";
    }
}

} // namespace
} // namespace tvx
