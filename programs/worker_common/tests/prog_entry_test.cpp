// prog_entry_test.cpp - the windowed programs' command-line splitter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/worker_common/prog_entry.h"
#include "core/result.h"

namespace {

TEST(ProgSplit, WordsAtBlanksOnlyThePathFirst)
{
    struct Case {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"  a   b  ", {"/p", "a", "b"}},
        {"", {"/p"}},
        {"x \"p q\"", {"/p", "x", "\"p", "q\""}},
        {"-f a?b/wf\tz", {"/p", "-f", "a?b/wf\tz"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(prog_split_command_line("/p", c.text, words), RC_OK) << c.text;
        EXPECT_EQ(words, c.words) << c.text;
    }
}

TEST(ProgSplit, MoreThan126WordsAreRefusedNotWrapped)
{
    std::string text;
    for (int i = 0; i < 126; ++i)
        text += "w ";
    std::vector<std::string> words;
    EXPECT_EQ(prog_split_command_line("/p", text, words), RC_OK);
    EXPECT_EQ(words.size(), 127u);
    EXPECT_EQ(prog_split_command_line("/p", text + "one-more", words), RC_FAILED);
    EXPECT_EQ(words, std::vector<std::string>{"/p"});
}

TEST(ProgSplit, ArgumentsAreJoinedWithSingleBlanks)
{
    char a0[] = "prog", a1[] = "-f", a2[] = "a b";
    char *argv[] = {a0, a1, a2, nullptr};
    std::vector<std::string> words;
    ASSERT_EQ(prog_split_command_line("/p", prog_join_args(3, argv), words), RC_OK);
    EXPECT_EQ(words, (std::vector<std::string>{"/p", "-f", "a", "b"}));
}

} // namespace
