// User passwords as the users file keeps them: a one-way hash that only the right password
// matches, and the passwords an earlier version kept as typed still recognised.

#include "runtime/files/PasswordHash.h"

#include <gtest/gtest.h>

namespace tvx::passwords {
namespace {

TEST(files_Passwords, OnlyTheRightPasswordMatchesItsHashAndTheHashHidesIt)
{
    const QString hash = hashPassword(QStringLiteral("sklad"));
    ASSERT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("sklad")));
    EXPECT_NE(hashPassword(QStringLiteral("sklad")), hash); // a fresh salt every time
    EXPECT_TRUE(isHash(hash));
    struct Case {
        const char* stored; // "" for the hash above
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"", "sklad", true},
        {"", "sklad   ", true}, // the padding a fixed-width field adds
        {"", "Sklad", false},
        {"", " sklad", false},
        {"", "", false},
        {"sklad     ", "sklad", true}, // kept as typed by an earlier version
        {"sklad", "SKLAD", false},
        {"", "skla", false},
        {"          ", "", true}, // an empty password of an earlier version
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "|" + c.typed);
        const QString stored = *c.stored ? QString::fromUtf8(c.stored) : hash;
        EXPECT_EQ(passwordMatches(stored, QString::fromUtf8(c.typed)), c.matches);
    }
    EXPECT_FALSE(isHash(QStringLiteral("sklad")));
    EXPECT_FALSE(verifyNothing(QStringLiteral("sklad")));
    // An empty password has its hash too, so that every stored password is one.
    EXPECT_TRUE(passwordMatches(hashPassword(QString()), QString()));
}

} // namespace
} // namespace tvx::passwords
