#include "print/PrintChoice.h"

#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Dialogs.h"

namespace tvx::print {

PrintChoice::PrintChoice(const QString& procedureName, const QString& helpTopic)
    : Procedure_(procedureName), Help_(helpTopic)
{
}

void PrintChoice::report(const QString& text, std::function<void()> run, const QString& tip)
{
    Buttons_.push_back({text, tip, std::move(run), 0});
}

PrintOptions PrintChoice::options(const QString& wmfPath)
{
    PrintOptions o = PrintOptions::fromGlobals();
    o.ToWmf = glo().Kopie_do_WMF != 0;
    if (o.ToWmf) {
        // The pages go to files: no printer to choose, nothing to preview.
        o.WmfPath = wmfPath;
        o.ChoosePrinter = o.Preview = false;
    }
    return o;
}

int PrintChoice::Init()
{
    Errors->PushProcedureName(Procedure_);
    NamePushed_ = true;
    WindowManager::Init();
    ChoosePrinter_ = glo().Vyber_tiskarny.clipped() == u"1";
    Preview_ = glo().Nahled_pred_tiskem != 0;
    ToWmf_ = glo().Kopie_do_WMF != 0;

    win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Tisk"));
    d.icon(QStringLiteral("print1.ico")).help(Help_).named(Procedure_);
    int id = 0;
    for (Button& b : Buttons_)
        b.Control = d.button(++id, b.Text).withTip(b.Tip).id;
    ChooseBox_ =
        d.check(++id, QStringLiteral(" Výběr tiskárny před tiskem"))
            .withTip(QStringLiteral("Otevře okno pro výběr a nastavení tiskárny před tiskem"))
            .use(ChoosePrinter_)
            .id;
    PreviewBox_ = d.check(++id, QStringLiteral(" Náhled před tiskem"))
                      .withTip(QStringLiteral("Před tiskem zobrazí náhled"))
                      .use(Preview_)
                      .id;
    WmfBox_ = d.check(++id, QStringLiteral(" Tisk do souboru WMF"))
                  .withTip(QStringLiteral("(vhodné např. pokud chcete tisk poslat e-mailem)"))
                  .use(ToWmf_)
                  .id;
    HelpButton_ = d.button(++id, QStringLiteral("Nápověda")).id;
    AddButton(d.button(++id, QStringLiteral("Konec")).withTip(QStringLiteral("Zavře okno")).id,
              ui::RequestCompleted);
    OpenWindow(std::move(d));
    FirstField = Buttons_.empty() ? 0 : Buttons_.front().Control;
    showOptions();
    return 0;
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
            b.Run();
            return ui::TakeConsumed;
        }
    }
    if (c == HelpButton_) {
        W().help();
        return ui::TakeConsumed;
    }
    if (c == ChooseBox_ || c == PreviewBox_ || c == WmfBox_) {
        glo().Vyber_tiskarny.set(ChoosePrinter_ ? QStringLiteral("1") : QStringLiteral(" "));
        glo().Nahled_pred_tiskem = Preview_ ? 1 : 0;
        glo().Kopie_do_WMF = ToWmf_ ? 1 : 0;
        // Kept at once: another window's report, or the next start, finds them so.
        if (!glo().save(IniMgr::instance()))
            win::message(QStringLiteral("Volbu tisku se nepodařilo uložit do nastavení programu; "
                                        "platí jen do jeho ukončení."),
                         QStringLiteral("Tisk"), QStringLiteral("WARNING2.ICO"));
        showOptions();
        return ui::TakeConsumed;
    }
    return WindowManager::TakeAccepted();
}

void PrintChoice::showOptions()
{
    W().enable(ChooseBox_, !ToWmf_);
    W().enable(PreviewBox_, !ToWmf_);
    W().display();
}

} // namespace tvx::print
