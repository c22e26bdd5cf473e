// The running program on the sample firm, scripted: each script of the journeys folder runs
// in `tarvenix --script` on a fresh copy of the sample data.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

#ifdef TARVENIX_EXE
constexpr int WaitMs = 120000; // an upper bound for a loaded machine; nothing is timed

class AddressJourney : public ::testing::TestWithParam<const char*> {
protected:
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.filePath(name); }

    std::pair<int, QString> run(const char* program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("cfg")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(program), args);
        EXPECT_TRUE(p.waitForFinished(WaitMs));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_P(AddressJourney, HoldsOnTheSampleFirm)
{
    for (const char* d : {"cfg", "run", "home"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(d))));
    const auto [setupCode, setupErr] =
        run(TARVENIX_SETUP_EXE, {path(QStringLiteral("data")), QStringLiteral("--demo")});
    ASSERT_EQ(setupCode, 0) << setupErr.toStdString();
    const auto [code, err] =
        run(TARVENIX_EXE,
            {QStringLiteral("--data"), path(QStringLiteral("data")), QStringLiteral("--script"),
             QStringLiteral(TVX_JOURNEY_DIR "/") + QString::fromUtf8(GetParam())});
    EXPECT_EQ(code, 0) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scripts, AddressJourney, ::testing::Values("new_customer_card.txt"));
#endif

} // namespace
