/*
 * Sets up the process-wide services that procedure threads draw on: message boxes, table-driven
 * file managers, the busy-cursor hook and the Czech runtime texts. installRuntimeTexts can also be
 * called on its own to install just the texts.
 */
#include "app/ProcedureServices.h"

#include "data/RelationManager.h"
#include "data/definitions/DefinedFileManager.h"
#include "runtime/files/Errors.h"
#include "runtime/window/Runtime.h"
#include "ui/WindowMessages.h"

#include <QString>
#include <map>

namespace tvx::app {

namespace {

// The texts users see for the runtime's error codes: the program's own wording, all in Czech.
std::map<int, QString> czechErrorTexts()
{
    // One row per runtime error code. The table is turned into a fresh map on each call.
    struct Row {
        int code;
        const char* text;
    };
    // clang-format off
    static constexpr Row rows[] = {
        {2, "Soubor nenalezen"},
        {3, "Cesta nebyla nalezena"},
        {4, "Příliš mnoho otevřených souborů"},
        {5, "Přístup odepřen"},
        {7, "Chyba v přístupu k paměti"},
        {8, "Nedostatek volné paměti"},
        {15, "Chybný disk"},
        {30, "Položka nebyla nalezena"},
        {32, "Soubor je již uzamčen"},
        {33, "Záznam není přístupný"},
        {35, "Záznam nebyl nalezen"},
        {36, "Poškozený datový soubor"},
        {37, "Soubor není otevřen"},
        {38, "Špatná hlavička souboru"},
        {40, "Vytvářím duplicitní klíč"},
        {43, "Záznam drží jiná stanice"},
        {45, "Chybný název souboru"},
        {46, "Indexy souboru musí být rekonstruovány"},
        {47, "Soubor neodpovídá deklaraci"},
        {48, "Transakci nelze zaznamenat"},
        {52, "Soubor je již otevřen"},
        {54, "Soubor nelze vytvořit"},
        {55, "Soubor musí být sdílen"},
        {56, "Transakce již probíhá"},
        {57, "Chybný soubor poznámek"},
        {63, "Vyžadován exklusivní přístup"},
        {64, "Chyba sdílení"},
        {65, "Transakci nelze vrátit"},
        {73, "Chybí soubor poznámek"},
        {75, "Chybný popis typu pole"},
        {76, "Chybný popis indexu"},
        {77, "Nemohu přečíst index"},
        {78, "Chybný počet parametrů"},
        {79, "Nepodporovaný typ dat v souboru"},
        {80, "Funkce není podporována"},
        {89, "Záznam byl již změněn jinou stanicí"},
        {90, "Chyba souborového systému"},
        {91, "Žádná transakce neprobíhá"},
        {92, "Probíhá reindexace"},
        {93, "Reindexace stornována"},
        {97, "Chyba datového proudu"},
        {100, "Chyba spouště"},
    };
    // clang-format on
    std::map<int, QString> texts;
    // emplace keeps the first text if a code appeared twice. Codes absent from the table get no
    // Czech text from this map.
    for (const Row& r : rows)
        texts.emplace(r.code, QString::fromUtf8(r.text));
    return texts;
}

} // namespace

// Called by the start-up initialisation hook in Shell.cpp after the recovery and upgrade steps,
// whatever their outcome, and ahead of the main frame.
void prepareProcedureServices()
{
    ui::useWindowMessageBoxes();
    registerDefinedFileManagers();
    // Long cascades of the relation manager show the wait cursor over their thread's windows.
    RelationManager::SetBusyCursorHook(&win::setBusyCursor);
    // installRuntimeTexts is also public; here it completes the one-time set-up.
    installRuntimeTexts();
}

void installRuntimeTexts()
{
    // The whole map is built and handed to the record-file runtime in one call.
    fileerrors::installTexts(czechErrorTexts());
    // The button labels are passed as one comma-separated text of eight labels.
    win::Runtime::setButtonLabels(
        QStringLiteral("OK,&Ano,&Ne,&Přeruš,&Znovu,&Ignoruj,&Storno,&Pomoc"));
}

} // namespace tvx::app
