// route_daemon_dbtest.cpp - RouteDaemon's start-up without a display, as a
// real process: it runs until it is stopped, or reports why it cannot.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "db/fsql_trans.h"
#include "programs/RouteDaemon/route_daemon.h"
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

// The run in a child of this process (the system would free the lock of a
// process that ends), stopped by a SIGTERM that waits for it: once the run
// has returned, another router can take the host's lock.
TEST_F(RouteDaemon, TheHostLockIsGivenBackWhenTheRunEnds)
{
    ASSERT_EQ(trans_commit(), RC_OK);
    ASSERT_EQ(trans_disconnect(), RC_OK); // the child opens its own connection
    const std::string lock_path = wfdir_ + "/router.lock";
    std::string connection = "@" + db_->name();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (const auto &[name, value] : env())
            value == unset ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigprocmask(SIG_BLOCK, &stop, nullptr);
        raise(SIGTERM);
        char program[] = "RouteDaemon";
        char *argv[] = {program, connection.data(), nullptr};
        const int status = RouteDaemonMain(2, argv);
        const int fd = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        _exit(status != 1 ? 10 + status : free ? 0 : 2);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "2: the lock is still held; 10 + the run's status otherwise";
}

} // namespace
