/*
 * Runs the path window of backup and restore. The path starts from the one last saved under
 * "Zalohovani_dat"/"Cesta" in the settings, or from the home-folder default. "..." replaces it
 * through a directory or file dialog. "Start" checks the path, saves it and hands it, without its
 * trailing separator, to the caller's start function. The caller moves the bar and the buttons
 * through the two static helpers, which address controls by the Control ids.
 */
#include "maint/PathWindow.h"

#include "maint/PathHelpers.h"
#include "maint/Procedures.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace tvx::maint {

using namespace tvx::win;

namespace {

const QString PathSection = QStringLiteral("Zalohovani_dat");
const QString PathValue = QStringLiteral("Cesta");

QString defaultPath()
{
    return QDir::homePath() + QStringLiteral("/tarvenix-zaloha");
}

} // namespace

QString startingBackupPath()
{
    const QString last = IniMgr::instance().fetch(PathSection, PathValue).trimmed();
    // A stored value of blanks only counts as none and gives the default.
    return last.isEmpty() ? defaultPath() : last;
}

PathWindow::PathWindow(PathWindowTexts texts)
    : texts_(std::move(texts)), path_(startingBackupPath())
{
}

void PathWindow::progress(Window& w, int value)
{
    w.setProp(ProgressBar, Prop::Progress, QString::number(value));
}

void PathWindow::enableButtons(Window& w, bool on)
{
    w.enable(StartButton, on);
    w.enable(EndButton, on);
}

void PathWindow::choose(Window& w)
{
    std::optional<QString> chosen;
    // An empty filter picks a directory directly. With a filter the user picks a file and its
    // directory is taken, so "/mnt/zaloha/DATA.TPS" gives "/mnt/zaloha".
    if (texts_.chooseFilter.isEmpty()) {
        chosen = chooseDirectory(texts_.chooseTitle, path_);
    } else {
        chosen = chooseFile(DialogKind::FileOpen, texts_.chooseTitle, path_, texts_.chooseFilter);
        if (chosen)
            chosen = QFileInfo(*chosen).absolutePath();
    }
    // A cancelled dialog (no value) or an empty choice keeps the current path.
    if (chosen && !chosen->isEmpty()) {
        path_ = *chosen;
        w.display(PathField);
    }
}

void PathWindow::run(const std::function<void(Window&, const QString&)>& start)
{
    WindowDesc d(WindowKind::MdiChild, texts_.caption);
    d.help(QStringLiteral("backup.htm")).named(texts_.procedure);
    int id = FirstText;
    for (const QString& line : texts_.lines)
        d.staticText(id++, line);
    d.entry(PathField, texts_.prompt, QStringLiteral("@s255")).use(path_).withTip(texts_.tip);
    d.button(ChooseButton, QStringLiteral("..."));
    d.progress(ProgressBar).range(0, ProgressEnd);
    d.button(HelpButton, QStringLiteral("Nápověda"));
    d.button(StartButton, QStringLiteral("Start")).isDefault();
    d.button(EndButton, QStringLiteral("Konec"));

    Window w(d);
    w.open();
    while (w.next()) {
        if (w.event() != EvAccepted)
            continue;
        switch (w.field()) {
        case ChooseButton:
            choose(w);
            break;
        case HelpButton:
            w.help();
            break;
        case EndButton:
            w.close();
            break;
        case StartButton: {
            // Only the offered default is created automatically; any other missing path fails the
            // check below. The trimmed path is compared, so trailing blanks still match the
            // default.
            if (path_.trimmed() == defaultPath() && !PathExists(path_))
                QDir().mkpath(defaultPath()); // the offered folder is made on first use
            // The copies go into a directory: a file of that name is as wrong as no path.
            if (!PathExists(path_) || !QFileInfo(path_.trimmed()).isDir()) {
                message(texts_.badPath, QStringLiteral("Chyba!"), QStringLiteral("STOP.ICO"));
                break;
            }
            // Copies written over the data files themselves would replace files that other
            // stations have open, and their later changes would go to the replaced files.
            if (QFileInfo(path_.trimmed()).canonicalFilePath() == QDir::current().canonicalPath()) {
                message(QStringLiteral(" Zadaná cesta je adresář s daty programu!| Zvolte jiný "
                                       "adresář a akci opakujte."),
                        QStringLiteral("Chyba!"), QStringLiteral("STOP.ICO"));
                break;
            }
            // The path is saved only after it passed both checks.
            IniMgr::instance().update(PathSection, PathValue, path_.trimmed());
            // TrimBackslash drops trailing blanks and one separator, so "/mnt/zaloha/ " reaches
            // start as "/mnt/zaloha".
            start(w, TrimBackslash(path_, false));
            break;
        }
        default:
            break;
        }
    }
}

} // namespace tvx::maint
