// errlog_test.cpp - error-log entries, their trace listing, and rotation.
#include "core/errlog.h"
#include "core/mess.h"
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

// Checks what an error-log entry looks like, when the log is rotated to its backup, and what
// happens if it cannot be opened. Log and backup live in a scratch folder that VPDM_WRK_DIR points
// to. The listing in an entry comes from the TraceScope objects open at the time of the write.
// Trace state is shared by the whole process, so the fixture sets the environment first and then
// calls trace_reset(), both before and after a test.
class ErrlogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VPDM_WRK_DIR", dir_.c_str(), 1);
        unsetenv("VPDM_DEBUG");
        trace_reset();
    }
    void TearDown() override
    {
        unsetenv("VPDM_WRK_DIR");
        unsetenv("VPDM_DEBUG");
        trace_reset();
    }
    std::string read(const std::string &name)
    {
        std::ifstream in(dir_ / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    ScratchDir scratch_{"errlog_test"};
    // Must stay below scratch_: members are initialised in the order of their declaration, and
    // this one reads the other.
    const fs::path dir_ = scratch_.path();
};

const std::string kStars(45, '*');
const std::string kDashes(45, '-');

TEST_F(ErrlogTest, EntryListsTheOpenCallsAfterItsText)
{
    {
        TraceScope a("first");
        TraceScope b("second");
        TraceScope c("third");
        // Written inside the block because the scopes close at its end and would then be missing
        // from the listing.
        EXPECT_EQ(errlog_write("something failed"), 0);
    }
    std::istringstream log(read("pirlaerr.log"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(log, l);)
        lines.push_back(l);
    // Two star lines around the time, the text and the dashes make five lines, and the three open
    // calls make eight.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], kStars);
    EXPECT_FALSE(lines[1].empty()); // the local time
    EXPECT_EQ(lines[2], kStars);
    EXPECT_EQ(lines[3], "something failed");
    EXPECT_EQ(lines[4], kDashes);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()),
              (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ErrlogTest, TraceOffLeavesTheListingEmpty)
{
    setenv("VPDM_DEBUG", "N", 1);
    // The reset has to follow the change of VPDM_DEBUG for it to count in this test.
    trace_reset();
    TraceScope a("hidden");
    errlog_write("x");
    const std::string log = read("pirlaerr.log");
    // The last 46 characters are the 45 dashes and their line feed, so nothing is listed after
    // them.
    EXPECT_EQ(log.substr(log.size() - kDashes.size() - 1), kDashes + "\n");
}

TEST_F(ErrlogTest, RotatesAtTheLimit)
{
    const fs::path log = dir_ / "pirlaerr.log";
    const fs::path bak = dir_ / "pirlaerr.bak";
    std::ofstream(bak) << "older backup";

    // The comma expression first creates an empty log, then passes its path on. The resize fills
    // it up to one byte below the limit, so this entry is still appended.
    fs::resize_file((std::ofstream(log), log), ERRLOG_ROTATE_SIZE - 1);
    errlog_write("below");
    EXPECT_GT(fs::file_size(log), static_cast<std::uintmax_t>(ERRLOG_ROTATE_SIZE - 1));
    EXPECT_EQ(read("pirlaerr.bak"), "older backup");

    // The size is tested before the write: a log of exactly the limit becomes the backup,
    // replacing the older one, and the entry starts a new log.
    fs::resize_file(log, ERRLOG_ROTATE_SIZE);
    errlog_write("at the limit");
    EXPECT_EQ(fs::file_size(bak), static_cast<std::uintmax_t>(ERRLOG_ROTATE_SIZE));
    EXPECT_EQ(read("pirlaerr.log").rfind(kStars, 0), 0u); // a new log
    EXPECT_NE(read("pirlaerr.log").find("at the limit"), std::string::npos);
}

TEST_F(ErrlogTest, PathAndOpenFailure)
{
    unsetenv("VPDM_WRK_DIR");
    EXPECT_EQ(errlog_path_string(), "pirlaerr.log");
    // The folder does not exist, so the path can be built but the file cannot be opened.
    setenv("VPDM_WRK_DIR", (dir_ / "missing").c_str(), 1);
    EXPECT_EQ(errlog_path_string(), (dir_ / "missing" / "pirlaerr.log").string());

    ASSERT_EQ(mess_init(nullptr), RC_OK);
    static std::string shown;
    auto *saved = mess_proj_pause;
    // Catches the text that would be shown to the user. It is kept in a static because a lambda
    // without captures is needed here.
    mess_proj_pause = [](const char *text) {
        shown = text;
        return RC_FAILED;
    };
    EXPECT_NE(errlog_write("lost"), 0);
    mess_proj_pause = saved;
    EXPECT_NE(shown.find("pirlaerr.log"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nNo such file or directory"), std::string::npos) << shown;
}

} // namespace
