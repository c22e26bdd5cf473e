/*
 * Runs the export window as a loop over its events. The path entry is bound to a local copy of
 * `path`, "Procházení..." replaces that copy from a save dialog, and OK only asks the window to
 * accept all fields, which comes back later as a completion event. Only that event with a
 * non-empty name keeps a result: the trimmed base without a trailing ".wmf". "&Storno" or closing
 * the window leaves it nullopt.
 */
#include "sales/Set_WMF_File.h"

#include "runtime/window/Dialogs.h"
#include "runtime/window/Window.h"

namespace tvx::sales {

using namespace tvx::win;

namespace {

enum Control : int { PathField = 1, BrowseButton, NoteText, OkButton, CancelButton };

// Trims first, so " C:\out\page.WMF " becomes "C:\out\page". The ".wmf" test ignores case, and
// only one trailing extension is removed.
QString withoutExtension(QString path)
{
    path = path.trimmed();
    if (path.endsWith(QStringLiteral(".wmf"), Qt::CaseInsensitive))
        path.chop(4);
    return path;
}

} // namespace

std::optional<QString> Set_WMF_File(const QString& path)
{
    QString value = path;
    WindowDesc d(WindowKind::Dialog, QStringLiteral("Export do WMF souboru"));
    d.icon(QStringLiteral("Zoom.ico")).named(QStringLiteral("Set_WMF_File"));
    d.entry(PathField, QStringLiteral("Umístění a název WMF souboru"), QStringLiteral("@s255"))
        .use(value);
    d.button(BrowseButton, QStringLiteral("Procházení..."));
    d.staticText(NoteText, QStringLiteral("(Existující soubory budou automaticky přepsány!)"));
    d.button(OkButton, QStringLiteral("&OK")).isDefault();
    d.button(CancelButton, QStringLiteral("&Storno"));

    std::optional<QString> chosen;
    Window w(d);
    w.open();
    while (w.next()) {
        // The name is checked here, when the window reports its fields completed, because OK only
        // calls acceptAll().
        if (w.event() == EvCompleted) {
            // Without a name there is nothing to write to: the window stays.
            if (withoutExtension(value).isEmpty()) {
                w.select(PathField);
                continue;
            }
            chosen = withoutExtension(value);
            w.close();
            continue;
        }
        if (w.event() != EvAccepted)
            continue;
        switch (w.field()) {
        case BrowseButton:
            if (const auto file =
                    chooseFile(DialogKind::FileSave, QStringLiteral("Zvolte umístění souboru"),
                               value, QStringLiteral("soubory WMF|*.wmf"))) {
                // The file chosen in the save dialog may still end in ".wmf". It is stripped only
                // when the window completes.
                value = *file;
                w.display(PathField);
            }
            break;
        case OkButton:
            w.acceptAll();
            break;
        case CancelButton:
            w.close();
            break;
        default:
            break;
        }
    }
    return chosen;
}

} // namespace tvx::sales
