// The print choice of a calculation part: the component report of the part, the price offer
// of the product, and the three print options every print choice of the program shares.
#include "calc/Calculations.h"
#include "calc/Nabidka.h"
#include "calc/NamedWindow.h"
#include "calc/Rozpiska_soucastek.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Dialogs.h"
#include "sales/Tisk_faktury.h"

namespace tvx::calc {

namespace {

using dict::FileId;

enum Control { ComponentsButton = 1, OfferButton, ChoosePrinter, Preview, ToWmf, CloseButton };

QString textOf(FileId file, const char* name)
{
    FileManager& fm = fileManager(file);
    return dict::Record(fm.Decl(), fm.Buffer())[name].toText().trimmed();
}

class PrintChoice : public NamedWindow {
public:
    PrintChoice() : NamedWindow(QStringLiteral("PrintKALKUL")) {}

    int Init() override
    {
        NamedWindow::Init();
        // The part and its calculation as the calling form has them.
        Part_ = textOf(FileId::KALKPART, "KOD").toLongLong();
        PartName_ = textOf(FileId::KALKPART, "NAZEV");
        Calculation_ = textOf(FileId::KAL_DAT, "CISLO").toLongLong();
        Product_ = textOf(FileId::KAL_DAT, "NÁZEV");

        win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Tisk"));
        d.help(QStringLiteral("PrintKALKUL.htm")).named(QStringLiteral("PrintKALKUL"));
        d.button(ComponentsButton, QStringLiteral("Rozpiska součástek"))
            .withTip(QStringLiteral("Tisk položek součásti s cenami a stavem skladu"));
        d.button(OfferButton, QStringLiteral("Nabídka"))
            .withTip(QStringLiteral("Cenová nabídka výrobku odběrateli z adresáře"));
        d.check(ChoosePrinter, QStringLiteral(" Výběr tiskárny před tiskem"))
            .bind({[] {
                       return glo().Vyber_tiskarny.clipped() == u"1" ? QStringLiteral("1")
                                                                     : QStringLiteral("0");
                   },
                   [](const QString& v) {
                       glo().Vyber_tiskarny = v == u"1" ? QStringLiteral("1") : QString();
                       return true;
                   }});
        d.check(Preview, QStringLiteral(" Náhled před tiskem"))
            .bind({[] {
                       return glo().Nahled_pred_tiskem != 0 ? QStringLiteral("1")
                                                            : QStringLiteral("0");
                   },
                   [](const QString& v) {
                       glo().Nahled_pred_tiskem = v == u"1" ? 1 : 0;
                       return true;
                   }});
        d.check(ToWmf, QStringLiteral(" Tisk do souboru WMF"))
            .bind({[] { return sales::printsToWmf() ? QStringLiteral("1") : QStringLiteral("0"); },
                   [](const QString& v) {
                       sales::setPrintsToWmf(v == u"1");
                       return true;
                   }});
        AddButton(d.button(CloseButton, QStringLiteral("Konec")).id, ui::RequestCompleted);
        OpenWindow(std::move(d));
        FirstField = ComponentsButton;
        return 0;
    }

    int TakeAccepted() override
    {
        switch (Field()) {
        case ComponentsButton:
            printComponents();
            return ui::TakeConsumed;
        case OfferButton:
            NabidkaKalkulace(Calculation_);
            return ui::TakeConsumed;
        default:
            return NamedWindow::TakeAccepted();
        }
    }

private:
    void printComponents()
    {
        Rozpiska_soucastek report(Part_, Product_, PartName_);
        if (sales::printsToWmf()) {
            const auto base =
                win::chooseFile(win::DialogKind::FileSave, QStringLiteral("Tisk do souboru WMF"),
                                {}, QStringLiteral("Soubory WMF|*.wmf"));
            if (!base || base->trimmed().isEmpty())
                return;
            QString path = base->trimmed();
            if (path.endsWith(QStringLiteral(".wmf"), Qt::CaseInsensitive))
                path.chop(4);
            report.Options.ToWmf = true;
            report.Options.WmfPath = path;
        }
        report.Run();
    }

    long long Part_ = 0, Calculation_ = 0;
    QString PartName_, Product_;
};

} // namespace

int PrintKALKUL()
{
    PrintChoice window;
    return window.Run();
}

} // namespace tvx::calc
