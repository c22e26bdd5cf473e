// Key names and the built-in entry pictures: pure functions, checked against tables.
#include "runtime/window/Events.h"
#include "runtime/window/PictureCodec.h"

#include <gtest/gtest.h>

using namespace tvx::win;

TEST(window_Keys, NamesMapToTheCodesProceduresCompareAgainst)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"Insert", 45},
        {"Delete", 46},
        {"DoubleClick", 5},
        {"Ctrl+Enter", 525},
        {"Shift+Enter", 269},
        {"RightClick", 130},
        {"F3", 114},
        {"Ctrl+F", 512 + 'F'},
        {"ctrl+f", 512 + 'F'},
        {"F12", 123},
        {"Alt+F4", 1024 + 115},
        {"F13", 0},
        {"Hyper+A", 0},
        {"", 0},
        {"Ctrl+", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyFromName(QString::fromUtf8(c.name)), c.code);
        if (c.code) {
            EXPECT_EQ(keyFromName(keyName(c.code)), c.code) << "the name must read back";
        }
    }
}

TEST(window_Picture, BuiltInFormatsAndParsesBothWays)
{
    const PictureCodec p = PictureCodec::builtIn();
    const struct {
        const char* picture;
        const char* stored;
        const char* shown;
    } shown[] = {
        {"@S5", "abc", "abc"},
        {"@S3", "abcdef", "abc"},
        {"@N4", "12", "  12"},
        {"@N-8.2", "-3.5", "   -3.50"},
        {"@N8`2", "1234.5", " 1234,50"},
        {"@P#####P", "12", "00012"},
        {"@P<<#P", "7", "  7"},
        {"@P<# %P", "22", "22 %"},
        {"@P##P", "3", "03"},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.picture);
        const QString pic = QString::fromUtf8(c.picture);
        EXPECT_EQ(p.format(pic, QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown));
        const auto back = p.parse(pic, QString::fromUtf8(c.shown));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(p.format(pic, *back), QString::fromUtf8(c.shown)) << "round trip";
    }

    // Typed text that does not fit is rejected, never turned into 0.
    const struct {
        const char* picture;
        const char* typed;
    } rejected[] = {
        {"@N4", "abc"},  {"@N4", "12345"}, {"@N4", "-1"},    {"@N-8.2", "1.234"},
        {"@S3", "abcd"}, {"@P##P", "1x"},  {"@N8`2", "1.5"},
    };
    for (const auto& c : rejected) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.typed);
        EXPECT_FALSE(p.parse(QString::fromUtf8(c.picture), QString::fromUtf8(c.typed)).has_value());
    }
    EXPECT_EQ(p.parse(QStringLiteral("@N-8.2"), QStringLiteral(" -12.5 ")),
              QStringLiteral("-12.5"));
    EXPECT_EQ(p.parse(QStringLiteral("@N4"), QStringLiteral("")), QStringLiteral("0"));
}
