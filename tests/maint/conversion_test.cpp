// The conversion: the warning, the repair program started on the data, and the end.

#include "maint/Procedures.h"
#include "maint_fixture.h"

#include <QCoreApplication>
#include <QProcess>

namespace tvx::testing {
namespace {

class Conversion : public MaintTest {
protected:
    // The program's directory is that of the test, where the repair program is built too.
    int argc = 1;
    char name[12] = "maint_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST_F(Conversion, WarnsStartsTheRepairAndEndsTheProgram)
{
    start(QStringLiteral("Konverze_dat"), maint::Konverze_dat);
    const int w = window(QStringLiteral("Rekonstrukce dat"));
    ASSERT_NE(w, 0);
    ASSERT_EQ(gui.press(w, QStringLiteral("Start")), QString());
    const auto warning = dialog();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->text, QStringLiteral(" Bude zahájena rekonstrukce dat.\n\n Aby se "
                                            "rekonstrukce mohla provést,\n musí být program "
                                            "ukončen.\n Stiskněte OK pro ukončení programu."));
    EXPECT_EQ(warning->icon, QStringLiteral("WARNING2.ICO"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Ukončení programu!"), QStringLiteral("OK")));
    finish();
    EXPECT_EQ(programEnded, 1);
    EXPECT_TRUE(QFile::exists(QStringLiteral("repair.log"))); // started on the data directory
}

TEST_F(Conversion, TheRepairWaitsUntilTheProgramHasEnded)
{
    // Stands for the program that started the repair: it leaves a mark as its last act.
    QProcess program;
    program.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"), QStringLiteral("sleep 1; : > ended")});
    ASSERT_TRUE(program.waitForStarted());
    QProcess repair;
    repair.start(
        QStringLiteral(REPAIR_EXE),
        {QStringLiteral("--after"), QString::number(program.processId()), QDir::currentPath()});
    ASSERT_TRUE(repair.waitForFinished(120000));
    EXPECT_TRUE(QFile::exists(QStringLiteral("ended")));
    EXPECT_TRUE(repair.readAllStandardOutput().contains("ADR_DAT"));
    program.waitForFinished();
}

} // namespace
} // namespace tvx::testing
