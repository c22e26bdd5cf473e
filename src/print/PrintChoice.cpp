/*
 * Builds and runs the print-choice dialog on top of WindowManager. Callers declare reports, groups
 * and actions into Buttons_ and Groups_. Init pushes the procedure name, runs the optional check,
 * reads the three option flags from the globals and has describe lay out the controls, recording
 * each button's id. TakeAccepted then runs the matching button's function, or stores a changed
 * option in the globals and the settings.
 */
#include "print/PrintChoice.h"

#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/SingleCopy.h"

#include <map>
#include <mutex>

namespace tvx::print {

namespace {

// The single copy of each print choice that keeps one, by procedure name. Entries are never
// removed, so a reference stays valid while a window runs.
win::SingleCopy& copyOf(const QString& procedure)
{
    // The mutex guards only the map lookup; the caller keeps the reference after the lock is
    // released.
    static std::mutex lock;
    static std::map<QString, win::SingleCopy> copies;
    std::lock_guard guard(lock);
    return copies[procedure];
}

} // namespace

PrintChoice::PrintChoice(const QString& procedureName, const QString& helpTopic)
    : Procedure_(procedureName), Help_(helpTopic)
{
}

void PrintChoice::report(const QString& text, std::function<void()> run, const QString& tip)
{
    // Group is the last group declared so far, or -1 before any group() call; describe fills in
    // Control.
    Buttons_.push_back({text, tip, std::move(run), int(Groups_.size()) - 1, false, 0});
}

void PrintChoice::group(const QString& caption)
{
    Groups_.push_back(caption);
}

void PrintChoice::action(const QString& text, std::function<void()> run, const QString& tip)
{
    Buttons_.push_back({text, tip, std::move(run), -1, true, 0});
}

void PrintChoice::optionsGroup(const QString& caption)
{
    OptionsGroup_ = caption;
}

PrintOptions PrintChoice::options(const QString& wmfPath)
{
    PrintOptions o = PrintOptions::fromGlobals();
    o.ToWmf = toWmf();
    if (o.ToWmf) {
        // The pages go to files: no printer to choose, nothing to preview.
        o.WmfPath = wmfPath;
        o.ChoosePrinter = o.Preview = false;
    }
    return o;
}

bool PrintChoice::toWmf()
{
    return glo().Kopie_do_WMF != 0;
}

int PrintChoice::Run()
{
    if (!Single_)
        return WindowManager::Run();
    // The hold lasts for the whole run; an empty hold ends the call as cancelled.
    win::SingleCopy::Hold hold(copyOf(Procedure_));
    if (!hold)
        return ui::RequestCancelled;
    return WindowManager::Run();
}

int PrintChoice::Init()
{
    Errors->PushProcedureName(Procedure_);
    // Recorded so that Kill pops the name only once, and only after Init has pushed it.
    NamePushed_ = true;
    WindowManager::Init();
    if (Check_) {
        // A failed check makes Init return 1 before any window opens; the name stays pushed for
        // Kill.
        if (const QString failure = Check_(); !failure.isEmpty()) {
            win::message(failure, QStringLiteral("Tisk"), QStringLiteral("STOP.ICO"));
            return 1;
        }
    }
    // The global is text: "1" turns the choice on and anything else off. keepOptions writes "1" or
    // a space.
    ChoosePrinter_ = glo().Vyber_tiskarny.clipped() == u"1";
    Preview_ = glo().Nahled_pred_tiskem != 0;
    ToWmf_ = toWmf();

    win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Tisk"));
    d.icon(QStringLiteral("print1.ico")).help(Help_).named(Procedure_);
    describe(d);
    OpenWindow(std::move(d));
    // Focus starts on the first declared button, which may be an action; with no buttons it is 0.
    FirstField = Buttons_.empty() ? 0 : Buttons_.front().Control;
    showOptions();
    return 0;
}

// The reports (in their groups), the options, the actions, then help and the end.
void PrintChoice::describe(win::WindowDesc& d)
{
    // One counter numbers groups, buttons and options in screen order: group("A") followed by two
    // reports gives the frame id 1 and the buttons 2 and 3.
    int id = 0;
    std::vector<win::ControlDesc*> groups(Groups_.size(), nullptr);
    for (Button& b : Buttons_) {
        if (b.AfterOptions)
            continue;
        win::ControlDesc* into = &d.root;
        if (b.Group >= 0) {
            win::ControlDesc*& g = groups[std::size_t(b.Group)];
            // A frame is created with its group's first report, so a group with no reports shows
            // no frame.
            if (!g)
                g = &d.group(++id, Groups_[std::size_t(b.Group)]);
            into = g;
        }
        b.Control = into->button(++id, b.Text).withTip(b.Tip).id;
    }
    addOptions(OptionsGroup_.isEmpty() ? d.root : d.group(++id, OptionsGroup_), id);
    for (Button& b : Buttons_)
        if (b.AfterOptions)
            b.Control = d.button(++id, b.Text).withTip(b.Tip).id;
    AddHelpButton(d.button(++id, QStringLiteral("Nápověda")).id);
    // Konec ends the window with RequestCompleted.
    AddButton(d.button(++id, QStringLiteral("Konec"))
                  .withTip(QStringLiteral("Zavře okno"))
                  .isDefault()
                  .id,
              ui::RequestCompleted);
}

void PrintChoice::addOptions(win::ControlDesc& into, int& id)
{
    ChooseBox_ =
        into.check(++id, QStringLiteral(" Výběr tiskárny před tiskem"))
            .withTip(QStringLiteral("Otevře okno pro výběr a nastavení tiskárny před tiskem"))
            .use(ChoosePrinter_)
            .id;
    PreviewBox_ = into.check(++id, QStringLiteral(" Náhled před tiskem"))
                      .withTip(QStringLiteral("Před tiskem zobrazí náhled"))
                      .use(Preview_)
                      .id;
    WmfBox_ = into.check(++id, QStringLiteral(" Tisk do souboru WMF"))
                  .withTip(QStringLiteral("(vhodné např. pokud chcete tisk poslat e-mailem)"))
                  .use(ToWmf_)
                  .id;
}

int PrintChoice::Kill()
{
    const int result = WindowManager::Kill();
    if (NamePushed_) {
        Errors->PopProcedureName();
        NamePushed_ = false;
    }
    return result;
}

int PrintChoice::TakeAccepted()
{
    const int c = Field();
    for (const Button& b : Buttons_) {
        if (c == b.Control) {
            // The report runs inside this call and the window stays open afterwards.
            b.Run();
            return ui::TakeConsumed;
        }
    }
    if (c == ChooseBox_ || c == PreviewBox_ || c == WmfBox_) {
        // A change is stored at once, and the printer and preview boxes are enabled or disabled
        // again to match ToWmf_.
        keepOptions();
        showOptions();
        return ui::TakeConsumed;
    }
    return WindowManager::TakeAccepted();
}

void PrintChoice::keepOptions()
{
    glo().Vyber_tiskarny.set(ChoosePrinter_ ? QStringLiteral("1") : QStringLiteral(" "));
    glo().Nahled_pred_tiskem = Preview_ ? 1 : 0;
    glo().Kopie_do_WMF = ToWmf_ ? 1 : 0;
    // Kept at once: another window's report, or the next start, finds them so.
    if (!glo().save(IniMgr::instance()))
        win::message(QStringLiteral("Volbu tisku se nepodařilo uložit do nastavení programu; "
                                    "platí jen do jeho ukončení."),
                     QStringLiteral("Tisk"), QStringLiteral("WARNING2.ICO"));
}

void PrintChoice::showOptions()
{
    // Unchecking WMF enables both boxes again with their kept values.
    W().enable(ChooseBox_, !ToWmf_);
    W().enable(PreviewBox_, !ToWmf_);
    W().display();
}

} // namespace tvx::print
