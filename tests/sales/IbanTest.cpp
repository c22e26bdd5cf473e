// Czech accounts to IBAN against published account/IBAN pairs, and the refusals.

#include "sales/Iban.h"

#include <gtest/gtest.h>

namespace tvx::sales {
namespace {

// Each account must convert with no error to exactly the expected IBAN, which ibanChecks must also
// accept. The expected IBANs follow the Czech layout: CZ, two check digits, the four-digit bank
// code, then the prefix padded to six digits and the number to ten, so "1011038930/5500", which
// has no prefix, gets six zeros after 5500.
TEST(IbanTest, KnownAccountsGiveTheirIbans)
{
    struct Case {
        const char* account;
        const char* iban;
    };
    const Case cases[] = {
        {"19-2000145399/0800", "CZ6508000000192000145399"},
        {"1011038930/5500", "CZ9455000000001011038930"}, // no prefix
        {"1234567899/0800", "CZ5508000000001234567899"},
        {" 19 - 2000145399 / 0800 ", "CZ6508000000192000145399"}, // blanks around the parts
        {"000019-2000145399/0800", "CZ6508000000192000145399"},   // prefix with its zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const IbanResult r = czechIban(QString::fromUtf8(c.account));
        EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        EXPECT_EQ(r.Iban.toStdString(), c.iban);
        EXPECT_TRUE(ibanChecks(r.Iban));
    }
    // r.Account keeps the parsed parts: withoutBank() joins prefix and number with a dash, and
    // Bank holds the four-digit code.
    const IbanResult r = czechIban(QStringLiteral("19-2000145399/0800"));
    EXPECT_EQ(r.Account.withoutBank(), QStringLiteral("19-2000145399"));
    EXPECT_EQ(r.Account.Bank, QStringLiteral("0800"));
}

// A refusal must fail ok(), leave Iban empty and carry a reason, but only a fragment of the
// message is matched, so the rest may be reworded. The first two accounts differ from the valid
// one only in the last digit of the number or of the prefix, so each part's check digit is tested
// on its own.
TEST(IbanTest, BadAccountsAreRefusedWithAReason)
{
    struct Case {
        const char* account;
        const char* reasonContains;
    };
    const Case cases[] = {
        {"19-2000145398/0800", "Číslo účtu má chybnou kontrolní číslici"},
        {"18-2000145399/0800", "Předčíslí účtu má chybnou kontrolní číslici"},
        {"2401234567/2010", "Číslo účtu má chybnou kontrolní číslici"},
        {"0000000000/0800", "samé nuly"},
        {"", "není vyplněno"},
        {"2000145399", "tvar"},               // no bank code
        {"2000145399/800", "tvar"},           // bank code of 3 digits
        {"1234567-2000145399/0800", "tvar"},  // prefix of 7 digits
        {"12345678901/0800", "tvar"},         // number of 11 digits
        {"19-20001453x9/0800", "tvar"},       // a letter among the digits
        {"CZ6508000000192000145399", "tvar"}, // an IBAN is not a Czech account
        {"19-2000145399/0800/1", "tvar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const IbanResult r = czechIban(QString::fromUtf8(c.account));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.Iban.isEmpty());
        EXPECT_TRUE(r.Error.contains(QString::fromUtf8(c.reasonContains))) << r.Error.toStdString();
    }
}

// Grouping blanks are accepted, while changed check digits, a changed last digit, a bare country
// and check-digit head, and an empty string are all refused.
TEST(IbanTest, IbanCheckDigits)
{
    EXPECT_TRUE(ibanChecks(QStringLiteral("CZ65 0800 0000 1920 0014 5399")));
    EXPECT_FALSE(ibanChecks(QStringLiteral("CZ6608000000192000145399")));
    EXPECT_FALSE(ibanChecks(QStringLiteral("CZ6508000000192000145398")));
    EXPECT_FALSE(ibanChecks(QStringLiteral("CZ65")));
    EXPECT_FALSE(ibanChecks(QString()));
}

} // namespace
} // namespace tvx::sales
