// The receipt list: every receipt by number with its supplier, date and maker; new, change,
// delete (which takes the stock of its items back) and print.
#include "runtime/window/SingleCopy.h"
#include "stock/DocumentList.h"
#include "stock/Receipts.h"

namespace tvx::stock {

namespace {

// Everything the receipt list does comes from the shared DocumentList. This class only supplies
// the receipt file, its SIN prefix and DODAVATEL partner field, captions, help, the number
// locator, the word forms used in its messages, the update procedure and the print action.
class ReceiptList : public DocumentList {
public:
    ReceiptList()
        : DocumentList({.File = dict::FileId::SKL_IN,
                        .Prefix = "SIN",
                        .PartnerField = "DODAVATEL",
                        .Procedure = QStringLiteral("SKLAD_IN"),
                        .Caption = QStringLiteral("Příjem na sklad"),
                        .Icon = QStringLiteral("sklad_in.ico"),
                        .Help = QStringLiteral("SKLAD_IN.htm"),
                        .Section = QStringLiteral("Sklad_prijem"),
                        .Partner = {QStringLiteral("Dodavatel"), QStringLiteral("@s45"), 30},
                        .DateTitle = QStringLiteral("Přijato"),
                        .LocatorPrompt = QStringLiteral("Hledat:"),
                        .LocatorPicture = QStringLiteral("@n7"),
                        .LocatorOnNumber = true,
                        .Nominative = QStringLiteral("příjemka"),
                        .Genitive = QStringLiteral("příjemky"),
                        .PrintTip = QStringLiteral("Tisk příjemky"),
                        .Update = UpdatePOL_SKL_IN,
                        .Print = [] {
                            // Each print builds a new report over whatever receipt is in the
                            // SKL_IN buffer. The report's own return value is dropped, and the
                            // list is always told RequestCompleted.
                            Tisk_prijemky report;
                            report.Run();
                            return ui::RequestCompleted;
                        }})
    {
    }
};

} // namespace

int SKLAD_IN()
{
    // The function-local static is created once and shared by every call to SKLAD_IN. This lets
    // runList tell a new start from a list that is already running. Starting also requires the
    // Stock right.
    static win::SingleCopy running;
    return ui::runList<ReceiptList>(running, ui::Right::Stock);
}

} // namespace tvx::stock
