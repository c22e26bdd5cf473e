// The address list and the card form over a small address book of their own: the tabs with
// their filters and orders, the row colours, and the relations on delete and renumbering.

#include "data/FileRegistry.h"
#include "data/definitions/DefinedFileManager.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "master/ADRESY.h"
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"
#include "ui/Requests.h"
#include "ui/WindowMessages.h"

#include <gtest/gtest.h>
#include <optional>

namespace tvx::testing {
namespace {

using dict::FileId;

// One card of the fixture's address book: its number goes to KOD, its name to NAZEV and its
// relation to VZTAH. The trade is written to POZNAMKA, and the "Pouze O/D" tab's order follows
// that field.
struct Card {
    long long code;
    const char* name;
    const char* relation;
    const char* trade;
};

// Suppliers, customers, both and one card with no relation; the "D/O" cards' trades
// run against their names.
const Card Book[] = {
    {1, "Alfa Elektro", "Dodavatel", ""},  {2, "Beta Obchod", "Odběratel", ""},
    {3, "Cyril Novák", "D/O", "zámečník"}, {4, "Dům techniky", "D/O", "autoservis"},
    {5, "Eva Malá", "Neudáno", ""},
};

// Each test gets its own scratch directory, with the five cards of Book written to ADR_DAT and a
// window runtime driven through a headless GUI. The static helpers read and write the data files
// directly. The other helpers drive the list window and its card form through `gui`, and each
// waits for the GUI to go idle before it reads.
class AdresyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If entering the scratch directory fails, SetUp stops here, so no data file is created
        // anywhere else.
        ASSERT_NO_FATAL_FAILURE(dir.enter());
        // The defined file managers are registered before the first fileManager lookup below.
        registerDefinedFileManagers();
        ui::useWindowMessageBoxes();
        // The runtime is built over the headless GUI here and reset first in TearDown, so every
        // test starts with no windows open.
        rt.emplace(gui);
        FileManager& fm = fileManager(FileId::ADR_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        for (const Card& c : Book) {
            // The record buffer is cleared for each card, so that fields not set below do not
            // carry over from the previous card.
            fm.File().clearRecord();
            dict::Record r(fm.Decl(), fm.Buffer());
            ASSERT_EQ(r["KOD"].setInt(c.code), dict::FieldStatus::Ok);
            ASSERT_EQ(r["NAZEV"].setText(QString::fromUtf8(c.name)), dict::FieldStatus::Ok);
            ASSERT_EQ(r["VZTAH"].setText(QString::fromUtf8(c.relation)), dict::FieldStatus::Ok);
            ASSERT_EQ(r["POZNAMKA"].setText(QString::fromUtf8(c.trade)), dict::FieldStatus::Ok);
            ASSERT_EQ(r["FORMA_UHRADY"].setText(QStringLiteral("Hotově")), dict::FieldStatus::Ok);
            // add() returns 0 on success, the same convention as next() and deleteRecord()
            // elsewhere in this file.
            ASSERT_EQ(fm.File().add(), 0);
        }
        // The file is closed before any test starts ADRESY, which opens it on its own.
        fm.Close();
    }
    void TearDown() override
    {
        // The runtime is reset before the thread's files are closed and the directory is left, so
        // its windows are gone first.
        rt.reset();
        dict::closeThreadFiles();
        dir.leave();
    }

    // Adds a contact person of card `code`.
    static void addContact(long long code, const QString& surname)
    {
        // The contact is written to VIZ_DAT, and its KOD holds the card number it belongs to. The
        // delete and renumbering tests check the relation through this field.
        FileManager& fm = fileManager(FileId::VIZ_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        // Clearing the record leaves every field except KOD and PRIJMENI empty. For example,
        // contactsOf later reads an added contact as "Starý " with an empty mobile number.
        fm.File().clearRecord();
        dict::Record r(fm.Decl(), fm.Buffer());
        ASSERT_EQ(r["KOD"].setInt(code), dict::FieldStatus::Ok);
        ASSERT_EQ(r["PRIJMENI"].setText(surname), dict::FieldStatus::Ok);
        ASSERT_EQ(fm.File().add(), 0);
        fm.Close();
    }
    // Card numbers of the contacts, in record order; deletes them when `remove`.
    static QList<long long> contacts(bool remove = false)
    {
        // With `remove` set, each contact is deleted right after its card number is read. The
        // delete test uses this to empty VIZ_DAT.
        QList<long long> codes;
        FileManager& fm = fileManager(FileId::VIZ_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        // The loop goes on calling next() after deleteRecord(), and the delete test relies on the
        // whole file being emptied this way.
        while (fm.File().next() == 0) {
            codes.append(dict::Record(fm.Decl(), fm.Buffer())["KOD"].toInt());
            if (remove) {
                EXPECT_EQ(fm.File().deleteRecord(), 0);
            }
        }
        fm.Close();
        return codes;
    }
    // Names of the cards in the file, in record order.
    static QStringList cards()
    {
        QStringList names;
        FileManager& fm = fileManager(FileId::ADR_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        while (fm.File().next() == 0)
            names.append(dict::Record(fm.Decl(), fm.Buffer())["NAZEV"].toText().trimmed());
        fm.Close();
        return names;
    }

    // Starts ADRESY and finds its window by the caption "Adresář" and that window's current list.
    // It returns 0 when no window opened, in which case `list` stays 0 too.
    int start()
    {
        rt->start(QStringLiteral("ADRESY"), [] { master::ADRESY(); });
        gui.waitIdle();
        window = gui.findWindow(QStringLiteral("Adresář"));
        list = window ? gui.currentList(window) : 0;
        return window;
    }
    // Returns a snapshot of the list control's rows after the GUI is idle, or an empty vector once
    // the window is gone.
    std::vector<win::ListRow> rows()
    {
        gui.waitIdle();
        const auto w = gui.window(window);
        return w ? w->controls.at(list).rows : std::vector<win::ListRow>{};
    }
    QStringList shown()
    {
        QStringList names;
        for (const win::ListRow& r : rows())
            names.append(r.cells.value(1).trimmed());
        return names;
    }
    void chooseTab(const QString& caption)
    {
        // The id of the window's Sheet control is looked up, keeping the last one forEach visits
        // if there are several. The tab is then chosen by its caption, with the control addressed
        // as "#id". An empty string from gui means the step succeeded.
        gui.waitIdle();
        int sheet = 0;
        gui.window(window)->desc.forEach([&](const win::ControlDesc& c) {
            if (c.type == win::ControlType::Sheet)
                sheet = c.id;
        });
        EXPECT_EQ(gui.choose(window, QStringLiteral("#") + QString::number(sheet), caption),
                  QString());
    }
    // Highlights the card named `name` on the current tab.
    void highlight(const QString& name)
    {
        // indexOf gives -1 for a missing name, which becomes row 0 and fails the assert. Rows for
        // selectRow count from 1, so the second name shown is row 2.
        const int row = int(shown().indexOf(name)) + 1;
        ASSERT_GE(row, 1) << name.toStdString();
        EXPECT_EQ(gui.selectRow(window, list, row), QString());
        gui.waitIdle();
    }
    // Opens the card named `name` from the list for a change; returns the form.
    int edit(const QString& name)
    {
        highlight(name);
        EXPECT_EQ(gui.press(window, QStringLiteral("&Edituj")), QString());
        gui.waitIdle();
        // Returns 0 if pressing "&Edituj" did not open the "Změna karty" form.
        return gui.findWindow(QStringLiteral("Změna karty"));
    }
    // Surnames of the contact list of `form`, as shown.
    QStringList surnames(int form)
    {
        gui.waitIdle();
        QStringList names;
        const auto w = gui.window(form); // the rows live as long as this copy
        // The form's current list is its contact list, and column 1 holds the surname.
        for (const win::ListRow& r : w->controls.at(gui.currentList(form)).rows)
            names.append(r.cells.value(1).trimmed());
        return names;
    }
    // "Surname mobile" of every contact of card `code`, in record order.
    static QStringList contactsOf(long long code)
    {
        QStringList people;
        FileManager& fm = fileManager(FileId::VIZ_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        // The Record is bound to the file buffer once and reads whatever record next() has just
        // loaded.
        const dict::Record r(fm.Decl(), fm.Buffer());
        while (fm.File().next() == 0)
            if (r["KOD"].toInt() == code)
                people.append(r["PRIJMENI"].toText() + u' ' + r["MOBIL"].toText());
        fm.Close();
        return people;
    }
    // The stored note of the card named `name`.
    static QString noteOf(const QString& name)
    {
        QString note;
        FileManager& fm = fileManager(FileId::ADR_DAT);
        EXPECT_EQ(fm.Open(), LevelOk);
        EXPECT_EQ(fm.EnsureUsable(2), LevelOk);
        fm.File().setRecordOrder();
        const dict::Record r(fm.Decl(), fm.Buffer());
        // Stops at no match. If several cards have the name, the last one in record order gives
        // the note, and no match gives an empty string.
        while (fm.File().next() == 0)
            if (r["NAZEV"].toText() == name)
                note = r["POZNAMKA2"].toText();
        fm.Close();
        return note;
    }
    // Answers the open dialog; returns its text.
    QString answer(const QString& choice)
    {
        gui.waitIdle();
        // The dialog list is taken before answering so that the text returned is the one just
        // answered. With no dialog open, nothing is answered and the result is empty.
        const auto open = gui.dialogs();
        if (open.empty())
            return QString();
        EXPECT_EQ(gui.answer(choice), QString());
        gui.waitIdle();
        return open.front().text;
    }
    void finish()
    {
        gui.waitIdle();
        // Fails the test if any dialog is still waiting for an answer. The list window is closed
        // only if it is still open, and then the test waits until every program has ended.
        EXPECT_TRUE(gui.dialogs().empty());
        if (gui.findWindow(QStringLiteral("Adresář")))
            gui.close(window);
        rt->waitAllEnded();
    }

    ScratchDir dir;
    win::Headless gui;
    // Optional so that the runtime can be built over `gui` in SetUp and destroyed in TearDown
    // before the files are closed.
    std::optional<win::Runtime> rt;
    // Ids of the list window and of its list control; 0 means none was found.
    int window = 0;
    int list = 0;
};

// The first tab shows all five cards in code order. The relation tabs show only their own cards.
TEST_F(AdresyTest, EachTabShowsItsRelationInItsOrder)
{
    ASSERT_NE(start(), 0);
    struct Case {
        const char* tab;
        QStringList names;
    };
    // The "Pouze O/D" tab sorts by trade, so card 4 comes before card 3, the reverse of their
    // codes.
    const Case cases[] = {
        {"Zobrazit vše",
         {QStringLiteral("Alfa Elektro"), QStringLiteral("Beta Obchod"),
          QStringLiteral("Cyril Novák"), QStringLiteral("Dům techniky"),
          QStringLiteral("Eva Malá")}},
        {"Pouze dodavatelé", {QStringLiteral("Alfa Elektro")}},
        {"Pouze odběratelé", {QStringLiteral("Beta Obchod")}},
        // By trade: "autoservis" before "zámečník".
        {"Pouze O/D", {QStringLiteral("Dům techniky"), QStringLiteral("Cyril Novák")}},
    };
    for (const Case& c : cases) {
        // The tabs are chosen one after another in the same window, so each tab's filter must
        // replace the previous one.
        chooseTab(QString::fromUtf8(c.tab));
        EXPECT_EQ(shown(), c.names) << c.tab;
    }
    finish();
}

TEST_F(AdresyTest, RowsAreColouredByRelationAndANeutralCardKeepsTheDefault)
{
    ASSERT_NE(start(), 0);
    const auto all = rows();
    ASSERT_EQ(all.size(), 5u);
    // In Book order, the supplier row is green, the customer row blue, both "D/O" rows red, and
    // the "Neudáno" card has no colour.
    const QString expected[] = {QStringLiteral("#008000"), QStringLiteral("#0000ff"),
                                QStringLiteral("#ff0000"), QStringLiteral("#ff0000"), QString()};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].foreground.value(1), expected[i]) << all[i].cells.value(1).toStdString();
        // A coloured row has a foreground value for every cell, while the neutral row has no
        // foreground entries at all.
        EXPECT_EQ(all[i].foreground.size(), expected[i].isEmpty() ? 0 : all[i].cells.size());
        EXPECT_EQ(all[i].selected.value(1),
                  expected[i].isEmpty() ? QString() : QStringLiteral("#ffffff"))
            << "white while highlighted";
    }
    finish();
}

// With a contact on card 2, the confirmed delete is refused with a message answered "OK", followed
// by a retry question answered "&Ne", and the card stays. Once its contacts are removed, the same
// steps delete the card.
TEST_F(AdresyTest, ACardWithAContactIsDeletedOnlyAfterItsContacts)
{
    addContact(2, QStringLiteral("Veselý"));
    ASSERT_NE(start(), 0);
    highlight(QStringLiteral("Beta Obchod"));
    // The press result is not checked here; the dialogs that follow show its effect.
    gui.press(window, QStringLiteral("&Smaž"));
    answer(QStringLiteral("&Ano"));
    const QString refused = answer(QStringLiteral("OK"));
    EXPECT_FALSE(refused.isEmpty()) << "the relation refuses the delete with a message";
    answer(QStringLiteral("&Ne")); // no retry
    EXPECT_TRUE(shown().contains(QStringLiteral("Beta Obchod")));
    finish();
    // The card is checked in ADR_DAT itself, after the program has ended.
    EXPECT_TRUE(cards().contains(QStringLiteral("Beta Obchod")));

    // Deletes every contact, card 1's included, before ADRESY starts again.
    contacts(true);
    ASSERT_NE(start(), 0);
    highlight(QStringLiteral("Beta Obchod"));
    gui.press(window, QStringLiteral("&Smaž"));
    answer(QStringLiteral("&Ano"));
    EXPECT_FALSE(shown().contains(QStringLiteral("Beta Obchod")));
    finish();
    EXPECT_FALSE(cards().contains(QStringLiteral("Beta Obchod")));
}

// Card 3 is renumbered to 77. Its two contacts follow it, and card 1's contact keeps its number,
// so record order reads 77, 77, 1.
TEST_F(AdresyTest, ANewCardNumberIsCarriedToItsContacts)
{
    addContact(3, QStringLiteral("Novák"));
    addContact(3, QStringLiteral("Nováková"));
    addContact(1, QStringLiteral("Starý"));
    ASSERT_NE(start(), 0);
    highlight(QStringLiteral("Cyril Novák"));
    gui.press(window, QStringLiteral("&Edituj"));
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Změna karty"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.type(form, QStringLiteral("Kód:"), QStringLiteral("77")), QString());
    gui.press(form, QStringLiteral("OK"));
    gui.waitIdle();
    // The form has closed, so the changed number was accepted.
    EXPECT_EQ(gui.findWindow(QStringLiteral("Změna karty")), 0);
    finish();
    EXPECT_EQ(contacts(), (QList<long long>{77, 77, 1}));
}

// The contact persons inside the card: added, changed, found with Ctrl+F and deleted, kept in
// surname order, written under the card's number.
TEST_F(AdresyTest, ContactsAreKeptInsideTheCard)
{
    addContact(2, QStringLiteral("Veselý"));
    addContact(1, QStringLiteral("Starý"));
    ASSERT_NE(start(), 0);
    const int form = edit(QStringLiteral("Beta Obchod"));
    ASSERT_NE(form, 0);
    const int people = gui.currentList(form);
    // Only card 2's contact is listed; card 1's contact is not.
    EXPECT_EQ(surnames(form), QStringList{QStringLiteral("Veselý")});

    EXPECT_EQ(gui.press(form, QStringLiteral("Vlož")), QString());
    gui.waitIdle();
    const int added = gui.findWindow(QStringLiteral("Nová kontaktní osoba"));
    ASSERT_NE(added, 0);
    EXPECT_EQ(gui.type(added, QStringLiteral("Jméno:"), QStringLiteral("Jana")), QString());
    EXPECT_EQ(gui.type(added, QStringLiteral("Příjmení:"), QStringLiteral("Adamová")), QString());
    EXPECT_EQ(gui.press(added, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // The new contact is listed before the existing one because the list is in surname order.
    EXPECT_EQ(surnames(form), (QStringList{QStringLiteral("Adamová"), QStringLiteral("Veselý")}));

    // Ctrl+F over the contacts' columns finds the second one.
    EXPECT_EQ(gui.selectRow(form, people, 1), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.key(form, QStringLiteral("Ctrl+F")), QString());
    gui.waitIdle();
    const int find = gui.findWindow(QStringLiteral("Vyhledávání..."));
    ASSERT_NE(find, 0);
    EXPECT_EQ(gui.choose(find, QStringLiteral("Hledat kde:"), QStringLiteral("Příjmení")),
              QString());
    EXPECT_EQ(gui.type(find, QStringLiteral("Hledaný text:"), QStringLiteral("vese")), QString());
    EXPECT_EQ(gui.press(find, QStringLiteral("&Najdi")), QString());
    gui.waitIdle();
    // Row 2 is the second surname, so the search moved the choice off row 1.
    EXPECT_EQ(gui.window(form)->controls.at(people).choice, 2);

    EXPECT_EQ(gui.press(form, QStringLiteral("Změň")), QString());
    gui.waitIdle();
    const int changed = gui.findWindow(QStringLiteral("Změna kontaktní osoby"));
    ASSERT_NE(changed, 0);
    EXPECT_EQ(gui.type(changed, QStringLiteral("Mobil:"), QStringLiteral("777 123 456")),
              QString());
    EXPECT_EQ(gui.press(changed, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // Row 1 is the contact added above, and that is the one deleted.
    EXPECT_EQ(gui.selectRow(form, people, 1), QString());
    EXPECT_EQ(gui.press(form, QStringLiteral("Smaž")), QString());
    answer(QStringLiteral("&Ano"));
    EXPECT_EQ(surnames(form), QStringList{QStringLiteral("Veselý")});
    // "OK" saves the card. The checks below read VIZ_DAT after the program has ended.
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    finish();
    // The changed mobile number is stored under card 2, while card 1's contact keeps its empty
    // mobile number.
    EXPECT_EQ(contactsOf(2), (QStringList{QStringLiteral("Veselý 777 123 456")}));
    EXPECT_EQ(contactsOf(1), (QStringList{QStringLiteral("Starý ")}));
}

// The list's, the card's and the contact person's "Nápověda" show their own pages, as F1 in
// them does.
TEST_F(AdresyTest, TheListAndTheCardShowTheirHelpPages)
{
    ASSERT_NE(start(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.helpShown().size(), 1);
    // section(u'/', -1) keeps the last part of the path, the page's file name.
    EXPECT_EQ(gui.helpShown().back().section(u'/', -1), QStringLiteral("ADRESY.htm"));
    const int form = edit(QStringLiteral("Beta Obchod"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.press(form, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    // helpShown() collects every page shown so far, so each press adds one entry.
    ASSERT_EQ(gui.helpShown().size(), 2);
    EXPECT_EQ(gui.helpShown().back().section(u'/', -1), QStringLiteral("UpdateADRESY.htm"));
    EXPECT_EQ(gui.findWindow(QStringLiteral("Změna karty")), form) << "the card stays open";
    EXPECT_EQ(gui.press(form, QStringLiteral("Vlož")), QString());
    gui.waitIdle();
    const int person = gui.findWindow(QStringLiteral("Nová kontaktní osoba"));
    ASSERT_NE(person, 0);
    EXPECT_EQ(gui.press(person, QStringLiteral("Nápověda")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.helpShown().size(), 3);
    EXPECT_EQ(gui.helpShown().back().section(u'/', -1), QStringLiteral("UpdateVIZ.htm"));
    // Cancels the contact first and then the card, so that finish() finds no dialogs open.
    EXPECT_EQ(gui.press(person, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    finish();
}

// A new card left with "Storno" takes the contacts added to it along; nothing is left of it.
TEST_F(AdresyTest, AnAbandonedNewCardLeavesNoContacts)
{
    ASSERT_NE(start(), 0);
    EXPECT_EQ(gui.press(window, QStringLiteral("&Nová")), QString());
    gui.waitIdle();
    const int form = gui.findWindow(QStringLiteral("Přidání nové karty"));
    ASSERT_NE(form, 0);
    EXPECT_EQ(gui.press(form, QStringLiteral("Vlož")), QString());
    gui.waitIdle();
    const int added = gui.findWindow(QStringLiteral("Nová kontaktní osoba"));
    ASSERT_NE(added, 0);
    EXPECT_EQ(gui.type(added, QStringLiteral("Příjmení:"), QStringLiteral("Dočasný")), QString());
    EXPECT_EQ(gui.press(added, QStringLiteral("OK")), QString());
    gui.waitIdle();
    // The contact is listed in the form before the new card has been saved.
    EXPECT_EQ(surnames(form), QStringList{QStringLiteral("Dočasný")});
    EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Přidání nové karty")), 0);
    finish();
    // No contact is left at all, and the book still holds its five cards.
    EXPECT_EQ(contacts(), QList<long long>{});
    EXPECT_EQ(cards().size(), 5);
}

// The note keeps its formatting as markup; one that does not fit is refused with a message
// and stays in the form as typed, and nothing is cut.
// A wrong IČO asks whether to keep it: "Ne" leaves it in the field for correction, a right one
// asks nothing, and "Ano" keeps a wrong one on purpose.
TEST_F(AdresyTest, AnIcoWithAWrongCheckDigitIsKeptOnlyWhenTheUserSaysSo)
{
    ASSERT_NE(start(), 0);
    const int form = edit(QStringLiteral("Alfa Elektro"));
    ASSERT_NE(form, 0);
    // The check runs as soon as the value is typed and raises one question.
    EXPECT_EQ(gui.type(form, QStringLiteral("IČO:"), QStringLiteral("25596642")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    EXPECT_EQ(gui.dialogs().front().text,
              QStringLiteral("IČO \"25596642\" nemá osm číslic se správnou kontrolní číslicí.\n "
                             "Chcete je přesto ponechat?"));
    answer(QStringLiteral("&Ne"));
    // After "&Ne" the field keeps the typed value for correction.
    EXPECT_EQ(gui.value(form, QStringLiteral("IČO:")).value_or(QString()).trimmed(),
              QStringLiteral("25596642"));
    // Changing only the last digit gives a valid check digit, so no question is asked.
    EXPECT_EQ(gui.type(form, QStringLiteral("IČO:"), QStringLiteral("25596641")), QString());
    gui.waitIdle();
    EXPECT_TRUE(gui.dialogs().empty());
    // The four-digit PSČ also raises one question; "&Ano" keeps it, and "OK" then closes the card.
    EXPECT_EQ(gui.type(form, QStringLiteral("PSČ:"), QStringLiteral("6020")), QString());
    gui.waitIdle();
    ASSERT_EQ(gui.dialogs().size(), 1u);
    answer(QStringLiteral("&Ano"));
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Změna karty")), 0);
    finish();
}

TEST_F(AdresyTest, ANoteThatDoesNotFitIsRefusedNotCut)
{
    ASSERT_NE(start(), 0);
    const int form = edit(QStringLiteral("Alfa Elektro"));
    ASSERT_NE(form, 0);
    struct Case {
        QString note;
        const char* says;
    };
    // The first note is too long to fit, and its message says "nevejde". The second note has a
    // character the message names.
    const Case refused[] = {
        {QString(1100, u'x'), "nevejde"},
        {QStringLiteral("<b>Děkujeme</b> 😀"), "😀"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(gui.type(form, QStringLiteral("Poznámka:"), c.note), QString());
        gui.waitIdle();
        const auto shown = gui.dialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown.front().text.contains(QString::fromUtf8(c.says)))
            << shown.front().text.toStdString();
        answer(QStringLiteral("OK"));
        // After the message the field still holds the note exactly as typed.
        EXPECT_EQ(gui.value(form, QStringLiteral("Poznámka:")), c.note) << "kept as typed";
        gui.press(form, QStringLiteral("OK"));
        gui.waitIdle();
        // Pressing "OK" with the same note raises one more message and leaves the card open.
        EXPECT_EQ(gui.dialogs().size(), 1u) << "OK is refused too";
        answer(QStringLiteral("OK"));
        EXPECT_EQ(gui.findWindow(QStringLiteral("Změna karty")), form);
    }
    const QString fits =
        QStringLiteral("<b>Důležitý</b> <i>dodavatel</i><br>"
                       "<span style=\"font-size:14pt\"><u>Platí předem</u></span>");
    EXPECT_EQ(gui.type(form, QStringLiteral("Poznámka:"), fits), QString());
    EXPECT_EQ(gui.press(form, QStringLiteral("OK")), QString());
    gui.waitIdle();
    EXPECT_EQ(gui.findWindow(QStringLiteral("Změna karty")), 0);
    finish();
    // The note that fits is stored exactly as typed, markup included.
    EXPECT_EQ(noteOf(QStringLiteral("Alfa Elektro")), fits);
}

} // namespace
} // namespace tvx::testing
