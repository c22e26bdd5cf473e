// The reindex: every file rebuilt in order, and the stop at a file another station keeps open.

#include "maint/DataFiles.h"
#include "maint/Procedures.h"
#include "maint_fixture.h"
#include "ui/CheckFileError.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::testing {
namespace {

// Another station: a child process that keeps `diskName` open until it is killed.
class Station {
public:
    // Forks a child that opens the file and reports over a pipe whether it managed; the parent
    // blocks on that one byte, so after construction the file is already held open. If pipe()
    // fails, pid_ stays -1 and isOpen() is false.
    explicit Station(FileId id)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        // The child answers '1' or '0' and then pauses for ever, keeping its handle open until the
        // destructor kills it.
        if (pid_ == 0) {
            auto f = makeSqliteFile(dict::decl(id));
            const char ok = f->open() == 0 ? '1' : '0';
            (void)!::write(fds[1], &ok, 1);
            for (;;)
                ::pause();
        }
        // If the read fails or the child dies before writing, ok stays '0' and isOpen() is false.
        char ok = '0';
        (void)!::read(fds[0], &ok, 1);
        ::close(fds[0]);
        ::close(fds[1]);
        open_ = ok == '1';
    }
    // SIGKILL ends the child at once; waitpid then reaps it so that no zombie outlives the test.
    ~Station()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool isOpen() const { return open_; }

private:
    pid_t pid_ = -1;
    bool open_ = false;
};

class Reindex : public MaintTest {
protected:
    // Presses "Start" and confirms.
    void confirm()
    {
        // A 0 from window() means there is no window of that title; the ASSERTs stop only this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const int w = window(QStringLiteral("Reindexace datových souborů"));
        ASSERT_NE(w, 0);
        // An empty string from press means that the button was found and pressed.
        ASSERT_EQ(gui.press(w, QStringLiteral("Start")), QString());
        const auto ask = dialog();
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->text, QStringLiteral("Uzavřete všechna otevřená okna programu.\n     "
                                            "       Stiskněte OK pro pokračování."));
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&OK")));
    }
};

TEST_F(Reindex, RebuildsEveryFileAndEndsTheProgram)
{
    // Two records let the test check afterwards that the rebuild kept the data and their order.
    add(FileId::ADR_DAT, {{{"KOD", 4}}, {{"KOD", 5}}});
    start(QStringLiteral("Reindexace_dat"), maint::Reindexace_dat);
    ASSERT_NO_FATAL_FAILURE(confirm());
    const auto done = dialog();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, QStringLiteral(" Data byla úspěšně reindexována!\n\n Aby se změny "
                                         "projevily, musí být program znovu spuštěn.\n Stiskněte "
                                         "OK pro ukončení programu."));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Hotovo!"), QStringLiteral("OK")));
    finish();
    // programEnded counts endings of the program; 1 means that the OK on the success message ended
    // it exactly once.
    EXPECT_EQ(programEnded, 1);
    EXPECT_EQ(values(FileId::ADR_DAT, QStringLiteral("ADR_DAT.TPS"), "KOD"),
              (std::vector<long long>{4, 5}));
    // Files that were missing are there now, rebuilt like the others.
    for (dict::FileId id : maint::reindexOrder())
        EXPECT_TRUE(QFile::exists(QString::fromStdString(dict::decl(id).diskName)));
}

TEST_F(Reindex, StopsAtAFileAnotherStationKeepsOpenWithTheSharingError)
{
    add(FileId::ADR_DAT, {{{"KOD", 1}}});
    Station station(FileId::ADR_DAT); // the third file of the run
    // The child must already hold the file, or the reindex would meet nothing to stop at.
    ASSERT_TRUE(station.isOpen());
    start(QStringLiteral("Reindexace_dat"), maint::Reindexace_dat);
    ASSERT_NO_FATAL_FAILURE(confirm());
    const auto error = dialog();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, QStringLiteral("Při čtení nebo zápisu do souboru ADR_DAT.TPS vznikla "
                                          "chyba č.: 0x064!\n-> Chyba sdílení"));
    EXPECT_EQ(error->icon, QStringLiteral("WARNING2.ICO"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Chyba!"), QStringLiteral("OK")));
    const int w = window(QStringLiteral("Reindexace datových souborů"));
    ASSERT_NE(w, 0); // the window stays, showing where the run stopped
    // Control "#1" is the progress label; it still names the file where the run stopped.
    EXPECT_EQ(gui.value(w, QStringLiteral("#1")).value_or(QString()).trimmed(),
              QStringLiteral("Reindexuji soubor: ADR_DAT.TPS"));
    // The files after it were not touched: the next one was never created.
    EXPECT_FALSE(QFile::exists(QStringLiteral("FAK_DAT.TPS")));
    // An error must not end the program.
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(gui.press(w, QStringLiteral("Storno")), QString());
    finish();
}

TEST_F(Reindex, CancellingTheConfirmationKeepsTheWindow)
{
    start(QStringLiteral("Reindexace_dat"), maint::Reindexace_dat);
    const int w = window(QStringLiteral("Reindexace datových souborů"));
    gui.press(w, QStringLiteral("Start"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Potvrzení"), QStringLiteral("&Storno")));
    const auto cancelled = dialog();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->text, QStringLiteral("Data nebyla reindexována!"));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Stornováno uživatelem"), QStringLiteral("OK")));
    EXPECT_NE(window(QStringLiteral("Reindexace datových souborů")), 0);
    // With the confirmation cancelled, not even the first file was created.
    EXPECT_FALSE(QFile::exists(QStringLiteral("SETTINGS.TPS")));
    gui.press(w, QStringLiteral("Storno"));
    finish();
}

} // namespace
} // namespace tvx::testing
