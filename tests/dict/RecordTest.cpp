// Typed access to record buffers: every field type, refusals that leave the field as it was,
// and writes that stay inside their field.

#include "dict/Record.h"

#include "dict/Dictionary.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace tvx::dict {
namespace {

// Parses decimal text for the expected values; the parse result is dereferenced directly, so every
// literal passed here must be valid decimal text.
Decimal dec(const char* text)
{
    return *Decimal::parse(text);
}

// A record buffer of one file, blank like a new record.
struct Buffer {
    // Sizes the vector from the file's record size and only then builds rec over its storage;
    // clear() then blanks every field the way a new record starts.
    explicit Buffer(FileId id)
        : bytes(static_cast<std::size_t>(decl(id).recordSize)), rec(decl(id), bytes.data())
    {
        rec.clear();
    }
    // Declared before rec, so it is constructed first and its data() already points at the sized
    // storage when rec is built; rec writes go straight into these bytes, which is what the tests
    // inspect.
    std::vector<char> bytes;
    Record rec;
};

// One row of the parametrized number test: the field's dictionary name, the decimal text written
// with setDecimal, the status that call must return and the text read back.
struct NumberCase {
    const char* name;
    const char* field;
    const char* value;
    FieldStatus status;
    const char* stored; // the value read back (after a refusal: the previous value, 7)
};

// Test names in the output.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every row starts with 7 already stored, so a refused write reads back 7 in the field's own
// format, 7.00 for two places. ItemLinkFraction stores 12.5 as 13 in a zero-place field;
// AmountRoundsOver rounds 999999999.995 to 1000000000.00, twelve digits, and is refused although
// the unrounded integer part fits.
const NumberCase numberCases[] = {
    // An item's link is DECIMAL(3 bytes, 0 places): five digits at most.
    {"ItemLinkMax", "POL:KOD", "99999", FieldStatus::Ok, "99999"},
    {"ItemLinkAbove", "POL:KOD", "100000", FieldStatus::DoesNotFit, "7"},
    {"ItemLinkNegative", "POL:KOD", "-99999", FieldStatus::Ok, "-99999"},
    {"ItemLinkFraction", "POL:KOD", "12.5", FieldStatus::Ok, "13"},
    // Amounts: DECIMAL(6 bytes, 2 places) hold eleven digits, rounding half away from zero.
    {"AmountMax", "FAK:CASTKA", "999999999.99", FieldStatus::Ok, "999999999.99"},
    {"AmountAbove", "FAK:CASTKA", "1000000000", FieldStatus::DoesNotFit, "7.00"},
    {"AmountRoundsUp", "FAK:CASTKA", "1.005", FieldStatus::Ok, "1.01"},
    {"AmountRoundsNegative", "FAK:CASTKA", "-1.005", FieldStatus::Ok, "-1.01"},
    {"AmountRoundsOver", "FAK:CASTKA", "999999999.995", FieldStatus::DoesNotFit, "7.00"},
    {"QuantityMax", "POL:MNOZSTVI", "99999.99", FieldStatus::Ok, "99999.99"},
    {"QuantityAbove", "POL:MNOZSTVI", "100000", FieldStatus::DoesNotFit, "7.00"},
    {"TwoByteRabat", "SOUC:RABAT", "999", FieldStatus::Ok, "999"},
    {"TwoByteRabatAbove", "SOUC:RABAT", "1000", FieldStatus::DoesNotFit, "7"},
    // BYTE 0..255.
    {"ByteMax", "POL:SLEVA", "255", FieldStatus::Ok, "255"},
    {"ByteAbove", "POL:SLEVA", "256", FieldStatus::DoesNotFit, "7"},
    {"ByteNegative", "POL:SLEVA", "-1", FieldStatus::DoesNotFit, "7"},
    {"ByteRoundsHalfUp", "POL:SLEVA", "2.5", FieldStatus::Ok, "3"},
    // LONG: signed 32 bits.
    {"LongMax", "FAK:CISLO", "2147483647", FieldStatus::Ok, "2147483647"},
    {"LongMin", "FAK:CISLO", "-2147483648", FieldStatus::Ok, "-2147483648"},
    {"LongAbove", "FAK:CISLO", "2147483648", FieldStatus::DoesNotFit, "7"},
    {"LongBelow", "FAK:CISLO", "-2147483649", FieldStatus::DoesNotFit, "7"},
    {"Date", "FAK:VYSTAVENI", "82000", FieldStatus::Ok, "82000"},
};

class NumberFields : public testing::TestWithParam<NumberCase> {};

// Stores 7 and snapshots the whole buffer first, then checks the status, the text and the decimal
// read back; for any refusal it demands that no byte of the record changed, not only the field's
// bytes.
TEST_P(NumberFields, StoreExactlyOrRefuseWithoutChange)
{
    const NumberCase& c = GetParam();
    const FieldId id = findField(c.field);
    ASSERT_TRUE(id);
    Buffer b(idOf(*id.file));
    FieldRef f = b.rec.field(id.index);
    ASSERT_EQ(f.setInt(7), FieldStatus::Ok);
    const std::vector<char> before = b.bytes;

    EXPECT_EQ(f.setDecimal(dec(c.value)), c.status);
    EXPECT_EQ(f.toText().toStdString(), c.stored);
    EXPECT_EQ(f.toDecimal(), dec(c.stored));
    if (c.status != FieldStatus::Ok) {
        EXPECT_EQ(b.bytes, before) << "a refused value must leave the record untouched";
    }
}

// The name generator gives each instance its row name, e.g.
// Cases/NumberFields.StoreExactlyOrRefuseWithoutChange/AmountMax.
INSTANTIATE_TEST_SUITE_P(Cases, NumberFields, testing::ValuesIn(numberCases),
                         [](const auto& p) { return std::string(p.param.name); });

// SOUCASTKA starts at byte 4: 0x01020304 puts 0x04 at byte 4 and 0x01 at byte 7, lowest byte
// first. -2 in KOD, bytes 0 to 3, is two's complement FE FF FF FF, so bytes 0 and 3 read FE and
// FF.
TEST(Record, IntegersAreLittleEndianAtTheirOffset)
{
    Buffer b(FileId::POL_IN); // KOD LONG, SOUCASTKA LONG, MNOZSTVI DECIMAL(4,2), CENA DECIMAL(6,2)
    ASSERT_EQ(b.rec["PIN:SOUCASTKA"].setInt(0x01020304), FieldStatus::Ok);
    EXPECT_EQ(b.bytes[4], 0x04);
    EXPECT_EQ(b.bytes[7], 0x01);
    ASSERT_EQ(b.rec["PIN:KOD"].setInt(-2), FieldStatus::Ok);
    EXPECT_EQ(static_cast<unsigned char>(b.bytes[0]), 0xFE);
    EXPECT_EQ(static_cast<unsigned char>(b.bytes[3]), 0xFF);
    EXPECT_EQ(b.rec["PIN:KOD"].toInt(), -2);
}

// Each field gets a fresh buffer filled with one marker byte, so a stray write by one field cannot
// be hidden by another; after writing 1, every byte outside [offset, offset + size) must still
// hold the marker.
TEST(Record, EveryFieldOfEveryFileWritesOnlyItsOwnBytes)
{
    for (const FileDecl& d : allFiles()) {
        for (int i = 0; i < static_cast<int>(d.fields.size()); ++i) {
            std::vector<char> bytes(static_cast<std::size_t>(d.recordSize), '\x5A');
            Record rec(d, bytes.data());
            FieldRef f = rec.field(i);
            const FieldDecl& fd = d.fields[static_cast<std::size_t>(i)];
            // Text fields receive "1" and are then read with toInt like the numeric ones, so text
            // fields must also parse back to the number 1.
            const FieldStatus st = f.isText() ? f.setText(QStringLiteral("1")) : f.setInt(1);
            ASSERT_EQ(st, FieldStatus::Ok) << fullName(d, i);
            EXPECT_EQ(f.toInt(), 1) << fullName(d, i);
            for (int p = 0; p < d.recordSize; ++p) {
                if (p < fd.offset || p >= fd.offset + fd.size) {
                    ASSERT_EQ(bytes[static_cast<std::size_t>(p)], '\x5A')
                        << fullName(d, i) << " wrote byte " << p;
                }
            }
        }
    }
}

TEST(Record, TextsConvertToWindows1250AndKeepTheFieldWidth)
{
    Buffer b(FileId::FAK_DAT);
    FieldRef mena = b.rec["FAK:MENA"]; // STRING(3)
    // Kč in a STRING(3): č takes the single byte 0xE8 at offset + 1 and the unused third byte
    // becomes a space; toText gives "Kč" back without the pad.
    ASSERT_EQ(mena.setText(QStringLiteral("Kč")), FieldStatus::Ok);
    const int at = mena.decl().offset;
    EXPECT_EQ(static_cast<unsigned char>(b.bytes[static_cast<std::size_t>(at) + 1]), 0xE8); // č
    EXPECT_EQ(b.bytes[static_cast<std::size_t>(at) + 2], ' ');
    EXPECT_EQ(mena.toText(), QStringLiteral("Kč"));

    // A longer text keeps its first characters, as the record files always did.
    ASSERT_EQ(mena.setText(QStringLiteral("Kčs!")), FieldStatus::Ok);
    // Only the first three characters survive; Kčs fits exactly because č occupies one byte.
    EXPECT_EQ(mena.toText(), QStringLiteral("Kčs"));

    Buffer s(FileId::SKL_IN);
    FieldRef note = s.rec["SIN:Poznámka"]; // CSTRING(1024): 1023 characters and the zero
    // 1030 characters are cut to 1023, and the buffer's last byte must still be zero after the
    // overlong write.
    ASSERT_EQ(note.setText(QString(1030, QLatin1Char('x'))), FieldStatus::Ok);
    EXPECT_EQ(note.toText().size(), 1023);
    EXPECT_EQ(s.bytes.back(), '\0');
    // Every accented letter here must have a one-byte code in the field's encoding, or the round
    // trip would differ.
    ASSERT_EQ(note.setText(QStringLiteral("Příliš žluťoučký")), FieldStatus::Ok);
    EXPECT_EQ(note.toText(), QStringLiteral("Příliš žluťoučký"));
}

TEST(Record, TextIntoNumbersIsParsedOrRefused)
{
    Buffer b(FileId::FAK_DAT);
    FieldRef castka = b.rec["FAK:Castka"];
    // Surrounding spaces are trimmed and a comma is taken as the decimal point, so " 12,5 " stores
    // 12.50 in the two-place amount.
    ASSERT_EQ(castka.setText(QStringLiteral(" 12,5 ")), FieldStatus::Ok);
    EXPECT_EQ(castka.toDecimal(), dec("12.50"));
    // Any trailing text makes the whole value NotANumber rather than storing its leading digits.
    EXPECT_EQ(castka.setText(QStringLiteral("12 Kč")), FieldStatus::NotANumber);
    // Eleven integer digits plus two places make thirteen, more than the eleven digits the amount
    // holds.
    EXPECT_EQ(castka.setText(QStringLiteral("99999999999")), FieldStatus::DoesNotFit);
    // Both refusals above left the earlier 12.50 in place.
    EXPECT_EQ(castka.toDecimal(), dec("12.50"));
    // A text of only spaces is accepted and empties the number field.
    ASSERT_EQ(castka.setText(QStringLiteral("   ")), FieldStatus::Ok);
    EXPECT_TRUE(castka.isEmpty());

    // Numbers into texts: their plain text, refused when wider than the field.
    Buffer p(FileId::POL_DAT);
    FieldRef z = p.rec["POL:ZARUKA"];
    EXPECT_EQ(z.setInt(24), FieldStatus::Ok);
    EXPECT_EQ(z.toText(), QStringLiteral("24"));
    EXPECT_EQ(z.toInt(), 24);
    // 240 needs three characters, wider than this text field, so it is refused and "24" stays.
    EXPECT_EQ(z.setInt(240), FieldStatus::DoesNotFit);
    EXPECT_EQ(z.toText(), QStringLiteral("24"));
}

// After clear(), every FAK_DAT field reports empty, and readDecimal succeeds on every field, text
// fields included, so a blank record holds no damaged packed decimal.
TEST(Record, ClearedRecordIsBlankAndZero)
{
    Buffer b(FileId::FAK_DAT);
    for (int i = 0; i < static_cast<int>(b.rec.decl().fields.size()); ++i) {
        FieldRef f = b.rec.field(i);
        EXPECT_TRUE(f.isEmpty()) << f.decl().name;
        EXPECT_TRUE(f.readDecimal().has_value()) << f.decl().name;
    }
    EXPECT_EQ(b.bytes[4], ' '); // FAK:ODBERATEL is space padded
}

TEST(Record, DamagedPackedDecimalIsReportedNotGuessed)
{
    Buffer b(FileId::POL_DAT);
    // POL:KOD begins at byte 0; 0xAB gives nibbles A and B.
    b.bytes[0] = '\xAB'; // POL:KOD: nibbles that are not digits
    // readDecimal reports damage as an empty optional, while toDecimal falls back to zero instead.
    EXPECT_FALSE(b.rec["POL:KOD"].readDecimal().has_value());
    EXPECT_TRUE(b.rec["POL:KOD"].toDecimal().isZero());
}

// Lookup ignores case and accepts the name with or without its own file's prefix, but needs the
// accented letter: "název" matches while "NAZEV" does not. field() returns an empty optional for
// an unknown name, while operator[] throws std::invalid_argument.
TEST(Record, FieldsByNameFollowTheDictionary)
{
    Buffer b(FileId::KAL_DAT);
    EXPECT_TRUE(b.rec.field("KAL:Název").has_value());
    EXPECT_TRUE(b.rec.field("název").has_value());
    EXPECT_FALSE(b.rec.field("KAL1:NAZEV").has_value()); // another file's prefix
    EXPECT_FALSE(b.rec.field("NAZEV").has_value());
    EXPECT_THROW((void)b.rec["KAL:NIC"], std::invalid_argument);
}

} // namespace
} // namespace tvx::dict
