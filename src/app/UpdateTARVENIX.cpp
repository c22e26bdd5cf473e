// The company settings form: one window with a tab per subject. The firm's record is edited in
// a copy (CompanySettings) and written only when OK finds everything in order; the warehouse
// and user tabs are lists over their own files, whose forms save each record themselves.
#include "app/CodeLists.h"
#include "app/Company.h"
#include "app/CompanySettings.h"
#include "app/CompanySettingsForm.h"
#include "app/Session.h"
#include "data/definitions/Relations.h"
#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "runtime/files/Errors.h"
#include "runtime/files/View.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/ThreadContext.h"
#include "ui/Access.h"
#include "ui/BrowseManager.h"
#include "ui/CheckFileError.h"
#include "ui/WindowManager.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <array>
#include <functional>
#include <map>
#include <memory>

namespace tvx::app {

namespace {

using dict::FileId;

// Init pushes this name onto the error handler's procedure stack and the thread's procedure list,
// and Kill pops it from both; describe also gives it to the window as its name.
const QString ProcedureName = QStringLiteral("UpdateTARVENIX");

// The longest logo file name the company record holds.
constexpr int LogoWidth = 64;

// A list of another file's records on a tab of the form, with its record buttons; the
// records are added, changed and deleted by the file's own form (procedure `number`).
struct EmbeddedList {
    // The relation manager of file `id` is bound once. `key` names the key that openList turns
    // into the list's sort order. `number` is what RunProcedure compares to choose the record
    // form.
    EmbeddedList(FileId id, const char* key, int number)
        : Relations(relationManager(id)), Key(key), Number(number)
    {
    }

    // Opened, closed and given to the browse manager in openList and Kill; the reference needs the
    // manager to outlive the form.
    RelationManager& Relations;
    const char* Key; // the list's order
    int Number;
    // A view over the list's own file, created only when openList has opened the related files.
    std::unique_ptr<View> Rows;
    ui::BrowseManager Browse;
    // The list control's id. openList assigns it with NewId before describe runs, and listTab
    // places the list under that id.
    int List = 0;
    // Set as soon as OpenRelated succeeds, so Kill closes exactly the lists that were opened, even
    // when the later Setup failed.
    bool Opened = false;
};

// A day of 0 marks a VAT period with no start and shows as "od počátku". Any other day is
// formatted with the @d17 picture and trimmed.
QString dayText(std::int32_t day)
{
    return day == 0 ? QStringLiteral("od počátku")
                    : Picture::cached(QStringLiteral("@d17"))->format(Decimal(day)).trimmed();
}

// Builds its window from the company record held in Settings_ and from two embedded lists. It
// edits that copy through control bindings and writes it in save.
class SettingsForm : public ui::WindowManager {
public:
    // Procedure 1 is the warehouse form and 2 the user form; RunProcedure dispatches on these
    // numbers.
    SettingsForm()
        : Warehouses_(FileId::SKLADY_DAT, "KeyKod", 1), Users_(FileId::USER_DAT, "KeyJmeno", 2)
    {
    }

    int Init() override
    {
        // The name is pushed first, so an error while loading the settings is reported under this
        // procedure. NamePushed_ lets Kill pop it even when Init returns early.
        Errors->PushProcedureName(ProcedureName);
        win::ThreadContext::current().procedures.append(ProcedureName);
        NamePushed_ = true;
        WindowManager::Init();
        // The settings must be loaded before the window opens, because every binding reads
        // Settings_. On failure the file error for TARVENIX.TPS is shown and Init returns 1.
        if (const int rc = loadCompanySettings(Settings_); rc != 0) {
            ui::CheckFileError(QStringLiteral("TARVENIX.TPS"), QStringLiteral("STOP.ICO"));
            return 1;
        }
        // The preview flag is copied into the form; the check box edits only this copy until
        // takeIntoProgram writes it back.
        Preview_ = glo().Nahled_pred_tiskem != 0;
        // Both lists are opened before describe, because openList assigns the list ids that
        // listTab then uses.
        if (!openList(Warehouses_) || !openList(Users_))
            return 1;
        OpenWindow(describe());
        // The cursor starts in the firm's name. controlOf gives 0 if the field was never bound.
        FirstField = controlOf("JMENO");
        // Both calls fill controls of the open window, so they must follow OpenWindow.
        showRates();
        showLogo();
        return 0;
    }

    int Kill() override
    {
        // The base Kill runs first; then the related files are closed and the procedure name is
        // popped. The flags make a repeated Kill do nothing more.
        const int result = WindowManager::Kill();
        for (EmbeddedList* l : {&Warehouses_, &Users_})
            if (l->Opened) {
                l->Relations.CloseRelated();
                l->Opened = false;
            }
        if (NamePushed_) {
            Errors->PopProcedureName();
            win::ThreadContext::current().procedures.removeLast();
            NamePushed_ = false;
        }
        return result;
    }

    int RunProcedure(int number, int request) override
    {
        // The request (insert, change or delete) is passed to the record form through the global
        // request and reset right after, so no later form sees it. An unknown procedure number
        // answers RequestCancelled.
        ui::GlobalRequest() = request;
        const int response = number == Warehouses_.Number ? UpdateSKLADY()
                             : number == Users_.Number    ? UpdateUSER()
                                                          : ui::RequestCancelled;
        ui::GlobalRequest() = ui::NoRequest;
        return response;
    }

    int TakeAccepted() override
    {
        // OK is handled here rather than by a registered response, so that accepting all fields
        // can end in TakeCompleted. Every other control falls through to the base class after its
        // own handling.
        const int c = Field();
        if (c == Ok_) {
            W().acceptAll(); // its end is EvCompleted: TakeCompleted saves
            return ui::TakeConsumed;
        }
        if (c == LogoButton_)
            chooseLogo();
        else if (c == controlOf("LOGO"))
            showLogo();
        else if (c == AddRates_)
            addRates();
        else if (c == RemoveRates_)
            removeRates();
        else if (c == TextChoice_)
            W().display(TextBox_);
        else if (c == UserText_)
            insertUserText(Texts[Text_].second);
        return WindowManager::TakeAccepted();
    }

    // A tab that holds a list puts the cursor into the list, so that the keys move in it.
    int TakeNewSelection() override
    {
        // Tabs are numbered from 1 in the order describe adds them: Firma 1 up to Uživatelé 7.
        // Choosing tab 5, for example, selects the VAT rates list.
        if (Field() == Sheet_) {
            const int chosen = W().choice(Sheet_);
            for (int list : {RatesList_, Warehouses_.List, Users_.List})
                if (tabOf(list) == chosen)
                    W().select(list);
        }
        return WindowManager::TakeNewSelection();
    }

    int TakeCompleted() override
    {
        // The response is set only after a successful save; in both cases the event is consumed
        // here.
        if (save())
            SetResponse(ui::RequestCompleted);
        return ui::TakeConsumed;
    }

private:
    // ---- The window --------------------------------------------------------------------------

    win::WindowDesc describe()
    {
        win::WindowDesc d(win::WindowKind::MdiChild, QStringLiteral("Nastavení programu"));
        d.icon(QStringLiteral("Settings.ico")).help(QStringLiteral("UpdateTARVENIX.htm"));
        d.named(ProcedureName);
        // Sheet_ gets its id inside the call, because tabOf, refuse and TakeNewSelection all find
        // the tabs through it.
        win::ControlDesc& sheet = d.sheet(Sheet_ = NewId());
        firmTab(sheet.tab(NewId(), QStringLiteral("Firma")));
        textsTab(sheet.tab(NewId(), QStringLiteral("Texty")));
        ratesTab(sheet.tab(NewId(), QStringLiteral("Kurzy a zaokrouhlení")));
        printTab(sheet.tab(NewId(), QStringLiteral("Tisk a moduly")));
        vatTab(sheet.tab(NewId(), QStringLiteral("Sazby DPH")));
        // listTab places the list under Warehouses_.List, which openList set before describe runs.
        listTab(sheet.tab(NewId(), QStringLiteral("Sklady")), Warehouses_,
                {{QStringLiteral("Kód"), "SKD:KOD", QStringLiteral("@s2")},
                 {QStringLiteral("Název"), "SKD:NAZEV", QStringLiteral("@s20")},
                 {QStringLiteral("Popis"), "SKD:POPIS", QStringLiteral("@s40")}},
                {QStringLiteral("Nový sklad"), QStringLiteral("Změnit sklad"),
                 QStringLiteral("Smazat sklad")});
        listTab(sheet.tab(NewId(), QStringLiteral("Uživatelé")), Users_,
                {{QStringLiteral("Jméno"), "USR:JMENO", QStringLiteral("@s20")},
                 {QStringLiteral("Funkce"), "USR:FUNKCE", QStringLiteral("@s40")},
                 {QStringLiteral("Kód"), "USR:KOD", QStringLiteral("@n4")}},
                {QStringLiteral("Nový uživatel"), QStringLiteral("Změnit uživatele"),
                 QStringLiteral("Smazat uživatele")});
        // OK is not registered with AddButton, so its press reaches TakeAccepted; Storno is
        // registered with RequestCancelled as its response.
        Ok_ = d.button(NewId(), QStringLiteral("OK"))
                  .withTip(QStringLiteral("Zkontroluje a uloží nastavení a zavře okno"))
                  .isDefault()
                  .id;
        const int cancel = d.button(NewId(), QStringLiteral("Storno"))
                               .withTip(QStringLiteral("Zavře okno bez uložení nastavení"))
                               .id;
        AddButton(cancel, ui::RequestCancelled);
        AddHelpButton(d.button(NewId(), QStringLiteral("Nápověda")).id);
        return d;
    }

    // char16_t literals allow the u"..." brace lists in firmTab; they become QString in entries.
    struct FieldRow {
        const char16_t* prompt;
        const char* field;
        const char16_t* picture;
    };

    // Each row becomes an entry in `group`, bound through bindField to the company field that has
    // the row's name.
    void entries(win::ControlDesc& group, std::initializer_list<FieldRow> rows)
    {
        for (const FieldRow& r : rows)
            bindField(
                group.entry(NewId(), QString::fromUtf16(r.prompt), QString::fromUtf16(r.picture)),
                r.field);
    }

    void firmTab(win::ControlDesc& t)
    {
        // The firm and its connections side by side, the logo below them.
        win::ControlDesc& columns = t.group(NewId(), QString()).flag(win::FlagColumns);
        // Both groups are children of one group flagged as columns, which puts them side by side.
        entries(columns.group(NewId(), QStringLiteral("Firma")),
                {{u"Název firmy:", "JMENO", u"@s60"},
                 {u"Řádek pod názvem:", "VETA", u"@s40"},
                 {u"Poznámka:", "POZNAMKA", u"@s80"},
                 {u"Ulice:", "ULICE", u"@s50"},
                 {u"Město:", "MESTO", u"@s30"},
                 {u"PSČ:", "PSC", u"@s6"},
                 {u"Stát:", "STAT", u"@s30"},
                 {u"IČO:", "ICO", u"@s15"},
                 {u"DIČ:", "DIC", u"@s20"}});
        entries(columns.group(NewId(), QStringLiteral("Spojení")),
                {{u"Telefon 1:", "TELEFON1", u"@s20"},
                 {u"Telefon 2:", "TELEFON2", u"@s20"},
                 {u"Fax:", "FAX", u"@s20"},
                 {u"Mobil:", "MOBIL", u"@s20"},
                 {u"E-mail:", "E_MAIL", u"@s30"},
                 {u"WWW:", "WWW", u"@s50"},
                 {u"Banka:", "BANKA", u"@s50"},
                 {u"Číslo účtu:", "CISLO_UCTU", u"@s20"}});
        // The logo group holds the name entry, the file chooser button and the image that showLogo
        // fills.
        win::ControlDesc& logo = t.group(NewId(), QStringLiteral("Logo na dokladech"));
        entries(logo, {{u"Logo (obrázek):", "LOGO", u"@s64"}});
        LogoButton_ = logo.button(NewId(), QStringLiteral("Vybrat logo..."))
                          .withTip(QStringLiteral("Vybere soubor s obrázkem loga"))
                          .id;
        LogoImage_ = logo.image(NewId(), QString()).id;
    }

    // The document texts, by their names in the drop list.
    static constexpr std::pair<const char16_t*, const char*> Texts[] = {
        {u"Úvodní text faktury", "FAK_TEXT_FAKTURY"},  {u"Dodatek faktury", "FAK_DODATEK"},
        {u"Text dodacího listu", "FAK_TEXT_DZLIST"},   {u"Úvodní text objednávky", "OBJ_TEXT"},
        {u"Závěrečný text objednávky", "OBJ_DODATEK"}, {u"Závěrečný text výdejky", "VYD_DODATEK"},
    };

    // One text box shows the text chosen in the drop list above it, so that six long texts
    // fit one tab.
    void textsTab(win::ControlDesc& t)
    {
        // The names are appended in Texts' order, so a drop list position matches the index that
        // takeText stores in Text_.
        QStringList names;
        for (const auto& [name, field] : Texts)
            names.append(QString::fromUtf16(name));
        // Reading gives the name of the current text; writing stores its index through takeText,
        // which rejects a name not in Texts.
        TextChoice_ = t.dropList(NewId(), QStringLiteral("Text:"), names)
                          .bind({[this] { return QString::fromUtf16(Texts[Text_].first); },
                                 [this](const QString& name) { return takeText(name); }})
                          .id;
        // The box reads and writes whichever company field Texts[Text_] names, so one control
        // serves all six texts.
        TextBox_ = t.textBox(NewId(), QStringLiteral("Znění:"))
                       .bind({[this] { return company()[Texts[Text_].second].toText(); },
                              [this](const QString& text) {
                                  // A write counts as accepted only when the field reports
                                  // FieldStatus::Ok.
                                  return company()[Texts[Text_].second].setText(text) ==
                                         dict::FieldStatus::Ok;
                              }})
                       .id;
        // Every text field maps to the one text box, so controlOf on any of them, from
        // insertUserText or refuse, reaches that box.
        for (const auto& [name, field] : Texts)
            Controls_[field] = TextBox_;
        UserText_ = t.button(NewId(), QStringLiteral("Vložit uživatelský text"))
                        .withTip(QStringLiteral("Nahradí zvolený text uživatelským textem"))
                        .id;
    }

    bool takeText(const QString& name)
    {
        // A linear search by display name; the first match sets Text_.
        for (int i = 0; i < int(std::size(Texts)); ++i)
            if (name == QString::fromUtf16(Texts[i].first)) {
                Text_ = i;
                return true;
            }
        return false;
    }

    void ratesTab(win::ControlDesc& t)
    {
        bindField(t.entry(NewId(), QStringLiteral("Kurz Kč za 1 USD:"), QStringLiteral("@n10_`2")),
                  "KURZ_USD");
        bindField(t.entry(NewId(), QStringLiteral("Kurz Kč za 1 EUR:"), QStringLiteral("@n10_`2")),
                  "KURZ_EUR");
        // Payment terms are limited by the spin control to 0 to 255 days.
        bindField(t.spin(NewId(), QStringLiteral("Splatnost faktur (dní):"), 0, 255), "SPLATNOST");
        QStringList modes;
        for (const char16_t* label : RoundingLabels)
            modes.append(QString::fromUtf16(label));
        // Rounding is held in Settings_.Rounding as an index into RoundingLabels, not in a company
        // field, so it gets its own binding and its control id for refuse.
        Rounding_ = t.dropList(NewId(), QStringLiteral("Zaokrouhlování faktur:"), modes)
                        .bind({[this] { return QString::fromUtf16(RoundingLabels[mode()]); },
                               [this](const QString& text) { return takeMode(text); }})
                        .id;
        t.entry(NewId(), QStringLiteral("Účetní rok:"), QStringLiteral("@s4"))
            .bind({[] {
                       // Shows the logged-in two-digit year padded to two digits after "20": 5
                       // gives "2005". The write accepts and ignores any text, since the entry is
                       // read-only.
                       return QStringLiteral("20%1").arg(int(glo().Ucetni_rok), 2, 10,
                                                         QLatin1Char('0'));
                   },
                   [](const QString&) { return true; }})
            .readOnly()
            .withTip(QStringLiteral("Účetní rok se volí při přihlášení"));
    }

    void printTab(win::ControlDesc& t)
    {
        bindField(t.check(NewId(), QStringLiteral("Výběr tiskárny před tiskem"))
                      .withTip(QStringLiteral("Otevře okno pro výběr a nastavení tiskárny "
                                              "před tiskem")),
                  "TISKARNA");
        // Preview_ belongs to the form, not the company record, and reaches the program only
        // through takeIntoProgram.
        t.check(NewId(), QStringLiteral("Náhled před tiskem"))
            .withTip(QStringLiteral("Před tiskem zobrazí náhled"))
            .use(Preview_);
        win::ControlDesc& g = t.group(NewId(), QStringLiteral("Moduly programu"));
        // Each module switch is a check box bound to a company field of its own.
        static constexpr std::pair<const char16_t*, const char*> modules[] = {
            {u"Fakturace", "MOD_FAKT"}, {u"Objednávky", "MOD_OBJ"}, {u"Zakázky", "MOD_ZAK"},
            {u"Kalkulace", "MOD_KALK"}, {u"Opravy", "MOD_OPR"},
        };
        for (const auto& [label, field] : modules)
            bindField(g.check(NewId(), QString::fromUtf16(label)), field);
    }

    void vatTab(win::ControlDesc& t)
    {
        // Shows Settings_.Rates, one row per period, with column widths of 12, 14 and 14.
        RatesList_ = t.list(NewId(), {{QStringLiteral("Platí od"), QStringLiteral("@d17"), 12},
                                      {QStringLiteral("Základní sazba"), QStringLiteral("@n3"), 14},
                                      {QStringLiteral("Snížená sazba"), QStringLiteral("@n3"), 14}})
                         .id;
        win::ControlDesc& g = t.group(NewId(), QStringLiteral("Nová dvojice sazeb"));
        // The new pair is typed into form members, not the company record; addRates builds the
        // period from them.
        g.entry(NewId(), QStringLiteral("Platí od:"), QStringLiteral("@d17")).use(NewFrom_);
        g.spin(NewId(), QStringLiteral("Základní sazba %:"), 0, 100).use(NewStandard_);
        g.spin(NewId(), QStringLiteral("Snížená sazba %:"), 0, 100).use(NewReduced_);
        // The tooltip's promise of replacement is kept by addRates, which drops the period with
        // the same start day.
        AddRates_ = g.button(NewId(), QStringLiteral("Přidat sazby"))
                        .withTip(QStringLiteral("Přidá dvojici sazeb platnou od zadaného dne; "
                                                "dvojici téhož dne nahradí"))
                        .id;
        // The button works on the row selected in RatesList_.
        RemoveRates_ = t.button(NewId(), QStringLiteral("Odebrat sazby"))
                           .withTip(QStringLiteral("Odebere vybranou dvojici sazeb"))
                           .id;
    }

    struct ListColumn {
        QString title;
        std::string_view field;
        QString picture;
    };

    // Each column is registered with the browse manager and shown in the list. The three buttons
    // become the manager's insert, change and delete buttons.
    void listTab(win::ControlDesc& t, EmbeddedList& l, const std::vector<ListColumn>& columns,
                 const std::array<QString, 3>& buttons)
    {
        std::vector<win::ColumnDesc> shown;
        for (const ListColumn& c : columns) {
            l.Browse.AddField(c.title, c.field, c.picture);
            // As wide as the picture's text (up to 30 characters), at least the title.
            const int chars = c.picture.mid(2).toInt();
            shown.push_back(
                {c.title, c.picture, std::max<int>(c.title.size(), std::min(chars, 30))});
        }
        // l.List was assigned in openList; placing the list under any other id would leave the
        // browse manager without its control.
        t.list(l.List, std::move(shown));
        l.Browse.Buttons.Insert = t.button(NewId(), buttons[0]).id;
        l.Browse.Buttons.Change = t.button(NewId(), buttons[1]).id;
        l.Browse.Buttons.Delete = t.button(NewId(), buttons[2]).id;
    }

    // Opens a list's files and sets its manager up; the window's description places it.
    bool openList(EmbeddedList& l)
    {
        // A failed open makes Init return 1, which stops the form.
        if (l.Relations.OpenRelated() != LevelOk)
            return false;
        // Set before Setup, so a Setup failure still leaves the files for Kill to close.
        l.Opened = true;
        l.Rows = std::make_unique<View>(&l.Relations.Me().File());
        // Sets the browse manager's LastItems to 12.
        l.Browse.LastItems = 12;
        // The list id is taken here, as the id counter stands when Init runs: warehouses get 1 and
        // users 2, before any control of describe.
        if (l.Browse.Setup(l.List = NewId(), *l.Rows, l.Relations, *this) != LevelOk)
            return false;
        // The browse manager asks for procedure l.Number, which RunProcedure maps to the record
        // form.
        l.Browse.AskProcedure = l.Number;
        // The list is sorted by the key whose name is Key, and that order is made the current one.
        l.Browse.AddSortOrder(l.Relations.Me().Decl().keyIndex(l.Key));
        l.Browse.SetSort(1);
        AddItem(l.Browse);
        return true;
    }

    // ---- The firm's record -------------------------------------------------------------------

    dict::Record company() { return {dict::decl(FileId::TARVENIX), Settings_.Company.data()}; }

    // The field index is looked up once. Controls_ remembers the control for controlOf, and both
    // directions go through company() into Settings_.Company.
    void bindField(win::ControlDesc& c, const char* field)
    {
        const int index = dict::fieldIndex(dict::decl(FileId::TARVENIX), field);
        Controls_[field] = c.id;
        c.bind({[this, index] { return company().field(index).toText(); },
                [this, index](const QString& text) {
                    return company().field(index).setText(text) == dict::FieldStatus::Ok;
                }});
    }

    // Gives 0 for a field without a control; refuse and the other callers treat 0 as "no control".
    int controlOf(const std::string& field) const
    {
        const auto it = Controls_.find(field);
        return it == Controls_.end() ? 0 : it->second;
    }

    int mode() const
    {
        // A stored value out of range shows the nearest label: -1 shows the first, and a value
        // past the end shows the last.
        return std::clamp(Settings_.Rounding, 0, int(std::size(RoundingLabels)) - 1);
    }

    bool takeMode(const QString& label)
    {
        // Matches the label text; an unknown label leaves Settings_.Rounding unchanged and rejects
        // the write.
        for (int m = 0; m < int(std::size(RoundingLabels)); ++m)
            if (label == QString::fromUtf16(RoundingLabels[m])) {
                Settings_.Rounding = m;
                return true;
            }
        return false;
    }

    // ---- Logo --------------------------------------------------------------------------------

    // The logo's file as the program opens it: a name without a folder lies in the data
    // directory.
    QString logoPath()
    {
        // QFileInfo resolves a relative name against the current working directory, which main
        // treats as the data directory.
        return QFileInfo(company()["LOGO"].toText().trimmed()).absoluteFilePath();
    }

    void showLogo()
    {
        // An empty or blank name clears the image instead of showing a path.
        const bool any = !company()["LOGO"].toText().trimmed().isEmpty();
        W().setText(LogoImage_, any ? logoPath() : QString());
    }

    void chooseLogo()
    {
        // The dialog starts from the current logo's path.
        const std::optional<QString> chosen = win::chooseFile(
            win::DialogKind::FileOpen, QStringLiteral("Zvolte obrázek loga"), logoPath(),
            QStringLiteral("Obrázky|*.png;*.jpg;*.jpeg;*.bmp;*.svg|Všechny soubory|*.*"));
        // A cancelled dialog or an empty choice leaves the logo as it was.
        if (!chosen || chosen->isEmpty())
            return;
        // A picture in the data directory is kept by its name alone, so the firm's data can
        // move to another folder with its logo.
        QString name = QDir::current().relativeFilePath(*chosen);
        // A relative path that climbs out of the data directory would depend on where it is read
        // from, so an absolute path is stored instead.
        if (name.startsWith(QStringLiteral("..")))
            name = QFileInfo(*chosen).absoluteFilePath();
        // Too long names are refused, not cut, because a cut name would point at a different file.
        if (name.size() > LogoWidth) {
            win::message(QStringLiteral("Název souboru loga je delší než %1 znaků:|%2||"
                                        "Zkopírujte obrázek do složky s daty firmy a zvolte jej "
                                        "tam znovu.")
                             .arg(LogoWidth)
                             .arg(name),
                         QStringLiteral("Logo"), QStringLiteral("WARNING2.ICO"));
            return;
        }
        (void)company()["LOGO"].setText(name);
        // The field was written directly into the record, so its entry is redisplayed before the
        // picture is reloaded.
        W().display(controlOf("LOGO"));
        showLogo();
    }

    // ---- Texts -------------------------------------------------------------------------------

    // The user's choice from the list of user texts replaces the text of `field`; a text
    // longer than the field is cut to the field's width, and the user is told so.
    void insertUserText(const std::string& field)
    {
        // An empty optional means the user chose nothing, and the field stays unchanged.
        const std::optional<QString> chosen = chooseUserText();
        if (!chosen)
            return;
        dict::FieldRef f = company()[field];
        // The width comes from the field's declaration. A 120-character text in a 100-character
        // field keeps its first 100 characters, and the message follows.
        const int width = f.decl().size;
        (void)f.setText(chosen->left(width));
        W().display(controlOf(field));
        if (chosen->size() > width)
            win::message(
                QStringLiteral("Text je delší než pole (%1 znaků) a byl zkrácen.").arg(width),
                QStringLiteral("Uživatelský text"), QStringLiteral("inform.ico"));
    }

    // ---- VAT rates ---------------------------------------------------------------------------

    void showRates()
    {
        // One row per period: start day, standard rate and reduced rate, in the table's own order.
        std::vector<win::ListRow> rows;
        for (const sales::VatPeriod& p : Settings_.Rates.periods())
            rows.push_back({{dayText(p.From), QString::number(p.Rates.Standard),
                             QString::number(p.Rates.Reduced)},
                            {},
                            {}});
        // The first row is selected when there is any period, none otherwise.
        W().setRows(RatesList_, std::move(rows), Settings_.Rates.periods().empty() ? 0 : 1);
    }

    void addRates()
    {
        // The period is built from the form members NewFrom_, NewStandard_ and NewReduced_.
        const sales::VatPeriod added{std::int32_t(NewFrom_), {NewStandard_, NewReduced_}};
        std::vector<sales::VatPeriod> periods;
        // A period starting on the same day is left out, so adding a pair for an existing day
        // replaces it.
        for (const sales::VatPeriod& p : Settings_.Rates.periods())
            if (p.From != added.From)
                periods.push_back(p);
        periods.push_back(added);
        // The whole new table is validated before it replaces Settings_.Rates; on a refusal the
        // old table stays.
        const sales::VatTable table(std::move(periods));
        if (const QString why = table.validate(); !why.isEmpty()) {
            win::message(why, QStringLiteral("Sazby DPH"), QStringLiteral("STOP.ICO"));
            return;
        }
        Settings_.Rates = table;
        showRates();
    }

    void removeRates()
    {
        // Rows are counted from 1; 0 or a row past the end means no usable selection, and nothing
        // changes.
        const int row = W().choice(RatesList_);
        std::vector<sales::VatPeriod> periods = Settings_.Rates.periods();
        if (row < 1 || row > int(periods.size()))
            return;
        // The last remaining pair is never removed.
        if (periods.size() == 1) {
            win::message(QStringLiteral("Tabulka sazeb DPH musí obsahovat alespoň jednu dvojici "
                                        "sazeb."),
                         QStringLiteral("Sazby DPH"), QStringLiteral("STOP.ICO"));
            return;
        }
        periods.erase(periods.begin() + (row - 1));
        Settings_.Rates = sales::VatTable(std::move(periods));
        showRates();
    }

    // ---- Saving ------------------------------------------------------------------------------

    // Shows the problem on the tab of its field and puts the cursor there.
    void refuse(const SettingsProblem& p)
    {
        win::message(p.Text, QStringLiteral("Nastavení programu"), QStringLiteral("STOP.ICO"));
        // A problem with no field, or with a field that has no control, goes to the rates list
        // when its text mentions DPH and to the rounding list otherwise.
        int control = p.Field.empty() ? 0 : controlOf(p.Field);
        if (!control)
            control = p.Text.contains(QStringLiteral("DPH")) ? RatesList_ : Rounding_;
        // The tab is switched before the control is selected, so the cursor lands on a visible
        // control.
        W().setChoice(Sheet_, tabOf(control));
        W().select(control);
    }

    // The tab (1-based) that holds `control`.
    int tabOf(int control) const
    {
        // Each child of the sheet is one tab, counted from 1. Each tab's controls are walked depth
        // first; std::function lets the lambda call itself.
        const win::ControlDesc* sheet = W().desc().find(Sheet_);
        int n = 0;
        for (const win::ControlDesc& tab : sheet->children) {
            ++n;
            bool found = false;
            std::function<void(const win::ControlDesc&)> walk = [&](const win::ControlDesc& c) {
                found = found || c.id == control;
                for (const win::ControlDesc& child : c.children)
                    walk(child);
            };
            walk(tab);
            if (found)
                return n;
        }
        // A control not found on any tab falls back to the first tab.
        return 1;
    }

    bool save()
    {
        // Nothing is written unless the whole settings pass checkCompanySettings; refuse then
        // shows the first problem.
        if (const auto problem = checkCompanySettings(Settings_)) {
            refuse(*problem);
            return false;
        }
        // The record gets the logged-in year only after the check and right before writing.
        const dict::Record r = company();
        (void)r["ROK"].setInt(glo().Ucetni_rok);
        // On a failed write the file error is shown and nothing is taken into the running program.
        if (saveCompanySettings(Settings_) != 0) {
            ui::CheckFileError(fileerrors::fileName(), QStringLiteral("STOP.ICO"));
            return false;
        }
        // Runs only after a successful write.
        takeIntoProgram();
        return true;
    }

    // The saved values take effect at once for every thread.
    void takeIntoProgram()
    {
        const dict::Record r = company();
        takeCompanyRecord(r);
        // Printer selection becomes "1" only when the field's text is exactly "1"; anything else
        // gives "0".
        glo().Vyber_tiskarny =
            r["TISKARNA"].toText() == u"1" ? QStringLiteral("1") : QStringLiteral("0");
        glo().Nahled_pred_tiskem = Preview_ ? 1 : 0;
        // The rounding belongs to the current year; a user logged into an earlier year keeps
        // the rounding of that year.
        const int current =
            Settings_.Year >= 0 ? Settings_.Year : QDate::currentDate().year() % 100;
        // The session's rounding changes only for a user logged into the current year.
        if (glo().Ucetni_rok == current)
            session().setRounding(Settings_.Rounding);
    }

    CompanySettings Settings_;
    bool Preview_ = false;
    EmbeddedList Warehouses_;
    EmbeddedList Users_;
    std::map<std::string, int> Controls_; // company field -> control
    int Text_ = 0;                        // the text shown on the texts tab
    int TextChoice_ = 0, TextBox_ = 0, UserText_ = 0;
    // Control ids from NewId; 0 means the control has not been created.
    int Sheet_ = 0, Ok_ = 0, LogoButton_ = 0, LogoImage_ = 0, Rounding_ = 0;
    int RatesList_ = 0, AddRates_ = 0, RemoveRates_ = 0;
    // The day number for a new rate pair, formatted like dayText; 0 means from the beginning.
    long long NewFrom_ = 0;
    int NewStandard_ = 21, NewReduced_ = 12;
    // NewId increments before it returns, so ids start at 1 and 0 never names a control.
    int LastId_ = 0;
    bool NamePushed_ = false;

    int NewId() { return ++LastId_; }
};

} // namespace

int UpdateTARVENIX()
{
    // Without the settings right the form is never built and no file is opened.
    if (!ui::mayStart(ui::Right::Settings))
        return ui::RequestCancelled;
    SettingsForm form;
    return form.Run();
}

} // namespace tvx::app
