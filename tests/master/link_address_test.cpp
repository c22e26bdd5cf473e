// The address card's links: the WWW button opens only web pages, the e-mail button only a new
// message, whatever the shared card's fields hold.

#include "master/LinkAddress.h"

#include <gtest/gtest.h>

namespace tvx::master {
namespace {

TEST(LinkAddress, OnlyWebPagesAndMailAddressesBecomeLinks)
{
    struct Case {
        const char* typed;
        const char* web;  // the web link, "" when refused
        const char* mail; // the mail link, "" when refused
    };
    const Case cases[] = {
        {"www.firma.cz", "http://www.firma.cz", ""},
        {"  https://firma.cz/kontakt ", "https://firma.cz/kontakt", ""},
        {"HTTP://FIRMA.CZ", "http://firma.cz", ""},
        {"firma.cz:8080/a", "http://firma.cz:8080/a", ""},
        {"file:///srv/sdilene/program.exe", "", ""},
        {"file://server/sdilene/program.exe", "", ""},
        {"smb://server/sdilene", "", ""},
        {"javascript:alert(1)", "", ""},
        {"mailto:jan@firma.cz", "", "mailto:jan@firma.cz"},
        {"jan.novak@firma.cz", "", "mailto:jan.novak@firma.cz"},
        {"jan@firma.cz?attach=/etc/passwd", "", ""},
        {"jan@firma.cz, eva@firma.cz", "", ""},
        {"https://", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        const auto web = webLink(typed);
        EXPECT_EQ(web ? web->toString() : QString(), QString::fromUtf8(c.web));
        const auto mail = mailLink(typed);
        EXPECT_EQ(mail ? mail->toString() : QString(), QString::fromUtf8(c.mail));
    }
}

} // namespace
} // namespace tvx::master
