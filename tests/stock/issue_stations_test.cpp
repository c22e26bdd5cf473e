// Two stations issue the last pieces of one card at the same moment: each process shows the
// card's quantity in its item form, then both press OK together. The card read inside each
// issue's transaction decides: one succeeds, the other is told, and the card never goes below
// zero.
#include "issue_fixture.h"

#include <QProcess>
#include <memory>

namespace tvx::testing {
namespace {

#ifdef TVX_ISSUE_STATION
class IssueStations : public IssueTest {
protected:
    static std::unique_ptr<QProcess> station(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TVX_ISSUE_STATION), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    // The station's next line of output.
    static QString nextLine(QProcess& p)
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(60000))
                return {};
        return QString::fromUtf8(p.readLine()).trimmed();
    }
};

TEST_F(IssueStations, TwoIssuingTheLastPiecesAtOnceLeaveTheCardAtTwoAndOneIsTold)
{
    cards({{QStringLiteral("Rezistor"), QStringLiteral("1"), {{"MNOZSTVI", "5"}}}});
    issues({{{"KOD", "1"}, {"ODBERATEL", "1"}, {"PRIJATO", "80000"}}}, {});
    rt.reset(); // the stations alone use the files now
    std::unique_ptr<QProcess> stations[2];
    for (auto& s : stations)
        s = station({QDir::currentPath(), QStringLiteral("1"), QStringLiteral("3")});
    for (auto& s : stations)
        ASSERT_EQ(nextLine(*s), QStringLiteral("ready"));
    for (auto& s : stations) {
        s->write("go\n");
        s->waitForBytesWritten();
    }
    QStringList said;
    for (auto& s : stations) {
        said.append(nextLine(*s));
        EXPECT_TRUE(s->waitForFinished(120000));
        EXPECT_EQ(s->exitCode(), 0);
    }
    said.sort();
    EXPECT_EQ(said, (QStringList{QStringLiteral("issued"),
                                 QStringLiteral("message Špatné množství|Nelze vydávat do "
                                                "záporných hodnot!")}));
    EXPECT_EQ(stored(QStringLiteral("Rezistor"), "MNOZSTVI"), QStringLiteral("2.00"));
    EXPECT_EQ(storedItems(), (std::vector<QStringList>{{"1", "1", "3.00"}}));
    rt.emplace(gui);
}
#endif

} // namespace
} // namespace tvx::testing
