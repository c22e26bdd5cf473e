// The walk of the list search: found, not found and stopped with "Storno", with its progress
// window only when the walk is long.
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"
#include "ui/RecordSearch.h"

#include <gtest/gtest.h>
#include <optional>

namespace tvx::ui {
namespace {

const QString Caption = QStringLiteral("Vyhledávání");

struct Case {
    const char* name;
    long long records;
    long long fitsAt;   // the record that fits; 0 none
    long long actAt;    // the record during which the user acts; 0 never
    const char* action; // "Storno" pressed, or "close" the window
    SearchResult result;
    long long examined;
    bool windowShown;
};

class UiRecordSearch : public ::testing::Test {
protected:
    win::Headless gui;
    std::optional<win::Runtime> rt{std::in_place, gui};

    // What the walk saw of its window, written on the walk's thread.
    struct Seen {
        bool window = false;
        bool busy = false;
        std::optional<win::Headless::Win> atAct;
    };

    Seen walk(const Case& c, RecordSearch& s)
    {
        Seen seen;
        long long at = 0;
        s.Next = [&] { return ++at <= c.records; };
        s.Fits = [&] {
            const int window = gui.findWindow(Caption);
            seen.window = seen.window || window != 0;
            seen.busy = seen.busy || gui.busy(win::Runtime::thread());
            if (at == c.actAt) {
                seen.atAct = gui.window(window);
                EXPECT_EQ(QString(c.action) == QLatin1String("close") ? gui.close(window)
                                                                      : gui.press(window, c.action),
                          QString());
            }
            return at == c.fitsAt;
        };
        SearchResult result{};
        rt->start(QStringLiteral("Hledani"), [&] {
            result = s.Run();
            EXPECT_EQ(gui.findWindow(Caption), 0) << "the progress window closes with the walk";
            EXPECT_FALSE(gui.busy(win::Runtime::thread()));
        });
        rt->waitAllEnded();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(s.Examined(), c.examined);
        return seen;
    }
};

TEST_F(UiRecordSearch, WalksUntilFoundEndedOrStopped)
{
    const Case cases[] = {
        {"found before the window", 1000, 10, 0, "", SearchResult::Found, 10, false},
        {"short walk without a match", 50, 0, 0, "", SearchResult::NotFound, 50, false},
        {"found after the window opened", 1000, 900, 0, "", SearchResult::Found, 900, true},
        {"long walk without a match", 1000, 0, 0, "", SearchResult::NotFound, 1000, true},
        // the press comes within the batch of records 301..350: the walk stops after it
        {"Storno stops within one batch", 1000, 0, 320, "Storno", SearchResult::Cancelled, 350,
         true},
        {"Storno on a batch's last record", 1000, 0, 300, "Storno", SearchResult::Cancelled, 300,
         true},
        {"closing the window stops too", 1000, 990, 320, "close", SearchResult::Cancelled, 350,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordSearch s;
        s.ShowAfter = 100;
        s.Batch = 50;
        const Seen seen = walk(c, s);
        EXPECT_EQ(seen.window, c.windowShown);
        EXPECT_TRUE(seen.busy);
    }
}

// With the total known the bar shows how far the walk is; the count is in Czech grouping.
TEST_F(UiRecordSearch, ProgressWindowShowsHowFar)
{
    const Case c = {"", 5000, 0, 2500, "Storno", SearchResult::Cancelled, 2500, true};
    RecordSearch s;
    s.ShowAfter = 2000;
    s.Batch = 100;
    s.Total = 5000;
    const Seen seen = walk(c, s);
    ASSERT_TRUE(seen.atAct.has_value());
    const auto& controls = seen.atAct->controls;
    EXPECT_GE(controls.at(RecordSearch::Bar).progress, 40);
    EXPECT_FALSE(controls.at(RecordSearch::Bar).hidden);
    EXPECT_TRUE(controls.at(RecordSearch::CountText)
                    .text.startsWith(QStringLiteral("Prohledáno záznamů: 2 ")));

    s.Total = 0; // unknown: no bar
    const Seen unknown = walk(c, s);
    ASSERT_TRUE(unknown.atAct.has_value());
    EXPECT_TRUE(unknown.atAct->controls.at(RecordSearch::Bar).hidden);
}

} // namespace
} // namespace tvx::ui
