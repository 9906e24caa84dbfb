// route_daemon_dbtest.cpp - RouteDaemon's start-up without a display, as a
// real process: it runs until it is stopped, or reports why it cannot.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "programs/worker_common/tests/run_program.h"
#include "workflow/tests/eo_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace worker_test;

class RouteDaemon : public wftest::EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(row("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}}));
        wfdir_ = work_ + "/wf";
        fs::create_directories(wfdir_);
        out_ = work_ + "/daemon.out";
    }
    std::map<std::string, std::string> env(std::map<std::string, std::string> more = {})
    {
        more.emplace("VPDM_WF_DIR", wfdir_);
        more.emplace("VPDM_HEADLESS", "1");
        more.emplace("DISPLAY", unset);
        more.emplace("WAYLAND_DISPLAY", unset);
        return more;
    }
    std::string wfdir_, out_;
};

TEST_F(RouteDaemon, WithoutADisplayTheAgentRunsUntilItIsStopped)
{
    const pid_t pid = start({binary("RouteDaemon"), "@" + db_->name()}, env(), out_);
    ASSERT_GT(pid, 0);
    // Still running after its start-up: nothing asked, nothing ended it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, WNOHANG), 0) << slurp(out_);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 1) << slurp(out_);
}

TEST_F(RouteDaemon, WithoutADisplayAFailedStartIsReportedNotAsked)
{
    const std::string empty = work_ + "/inst";
    fs::create_directories(empty);
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char *shown;
    } cases[] = {
        {"no connection anywhere", {}, env({{"VPDM_DIR", empty}}), "S-0019"},
        {"connection fails", {"scott/Secret9pw@" + work_ + "/no/such.db"}, env(), "S-0016"},
        {"no workflow folder", {"@" + db_->name()}, env({{"VPDM_WF_DIR", unset}}), "E-0203"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), binary("RouteDaemon"));
        const Outcome r = run(args, c.env, out_);
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Secret9pw"), std::string::npos) << r.output;
    }
}

} // namespace
