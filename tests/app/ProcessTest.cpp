// The built programs, run as real processes with their settings and runtime directories
// inside a temporary directory.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Generous upper bounds for a loaded machine; the tests never measure time.
constexpr int kWaitMs = 60000;

class ProcessTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString settingsFile = tmp.filePath(QStringLiteral("cfg/KORVELT/TARVENIX.conf"));

    void SetUp() override
    {
        for (const char* d : {"cfg/KORVELT", "run", "dataA", "dataB"})
            ASSERT_TRUE(QDir().mkpath(tmp.filePath(QString::fromLatin1(d))));
        QFile f(settingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Preserved]\n"
                "GLO:Pocet_spusteni_programu=10\n"
                "GLO:Zvoleny_sklad=03\n"
                "GLO:Nahled_pred_tiskem=1\n");
    }

    QString data(const char* name) { return tmp.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QProcess> launch(const QString& dataDir, QStringList args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("cfg")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.filePath(QStringLiteral("run")));
        p->setProcessEnvironment(env);
        args << QStringLiteral("--data") << dataDir;
        p->start(QStringLiteral(TARVENIX_EXE), args);
        EXPECT_TRUE(p->waitForStarted(kWaitMs));
        return p;
    }

    // A copy that stays in its main frame until finish(); returns once it is there.
    std::unique_ptr<QProcess> startRunning(const QString& dataDir, QStringList args = {})
    {
        auto p = launch(dataDir, args << QStringLiteral("--wait-stdin"));
        while (!p->canReadLine() && p->state() == QProcess::Running)
            p->waitForReadyRead(kWaitMs);
        EXPECT_EQ(p->readLine(), QByteArray("running\n"))
            << "copy in " << dataDir.toStdString()
            << " did not start: " << p->readAllStandardError().toStdString();
        return p;
    }

    // Ends a running copy in order and returns its exit code.
    static int finish(QProcess& p)
    {
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(kWaitMs));
        return p.exitCode();
    }

    struct Outcome {
        int exitCode;
        QByteArray out, err;
    };
    // Runs a copy to its end.
    Outcome runToEnd(const QString& dataDir, QStringList args = {})
    {
        auto p = launch(dataDir, args);
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished(kWaitMs));
        return {p->exitCode(), p->readAllStandardOutput(), p->readAllStandardError()};
    }

    QByteArray settingsBytes()
    {
        QFile f(settingsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ProcessTest, SecondCopyInTheSameDirectoryIsRefusedWithoutWritingSettings)
{
    auto first = startRunning(data("dataA"));
    const QByteArray before = settingsBytes();

    const Outcome second = runToEnd(data("dataA"));
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("Stop: Program je již spuštěn !")) << second.err.toStdString();
    EXPECT_EQ(second.out, QByteArray()); // never reached its main frame
    EXPECT_EQ(settingsBytes(), before);

    auto elsewhere = startRunning(data("dataB"));
    EXPECT_EQ(finish(*elsewhere), 0);
    EXPECT_EQ(finish(*first), 0);

    // After an orderly end all seven globals are in the store, restored values included.
    QSettings s(settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Preserved"));
    for (const char* key :
         {"GLO:Vyber_tiskarny", "GLO:Nahled_pred_tiskem", "GLO:Zvoleny_sklad", "GLO:Popis_skladu",
          "GLO:Pocet_spusteni_programu", "GLO:Prihlaseny_uzivatel", "GLO:Ucetni_rok"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(s.value(QStringLiteral("GLO:Zvoleny_sklad")).toString(), QStringLiteral("03"));
    EXPECT_EQ(s.value(QStringLiteral("GLO:Nahled_pred_tiskem")).toString(), QStringLiteral("1"));
    EXPECT_EQ(s.value(QStringLiteral("GLO:Pocet_spusteni_programu")).toString(),
              QStringLiteral("11"));
}

TEST_F(ProcessTest, ForcedCopyRunsBesideAnotherAndBlocksNoOne)
{
    auto normal = startRunning(data("dataA"));
    auto forced = startRunning(data("dataA"), {QStringLiteral("/ForceRun")});
    EXPECT_EQ(finish(*normal), 0);

    auto next = startRunning(data("dataA")); // the forced copy still runs
    ASSERT_EQ(forced->state(), QProcess::Running);
    EXPECT_EQ(finish(*next), 0);
    EXPECT_EQ(finish(*forced), 0);
}

TEST_F(ProcessTest, KilledCopyKeepsLastSettingsAndBlocksNoOne)
{
    auto doomed = startRunning(data("dataA"));
    const QByteArray before = settingsBytes();
    doomed->kill();
    ASSERT_TRUE(doomed->waitForFinished(kWaitMs));
    EXPECT_EQ(settingsBytes(), before);

    const Outcome next = runToEnd(data("dataA"));
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
}

TEST_F(ProcessTest, BadCommandLineOrDataDirectoryEndsWithAnError)
{
    EXPECT_EQ(runToEnd(data("no-such-dir")).exitCode, 2);
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(TARVENIX_EXE), {QStringLiteral("--data")});
    ASSERT_TRUE(p->waitForFinished(kWaitMs));
    EXPECT_EQ(p->exitCode(), 2);
}

TEST_F(ProcessTest, SetupCreatesTheDataDirectoryWithItsMarker)
{
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
    };
    QFile plain(tmp.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString fresh = tmp.filePath(QStringLiteral("new/firm"));
    const Case cases[] = {
        {"new nested directory", {QStringLiteral("--demo"), fresh}, 0},
        {"again on the same directory", {fresh}, 0},
        {"a plain file", {plain.fileName()}, 1},
        {"no directory", {QStringLiteral("--demo")}, 2},
        {"two directories", {fresh, fresh}, 2},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(QStringLiteral(TARVENIX_SETUP_EXE), c.args);
        ASSERT_TRUE(p.waitForFinished(kWaitMs)) << c.what;
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.what;
    }
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/INSTALL.LOG")));
}

} // namespace
