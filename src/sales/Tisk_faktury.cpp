/*
 * Builds the invoice's print-choice window around one shared InvoiceRecords, read just before the
 * window opens. Every print button, the ISDOC export and the mail action capture that same pointer
 * and the year shown. Each print goes through invoiceReport(), which maps an InvoicePrint to a
 * report class. The mail launcher is a process-wide optional guarded by a mutex, so it can be
 * replaced while the window runs on another thread.
 */
#include "sales/Tisk_faktury.h"

#include "print/PrintChoice.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Dialogs.h"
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
#include <mutex>

namespace tvx::sales {

using namespace tvx::win;

namespace {

std::mutex LauncherLock;
std::optional<MailLauncher> Launcher;

// Returns a copy made under the lock, so a send keeps its launcher even if another is set
// meanwhile. When none has been set, it returns the desktop's launcher.
MailLauncher mailLauncher()
{
    std::lock_guard lock(LauncherLock);
    return Launcher ? *Launcher : desktopLauncher();
}

// The order must follow InvoicePrint's enumerators, because Tisk_faktury turns each index into
// InvoicePrint(i): 0 is Czech and 6 is CashVoucher.
constexpr std::array<const char16_t*, 7> PrintButtons{u"Faktura",
                                                      u"Faktura s preferenční větou",
                                                      u"Faktura německy",
                                                      u"Faktura anglicky",
                                                      u"Dodací list k faktuře",
                                                      u"Dodací list k faktuře německy",
                                                      u"Příjmový pokladní doklad"};

// The four invoices first, the other documents of the invoice after them.
constexpr std::size_t InvoiceLayouts = 4;

void printReport(InvoicePrint kind, const std::shared_ptr<InvoiceRecords>& records, int year)
{
    // The records and the year are shared with every other button of the window, and each click
    // builds a new report.
    std::unique_ptr<InvoiceReport> report = invoiceReport(kind, records, year);
    // Without a base name the WMF files start from the invoice's own (Set_WMF_File).
    report->Options = print::PrintChoice::options({});
    report->Run();
}

// The file is in the current directory, named by documentBaseName of the year and the invoice
// number, followed by `extension`.
QString invoiceFile(const InvoiceRecords& records, int year, const QString& extension)
{
    return QDir::current().absoluteFilePath(
        documentBaseName(year, records.invoice()["CISLO"].toInt()) + extension);
}

void isdoc(const InvoiceRecords& records, int year)
{
    QString written;
    // A non-empty result is the failure text. `written` is used only when the result is empty.
    const QString failure = exportIsdoc(records.invoice(), year, QDir::currentPath(), &written);
    if (!failure.isEmpty()) {
        message(failure, QStringLiteral("Export ISDOC"), QStringLiteral("STOP.ICO"));
        return;
    }
    message(QStringLiteral("Elektronická faktura byla uložena do souboru|") +
                QDir::toNativeSeparators(written),
            QStringLiteral("Export ISDOC"), QStringLiteral("inform.ico"));
}

// The Czech invoice as PDF and its electronic form, handed to the mail program.
void mail(const std::shared_ptr<InvoiceRecords>& records, int year)
{
    const QString pdf = invoiceFile(*records, year, QStringLiteral(".pdf"));
    std::unique_ptr<InvoiceReport> report = invoiceReport(InvoicePrint::Czech, records, year);
    // A file for the mail: no printer to choose, nothing to preview.
    report->Options = {};
    report->toPdf(pdf);
    // The report writes the PDF while it runs. Any result other than RequestCompleted means there
    // is no file to send, so nothing is mailed.
    if (report->Run() != ui::RequestCompleted)
        return;
    QString isdocFile;
    // An invoice the electronic form cannot carry still goes out as PDF.
    (void)exportIsdoc(records->invoice(), year, QDir::currentPath(), &isdocFile);
    const MailOutcome out =
        sendInvoiceByEmail(records->invoice(), year, pdf, isdocFile, mailLauncher());
    if (!out.Message.isEmpty())
        message(out.Message, QStringLiteral("Odeslat e-mailem"),
                out.How == MailHandoff::Failed ? QStringLiteral("STOP.ICO")
                                               : QStringLiteral("inform.ico"));
}

} // namespace

void setInvoiceMailLauncher(std::optional<MailLauncher> launcher)
{
    std::lock_guard lock(LauncherLock);
    Launcher = std::move(launcher);
}

// One choice for every print-choice window: the program's global.
bool printsToWmf()
{
    return print::PrintChoice::toWmf();
}

void setPrintsToWmf(bool on)
{
    // Stores the choice as 1 or 0 in the program's globals.
    glo().Kopie_do_WMF = on ? 1 : 0;
}

std::unique_ptr<InvoiceReport>
invoiceReport(InvoicePrint kind, std::shared_ptr<const InvoiceRecords> records, int year)
{
    // Czech leaves the switch and shares the fallback below, so any value not listed also gets the
    // plain Czech invoice, with the preferential flag false.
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
    auto records = std::make_shared<InvoiceRecords>();
    // Any negative year means the year logged in to, from the global Ucetni_rok.
    const int shown = year < 0 ? int(glo().Ucetni_rok) : year;
    print::PrintChoice choice(QStringLiteral("Tisk_faktury"), QStringLiteral("Tisk_faktury.htm"));
    choice.singleCopy();
    // The invoice, its items and the firm are read once the window is sure to open.
    choice.beforeOpening([&records, &invoice] { return records->read(invoice); });
    // Adds the heading "Tisk faktury" before index 0 and "Další doklady k faktuře" before index
    // InvoiceLayouts (4), so the invoices come before the other documents.
    for (std::size_t i = 0; i < PrintButtons.size(); ++i) {
        if (i == 0)
            choice.group(QStringLiteral("Tisk faktury"));
        if (i == InvoiceLayouts)
            choice.group(QStringLiteral("Další doklady k faktuře"));
        const InvoicePrint kind = InvoicePrint(i);
        // Each button copies the shared pointer, so all reports read the same records, and every
        // report prints with the year `shown`.
        choice.report(QString::fromUtf16(PrintButtons[i]),
                      [kind, records, shown] { printReport(kind, records, shown); });
    }
    choice.optionsGroup(QStringLiteral("Volby tisku"));
    choice.action(
        QStringLiteral("Export ISDOC"), [records, shown] { isdoc(*records, shown); },
        QStringLiteral("Uloží fakturu jako elektronický doklad ISDOC"));
    choice.action(
        QStringLiteral("Odeslat e-mailem"), [records, shown] { mail(records, shown); },
        QStringLiteral("Předá fakturu v PDF a ISDOC poštovnímu programu"));
    choice.Run();
}

} // namespace tvx::sales
