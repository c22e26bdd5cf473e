// Key names and the built-in entry pictures: pure functions, checked against tables.
#include "runtime/window/Events.h"
#include "runtime/window/PictureCodec.h"

#include <gtest/gtest.h>

using namespace tvx::win;

// The table implies that modifiers add fixed offsets to a base code (Shift 256, Ctrl 512, Alt
// 1024), so Ctrl+Enter is 512 + 13 = 525. Names are read without regard to case, and an unknown
// key, a function key out of range or a modifier with nothing after it gives 0.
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
        {"F1", 112},
        {"F12", 123},
        {"Shift+F12", 256 + 123},
        {"Alt+F4", 1024 + 115},
        {"Ctrl+'", 734}, // the ditto key of forms
        {"ctrl+quote", 734},
        {"MouseRight", 2},
        {"Esc", 27},
        {"Enter", 13},
        {"Ctrl+Shift+Home", 512 + 256 + 36},
        {"F13", 0},
        {"F0", 0},
        {"Hyper+A", 0},
        {"Ctrl+Nothing", 0},
        {"", 0},
        {"Ctrl+", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyFromName(QString::fromUtf8(c.name)), c.code);
        // A 0 marks a refused name, so there is no code to name and read back.
        if (c.code) {
            // Only the code must survive the round trip, not the spelling: "ctrl+f" comes back as
            // whatever keyName writes for 582.
            EXPECT_EQ(keyFromName(keyName(c.code)), c.code) << "the name must read back";
        }
    }
    // Relies on the twelve function keys having consecutive codes from KeyF1, as F1 at 112 and F12
    // at 123 in the table show.
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(keyFromName(keyName(KeyF1 + f)), KeyF1 + f) << "F" << f + 1;
    EXPECT_EQ(keyName(KeyDitto), QStringLiteral("Ctrl+'"));
}

// Entries store plain values: a shown value parses back to the same stored text, and text
// that does not fit is rejected, never turned into 0.
TEST(window_Picture, EntriesStorePlainValuesAndRejectWhatDoesNotFit)
{
    const PictureCodec p = PictureCodec::builtIn();
    const struct {
        const char* picture;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"@N4", "12", "  12"},
        {"@N-14_`2", "-1234.5", "     -1 234,50"},
        {"@P#####P", "12", "00012"},
        {"@S5", "abc", "abc  "},
        {"@D017", "82002", "03.07.2025"},
    };
    // The round trip compares shown text, not stored text, so parse may spell the value another
    // way as long as it formats the same. For example, "@N-14_`2" turns -1234.5 into 14
    // characters: five blanks, then "-1 234,50".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const QString pic = QString::fromUtf8(c.picture);
        const QString shown = p.format(pic, QString::fromUtf8(c.stored));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        const auto back = p.parse(pic, shown);
        // Stops this case, since the next line dereferences the result.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(p.format(pic, *back), shown) << "round trip";
    }
    // What a user types: refused with the reason a message gives after the quoted text, or
    // accepted (no reason) as the stored value.
    const struct {
        const char* picture;
        const char* typed;
        const char* stored; // nullptr: refused
        const char* why;
    } typed[] = {
        {"@N4", "abc", nullptr, "není číslo."},
        {"@N4", "12345", nullptr, "má víc číslic, než pole pojme."},
        {"@N4", "5,5", nullptr, "není celé číslo."},
        {"@N-10_`2", "5,5", "5.5", ""},
        {"@N-10_`2", "-5,5", "-5.5", ""},
        {"@N10_`2", "-5,5", nullptr, "je záporné číslo; pole připouští jen nulu a kladná čísla."},
        {"@N10_`2", "5,125", nullptr, "má víc desetinných míst, než pole připouští (nejvýše 2)."},
        {"@S3", "abcd", nullptr, "je delší než 3 znaky."},
        {"@s20", "x", "x", ""},
        {"@s20", "123456789012345678901", nullptr, "je delší než 20 znaků."},
        {"@D017", "31.02.2026", nullptr, "není platné datum."},
        {"@D017", "28.2.2026", "82242", ""},
        {"@T1", "8:61", nullptr, "není platný čas."},
        {"@P##P", "1x", nullptr, "není číslo."},
    };
    // Parse and refusal are checked separately on the same text, and the table requires them to
    // agree: a value comes back exactly when the reason is empty.
    for (const auto& c : typed) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.typed);
        const QString pic = QString::fromUtf8(c.picture), text = QString::fromUtf8(c.typed);
        const auto stored = p.parse(pic, text);
        EXPECT_EQ(stored.has_value(), c.stored != nullptr);
        // Both must be present, so a mismatch already reported above cannot dereference an empty
        // result or a null pointer.
        if (stored && c.stored) {
            EXPECT_EQ(*stored, QString::fromUtf8(c.stored));
        }
        EXPECT_EQ(p.refusal(pic, text), QString::fromUtf8(c.why));
    }
    EXPECT_EQ(
        p.parse(QStringLiteral("@N-8.2"), QStringLiteral(" -12,5 ")).value_or(QString()).toDouble(),
        -12.5);
}
