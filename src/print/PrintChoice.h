#pragma once
// The print-choice window "Tisk" every document prints from: the window's own buttons, each
// printing (or exporting) at once and leaving the window open, the three print options every
// report shares, "Nápověda" and "Konec". A window declares only its buttons and what they do:
//
//     print::PrintChoice choice(QStringLiteral("PrintSklad_out"), QStringLiteral("Tisk.htm"));
//     choice.report(QStringLiteral("Dodací list s cenou"), [] { DeliveryNote(...).Run(); });
//     choice.Run();
//
// Reports may stand in framed groups (group()), the options in one of their own
// (optionsGroup()), and further buttons after the options (action()); the order of the calls
// is the order on the screen. The window keeps its placement under the procedure name.
//
// The options are the program's globals: a change holds at once for every report printed
// afterwards, in any print choice; the printer choice and the preview are also kept in the
// settings store at once, for the next start, while the WMF files hold until the program
// ends. While " Tisk do souboru WMF" is checked, the printer choice and the preview mean
// nothing (the pages go to files), so their boxes are disabled.
//
// Construct and run on the procedure thread that prints.

#include "print/PrintOptions.h"
#include "ui/WindowManager.h"

#include <QString>
#include <functional>
#include <vector>

namespace tvx::print {

class PrintChoice : public ui::WindowManager {
public:
    PrintChoice(const QString& procedureName, const QString& helpTopic);

    // A button `text` before the options that runs `run`.
    void report(const QString& text, std::function<void()> run, const QString& tip = {});
    // The reports declared after this call stand in a framed group `caption`.
    void group(const QString& caption);
    // A button `text` after the options that runs `run` (an export, a mail).
    void action(const QString& text, std::function<void()> run, const QString& tip = {});
    // The three options stand in a framed group `caption`.
    void optionsGroup(const QString& caption);
    // At most one window of this procedure: a call while another thread has it open brings
    // that one to the front and returns at once.
    void singleCopy() { Single_ = true; }
    // Run before the window opens: a non-empty text is shown as a stop message and the
    // window does not open (the data to print could not be read).
    void beforeOpening(std::function<QString()> check) { Check_ = std::move(check); }

    // The options as the saved settings hold them now: the printer choice and preview of the
    // program's globals, and the WMF files (with `wmfPath` as their base name when on).
    static PrintOptions options(const QString& wmfPath);
    // Whether " Tisk do souboru WMF" is on (one switch for every print choice).
    static bool toWmf();

    int Run() override;
    int Init() override;
    int Kill() override;
    int TakeAccepted() override;

private:
    void describe(win::WindowDesc& d);
    void addOptions(win::ControlDesc& into, int& id);
    void keepOptions();
    void showOptions();

    struct Button {
        QString Text;
        QString Tip;
        std::function<void()> Run;
        int Group = -1; // index into Groups_, -1: none
        bool AfterOptions = false;
        int Control = 0;
    };
    QString Procedure_;
    QString Help_;
    std::vector<Button> Buttons_;
    std::vector<QString> Groups_;
    QString OptionsGroup_;
    bool Single_ = false;
    std::function<QString()> Check_;
    bool ChoosePrinter_ = false, Preview_ = false, ToWmf_ = false;
    int ChooseBox_ = 0, PreviewBox_ = 0, WmfBox_ = 0;
    bool NamePushed_ = false;
};

} // namespace tvx::print
