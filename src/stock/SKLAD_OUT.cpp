// The issue list: every issue by number with its customer, date and issuer. An issue made by
// an invoice's write-off is listed like one made here.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/SingleCopy.h"
#include "stock/StockIssues.h"
#include "ui/BrowseList.h"

namespace tvx::stock {

namespace {

using dict::FileId;

constexpr int PrintProcedure = 2;

class IssueList : public ui::BrowseList {
public:
    IssueList() : BrowseList(relationManager(FileId::SKL_OUT), QStringLiteral("SKLAD_OUT"))
    {
        window(QStringLiteral("Výdej ze skladu"))
            .icon(QStringLiteral("sklad_out.ico"))
            .help(QStringLiteral("sklad_out.htm"));
        remember(QStringLiteral("Sklad_vydej"), QStringLiteral("Tab"));
        join(fileManager(FileId::ADR_DAT), "ADR:KeyKod", "SOT:ODBERATEL");

        column(QStringLiteral("Číslo"), "SOT:KOD", QStringLiteral("@P#####P"));
        column(QStringLiteral("Odběratel"), "ADR:NAZEV", QStringLiteral("@s52"), 40);
        column(QStringLiteral("Vystaveno dne"), "SOT:PRIJATO", QStringLiteral("@d17"));
        column(QStringLiteral("Vystavil"), "SOT:VYSTAVIL", QStringLiteral("@s20"));
        tab(QStringLiteral("Zobrazit vše"), "SOT:KeyKod")
            .locator(ui::LocatorKind::Entry, QStringLiteral("Číslo:"), QStringLiteral("@n6"));

        Browse.Buttons.Insert = button(QStringLiteral("&Nová"), QStringLiteral("Nová výdejka"));
        Browse.Buttons.Change =
            button(QStringLiteral("&Edituj"), QStringLiteral("Úprava / Otevření výdejky"));
        Browse.Buttons.Delete = button(QStringLiteral("&Smaž"), QStringLiteral("Smazání výdejky"));
        printButton(QStringLiteral("&Tisk"), PrintProcedure);
        helpButton();
        AddButton(button(QStringLiteral("Konec"), QStringLiteral("Zavře okno")),
                  ui::RequestCancelled);
        updateWith(UpdatePOL_SKL_OUT);
        searchable(QStringLiteral("Číslo|@P#####P|SOT:Kod|Odběratel|@s52|ADR:Nazev|"
                                  "Vystaveno dne|@d17|SOT:Prijato|Vystavil|@s20|SOT:Vystavil|"));
    }

    // The print choice runs on the list's thread over the highlighted issue (the list reads
    // its page again afterwards).
    int RunProcedure(int number, int request) override
    {
        if (number != PrintProcedure)
            return BrowseList::RunProcedure(number, request);
        return PrintSklad_out();
    }
};

} // namespace

int SKLAD_OUT()
{
    static win::SingleCopy running;
    return ui::runList<IssueList>(running);
}

} // namespace tvx::stock
