/*
 * Checks how a Binding turns its source into a Value. Field bindings read raw bytes from a
 * caller-owned buffer by kind, width and decimal places. Number, text and reader bindings are
 * found through a MapBinder when an expression is compiled and are read again at each evaluation.
 * The last test shows that MapBinder names match in any letter case and that binding a name a
 * second time keeps the later binding.
 */
#include "Sample.h"

#include <gtest/gtest.h>

namespace tvx::expr {
namespace {

TEST(ExprBinding, FieldKindsReadTheRecordBuffer)
{
    using K = Binding::Kind;
    struct Case {
        const char* name;
        K kind;
        std::vector<unsigned char> bytes;
        int places;
        const char* expected;
        bool text;
    };
    const Case cases[] = {
        {"long, little endian", K::Long, {0xFB, 0xFF, 0xFF, 0xFF}, 0, "-5", false},
        {"long, large", K::Long, {0x00, 0x01, 0x00, 0x00}, 0, "256", false},
        {"short", K::Short, {0xFE, 0xFF}, 0, "-2", false},
        {"byte is unsigned", K::Byte, {200}, 0, "200", false},
        {"date", K::Date, {0x61, 0x42, 0x01, 0x00}, 0, "82529", false},
        {"time", K::Time, {0x01, 0x00, 0x00, 0x00}, 0, "1", false},
        {"string without its padding", K::String, {'a', 'b', ' ', ' '}, 0, "ab", true},
        {"string keeps inner spaces", K::String, {'a', ' ', 'b', ' '}, 0, "a b", true},
        {"cstring up to the zero", K::CString, {'a', 'b', 0, 'z'}, 0, "ab", true},
        {"packed with places", K::Packed, {0x00, 0x12, 0x34, 0x5C}, 2, "123.45", false},
        {"packed negative", K::Packed, {0x00, 0x00, 0x15, 0x0D}, 1, "-15", false},
        {"damaged packed reads as 0", K::Packed, {0xAB, 0xCD, 0xEF, 0xFF}, 2, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The binding keeps the address of this copy, so the copy must stay alive while b is read.
        std::vector<unsigned char> buffer = c.bytes;
        Binding b =
            Binding::field(c.kind, buffer.data(), static_cast<int>(buffer.size()), c.places);
        Value v;
        b.readInto(v);
        // Only the String and CString kinds give a text; every numeric kind, Packed included,
        // gives a number, and its text form is what gets compared.
        EXPECT_EQ(v.isText(), c.text);
        EXPECT_EQ(v.toText(), c.expected);
    }
}

TEST(ExprBinding, ObjectsAndReaders)
{
    Decimal amount = *Decimal::parse("12.50");
    std::string name = "Sklad  ";
    MapBinder binder;
    binder.bind("GLO:Castka", Binding::number(&amount));
    binder.bind("GLO:Nazev", Binding::text(&name));
    binder.bind("Prumer", Binding::reader([&](Value& out) { out.setText("x"); }));

    // The source spells every name in a different case from its binding, and & joins the number 25
    // with the texts; the trailing spaces of name do not show in the result.
    Expression e = Expression::compile("GLO:CASTKA * 2 & glo:nazev & '|' & PRUMER", binder);
    ASSERT_TRUE(e.isValid()) << e.error().message.toStdString();
    EXPECT_EQ(e.evaluate().text(), "25Sklad|x");
    // Changing the bound objects after compiling changes the next result: 1 * 2 now gives "2".
    amount = Decimal(1);
    name = "A";
    EXPECT_EQ(e.evaluate().text(), "2A|x");
}

TEST(ExprBinding, MapBinderIsCaseInsensitiveAndRebinds)
{
    Decimal one(1);
    Decimal two(2);
    MapBinder binder;
    binder.bind("Fak:Castka", Binding::number(&one));
    ASSERT_TRUE(binder.resolve("FAK:CASTKA").has_value());
    // A prefix of a bound name does not resolve to it.
    EXPECT_FALSE(binder.resolve("FAK:CASTK").has_value());
    // Binding under a differently cased spelling replaces the earlier binding, so the expression
    // compiled afterwards reads two.
    binder.bind("FAK:CASTKA", Binding::number(&two));
    Expression e = Expression::compile("fak:castka", binder);
    EXPECT_EQ(e.evaluate().number(), Decimal(2));
}

} // namespace
} // namespace tvx::expr
