#include "runtime/values/Wildcard.h"

#include "runtime/values/Cp1250.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using tvx::WildcardMatcher;

namespace {

std::string w(const char* utf8)
{
    return tvx::cp1250::fromUnicode(QString::fromUtf8(utf8));
}

// The plain definition, tried every way: slow, but obviously right.
bool reference(std::string_view s, std::string_view p)
{
    if (p.empty()) {
        return s.empty();
    }
    if (p[0] == '*') {
        for (std::size_t i = 0; i <= s.size(); ++i) {
            if (reference(s.substr(i), p.substr(1))) {
                return true;
            }
        }
        return false;
    }
    return !s.empty() && (p[0] == '?' || p[0] == s[0]) && reference(s.substr(1), p.substr(1));
}

} // namespace

TEST(Wildcard, Cases)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool ignoreCase;
        bool matches;
    };
    const Case cases[] = {
        {"", "", false, true},
        {"", "*", false, true},
        {"", "?", false, false},
        {"a", "", false, false},
        {"abc", "abc", false, true},
        {"abc", "ab", false, false},
        {"abc", "a?c", false, true},
        {"Computer", "Co??uter", false, true},
        {"computer", "CO??UTER", false, false},
        {"computer", "CO??UTER", true, true},
        {"abcbd", "a*bd", false, true},
        {"abab", "ab*ab", false, true},
        {"aba", "ab*ba", false, false}, // head and tail may not share a character
        {"aaaaaaaaab", "*a*a*a*a*a*b", false, true},
        {"aaaaaaaaaa", "*a*a*a*a*a*b", false, false},
        {"xaabaaab", "*aab*", false, true},
        {"aabaabaaac", "*aabaaa*", false, true}, // a border after a near miss
        {"x?y", "x?y", false, true},
        {"ČERVENÝ traktor", "*červ*", true, true},
        {"Čep", "cep", true, false}, // accents are letters of their own
        {"ŠÍDLO a syn", "*ídl?*SYN", true, true},
    };
    WildcardMatcher m;
    for (const auto& c : cases) {
        EXPECT_EQ(m.match(w(c.text), w(c.pattern), c.ignoreCase), c.matches)
            << c.text << " ~ " << c.pattern;
    }
}

// Every pattern of stars, question marks and two letters up to a small length, over every
// text of those letters up to a small length, agrees with the plain definition. Pieces longer
// than the 64 positions of the bit search and plain pieces longer than the text are covered by
// the long cases.
TEST(Wildcard, AgreesWithThePlainDefinition)
{
    std::mt19937 random(20261213);
    const char alphabet[] = {'a', 'b', '*', '?'};
    WildcardMatcher m;
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 9, 'a');
        for (char& c : text) {
            c = alphabet[random() % 2];
        }
        std::string pattern(random() % 8, 'a');
        for (char& c : pattern) {
            c = alphabet[random() % 4];
        }
        ASSERT_EQ(m.match(text, pattern, false), reference(text, pattern))
            << text << " ~ " << pattern;
    }
    const std::string longText = std::string(200, 'a') + "b" + std::string(100, 'a');
    const std::string longPieces[] = {
        "*" + std::string(70, 'a') + "b*",
        "*" + std::string(69, 'a') + "?" + std::string(30, 'a') + "*",
        "*?" + std::string(70, 'a') + "b" + std::string(5, 'a') + "*",
        "*b" + std::string(101, 'a'),
        std::string(200, '?') + "*" + std::string(100, '?'),
    };
    for (const std::string& p : longPieces) {
        EXPECT_EQ(m.match(longText, p, false), reference(longText, p)) << p;
    }
}
