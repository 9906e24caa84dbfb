// msgbuf_dbtest.cpp - the message buffer: texts laid out in lines of 80
// bytes, reading the collected lines, reporting levels and questions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/tests/api_fixture.h"
#include "core/mess.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiDbTest;

class ApiMessages : public ApiDbTest {
protected:
    void SetUp() override
    {
        ApiDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(connect(), 1);
    }
    // The collected lines, each without its NUL padding.
    std::vector<std::string> lines()
    {
        short entry = 0;
        int32_t total = 0;
        PRL_MsgGetBufferLength(&entry, &total);
        std::vector<char> buf(static_cast<std::size_t>(total) + 1, '\x7f');
        PRL_MsgGetBuffer(buf.data(), total, &entry, &total);
        std::vector<std::string> out;
        for (int32_t at = 0; at < total; at += entry) {
            EXPECT_EQ(buf[static_cast<std::size_t>(at + entry - 1)], '\0') << "the 80th byte of a line";
            out.emplace_back(buf.data() + at, strnlen(buf.data() + at, static_cast<std::size_t>(entry)));
        }
        return out;
    }
};

TEST_F(ApiMessages, TextsAreLaidOutInLinesOf80Bytes)
{
    const std::string l100(100, 'x'), l79(79, 'x'), l21(21, 'x'), l75(75, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {l100, {l79, l21}},
        {"abc " + l100, {"abc ", l79, l21}},
        {"abc\n\ndef", {"abc", "", "def"}},
        {l79 + " tail", {l79, " tail"}},
        {"one two\tthree", {"one two\tthree"}},
        {"abc " + l75 + "yy", {"abc ", l75 + "yy"}},
    };
    for (const Case &c : cases) {
        PRL_MsgClearIntBuffer();
        ASSERT_EQ(PRL_MsgPutIntoBuffer(c.text.c_str()), 1);
        short entry = 0;
        int32_t total = 0;
        PRL_MsgGetBufferLength(&entry, &total);
        EXPECT_EQ(entry, 80);
        EXPECT_EQ(total, static_cast<int32_t>(80 * c.lines.size())) << c.text;
        EXPECT_EQ(lines(), c.lines) << c.text;
    }
}

TEST_F(ApiMessages, ReadingCopiesWhatFitsAndKeepsTheLines)
{
    char mode_c[5] = "?", mode_s[5] = "?";
    PRL_MsgGetReportingMode(mode_c, mode_s);
    EXPECT_STREQ(mode_c, "SEWI");
    EXPECT_STREQ(mode_s, "");
    short entry = 0;
    int32_t total = -1;
    PRL_MsgGetBufferLength(&entry, &total);
    EXPECT_EQ(entry, 80);
    EXPECT_EQ(total, 0);

    ASSERT_EQ(PRL_MsgPutIntoBuffer(std::string(100, 'a').c_str()), 1);
    char buf[120];
    std::memset(buf, '#', sizeof buf);
    PRL_MsgGetBuffer(buf, 100, &entry, &total);
    EXPECT_EQ(entry, 80);
    EXPECT_EQ(total, 160);
    EXPECT_EQ(std::string(buf, 79), std::string(79, 'a'));
    EXPECT_EQ(buf[79], '\0');
    EXPECT_EQ(std::string(buf + 80, 20), std::string(20, 'a'));
    EXPECT_EQ(buf[100], '#') << "nothing beyond the given size";
    PRL_MsgGetBufferLength(&entry, &total);
    EXPECT_EQ(total, 160) << "reading keeps the lines";

    // An inner level starts empty; closing it returns to the outer lines.
    ASSERT_EQ(PRL_MsgBeginReportingMode("E", ""), 1);
    PRL_MsgGetReportingMode(mode_c, mode_s);
    EXPECT_STREQ(mode_c, "SEWI"); // a class not shown is collected
    PRL_MsgPutDefined("E-0224-COMM-PASSWORD", nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(lines().size(), 2u);
    PRL_MsgEndReportingMode();
    PRL_MsgGetBufferLength(&entry, &total);
    EXPECT_EQ(total, 160);

    PRL_MsgClearIntBuffer();
    PRL_MsgGetBufferLength(&entry, &total);
    EXPECT_EQ(total, 0);
    PRL_MsgGetReportingMode(mode_c, mode_s);
    EXPECT_STREQ(mode_c, "SEWI");
    EXPECT_STREQ(mode_s, "");
}

// Clearing drops the level's lines and nothing else: the buffer file then
// holds what it held before the level began, at every depth.
TEST_F(ApiMessages, ClearingDropsTheLevelsLinesAndKeepsTheLevelsBelow)
{
    const auto file_size = [] {
        struct stat st {};
        return ::stat(mess_buffer_path().c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1L;
    };
    ASSERT_EQ(PRL_MsgPutIntoBuffer("outer"), 1);
    ASSERT_EQ(PRL_MsgBeginReportingMode("E", "W"), 1);
    ASSERT_EQ(PRL_MsgPutIntoBuffer("inner"), 1);
    PRL_MsgClearIntBuffer();
    EXPECT_TRUE(lines().empty());
    char mode_c[5] = "?", mode_s[5] = "?";
    PRL_MsgGetReportingMode(mode_c, mode_s);
    EXPECT_STREQ(mode_c, "SEI");
    EXPECT_STREQ(mode_s, "W");
    ASSERT_EQ(PRL_MsgPutIntoBuffer("again"), 1);
    EXPECT_EQ(lines(), std::vector<std::string>{"again"});
    PRL_MsgEndReportingMode();
    EXPECT_EQ(lines(), std::vector<std::string>{"outer"});

    // The bottom level: a file holding lines of closed levels is emptied,
    // an empty one stays so, and the level collects afresh each time.
    for (int round = 0; round < 2; ++round) {
        PRL_MsgClearIntBuffer();
        EXPECT_EQ(file_size(), 0) << round;
        EXPECT_TRUE(lines().empty()) << round;
        PRL_MsgGetReportingMode(mode_c, mode_s);
        EXPECT_STREQ(mode_c, "SEWI");
        EXPECT_STREQ(mode_s, "");
    }
    ASSERT_EQ(PRL_MsgPutIntoBuffer("fresh"), 1);
    EXPECT_EQ(lines(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(file_size(), 80);
}

TEST_F(ApiMessages, CallerMessagesAndQuestions)
{
    int32_t answer = -1;
    EXPECT_EQ(PRL_MsgCommonQuestion(&answer), 3) << "nothing collected";
    PRL_MsgPutDefined("W-0126-API-UNKNOWN-PROJECT", "P9", nullptr, nullptr, nullptr, nullptr);
    PRL_MsgPutDefined("W-0126-API-UNKNOWN-PROJECT", nullptr, "P9", nullptr, nullptr, nullptr);
    PRL_MsgPutDefined(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::vector<std::string> got = lines();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].rfind("W-0126-API-UNKNOWN-PROJECT  VPDM API USER", 0), 0u) << got[0];
    EXPECT_NE(got[1].find("P9"), std::string::npos) << got[1];
    EXPECT_EQ(api_codes(),
              (std::vector<std::string>{"W-0126-API-UNKNOWN-PROJECT", "S-0208-COMM-INVPARAM", "S-0208-COMM-INVPARAM"}));
    PRL_MsgSetNotifyFlag(0);
    EXPECT_EQ(PRL_MsgGetNotifyFlag(), 0);
    PRL_MsgSwitchToUnBuffering();
    char mode_c[5], mode_s[5];
    PRL_MsgGetReportingMode(mode_c, mode_s);
    EXPECT_STREQ(mode_c, "");
    EXPECT_STREQ(mode_s, "SEWI");
    PRL_MsgSwitchToBuffering();
    PRL_MsgGetReportingMode(mode_c, mode_s);
    EXPECT_STREQ(mode_c, "SEWI");
    EXPECT_STREQ(mode_s, "");

    // Without a connection the exports do nothing.
    PRL_Disconnect();
    short entry = -1;
    int32_t total = -1;
    char buf[8] = "abc";
    PRL_MsgGetBuffer(buf, sizeof buf, &entry, &total);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(PRL_MsgPutIntoBuffer("x"), 0);
    EXPECT_EQ(PRL_MsgCommonQuestion(&answer), 0);
    EXPECT_EQ(PRL_MsgGetNotifyFlag(), 3);
}

// The common copy of text results: the needed length always, at most the
// buffer's length minus one characters and a NUL, nothing without a buffer.
TEST(ApiTextOutput, CopiesWhatFitsAndTellsTheNeededLength)
{
    struct Case {
        const char *text;
        int32_t length;
        const char *copied;
        int32_t needed;
    } cases[] = {{"abcdef", 10, "abcdef", 7}, {"abcdef", 4, "abc", 7}, {"abcdef", 1, "", 7},
                 {nullptr, 5, "", 1},         {"", 5, "", 1},          {"abcdef", 0, "xxxx", 7}};
    for (const Case &c : cases) {
        char buffer[16] = "xxxx";
        int32_t needed = -1;
        EXPECT_EQ(api::DAPI_CopyStrToBuf(c.text, buffer, c.length, &needed), RC_OK);
        EXPECT_STREQ(buffer, c.copied) << (c.text ? c.text : "(null)") << " " << c.length;
        EXPECT_EQ(needed, c.needed);
    }
    int32_t needed = -1;
    EXPECT_EQ(api::DAPI_CopyStrToBuf("abc", nullptr, 10, &needed), RC_OK); // the length alone
    EXPECT_EQ(needed, 4);
    char buffer[4] = "zz";
    EXPECT_EQ(api::DAPI_CopyStrToBuf("abcdef", buffer, 4, nullptr), RC_OK);
    EXPECT_STREQ(buffer, "abc");
}

} // namespace
