// The list of calculations: one tab with every calculation by its number.
#include "calc/Calculations.h"
#include "data/definitions/Relations.h"
#include "runtime/window/Runtime.h"
#include "ui/BrowseList.h"

namespace tvx::calc {

namespace {

// Lists KAL_DAT through its relation manager under the list name "KALKULACE".
class CalculationList : public ui::BrowseList {
public:
    CalculationList()
        : BrowseList(relationManager(dict::FileId::KAL_DAT), QStringLiteral("KALKULACE"))
    {
        window(QStringLiteral("Kalkulace"))
            .icon(QStringLiteral("kalkulace.ico"))
            .help(QStringLiteral("kalkulace.htm"));
        remember(QStringLiteral("Kalkulace"), QStringLiteral("Tab"));
        column(QStringLiteral("Kód"), "KAL:CISLO", QStringLiteral("@N4"));
        column(QStringLiteral("Výrobek"), "KAL:NÁZEV", QStringLiteral("@s45"));
        column(QStringLiteral("Datum"), "KAL:DATUM", QStringLiteral("@d17"));
        column(QStringLiteral("Vystavil"), "KAL:VYSTAVIL", QStringLiteral("@s30"), 20);
        // The only tab, ordered by the calculation number key.
        tab(QStringLiteral("Zobrazit vše"), "KAL:KeyCislo");
        Browse.Buttons.Insert = button(QStringLiteral("&Nová"), QStringLiteral("Nová kalkulace"));
        Browse.Buttons.Change =
            button(QStringLiteral("&Edituj"), QStringLiteral("Úprava / Zobrazení kalkulace"));
        Browse.Buttons.Delete =
            button(QStringLiteral("&Smaž"), QStringLiteral("Smazání kalkulace"));
        // Only the button's id is stored here; its action is attached in Init, after the base
        // class has set up.
        Close_ = button(QStringLiteral("Konec"), QStringLiteral("Zavře okno"));
        helpButton();
        // New, Edit and Delete all open the calculation form UpdateKALKULACE.
        updateWith(UpdateKALKULACE);
        // Caption, picture and field triples, matching the four columns.
        searchable(QStringLiteral("Kód|@N4|KAL:Cislo|Výrobek|@s45|KAL:Název|Datum|@d17|KAL:Datum|"
                                  "Vystavil|@s30|KAL:Vystavil|"));
    }

    int Init() override
    {
        // A nonzero result from the base Init stops the list and is passed on unchanged.
        if (const int stop = BrowseList::Init())
            return stop;
        // Konec ends the list as a cancelled request.
        AddButton(Close_, ui::RequestCancelled);
        return 0;
    }

private:
    int Close_ = 0;
};

} // namespace

int KALKULACE()
{
    // The static object is shared by every call of KALKULACE in the process.
    static win::SingleCopy running;
    return ui::runList<CalculationList>(running, ui::Right::Costing);
}

} // namespace tvx::calc
