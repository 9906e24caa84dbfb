// spawn_test.cpp - splitting command texts into arguments.
#include "platform/proc/spawn.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(Spawn, SplitsCommandTextsIntoArguments)
{
    const struct {
        const char *command;
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog\t a   b  ", {"prog", "a", "b"}},
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog 'a \"b' c", {"prog", "a \"b", "c"}},
        {"prog a\\ b", {"prog", "a b"}},
        {"prog \"say \\\"hi\\\"\"", {"prog", "say \"hi\""}},
        {"prog x\"y z\"w", {"prog", "xy zw"}},
        {"prog \"\"", {"prog", ""}},
        {"prog ; rm -rf x", {"prog", ";", "rm", "-rf", "x"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args;
        EXPECT_EQ(0, proc_split_command(c.command, args)) << c.command;
        EXPECT_EQ(c.args, args) << c.command;
    }
    std::vector<std::string> args;
    EXPECT_EQ(EINVAL, proc_split_command("prog \"open", args));
}

TEST(Spawn, AJoinedCommandSplitsBackIntoTheSameArguments)
{
    const std::vector<std::vector<std::string>> cases = {
        {"prog", "a", "b"},
        {"prog", "q\"1"},
        {"prog", "it's", "a b", ""},
        {"prog", "back\\slash", "'", "\"", "tab\there"},
    };
    for (const auto &args : cases) {
        const std::string command = proc_join_command(args);
        std::vector<std::string> back;
        EXPECT_EQ(0, proc_split_command(command, back)) << command;
        EXPECT_EQ(args, back) << command;
    }
    EXPECT_EQ(proc_join_command({"run", "E1"}), "run E1"); // plain words stay as they are
}

TEST(Spawn, StartsWaitsAndReportsMissingPrograms)
{
    pid_t pid = 0;
    ASSERT_EQ(0, proc_start({"true"}, false, &pid));
    EXPECT_EQ(0, proc_wait(pid));
    EXPECT_EQ(ENOENT, proc_start({"/nonexistent/program"}, false, &pid));
    ASSERT_EQ(0, proc_start({"sleep", "0"}, true, &pid));
    EXPECT_EQ(0, proc_wait(pid));
    EXPECT_FALSE(proc_running(pid));
}
