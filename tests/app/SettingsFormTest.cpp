// The settings form over the sample firm on the headless back end: what a user types is
// checked before anything is written, the VAT rates and the texts are edited on their tabs,
// and a warehouse goes with its stock cards only after the form has said so.
#include "app/CompanySettings.h"
#include "app/CompanySettingsForm.h"
#include "demo_firm.h"
#include "dict/Record.h"
#include "runtime/settings/Globals.h"

#include <QFile>
#include <QImage>
#include <set>

namespace tvx::testing {
namespace {

using dict::FileId;

// Builds on DemoFirmTest's sample firm and its rt and gui. Each helper either drives the form
// through gui and then waits until it is idle, or reads back what loadCompanySettings and the data
// files hold. That lets a test set what the form shows beside what was really written.
class SettingsFormTest : public DemoFirmTest {
protected:
    // Opens the form on a procedure thread of its own; its window's handle.
    int openForm()
    {
        // The form runs on a procedure thread of its own. Once UpdateTARVENIX returns, the lambda
        // closes the files that thread opened.
        rt->start(QStringLiteral("UpdateTARVENIX"), [] {
            app::UpdateTARVENIX();
            dict::closeThreadFiles();
        });
        // The window is created on that other thread, so findWindow is only asked after the GUI is
        // idle. A return of 0 means no window has that caption, and the callers assert against it.
        gui.waitIdle();
        return gui.findWindow(QStringLiteral("Nastavení programu"));
    }

    // The only message box: its caption and text, answered with `button`.
    QString answer(const QString& button)
    {
        gui.waitIdle();
        const auto shown = gui.dialogs();
        // Returning a text that names the count makes the caller's contains and startsWith checks
        // fail with that count in their message.
        if (shown.size() != 1)
            return QStringLiteral("%1 message boxes").arg(shown.size());
        // For example, caption "Nastavení programu" and text "Vyplňte název firmy." give
        // "Nastavení programu|Vyplňte název firmy.".
        const QString seen = shown.front().caption + u'|' + shown.front().text;
        const QString why = gui.answer(button);
        gui.waitIdle();
        // gui.answer gives an empty string when the button was pressed. Any other reason is
        // returned instead of the box, so a failed press also fails the caller's check.
        return why.isEmpty() ? seen : why;
    }

    static app::CompanySettings stored()
    {
        app::CompanySettings s;
        // This is EXPECT and not ASSERT because gtest allows ASSERT only in functions returning
        // void.
        EXPECT_EQ(app::loadCompanySettings(s), 0);
        return s;
    }

    static QString storedField(const char* field)
    {
        app::CompanySettings s = stored();
        // The Record reads s.Company's bytes through the TARVENIX declaration and gives one field
        // by name as text.
        return dict::Record(dict::decl(FileId::TARVENIX), s.Company.data())[field].toText();
    }

    // Every record of `id` in record order, each as the values of `fields`.
    static std::vector<QStringList> rows(FileId id, const std::vector<const char*>& fields)
    {
        std::vector<QStringList> out;
        RecordFile& f = dict::threadFile(id);
        // The file is opened shared read-only, so reading the rows takes no lock that the form
        // would have to wait for.
        EXPECT_EQ(dict::openFile(id, openmode::SharedReadOnly), 0);
        // r is built once over f's record buffer. Each next() therefore changes what r[field]
        // reads, without building a new Record.
        const dict::Record r(f.declaration(), f.record());
        f.setRecordOrder();
        // next() returns 0 while it has read a record. Any other value ends the loop, including on
        // an empty file, which gives no rows.
        while (f.next() == 0) {
            QStringList row;
            for (const char* field : fields)
                row << r[field].toText();
            out.push_back(row);
        }
        (void)f.close();
        return out;
    }

    // The form's first control of `type`.
    win::Headless::Control first(int form, win::ControlType type) const
    {
        const auto w = gui.window(form);
        for (const auto& [id, c] : w->controls)
            if (c.type == type)
                return c;
        // When the form has no control of that type, a default Control comes back. Its id and
        // choice are then default values, not those of a real control.
        return {};
    }

    // The rows a list of the form shows.
    std::vector<win::ListRow> rowsShown(int form, int list) const
    {
        return gui.window(form)->controls.at(list).rows;
    }

    // The Sheet's choice is the number of the tab shown. The refusal cases expect 1 for "Firma".
    int tabShown(int form) const { return first(form, win::ControlType::Sheet).choice; }

    QString tab(int form, const QString& caption)
    {
        const int sheet = first(form, win::ControlType::Sheet).id;
        // The sheet is named by "#" and its control id. For example, id 7 is addressed as "#7",
        // and the caption picks the tab on it.
        const QString why = gui.choose(form, QStringLiteral("#") + QString::number(sheet), caption);
        gui.waitIdle(); // the form moves the cursor into the tab's list
        return why;
    }
};

TEST_F(SettingsFormTest, BadInputIsRefusedOnItsTabAndNothingIsWritten)
{
    // This file has a picture's extension but holds plain text. The logo check therefore finds
    // that it exists and must refuse it as not a picture.
    QFile text(QStringLiteral("poznamky.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("toto není obrázek");
    text.close();
    struct Case {
        const char16_t* tab;
        const char16_t* prompt;
        const char16_t* typed;
        const char16_t* message; // a part of the refusal
        int tabNumber;
    };
    const Case cases[] = {
        {u"Firma", u"Název firmy:", u"", u"Vyplňte název firmy.", 1},
        {u"Firma", u"IČO:", u"2765432A", u"IČO", 1},
        {u"Firma", u"DIČ:", u"27654321", u"DIČ", 1},
        {u"Firma", u"E-mail:", u"info@firma", u"E-mail", 1},
        {u"Firma", u"E-mail:", u"a@b.cz, c@d.cz", u"E-mail", 1},
        {u"Firma", u"Číslo účtu:", u"2401234561/2010", u"účtu", 1},
        {u"Firma", u"Logo (obrázek):", u"chybi.png", u"neexistuje", 1},
        {u"Firma", u"Logo (obrázek):", u"poznamky.png", u"není obrázek", 1},
    };
    // The name stored before any case, compared after every Storno to show that no refused OK
    // wrote it.
    const QString name = storedField("JMENO");
    for (const Case& c : cases) {
        const QString prompt = QString::fromUtf16(c.prompt);
        SCOPED_TRACE(prompt.toStdString() + " " + QString::fromUtf16(c.typed).toStdString());
        // Each case opens a new form, because the Storno at the end of the case closes it.
        const int form = openForm();
        ASSERT_NE(form, 0);
        // A change on another control is made before OK. The check at the end of the case shows
        // that a refused OK writes none of the form, not only the bad field.
        ASSERT_EQ(gui.choose(form, QStringLiteral("Zaokrouhlování faktur:"),
                             QStringLiteral(" Nezaokrouhlovat")),
                  QString());
        ASSERT_EQ(tab(form, QString::fromUtf16(c.tab)), QString());
        ASSERT_EQ(gui.type(form, prompt, QString::fromUtf16(c.typed)), QString());
        ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
        const QString seen = answer(QStringLiteral("OK"));
        EXPECT_TRUE(seen.startsWith(u"Nastavení programu|")) << seen.toStdString();
        EXPECT_TRUE(seen.contains(QString::fromUtf16(c.message))) << seen.toStdString();
        // After the refusal the form shows the tab of the bad field and puts the focus on that
        // field's control.
        EXPECT_EQ(tabShown(form), c.tabNumber);
        EXPECT_EQ(gui.window(form)->focus, gui.findControl(form, prompt));
        ASSERT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.findWindow(QStringLiteral("Nastavení programu")), 0);
        EXPECT_EQ(storedField("JMENO"), name);
        // The sample firm's stored rounding is 2. It stays 2 although " Nezaokrouhlovat" was
        // chosen, because only OK on a valid form writes.
        EXPECT_EQ(stored().Rounding, 2) << "the rounding chosen before OK was not written";
    }
}

TEST_F(SettingsFormTest, ValidSettingsAreWrittenAsTyped)
{
    // A real 40×20 picture, so the logo passes the checks that refuse "chybi.png" and
    // "poznamky.png".
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QStringLiteral("logo.png")));
    const int form = openForm();
    ASSERT_NE(form, 0);
    for (auto [prompt, typed] : {std::pair{u"IČO:", u"25596641"},
                                 {u"DIČ:", u"CZ25596641"},
                                 {u"E-mail:", u"obchod@pekarna.cz"},
                                 {u"Číslo účtu:", u"19-2000145399/0800"},
                                 {u"Logo (obrázek):", u"logo.png"}})
        ASSERT_EQ(gui.type(form, QString::fromUtf16(prompt), QString::fromUtf16(typed)), QString());
    gui.waitIdle();
    // The preview gets the absolute path, while the check on the stored LOGO below expects the
    // name as typed.
    EXPECT_EQ(first(form, win::ControlType::Image).text,
              QFileInfo(QStringLiteral("logo.png")).absoluteFilePath())
        << "the preview shows the logo";
    // The rate is typed with a decimal comma and is expected back from the record as "25.15".
    ASSERT_EQ(gui.type(form, QStringLiteral("Kurz Kč za 1 EUR:"), QStringLiteral("25,15")),
              QString());
    ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // No message box after OK means nothing was refused. The form closing as well shows the
    // settings were taken.
    EXPECT_TRUE(gui.dialogs().empty());
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nastavení programu")), 0);
    EXPECT_EQ(storedField("CISLO_UCTU"), QStringLiteral("19-2000145399/0800"));
    EXPECT_EQ(storedField("LOGO"), QStringLiteral("logo.png"));
    EXPECT_EQ(storedField("KURZ_EUR"), QStringLiteral("25.15"));
}

// The settings' and a warehouse card's "Nápověda" show their own pages; the windows stay.
TEST_F(SettingsFormTest, TheSettingsAndAWarehouseCardShowTheirHelpPages)
{
    const int form = openForm();
    ASSERT_NE(form, 0);
    ASSERT_EQ(gui.press(form, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    ASSERT_EQ(tab(form, QStringLiteral("Sklady")), QString());
    ASSERT_EQ(gui.press(form, QStringLiteral("Nový sklad")), QString());
    gui.waitIdle();
    const int card = gui.findWindow(QStringLiteral("Přidání skladu"));
    ASSERT_NE(card, 0);
    ASSERT_EQ(gui.press(card, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    QStringList pages;
    for (const QString& shown : gui.helpShown())
        pages << shown.section(u'/', -1);
    EXPECT_EQ(pages, (QStringList{QStringLiteral("UpdateTARVENIX.htm"),
                                  QStringLiteral("UpdateSKLADY.htm")}));
    // Help leaves the card open; the same handle is still found under its caption.
    EXPECT_EQ(gui.findWindow(QStringLiteral("Přidání skladu")), card);
    ASSERT_EQ(gui.press(card, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    EXPECT_TRUE(gui.dialogs().empty());
    EXPECT_EQ(gui.findWindow(QStringLiteral("Nastavení programu")), 0);
}

TEST_F(SettingsFormTest, LogoChosenInTheDataFolderIsKeptByItsName)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    ASSERT_TRUE(logo.save(QStringLiteral("znak.png")));
    // The file name is 70 "x" plus ".png", 74 characters, and the whole path is 79. Both are
    // longer than the 64 named in the refusal.
    const QString far = QStringLiteral("/tmp/") + QString(70, u'x') + QStringLiteral(".png");
    const int form = openForm();
    ASSERT_NE(form, 0);

    ASSERT_EQ(gui.press(form, QStringLiteral("Vybrat logo...")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs().front().kind, win::DialogKind::FileOpen);
    // The file dialog is answered with a path in the current folder. The field then shows only
    // "znak.png".
    ASSERT_EQ(gui.answer(QFileInfo(QStringLiteral("znak.png")).absoluteFilePath()), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.value(form, QStringLiteral("Logo (obrázek):"))->trimmed(),
              QStringLiteral("znak.png"));

    // A name the company record cannot hold is refused, and the logo stays.
    ASSERT_EQ(gui.press(form, QStringLiteral("Vybrat logo...")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.answer(far), QString());
    // The first answer chooses the file. The helper then answers the refusal that follows with OK
    // and returns its text.
    const QString seen = answer(QStringLiteral("OK"));
    EXPECT_TRUE(seen.contains(QStringLiteral("delší než 64 znaků"))) << seen.toStdString();
    EXPECT_EQ(gui.value(form, QStringLiteral("Logo (obrázek):"))->trimmed(),
              QStringLiteral("znak.png"));

    // Cancelling the dialog changes nothing.
    ASSERT_EQ(gui.press(form, QStringLiteral("Vybrat logo...")), QString());
    gui.waitIdle();
    // An empty answer cancels the file dialog.
    ASSERT_EQ(gui.answer(QString()), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.value(form, QStringLiteral("Logo (obrázek):"))->trimmed(),
              QStringLiteral("znak.png"));
    ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(storedField("LOGO"), QStringLiteral("znak.png"));
}

TEST_F(SettingsFormTest, RatesAreAddedReplacedAndRemovedOnTheirTab)
{
    const int form = openForm();
    ASSERT_NE(form, 0);
    ASSERT_EQ(tab(form, QStringLiteral("Sazby DPH")), QString());
    // The list is looked up after tab(), which has already waited for the form to move the cursor
    // into that tab's list.
    const int list = gui.currentList(form);
    // Each row becomes its cells joined by "/", e.g. "od počátku/22/5".
    auto shown = [&] {
        gui.waitIdle();
        QStringList out;
        for (const win::ListRow& r : rowsShown(form, list))
            out << r.cells.join(u'/');
        return out;
    };
    ASSERT_EQ(shown(),
              (QStringList{QStringLiteral("od počátku/22/5"), QStringLiteral("1.1.2024/21/12")}));
    auto add = [&](const char16_t* from, const char16_t* standard, const char16_t* reduced) {
        EXPECT_EQ(gui.type(form, QStringLiteral("Platí od:"), QString::fromUtf16(from)), QString());
        EXPECT_EQ(gui.type(form, QStringLiteral("Základní sazba %:"), QString::fromUtf16(standard)),
                  QString());
        EXPECT_EQ(gui.type(form, QStringLiteral("Snížená sazba %:"), QString::fromUtf16(reduced)),
                  QString());
        EXPECT_EQ(gui.press(form, QStringLiteral("Přidat sazby")), QString());
    };
    add(u"1.7.2027", u"23", u"13");
    // 1.1.2024 already holds 21/12. Adding 21/10 on that day replaces the pair rather than adding
    // a third row beside it.
    add(u"1.1.2024", u"21", u"10"); // the same day replaces its pair
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("od počátku/22/5"), QStringLiteral("1.1.2024/21/10"),
                           QStringLiteral("1.7.2027/23/13")}));
    // A reduced rate of 15 above the standard 10 is refused with a message naming "Snížená sazba",
    // and the list keeps its 3 rows.
    add(u"1.1.2028", u"10", u"15");
    EXPECT_TRUE(answer(QStringLiteral("OK")).contains(QStringLiteral("Snížená sazba")));
    EXPECT_EQ(shown().size(), 3);

    // Rows count from 1, so row 1 is "od počátku". After it is removed, the list starts at
    // 1.1.2024.
    ASSERT_EQ(gui.selectRow(form, list, 1), QString());
    ASSERT_EQ(gui.press(form, QStringLiteral("Odebrat sazby")), QString());
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("1.1.2024/21/10"), QStringLiteral("1.7.2027/23/13")}));
    ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // Only the two dated periods are expected in storage, since the row valid from the start was
    // removed.
    const std::vector<sales::VatPeriod> expected{{date::fromYmd(2024, 1, 1), {21, 10}},
                                                 {date::fromYmd(2027, 7, 1), {23, 13}}};
    EXPECT_EQ(stored().Rates.periods(), expected);
}

TEST_F(SettingsFormTest, UserTextReplacesTheChosenTextOnly)
{
    const int form = openForm();
    ASSERT_NE(form, 0);
    ASSERT_EQ(tab(form, QStringLiteral("Texty")), QString());
    // The wording of the text shown when the tab opens. It is checked again after another text has
    // been edited.
    const QString opening = *gui.value(form, QStringLiteral("Znění:"));
    ASSERT_EQ(gui.choose(form, QStringLiteral("Text:"), QStringLiteral("Dodatek faktury")),
              QString());
    gui.waitIdle();
    EXPECT_EQ(gui.value(form, QStringLiteral("Znění:"))->trimmed(),
              storedField("FAK_DODATEK").trimmed());
    ASSERT_EQ(gui.press(form, QStringLiteral("Vložit uživatelský text")), QString());
    gui.waitIdle();
    const int texts = gui.findWindow(QStringLiteral("Uživatelské texty"));
    ASSERT_NE(texts, 0);
    // The vector is indexed from 0, so at(1) is the second row shown, and cells.value(1) is its
    // second cell. selectRow below counts from 1, so row 2 is that same row.
    const QString chosen = rowsShown(texts, gui.currentList(texts)).at(1).cells.value(1).trimmed();
    ASSERT_EQ(gui.selectRow(texts, gui.currentList(texts), 2), QString());
    ASSERT_EQ(gui.press(texts, QStringLiteral("&Vyber")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.value(form, QStringLiteral("Znění:"))->trimmed(), chosen);
    ASSERT_EQ(gui.choose(form, QStringLiteral("Text:"), QStringLiteral("Úvodní text faktury")),
              QString());
    gui.waitIdle();
    // Going back to the first text shows its old wording exactly, so the user text changed only
    // the chosen one.
    EXPECT_EQ(gui.value(form, QStringLiteral("Znění:")), opening);
    ASSERT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(storedField("FAK_DODATEK").trimmed(), chosen);
    EXPECT_EQ(storedField("FAK_TEXT_FAKTURY"), opening.trimmed());
}

// The stock cards of a warehouse and the receipt and issue items of those cards.
struct WarehouseStock {
    // The KOD values of the cards whose CISLO_SKLADU is the warehouse's number.
    std::set<QString> Cards;
    // The receipt and issue items whose SOUCASTKA is one of those cards, counted one by one.
    int ReceiptItems = 0, IssueItems = 0;
};

TEST_F(SettingsFormTest, WarehouseGoesWithItsCardsOnlyAfterTheQuestion)
{
    auto stockOf = [](const QString& warehouse) {
        WarehouseStock s;
        // Warehouse numbers are compared trimmed, e.g. "2" matches a stored "2 " padded to the
        // field's width.
        for (const QStringList& card : rows(FileId::SOU2_DAT, {"KOD", "CISLO_SKLADU"}))
            if (card[1].trimmed() == warehouse)
                s.Cards.insert(card[0]);
        for (const QStringList& item : rows(FileId::POL_IN, {"SOUCASTKA"}))
            s.ReceiptItems += s.Cards.count(item[0]) ? 1 : 0;
        for (const QStringList& item : rows(FileId::POL_OUT, {"SOUCASTKA"}))
            s.IssueItems += s.Cards.count(item[0]) ? 1 : 0;
        return s;
    };
    const WarehouseStock shop = stockOf(QStringLiteral("2"));
    const WarehouseStock main = stockOf(QStringLiteral("1"));
    ASSERT_FALSE(shop.Cards.empty());
    ASSERT_GT(shop.ReceiptItems + shop.IssueItems, 0) << "the sample shop has documents";

    // The second warehouse is made the chosen one, so deleting it must also move the choice.
    glo().Zvoleny_sklad = QStringLiteral("2");
    const int form = openForm();
    ASSERT_NE(form, 0);
    ASSERT_EQ(tab(form, QStringLiteral("Sklady")), QString());
    const int list = gui.currentList(form);
    ASSERT_EQ(rowsShown(form, list).size(), 2u);
    // "&Ne" comes first and must leave both the cards and the list as they were. "&Ano" then
    // deletes the warehouse after the same one question.
    for (const char16_t* reply : {u"&Ne", u"&Ano"}) {
        ASSERT_EQ(gui.selectRow(form, list, 2), QString());
        ASSERT_EQ(gui.press(form, QStringLiteral("Smazat sklad")), QString());
        const QString seen = answer(QString::fromUtf16(reply));
        EXPECT_TRUE(seen.startsWith(u"Smazání skladu|")) << seen.toStdString();
        EXPECT_TRUE(seen.contains(QStringLiteral("Prodejna"))) << seen.toStdString();
        // The question names the warehouse and gives the number of its cards, taken from the count
        // made before the form opened.
        EXPECT_TRUE(seen.contains(QString::number(shop.Cards.size()))) << seen.toStdString();
        gui.waitIdle();
        EXPECT_TRUE(gui.dialogs().empty()) << "one question, not two";
        if (QStringView(reply) == u"&Ne") {
            EXPECT_EQ(stockOf(QStringLiteral("2")).Cards, shop.Cards);
            EXPECT_EQ(rowsShown(form, list).size(), 2u);
        }
    }
    EXPECT_EQ(rowsShown(form, list).size(), 1u);
    const WarehouseStock gone = stockOf(QStringLiteral("2"));
    EXPECT_TRUE(gone.Cards.empty());
    for (const QStringList& item : rows(FileId::POL_IN, {"SOUCASTKA"}))
        EXPECT_EQ(shop.Cards.count(item[0]), 0u) << "receipt item of a deleted card";
    for (const QStringList& item : rows(FileId::POL_OUT, {"SOUCASTKA"}))
        EXPECT_EQ(shop.Cards.count(item[0]), 0u) << "issue item of a deleted card";
    // With warehouse 2 gone, the chosen warehouse becomes "1", the only one left.
    EXPECT_EQ(glo().Zvoleny_sklad.clipped(), QStringLiteral("1"))
        << "the chosen warehouse is gone: the first one left takes its place";
    const WarehouseStock kept = stockOf(QStringLiteral("1"));
    // Warehouse 1 keeps every card and every receipt and issue item it had before.
    EXPECT_EQ(kept.Cards, main.Cards);
    EXPECT_EQ(kept.ReceiptItems, main.ReceiptItems);
    EXPECT_EQ(kept.IssueItems, main.IssueItems);
    ASSERT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
}

} // namespace
} // namespace tvx::testing
