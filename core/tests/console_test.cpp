// console_test.cpp - the console display set and the option menu, driven
// through in-memory streams.
#include "core/console.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/tests/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs body with the console reading `input` and returns what it printed.
template <typename Body>
std::string on_console(const std::string &input, Body body)
{
    // An fmemopen size of zero is refused by some C libraries, so empty input is opened as one
    // byte, the string's closing NUL, and the fgetc below takes that byte. The cast is harmless
    // because mode "r" never writes to the buffer.
    FILE *in = ::fmemopen(const_cast<char *>(input.data()), input.size() ? input.size() : 1, "r");
    if (input.empty())
        std::fgetc(in); // at end of input from the start
    char *out_buf = nullptr;
    size_t out_len = 0;
    // The stream allocates its own buffer and sets out_buf and out_len only on a flush or close.
    // That is why fclose(out) comes before the copy, and the free after it.
    FILE *out = ::open_memstream(&out_buf, &out_len);
    console_set_streams(in, out);
    body();
    // Done before the fclose calls, so that the console is not left holding pointers to closed
    // streams.
    console_set_streams(nullptr, nullptr);
    std::fclose(in);
    std::fclose(out);
    std::string printed(out_buf, out_len);
    std::free(out_buf);
    return printed;
}

MessLine g_lines[2] = {"E-0001-TEST-X  AREA", "Text"};

std::size_t count(const std::string &text, const std::string &part)
{
    // The search resumes one character after each hit, so overlapping hits count: "aa" is found
    // twice in "aaa".
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(Console, YesNoAnswers)
{
    // An empty line and the end of input both count as no after a single prompt. Only an unknown
    // answer such as "x" brings the prompt again, hence two prompts for "x\ny\n".
    const struct {
        const char *input;
        Rc answer;
        std::size_t prompts;
    } cases[] = {{"y\n", RC_OK, 1},    {"Yes\n", RC_OK, 1}, {"n\n", RC_FAILED, 1},
                 {"\n", RC_FAILED, 1}, {"", RC_FAILED, 1},  {"x\ny\n", RC_OK, 2}};
    for (const auto &c : cases) {
        Rc answer = RC_DB_ERROR;
        const std::string out = on_console(c.input, [&] { answer = uif_display_qst(g_lines, 2); });
        EXPECT_EQ(answer, c.answer) << c.input;
        EXPECT_EQ(count(out, "Please answer yes or no (y/n) : "), c.prompts) << c.input;
    }
}

TEST(Console, ReplyAnswers)
{
    // Here an empty line means cancel, not no. The call returns RC_OK for each of these answers;
    // the choice itself comes back through reply.
    const struct {
        const char *input;
        int reply;
    } cases[] = {{"y\n", MESS_REPLY_YES},
                 {"N\n", MESS_REPLY_NO},
                 {"c\n", MESS_REPLY_CANCEL},
                 {"\n", MESS_REPLY_CANCEL},
                 {"?\nn\n", MESS_REPLY_NO}};
    for (const auto &c : cases) {
        int reply = -1;
        on_console(c.input, [&] { EXPECT_EQ(uif_display_qst_reply(nullptr, &reply, g_lines, 2), RC_OK); });
        EXPECT_EQ(reply, c.reply) << c.input;
    }
}

TEST(Console, UnattendedErrorGoesToTheLogFileWithoutWaiting)
{
    ScratchDir dir("console_test");
    // The working directory and console_attended are shared by the whole process, so both are put
    // back at the end for the tests that follow. The log is written under a relative name, which
    // is why the test moves into the scratch folder first.
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    settings_get()->console_attended = 0;
    const std::string out = on_console("should stay unread\n", [] { (void)uif_display_error(g_lines, 2); });
    // With nobody attending, the question returns RC_OK and leaves reply alone: 7 survives
    // although "y" is waiting in the input.
    int reply = 7;
    on_console("y\n", [&] { EXPECT_EQ(uif_display_qst_reply(nullptr, &reply, g_lines, 2), RC_OK); });
    EXPECT_EQ(reply, 7);
    settings_get()->console_attended = 1;
    fs::current_path(here);

    // The screen still gets the HIT RETURN line when unattended, while the log holds only the
    // message lines and one empty line.
    EXPECT_EQ(out, "\n\nE-0001-TEST-X  AREA\nText\n" + std::string(38, ' ') + "HIT RETURN\n");
    std::ifstream in(dir.path() / "out_file.log");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "E-0001-TEST-X  AREA\nText\n\n");
}

TEST(Console, AttendedErrorPauseLeavesPipedAnswersToTheQuestion)
{
    // Input that is no terminal holds the answers: the pause takes none.
    Rc answer = RC_DB_ERROR;
    // If the pause took the "y", the question would meet the end of input and answer RC_FAILED.
    const std::string out = on_console("y\n", [&] {
        (void)uif_display_error(g_lines, 2);
        answer = uif_display_qst(g_lines, 2);
    });
    EXPECT_EQ(answer, RC_OK);
    EXPECT_NE(out.find("HIT RETURN\n"), std::string::npos) << out;
}

TEST(Console, OptionMenu)
{
    // The null pointer ends the list and the heading is not an option, so valid choices run from 1
    // to 3. Both 0 and 4 are turned down with one error line each before " 2 " is accepted.
    const char *texts[] = {"Heading", "one", "two", "three", nullptr};
    long choice = -1;
    std::string out = on_console("0\n4\n 2 \n", [&] { choice = getoption(texts, "Title"); });
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(count(out, "Error in Your response. You can enter only number from 1 to 3 or \"q\"\n"), 2u);
    // Spacing 9 for four texts: eight empty lines above and below the list.
    EXPECT_EQ(out.rfind(std::string(38, ' ') + "Title\n" + std::string(8, '\n') + "             Heading\n", 0), 0u);
    EXPECT_NE(out.find("             q) QUIT\n\n" + std::string(8, '\n') + "      Type"), std::string::npos);

    // Quitting ignores case and surrounding blanks, and the end of input also quits, so that a
    // closed input cannot keep the menu asking.
    for (const char *quit : {"q\n", " Q  \n", ""}) {
        on_console(quit, [&] { choice = getoption(texts, "Title"); });
        EXPECT_EQ(choice, 0) << quit;
    }
}

TEST(Console, PromptWithDefault)
{
    // Eight bytes hold seven characters and the NUL, so "abcdefghijk" is cut to "abcdefg". An
    // empty line takes the default, and runs of blanks inside an answer shrink to one.
    char out[8];
    on_console("\n", [&] { console_prompt("Name: ", "def", out, sizeof out); });
    EXPECT_STREQ(out, "def");
    on_console("  a   b  \n", [&] { console_prompt("Name: ", "def", out, sizeof out); });
    EXPECT_STREQ(out, "a b");
    on_console("abcdefghijk\n", [&] { console_prompt("Name: ", "def", out, sizeof out); });
    EXPECT_STREQ(out, "abcdefg");
}

} // namespace
