/*
 * Tests the Windows-1250 helpers: conversion both ways with '?' for characters outside the page, a
 * padded conversion that cuts or fills to a width, upper and lower case, a collation compare that
 * puts Czech letters after their base letter and ignores trailing spaces, and reading and writing
 * fixed-width char fields, space-padded or zero-terminated. w() turns UTF-8 literals into page
 * bytes so the cases stay readable.
 */
#include "runtime/values/Cp1250.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace cp = tvx::cp1250;

namespace {

// Windows-1250 bytes from a UTF-8 literal.
std::string w(const char* utf8)
{
    return cp::fromUnicode(QString::fromUtf8(utf8));
}

bool undefinedCode(int c)
{
    // The codes the test treats as having no character: toUnicode gives U+FFFD for them, which
    // fromUnicode turns into '?'.
    return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98;
}

} // namespace

TEST(Cp1250, EveryCodeRoundTrips)
{
    // Every byte converts to exactly one UTF-16 unit and, apart from the undefined codes, back to
    // the same byte.
    for (int c = 0; c < 256; ++c) {
        std::string byte(1, static_cast<char>(c));
        QString u = cp::toUnicode(byte);
        ASSERT_EQ(u.size(), 1) << c;
        if (undefinedCode(c)) {
            EXPECT_EQ(u.at(0).unicode(), 0xFFFD) << c;
            EXPECT_EQ(cp::fromUnicode(u), "?") << c;
        } else {
            EXPECT_EQ(cp::fromUnicode(u), byte) << "code " << c;
        }
    }
}

TEST(Cp1250, KnownCodes)
{
    struct Case {
        const char* utf8;
        unsigned char code;
    };
    const Case cases[] = {
        {"€", 0x80}, {"„", 0x84}, {"Š", 0x8A}, {"Ť", 0x8D}, {"Ž", 0x8E}, {"š", 0x9A}, {"ť", 0x9D},
        {"ž", 0x9E}, {"Ł", 0xA3}, {"§", 0xA7}, {"°", 0xB0}, {"Á", 0xC1}, {"Č", 0xC8}, {"É", 0xC9},
        {"Ě", 0xCC}, {"Í", 0xCD}, {"Ď", 0xCF}, {"Ň", 0xD2}, {"Ó", 0xD3}, {"Ř", 0xD8}, {"Ů", 0xD9},
        {"Ú", 0xDA}, {"Ý", 0xDD}, {"ß", 0xDF}, {"á", 0xE1}, {"č", 0xE8}, {"é", 0xE9}, {"ě", 0xEC},
        {"í", 0xED}, {"ď", 0xEF}, {"ň", 0xF2}, {"ó", 0xF3}, {"ř", 0xF8}, {"ů", 0xF9}, {"ú", 0xFA},
        {"ý", 0xFD}, {"˙", 0xFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w(c.utf8), std::string(1, static_cast<char>(c.code))) << c.utf8;
    }
}

TEST(Cp1250, CharactersOutsideThePageBecomeOneQuestionMark)
{
    // Æ and the emoji each become a single '?', the emoji although it takes two UTF-16 units.
    EXPECT_EQ(w("a€bÆ😀c"), std::string("a\x80"
                                       "b??c"));
    EXPECT_EQ(cp::toUnicode(w("Příliš žluťoučký kůň úpěl ďábelské ódy")),
              QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy"));
    // What a form asks before it stores a typed text: the first character that would turn.
    EXPECT_EQ(cp::firstWithoutCode(QString::fromUtf8("Łódź, € 5")), QString());
    // Returns an empty QString when every character fits, otherwise the first that does not, the
    // whole emoji rather than half of it.
    EXPECT_EQ(cp::firstWithoutCode(QString::fromUtf8("A Coruña Æ")), QString::fromUtf8("ñ"));
    EXPECT_EQ(cp::firstWithoutCode(QString::fromUtf8("ok 😀!")), QString::fromUtf8("😀"));
}

TEST(Cp1250, APaddedConversionCutsOrFillsToTheWidth)
{
    // Blocks of eight bytes are widened at once unless one of them is not ASCII: every length
    // and width around the block edges, with national letters early, late and nowhere.
    const std::string texts[] = {w("abcdefghijklmnopqrstuvwxyz"), w("Příliš žluťoučký kůň úpěl"),
                                 w("abcdefgŽluťoučký koníček15"), w("ščřžýáíéůúěňťďóščřžýáíéů")};
    for (const std::string& text : texts) {
        const QString whole = cp::toUnicode(text);
        // Every prefix length and widths 0, n-1, n, n+3, n+9 and 20 are tried; the expected text
        // is the prefix cut to the width and filled with spaces, a negative width counting as 0.
        // For n = 5, width 4 keeps four characters and width 8 adds three spaces.
        for (std::size_t n = 0; n <= text.size(); ++n) {
            for (const qsizetype width : {qsizetype(0), qsizetype(n) - 1, qsizetype(n),
                                          qsizetype(n) + 3, qsizetype(n) + 9, qsizetype(20)}) {
                const QString expected = whole.left(qsizetype(n))
                                             .left(std::max<qsizetype>(width, 0))
                                             .leftJustified(std::max<qsizetype>(width, 0), u' ');
                EXPECT_EQ(cp::toUnicode(std::string_view(text).substr(0, n), width), expected)
                    << text << " bytes " << n << " width " << width;
            }
        }
    }
}

TEST(Cp1250, UpperCasesEveryLetterOfThePage)
{
    const char* lowerUtf8 = "abcdefghijklmnopqrstuvwxyzáčďéěíňóřšťúůýžäëöüôâăąćçęîĺľłńőŕśşţűźż";
    const char* upperUtf8 = "ABCDEFGHIJKLMNOPQRSTUVWXYZÁČĎÉĚÍŇÓŘŠŤÚŮÝŽÄËÖÜÔÂĂĄĆÇĘÎĹĽŁŃŐŔŚŞŢŰŹŻ";
    EXPECT_EQ(cp::upper(w(lowerUtf8)), w(upperUtf8));
    EXPECT_EQ(cp::lower(w(upperUtf8)), w(lowerUtf8));
    // Non-letters and letters without a capital stay as they are.
    const char* fixed = "0123 ,.-ß÷×µ§€";
    EXPECT_EQ(cp::upper(w(fixed)), w(fixed));
    EXPECT_EQ(cp::lower(w(fixed)), w(fixed));
}

TEST(Cp1250, UpperAgreesWithUnicodeForEveryLetter)
{
    for (int c = 0; c < 256; ++c) {
        // 0xDF is skipped because upper() leaves it as it is, while QString::toUpper turns ß into
        // two letters.
        if (!cp::isLetter(static_cast<unsigned char>(c)) || c == 0xDF) {
            continue;
        }
        QString u = cp::toUnicode(std::string(1, static_cast<char>(c)));
        std::string up(1, static_cast<char>(cp::upper(static_cast<unsigned char>(c))));
        EXPECT_EQ(cp::toUnicode(up), u.toUpper()) << "code " << c;
    }
}

TEST(Cp1250, CzechLettersSortAfterTheirBaseLetter)
{
    const char* alphabet[] = {"A", "Á", "B", "C", "Č", "D", "Ď", "E", "É", "Ě", "F", "G", "H", "I",
                              "Í", "J", "K", "L", "M", "N", "Ň", "O", "Ó", "P", "Q", "R", "Ř", "S",
                              "Š", "T", "Ť", "U", "Ú", "Ů", "V", "W", "X", "Y", "Ý", "Z", "Ž"};
    // Each letter must sort before the next one both with and without case.
    for (std::size_t i = 0; i + 1 < std::size(alphabet); ++i) {
        for (bool ci : {false, true}) {
            EXPECT_LT(cp::compare(w(alphabet[i]), w(alphabet[i + 1]), ci), 0)
                << alphabet[i] << " < " << alphabet[i + 1];
        }
    }
}

TEST(Cp1250, CompareTable)
{
    struct Case {
        const char *a, *b;
        bool caseInsensitive;
        int expected;
    };
    // Each case is also checked reversed, so compare must be antisymmetric; trailing spaces do not
    // count, a shorter prefix sorts first, digits compare as text and, with case, capitals sort
    // first.
    const Case cases[] = {
        {"Čáp", "Cibulka", false, 1}, {"Cibulka", "Čáp", true, -1},
        {"Šídlo", "Sova", false, 1},  {"Šídlo", "Sova", true, 1},
        {"Zub", "Žába", true, -1},    {"Žába", "Zz", true, 1},
        {"čáp", "ČÁP", true, 0},      {"čáp", "ČÁP", false, 1}, // capitals first when case matters
        {"ABC   ", "ABC", false, 0},  {"ABC", "ABC ", true, 0},
        {"AB", "ABC", false, -1},     {"AB C", "AB", false, 1},
        {"", "   ", false, 0},        {"1000", "999", false, -1}, // text order, not numeric
        {"Novák", "novák", true, 0},  {"Dvořák", "Dvorak", true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp::compare(w(c.a), w(c.b), c.caseInsensitive), c.expected)
            << c.a << " vs " << c.b << (c.caseInsensitive ? " (ci)" : "");
        EXPECT_EQ(cp::compare(w(c.b), w(c.a), c.caseInsensitive), -c.expected)
            << c.b << " vs " << c.a << " reversed";
    }
}

TEST(Cp1250, CaseSensitiveWeightsAreDistinctAndFoldedWeightsFollowUpper)
{
    std::vector<unsigned> seen;
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        // With case every code needs its own weight; without case a code weighs what its capital
        // weighs with case.
        seen.push_back(cp::collationWeight(b, false));
        EXPECT_EQ(cp::collationWeight(b, true), cp::collationWeight(cp::upper(b), false)) << c;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end())
        << "two codes share a weight: case-sensitive keys would merge them";
}

TEST(Cp1250, StringFields)
{
    char field[6];
    // The field is five bytes with no terminator, so "Praha 4" is cut to "Praha"; field[5] lies
    // outside it.
    cp::assignString(field, 5, "Praha 4");
    field[5] = '!';
    EXPECT_EQ(std::string(field, 6), "Praha!");
    EXPECT_EQ(cp::readString(field, 5), "Praha");

    // Shorter texts are padded with spaces, which readString drops again.
    cp::assignString(field, 5, "Ab");
    EXPECT_EQ(std::string(field, 5), "Ab   ");
    EXPECT_EQ(cp::readString(field, 5), "Ab");

    cp::assignString(field, 5, "");
    EXPECT_EQ(cp::readString(field, 5), "");
}

TEST(Cp1250, CStringFields)
{
    char field[6];
    std::fill(std::begin(field), std::end(field), '#');
    // One byte of the width is kept for the zero, so four characters fit; the '#' after the field
    // shows nothing is written beyond the width.
    cp::assignCString(field, 5, "Brno-venkov");
    EXPECT_EQ(std::string(field, 6), std::string("Brno\0#", 6));
    EXPECT_EQ(cp::readCString(field, 5), "Brno");

    // The rest is filled with zeros, and a trailing space is kept because only the zero ends the
    // text.
    cp::assignCString(field, 5, "Ab ");
    EXPECT_EQ(std::string(field, 5), std::string("Ab \0\0", 5));
    EXPECT_EQ(cp::readCString(field, 5), "Ab ");

    // A field without a zero (written by someone else) is read up to its width, not beyond.
    const char full[5] = {'A', 'B', 'C', 'D', 'E'};
    EXPECT_EQ(cp::readCString(full, 5), "ABCDE");
}
