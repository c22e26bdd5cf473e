// The script runner over a tiny program: a frame whose menu starts an address list on its
// own thread; the list adds rows through a form and deletes them after a question.
#include "runtime/headless/ScriptRunner.h"

#include "runtime/window/Dialogs.h"
#include "runtime/window/Window.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace tvx;
using namespace tvx::win;

namespace {

// The menu ids are what frame compares w.field() against after an EvAccepted event, and the
// control ids tie each list, button and entry to the branch of addNameForm or addresses that
// reacts to it; the script itself finds controls by their labels, not by these numbers.
enum {
    MenuAddresses = 101,
    MenuEnd = 102,
    MenuOrders = 103,
    List = 1,
    New = 2,
    Delete = 3,
    Name = 4,
    Ok = 5
};

// Opens a form with one required name entry bound to a local string and returns that name. It
// returns an empty string whenever the window ends without an EvCompleted event, so addresses
// treats an empty result as a cancelled form and adds nothing.
QString addNameForm()
{
    QString name;
    WindowDesc d(WindowKind::MdiChild, QStringLiteral("Karta"));
    d.entry(Name, QStringLiteral("Název:"), QStringLiteral("@S20")).use(name).required();
    d.button(Ok, QStringLiteral("OK")).isDefault();
    Window w(d);
    w.open();
    bool saved = false;
    while (w.next()) {
        // Pressing OK only asks for every field to be accepted; the form counts as saved, and
        // closes, only once EvCompleted arrives.
        if (w.event() == EvAccepted && w.field() == Ok)
            w.acceptAll();
        if (w.event() == EvCompleted) {
            saved = true;
            w.close();
        }
    }
    return saved ? name : QString();
}

// Keeps the address names in a local list that starts with two entries and redraws the list window
// from it after every accepted event, so "expect rows" in a script always reflects the list's
// current length.
void addresses()
{
    QStringList names{QStringLiteral("Alfa"), QStringLiteral("Beta")};
    WindowDesc d(WindowKind::MdiChild, QStringLiteral("Adresář"));
    d.list(List, {{QStringLiteral("Název")}});
    d.button(New, QStringLiteral("&Nová"));
    d.button(Delete, QStringLiteral("&Smaž"));
    Window w(d);
    w.open();
    auto show = [&] {
        std::vector<ListRow> rows;
        for (const QString& n : names)
            rows.push_back({{n}});
        // The selection is row 1 when there is at least one name and 0 when the list is empty:
        // with 2 names min(1, 2) gives 1, with none min(1, 0) gives 0.
        w.setRows(List, rows, std::min<int>(1, int(rows.size())));
    };
    show();
    while (w.next()) {
        if (w.event() != EvAccepted)
            continue;
        if (w.field() == New) {
            if (const QString n = addNameForm(); !n.isEmpty())
                names.append(n);
        } else if (w.field() == Delete && w.choice(List) > 0 &&
                   message(QStringLiteral("Opravdu smazat záznam?|") + names.at(w.choice(List) - 1),
                           QStringLiteral("Potvrzení"), QStringLiteral("QUESTION.ICO"),
                           ButtonYes | ButtonNo) == ButtonYes) {
            // The 1-based choice becomes a 0-based index: selecting "Beta", the second row,
            // removes index 1.
            names.removeAt(w.choice(List) - 1);
        }
        // Runs after every accepted event, also after a cancelled form or a refused delete, so the
        // rows never lag behind the names.
        show();
    }
}

// The frame procedure: a menu whose first item starts addresses as a procedure of its own, so the
// frame's loop keeps taking events while the list runs. The orders item is disabled for the
// script's enabled/disabled checks, and the end item closes the frame, which ends its procedure.
void frame(Runtime& rt)
{
    WindowDesc d(WindowKind::Frame, QStringLiteral("TARVENIX"));
    MenuItem& functions = d.menu.submenu(QStringLiteral("&Funkce"));
    functions.item(MenuAddresses, QStringLiteral("F4  Adresář"),
                   QStringLiteral("Adresář dodavatelů a odběratelů"));
    functions.item(MenuOrders, QStringLiteral("F6  Objednávky")).disabled = true;
    functions.separatorLine();
    functions.item(MenuEnd, QStringLiteral("&Konec programu"));
    Window w(d);
    w.open();
    while (w.next())
        if (w.event() == EvAccepted && w.field() == MenuAddresses)
            rt.start(QStringLiteral("ADRESY"), addresses);
        else if (w.event() == EvAccepted && w.field() == MenuEnd)
            w.close();
}

// The fixture's members are built in declaration order: gui first, since both the runtime and the
// runner take it, and the log string before the stream that writes into it. SetUp starts the
// frame, so each test begins with the frame window open.
class headless_Script : public ::testing::Test {
protected:
    Headless gui;
    std::optional<Runtime> rt{std::in_place, gui};
    QString log;
    QTextStream logStream{&log};
    ScriptRunner runner{gui, logStream};

    void SetUp() override
    {
        rt->start(QStringLiteral("Programove_okno"), [this] { frame(*rt); });
    }
};

} // namespace

TEST_F(headless_Script, ATinyScriptRunsToTheEndAndLogsAnsweredMessages)
{
    // Inside a quoted text a doubled quote stands for one quote, so "Gama ""G""" types Gama "G".
    // Each answered message box is written to the log with its caption, its text and the chosen
    // button.
    const ScriptResult r = runner.run(QStringLiteral(R"(# the address book
wait window "TARV*"
expect enabled "F4  Adresář"
expect disabled "F6  Objednávky"
menu "&Funkce" "F4  Adresář"
wait window "Adresář"
expect rows 2
press "&Nová"
type "Název:" "Gama ""G"""
expect field "Název:" "Gama ""G"""
press "OK"
expect window "Adresář"
expect rows 3
select "Beta"
press "Smaž"
expect message "Potvrzení" "smazat záznam?|Beta"
answer "&Ano"
expect rows 2
select row 2
press "Smaž"
answer "&Ne"
expect rows 2
close
menu "&Funkce" "&Konec programu"
)"));
    // On failure the result names the failing line number, that line's text and what the runner
    // saw instead.
    EXPECT_TRUE(r.ok) << r.line << ": " << r.text.toStdString() << " -> "
                      << r.message.toStdString();
    // Traced: the names go Alfa, Beta, Gama "G"; deleting Beta leaves Alfa, Gama "G", so row 2 is
    // then Gama "G", whose deletion is answered No.
    EXPECT_EQ(log, QStringLiteral(
                       "message \"Potvrzení\": \"Opravdu smazat záznam?|Beta\" -> &Ano\n"
                       "message \"Potvrzení\": \"Opravdu smazat záznam?|Gama \"G\"\" -> &Ne\n"));
    // The script's close ended the list and its last menu command closed the frame, so once every
    // procedure has ended no window may remain.
    rt->waitAllEnded();
    EXPECT_TRUE(gui.windows().empty());
}

TEST_F(headless_Script, TheFirstFailingLineIsReportedWithWhatWasSeen)
{
    const struct {
        const char* name;
        const char* script;
        int line;
        const char* seen;
    } cases[] = {
        {"rows", "menu \"&Funkce\" \"F4  Adresář\"\nexpect rows 5\nclose", 2,
         "the list shows 2 rows"},
        {"window", "# c\n\nwait window \"Faktury\"", 3, "no window \"Faktury\""},
        {"message", "menu \"&Funkce\" \"F4  Adresář\"\nexpect message \"Chyba\" \"x\"", 2,
         "no message box is open"},
        {"button", "menu \"&Funkce\" \"F4  Adresář\"\npress \"&Tisk\"", 2, "no button \"&Tisk\""},
        {"field",
         "menu \"&Funkce\" \"F4  Adresář\"\npress \"&Nová\"\nexpect field \"Název:\" \"X\"", 3,
         "the field shows \"  "},
        {"menu", "menu \"&Funkce\" \"F9  Sklad\"", 1, "no menu item \"F9  Sklad\""},
        {"quote", "press \"OK", 1, "a quote is not closed"},
        {"enabled", "expect enabled \"F6  Objednávky\"", 1, "\"F6  Objednávky\" is disabled"},
        {"disabled", "expect disabled \"Adresář dodavatelů a odběratelů\"", 1, "is enabled"},
        {"no item", "expect enabled \"Nic\"", 1, "no control \"Nic\""},
        {"prefix", "wait window \"ARV*\"", 1, "no window"},
        {"command", "jump \"OK\"", 1, "unknown command"},
        {"sort", "menu \"&Funkce\" \"F4  Adresář\"\nexpect sort \"Název\" up", 2,
         "the list's sort is none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptResult r = runner.run(QString::fromUtf8(c.script));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.seen))) << r.message.toStdString();
        // Leave only the frame for the next case.
        while (gui.active() && gui.window(gui.active())->caption != u"TARVENIX") {
            gui.close(gui.active());
            gui.waitIdle();
        }
    }
}

TEST_F(headless_Script, CommandsTheProgramAddsGetTheirWordsAndStopTheScriptWhenTheyFail)
{
    QStringList seen;
    // addCommand is called on the class, not on the runner; the words handed over exclude the
    // command name and have their quotes removed, and a non-empty returned text fails that line
    // with that text as the message.
    ScriptRunner::addCommand(QStringLiteral("note"), [&seen](const QStringList& words) {
        seen << words.join(u'|');
        return words.value(0) == u"bad" ? QStringLiteral("not noted") : QString();
    });
    const ScriptResult r = runner.run(QStringLiteral("note \"a b\" c\nnote bad\nnote never\n"));
    // Registering an empty function takes the word away again; this is done right after the run so
    // that no later check depends on the command still being there.
    ScriptRunner::addCommand(QStringLiteral("note"), {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.message, QStringLiteral("not noted"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("a b|c"), QStringLiteral("bad")}));
    // Taken away again, the word is unknown.
    EXPECT_TRUE(runner.run(QStringLiteral("note x")).message.contains(u"unknown command"));
}

// split keeps the spaces inside a quoted text, turns "" into an empty QString and a doubled quote
// into one quote, and returns no value at all for an unclosed quote.
TEST(headless_ScriptSplit, WordsAndQuotedTexts)
{
    EXPECT_EQ(ScriptRunner::split(QStringLiteral(R"(menu "&Funkce" "F4  Adresář")")),
              QStringList({QStringLiteral("menu"), QStringLiteral("&Funkce"),
                           QStringLiteral("F4  Adresář")}));
    EXPECT_EQ(ScriptRunner::split(QStringLiteral(R"(type "A:" "")")),
              QStringList({QStringLiteral("type"), QStringLiteral("A:"), QString()}));
    EXPECT_EQ(ScriptRunner::split(QStringLiteral(R"(type "say ""hi""")")),
              QStringList({QStringLiteral("type"), QStringLiteral("say \"hi\"")}));
    EXPECT_FALSE(ScriptRunner::split(QStringLiteral(R"(press "OK)")).has_value());
}

// Each case writes its script to a file in a temporary folder, except the missing-file case, which
// writes nothing. The exit code is 0 only when every line held.
TEST(headless_ScriptedProgram, ExitCodeTellsWhetherEveryLineHeld)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        const char* script;
        int exitCode;
    } cases[] = {
        {"held", "wait window \"TARVENIX\"\nmenu \"&Funkce\" \"F4  Adresář\"\nexpect rows 2\n", 0},
        {"failed", "menu \"&Funkce\" \"F4  Adresář\"\nexpect rows 9\n", 1},
        {"missing file", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".txt"));
        if (c.script) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.script);
        }
        Runtime* seen = nullptr;
        // The frame lambda captures no runtime, so it takes the one running it from
        // Runtime::current(); the last callback receives the runtime, and it is called in every
        // case, the missing file included.
        const int code = runScriptedProgram(
            path, QStringLiteral("Programove_okno"), [] { frame(Runtime::current()); },
            [&](Runtime& rt) { seen = &rt; });
        EXPECT_EQ(code, c.exitCode);
        EXPECT_NE(seen, nullptr);
        // A null current runtime after the call shows that runScriptedProgram ended every
        // procedure it started before returning.
        EXPECT_EQ(Runtime::currentOrNull(), nullptr) << "every procedure ended with the run";
    }
}
