// The required-field check over a real window: numbers and dates are empty at 0, texts when
// blank; hidden, read-only and (unless asked) disabled fields never stop a save.
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "ui/ReqFldClass.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tvx::ui {
namespace {

// Control ids. Check returns the id of the control it stops at and focused() reports it, so the
// tests compare both against these values. Hidden, Disabled and ReadOnly are required but each has
// a state that keeps it out of the check; Disabled is counted only when all is set.
enum { Amount = 1, Note = 2, Hidden = 3, Disabled = 4, ReadOnly = 5 };

struct ReqCase {
    const char* name;
    const char* amount; // stored value of the required amount
    const char* note;   // text of the required note
    bool all;           // check disabled fields too
    // 0 means the save may go on; otherwise it is the id Check must return and focus.
    int stops;          // the control reported, 0 none
};

// Google Test uses this to print a parameter in failure messages, so only the case's name is
// shown.
void PrintTo(const ReqCase& c, std::ostream* os)
{
    *os << c.name;
}

class UiRequiredFields : public ::testing::TestWithParam<ReqCase> {
protected:
    win::Headless gui;
    // gui is declared before rt, so it is built first and destroyed last, and the runtime can use
    // it for its whole life.
    std::optional<win::Runtime> rt{std::in_place, gui};
};

TEST_P(UiRequiredFields, FirstEmptyRequiredFieldStopsTheSave)
{
    const ReqCase& c = GetParam();
    // Starts at -1 because no expected value is -1, so a check that never ran always shows as a
    // mismatch.
    int stopped = -1;
    QString noteAfter;
    int focusAfter = 0;
    rt->start(QStringLiteral("Test"), [&] {
        // The fields bind to these locals through use(), so they must outlive w; all three live to
        // the end of this body. Hidden, Disabled and ReadOnly all bind to empty, so their values
        // are always empty and only their state decides.
        QString amount = QString::fromUtf8(c.amount), note = QString::fromUtf8(c.note), empty;
        win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Doklad"));
        // The amount entry has no label of its own, so this prompt names it. The expected message
        // shows it as "Částka", without the & and the colon.
        d.prompt(10, QStringLiteral("&Částka:"));
        d.entry(Amount, QString(), QStringLiteral("@N10.2")).use(amount).required();
        d.textBox(Note, QStringLiteral("Poznámka:")).use(note).required();
        d.entry(Hidden, QStringLiteral("Skrytá:"), QStringLiteral("@S10"))
            .use(empty)
            .required()
            .hidden();
        d.entry(Disabled, QStringLiteral("Zakázaná:"), QStringLiteral("@S10"))
            .use(empty)
            .required()
            .disabled();
        // A read-only date with an empty value must not stop the save.
        d.entry(ReadOnly, QStringLiteral("Jen čtení:"), QStringLiteral("@D17"))
            .use(empty)
            .required()
            .readOnly();
        win::Window w(d);
        w.open();
        ReqFldClass check;
        // @PROMPT is replaced by the quoted label of the field that stops the save, as the
        // ZeroAmountStops text below expects.
        check.Init(w.desc(), QStringLiteral("Chybějící údaje"),
                   QStringLiteral("Nebyly vyplněny všechny požadované údaje ! @PROMPT"));
        // With all set and Amount and Note filled, Disabled is the first empty required field:
        // Hidden is skipped and ReadOnly comes after it.
        stopped = check.Check(w, c.all);
        noteAfter = w.text(Note);
        focusAfter = w.focused();
    });
    // Waits until the body has either shown its message box or ended, so dialogs() sees the box.
    gui.waitIdle();
    const auto shown = gui.dialogs();
    if (c.stops) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().caption, QStringLiteral("Chybějící údaje"));
        if (c.stops == Amount) {
            EXPECT_EQ(shown.front().text,
                      QStringLiteral("Nebyly vyplněny všechny požadované údaje ! \"Částka\""));
        }
        // Check stays open until the box is answered; without this answer waitAllEnded would not
        // return.
        gui.answer(QStringLiteral("OK"));
    } else {
        EXPECT_TRUE(shown.empty());
    }
    rt->waitAllEnded();
    EXPECT_EQ(stopped, c.stops);
    if (c.stops) {
        EXPECT_EQ(focusAfter, c.stops);
    }
    // The note " \r\n\n " counts as empty, and after Check the control's text must be empty too.
    if (c.stops == Note) {
        EXPECT_EQ(noteAfter, QString()) << "blank lines are cleared";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiRequiredFields,
    ::testing::Values(ReqCase{"ZeroAmountStops", "0", "text", false, Amount},
                      ReqCase{"OneCentPasses", "0.01", "text", false, 0},
                      ReqCase{"BlankLinesAreEmptyAndCleared", "5", " \r\n\n ", false, Note},
                      ReqCase{"DisabledCountsWhenAllAreChecked", "5", "text", true, Disabled}),
    [](const auto& p) { return std::string(p.param.name); });

// The form's message names every empty required field by its label, in the form's order, and
// the focus goes to the first of them; the back end shows which fields are required.
TEST(UiRequiredMessage, NamesEveryEmptyFieldAndFocusesTheFirst)
{
    enum { Name = 1, Street, City, Code };
    // Street is left empty in every case. It is not required, so it is never named.
    const struct {
        const char* name;
        const char* city;
        const char* code;
        const char* message; // nullptr: nothing is missing
        int focus;
    } cases[] = {
        {"", "", "0", "Nebyly vyplněny všechny požadované údaje: Název, Město, Kód.", Name},
        {"Alfa", "", "7", "Nebyly vyplněny všechny požadované údaje: Město.", City},
        {"Alfa", "Brno", "0", "Nebyly vyplněny všechny požadované údaje: Kód.", Code},
        {"Alfa", "Brno", "7", nullptr, 0},
    };
    // Each case builds its own gui and runtime, so windows and dialogs never carry over between
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::Headless gui;
        std::optional<win::Runtime> rt{std::in_place, gui};
        int stopped = -1, focus = 0;
        rt->start(QStringLiteral("Test"), [&] {
            QString name = QString::fromUtf8(c.name), street, city = QString::fromUtf8(c.city),
                    code = QString::fromUtf8(c.code);
            win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Adresa"));
            d.entry(Name, QStringLiteral("&Název:"), QStringLiteral("@S20")).use(name).required();
            d.entry(Street, QStringLiteral("Ulice:"), QStringLiteral("@S20")).use(street);
            d.entry(City, QStringLiteral("Město:"), QStringLiteral("@S20")).use(city).required();
            d.prompt(10, QStringLiteral("Kód:"));
            // Under @N4, "0" is empty and "7" is not. The label "Kód" comes from the prompt above.
            d.entry(Code, QString(), QStringLiteral("@N4")).use(code).required();
            win::Window w(d);
            w.open();
            ReqFldClass check;
            check.Init(w.desc(), QStringLiteral("Chybějící údaje"),
                       QStringLiteral("Nebyly vyplněny všechny požadované údaje"));
            stopped = check.Check(w);
            focus = w.focused();
        });
        gui.waitIdle();
        const auto shown = gui.dialogs();
        const int h = gui.findWindow(QStringLiteral("Adresa"));
        // The model is only checked while the form's window can still be found.
        if (h) {
            const auto model = gui.window(h);
            EXPECT_TRUE(model->controls.at(Name).required);
            EXPECT_FALSE(model->controls.at(Street).required);
        }
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.front().text, QString::fromUtf8(c.message));
            gui.answer(QStringLiteral("OK"));
        } else {
            EXPECT_TRUE(shown.empty());
        }
        rt->waitAllEnded();
        EXPECT_EQ(stopped, c.focus);
        if (c.focus) {
            EXPECT_EQ(focus, c.focus);
        }
    }
}

} // namespace
} // namespace tvx::ui
