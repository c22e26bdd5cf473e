/*
 * Shows the start-up dialog with its progress bar and, when the window reports that it has opened,
 * runs the start steps in a fixed order: check the company file, load the company record, count
 * the start, add the administrator after a fresh installation, install the runtime texts, switch
 * to the plain year file names and pick a default warehouse. Inicialize builds an Initialisation,
 * whose constructor describes the window, and calls run. A step that fails asks endProgram for the
 * end with its code and makes run return false. The bar's value only grows and is capped at 100,
 * and Pace decides whether the short pauses are slept.
 */
#include "app/Inicialize.h"

#include "app/Company.h"
#include "app/ProcedureServices.h"
#include "app/ProgramEnd.h"
#include "app/Session.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "dict/YearNames.h"
#include "runtime/files/PasswordHash.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Window.h"
#include "ui/CheckFileError.h"

#include <QFile>
#include <chrono>
#include <thread>

namespace tvx::app {

using dict::FileId;

namespace {

constexpr int ProgressBar = 1;
const QString StopIcon = QStringLiteral("STOP.ICO");

class Initialisation {
public:
    explicit Initialisation(Pace pace) : pace_(pace), window_(describe()) {}

    bool run()
    {
        win::Window& w = window_;
        w.open();
        progress(5);
        bool ok = true;
        // work runs only for the EvOpenWindow event and then closes the window, which ends the
        // loop; if no such event comes, ok stays true.
        while (w.next()) {
            if (w.event() != win::EvOpenWindow)
                continue;
            progress(5);
            ok = work();
            w.close();
        }
        return ok;
    }

private:
    static win::WindowDesc describe()
    {
        win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Inicializace programu"));
        d.named(QString::fromUtf16(InicializeName)).icon(QStringLiteral("Tarvenix.ico"));
        d.staticText(2, QStringLiteral("Načítám nastavení programu, čekejte prosím..."));
        d.progress(ProgressBar);
        return d;
    }

    bool work()
    {
        // The bar climbs 5 in run and 5 on the open event, then 10, 10 and 25 here, giving 20, 30
        // and 55, and step 9 jumps it to 100.
        progress(10);
        if (const int code = checkCompanyFile()) // 1
            return stop(code);
        loadCompany();                             // 2
        // The start is counted before the administrator step, so a start that stops at step 4 is
        // still counted.
        glo().Pocet_spusteni_programu.increment(); // 3
        progress(10);
        pause(100);
        if (const int code = bootstrapAdministrator()) // 4
            return stop(code);
        installRuntimeTexts(); // 5
        progress(25);
        dict::setPlainYearNames(); // 6
        // 7: windows and reports use the system's fonts with the Central European characters;
        // there is no separate character set to choose.
        chooseDefaultWarehouse(); // 8
        setProgress(100);         // 9
        pause(50);
        return true;
    }

    // The company file must be there and readable; the program cannot go on without it.
    static int checkCompanyFile()
    {
        RecordFile& f = dict::threadFile(FileId::TARVENIX);
        // Opened shared and read-only just to see that it opens; a nonzero code from
        // CheckFileError stops the start.
        f.open(openmode::SharedReadOnly);
        if (const int code = ui::CheckFileError(QStringLiteral("TARVENIX.TPS"), StopIcon))
            return code;
        f.close();
        return 0;
    }

    void loadCompany()
    {
        FileManager& fm = fileManager(FileId::TARVENIX);
        // Any failure here is quiet: the start goes on without taking a company record, and only
        // the first record in record order is ever taken.
        if (fm.Open() != LevelOk)
            return;
        pause(25);
        if (fm.EnsureUsable(2) == LevelOk && fm.File().setRecordOrder() == 0 &&
            fm.ReadNextQuiet() == LevelOk)
            takeCompanyRecord(dict::Record(fm.Decl(), fm.Buffer()));
        fm.Close();
    }

    // After a fresh installation the user file has nobody who may log in: add the
    // administrator, unless an earlier start already did, and remove the marker.
    static int bootstrapAdministrator()
    {
        if (!QFile::exists(QString::fromLatin1(InstallMarker)))
            return 0;
        const QString fileName = QStringLiteral("USER_DAT.TPS");
        RecordFile& f = dict::threadFile(FileId::USER_DAT);
        f.open(openmode::DenyWriters);
        if (const int code = ui::CheckFileError(fileName, StopIcon))
            return code;
        const dict::Record r(f.declaration(), f.record());
        bool found = false;
        f.setRecordOrder();
        // Looks for a user with code 999 in record order, stopping at the first match or when
        // next() returns nonzero.
        while (!found && f.next() == 0)
            found = r["KOD"].toInt() == 999;
        if (!found) {
            f.clearRecord();
            (void)r["KOD"].setInt(999);
            (void)r["JMENO"].setText(QStringLiteral("Spravce"));
            (void)r["HESLO"].setText(passwords::hashPassword(QString())); // empty until set
            for (const char* right :
                 {"ACS_FAKT", "ACS_OBJ", "ACS_ZAK", "ACS_KAL", "ACS_SKL", "ACS_OPR", "ACS_CONFIG"})
                (void)r[right].setInt(1);
            f.add();
            if (const int code = ui::CheckFileError(fileName, StopIcon)) {
                f.close();
                return code;
            }
        }
        f.close();
        // The marker goes only once the administrator is surely in the file: a failed start
        // tries again next time.
        QFile::remove(QString::fromLatin1(InstallMarker));
        // The frame's first EvOpenWindow reads this flag, clears it and shows the welcome notice.
        session().setFreshInstallation(true);
        return 0;
    }

    static void chooseDefaultWarehouse()
    {
        // A warehouse already chosen is kept; otherwise the first record of SKLADY_DAT gives the
        // code and description, and a failure leaves both blank.
        if (!glo().Zvoleny_sklad.isBlank())
            return;
        FileManager& fm = fileManager(FileId::SKLADY_DAT);
        if (fm.Open() != LevelOk)
            return;
        if (fm.EnsureUsable(2) == LevelOk && fm.File().setRecordOrder() == 0 &&
            fm.ReadNextQuiet() == LevelOk) {
            const dict::Record r(fm.Decl(), fm.Buffer());
            glo().Zvoleny_sklad = r["KOD"].toText();
            glo().Popis_skladu = r["POPIS"].toText();
        }
        fm.Close();
    }

    bool stop(int code)
    {
        endProgram(code);
        return false;
    }

    void progress(int step) { setProgress(progress_ + step); }
    void setProgress(int value)
    {
        // Capped so that later steps cannot push the bar past full.
        progress_ = std::min(value, 100);
        window_.setProp(ProgressBar, win::Prop::Progress, QString::number(progress_));
    }
    void pause(int hundredths) const
    {
        // The argument is in hundredths of a second: pause(100) sleeps 1000 ms and pause(25)
        // sleeps 250 ms; with Pace::AtOnce nothing sleeps.
        if (pace_ == Pace::Readable)
            std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10));
    }

    Pace pace_;
    int progress_ = 0;
    win::Window window_;
};

} // namespace

bool Inicialize(Pace pace)
{
    Initialisation init(pace);
    return init.run();
}

} // namespace tvx::app
