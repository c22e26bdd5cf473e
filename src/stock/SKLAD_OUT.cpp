// The issue list: every issue by number with its customer, date and issuer. An issue made by
// an invoice's write-off is listed like one made here.
#include "runtime/window/SingleCopy.h"
#include "stock/DocumentList.h"
#include "stock/StockIssues.h"

namespace tvx::stock {

namespace {

class IssueList : public DocumentList {
public:
    IssueList()
        : DocumentList({.File = dict::FileId::SKL_OUT,
                        .Prefix = "SOT",
                        .PartnerField = "ODBERATEL",
                        .Procedure = QStringLiteral("SKLAD_OUT"),
                        .Caption = QStringLiteral("Výdej ze skladu"),
                        .Icon = QStringLiteral("sklad_out.ico"),
                        .Help = QStringLiteral("sklad_out.htm"),
                        .Section = QStringLiteral("Sklad_vydej"),
                        .Partner = {QStringLiteral("Odběratel"), QStringLiteral("@s52"), 40},
                        .DateTitle = QStringLiteral("Vystaveno dne"),
                        .LocatorPrompt = QStringLiteral("Číslo:"),
                        .LocatorPicture = QStringLiteral("@n6"),
                        .Nominative = QStringLiteral("výdejka"),
                        .Genitive = QStringLiteral("výdejky"),
                        .HelpBeforeClose = true,
                        .Update = UpdatePOL_SKL_OUT,
                        .Print = PrintSklad_out})
    {
    }
};

} // namespace

int SKLAD_OUT()
{
    static win::SingleCopy running;
    return ui::runList<IssueList>(running, ui::Right::Stock);
}

} // namespace tvx::stock
