#include "app/MainFrame.h"

#include "app/Company.h"
#include "app/Inicialize.h"
#include "app/Login.h"
#include "app/Procedures.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/settings/Globals.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <QRegularExpression>
#include <map>
#include <optional>
#include <vector>

namespace tvx::app {

using namespace tvx::win;

namespace {

using Access = std::optional<Right>; // nullopt: anyone may choose it, even before a login

struct Item {
    const char16_t* text; // nullptr: a separator line
    const char16_t* tip = u"";
    const char16_t* icon = u""; // a standard icon name of the freedesktop themes
    int key = KeyNone;          // the function key that chooses the item
    Access access = std::nullopt;
    bool ownAccess = false; // the item has a right of its own, else its menu's
};

// An item that needs a right of its own.
Item needs(Right r, Item i)
{
    i.access = r;
    i.ownAccess = true;
    return i;
}

struct Menu {
    const char16_t* text;
    const char16_t* tip;
    Access access; // the right its items need unless they name their own
    std::vector<Item> items;
};

// The menu bar, in order. Texts are what the user reads, double blanks after the key included.
const std::vector<Menu>& menuBar()
{
    static const std::vector<Menu> menus = {
        {u"&Funkce",
         u"",
         Right::Always,
         {
             {u"F4  Adresář", u"Adresář dodavatelů a odběratelů", u"x-office-address-book",
              KeyF1 + 3},
             needs(Right::Invoices,
                   {u"F2  Paragony", u"Vytvoření paragonu", u"document-new", KeyF1 + 1}),
             needs(Right::Invoices, {u"F5  Fakturace", u"Prohlížení a definice vydaných faktur",
                                     u"x-office-document", KeyF1 + 4}),
             needs(Right::Orders, {u"F6  Objednávky", u"Prohlížení a definice vydaných objednávek",
                                   u"mail-send", KeyF1 + 5}),
             needs(Right::Jobs,
                   {u"F7  Zakázky", u"Prohlížení a definice přijatých objednávek (zakázek)",
                    u"mail-receive", KeyF1 + 6}),
             needs(Right::Costing, {u"F8  Kalkulace", u"Prohlížení a definice kalkulací",
                                    u"accessories-calculator", KeyF1 + 7}),
         }},
        {u"&Sklad",
         u"",
         Right::Stock,
         {
             {u"F9  Sklad", u"Skladové karty, prohlížení a práce se skladem", u"package-x-generic",
              KeyF1 + 8},
             {u"Příjem na sklad", u"Vystavení skladové příjemky", u"list-add"},
             {u"Výdej ze skladu", u"Vystavení skladové výdejky", u"list-remove"},
         }},
        {u"Op&ravy",
         u"Příjem a výdej oprav",
         Right::Repairs,
         {
             {u"Příjem do opravy", u"", u"go-down"},
             {u"Výdej z opravy", u"", u"go-up"},
         }},
        {u"S&estavy",
         u"",
         Right::Always,
         {
             needs(Right::Invoices, {u"Přehled faktur dle odběratele",
                                     u"Přehled vydaných faktur dle odběratele", u"document-print"}),
             needs(Right::Invoices,
                   {u"Přehled faktur za období", u"Přehled vydaných faktur za určité období",
                    u"document-print"}),
             {nullptr},
             needs(Right::Stock,
                   {u"Přehled výdejů na součástku",
                    u"Vytiskne přehled výdejů ze skladu na danou součástku", u"document-print"}),
             needs(Right::Stock,
                   {u"Přehled příjmů na součástku",
                    u"Vytiskne přehled příjmů na sklad na danou součástku", u"document-print"}),
             needs(Right::Stock,
                   {u"Stav skladu", u"Vytiskne stav zvoleného skladu", u"document-print"}),
             {nullptr},
             {u"Export adresáře do MS EXCEL", u"Exportuje adresář do programu MS EXCEL",
              u"x-office-spreadsheet"},
             {u"Export skladu do MS EXCEL", u"Exportuje sklad do programu MS EXCEL",
              u"x-office-spreadsheet"},
         }},
        {u"&Nastavení",
         u"Nastavení programu",
         Right::Settings,
         {
             {u"Nastavení tiskárny", u"Nastavení výstupní tiskárny", u"printer"},
             {u"Nastavení programu", u"Definice uživatelského nastavení", u"preferences-system"},
             {nullptr},
             {u"Definice kategorií", u"", u"document-properties"},
             {u"Definice druhů", u"", u"document-properties"},
             {u"Definice měrných jednotek", u"", u"document-properties"},
             {u"Definice uživatelských textů", u"", u"document-properties"},
         }},
        {u"&Zálohování",
         u"Zálohování a obnova dat",
         Right::Settings,
         {
             {u"Zálohování dat", u"", u"document-save"},
             {u"Obnova dat", u"", u"document-revert"},
             {nullptr},
             {u"Reindexace dat", u"Reindexace datových souborů", u"view-refresh"},
             {u"Rekonstrukce dat", u"Rekonstrukce datových souborů", u"system-run"},
             {nullptr},
             {u"Převod dat", u"Převod dat do nového účetního roku", u"go-next"},
         }},
        {u"Ná&pověda",
         u"",
         std::nullopt,
         {
             {u"Nápověda", u"Nápověda programu", u"help-contents"},
             {u"Použití nápovědy", u"Jak používat nápovědu", u"help-faq"},
             {u"Co je nového", u"Výpis změn v průběhu vývoje programu", u"dialog-information"},
             {nullptr},
             {u"O programu", u"", u"help-about"},
         }},
        {u"&Konec / Odhlášení",
         u"",
         std::nullopt,
         {
             {u"Odhlášení uživatele", u"Odhlášení uživatele", u"system-log-out"},
             {nullptr},
             {u"&Konec programu", u"Konec programu", u"application-exit"},
         }},
    };
    return menus;
}

// Toolbar buttons: tip (also the text under the icon), icon, the menu item whose function
// they start, and the right they need.
struct Tool {
    const char16_t* tip;
    const char16_t* icon;
    const char16_t* item;
    Access access;
};

const std::vector<Tool>& toolBar()
{
    static const std::vector<Tool> tools = {
        {u"Adresář", u"x-office-address-book", u"F4  Adresář", Right::Always},
        {u"Fakturace", u"x-office-document", u"F5  Fakturace", Right::Invoices},
        {u"Objednávky", u"mail-send", u"F6  Objednávky", Right::Orders},
        {u"Zakázky", u"mail-receive", u"F7  Zakázky", Right::Jobs},
        {u"Kalkulace", u"accessories-calculator", u"F8  Kalkulace", Right::Costing},
        {u"Sklad", u"package-x-generic", u"F9  Sklad", Right::Stock},
        {u"Nastavení programu", u"preferences-system", u"Nastavení programu", Right::Settings},
        {u"Nápověda programu", u"help-contents", u"Nápověda", std::nullopt},
        {u"Konec programu", u"application-exit", u"&Konec programu", std::nullopt},
    };
    return tools;
}

constexpr int FirstItemId = 100; // menu items are numbered from here in menu order
constexpr int FirstToolId = 300; // toolbar buttons from here
constexpr int CaptionWidth = 200;

// The name of an item as a caption: without the function key in front and without '&'.
QString itemName(const QString& text)
{
    static const QRegularExpression keyPrefix(QStringLiteral("^F\\d+\\s+"));
    return QString(text).remove(keyPrefix).remove(u'&');
}

QString twoDigits(int year)
{
    return QStringLiteral("%1").arg(year, 2, 10, QLatin1Char('0'));
}

// A small window with texts and one button that closes it, on the calling thread.
void showNotice(const QString& caption, const QString& icon, const QStringList& lines,
                const QString& button, const QString& help = {})
{
    constexpr int CloseButton = 1;
    WindowDesc d(WindowKind::Dialog, caption);
    d.icon(icon).help(help);
    int id = CloseButton;
    for (const QString& line : lines)
        d.staticText(++id, line);
    d.button(CloseButton, button).isDefault();
    Window w(d);
    w.open();
    while (w.next())
        if (w.event() == EvAccepted && w.field() == CloseButton)
            w.close();
}

void welcome()
{
    showNotice(QStringLiteral("Vítejte v programu TARVENIX"), QStringLiteral("Tarvenix.ico"),
               {QStringLiteral("Program TARVENIX vede adresář odběratelů a dodavatelů, skladové "
                               "karty ve více skladech, příjemky, výdejky, faktury a kalkulace."),
                QStringLiteral("Data jsou právě připravena. Přihlaste se jako uživatel "
                               "\"Spravce\" s prázdným heslem a v nabídce Nastavení vyplňte "
                               "údaje o své firmě."),
                QStringLiteral("Nápovědu k oknu otevře klávesa F1 nebo tlačítko Nápověda.")},
               QStringLiteral("Pokračovat"), QStringLiteral("vitejte.htm"));
}

void about()
{
    showNotice(QStringLiteral("O programu"), QStringLiteral("Tarvenix.ico"),
               {QStringLiteral("TARVENIX"),
                QStringLiteral("verze ") + QString::fromUtf16(ProgramVersion),
                QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
                QStringLiteral("SQLite ") + QString::fromStdString(sqliteVersion())},
               QStringLiteral("OK"));
}

class Frame {
public:
    Frame() : window_(describe()) {}

    void run()
    {
        window_.open();
        applyRights(); // nobody is logged in yet: only help and exit can be chosen
        while (window_.next()) {
            switch (window_.event()) {
            case EvOpenWindow:
                if (session().freshInstallation()) {
                    session().setFreshInstallation(false);
                    welcome();
                }
                if (!logIn())
                    return;
                break;
            case EvAccepted:
                choose(window_.field());
                break;
            case EvCloseWindow:
                // Quitting closes the user's windows first, each as if he closed it; one he
                // keeps open keeps the program running.
                if (!closeOthers(QStringLiteral("Konec programu"),
                                 QStringLiteral("Program nebyl ukončen")))
                    window_.cycle();
                break;
            case EvAlertKey:
                if (const auto key = keys_.find(window_.keyCode()); key != keys_.end())
                    choose(key->second);
                break;
            default:
                break;
            }
            if (ending_)
                return;
        }
    }

private:
    struct Choice {
        const Item* item;
        Access access;
    };

    WindowDesc describe()
    {
        WindowDesc d(WindowKind::Frame, QStringLiteral("TARVENIX"));
        d.icon(QString::fromUtf16(ProgramIcon))
            .help(QStringLiteral("Uvodem.htm"))
            .named(QString::fromUtf16(MainFrameName));
        std::map<QString, int> idOfText;
        int id = FirstItemId;
        for (const Menu& m : menuBar()) {
            MenuItem& sub = d.menu.submenu(QString::fromUtf16(m.text), QString::fromUtf16(m.tip));
            for (const Item& item : m.items) {
                if (!item.text) {
                    sub.separatorLine();
                    continue;
                }
                const QString text = QString::fromUtf16(item.text);
                sub.item(id, text, QString::fromUtf16(item.tip)).icon =
                    QString::fromUtf16(item.icon);
                choices_[id] = {&item, item.ownAccess ? item.access : m.access};
                idOfText[text] = id;
                if (item.key != KeyNone) {
                    keys_[item.key] = id;
                    d.alert(item.key);
                }
                ++id;
            }
        }
        int toolId = FirstToolId;
        for (const Tool& t : toolBar()) {
            d.tool(toolId, QString::fromUtf16(t.tip), QString::fromUtf16(t.icon));
            choices_[toolId] = {choices_.at(idOfText.at(QString::fromUtf16(t.item))).item,
                                t.access};
            ++toolId;
        }
        return d;
    }

    static bool allowed(const Access& access) { return !access || session().granted(*access); }

    // Enables what the logged-in user may choose and disables the rest.
    void applyRights()
    {
        for (const auto& [id, c] : choices_)
            window_.enable(id, allowed(c.access));
    }

    void choose(int id)
    {
        const auto c = choices_.find(id);
        // A function key reaches here also for an item the user may not choose.
        if (c == choices_.end() || !allowed(c->second.access))
            return;
        perform(QString::fromUtf16(c->second.item->text));
    }

    // The frame's own functions, by item text; every other item starts its registered
    // procedure or says that it is not in the program yet.
    void perform(const QString& text)
    {
        if (text == u"Nápověda") {
            Runtime::current().showHelp(QStringLiteral("uvodem.htm"));
        } else if (text == u"Použití nápovědy") {
            Runtime::current().showHelp(QStringLiteral("napoveda.htm"));
        } else if (text == u"O programu") {
            about();
        } else if (text == u"Odhlášení uživatele") {
            logOut();
        } else if (text == u"&Konec programu") {
            window_.post(EvCloseWindow);
        } else if (!Procedures::program().run(text)) {
            message(QStringLiteral("Tato funkce zatím není k dispozici."), itemName(text),
                    QStringLiteral("inform.ico"));
        } else {
            showLogin(); // a procedure on this thread may have renamed the firm
        }
    }

    // Runs the login and shows what the user may do. False when the program is to end.
    bool logIn()
    {
        if (!Login()) {
            ending_ = true;
            return false;
        }
        applyRights();
        showLogin();
        return true;
    }

    // The user who leaves takes his windows with him: each closes as if he closed it, asking
    // about unsaved changes first. A window he keeps open keeps him logged in.
    void logOut()
    {
        if (!closeOthers(QStringLiteral("Odhlášení uživatele"),
                         QStringLiteral("Odhlášení se neprovedlo")))
            return;
        session().withdrawAll();
        applyRights();
        window_.display();
        logIn();
    }

    // Closes the windows of every other procedure, each as if the user closed it. When he keeps
    // one open, says that `what` did not happen and why, and returns false.
    static bool closeOthers(const QString& caption, const QString& what)
    {
        if (Runtime::current().closeOtherThreads())
            return true;
        message(what + QStringLiteral(", protože některé okno zůstalo otevřené.|Dokončete nebo "
                                      "zavřete rozpracovanou práci a akci opakujte."),
                caption, QStringLiteral("inform.ico"));
        return false;
    }

    void showLogin()
    {
        const QString year = twoDigits(glo().Ucetni_rok);
        const QString caption = QStringLiteral("TARVENIX [") + company().Jmeno.clipped() +
                                QStringLiteral(", přihlášený uživatel: ") +
                                glo().Prihlaseny_uzivatel.clipped() +
                                QStringLiteral(", účetní rok: 20") + year + u']';
        window_.setCaption(caption.left(CaptionWidth));
        window_.setProp(0, Prop::Status,
                        QStringLiteral("Firma: ") + company().Jmeno.clipped() +
                            QStringLiteral("   Uživatel: ") + glo().Prihlaseny_uzivatel.clipped() +
                            QStringLiteral("   Účetní rok: 20") + year +
                            QStringLiteral("   Sklad: ") + glo().Zvoleny_sklad.clipped() + u' ' +
                            glo().Popis_skladu.clipped());
    }

    // Filled by describe(), so declared before the window.
    std::map<int, Choice> choices_; // by menu item and toolbar button id
    std::map<int, int> keys_;       // function key -> menu item id
    Window window_;
    bool ending_ = false;
};

} // namespace

void Programove_okno()
{
    Frame().run();
}

void runProgram(Pace pace)
{
    if (Inicialize(pace))
        Programove_okno();
}

} // namespace tvx::app
