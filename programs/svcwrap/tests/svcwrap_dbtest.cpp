// svcwrap_dbtest.cpp - the step wrapper as a real process on a packet of a
// system step: what it writes to the packet and the route line, and when it
// writes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <random>
#include <filesystem>
#include <fstream>
#include <thread>

#include "programs/worker_common/tests/run_program.h"
#include "workflow/tests/eo_fixture.h"
#include "workflow/router/wf_router.h"

namespace {

namespace fs = std::filesystem;
using namespace worker_test;

class Svcwrap : public wftest::EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(row("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}}));
        packet("B", 1);
        exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=-999 WHERE EO_ID='EO1'");
        out_ = work_ + "/svcwrap.out";
    }
    Outcome wrap(const std::string &command, int extra_args = 6)
    {
        std::vector<std::string> args = {binary("svcwrap"), "@" + db_->name(), "EO1",  "R1",
                                         instr("B"),        thread("B"),       command};
        args.resize(static_cast<std::size_t>(extra_args) + 1);
        commit(); // no snapshot of ours outlives the child's run
        return run(args, {}, out_);
    }
    // "PSTATE|RETURN_CODE" of step B.
    std::string state()
    {
        commit();
        auto p = sel("SELECT PSTATE FROM EO_RT_CUR_STP WHERE EO_ID='EO1' AND STEP_ID='B'");
        auto r = sel("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND LINE_TYPE=0 AND STEP_ID='B'");
        return (p.empty() ? "-" : p[0]) + "|" + (r.empty() ? "-" : r[0]);
    }
    std::string out_;
};

TEST_F(Svcwrap, TheCommandsOutcomeGoesToTheRouteLineAndThePacketIsFreed)
{
    struct Case {
        const char *command;
        const char *state;
        const char *shown; // in the output, or ""
    } cases[] = {
        {"/bin/true", "0|1", ""},
        {"/bin/false", "0|3", "E-2130"}, // a failed command never counts as success
        {"/no/such/program", "0|3", "E-2005"},
        {"/bin/sh -c \"exit 7\"", "0|3", "status 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        exec("UPDATE EO_RT_CUR_STP SET PSTATE=1 WHERE EO_ID='EO1'");
        exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=-999 WHERE EO_ID='EO1'");
        const Outcome r = wrap(c.command);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(state(), c.state);
        if (*c.shown) {
            EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
        }
    }
}

TEST_F(Svcwrap, AFailedCommandLeavesAHistoryCommentNamingHowItEnded)
{
    struct Case {
        const char *command;
        const char *comment; // "" when no history row is written
    } cases[] = {
        {"/bin/true", ""},
        {"/bin/false", "The command ended with exit status 1: /bin/false"},
        {"/bin/sh -c \"kill -9 $$\"", "The command ended with signal 9: /bin/sh -c \"kill -9 $$\""},
        {"/no/such/program", "The command could not be started: No such file or directory: /no/such/program"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        exec("UPDATE EO_RT_CUR_STP SET PSTATE=1 WHERE EO_ID='EO1'");
        const Outcome r = wrap(c.command);
        EXPECT_EQ(r.status, 1) << r.output;
        commit();
        const auto rows = sel("SELECT STEP_ID, RESPONSE, STEP_TYPE, USER_NAME, ACTIVITY_DESCR FROM EO_HISTORY");
        if (*c.comment == '\0') {
            EXPECT_EQ(rows, std::vector<std::string>{});
        } else {
            EXPECT_EQ(rows, std::vector<std::string>{std::string("B|2|2|WF_DEMON|") + c.comment});
            exec("DELETE FROM EO_HISTORY");
        }
    }
}

TEST_F(Svcwrap, AReferencedValueReachesTheCommandAsOneArgument)
{
    // The router's command for an order id holding a quote and a blank.
    const std::string seen = work_ + "/seen", script = work_ + "/arg.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << seen << "\n";
    ::chmod(script.c_str(), 0700);
    std::string command;
    ASSERT_EQ(WFR_SystemCommand(script + " &EO_ID", "q\"1 x", "B", command), RC_OK);
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=1 WHERE EO_ID='EO1'");
    const Outcome r = wrap(command);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(state(), "0|1");
    EXPECT_EQ(slurp(seen), "1|q\"1 x");
}

TEST_F(Svcwrap, APacketNoLongerTakenIsLeftAlone)
{
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE EO_ID='EO1'");
    const Outcome r = wrap("/bin/true");
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.output.find("Packet terminated"), std::string::npos) << r.output;
    EXPECT_EQ(state(), "0|-999");

    exec("DELETE FROM EO_RT_CUR_STP WHERE EO_ID='EO1'");
    EXPECT_EQ(wrap("/bin/true").status, 5);
    EXPECT_EQ(state(), "-|-999");
}

TEST_F(Svcwrap, BadArgumentsRecordNothing)
{
    // Five arguments: the usage, and the command never runs.
    const std::string mark = work_ + "/ran";
    Outcome r = wrap("/usr/bin/touch " + mark, 5);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("Usage - '"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_EQ(state(), "1|-999");

    // An id longer than its column is refused, not cut; the packet stays taken.
    const std::string b_instr = instr("B"), b_thread = thread("B");
    commit();
    r = run({binary("svcwrap"), "@" + db_->name(), "EO1", "R1", b_instr, b_thread + std::string(40, '9'), "/bin/true"},
            {}, out_);
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("E-2133"), std::string::npos) << "[" << r.output << "]";
    EXPECT_EQ(state(), "1|-999");

    // No database: nothing written, the packet keeps its state.
    r = run({binary("svcwrap"), "@" + work_ + "/none/such.db", "EO1", "R1", b_instr, b_thread, "/bin/true"}, {}, out_);
    EXPECT_NE(r.status, 1);
    EXPECT_EQ(state(), "1|-999");
}

TEST_F(Svcwrap, ARunningCommandHoldsNoDatabaseLock)
{
    const pid_t pid =
        start({binary("svcwrap"), "@" + db_->name(), "EO1", "R1", instr("B"), thread("B"), "/bin/sleep 2"}, {}, out_);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // While the command sleeps the packet row can be written without waiting.
    const auto t0 = std::chrono::steady_clock::now();
    exec("UPDATE EO_RT_CUR_STP SET STATUS=1 WHERE EO_ID='EO1'");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(wait_for(pid), 1) << slurp(out_);
    EXPECT_EQ(state(), "0|1");
}

} // namespace

namespace {

// Killed at a random moment after its command: the packet's release and the
// return code are both there or both missing, never one without the other.
TEST_F(Svcwrap, KilledAtAnyMomentItLeavesBothUpdatesOrNeither)
{
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> delay_us(0, 250000);
    int finished = 0, untouched = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        exec("UPDATE EO_RT_CUR_STP SET PSTATE=1 WHERE EO_ID='EO1'");
        exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=-999 WHERE EO_ID='EO1'");
        const std::string b_instr = instr("B"), b_thread = thread("B");
        commit();
        const pid_t pid =
            start({binary("svcwrap"), "@" + db_->name(), "EO1", "R1", b_instr, b_thread, "/bin/true"}, {}, out_);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(pid, SIGKILL);
        wait_for(pid);
        const std::string s = state();
        EXPECT_TRUE(s == "0|1" || s == "1|-999") << s;
        (s == "0|1" ? finished : untouched)++;
    }
    // Which way each round went depends on the machine; both are whole.
    RecordProperty("finished", finished);
    RecordProperty("untouched", untouched);
}

} // namespace

namespace {

// A password given on the command line anyway is gone from the process
// list before the command runs, and is never shown.
TEST_F(Svcwrap, APasswordOnTheCommandLineIsBlankedAtOnce)
{
    const std::string b_instr = instr("B"), b_thread = thread("B");
    commit();
    const pid_t pid = start(
        {binary("svcwrap"), "scott/Secret7pw@" + work_ + "/no/such.db", "EO1", "R1", b_instr, b_thread, "/bin/sleep 1"},
        {}, out_);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::string args = slurp("/proc/" + std::to_string(pid) + "/cmdline");
    EXPECT_EQ(args.find("Secret7pw"), std::string::npos);
    EXPECT_NE(args.find("scott/"), std::string::npos);
    EXPECT_NE(wait_for(pid), 1);
    EXPECT_EQ(slurp(out_).find("Secret7pw"), std::string::npos) << slurp(out_);
    EXPECT_EQ(state(), "1|-999");
}

} // namespace
