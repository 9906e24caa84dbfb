// route_host_dbtest.cpp - RouteHost as a real process: how it refuses to
// start, one router per host, pause and continue, stop.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "programs/worker_common/tests/run_program.h"
#include "workflow/tests/eo_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace worker_test;
using Rows = std::vector<std::string>;

// Runs the RouteHost program as a child process against a scratch database and judges it from
// outside, by exit status, output and one database value. That value is the arrival stamp of a
// join step that never completes: it changes while the router cycles and stands still when it does
// not. SetUp seeds this state, env() and args() build the command, and join_arrival() and
// wait_change() watch the stamp. One test covers refused starts, the other a running service
// steered by signals.
class RouteHost : public wftest::EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"PROJECT"}));
        exec(row("PROJECT", {{"PROJECT_ID", "P1"}}));
        exec(row("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}}));
        exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "WKFL_SAMPL_RATE"}, {"PREF_VALUE", "1"}}));
        exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
        exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=-999 WHERE EO_ID='EO1'");
        packet(join_, 0); // a join whose events never come: restarted every cycle
        // The service reads through its own connection and sees these rows only once they are
        // committed.
        commit();
        wfdir_ = work_ + "/wf";
        fs::create_directories(wfdir_);
        ::chmod(wfdir_.c_str(), 0700);
        out_ = work_ + "/host.out";
    }
    std::map<std::string, std::string> env(std::map<std::string, std::string> more = {})
    {
        // emplace keeps an entry that is already there, so a value passed in by the test wins over
        // these defaults.
        more.emplace("VPDM_WF_DIR", wfdir_);
        more.emplace("VPDM_NETNODE", "WFHOST");
        more.emplace("NOTIFY_SOCKET", "\x01");
        more.emplace("INVOCATION_ID", "\x01");
        return more;
    }
    std::vector<std::string> args(bool foreground = true)
    {
        std::vector<std::string> a = {binary("RouteHost")};
        if (foreground)
            a.push_back("--foreground");
        a.push_back("@" + db_->name());
        return a;
    }
    std::string join_arrival()
    {
        // Ends any open transaction so that the select sees what the service has committed since;
        // the commit after it keeps the test from holding a transaction between polls.
        commit();
        auto r = sel("SELECT ARRIVAL_TIME FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND STEP_ID='" + join_ + "'");
        commit();
        // A missing row gives "-", which wait_change() would count as a change from any stamp.
        return r.empty() ? "-" : r[0];
    }
    bool wait_change(const std::string &from, int seconds)
    {
        // Ten polls a second: 15 seconds means 150 polls, somewhat longer in real time because
        // each one also queries.
        for (int i = 0; i < seconds * 10; ++i) {
            if (join_arrival() != from)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string wfdir_, out_;
};

TEST_F(RouteHost, RefusesToStartWithoutItsServiceOrItsFolder)
{
    Outcome r = run(args(false), env(), out_);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("StartServiceCtrlDispatcher failed."), std::string::npos) << r.output;

    r = run(args(), env({{"VPDM_WF_DIR", "\x01"}}), out_);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("E-9160"), std::string::npos) << r.output;

    ::chmod(wfdir_.c_str(), 0755); // others could plant interface files
    r = run(args(), env(), out_);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("E-2194"), std::string::npos) << r.output;
    EXPECT_EQ(join_arrival(), "10000"); // nothing ran

    // Mail asked for, but the profile's log-on fails: the service stops.
    ::chmod(wfdir_.c_str(), 0700);
    exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "EMAIL_ENABLE"}, {"PREF_VALUE", "1"}}));
    commit();
    const std::string ini = work_ + "/mail.ini";
    std::ofstream(ini) << "[Mail]\nCMC=1\n";
    r = run(args(), env({{"VPDM_MAIL_INI", ini}}), out_);
    EXPECT_NE(r.status, 0);
    // The reason is looked for in the mail log in the workflow folder; the program's output is
    // only shown if the check fails.
    EXPECT_NE(slurp(wfdir_ + "/WFD_Mail.log").find("EMAIL_LOGON_FAIL - CMC LOGON"), std::string::npos) << r.output;
    EXPECT_EQ(join_arrival(), "10000");
}

TEST_F(RouteHost, OneRouterPerHostPausedAndContinuedBySignals)
{
    const std::string first_out = work_ + "/first.out";
    const pid_t pid = start(args(), env(), first_out);
    ASSERT_GT(pid, 0);
    struct Stop { // the service never outlives the test, whatever fails
        pid_t pid;
        ~Stop()
        {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                (void)wait_for(pid);
        }
    } stop{pid};
    // The first stamp proves that the first router is at work; without this wait the second could
    // start before it.
    ASSERT_TRUE(wait_change("10000", 15)) << slurp(first_out);

    const Outcome second = run(args(), env(), out_);
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.output.find("E-2193"), std::string::npos) << second.output;

    ::kill(pid, SIGUSR1);
    // Lets a cycle already under way finish, so that its stamp is not taken for one made during
    // the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string paused = join_arrival();
    EXPECT_FALSE(wait_change(paused, 3)); // no stamps while paused
    ::kill(pid, SIGUSR2);
    EXPECT_TRUE(wait_change(paused, 5));

    ::kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0) << slurp(first_out);
    // The process has been reaped and its number may be reused, so the guard must no longer kill
    // it.
    stop.pid = -1;
}

} // namespace
