// The receipt list: every receipt by number with its supplier, date and maker; new, change,
// delete (which takes the stock of its items back) and print.
#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"
#include "runtime/window/SingleCopy.h"
#include "stock/Receipts.h"
#include "ui/BrowseList.h"

namespace tvx::stock {

namespace {

using dict::FileId;

constexpr int PrintProcedure = 2;

class ReceiptList : public ui::BrowseList {
public:
    ReceiptList() : BrowseList(relationManager(FileId::SKL_IN), QStringLiteral("SKLAD_IN"))
    {
        window(QStringLiteral("Příjem na sklad"))
            .icon(QStringLiteral("sklad_in.ico"))
            .help(QStringLiteral("SKLAD_IN.htm"));
        remember(QStringLiteral("Sklad_prijem"), QStringLiteral("Tab"));
        join(fileManager(FileId::ADR_DAT), "ADR:KeyKod", "SIN:DODAVATEL");

        column(QStringLiteral("Číslo"), "SIN:KOD", QStringLiteral("@P#####P"));
        column(QStringLiteral("Dodavatel"), "ADR:NAZEV", QStringLiteral("@s45"), 30);
        column(QStringLiteral("Prijato"), "SIN:PRIJATO", QStringLiteral("@d17"));
        column(QStringLiteral("Vystavil"), "SIN:VYSTAVIL", QStringLiteral("@s20"));
        tab(QStringLiteral("Zobrazit vše"), "SIN:KeyKod")
            .locator(ui::LocatorKind::Entry, QStringLiteral("Hledat:"), QStringLiteral("@n7"),
                     "SIN:KOD");

        Browse.Buttons.Insert = button(QStringLiteral("&Nová"), QStringLiteral("Nová příjemka"));
        Browse.Buttons.Change =
            button(QStringLiteral("&Edituj"), QStringLiteral("Úprava / Otevření příjemky"));
        Browse.Buttons.Delete = button(QStringLiteral("&Smaž"), QStringLiteral("Smazání příjemky"));
        printButton(QStringLiteral("&Tisk"), PrintProcedure, QStringLiteral("Tisk příjemky"));
        AddButton(button(QStringLiteral("Konec"), QStringLiteral("Zavře okno")),
                  ui::RequestCancelled);
        helpButton();
        updateWith([] { return UpdatePOL_SKL_IN(); });
        searchable(QStringLiteral("Číslo|@P#####P|SIN:Kod|Dodavatel|@s45|ADR:Nazev|"
                                  "Prijato|@d17|SIN:Prijato|Vystavil|@s20|SIN:Vystavil|"));
    }

    int RunProcedure(int number, int request) override
    {
        if (number != PrintProcedure)
            return BrowseList::RunProcedure(number, request);
        Tisk_prijemky report;
        report.Run();
        return ui::RequestCompleted;
    }
};

} // namespace

int SKLAD_IN()
{
    static win::SingleCopy running;
    return ui::runList<ReceiptList>(running);
}

} // namespace tvx::stock
