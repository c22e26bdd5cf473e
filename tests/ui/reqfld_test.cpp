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

enum { Amount = 1, Note = 2, Hidden = 3, Disabled = 4, ReadOnly = 5 };

struct ReqCase {
    const char* name;
    const char* amount; // stored value of the required amount
    const char* note;   // text of the required note
    bool all;           // check disabled fields too
    int stops;          // the control reported, 0 none
};

void PrintTo(const ReqCase& c, std::ostream* os)
{
    *os << c.name;
}

class UiRequiredFields : public ::testing::TestWithParam<ReqCase> {
protected:
    win::Headless gui;
    std::optional<win::Runtime> rt{std::in_place, gui};
};

TEST_P(UiRequiredFields, FirstEmptyRequiredFieldStopsTheSave)
{
    const ReqCase& c = GetParam();
    int stopped = -1;
    QString noteAfter;
    int focusAfter = 0;
    rt->start(QStringLiteral("Test"), [&] {
        QString amount = QString::fromUtf8(c.amount), note = QString::fromUtf8(c.note), empty;
        win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Doklad"));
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
        d.entry(ReadOnly, QStringLiteral("Jen čtení:"), QStringLiteral("@D17"))
            .use(empty)
            .required()
            .readOnly();
        win::Window w(d);
        w.open();
        ReqFldClass check;
        check.Init(w.desc(), QStringLiteral("Chybějící údaje"),
                   QStringLiteral("Nebyly vyplněny všechny požadované údaje ! @PROMPT"));
        stopped = check.Check(w, c.all);
        noteAfter = w.text(Note);
        focusAfter = w.focused();
    });
    gui.waitIdle();
    const auto shown = gui.dialogs();
    if (c.stops) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().caption, QStringLiteral("Chybějící údaje"));
        if (c.stops == Amount) {
            EXPECT_EQ(shown.front().text,
                      QStringLiteral("Nebyly vyplněny všechny požadované údaje ! \"Částka\""));
        }
        gui.answer(QStringLiteral("OK"));
    } else {
        EXPECT_TRUE(shown.empty());
    }
    rt->waitAllEnded();
    EXPECT_EQ(stopped, c.stops);
    if (c.stops) {
        EXPECT_EQ(focusAfter, c.stops);
    }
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

} // namespace
} // namespace tvx::ui
