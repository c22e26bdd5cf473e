#pragma once
// The window of the backup and the restore: texts, a path field with a button that chooses the
// directory, a progress bar, and "Nápověda", "Start" and "Konec".

#include "runtime/window/Window.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tvx::maint {

struct PathWindowTexts {
    QString procedure;    // procedure name: window placement, messages
    QString caption;      // window caption
    QStringList lines;    // the explanation above the field
    QString prompt;       // of the path field
    QString tip;          // of the path field
    QString chooseTitle;  // title of the directory dialog
    QString chooseFilter; // with a filter the user picks a file and its directory is taken
    QString badPath;      // message when the path does not exist
};

class PathWindow {
public:
    enum Control : int {
        PathField = 1,
        ChooseButton,
        ProgressBar,
        HelpButton,
        StartButton,
        EndButton,
        FirstText = 10,
    };
    // The bar runs 0..ProgressEnd: two steps per file, then the end.
    static constexpr int ProgressEnd = 60;

    explicit PathWindow(PathWindowTexts texts);

    // Opens the window and runs it until it closes. `start` is called on "Start" with the
    // path (trailing separator removed) once the path exists; it may close the window.
    void run(const std::function<void(win::Window&, const QString& dir)>& start);

    // Sets the progress bar.
    static void progress(win::Window& w, int value);
    // Enables or disables "Start" and "Konec" together.
    static void enableButtons(win::Window& w, bool on);

private:
    void choose(win::Window& w);

    PathWindowTexts texts_;
    QString path_;
};

} // namespace tvx::maint
