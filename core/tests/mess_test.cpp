// mess_test.cpp - catalogues, substitution and layout, reporting, buffering,
// the transfer file and the error-log entries of reported codes.
#include "core/mess.h"
#include "core/mess_internal.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/tests/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The display hooks append here through capture, and the tests read it back. It is process-wide
// because the hooks are plain function pointers and carry no fixture. hook_display empties it for
// each test, and shown_at_end empties it again before it flushes, so messages shown earlier in a
// test must be checked before that call.
std::vector<std::vector<std::string>> g_shown; // one entry per hook call

std::vector<std::string> to_strings(const MessLine *lines, int count)
{
    // Each line is a fixed-size character array, so strnlen stops at MESS_LINE_LEN and a line that
    // fills its array without a terminator is not read past its end.
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(lines[i], strnlen(lines[i], MESS_LINE_LEN));
    return out;
}

Rc capture(const MessLine *lines, int count)
{
    // The lines are copied into strings here, so a test can look at them after the reporting call
    // has returned and its line array is gone.
    g_shown.push_back(to_strings(lines, count));
    return RC_OK;
}

// Text of the latest call to the pause hook. Each call overwrites it, so a test sees the last
// pause alone.
std::string g_paused;

class MessTest : public ::testing::Test {
protected:
    // The order matters: folders and environment come first, then the catalogue files, then
    // reload, which reads them through VPDM_MESSAGES. The hooks go in last and clear both
    // captures, so nothing shown while loading, or left by an earlier test, reaches the test body.
    void SetUp() override
    {
        // Copied into a string because the setenv below replaces the value getenv points to.
        // TearDown restores it, and EntriesFoundAsTheWholeFileReadGivesThem uses it to reach the
        // installed catalogues.
        saved_messages_ = std::getenv("VPDM_MESSAGES") ? std::getenv("VPDM_MESSAGES") : "";
        fs::create_directories(dir_ / "wrk");
        fs::create_directories(dir_ / "msg");
        setenv("VPDM_WRK_DIR", (dir_ / "wrk").c_str(), 1);
        setenv("VPDM_MESSAGES", (dir_ / "msg").c_str(), 1);
        unsetenv("VPDM_DEBUG");
        trace_reset();
        // A catalogue starts with a direction line, "0" for left to right and "1" for right to
        // left. After it, each "@" line opens an entry with its code, and the lines up to the next
        // "@" are that entry's text.
        write_catalogue("notific.txt", "0\n@N-0001-TEST-NOTE\nA note about ??1.\n");
        write_catalogue("question.txt", "0\n@Q-0001-TEST-ASK\nReally ??1?\n");
        write_catalogue("errors.txt",
                        "0\n"
                        "@E-0001-TEST-TWO_LINES  \n"
                        "First line\n"
                        "Second ??1 line\n"
                        "@E-0002-TEST-ARGS\n"
                        "a??1b?!2c??3d??7e??xf\n"
                        "@E-0003-TEST-LONG\n" +
                            std::string(200, 'x') +
                            "\n"
                            "@W-0004-TEST-WARN\n"
                            "A warning.\n"
                            "@S-0005-TEST-SEVERE\n"
                            "Severe.\n");
        reload();
        hook_display();
    }
    void TearDown() override
    {
        // Buffering levels are process-wide and outlive a test that stops at a failed ASSERT.
        // MESS_ExitBuffering fails once no level is open, which ends the loop.
        while (MESS_ExitBuffering() == RC_OK) {
        }
        settings_get()->notifications_on = 1;
        unsetenv("VPDM_WRK_DIR");
        unsetenv("VPDM_DEBUG");
        setenv("VPDM_MESSAGES", saved_messages_.c_str(), 1);
        reload();
        trace_reset();
    }
    void write_catalogue(const std::string &name, const std::string &text)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before a following reload reads it.
        std::ofstream(dir_ / "msg" / name) << text;
    }
    void reload()
    {
        // Held catalogues are dropped first so that the files are read afresh. The result of
        // mess_init is ignored, so a test that depends on a successful load asserts mess_loaded()
        // itself.
        mess_free();
        (void)mess_init(nullptr);
    }
    void hook_display()
    {
        // Errors, notifications and questions all land in g_shown, so a test tells them apart by
        // their text and order, not by the hook that was called.
        display_error_int = capture;
        display_not_int = capture;
        display_qst_int = [](const MessLine *lines, int count) {
            (void)capture(lines, count);
            // This is the answer to the question: display_question returns RC_OK in the tests
            // because the hook does.
            return RC_OK;
        };
        mess_proj_pause = [](const char *text) {
            g_paused = text;
            return RC_FAILED;
        };
        g_shown.clear();
        g_paused.clear();
    }
    // Shows what waits in the transfer file; returns the messages, each
    // without its "SYSTEM_MESSAGE" record.
    std::vector<std::vector<std::string>> shown_at_end()
    {
        // Cleared first, so the result holds only what this flush shows. The flush also empties
        // the transfer file, which is why a second call straight after returns nothing.
        g_shown.clear();
        (void)MESS_DisplayTransMessages();
        std::vector<std::vector<std::string>> messages;
        for (const auto &block : g_shown)
            for (const auto &line : block) {
                // One hook call may carry several messages, so the separator record, not the call,
                // starts a new one. For example SYSTEM_MESSAGE, "E-0001-TEST-TWO_LINES  A", "First
                // line", SYSTEM_MESSAGE, "W-0004-TEST-WARN  B" gives two messages of two lines and
                // one line. Lines before the first separator are dropped.
                if (line == "SYSTEM_MESSAGE")
                    messages.emplace_back();
                else if (!messages.empty())
                    messages.back().push_back(line);
            }
        return messages;
    }
    // Lays out an error text in the area "AREA" and returns its lines, the code line first. All
    // three pointers are passed every time, and argc says how many of them count.
    std::vector<std::string> layout(const char *code, int argc = 0, const char *a1 = nullptr, const char *a2 = nullptr,
                                    const char *a3 = nullptr)
    {
        MessLine lines[MESS_MAX_LINES];
        short count = 0;
        mess_layout(code, "AREA", lines, &count, argc, a1, a2, a3);
        return to_strings(lines, count);
    }
    std::string log_text()
    {
        // When no log exists the stream does not open and nothing is copied, so the result is an
        // empty string. The tests take that as "nothing was logged".
        std::ifstream in(dir_ / "wrk" / "pirlaerr.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Must stay declared before dir_, because members are initialised in declaration order and
    // dir_ is taken from it.
    ScratchDir scratch_{"mess_test"};
    const fs::path dir_ = scratch_.path();
    std::string saved_messages_;
};

TEST_F(MessTest, EntriesJoinTheirLinesAndTakeTrimmedArguments)
{
    EXPECT_EQ(layout("E-0001-TEST-TWO_LINES  ", 1, "it   "),
              (std::vector<std::string>{"E-0001-TEST-TWO_LINES  AREA", "First line", "Second it line"}));
    // A code the catalogue lacks still gives its code line, with no text below it.
    EXPECT_EQ(layout("E-0009-TEST-UNKNOWN"), (std::vector<std::string>{"E-0009-TEST-UNKNOWN  AREA"}));
}

TEST_F(MessTest, PlaceholdersWithoutArgumentsDisappear)
{
    const struct {
        int argc;
        const char *a1, *a2, *a3;
        const char *text;
    } cases[] = {
        {2, "1", "2", nullptr, "a1b2cdef"},
        {3, "1", "2", "3", "a1b2c3def"},
        {3, "1", nullptr, "3", "a1bcdef"}, // a NULL argument ends the usable ones
        {0, nullptr, nullptr, nullptr, "abcdef"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(layout("E-0002-TEST-ARGS", c.argc, c.a1, c.a2, c.a3).at(1), c.text) << c.argc;
}

TEST_F(MessTest, LongLinesContinueAtSeventyNineCharacters)
{
    const auto lines = layout("E-0003-TEST-LONG");
    // The 200 characters split into 79 + 79 + 42, and the code line makes the fourth line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].size(), 79u);
    EXPECT_EQ(lines[2].size(), 79u);
    EXPECT_EQ(lines[3].size(), 42u);
    char out[MESS_LINE_LEN];
    // mess_format yields a single line: the first line of the text without the code line, or the
    // code line itself when the code is unknown.
    mess_format("E-0003-TEST-LONG", "AREA", out);
    EXPECT_EQ(std::string(out), std::string(79, 'x'));
    mess_format("E-0009-TEST-UNKNOWN", "AREA", out);
    EXPECT_STREQ(out, "E-0009-TEST-UNKNOWN  AREA");
}

TEST_F(MessTest, NotificationsAndQuestions)
{
    display_notification("N-0001-TEST-NOTE", "AREA", 1, "x");
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], (std::vector<std::string>{"N-0001-TEST-NOTE  AREA", "A note about x."}));
    // With notifications off the call shows nothing, so the count below stays at one. The setting
    // is global, and TearDown turns it on again.
    settings_get()->notifications_on = 0;
    display_notification("N-0001-TEST-NOTE", "AREA", 1, "x");
    EXPECT_EQ(g_shown.size(), 1u);

    g_shown.clear();
    EXPECT_EQ(display_question("Q-0001-TEST-ASK", "AREA", 1, "now"), RC_OK);
    EXPECT_EQ(display_question("Q-0009-TEST-NONE", "AREA"), RC_OK);
    ASSERT_EQ(g_shown.size(), 2u);
    // A known question is shown as its text alone, without a code line. An unknown one has no
    // text, so its code line is shown instead.
    EXPECT_EQ(g_shown[0], (std::vector<std::string>{"Really now?"}));
    EXPECT_EQ(g_shown[1], (std::vector<std::string>{"Q-0009-TEST-NONE  AREA"}));
}

TEST_F(MessTest, ReportedMessagesWaitForTheEndOfTheTransaction)
{
    mess_report("E-0001-TEST-TWO_LINES", "A", 1, "x");
    mess_report("W-0004-TEST-WARN", "B");
    EXPECT_TRUE(g_shown.empty());
    // The message is already in the transfer file, and trans_msg_length tells that something waits
    // there. It returns to zero once the messages have been shown.
    EXPECT_GT(settings_get()->trans_msg_length, 0);
    const auto shown = shown_at_end();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0][0], "E-0001-TEST-TWO_LINES  A");
    EXPECT_EQ(shown[1], (std::vector<std::string>{"W-0004-TEST-WARN  B", "A warning."}));
    EXPECT_EQ(settings_get()->trans_msg_length, 0);
    EXPECT_TRUE(shown_at_end().empty());

    // The transfer file is this process's own.
    const std::string mine = mess_transfer_path();
    EXPECT_NE(mine.find(std::to_string(::getpid())), std::string::npos);
    EXPECT_EQ(fs::path(mine).parent_path(), dir_ / "wrk");
}

TEST_F(MessTest, FilesOfEndedProcessesAreRemovedAtInit)
{
    // A child that has ended and been waited for gives a process number no longer in use; before
    // the wait it would still exist as a zombie. _exit keeps the child from running the exit
    // handlers it inherited from the test process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const fs::path wrk = dir_ / "wrk";
    // Three names for the clean-up in mess_init: one with the ended child's number, which must go,
    // one with the number of the running parent process, and one without a number, which both must
    // stay.
    const fs::path orphan = wrk / ("pirlamsg-" + std::to_string(child) + ".ert");
    const fs::path alive = wrk / ("pirlamsg-" + std::to_string(::getppid()) + ".erb");
    const fs::path other = wrk / "pirlamsg.ert";
    for (const auto &p : {orphan, alive, other})
        std::ofstream(p) << "x";
    reload();
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(other));
}

// Run only in a process of its own by the test below: reports without mess_init.
TEST(MessFilesChild, DISABLED_ReportsWithoutInit)
{
    mess_report("W-0004-TEST-WARN", "B");
    // The exit status tells the parent test whether the report made the file: 0 if it did, 9 if
    // not. std::exit is needed because it runs the exit handlers, which _exit would skip, and the
    // file must be gone afterwards.
    std::exit(fs::exists(fs::path(std::getenv("VPDM_WRK_DIR")) / ("pirlamsg-" + std::to_string(::getpid()) + ".ert"))
                  ? 0
                  : 9);
}

TEST_F(MessTest, AProcessWithoutInitRemovesItsTransferFile)
{
    // A fork alone would inherit the initialised state from SetUp, so the child runs the test
    // binary again and starts without mess_init. The exec keeps the environment, and so the
    // scratch folder, and the process number used in the file name. 127 means the exec itself
    // failed.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/proc/self/exe", "mess_child", "--gtest_also_run_disabled_tests",
                "--gtest_filter=MessFilesChild.DISABLED_ReportsWithoutInit", nullptr);
        ::_exit(127);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // the file was made, then removed at exit
    EXPECT_FALSE(fs::exists(dir_ / "wrk" / ("pirlamsg-" + std::to_string(child) + ".ert")));
}

TEST_F(MessTest, WithoutATransferFileMessagesShowAtOnce)
{
    // Without the work folder no transfer file can be made, so the report goes straight to the
    // display hook, with no SYSTEM_MESSAGE record ahead of it.
    fs::remove_all(dir_ / "wrk");
    mess_report("W-0004-TEST-WARN", "B");
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0][0], "W-0004-TEST-WARN  B");
}

TEST_F(MessTest, BufferingKeepsWhatIsNotShown)
{
    // Here every kind is held back, so the error stays in the buffer and the flush at the end
    // shows nothing.
    ASSERT_EQ(MESS_SetBuffering("IWES", ""), RC_OK);
    mess_report("E-0001-TEST-TWO_LINES", "A");
    EXPECT_TRUE(shown_at_end().empty());
    char *buf = nullptr;
    long length = 0;
    ASSERT_EQ(MESS_GetBuffer(&buf, 0, &length), RC_OK);
    // The buffer is a row of fixed-size records: the code line and the two text lines, without a
    // separator record. MESS_GetBuffer hands out memory the caller must release, and
    // S_MESS_FreeBuffer also sets the pointer to null.
    ASSERT_EQ(length, 3 * MESS_LINE_LEN);
    EXPECT_STREQ(buf, "E-0001-TEST-TWO_LINES  A");
    S_MESS_FreeBuffer(&buf);
    EXPECT_EQ(buf, nullptr);

    // A nested level: show E, keep W.
    ASSERT_EQ(MESS_SetBuffering("", "E"), RC_OK);
    mess_report("E-0001-TEST-TWO_LINES", "A");
    EXPECT_EQ(MESS_GetBuffer(&buf, 0, &length), RC_FAILED); // nothing kept on this level
    mess_report("W-0004-TEST-WARN", "B");
    ASSERT_EQ(MESS_GetBuffer(&buf, 0, &length), RC_OK);
    EXPECT_STREQ(buf, "W-0004-TEST-WARN  B");
    S_MESS_FreeBuffer(&buf);
    const auto shown = shown_at_end();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][0], "E-0001-TEST-TWO_LINES  A");

    // Back on the outer level its own stretch is intact.
    ASSERT_EQ(MESS_ExitBuffering(), RC_OK);
    // Leaving the inner level dropped its kept warning, so only the error's three records from the
    // outer level remain.
    ASSERT_EQ(MESS_GetBuffer(&buf, 0, &length), RC_OK);
    EXPECT_EQ(length, 3 * MESS_LINE_LEN);
    S_MESS_FreeBuffer(&buf);
    // The kept message is not shown directly but moves to the transfer file, where the next flush
    // finds it.
    ASSERT_EQ(MESS_DisplayBuffer(), RC_OK);
    ASSERT_EQ(shown_at_end().size(), 1u);
    ASSERT_EQ(MESS_ExitBuffering(), RC_OK);
    EXPECT_EQ(MESS_ExitBuffering(), RC_FAILED);
    EXPECT_EQ(MESS_ChangeBuffering("E", ""), RC_FAILED);
}

TEST_F(MessTest, AtMostFiftyNineLevelsAreKept)
{
    // The sixtieth call still returns RC_OK but opens no further level, so only 59 exits succeed.
    // A caller cannot tell from the result that the limit was reached.
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(MESS_SetBuffering("IWES", ""), RC_OK);
    int exits = 0;
    while (MESS_ExitBuffering() == RC_OK)
        ++exits;
    EXPECT_EQ(exits, 59);
}

TEST_F(MessTest, SevereCodesAlwaysReachTheLogOthersOnlyInDebug)
{
    {
        // The scope puts a name on the trace stack, and the log entry written while it is open
        // must list it. The first report is of kind E with debugging off, so it leaves no log at
        // all.
        TraceScope a("outer_fn");
        mess_report("E-0001-TEST-TWO_LINES", "A");
        EXPECT_EQ(log_text(), "");
        mess_report("S-0005-TEST-SEVERE", "B");
    }
    const std::string log = log_text();
    EXPECT_NE(log.find("\nS-0005-TEST-SEVERE  B\n-----"), std::string::npos) << log;
    EXPECT_NE(log.find("outer_fn\n"), std::string::npos);

    for (const char *debug : {"Y99", "y"}) {
        // The old log is removed so that a match can only come from this round. trace_reset has to
        // follow the change of VPDM_DEBUG for the new value to count: "y" turns the logging of E
        // codes on, "Y99" does not.
        fs::remove(dir_ / "wrk" / "pirlaerr.log");
        setenv("VPDM_DEBUG", debug, 1);
        trace_reset();
        mess_report("E-0001-TEST-TWO_LINES", "A");
        const bool logged = log_text().find("E-0001-TEST-TWO_LINES  A") != std::string::npos;
        EXPECT_EQ(logged, std::string(debug) == "y") << debug;
    }
}

TEST_F(MessTest, CatalogueFailuresLeaveThemUnloaded)
{
    // A file without any "@" line counts as empty. That one failure makes the whole load fail,
    // even though the other two catalogues are good.
    write_catalogue("question.txt", "0\nno entries here\n");
    mess_free();
    EXPECT_EQ(mess_init(nullptr), RC_FAILED);
    EXPECT_FALSE(mess_loaded());
    EXPECT_NE(g_paused.find("question.txt is empty"), std::string::npos);

    fs::remove(dir_ / "msg" / "errors.txt");
    EXPECT_EQ(mess_init(nullptr), RC_FAILED);
    const auto shown = shown_at_end();
    ASSERT_EQ(shown.size(), 1u);
    // The catalogue that would hold this text is the one missing, so the detail stands on the code
    // line itself. Only the start is compared, because the path after "file " changes with the
    // scratch folder.
    EXPECT_EQ(shown[0][0].rfind("E-0000-MESS-FILE_NOT_FOUND  file ", 0), 0u);
}

// The file's lines as they are: carriage returns before line feeds cut, a
// last line without its line feed kept, lines before the first code and
// lines past an entry's room left out.
TEST_F(MessTest, CatalogueEntriesTakeTheirLinesAsTheFileHoldsThem)
{
    // In the second entry the 300 b's no longer fit after the 300 a's. That line is left out whole
    // rather than cut, and the shorter "c" after it is still taken.
    write_catalogue("errors.txt", "0\r\nbefore any code\r\n@E-0001-TEST-CR  \r\nfirst\r\nsecond\r\n"
                                  "@E-0002-TEST-ROOM\n" + std::string(300, 'a') + "\n" + std::string(300, 'b') +
                                      "\nc\n@E-0003-TEST-END\nlast");
    reload();
    auto text = [](const char *code) {
        const MessEntry *e = mess_find(MessKind::Error, code);
        return e != nullptr ? e->text : std::string("(none)");
    };
    EXPECT_EQ(text("E-0001-TEST-CR"), "first\nsecond");
    EXPECT_EQ(text("E-0002-TEST-ROOM"), std::string(300, 'a') + "\nc");
    EXPECT_EQ(text("E-0003-TEST-END"), "last");
}

// Entries are built at their first look-up from the file as held; each must
// be what reading the whole file into entries gives (the first entry of a
// code, none for a code the file lacks).
void expect_as_whole_read(MessKind kind, const fs::path &file, std::vector<std::string> extra_keys = {})
{
    // The reference result: the whole file parsed into entries in one go, against which each
    // single look-up is compared.
    std::vector<MessEntry> whole;
    char direction = 0;
    ASSERT_EQ(mess_load_catalogue(file.c_str(), &whole, &direction), RC_OK) << file;
    EXPECT_EQ(mess_catalogue(kind).direction, direction) << file;
    std::vector<std::string> keys = std::move(extra_keys);
    for (const MessEntry &e : whole) {
        keys.push_back(e.code);
        // Each code is also asked for with trailing blanks, which the look-up must ignore.
        keys.push_back(e.code + "   ");
    }
    for (const std::string &key : keys) {
        const MessEntry *expected = nullptr;
        // Only the first match is kept, so for a code that stands twice in the file the earlier
        // entry is the expected one.
        for (const MessEntry &e : whole)
            if (e.code == str_rtrimmed(key) && expected == nullptr)
                expected = &e;
        const MessEntry *got = mess_find(kind, key.c_str());
        ASSERT_EQ(got != nullptr, expected != nullptr) << file << " [" << key << "]";
        if (got == nullptr)
            continue;
        EXPECT_EQ(got->code, expected->code) << file;
        EXPECT_EQ(got->text, expected->text) << file << " [" << key << "]";
        // A repeated look-up must return the very same object, so a pointer handed out earlier
        // stays good while other entries are built.
        EXPECT_EQ(mess_find(kind, key.c_str()), got) << "asked again";
    }
}

TEST_F(MessTest, EntriesFoundAsTheWholeFileReadGivesThem)
{
    // The installed catalogues, every code of each.
    setenv("VPDM_MESSAGES", saved_messages_.c_str(), 1);
    reload();
    ASSERT_TRUE(mess_loaded());
    const fs::path installed = saved_messages_;
    expect_as_whole_read(MessKind::Notification, installed / "notific.txt", {"N-9999-NOT-THERE"});
    expect_as_whole_read(MessKind::Error, installed / "errors.txt", {"E-9999-NOT-THERE", ""});
    expect_as_whole_read(MessKind::Question, installed / "question.txt", {"Q-9999-NOT-THERE"});

    // At 47 characters this is longer than a code may be. The cases look it up both in full and
    // cut to MESS_CODE_LEN, and both must agree with the whole read.
    const std::string long_code = "E-0003-" + std::string(40, 'L');
    const struct {
        const char *what;
        // A string with its own length, because one case holds a NUL byte that would end a plain C
        // string early.
        std::string text;
    } cases[] = {
        {"a code on the first line", "@E-0001-FIRST\n@E-0002-NEXT\ntext\n"},
        {"lines before the first code", "0\nloose\nlines\n@E-0001-A\na\n"},
        {"carriage returns", "0\r\n@E-0001-A  \r\none\r\r\ntwo\r\n@E-0002-B\r\n"},
        {"a code twice", "0\n@E-0001-A\nfirst\n@E-0001-A\nsecond\n"},
        {"empty entries", "0\n@E-0001-A\n@E-0002-B\n\n\n@\nno code\n@E-0003-C"},
        {"a NUL in a code", std::string("0\n@E-0001-A\0tail\nnul\n@E-0002-B \0\nb\n", 31)},
        {"a code past its room", "0\n@" + long_code + "\nlong\n"},
        {"past the text's room",
         "0\n@E-0001-A\n" + std::string(498, 'a') + "\nb\n" + std::string(497, 'c') + "\n@E-0002-B\n" +
             std::string(499, 'd') + "\n"},
        {"right to left", "1\n@E-0001-RTL\n   abc\n      \n  de f\n@E-0002-B\n x"},
        {"a last line without its feed", "0\n@E-0001-A\nlast"},
        {"codes only", "0\n@E-0001-A\n@E-0002-B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setenv("VPDM_MESSAGES", (dir_ / "msg").c_str(), 1);
        write_catalogue("errors.txt", c.text);
        reload();
        ASSERT_TRUE(mess_loaded());
        expect_as_whole_read(MessKind::Error, dir_ / "msg" / "errors.txt",
                             {long_code, long_code.substr(0, MESS_CODE_LEN), "E-0001-FIRST", "E-0009-NOT-THERE"});
    }
}

// A look-up after a catalogue is read again finds the new file's entries,
// and a failed read leaves the catalogue as it was.
TEST_F(MessTest, ReadingAgainReplacesWhatWasFound)
{
    // This first look-up builds the entry, so the test shows that a reload discards entries
    // already built and not only the file text.
    ASSERT_NE(mess_find(MessKind::Error, "W-0004-TEST-WARN"), nullptr);
    write_catalogue("errors.txt", "0\n@W-0004-TEST-WARN\nChanged.\n");
    reload();
    const MessEntry *e = mess_find(MessKind::Error, "W-0004-TEST-WARN");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, "Changed.");
    EXPECT_EQ(mess_find(MessKind::Error, "E-0001-TEST-TWO_LINES"), nullptr);

    MessCatalogue &cat = mess_catalogue(MessKind::Error);
    // Both failing reads go into the catalogue in use. Afterwards the look-up must still return
    // the same pointer, which shows that a failed read replaces and frees nothing.
    EXPECT_EQ(mess_hold_catalogue((dir_ / "msg" / "absent.txt").c_str(), cat), RC_FAILED);
    write_catalogue("blank.txt", "0\nno codes\n");
    EXPECT_EQ(mess_hold_catalogue((dir_ / "msg" / "blank.txt").c_str(), cat), RC_FAILED);
    EXPECT_NE(g_paused.find("blank.txt is empty"), std::string::npos);
    ASSERT_EQ(mess_find(MessKind::Error, "W-0004-TEST-WARN"), e);
    EXPECT_EQ(e->text, "Changed.");
}

TEST_F(MessTest, RightToLeftLinesAreRightAligned)
{
    write_catalogue("errors.txt", "1\n@E-0001-TEST-RTL\n   abc\n");
    reload();
    const auto lines = layout("E-0001-TEST-RTL");
    ASSERT_EQ(lines.size(), 2u);
    // The leading blanks of the file's line are dropped and the rest is padded to the full 79
    // characters: 76 blanks and "abc".
    EXPECT_EQ(lines[1], std::string(76, ' ') + "abc");
}

TEST_F(MessTest, WriteToFileAppendsKnownMessagesOnly)
{
    const fs::path out = dir_ / "out.bin";
    mess_write_to_file(out.c_str(), "W-0004-TEST-WARN", "B");
    mess_write_to_file(out.c_str(), "W-0009-TEST-NONE", "B");
    // The known warning adds two fixed-size records, its code line and "A warning.". The unknown
    // code adds nothing, not even a code line, and leaves the existing records in place.
    EXPECT_EQ(fs::file_size(out), 2u * MESS_LINE_LEN);
}

} // namespace
