// Procedures check the logged-in user's rights when they start (ui/Access.h). A test binary
// that runs a module's procedures without going through the login links this file: its tests
// run as a user who holds every right. A test of the rights themselves withdraws them.

#include "ui/Access.h"

#include <gtest/gtest.h>

namespace {

class EveryRight : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (int r = 0; r < tvx::ui::RightCount; ++r)
            tvx::ui::grant(static_cast<tvx::ui::Right>(r), true);
    }
};

[[maybe_unused]] ::testing::Environment* const g_everyRight =
    ::testing::AddGlobalTestEnvironment(new EveryRight);

} // namespace
