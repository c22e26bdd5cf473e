// The packed message-group format and the built-in message table.

#include "data/MessageTable.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tvx {
namespace {

// Ids 1..53 skip 32, a fact checked in the IdsAndLevels test below.
TEST(ErrorsPacking, LayoutIsCountThenIdLevelAndLengthPrefixedWindows1250Texts)
{
    // The id 0x0102 has two distinct bytes, so the expected block also pins down their order; it
    // shows the low byte first.
    const MessageDef defs[] = {{0x0102, 5, "Čš", "ab"}, {7, 1, "", "ř"}};
    const std::optional<QByteArray> packed = PackMessages(defs);
    ASSERT_TRUE(packed);
    // The explicit length is needed because the literal holds zero bytes that would otherwise end
    // it. The count is 2 + 7 + 2 + 6 = 17 bytes. Each title and text is a single length byte
    // followed by its bytes, so the empty title is just a zero length byte.
    const QByteArray expected("\x02\x00"                     // count
                              "\x02\x01\x05\x02\xC8\x9A\x02" // id 0x0102, level 5, "Čš"
                              "ab"                           // text
                              "\x07\x00\x01\x00\x01\xF8",    // id 7, level 1, "", "ř"
                              17);
    EXPECT_EQ(*packed, expected);

    const auto entries = UnpackMessages(*packed);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].Id, 0x0102);
    EXPECT_EQ((*entries)[0].Fatality, 5);
    EXPECT_EQ((*entries)[0].Title, QStringLiteral("Čš"));
    EXPECT_EQ((*entries)[0].Message, QStringLiteral("ab"));
    // Category is not stored in the packed form, so every unpacked entry starts with an empty one.
    EXPECT_TRUE((*entries)[0].Category.isEmpty());
    EXPECT_EQ((*entries)[1].Message, QStringLiteral("ř"));
}

TEST(ErrorsPacking, EveryTruncationAndTrailingGarbageIsRejected)
{
    const MessageDef defs[] = {{1, 5, "Titulek", "Text %File"}, {2, 1, "T", "Otázka?"}};
    const QByteArray packed = PackMessages(defs).value();
    // Every strict prefix, from the empty block up to one byte short, must be rejected, not just
    // cuts at entry boundaries.
    for (qsizetype n = 0; n < packed.size(); ++n)
        EXPECT_FALSE(UnpackMessages(packed.left(n))) << "prefix of " << n << " bytes";
    // One extra byte after the last entry makes the whole block invalid.
    EXPECT_FALSE(UnpackMessages(packed + 'x'));
    // A length byte pointing past the end must not read beyond the block.
    EXPECT_FALSE(UnpackMessages(QByteArray("\x01\x00\x01\x00\x05\xFF", 6)));
}

// The limit is 255 bytes per title and per text, measured after conversion to Windows-1250. That
// is why 128 'č' characters pack even though they take 256 bytes in UTF-8.
TEST(ErrorsPacking, TextsLongerThan255BytesDoNotPack)
{
    const std::string fits(255, 'a');
    const std::string tooLong(256, 'a');
    QByteArray czechUtf8; // 128 bytes in Windows-1250, 256 in UTF-8
    for (int i = 0; i < 128; ++i)
        czechUtf8 += "č";

    EXPECT_TRUE(PackMessages(std::to_array<MessageDef>({{1, 5, "", fits.c_str()}})));
    EXPECT_FALSE(PackMessages(std::to_array<MessageDef>({{1, 5, "", tooLong.c_str()}})));
    EXPECT_FALSE(PackMessages(std::to_array<MessageDef>({{1, 5, tooLong.c_str(), ""}})));
    EXPECT_TRUE(PackMessages(std::to_array<MessageDef>({{1, 5, "", czechUtf8.constData()}})));
}

TEST(ErrorsBuiltIn, PackedGroupKeepsEveryTextExactly)
{
    // Catches a character that has no Windows-1250 code (it would come back as '?').
    const auto entries = UnpackMessages(BuiltInMessages());
    ASSERT_TRUE(entries);
    const auto defs = BuiltInMessageDefs();
    ASSERT_EQ(entries->size(), defs.size());
    // Entries come back in the order of the definitions, so index i of both lists describes the
    // same message.
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(defs[i].id);
        EXPECT_EQ((*entries)[i].Id, defs[i].id);
        EXPECT_EQ((*entries)[i].Fatality, defs[i].level);
        EXPECT_EQ((*entries)[i].Title, QString::fromUtf8(defs[i].title));
        EXPECT_EQ((*entries)[i].Message, QString::fromUtf8(defs[i].text));
    }
}

TEST(ErrorsBuiltIn, IdsAndLevels)
{
    // Ids 1..53 without 32; the levels decide whether the program asks, informs or ends.
    const std::set<int> questions{3, 10, 11, 35, 36, 37, 38, 39, 40};
    const std::set<int> fatal{12, 22, 26, 29, 48, 49, 50, 51};
    const std::set<int> internal{42};
    std::set<int> seen;
    for (const MessageDef& d : BuiltInMessageDefs()) {
        SCOPED_TRACE(d.id);
        EXPECT_TRUE(seen.insert(d.id).second) << "duplicate id";
        // Level 1 marks a question, 3 fatal, 2 internal and 5 a notice. Every id not listed must
        // be a notice.
        const int expected = questions.count(d.id)  ? 1
                             : fatal.count(d.id)    ? 3
                             : internal.count(d.id) ? 2
                                                    : 5;
        EXPECT_EQ(d.level, expected);
    }
    std::set<int> all;
    for (int id = 1; id <= 53; ++id)
        if (id != 32)
            all.insert(id);
    // The ids must be exactly the expected set, so a missing id or an extra id both fail.
    EXPECT_EQ(seen, all);
}

} // namespace
} // namespace tvx
