#include "app/MutexName.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using tvx::app::mutexName;

namespace {

TEST(MutexName, KnownNames)
{
    struct Case {
        QString directory;
        const char* name;
    };
    // Worked out by hand from the rule; the first three reach the "F" for r = 0 at the end,
    // the fourth fills all 32 positions from the path, the fifth shows trailing spaces
    // trimmed, the last two are longer than 32 characters and use the digest of the rest.
    const Case cases[] = {
        {QString(), "{424993FF-89AB-CDEF-0123-456789ABCDEF}"},
        {QStringLiteral("/"), "{424993FF-79AB-CDEF-0123-456789ABCDEF}"},
        {QStringLiteral("/tmp/st_t/data"), "{424993FF-7D7B-B02E-4064-866789ABCDEF}"},
        {QStringLiteral("/home/anna/tarvenix"), "{424993FF-7198-1CFD-E217-57CC622BCDEF}"},
        {QStringLiteral("/srv/data   "), "{424993FF-7CC1-B1F3-1123-456789ABCDEF}"},
        {QStringLiteral("/srv/účetnictví"), "{424993FF-7CC1-B083-C661-D8ADB6ABCDEF}"},
        {QStringLiteral("/home/anna/tarvenix/firma-novak-2026"),
         "{4ADF5140-3257-75B1-AE02-5FC2E5053676}"},
        {QStringLiteral("/home/anna/tarvenix/firma-novak-2027"),
         "{84513B9C-FA90-B889-826C-742B4DA9EA9B}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mutexName(c.directory), QString::fromLatin1(c.name)) << c.directory.toStdString();
}

TEST(MutexName, HasTheShapeOfABracketedGuid)
{
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    for (const QString& dir : {QString(), QStringLiteral("/data"),
                               QStringLiteral("/srv/Účetnictví/Firma Novák a synové/data 2026"),
                               QString(300, QLatin1Char('x'))})
        EXPECT_TRUE(guid.match(mutexName(dir)).hasMatch()) << mutexName(dir).toStdString();
}

TEST(MutexName, SameDirectorySameNameAnyCase)
{
    EXPECT_EQ(mutexName(QStringLiteral("/srv/data")), mutexName(QStringLiteral("/srv/data")));
    // The rule upper-cases the path first.
    EXPECT_EQ(mutexName(QStringLiteral("/srv/data")), mutexName(QStringLiteral("/SRV/DATA")));
    EXPECT_NE(mutexName(QStringLiteral("/srv/data")), mutexName(QStringLiteral("/srv/date")));
}

TEST(MutexName, DirectoriesDifferingLateGetDifferentNames)
{
    // "TARVENIX" takes 8 of the 32 characters the rule looks at, so paths that agree in
    // their first 24 characters used to share one name.
    const QString base = QStringLiteral("/home/anna/tarvenix/data"); // 24 characters
    ASSERT_EQ(base.size(), 24);
    const QString variants[] = {
        base + QStringLiteral("1"),
        base + QStringLiteral("2"),
        base + QStringLiteral("A"), // code of "1" + 16: equal under the plain rule modulo 16
        base + QStringLiteral("-firma-novak/2026"),
        base + QStringLiteral("-firma-novak/2027"),
        base + QStringLiteral("-firma-novak/2026/archiv"),
    };
    for (const QString& a : variants) {
        for (const QString& b : variants) {
            if (&a != &b) {
                EXPECT_NE(mutexName(a), mutexName(b))
                    << a.toStdString() << " / " << b.toStdString();
            }
        }
    }
}

} // namespace
