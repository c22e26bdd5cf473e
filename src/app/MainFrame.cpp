#include "app/MainFrame.h"

#include "app/Procedures.h"
#include "app/Startup.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <QRegularExpression>
#include <map>
#include <vector>

namespace tvx::app {

using namespace tvx::win;

namespace {

struct Item {
    const char16_t* text; // nullptr: a separator line
    const char16_t* tip = u"";
    int key = KeyNone; // the function key that chooses the item
};

struct Menu {
    const char16_t* text;
    const char16_t* tip;
    std::vector<Item> items;
};

// The menu bar, in order. Texts are what the user reads, double blanks after the key included.
const std::vector<Menu>& menuBar()
{
    static const std::vector<Menu> menus = {
        {u"&Funkce",
         u"",
         {
             {u"F4  Adresář", u"Adresář dodavatelů a odběratelů", KeyF1 + 3},
             {u"F2  Paragony", u"Vytvoření paragonu", KeyF1 + 1},
             {u"F5  Fakturace", u"Prohlížení a definice vydaných faktur", KeyF1 + 4},
             {u"F6  Objednávky", u"Prohlížení a definice vydaných objednávek", KeyF1 + 5},
             {u"F7  Zakázky", u"Prohlížení a definice přijatých objednávek (zakázek)", KeyF1 + 6},
             {u"F8  Kalkulace", u"Prohlížení a definice kalkulací", KeyF1 + 7},
         }},
        {u"&Sklad",
         u"",
         {
             {u"F9  Sklad", u"Skladové karty, prohlížení a práce se skladem", KeyF1 + 8},
             {u"Příjem na sklad", u"Vystavení skladové příjemky"},
             {u"Výdej ze skladu", u"Výstavení skladové výdejky"},
         }},
        {u"Op&ravy",
         u"Příjem a výdej oprav",
         {
             {u"Příjem do opravy"},
             {u"Výdej z opravy"},
         }},
        {u"S&estavy",
         u"",
         {
             {u"Přehled faktur dle odběratele", u"Přehled vydaných faktur dle odběratele"},
             {u"Přehled faktur za období", u"Přehled vydaných faktur za určité období"},
             {nullptr},
             {u"Přehled výdejů na součástku",
              u"Vytiskne přehled výdejů ze skladu na danou součástku"},
             {u"Přehled příjmů na součástku",
              u"Vytiskne přehled příjmů na sklad na danou součástku"},
             {u"Stav skladu", u"Vytiskne stav zvoleného skladu"},
             {nullptr},
             {u"Export adresáře do MS EXCEL", u"Exportuje adresář do programu MS EXCEL"},
             {u"Export skladu do MS EXCEL", u"Exportuje sklad do programu MS EXCEL"},
         }},
        {u"&Nastavení",
         u"Nastavení programu",
         {
             {u"Nastavení tiskárny", u"Nastavení výstupní tiskárny"},
             {u"Nastavení programu", u"Definice uživatelského nastavení"},
             {nullptr},
             {u"Definice kategorií"},
             {u"Definice druhů"},
             {u"Definice měrných jednotek"},
             {u"Definice uživatelských textů"},
         }},
        {u"&Zálohování",
         u"Zálohování a obnova dat",
         {
             {u"Zálohování dat"},
             {u"Obnova dat"},
             {nullptr},
             {u"Reindexace dat", u"Reindexace datových souborů"},
             {u"Rekonstrukce dat", u"Rekonstrukce datových souborů"},
             {nullptr},
             {u"Převod dat", u"Převod dat do nového účetního roku"},
         }},
        {u"Ná&pověda",
         u"",
         {
             {u"Nápověda", u"Nápověda programu"},
             {u"Použití nápovědy", u"Jak používat nápovědu"},
             {u"Co je nového", u"Výpis změn v průběhu vývoje programu"},
             {nullptr},
             {u"O programu", u""},
         }},
        {u"&Konec / Odhlášení",
         u"",
         {
             {u"Odlášení uživatele", u"Odhlášení uživatele"},
             {nullptr},
             {u"&Konec programu", u"Konec programu"},
         }},
    };
    return menus;
}

// Toolbar buttons: tip, icon, and the menu item whose function they start.
struct Tool {
    const char16_t* tip;
    const char16_t* icon;
    const char16_t* item;
};

const std::vector<Tool>& toolBar()
{
    static const std::vector<Tool> tools = {
        {u"Adresář", u"AddressBook.ico", u"F4  Adresář"},
        {u"Fakturace", u"", u"F5  Fakturace"},
        {u"Objednávky", u"", u"F6  Objednávky"},
        {u"Zakázky", u"", u"F7  Zakázky"},
        {u"Kalkulace", u"", u"F8  Kalkulace"},
        {u"Sklad", u"", u"F9  Sklad"},
        {u"Nastavení programu", u"", u"Nastavení programu"},
        {u"Nápověda programu", u"help.ico", u"Nápověda"},
        {u"Konec programu", u"exit.ico", u"&Konec programu"},
    };
    return tools;
}

constexpr int FirstItemId = 100; // menu items are numbered from here in menu order
constexpr int FirstToolId = 300; // toolbar buttons from here

// The name of an item as a caption: without the function key in front and without '&'.
QString itemName(const QString& text)
{
    static const QRegularExpression keyPrefix(QStringLiteral("^F\\d+\\s+"));
    return QString(text).remove(keyPrefix).remove(u'&');
}

struct Frame {
    WindowDesc desc{WindowKind::Frame, QStringLiteral("TARVENIX")};
    std::map<int, const Item*> items; // by menu item and toolbar button id
    std::map<int, int> keys;          // function key -> menu item id
};

void describe(Frame& f)
{
    f.desc.icon(QString::fromUtf16(ProgramIcon))
        .help(QStringLiteral("Uvodem.htm"))
        .named(QString::fromUtf16(MainFrameName));
    std::map<QString, int> idOfText;
    int id = FirstItemId;
    for (const Menu& m : menuBar()) {
        MenuItem& sub = f.desc.menu.submenu(QString::fromUtf16(m.text), QString::fromUtf16(m.tip));
        for (const Item& item : m.items) {
            if (!item.text) {
                sub.separatorLine();
                continue;
            }
            const QString text = QString::fromUtf16(item.text);
            sub.item(id, text, QString::fromUtf16(item.tip));
            f.items[id] = &item;
            idOfText[text] = id;
            if (item.key != KeyNone) {
                f.keys[item.key] = id;
                f.desc.alert(item.key);
            }
            ++id;
        }
    }
    int toolId = FirstToolId;
    for (const Tool& t : toolBar()) {
        f.desc.tool(toolId, QString::fromUtf16(t.tip), QString::fromUtf16(t.icon));
        f.items[toolId] = f.items.at(idOfText.at(QString::fromUtf16(t.item)));
        ++toolId;
    }
}

// The frame's own functions, by item text. Every other item starts its registered procedure.
bool performOwn(Window& w, const QString& text)
{
    if (text == u"Nápověda") {
        Runtime::current().showHelp(QStringLiteral("uvodem.htm"));
    } else if (text == u"O programu") {
        message(QStringLiteral("TARVENIX|verze ") + QStringLiteral(TVX_VERSION), itemName(text),
                QStringLiteral("inform.ico"));
    } else if (text == u"&Konec programu") {
        w.post(EvCloseWindow);
    } else {
        return false;
    }
    return true;
}

void perform(Window& w, const Item& item)
{
    const QString text = QString::fromUtf16(item.text);
    if (performOwn(w, text) || Procedures::program().run(text))
        return;
    message(QStringLiteral("Tato funkce zatím není k dispozici."), itemName(text),
            QStringLiteral("inform.ico"));
}

} // namespace

void Programove_okno()
{
    Frame f;
    describe(f);
    Window w(f.desc);
    w.open();
    while (w.next()) {
        int id = 0;
        if (w.event() == EvAccepted) {
            id = w.field();
        } else if (w.event() == EvAlertKey) {
            // A function key chooses its menu item only while the item can be chosen.
            const auto key = f.keys.find(w.keyCode());
            if (key != f.keys.end() && w.prop(key->second, Prop::Enabled) != u"0")
                id = key->second;
        }
        if (const auto item = f.items.find(id); item != f.items.end())
            perform(w, *item->second);
    }
}

} // namespace tvx::app
