// prl_session_test.cpp - the scope guard of a program's main.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "db/prl_session.h"

namespace {

// Each step notes whether a user was still logged in when it ran.
std::string noted(const char *step)
{
    return std::string(step) + (prl_sess_logged_in(0) == 1 ? " logged in" : " released");
}

TEST(PrlSessionScope, UndoesTheStepsInReverseWithTheSessionReleaseInItsPlace)
{
    settings_init();
    std::vector<std::string> order;
    {
        PrlSessionScope scope;
        scope.on_end([&] { order.push_back(noted("messages")); });
        scope.release_session([&] { order.push_back(noted("before close")); });
        scope.on_end([&] { order.push_back(noted("local tables")); });
        prl_sess_set_logged_in(1);
    }
    const std::vector<std::string> expected = {"local tables logged in", "before close released", "messages released"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(prl_sess_logged_in(0), 0);
}

} // namespace
