// Every procedure the main frame's menu starts, one line per menu item in menu order. The
// comment line of an item is where its registration goes: replace it with
//
//     p.onNewThread(u"F4  Adresář", u"BrowseADR_DAT", BrowseADR_DAT);
//
// and add the module's library to tvx_procedures in src/app/CMakeLists.txt. Keeping one line
// per item, with a blank line between items, lets modules register in parallel without
// touching each other's lines.

#include "app/CodeLists.h"
#include "app/CompanySettingsForm.h"
#include "app/Procedures.h"
#include "calc/Calculations.h"
#include "maint/Procedures.h"
#include "master/ADRESY.h"
#include "master/Export_Adresy_To_CSV.h"
#include "sales/Invoices.h"
#include "stock/Export_Sklad_To_CSV.h"
#include "stock/Receipts.h"
#include "stock/Stav_skladu.h"
#include "stock/StockCards.h"
#include "stock/StockIssues.h"

namespace tvx::app {

void registerProcedures([[maybe_unused]] Procedures& p)
{
    // &Funkce
    // F4  Adresář
    p.onNewThread(u"F4  Adresář", u"ADRESY", [] { master::ADRESY(); });

    // F2  Paragony

    // F5  Fakturace
    p.onNewThread(u"F5  Fakturace", u"FAKTURY", [] { sales::FAKTURY(); });

    // F6  Objednávky

    // F7  Zakázky

    // F8  Kalkulace
    p.onNewThread(u"F8  Kalkulace", u"KALKULACE", [] { calc::KALKULACE(); });

    // &Sklad
    p.onNewThread(u"F9  Sklad", u"SOUCASTKY", [] { stock::SOUCASTKY(); });

    // Příjem na sklad
    p.onNewThread(u"Příjem na sklad", u"SKLAD_IN", [] { stock::SKLAD_IN(); });

    // Výdej ze skladu
    p.onNewThread(u"Výdej ze skladu", u"SKLAD_OUT", [] { stock::SKLAD_OUT(); });

    // Op&ravy
    // Příjem do opravy

    // Výdej z opravy

    // S&estavy
    // Přehled faktur dle odběratele

    // Přehled faktur za období

    // Přehled výdejů na součástku

    // Přehled příjmů na součástku

    // Stav skladu
    p.onNewThread(u"Stav skladu", u"Stav_skladu", [] { stock::Stav_skladu().Run(); });

    // Export adresáře do MS EXCEL
    p.onNewThread(u"Export adresáře do MS EXCEL", u"Export_Adresy_To_CSV", [] { master::Export_Adresy_To_CSV().Run(); });

    // Export skladu do MS EXCEL
    p.onNewThread(u"Export skladu do MS EXCEL", u"Export_Sklad_To_CSV", [] { stock::Export_Sklad_To_CSV().Run(); });

    // &Nastavení
    // Nastavení tiskárny

    // Nastavení programu (on the frame's thread)
    p.onFrameThread(u"Nastavení programu", u"UpdateTARVENIX", [] { UpdateTARVENIX(); });

    p.onNewThread(u"Definice kategorií", u"KATEGORIE", [] { KATEGORIE(); });

    p.onNewThread(u"Definice druhů", u"DRUHY", [] { DRUHY(); });

    p.onNewThread(u"Definice měrných jednotek", u"JEDNOTKY", [] { JEDNOTKY(); });

    p.onNewThread(u"Definice uživatelských textů", u"TEXTY", [] { TEXTY(); });

    // &Zálohování
    p.onNewThread(u"Zálohování dat", u"Zalohovani_dat", maint::Zalohovani_dat);

    p.onNewThread(u"Obnova dat", u"Obnova_dat", maint::Obnova_dat);

    p.onNewThread(u"Reindexace dat", u"Reindexace_dat", maint::Reindexace_dat);

    p.onFrameThread(u"Rekonstrukce dat", u"Konverze_dat", maint::Konverze_dat);

    p.onNewThread(u"Převod dat", u"Prevod_dat", maint::Prevod_dat);

    // Ná&pověda
    // Použití nápovědy

    // Co je nového
}

} // namespace tvx::app
