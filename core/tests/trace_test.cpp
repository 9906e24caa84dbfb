// trace_test.cpp - the trace ring: modes, listing, wrap, trail lines.
#include "core/errlog.h"
#include "core/trace.h"
#include "core/tests/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the trace ring through its public calls and checks the result from two sides: the listing
// of names still on the ring and the trail lines in pirlaerr.log. The fixture points VPDM_WRK_DIR
// at a scratch directory, so the log is written and read there. A test picks the mode through
// VPDM_DEBUG, pushes and pops names with scope guards or explicit enter and leave calls, then
// compares whole texts.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("VPDM_WRK_DIR", dir_.c_str(), 1); }
    void TearDown() override
    {
        // The variable goes before the reset, so a mode picked by one test does not carry over
        // into the next.
        unsetenv("VPDM_DEBUG");
        trace_reset();
        unsetenv("VPDM_WRK_DIR");
    }
    // Null removes the variable instead of setting it to an empty text. The reset has to follow
    // the change, because that is what makes the new setting count.
    void use_debug(const char *value)
    {
        if (value)
            setenv("VPDM_DEBUG", value, 1);
        else
            unsetenv("VPDM_DEBUG");
        trace_reset();
    }
    // Gives an empty text when the log does not exist, since a stream that failed to open delivers
    // no characters.
    std::string log_text()
    {
        std::ifstream in(dir_ / "pirlaerr.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    ScratchDir scratch_{"trace_test"};
    // Initialized from scratch_, so it must stay declared after it: members are built in
    // declaration order.
    const fs::path dir_ = scratch_.path();
};

TEST_F(TraceTest, ModeComesFromDebugSetting)
{
    const struct {
        const char *value;
        short mode;
    } cases[] = {{nullptr, 1}, {"N", 0}, {"n", 0}, {"E", 1}, {"Y", 2}, {"y99", 2}, {"Q", 1}, {"Yabc", 2}};
    // The first letter decides, in either case: "y99" and "Yabc" both give 2. An unknown letter
    // such as "Q" falls back to 1, the same as an unset variable.
    for (const auto &c : cases) {
        use_debug(c.value);
        EXPECT_EQ(trace_get_mode(), c.mode) << (c.value ? c.value : "(unset)");
    }
}

TEST_F(TraceTest, ScopeGuardListsOpenCallsOldestFirst)
{
    use_debug(nullptr);
    {
        TraceScope a("outer");
        {
            // The inner braces matter: at their end the guards pop in reverse order, "inner" and
            // then "middle", which leaves "outer" alone on the ring.
            TraceScope b("middle");
            TraceScope c("inner");
            EXPECT_EQ(trace_listing(), "outer\nmiddle\ninner\n");
        }
        EXPECT_EQ(trace_listing(), "outer\n");
    }
    EXPECT_EQ(trace_listing(), "");
    EXPECT_FALSE(fs::exists(dir_ / "pirlaerr.log")); // mode E writes nothing per call
}

TEST_F(TraceTest, ModeOffKeepsRingEmpty)
{
    use_debug("N");
    // The guard is still alive when the listing is taken, so an empty text means that nothing was
    // pushed, not that it was already popped.
    TraceScope a("f");
    EXPECT_EQ(trace_listing(), "");
}

TEST_F(TraceTest, LongNamesAreCut)
{
    use_debug(nullptr);
    // Copied and literal names share one limit: the 120 characters here come back as 98, and the
    // literal below is cut at the same length.
    const std::string name(120, 'x');
    TraceScope a(TRACE_COPY, name.c_str());
    TraceScope b("y23456789_123456789_123456789_123456789_123456789_123456789_123456789_123456789_123456789_"
                 "123456789_123456789_");
    EXPECT_EQ(trace_listing(),
              std::string(98, 'x') + "\n" +
                  "y23456789_123456789_123456789_123456789_123456789_123456789_123456789_"
                  "123456789_123456789_12345678\n");
}

TEST_F(TraceTest, RunTimeNamesAreCopiedLiteralsKept)
{
    // A run-time name is copied when pushed: the caller's buffer may change or
    // go away while the name is on the ring. Literal and copied slots mix,
    // also across a wrap and in the trail.
    for (const char *debug : {"E", "Y"}) {
        use_debug(debug);
        // Clears the log of the previous round, since the comparison below expects exactly the six
        // lines of this one.
        std::filesystem::remove(dir_ / "pirlaerr.log");
        {
            TraceScope a("lit_outer");
            std::string name = "dyn_first";
            TraceScope b(TRACE_COPY, name.c_str());
            // Overwrites the caller's text while "dyn_first" is on the ring. The later assign of
            // 200 characters does the same to "changed!!" and outgrows the old text, so a slot
            // that kept the pointer would show up in the listing.
            name = "changed!!";
            trace_enter(name.c_str());
            name.assign(200, 'z');
            EXPECT_EQ(trace_listing(), "lit_outer\ndyn_first\nchanged!!\n") << debug;
            // Pairs with the explicit trace_enter and must run before the guards end, or they
            // would pop the wrong names.
            trace_leave();
        }
        EXPECT_EQ(trace_listing(), "") << debug;
        if (debug[0] == 'Y') {
            EXPECT_EQ(log_text(), "+lit_outer\n +dyn_first\n  +changed!!\n  -changed!!\n -dyn_first\n-lit_outer\n");
        }
    }
    use_debug(nullptr);
    // With 60 slots, 70 pushes overwrite entries 0 to 9. The listing therefore starts with "lit"
    // for 10, followed by "d11".
    for (int i = 0; i < 70; ++i) {
        if (i % 2)
            trace_enter(("d" + std::to_string(i)).c_str());
        else
            trace_detail::push_literal(TRACE_LEVEL_FUNC, "lit");
    }
    std::string expected;
    for (int i = 10; i < 70; ++i)
        expected += i % 2 ? "d" + std::to_string(i) + "\n" : std::string("lit\n");
    EXPECT_EQ(trace_listing(), expected);
}

TEST_F(TraceTest, WrappedRingListsTheSixtyNewestNames)
{
    use_debug(nullptr);
    // The counts sit around the wrap points: 60 just fills the ring, 61 replaces the first name,
    // and 119, 120 and 125 go round again. After 125 pushes the listing runs from f65 to f124.
    for (int pushes : {60, 61, 119, 120, 125}) {
        trace_reset();
        for (int i = 0; i < pushes; ++i)
            trace_enter(("f" + std::to_string(i)).c_str());
        std::string expected;
        for (int i = pushes - 60; i < pushes; ++i)
            expected += "f" + std::to_string(i) + "\n";
        EXPECT_EQ(trace_listing(), expected) << pushes << " pushes";

        char buf[TRACE_LIST_SIZE];
        trace_list(buf, sizeof buf);
        EXPECT_EQ(std::string(buf), expected);

        // Every name on the ring can be popped again.
        for (int i = 0; i < 60; ++i)
            trace_leave();
        EXPECT_EQ(trace_listing(), "");
    }
}

TEST_F(TraceTest, TrailLinesFollowLevelAndIndentation)
{
    use_debug("y99");
    {
        // Under "y99" the first two guards leave trail lines and "small150" leaves none, neither
        // on entry nor on exit. Lines are indented by one blank per open call.
        TraceScope a("f50");
        TraceScope b("lib99", TRACE_LEVEL_LIB);
        TraceScope c("small150", TRACE_LEVEL_SMALL);
    }
    trace_leave(); // empty ring: overflow line
    EXPECT_EQ(log_text(), "+f50\n +lib99\n -lib99\n-f50\n-***** Trace overflow *****\n");
}

TEST_F(TraceTest, SpecDebugLogNeedsExactSwitchAndName)
{
    const struct {
        const char *value;
        const char *file;
        // Unlike VPDM_DEBUG, this switch must be the single letter: "YES" writes nothing, and
        // neither does an empty file name.
        bool written;
    } cases[] = {{"Y", "trail.txt", true}, {"y", "trail.txt", true}, {"YES", "trail.txt", false}, {"Y", "", false}};
    for (const auto &c : cases) {
        setenv("VPDM_SPEC_DEBUG", c.value, 1);
        spec_debug_log(c.file, "a", "b", "c", "d", "e");
        const fs::path p = dir_ / "trail.txt";
        EXPECT_EQ(fs::exists(p), c.written) << c.value << " '" << c.file << "'";
        if (c.written) {
            std::ifstream in(p);
            std::string line;
            std::getline(in, line);
            EXPECT_EQ(line, "a b c d e");
        }
        // Lets the next case start without the file, so its existence check cannot see an earlier
        // result. Removing a file that is not there is no error.
        fs::remove(p);
    }
    unsetenv("VPDM_SPEC_DEBUG");
}

} // namespace
