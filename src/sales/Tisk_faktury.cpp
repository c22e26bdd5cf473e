#include "sales/Tisk_faktury.h"

#include "runtime/settings/Globals.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/SingleCopy.h"
#include "runtime/window/Window.h"
#include "sales/CashVoucherReport.h"
#include "sales/CzechInvoiceReport.h"
#include "sales/DeliveryNoteReport.h"
#include "sales/ForeignInvoiceReport.h"
#include "sales/InvoiceIdentity.h"
#include "sales/InvoiceMail.h"
#include "sales/InvoiceRecords.h"
#include "sales/IsdocExport.h"
#include "ui/Requests.h"

#include <QDir>
#include <array>
#include <atomic>
#include <mutex>

namespace tvx::sales {

using namespace tvx::win;

namespace {

std::mutex LauncherLock;
std::optional<MailLauncher> Launcher;

MailLauncher mailLauncher()
{
    std::lock_guard lock(LauncherLock);
    return Launcher ? *Launcher : desktopLauncher();
}

enum Control : int {
    FirstPrint = 1, // one button per InvoicePrint, in its order
    ChoosePrinterCheck = 11,
    PreviewCheck,
    WmfCheck,
    IsdocButton = 21,
    MailButton,
    HelpButton,
    EndButton,
    GroupInvoices = 31,
    GroupOthers,
    GroupOptions,
};

constexpr std::array<const char16_t*, 7> PrintButtons{u"Faktura",
                                                      u"Faktura s preferenční větou",
                                                      u"Faktura německy",
                                                      u"Faktura anglicky",
                                                      u"Dodací list k faktuře",
                                                      u"Dodací list k faktuře německy",
                                                      u"Příjmový pokladní doklad"};

class PrintChoice {
public:
    PrintChoice(std::shared_ptr<InvoiceRecords> records, int year)
        : Records_(std::move(records)), Year_(year),
          ChoosePrinter_(glo().Vyber_tiskarny.clipped() == u"1"),
          Preview_(glo().Nahled_pred_tiskem != 0), Wmf_(printsToWmf())
    {
    }

    void run()
    {
        WindowDesc d(WindowKind::Dialog, QStringLiteral("Tisk"));
        d.icon(QStringLiteral("print1.ico"))
            .help(QStringLiteral("Tisk_faktury.htm"))
            .named(QStringLiteral("Tisk_faktury"));
        // The invoices in one row, the other documents in the next, the options under them.
        ControlDesc& invoices = d.group(GroupInvoices, QStringLiteral("Tisk faktury"));
        ControlDesc& others = d.group(GroupOthers, QStringLiteral("Další doklady k faktuře"));
        for (std::size_t i = 0; i < PrintButtons.size(); ++i)
            (i < 4 ? invoices : others)
                .button(FirstPrint + int(i), QString::fromUtf16(PrintButtons[i]));
        ControlDesc& options = d.group(GroupOptions, QStringLiteral("Volby tisku"));
        options.check(ChoosePrinterCheck, QStringLiteral(" Výběr tiskárny před tiskem"))
            .use(ChoosePrinter_)
            .withTip(QStringLiteral("Otevře okno pro výběr a nastavení tiskárny před tiskem"));
        options.check(PreviewCheck, QStringLiteral(" Náhled před tiskem"))
            .use(Preview_)
            .withTip(QStringLiteral("Před tiskem zobrazí náhled"));
        options.check(WmfCheck, QStringLiteral(" Tisk do souboru WMF"))
            .use(Wmf_)
            .withTip(QStringLiteral("(vhodné např. pokud chcete tisk poslat e-mailem)"));
        d.button(IsdocButton, QStringLiteral("Export ISDOC"))
            .withTip(QStringLiteral("Uloží fakturu jako elektronický doklad ISDOC"));
        d.button(MailButton, QStringLiteral("Odeslat e-mailem"))
            .withTip(QStringLiteral("Předá fakturu v PDF a ISDOC poštovnímu programu"));
        d.button(HelpButton, QStringLiteral("Nápověda"));
        d.button(EndButton, QStringLiteral("Konec")).isDefault();

        Window w(d);
        w.open();
        while (w.next()) {
            if (w.event() == EvOpenWindow)
                applyWmf(w);
            if (w.event() != EvAccepted)
                continue;
            const int control = w.field();
            if (control >= FirstPrint && control < FirstPrint + int(PrintButtons.size())) {
                print(InvoicePrint(control - FirstPrint));
                continue;
            }
            switch (control) {
            case ChoosePrinterCheck:
            case PreviewCheck:
                keepOptions();
                break;
            case WmfCheck:
                setPrintsToWmf(Wmf_);
                applyWmf(w);
                break;
            case IsdocButton:
                isdoc();
                break;
            case MailButton:
                mail();
                break;
            case HelpButton:
                w.help();
                break;
            case EndButton:
                w.close();
                break;
            default:
                break;
            }
        }
    }

private:
    // While the pages go to WMF files there is neither printer nor preview to choose.
    void applyWmf(Window& w)
    {
        w.enable(ChoosePrinterCheck, !Wmf_);
        w.enable(PreviewCheck, !Wmf_);
    }

    void keepOptions()
    {
        glo().Vyber_tiskarny = ChoosePrinter_ ? QStringLiteral("1") : QStringLiteral("0");
        glo().Nahled_pred_tiskem = Preview_ ? 1 : 0;
    }

    void print(InvoicePrint kind)
    {
        std::unique_ptr<InvoiceReport> report = invoiceReport(kind, Records_, Year_);
        report->Options.ChoosePrinter = ChoosePrinter_;
        report->Options.Preview = Preview_;
        report->Options.ToWmf = Wmf_;
        report->Run();
    }

    QString invoiceFile(const QString& extension) const
    {
        return QDir::current().absoluteFilePath(
            documentBaseName(Year_, Records_->invoice()["CISLO"].toInt()) + extension);
    }

    void isdoc()
    {
        QString written;
        const QString failure =
            exportIsdoc(Records_->invoice(), Year_, QDir::currentPath(), &written);
        if (!failure.isEmpty()) {
            message(failure, QStringLiteral("Export ISDOC"), QStringLiteral("STOP.ICO"));
            return;
        }
        message(QStringLiteral("Elektronická faktura byla uložena do souboru|") +
                    QDir::toNativeSeparators(written),
                QStringLiteral("Export ISDOC"), QStringLiteral("inform.ico"));
    }

    // The Czech invoice as PDF and its electronic form, handed to the mail program.
    void mail()
    {
        const QString pdf = invoiceFile(QStringLiteral(".pdf"));
        std::unique_ptr<InvoiceReport> report = invoiceReport(InvoicePrint::Czech, Records_, Year_);
        report->toPdf(pdf);
        if (report->Run() != ui::RequestCompleted)
            return;
        QString isdocFile;
        // An invoice the electronic form cannot carry still goes out as PDF.
        (void)exportIsdoc(Records_->invoice(), Year_, QDir::currentPath(), &isdocFile);
        const MailOutcome out =
            sendInvoiceByEmail(Records_->invoice(), Year_, pdf, isdocFile, mailLauncher());
        if (!out.Message.isEmpty())
            message(out.Message, QStringLiteral("Odeslat e-mailem"),
                    out.How == MailHandoff::Failed ? QStringLiteral("STOP.ICO")
                                                   : QStringLiteral("inform.ico"));
    }

    std::shared_ptr<InvoiceRecords> Records_;
    int Year_;
    bool ChoosePrinter_, Preview_, Wmf_;
};

} // namespace

void setInvoiceMailLauncher(std::optional<MailLauncher> launcher)
{
    std::lock_guard lock(LauncherLock);
    Launcher = std::move(launcher);
}

// One choice for every print-choice window: the program's global.
bool printsToWmf()
{
    return glo().Kopie_do_WMF != 0;
}

void setPrintsToWmf(bool on)
{
    glo().Kopie_do_WMF = on ? 1 : 0;
}

std::unique_ptr<InvoiceReport>
invoiceReport(InvoicePrint kind, std::shared_ptr<const InvoiceRecords> records, int year)
{
    switch (kind) {
    case InvoicePrint::Preferential:
        return std::make_unique<CzechInvoiceReport>(std::move(records), year, true);
    case InvoicePrint::German:
        return std::make_unique<ForeignInvoiceReport>(std::move(records), year, GermanTexts);
    case InvoicePrint::English:
        return std::make_unique<ForeignInvoiceReport>(std::move(records), year, EnglishTexts);
    case InvoicePrint::DeliveryCzech:
        return std::make_unique<DeliveryNoteReport>(std::move(records), year, CzechDelivery);
    case InvoicePrint::DeliveryGerman:
        return std::make_unique<DeliveryNoteReport>(std::move(records), year, GermanDelivery);
    case InvoicePrint::CashVoucher:
        return std::make_unique<CashVoucherReport>(std::move(records), year);
    case InvoicePrint::Czech:
        break;
    }
    return std::make_unique<CzechInvoiceReport>(std::move(records), year, false);
}

void Tisk_faktury(const dict::Record& invoice, int year)
{
    static SingleCopy running;
    SingleCopy::Hold hold(running);
    if (!hold)
        return;
    auto records = std::make_shared<InvoiceRecords>();
    if (const QString failure = records->read(invoice); !failure.isEmpty()) {
        message(failure, QStringLiteral("Tisk"), QStringLiteral("STOP.ICO"));
        return;
    }
    PrintChoice(std::move(records), year < 0 ? int(glo().Ucetni_rok) : year).run();
}

} // namespace tvx::sales
