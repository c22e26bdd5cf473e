#pragma once
// The running program on a scratch copy of the sample firm: `tarvenix-setup --demo` installs
// it, `tarvenix --script` walks a journey through it. Every run gets its own configuration,
// runtime and home folders, so journeys never see each other's saved settings.
//
// A test binary gets the programs' paths and its journeys folder from the CMake function
// tvx_journeys(target). A whole folder of scripts is one line:
//     TVX_JOURNEYS(StockJourney, "inventory_of_a_red_card.txt", "new_receipt.txt")
// A test that looks at what the journey left behind uses the class itself:
//     tvx::test::SampleFirmRun run;
//     ASSERT_TRUE(run.install());
//     ASSERT_TRUE(run.script(QStringLiteral("print_receipt.txt")));
//     ... read run.path("out/receipt.pdf") ...
// In a script, ${TMP} stands for the run's scratch folder (the sample data lie in ${TMP}/data).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvx::test {

class SampleFirmRun {
public:
    // An upper bound for a loaded machine; nothing is timed.
    static constexpr int WaitMs = 180000;

    SampleFirmRun()
    {
        for (const char* d : {"cfg", "run", "home", "out"})
            EXPECT_TRUE(QDir().mkpath(path(QString::fromUtf8(d))));
    }

    QString path(const QString& name) const { return Tmp_.filePath(name); }
    QString dataDir() const { return path(QStringLiteral("data")); }
    // What the last program run wrote to its error output.
    const QString& errors() const { return Errors_; }

#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)
    // Installs the sample firm into data/; true when the set-up succeeded.
    bool install()
    {
        const int code = run(TARVENIX_SETUP_EXE, {dataDir(), QStringLiteral("--demo")});
        EXPECT_EQ(code, 0) << Errors_.toStdString();
        return code == 0;
    }

    // Runs the program on the data with a journey of the test's journeys folder (or a full
    // path); true when every line of it held.
    bool script(const QString& name)
    {
        QFile in(QDir(QStringLiteral(TVX_JOURNEY_DIR)).filePath(name));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << in.fileName().toStdString();
        return scriptText(QString::fromUtf8(in.readAll()));
    }

    // Runs the program with the journey `text`; true when every line of it held.
    bool scriptText(QString text)
    {
        text.replace(QStringLiteral("${TMP}"), Tmp_.path());
        QFile f(path(QStringLiteral("script.txt")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        const int code = run(TARVENIX_EXE, {QStringLiteral("--data"), dataDir(),
                                            QStringLiteral("--script"), f.fileName()});
        EXPECT_EQ(code, 0) << Errors_.toStdString();
        return code == 0;
    }
#endif

private:
    int run(const char* program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("cfg")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(program), args);
        EXPECT_TRUE(p.waitForFinished(WaitMs));
        Errors_ = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir Tmp_;
    QString Errors_;
};

} // namespace tvx::test

// One test per script of the journeys folder, each on a fresh sample firm.
#if defined(TARVENIX_EXE) && defined(TARVENIX_SETUP_EXE)
#define TVX_JOURNEYS(Suite, ...)                                                                   \
    class Suite : public ::testing::TestWithParam<const char*> {};                                 \
    TEST_P(Suite, HoldsOnTheSampleFirm)                                                            \
    {                                                                                              \
        tvx::test::SampleFirmRun run;                                                              \
        ASSERT_TRUE(run.install());                                                                \
        EXPECT_TRUE(run.script(QString::fromUtf8(GetParam())));                                    \
    }                                                                                              \
    INSTANTIATE_TEST_SUITE_P(Scripts, Suite, ::testing::Values(__VA_ARGS__))
#else
#define TVX_JOURNEYS(Suite, ...) static_assert(true)
#endif
