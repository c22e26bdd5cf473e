#include "runtime/values/Picture.h"

#include "runtime/values/Date.h"

#include <gtest/gtest.h>
#include <ostream>

using tvx::Decimal;
using tvx::Picture;

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '\'' << s.toStdString() << '\'';
}

namespace {

Picture pic(const char* text)
{
    auto p = Picture::compile(text);
    EXPECT_TRUE(p.has_value()) << text;
    return p.value_or(*Picture::compile("@S1"));
}

Decimal num(const char* text)
{
    return Decimal::parse(text).value();
}

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

std::int32_t ymd(int y, int m, int d)
{
    return tvx::date::fromYmd(y, m, d);
}

std::int32_t hms(int h, int m, int s = 0)
{
    return tvx::daytime::fromHms(h, m, s);
}

// Every picture the program's windows, lists and reports use.
const char* const picturesInUse[] = {
    "@D017",        "@D17",          "@d17",
    "@N-10_`2",     "@N-11_`2",      "@N-14.`2~ Kč~",
    "@N-14_`2",     "@N-18_.2~ Kč~", "@N-5.",
    "@N-9_`2",      "@N02",          "@N10_.2",
    "@N10_`2",      "@N14.`2~ EUR~", "@N14.`2~ Kč  /~",
    "@N14.`2~ Kč~", "@N14.`2~ Kč~B", "@N14.`2~ USD  /~",
    "@N14_",        "@N14_.2",       "@N14_`2",
    "@N16_`2",      "@N3.",          "@N4",
    "@N9_`2",       "@N_14`2",       "@N_8",
    "@P#####P",     "@P###P",        "@P##P",
    "@P<# %P",      "@P<<# %P",      "@P<<#P",
    "@P<<<<<#P",    "@S3",           "@S30",
    "@S43",         "@S45",          "@S52",
    "@S6",          "@n-10.2",       "@n-14",
    "@n2.0",        "@n3",           "@s10",
    "@s100",        "@s11",          "@s15",
    "@s18",         "@s2",           "@s20",
    "@s255",        "@s3",           "@s30",
    "@s40",         "@s45",          "@s50",
    "@s52",         "@s65",          "@s8",
};

// A list writes the whole numbers of its code and count columns with appendWhole: after
// any text already in the row, exactly what format gives.
void expectWholeAsFormatted(const Picture& p, const Decimal& value)
{
    constexpr __int128 limit = static_cast<__int128>(1) << 63;
    if (p.kind() != Picture::Kind::Number || value.scale() != 0 || value.mantissa() >= limit ||
        value.mantissa() < -limit) {
        return;
    }
    QString row = QStringLiteral("Novák");
    p.appendWhole(row, static_cast<std::int64_t>(value.mantissa()));
    EXPECT_EQ(row, QStringLiteral("Novák") + p.format(value))
        << p.text().toStdString() << " " << value.toString();
}

} // namespace

// One row per value: the picture shows it exactly so (padded to the picture's width), and
// reading that text back gives the value again.
TEST(Picture, FormatsAndReadsBack)
{
    struct Case {
        const char* picture;
        Decimal value;
        const char* shown;
        std::optional<Decimal> readBack = {}; // when the picture drops part of the value
    };
    const Case cases[] = {
        {"@N-14_`2", num("-1234.5"), "     -1 234,50"},
        {"@N-14_`2", num("0.005"), "          0,01", num("0.01")},
        {"@N-14_`2", num("123456789"), "123 456 789,00"},
        {"@N-14_`2", num("-123456789"), " -123456789,00"}, // grouped it would be too wide
        {"@N14.`2~ Kč~B", num("1234.5"), "      1.234,50 Kč"},
        {"@N14.`2~ Kč~B", Decimal(0), "                 "},
        {"@N14.`2~ USD  /~", num("-7"), "         -7,00 USD  /"}, // no sign in the picture
        {"@N-18_.2~ Kč~", num("1234567.891"), "      1 234 567.89 Kč", num("1234567.89")},
        {"@N26", num("18446744073709551615"), "18,446,744,073,709,551,615"}, // 2^64 - 1
        {"@N26", num("18446744073709551616"), "18,446,744,073,709,551,616"},
        {"@N-32.2", num("100000000000000000000.05"), "  100,000,000,000,000,000,000.05"},
        {"@n-10.2", num("-0.05"), "     -0.05"},
        {"@n-10.3", num("0.5"), "     0.500"},
        {"@N02", Decimal(3), "03"},
        {"@n3", Decimal(22), " 22"},
        {"@N4", Decimal(1234), "1234"},
        {"@N_8", Decimal(1234), "   1,234"},
        {"@N-5.", Decimal(1000), "1.000"},
        {"@N-5.", Decimal(-1000), "-1000"},
        {"@N3.", Decimal(7), "  7"},
        {"@n2.0", Decimal(3), " 3"},
        {"@n-10.2", num("-1234.5"), " -1,234.50"},
        {"@N10_.2", Decimal(5), "      5.00"},
        {"@N(10.2)", Decimal(-3), "    (3.00)"},
        {"@N(10.2)", Decimal(3), "     3.00 "},
        {"@N10.2-", Decimal(-3), "     3.00-"},
        {"@N*10.2", Decimal(3), "******3.00"},
        {"@N~Kč ~6", Decimal(15), "    Kč 15"},
        {"@N5v2", num("123.45"), "12345"},
        {"@N-10-.2", num("-1234.5"), " -1-234.50"},
        {"@N08", Decimal(1234), "00001234"},
        {"@N08_", Decimal(1234), " 001 234"},
        {"@N-05", Decimal(-3), "-0003"},
        // Whole numbers within 64 bits take a shorter path: its edges against the longer one.
        {"@n7", Decimal(123456), "123,456"},
        {"@n7", Decimal(1234567), "1234567"},
        {"@N6~ ks~", Decimal(-1234), "-1,234 ks"},
        {"@N~č. ~5", Decimal(-1234), "č. -1234"},
        {"@n7", num("-123.50"), "   -124", Decimal(-124)},
        {"@N-20", num("-9223372036854775807"), "-9223372036854775807"},
        {"@N-20", num("-9223372036854775808"), "-9223372036854775808"},
        {"@P###PB", Decimal(5), "005"},
        {"@P###PB", Decimal(0), "   "},
        {"@P#####P", Decimal(12), "00012"},
        {"@P<<#P", Decimal(7), "  7"},
        {"@P<<#P", Decimal(0), "  0"},
        {"@P<<#P", Decimal(-7), " -7"},
        {"@P<# %P", Decimal(22), "22 %"},
        {"@P##P", Decimal(3), "03"},
        {"@P<<<<<#P", Decimal(123), "   123"},
        {"@D17", Decimal(ymd(2026, 12, 12)), "12.12.2026"},
        {"@d17", Decimal(ymd(2026, 2, 3)), "  3.2.2026"},
        {"@D017", Decimal(ymd(2026, 2, 3)), "03.02.2026"},
        {"@D18", Decimal(ymd(2026, 2, 3)), "     3. Únor 2026"},
        {"@D1", Decimal(ymd(2026, 2, 3)), "02/03/26"},
        {"@D6", Decimal(ymd(2026, 2, 3)), "03/02/2026"},
        {"@D6-", Decimal(ymd(2026, 2, 3)), "03-02-2026"},
        {"@D8", Decimal(ymd(2026, 7, 14)), "14 Čvc 2026"},
        {"@D10", Decimal(ymd(2026, 2, 3)), "2026/02/03"},
        {"@D12", Decimal(ymd(2026, 2, 3)), "20260203"},
        {"@D15", Decimal(ymd(2026, 2, 3)), "26/02", Decimal(ymd(2026, 2, 1))},
        {"@T1", Decimal(hms(8, 5, 7)), "08:05", Decimal(hms(8, 5))},
        {"@T4", Decimal(hms(8, 5, 7)), "08:05:07"},
        {"@T3", Decimal(hms(13, 5)), "01:05 Odp."},
        {"@T6", Decimal(hms(0, 30, 1)), "12:30:01 Dop."},
        {"@T7", Decimal(hms(8, 5)), " 8:05"},
        {"@T07", Decimal(hms(8, 5)), "08:05"},
        {"@T8", Decimal(hms(18, 5, 7)), "18:05:07"},
        {"@T5", Decimal(hms(8, 5, 7)), "080507"},
        {"@T1.", Decimal(hms(8, 5)), "08.05"},
    };
    for (const auto& c : cases) {
        Picture p = pic(c.picture);
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(p.format(c.value), shown) << c.picture << " " << c.value.toString();
        expectWholeAsFormatted(p, c.value);
        EXPECT_EQ(p.format(c.value).size(), p.width()) << c.picture;
        if (p.blankWhenZero() && c.value.isZero()) {
            continue;
        }
        auto back = p.parse(shown);
        ASSERT_TRUE(back.has_value()) << c.picture << " reading '" << c.shown << "'";
        Decimal expected = c.readBack.value_or(c.value);
        EXPECT_EQ(*back, expected) << c.picture << " reading '" << c.shown << "'";
    }
}

// Values that the picture cannot show appear as '#' over the width, never cut.
TEST(Picture, ValuesThatDoNotFitShowHashes)
{
    struct Case {
        const char* picture;
        Decimal value;
    };
    const Case cases[] = {
        {"@N-14_`2", num("1000000000000")},
        {"@N4", Decimal(12345)},
        {"@N02", Decimal(100)},
        {"@n3", Decimal(-1000)},
        {"@P##P", Decimal(123)},
        {"@P##P", Decimal(-3)},
        {"@P<# %P", Decimal(100)},
    };
    for (const auto& c : cases) {
        Picture p = pic(c.picture);
        expectWholeAsFormatted(p, c.value);
        EXPECT_EQ(p.format(c.value), QString(p.width(), QLatin1Char('#')))
            << c.picture << " " << c.value.toString();
    }
}

TEST(Picture, ZeroDatesAndTimesAreBlank)
{
    for (const char* text : {"@D17", "@D6B", "@T1", "@T4B"}) {
        Picture p = pic(text);
        EXPECT_EQ(p.format(Decimal(0)), QString(p.width(), QLatin1Char(' '))) << text;
        EXPECT_EQ(p.parse(QString()), Decimal(0)) << text;
        EXPECT_EQ(p.parse(q("   ")), Decimal(0)) << text;
    }
}

// What a user may type: accepted forms and their values, and entries that must be rejected
// (nullopt, never a silent 0).
TEST(Picture, ReadsEntries)
{
    struct Case {
        const char* picture;
        const char* entry;
        std::optional<Decimal> value;
    };
    const std::optional<Decimal> rejected;
    const Case cases[] = {
        {"@N-14_`2", "1234,5", num("1234.5")},
        {"@N-14_`2", "1234.5", num("1234.5")},
        {"@N-14_`2", "1 234.50", num("1234.5")},
        {"@N-14_`2", "-0,5", num("-0.5")},
        {"@N-14_`2", "(5,00)", Decimal(-5)},
        {"@N-14_`2", "5-", Decimal(-5)},
        {"@N-14_`2", "19,999", rejected},     // more decimals than places: never rounded away
        {"@N-14_`2", "19,990", num("19.99")}, // trailing zeros are no decimals
        {"@N10_`2", "5,5", num("5.5")},       // the decimal comma
        {"@N4", "5,5", rejected},             // a whole-number picture
        {"@N4", "5.5", rejected},
        {"@N4", "5,0", Decimal(5)},
        {"@N4", "1,234", Decimal(1234)}, // grouping
        {"@N-14_`2", "", Decimal(0)},
        {"@N-14_`2", "99999999999", num("99999999999")},
        {"@N-14_`2", "999999999999", rejected}, // too many digits
        {"@N-14_`2", "12a", rejected},
        {"@N-14_`2", "a", rejected},
        {"@N-14_`2", "1e3", rejected},
        {"@N-14_`2", "--5", rejected},
        {"@N-14_`2", "1,2,3", rejected},
        {"@N-14_`2", "-", rejected},
        {"@N14.`2~ Kč~B", "1.234,50 Kč", num("1234.5")},
        {"@N14.`2~ Kč~B", "1.234", Decimal(1234)}, // a period groups thousands here
        {"@N14.`2~ Kč~B", "12.5", num("12.5")},
        {"@N14.`2~ Kč~B", "1.234.567", Decimal(1234567)},
        {"@N14.`2~ Kč~B", "1 234,5 kč", num("1234.5")},
        {"@N14.`2~ Kč~B", "12 EUR", rejected},
        {"@N02", "3", Decimal(3)},
        {"@N02", "100", rejected},
        {"@n3", "1000", rejected},
        {"@N4", "1234", Decimal(1234)},
        {"@N4", "12345", rejected},
        {"@N5v2", "12345", num("123.45")},
        {"@N5v2", "123.45", rejected},
        {"@P#####P", "12", Decimal(12)},
        {"@P#####P", "000012", Decimal(12)},
        {"@P#####P", "123456", rejected},
        {"@P<# %P", "22%", Decimal(22)},
        {"@P<# %P", "x", rejected},
        {"@P<<#P", "-7", Decimal(-7)},
        {"@P##P", "-3", rejected},
        {"@D17", "12.12.2026", Decimal(ymd(2026, 12, 12))},
        {"@D17", "12.12.26", Decimal(ymd(2026, 12, 12))},
        {"@D17", "1.1.95", Decimal(ymd(1995, 1, 1))},
        {"@D17", "3/2/2026", Decimal(ymd(2026, 2, 3))},
        {"@D17", "3 2 2026", Decimal(ymd(2026, 2, 3))},
        {"@D17", "29.2.2024", Decimal(ymd(2024, 2, 29))},
        {"@D17", "31.02.2026", rejected},
        {"@D17", "29.2.1900", rejected},
        {"@D17", "12.13.2026", rejected},
        {"@D17", "12.12.202", rejected},
        {"@D17", "12.12.2026.1", rejected},
        {"@D17", "1.1.1800", rejected},
        {"@D17", "zítra", rejected},
        {"@D17", "12;12;2026", rejected},
        {"@D18", "3. února 2026", rejected},
        {"@D18", "3. únor 2026", Decimal(ymd(2026, 2, 3))},
        {"@D18", "3 Úno 2026", Decimal(ymd(2026, 2, 3))},
        {"@D6", "03/02/26", Decimal(ymd(2026, 2, 3))},
        {"@D1", "02/30/26", rejected},
        {"@D11", "260203", Decimal(ymd(2026, 2, 3))},
        {"@D12", "20260203", Decimal(ymd(2026, 2, 3))},
        {"@D15", "26/02", Decimal(ymd(2026, 2, 1))},
        {"@D8", "1 Čvn 2026", Decimal(ymd(2026, 6, 1))},
        {"@T1", "8:05", Decimal(hms(8, 5))},
        {"@T1", "08.05", Decimal(hms(8, 5))},
        {"@T1", "805", Decimal(hms(8, 5))},
        {"@T4", "080507", Decimal(hms(8, 5, 7))},
        {"@T4", "23:59:59", Decimal(hms(23, 59, 59))},
        {"@T1", "8", Decimal(hms(8, 0))},
        {"@T3", "1:05 Odp.", Decimal(hms(13, 5))},
        {"@T3", "12:30 dop", Decimal(hms(0, 30))},
        {"@T3", "12:30 Odp.", Decimal(hms(12, 30))},
        {"@T3", "13:00 Odp.", rejected},
        {"@T1", "24:00", rejected},
        {"@T1", "8:60", rejected},
        {"@T1", "8:5", rejected},
        {"@T1", "1234567", rejected},
        {"@T1", "osm", rejected},
        {"@s5", "12", Decimal(12)},
        {"@s5", "ab", rejected},
    };
    for (const auto& c : cases) {
        auto v = pic(c.picture).parse(q(c.entry));
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.picture << " '" << c.entry << "'";
        if (v && c.value) {
            EXPECT_EQ(*v, *c.value) << c.picture << " '" << c.entry << "' gave " << v->toString();
        }
    }
}

// Why an entry is refused, as the message to the user tells it. A negative number is read
// back by parse() in every number picture (a stored value shows with a minus), but a user's
// entry of one is refused where the picture has no sign.
TEST(Picture, SaysWhyAnEntryIsRefused)
{
    using R = Picture::Refusal;
    const struct {
        const char* picture;
        const char* entry;
        R why;
    } cases[] = {
        {"@N-10_`2", "abc", R::NotNumber},
        {"@N-10_`2", "12a", R::NotNumber},
        {"@N-10_`2", "5,5", R::None},
        {"@N-10_`2", "-5,5", R::None},
        {"@N-10_`2", "5,555", R::TooManyPlaces},
        {"@N4", "5,5", R::NotWhole},
        {"@N4", "12345", R::TooLarge},
        {"@N10_`2", "-1", R::Negative},
        {"@N10_`2", "(1)", R::Negative},
        {"@N10_`2", "-0", R::None},
        {"@n3", "-5", R::Negative},
        {"@P##P", "-3", R::Negative},
        {"@P<<#P", "-7", R::None},
        {"@P#####P", "x1", R::NotNumber},
        {"@P#####P", "123456", R::TooLarge},
        {"@D17", "31.02.2026", R::NotDate},
        {"@D17", "zítra", R::NotDate},
        {"@D17", "28.02.2026", R::None},
        {"@T1", "25:00", R::NotTime},
        {"@s5", "Dlouhé", R::TooLong},
        {"@s5", "Krátk   ", R::None},
        {"@N10_`2", "", R::None},
    };
    for (const auto& c : cases) {
        const Picture p = pic(c.picture);
        EXPECT_EQ(p.refusal(q(c.entry)), c.why) << c.picture << " '" << c.entry << "'";
    }
    EXPECT_FALSE(pic("@N10_`2").allowsNegative());
    EXPECT_EQ(pic("@N10_`2").parse(q("-1,00")), Decimal(-1)) << "a stored value reads back";
    EXPECT_TRUE(pic("@N-10_`2").allowsNegative());
    EXPECT_TRUE(pic("@N(10_`2)").allowsNegative());
}

TEST(Picture, TextPictures)
{
    Picture p = pic("@s5");
    EXPECT_EQ(p.width(), 5);
    EXPECT_EQ(p.format(q("Čáp")), q("Čáp  "));
    EXPECT_EQ(p.format(q("Dlouhé jméno")), q("Dlouh"));
    EXPECT_EQ(p.format(num("1.5")), q("1.5  "));
    EXPECT_EQ(p.parseText(q("Čáp   ")), q("Čáp"));
    EXPECT_EQ(p.parseText(q("Dlouhé")), std::nullopt);
    EXPECT_EQ(p.parseText(QString()), QString());
    // A numeric picture reads and normalises text entries the same way as values.
    EXPECT_EQ(pic("@N-14_`2").parseText(q("1234,5")), q("1 234,50"));
    EXPECT_EQ(pic("@N-14_`2").parseText(q("x")), std::nullopt);
    EXPECT_EQ(pic("@N-14_`2").format(q("-1234.5")), q("     -1 234,50"));
}

TEST(Picture, RejectsMalformedPictures)
{
    for (const char* text : {"",
                             "@",
                             "@X5",
                             "@N",
                             "@N-",
                             "@S",
                             "@Sx",
                             "@S0",
                             "@S5x",
                             "@D0",
                             "@D19",
                             "@D17x",
                             "@T9",
                             "@T",
                             "@P###",
                             "@PabcP",
                             "@N10.2)",
                             "@N~Kč",
                             "@N14.`2~ Kč~Bx",
                             "@N10.99",
                             "N10"}) {
        EXPECT_FALSE(Picture::compile(text).has_value()) << text;
    }
}

// Every picture the program's windows and reports use compiles, has a width and shows a
// typical value without '#'.
TEST(Picture, EveryPictureInUseWorks)
{
    for (const char* text : picturesInUse) {
        auto p = Picture::compile(text);
        ASSERT_TRUE(p.has_value()) << text;
        EXPECT_GT(p->width(), 0) << text;
        Decimal typical =
            p->kind() == Picture::Kind::Date ? Decimal(ymd(2026, 12, 12)) : Decimal(7);
        QString shown = p->format(typical);
        EXPECT_FALSE(shown.contains(QLatin1Char('#')))
            << text << " '" << shown.toStdString() << "'";
        EXPECT_EQ(p->parse(shown), typical) << text;
    }
}

namespace {

// A text as a fixed-width field keeps it: trailing spaces carry nothing.
QString stripped(QString t)
{
    while (t.endsWith(QLatin1Char(' '))) {
        t.chop(1);
    }
    return t;
}

bool overflows(const QString& shown)
{
    return !shown.isEmpty() && shown.count(QLatin1Char('#')) == shown.size();
}

// k nines, then `places` nines after the point: the widest value of k integer digits.
Decimal nines(int k, int places, int sign)
{
    std::string text = sign < 0 ? "-" : "";
    text += std::string(static_cast<std::size_t>(k), '9');
    if (places > 0) {
        text += "." + std::string(static_cast<std::size_t>(places), '9');
    }
    return num(text.c_str());
}

// The widest value of `sign` that the number or pattern picture shows, or nullopt when it
// shows none of that sign.
std::optional<Decimal> widest(const Picture& p, int sign)
{
    std::optional<Decimal> found;
    for (int k = 1; k + p.places() <= 38; ++k) {
        const Decimal v = nines(k, p.places(), sign);
        if (overflows(p.format(v))) {
            break;
        }
        found = v;
    }
    return found;
}

// Shows `value`, reads the shown text back and checks that it gives the value again; a value
// the picture cannot show must show '#' over its width and that text must not read as a value.
void expectReadsBack(const Picture& p, const Decimal& value)
{
    const QString shown = p.format(value);
    SCOPED_TRACE(p.text().toStdString() + " " + value.toString() + " shown '" +
                 shown.toStdString() + "'");
    EXPECT_EQ(shown.size(), p.width());
    if (overflows(shown)) {
        EXPECT_EQ(p.parse(shown), std::nullopt);
        return;
    }
    EXPECT_EQ(p.parse(shown), value.rounded(p.places()));
}

} // namespace

// Each picture in use shows zero, the smallest step either way, its largest and its most
// negative value, and reads each shown text back to the same value. One step beyond the
// largest shows '#' (never cut digits). Only patterns without a `<` position show no
// negatives: they are codes.
TEST(Picture, EveryPictureInUseReadsBackItsEdges)
{
    for (const char* text : picturesInUse) {
        SCOPED_TRACE(text);
        const Picture p = pic(text);
        if (p.kind() == Picture::Kind::String) {
            const QString full = q("Žluťoučký kůň úpěl ďábelské ódy").repeated(10).left(p.width());
            for (const QString& t : {QString(), full, full.left(p.width() - 1)}) {
                EXPECT_EQ(p.parseText(p.format(t)), stripped(t));
            }
            expectReadsBack(p, Decimal(0));
            continue;
        }
        if (p.kind() == Picture::Kind::Date) {
            for (std::int32_t day : {0, 1, ymd(1801, 1, 1), ymd(2026, 12, 31), ymd(9999, 12, 31)}) {
                expectReadsBack(p, Decimal(day));
            }
            EXPECT_EQ(p.format(Decimal(-1)), QString(p.width(), QLatin1Char(' ')));
            continue;
        }
        const Decimal step = Decimal::fromScaled(1, p.places());
        const auto largest = widest(p, 1);
        const auto mostNegative = widest(p, -1);
        ASSERT_TRUE(largest.has_value());
        const bool codePattern =
            p.kind() == Picture::Kind::Pattern && !p.text().contains(QLatin1Char('<'));
        EXPECT_EQ(mostNegative.has_value(), !codePattern);
        EXPECT_TRUE(overflows(p.format(*largest + step)));
        std::vector<Decimal> values = {Decimal(0),       step, -step, *largest, *largest + step,
                                       num("-1234.5678")};
        if (mostNegative) {
            EXPECT_TRUE(overflows(p.format(*mostNegative - step)));
            values.push_back(*mostNegative);
            values.push_back(*mostNegative - step);
        }
        for (const Decimal& v : values) {
            expectReadsBack(p, v);
        }
    }
}

// Pictures at the edges of the language: each shows its value and reads it back, or is
// refused when it is compiled because no value could be read back from it.
TEST(Picture, EdgePicturesReadBackOrAreRefused)
{
    struct Case {
        const char* picture;
        const char* value;
        const char* shown; // nullptr: the picture is refused
    };
    const Case cases[] = {
        {"@N*10.2", "-3", "*****-3.00"},
        {"@N*10.2", "0", "******0.00"},
        {"@N*10.2-", "-3", "*****3.00-"},
        {"@N(*10.2)", "-3", "****(3.00)"},
        {"@N-*10.2", "-1234.5", "*-1,234.50"},
        {"@P<< %P", "0", "   %"},
        {"@P<< %P", "7", " 7 %"},
        {"@P<< %P", "-7", "-7 %"},
        {"@P<<P", "0", "  "},
        {"@N9..2", "1234", nullptr}, // one character for grouping and decimals
        {"@N9..", "1234", "    1.234"},
        {"@N2v2", "0", nullptr}, // too narrow for any value
        {"@N3.2", "0", nullptr},
        {"@N4.2", "0", "0.00"},
        {"@N3v2", "0", "000"},
        {"@N1", "0", "0"},
        {"@N1", "9", "9"},
        {"@N(2)", "0", "0 "},
        {"@N(1)", "0", nullptr},
        {"@N45.9", "100000000000000000000000000000",
         "     100000000000000000000000000000.000000000"},
        {"@N-45", "-99999999999999999999999999999999999999",
         "      -99999999999999999999999999999999999999"},
        {"@N-45.18", "-99999999999999999999.999999999999999999",
         "     -99999999999999999999.999999999999999999"},
        {"@N-14_`2", "99999999999.99", "99999999999,99"},
        {"@N-14_`2", "-9999999999.99", "-9999999999,99"},
        {"@N-14_`2", "0.01", "          0,01"},
        {"@N-14_`2", "-0.01", "         -0,01"},
        {"@N14.`2~ Kč~B", "0", "                 "},
        {"@P##P", "99", "99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.value);
        const auto p = Picture::compile(c.picture);
        EXPECT_EQ(p.has_value(), c.shown != nullptr);
        if (!p || c.shown == nullptr) {
            continue;
        }
        const Decimal v = num(c.value);
        EXPECT_EQ(p->format(v), q(c.shown));
        EXPECT_EQ(p->parse(q(c.shown)), v);
    }
}

TEST(Picture, CacheHandsOutOneCompiledPicturePerText)
{
    const Picture* a = Picture::cached(q("@N-14_`2"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Picture::cached(q("@N-14_`2")), a);
    EXPECT_EQ(a->format(num("-1234.5")), q("     -1 234,50"));
    EXPECT_NE(Picture::cached(q("@N-14.`2")), a);
    EXPECT_EQ(Picture::cached(q("@Q1")), nullptr);
    EXPECT_EQ(Picture::cached(q("@Q1")), nullptr);
}

// The one text of a number on screen: decimal comma, a space between thousands, a unit after
// a space. Every row is read back by the screen's form of the matching picture.
TEST(Picture, ShownNumberIsTheCzechForm)
{
    struct Case {
        const char* value;
        int places;
        const char* unit;
        const char* shown;
    };
    const Case cases[] = {
        {"0", 2, "", "0,00"},
        {"0.01", 2, "", "0,01"},
        {"500", 2, "", "500,00"},
        {"-1234.5", 2, "", "-1 234,50"},
        {"83013", 2, "Kč", "83 013,00 Kč"},
        {"1234567.891", 2, "", "1 234 567,89"},
        {"1234567.891", 3, "", "1 234 567,891"},
        {"-1234567.891", 3, "EUR", "-1 234 567,891 EUR"},
        {"0.005", 2, "", "0,01"}, // half away from zero
        {"999.995", 2, "", "1 000,00"},
        {"-0.004", 2, "", "0,00"}, // no minus before a zero
        {"1234", 0, "ks", "1 234 ks"},
        {"12345678901234567890123456.5", 1, "", "12 345 678 901 234 567 890 123 456,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString shown = tvx::shownNumber(num(c.value), c.places, q(c.unit));
        EXPECT_EQ(shown, q(c.shown));
        const QString picture = QStringLiteral("@N-60_`%1").arg(c.places) +
                                (*c.unit ? QStringLiteral("~ %1~").arg(q(c.unit)) : QString());
        EXPECT_EQ(Picture::shown(picture)->parse(shown), num(c.value).rounded(c.places));
    }
}

// On screen a picture shows the Czech form whatever separators it names; the picture as
// declared keeps its own (prints, exports). What the screen shows is read back unchanged, and a
// decimal point typed by habit still counts as one.
TEST(Picture, ScreenFormOfDeclaredPictures)
{
    struct Case {
        const char* picture;
        const char* value;
        const char* declared;
        const char* onScreen;
    };
    const Case cases[] = {
        {"@N-18_.2~ Kč~", "83013", "         83 013.00 Kč", "         83 013,00 Kč"},
        {"@n-10.2", "500", "    500.00", "    500,00"},
        {"@n-10.2", "-1234.5", " -1,234.50", " -1 234,50"},
        {"@N14.`2~ Kč~", "83013", "     83.013,00 Kč", "     83 013,00 Kč"},
        {"@N14.`2~ Kč~B", "0", "                 ", "                 "},
        {"@N-14_`2", "1234567.89", "  1 234 567,89", "  1 234 567,89"},
        {"@N10_.2", "0.01", "      0.01", "      0,01"},
        {"@n7", "123456", "123,456", "123 456"},
        {"@N-5.", "1234", "1.234", "1 234"},
        {"@N02", "3", "03", "03"},                 // a code: no grouping appears
        {"@N8v2", "12.5", "    1250", "    1250"}, // implied decimals stay digits
        {"@P<<# %P", "22", " 22 %", " 22 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const Picture declared = pic(c.picture);
        const Picture* screen = Picture::shown(q(c.picture));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(declared.format(num(c.value)), q(c.declared));
        EXPECT_EQ(screen->format(num(c.value)), q(c.onScreen));
        EXPECT_EQ(screen->width(), declared.width());
        EXPECT_EQ(screen->parse(q(c.onScreen)), num(c.value));
    }
    const Picture* money = Picture::shown(q("@n-10.2"));
    EXPECT_EQ(money->parse(q("1 234,50")), num("1234.5"));
    EXPECT_EQ(money->parse(q("1234.5")), num("1234.5"));
    // A comma is the decimal one now: "1,234" is 1.234, one place more than the field keeps.
    EXPECT_EQ(money->parse(q("1,23")), num("1.23"));
    EXPECT_EQ(money->parse(q("1,234")), std::nullopt);
    EXPECT_EQ(money->parse(q("1 2x4")), std::nullopt);
    EXPECT_EQ(Picture::shown(q("@Q1")), nullptr);
    EXPECT_EQ(Picture::shown(q("@n-10.2")), money);
    EXPECT_NE(Picture::cached(q("@n-10.2")), money);
}
