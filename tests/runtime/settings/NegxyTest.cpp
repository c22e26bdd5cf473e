/*
 * Tests negxyCheck, which decides where a window may go: a negative coordinate becomes 1 unless
 * the window is maximised or negative places are allowed, either by an argument or by the
 * process-wide switch set with setNegxyAllowed.
 */
#include "runtime/settings/Negxy.h"

#include <gtest/gtest.h>

namespace {

TEST(Negxy, KeepsWindowsOnTheScreenUnlessAllowed)
{
    struct Case {
        const char* what;
        int x, y;
        bool maximised, allowed;
        QPoint expected;
    };
    // Only the negative coordinate moves; zero is not negative and stays 0.
    const Case cases[] = {
        {"both negative", -50, -20, false, false, {1, 1}},
        {"both negative, /NEGXY", -50, -20, false, true, {-50, -20}},
        {"maximised", -50, -20, true, false, {-50, -20}},
        {"only x negative", -1, 300, false, false, {1, 300}},
        {"only y negative", 200, -8, false, false, {200, 1}},
        {"zero is on the screen", 0, 0, false, false, {0, 0}},
        {"positive", 640, 480, false, false, {640, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tvx::negxyCheck(c.x, c.y, c.maximised, c.allowed), c.expected) << c.what;
}

TEST(Negxy, ProcessSwitchDecidesTheShortForm)
{
    tvx::setNegxyAllowed(false);
    EXPECT_EQ(tvx::negxyCheck(-50, -20, false), QPoint(1, 1));
    tvx::setNegxyAllowed(true);
    EXPECT_EQ(tvx::negxyCheck(-50, -20, false), QPoint(-50, -20));
    // The switch is process-wide, so it is turned off again for the tests that run later.
    tvx::setNegxyAllowed(false);
}

} // namespace
