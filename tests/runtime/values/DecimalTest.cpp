/*
 * Exercises tvx::Decimal, a signed decimal of at most 38 digits and 18 places held as a scaled
 * 128-bit mantissa. Text goes in through parse and out through toString. The cases cover parsing
 * limits, exact arithmetic with half-away-from-zero rounding, saturation instead of wraparound,
 * and comparison across scales. They also cover rounding to places and to steps, digit-count
 * checks, and the packed BCD field with its sign nibble.
 */
#include "runtime/values/Decimal.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using tvx::Decimal;

namespace {

// A failed parse is reported and replaced by a default Decimal, so the test keeps running instead
// of throwing from value().
Decimal d(const char* text)
{
    auto v = Decimal::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

std::string s(const Decimal& v)
{
    return v.toString();
}

} // namespace

TEST(Decimal, ParseAcceptsPlainNumbersAndRejectsTheRest)
{
    // out is the canonical text toString gives back. Trailing fractional zeros and a leading plus
    // vanish, and a comma reads as the decimal point. A nonzero fraction that would need a 39th
    // digit is rejected, not rounded.
    struct Case {
        const char* in;
        const char* out; // nullptr: rejected
    };
    const Case cases[] = {
        {"123", "123"},
        {"-0.50", "-0.5"},
        {"+7.", "7"},
        {".5", "0.5"},
        {"12,75", "12.75"},
        {"0000.100", "0.1"},
        // Around the 18 digits that are read in 64 bits
        {"999999999999999999", "999999999999999999"},
        {"-9999999999999999999", "-9999999999999999999"},
        {"0.123456789012345678", "0.123456789012345678"},
        {"12345678901234567.89", "12345678901234567.89"},
        {"1,2.3", nullptr},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999"},
        {"1.000000000000000000000", "1"}, // zeros beyond the held places carry nothing
        // nor do zeros of the fraction that would take the digits beyond 38
        {"100000000000000000000000000000.000000000", "100000000000000000000000000000"},
        {"-99999999999999999999999999999999999999.0", "-99999999999999999999999999999999999999"},
        {"99999999999999999999999999999999999999.5", nullptr},
        {"", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1.2.3", nullptr},
        {"1 000", nullptr},
        {"12a", nullptr},
        {"1e5", nullptr},
        {"--1", nullptr},
        {"100000000000000000000000000000000000000", nullptr}, // 39 digits
        {"0.0000000000000000001", nullptr},                   // 19 places that matter
    };
    for (const auto& c : cases) {
        auto v = Decimal::parse(c.in);
        if (c.out == nullptr) {
            EXPECT_FALSE(v.has_value()) << c.in;
        } else {
            ASSERT_TRUE(v.has_value()) << c.in;
            EXPECT_EQ(v->toString(), c.out) << c.in;
        }
    }
}

TEST(Decimal, ToStringPadsToMinimumPlaces)
{
    // toString(n) pads the fraction with zeros up to n places but never cuts: 1.2345 keeps four
    // places, and fromScaled(1500, 3), which is 1.500, prints as 1.50.
    EXPECT_EQ(d("1.5").toString(2), "1.50");
    EXPECT_EQ(d("1.2345").toString(2), "1.2345");
    EXPECT_EQ(Decimal::fromScaled(1500, 3).toString(2), "1.50");
    EXPECT_EQ(Decimal(0).toString(2), "0.00");
    EXPECT_EQ(d("-0.05").toString(2), "-0.05");
    EXPECT_EQ(Decimal(-42).toString(), "-42");
    EXPECT_EQ(Decimal(7).toString(0), "7");
    EXPECT_EQ(Decimal::fromScaled(0, 3).toString(2), "0.00");
    EXPECT_EQ(Decimal::fromScaled(0, 3).toString(), "0");
    // fromScaled(m, k) is m divided by 10 to the k: -5 at scale 3 is -0.005, and 100 at scale 2
    // prints as 1 once its trailing zeros drop.
    EXPECT_EQ(Decimal::fromScaled(-5, 3).toString(), "-0.005");
    EXPECT_EQ(Decimal::fromScaled(100, 2).toString(), "1");
    // Beyond 64 bits: the digits come in chunks and the inner zeros must survive.
    EXPECT_EQ(d("10000000000000000000000000000000000001").toString(),
              "10000000000000000000000000000000000001");
    EXPECT_EQ(d("-1000000000000000000.000000000000000001").toString(),
              "-1000000000000000000.000000000000000001");
}

TEST(Decimal, ArithmeticIsExact)
{
    // Division keeps 18 places: 2/3 is 0.666… with a 6 after the eighteenth place, so that place
    // rounds up to 7.
    struct Case {
        const char *a, *op, *b, *result;
    };
    // In the second wide case the result has 21 integer digits, so only 17 places fit in 38
    // digits: .123456789012345678 becomes .12345678901234568. The last case's exact product
    // -0.0000000000000000005 rounds away from zero to -0.000000000000000001.
    const Case cases[] = {
        {"0.1", "+", "0.2", "0.3"},
        {"1.005", "-", "2", "-0.995"},
        {"19.99", "*", "3", "59.97"},
        {"-1.5", "*", "-1.5", "2.25"},
        {"1", "/", "3", "0.333333333333333333"},
        {"2", "/", "3", "0.666666666666666667"}, // last place rounded half away from zero
        {"-2", "/", "3", "-0.666666666666666667"},
        {"10", "/", "4", "2.5"},
        {"7", "/", "0", "0"}, // the runtime's rule for division by zero
        {"7.5", "%", "2", "1.5"},
        {"-7.5", "%", "2", "-1.5"}, // the remainder takes the dividend's sign
        {"7", "%", "0", "0"},
        {"12345678901234567890.12", "+", "0.000000000000000001",
         "12345678901234567890.120000000000000001"},
        // Beyond 128 bits once aligned: the wide path, rounded to 38 digits.
        {"99999999999999999999.999999999999999999", "+", "0.000000000000000001",
         "100000000000000000000"},
        {"-12345678901234567890.123456789012345678", "-", "98765432109876543210",
         "-111111111011111111100.12345678901234568"},
        {"1", "/", "0.000000000000000003", "333333333333333333.333333333333333333"},
        {"123456789012345678901234567890", "/", "7", "17636684144620811271604938270"},
        {"1", "/", "-7", "-0.142857142857142857"},
        {"-0.000000000000000001", "*", "0.5", "-0.000000000000000001"},
    };
    for (const auto& c : cases) {
        Decimal a = d(c.a), b = d(c.b);
        Decimal r;
        // Only the first character of op chooses the operation; anything other than + - * / takes
        // the remainder branch.
        switch (c.op[0]) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        case '/':
            r = a / b;
            break;
        default:
            r = a % b;
            break;
        }
        EXPECT_EQ(s(r), c.result) << c.a << c.op << c.b;
    }
}

TEST(Decimal, WideProductsRoundInsteadOfWrapping)
{
    // The exact products have 36 and 9 places and overflow the 128-bit mantissa; they come
    // back rounded to the places that fit (at most 18, at most 38 digits), never wrapped.
    Decimal a = d("12.345678901234567891");
    EXPECT_EQ(s(a * a), "152.415787532388367527");
    Decimal b = d("123456789012345678.123456789");
    // The 35 integer digits of this square leave room for only 3 places within 38 digits.
    EXPECT_EQ(s(b * b), "15241578753238836558451457268709041.543");
    Decimal big = d("99999999999999999999");                          // 20 digits
    EXPECT_EQ(s(big * big), "99999999999999999999999999999999999999") // saturates, never wraps
        << "the integer part exceeds 38 digits";
    // The saturated value has 38 integer digits, far more than the 31 asked for.
    EXPECT_FALSE((big * big).fits(31, 0));
    // Saturation keeps the order and the sign, so an overflowed product still compares above its
    // factor and its negation below zero.
    EXPECT_GT(big * big, big);
    EXPECT_LT(-(big * big), Decimal(0));
}

TEST(Decimal, ComparisonIgnoresScale)
{
    // Equality compares values, not scales: 1.50 and 1.5 are equal.
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_LT(d("-2"), d("-1.99"));
    EXPECT_GT(d("0.001"), Decimal(0));
    EXPECT_LT(d("99.99"), Decimal(100));
    EXPECT_EQ(Decimal(0), -Decimal(0));
    // Operands that cannot be aligned in 128 bits.
    Decimal huge = d("99999999999999999999999.5");
    Decimal tiny = d("0.000000000000000001");
    EXPECT_GT(huge, tiny);
    EXPECT_LT(-huge, tiny);
    EXPECT_LT(-huge, -tiny);
    EXPECT_EQ(huge + tiny - huge, Decimal(0)) << "38 digits hold no room for both";
}

TEST(Decimal, RoundingIsHalfAwayFromZero)
{
    struct Case {
        const char* in;
        int places;
        const char* out;
    };
    // Only the place after the last kept one decides: 0.5005 to 2 places is 0.50. A negative place
    // count rounds left of the point, so 1234.5 to -2 is 1200 and 1250 goes half away to 1300.
    const Case cases[] = {
        {"5.997", 2, "6"},    {"53.965", 2, "53.97"}, {"-53.965", 2, "-53.97"},
        {"0.5005", 2, "0.5"}, {"2.5", 0, "3"},        {"-2.5", 0, "-3"},
        {"2.49", 0, "2"},     {"1.2", 5, "1.2"},      {"1234.5", -2, "1200"},
        {"1250", -2, "1300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s(d(c.in).rounded(c.places)), c.out) << c.in << " to " << c.places;
    }
}

TEST(Decimal, RoundedToAnyStep)
{
    struct Case {
        const char *in, *step, *out;
    };
    // The result is the multiple of the step nearest the value, ties going away from zero: 1.25
    // lies midway between 1 and 1.5 and goes to 1.5, while 7 is nearer 5 than 10.
    const Case cases[] = {
        {"132.55", "0.1", "132.6"}, {"132.91", "1", "133"},   {"132.47", "0.1", "132.5"},
        {"22.04", "0.1", "22"},     {"0.54", "0.10", "0.5"},  {"1.25", "0.5", "1.5"},
        {"1.24", "0.5", "1"},       {"-1.25", "0.5", "-1.5"}, {"7", "5", "5"},
        {"7.5", "5", "10"},         {"3.3", "0", "3.3"}, // a step that is not positive changes
                                                         // nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s(d(c.in).roundedTo(d(c.step))), c.out) << c.in << " step " << c.step;
    }
}

// The invoice arithmetic of the sales documents, end to end.
TEST(Decimal, InvoiceArithmetic)
{
    // A line total is price times quantity less a discount percent of it, rounded to cents: 19.99
    // × 3 = 59.97, 10 % is 5.997, and 59.97 − 5.997 = 53.973 rounds to 53.97.
    auto itemTotal = [](const char* price, const char* qty, int discount) {
        Decimal pq = d(price) * d(qty);
        return (pq - Decimal(discount) / Decimal(100) * pq).rounded(2);
    };
    EXPECT_EQ(itemTotal("19.99", "3", 10), d("53.97"));

    Decimal line22 = itemTotal("100.00", "1", 0);
    Decimal line5 = itemTotal("10.01", "1", 0);
    // VAT is rounded to cents per rate: 100.00 × 0.22 = 22.00 and 10.01 × 0.05 = 0.5005, stored as
    // 0.50.
    Decimal vat22 = (line22 * d("0.22")).rounded(2);
    Decimal vat5 = (line5 * d("0.05")).rounded(2);
    EXPECT_EQ(vat5, d("0.50")); // 0.5005 stored in 2 places
    Decimal tenth = d("0.1");
    // Adding 0.04 before rounding to tenths lifts any value with one to five hundredths to the
    // next tenth: 22.00 becomes 22.04 and stays 22.0, and 0.50 becomes 0.54 and stays 0.5.
    Decimal total22 = (vat22 + d("0.04")).roundedTo(tenth);
    Decimal total5 = (vat5 + d("0.04")).roundedTo(tenth);
    EXPECT_EQ(total22, d("22.00"));
    EXPECT_EQ(total5, d("0.50"));
    // 22.00 + 0.50 + 100.00 + 10.01 = 132.51.
    Decimal x = total22 + total5 + line22 + line5;
    EXPECT_EQ(x, d("132.51"));

    struct Mode {
        int mode;
        const char *amount, *difference;
    };
    // Traced from x = 132.51: mode 1 gives 132.55, which rounds to 132.6. Mode 2 gives 132.91,
    // which rounds to 133. Mode 3 gives 132.47, which rounds to 132.5. difference is amount − x.
    const Mode modes[] = {
        {0, "132.51", "0"}, {1, "132.60", "0.09"}, {2, "133.00", "0.49"}, {3, "132.50", "-0.01"}};
    for (const auto& m : modes) {
        Decimal amount = x;
        switch (m.mode) {
        case 1:
            amount = (x + d("0.04")).roundedTo(tenth);
            break;
        case 2:
            amount = (x + d("0.4")).roundedTo(Decimal(1));
            break;
        case 3:
            amount = (x - d("0.04")).roundedTo(tenth);
            break;
        default:
            break;
        }
        EXPECT_EQ(amount, d(m.amount)) << "mode " << m.mode;
        EXPECT_EQ(amount - x, d(m.difference)) << "mode " << m.mode;
    }
}

TEST(Decimal, FitsCountsDigitsAfterRounding)
{
    // fits(digits, places) counts digits after rounding to places: 99999.994 becomes 99999.99,
    // seven digits.
    EXPECT_TRUE(d("99999.994").fits(7, 2));
    EXPECT_FALSE(d("99999.995").fits(7, 2)); // rounds up to 100000.00: eight digits
    EXPECT_TRUE(d("-99999.99").fits(7, 2));
    // Zero still takes one digit, while 10 takes two.
    EXPECT_TRUE(Decimal(0).fits(1, 0));
    EXPECT_FALSE(Decimal(10).fits(1, 0));
}

TEST(Decimal, PackRoundTripsAndRejectsOverflow)
{
    // bytes is the field width, which the cases show holds 2 × bytes − 1 digits: 6 bytes hold 11,
    // 3 hold 5 and 16 hold 31. stored is the value after rounding to places, so -1234.567 reads
    // back as -1234.57.
    struct Case {
        const char* value;
        int bytes, places;
        bool fits;
        const char* stored; // value read back
    };
    const Case cases[] = {
        {"0", 6, 2, true, "0"},
        {"1234.5", 6, 2, true, "1234.5"},
        {"-1234.567", 6, 2, true, "-1234.57"},
        {"999999999.99", 6, 2, true, "999999999.99"}, // 11 digits: the full width
        {"1000000000", 6, 2, false, nullptr},         // 12 digits
        {"-999999999.995", 6, 2, false, nullptr},     // rounds beyond the width
        {"99999", 3, 0, true, "99999"},
        {"100000", 3, 0, false, nullptr},
        {"-12.34", 4, 2, true, "-12.34"},
        {"0.004", 2, 2, true, "0"},
        {"-1234567890123456789012345678.9", 16, 2, true, "-1234567890123456789012345678.9"},
        {"123456789012345678901234567890", 16, 2, false, nullptr}, // 32 digits with places
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 17> buf; // one guard byte past the widest field
        // Any byte still holding 0xEE after pack was not written.
        buf.fill(0xEE);
        bool ok = d(c.value).pack(buf.data(), c.bytes, c.places);
        EXPECT_EQ(ok, c.fits) << c.value;
        // A failed pack must leave every byte of the field untouched.
        if (!ok) {
            for (int i = 0; i < c.bytes; ++i) {
                EXPECT_EQ(buf[static_cast<std::size_t>(i)], 0xEE)
                    << c.value << ": wrote on failure";
            }
            continue;
        }
        // A successful pack must stop at the field's end, leaving the guard byte after it.
        EXPECT_EQ(buf[static_cast<std::size_t>(c.bytes)], 0xEE)
            << c.value << ": wrote past the field";
        auto back = Decimal::unpack(buf.data(), c.bytes, c.places);
        ASSERT_TRUE(back.has_value()) << c.value;
        EXPECT_EQ(*back, d(c.stored)) << c.value;
    }
}

TEST(Decimal, PackLayoutIsBcdWithTrailingSign)
{
    // A field holds n digits plus a sign nibble in whole bytes: 11 digits take 6 bytes, 5 take 3,
    // 7 take 4.
    static_assert(Decimal::packedBytes(11) == 6 && Decimal::packedBytes(5) == 3 &&
                  Decimal::packedBytes(7) == 4);
    std::array<std::uint8_t, 3> buf{};
    // -12.34 with 2 places in 3 bytes is the five digits 01234 followed by the sign nibble, D for
    // minus and 0 for plus.
    ASSERT_TRUE(d("-12.34").pack(buf.data(), 3, 2));
    EXPECT_EQ(buf, (std::array<std::uint8_t, 3>{0x01, 0x23, 0x4D}));
    ASSERT_TRUE(d("12.34").pack(buf.data(), 3, 2));
    EXPECT_EQ(buf, (std::array<std::uint8_t, 3>{0x01, 0x23, 0x40}));
    // A cleared buffer is zero; the customary positive sign nibbles are read too.
    const std::uint8_t cleared[3] = {0, 0, 0};
    EXPECT_EQ(Decimal::unpack(cleared, 3, 2), Decimal(0));
    const std::uint8_t plusC[3] = {0x01, 0x23, 0x4C};
    EXPECT_EQ(Decimal::unpack(plusC, 3, 2), d("12.34"));
    const std::uint8_t minusB[3] = {0x01, 0x23, 0x4B};
    EXPECT_EQ(Decimal::unpack(minusB, 3, 2), d("-12.34"));
}

TEST(Decimal, UnpackRejectsBadNibbles)
{
    // A is no digit in a digit nibble, and 7 is no sign in the last nibble.
    const std::uint8_t badDigit[3] = {0x0A, 0x23, 0x40};
    const std::uint8_t badSign[3] = {0x01, 0x23, 0x47};
    EXPECT_FALSE(Decimal::unpack(badDigit, 3, 2).has_value());
    EXPECT_FALSE(Decimal::unpack(badSign, 3, 2).has_value());
}

TEST(Decimal, Conversions)
{
    // toLongLong drops the fraction toward zero for both signs.
    EXPECT_EQ(d("-12.99").toLongLong(), -12);
    EXPECT_EQ(d("12.99").toLongLong(), 12);
    EXPECT_DOUBLE_EQ(d("-12.5").toDouble(), -12.5);
    EXPECT_EQ(Decimal::fromScaled(-1234, 2), d("-12.34"));
}
