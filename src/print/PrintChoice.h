#pragma once
// The print-choice window "Tisk": one button per report, each printing at once and leaving the
// window open, the three print options every report shares, and "Konec". The options are the
// program's globals: a change holds at once for every report printed afterwards, in any print
// choice; the printer choice and the preview are also kept in the settings store at once, for
// the next start, while the WMF files hold until the program ends.
//
//     print::PrintChoice choice(QStringLiteral("PrintSklad_out"), QStringLiteral("Tisk.htm"));
//     choice.report(QStringLiteral("Dodací list s cenou"), [] { DeliveryNote(...).Run(); });
//     choice.Run();
//
// While " Tisk do souboru WMF" is checked, the printer choice and the preview mean nothing
// (the pages go to files), so their boxes are disabled.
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

    // A button `text` that runs `run`.
    void report(const QString& text, std::function<void()> run, const QString& tip = {});

    // The options as the saved settings hold them now: the printer choice and preview of the
    // program's globals, and the WMF files (with `wmfPath` as their base name when on).
    static PrintOptions options(const QString& wmfPath);

    int Init() override;
    int Kill() override;
    int TakeAccepted() override;

private:
    void showOptions();

    struct Button {
        QString Text;
        QString Tip;
        std::function<void()> Run;
        int Control = 0;
    };
    QString Procedure_;
    QString Help_;
    std::vector<Button> Buttons_;
    bool ChoosePrinter_ = false, Preview_ = false, ToWmf_ = false;
    int ChooseBox_ = 0, PreviewBox_ = 0, WmfBox_ = 0, HelpButton_ = 0;
    bool NamePushed_ = false;
};

} // namespace tvx::print
