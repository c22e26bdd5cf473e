// The checks of IČO, DIČ and PSČ on an address card.

#include "master/Identifiers.h"

#include <gtest/gtest.h>

namespace tvx::master {
namespace {

TEST(Identifiers, EachValueIsCheckedByItsRule)
{
    struct Case {
        const char* field;
        const char* value;
        const char* country;
        bool asked;
    };
    const Case cases[] = {
        {"IČO", "25596641", "", false}, // remainder 0: check digit 1
        {"IČO", "25596642", "", true},  // the last digit wrong
        {"IČO", "27074358", "", false}, // remainder 3: check digit 8
        {"IČO", "12345610", "", false}, // remainder 1: check digit 0
        {"IČO", "12345611", "", true},
        {"IČO", "12345601", "", false}, // remainder 10: check digit 1
        {"IČO", " 5596641 ", "", true}, // read as 05596641, whose check digit is 5
        {"IČO", "2559664", "", true},
        {"IČO", "2559 6641", "", true},
        {"IČO", "A5596641", "", true},
        {"IČO", "", "", false},
        {"DIČ", "CZ25596641", "", false},
        {"DIČ", "cz 2559 6641", "", false},
        {"DIČ", "CZ6306150004", "", false},
        {"DIČ", "25596641", "", true},
        {"DIČ", "CZ1234567", "", true},
        {"DIČ", "SK2020317068", "", false}, // another country's number: its own rules
        {"PSČ", "602 00", "", false},
        {"PSČ", "60200", "Česká republika", false},
        {"PSČ", "6020", "", true},
        {"PSČ", "602-00", "ČR", true},
        {"PSČ", "SW1A 1AA", "Velká Británie", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        const QString q = identifierQuestion(QString::fromUtf8(c.field), QString::fromUtf8(c.value),
                                             QString::fromUtf8(c.country));
        EXPECT_EQ(!q.isEmpty(), c.asked) << q.toStdString();
    }
}

} // namespace
} // namespace tvx::master
