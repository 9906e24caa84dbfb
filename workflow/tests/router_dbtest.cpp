// router_dbtest.cpp - the router's cycle on a real database: what a step of
// each type starts, a failing packet among others, the join that polls, the
// repair of packets nobody works on and the close of an EO.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "core/result.h"
#include "db/setup.h"
#include "platform/proc/spawn.h"
#include "testsupport/other_session.h"
#include "workflow/tests/router_fixture.h"
#include "core/entity.h"
#include "core/set.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "workflow/router/wf_builtin.h"
#include "workflow/router/wf_context.h"
#include "workflow/router/wf_worker_link.h"
#include "workflow/router/wf_router_workers.h"

namespace {

namespace fs = std::filesystem;
using wftest::RouterDb;
using Rows = std::vector<std::string>;

// EO1's packet on the main thread at the step of that instruction.
EoPacket main_packet(const std::string &step, const std::string &instr)
{
    EoPacket p;
    p.eo = "EO1";
    p.route = "R1";
    p.step = step;
    p.instr = instr;
    p.thread = "MAINthread";
    return p;
}

std::vector<std::string> interface_files(const std::string &dir)
{
    std::vector<std::string> found;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string().size() == 8)
            found.push_back(e.path().string());
    return found;
}

TEST_F(RouterDb, AToolStepGetsItsInterfaceFileAndASystemStepItsCommand)
{
    exec("UPDATE EO_RT_TOOL_STP SET TOOL_OPTN='MODE=1' WHERE EO_ID='EO1' AND STEP_ID='C'");
    exec(row("ZODUVA_TOOL", {{"TOOL_KEY", "WkFl_ExtrToVESK"}, {"PRM_IDX", "1"}, {"PRM_NAME", "FILE"}}));
    exec(row("ZODUVA_TOOL", {{"TOOL_KEY", "WkFl_ExtrToVESK"}, {"PRM_IDX", "2"}, {"PRM_NAME", "LOG_FILE"}}));
    for (auto [idx, value] : {std::pair{"1", "a.dat"}, std::pair{"2", "run.LOG"}})
        exec(row("EO_RT_TOOL_PRM",
                 {{"EO_ID", "EO1"},
                  {"ROUTE_ID", "R1"},
                  {"STEP_ID", "C"},
                  {"TOOL_KEY", "WkFl_ExtrToVESK"},
                  {"PRM_IDX", idx},
                  {"PRM_VALUE", value}}));
    WfRouterConfig config = WFR_Config();
    config.routeworker = "/bin/true"; // leaves the file for us to read
    config.connection = "ann/secret@" + db_->name();
    const std::string args = work_ + "/args";
    config.svcwrap = work_ + "/svcwrap.sh";
    // The wrapper writes its arguments aside and renames them into place, so
    // the file is whole once it is there.
    std::ofstream(config.svcwrap) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << args << ".part && mv " << args
                                  << ".part " << args << "\n";
    ::chmod(config.svcwrap.c_str(), 0700);
    WFR_Configure(config);

    put("EO1", "C");
    cycle();
    EXPECT_EQ(at("EO1"), "C|1");
    const auto files = interface_files(wfdir_);
    ASSERT_EQ(files.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = read_file(files[0]);
    const std::string expected = "^*^CNCT_DATA\nann/@" + db_->name() + "\nP1\n^*^WF_STEP_ID\nEO1\nR1\nC\n" +
        instr("C") +
        "\nMAINthread\n^*^WF_TOOL\nWkFl_ExtrToVESK\nMODE=1,FILE='a.dat',LOG_FILE='run_EO1.log'\n'^'*'^'*'^'\n";
    EXPECT_EQ(text, expected); // 13 lines, no password
    EXPECT_EQ(text.find("secret"), std::string::npos);
    fs::remove(files[0]);

    // The system step: seven arguments, the first "&EO_ID" and "&STEP_ID" replaced.
    exec("DELETE FROM EO_RT_CUR_STP");
    exec(row(
        "EO_RT_SYST_STP",
        {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "B"}, {"SYSTEM_CMD_TEXT", "run &EO_ID &EO_ID &STEP_ID"}}));
    put("EO1", "B");
    cycle();
    for (int i = 0; i < 500 && !fs::exists(args); ++i)
        ::usleep(20000);
    EXPECT_EQ(read_file(args), "ann/@" + db_->name() + "\nEO1\nR1\n" + instr("B") + "\nMAINthread\nrun EO1 &EO_ID B\n");
    EXPECT_EQ(at("EO1"), "B|1");
    // Each part of the step wrapper's command line takes at most 124 characters.
    const EoPacket packet = main_packet("B", instr("B"));
    std::vector<std::string> argv;
    codes();
    EXPECT_EQ(SvcWrapCmdLine(packet, std::string(124, 'x'), argv), RC_OK);
    EXPECT_EQ(argv.size(), 7u);
    EXPECT_EQ(SvcWrapCmdLine(packet, std::string(125, 'x'), argv), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-2191-WKFL-STEP_ARG_TOO_LONG"});

    // An unknown tool parameter fails the packet; the next packet waits.
    exec("DELETE FROM EO_RT_CUR_STP");
    exec("DELETE FROM ZODUVA_TOOL WHERE PRM_IDX='2'");
    exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=19800101 WHERE EO_ID='EO1' AND STEP_ID='C'");
    put("EO1", "C");
    codes();
    cycle();
    EXPECT_EQ(codes(), Rows{"E-3104-WKFL-UNKNOWN_TOOL_PRMTR"});
    EXPECT_EQ(at("EO1"), "C|0");
    EXPECT_EQ(code("EO1", "C"), "3");
    EXPECT_TRUE(interface_files(wfdir_).empty());
}

TEST_F(RouterDb, OfThreePacketsTheSecondFailsAndTheOthersGoOn)
{
    exec("UPDATE EO_ROUTE_STEP SET STEP_TYPE=9 WHERE EO_ID='EO2' AND STEP_ID='A'");
    put("EO1", "A");
    put("EO2", "A");
    put("EO3", "A");
    codes();
    cycle();
    EXPECT_EQ(codes(), Rows{"S-3107-WKFL-INVALID_STEP_TYPE"});
    EXPECT_EQ(at("EO1"), "A|1"); // the user step started and waits for its users
    EXPECT_EQ(at("EO2"), "A|0");
    EXPECT_EQ(code("EO2", "A"), "3");
    EXPECT_EQ(at("EO3"), "A|1"); // not held back by the failed one
    EXPECT_TRUE(ran_.empty());
    // The failure is in the order's history.
    EXPECT_EQ(sel("SELECT EO_ID, STEP_ID, RESPONSE, STEP_DETAILS FROM EO_HISTORY"), Rows{"EO2|A|2|Router"});

    // Next cycle: the failed EO goes to its exception handling.
    cycle();
    EXPECT_EQ(ran_, Rows{"WkflEoExptnHdlr"});
    EXPECT_EQ(at("EO2"), "A|0");

    // A step without its row fails the same way.
    exec("DELETE FROM EO_ROUTE_STEP WHERE EO_ID='EO3' AND STEP_ID='B'");
    exec("DELETE FROM EO_RT_CUR_STP WHERE EO_ID='EO3'");
    put("EO3", "B");
    codes();
    cycle();
    EXPECT_EQ(codes(), Rows{"S-3103-WKFL-INVALID_STEP_ID"});
    EXPECT_EQ(at("EO3"), "B|0");
    EXPECT_EQ(code("EO3", "B"), "3");
}

TEST_F(RouterDb, APacketThatFailsInEveryCycleIsSetAsideAfterTheRetryLimit)
{
    EXPECT_EQ(WFR_RetryLimit(), 10); // unset
    exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "WKFL_RETRY_LIMIT"}, {"PREF_VALUE", "3"}}));
    exec("UPDATE EO SET RESPONSIBLE='bob' WHERE EO_ID='EO1'");
    put("EO1", "A");
    put("EO2", "A");
    // The line of EO1's packet is gone: no return code can send it to its
    // exception handling, so it fails again in every cycle.
    exec("DELETE FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND STEP_ID='A'");
    commit();
    STUP_Free();
    ASSERT_EQ(WFR_RetryLimit(), 3);
    auto state = [&](const char *eo) {
        auto r = sel(std::string("SELECT PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID='") + eo + "'");
        return r.empty() ? std::string("-") : r[0];
    };
    for (int cycle_no = 1; cycle_no <= 3; ++cycle_no) {
        SCOPED_TRACE(cycle_no);
        codes();
        cycle();
        EXPECT_EQ(state("EO1"), cycle_no < 3 ? "0|1" : "0|2");
        const Rows reported = codes();
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), cycle_no < 3 ? "S-3103-WKFL-INVALID_STEP_ID" : "E-2196-WKFL-PACKET_SET_ASIDE");
        if (cycle_no == 1) {
            EXPECT_EQ(at("EO2"), "A|1"); // the other packet goes on in the first cycle
        }
    }
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_HISTORY WHERE EO_ID='EO1' AND RESPONSE=2 AND STEP_ID='A'"), Rows{"4"});
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_HISTORY WHERE EO_ID='EO1' AND ACTIVITY_DESCR LIKE '%set aside%'"),
              Rows{"1"});
    const std::string log = read_file(wfdir_ + "/routedaemon.log");
    EXPECT_NE(log.find("Packet failed:"), std::string::npos) << log;
    EXPECT_NE(log.find("Packet set aside:"), std::string::npos) << log;
    // Set aside, it is read no more.
    codes();
    cycle();
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(state("EO1"), "0|2");
}

// A packet whose status cannot be changed at the limit is not announced as
// set aside: it stays in the cycles and the next failure tries again.
TEST_F(RouterDb, APacketThatCannotBeSetAsideIsNotAnnouncedAndTriedAgain)
{
    exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "WKFL_RETRY_LIMIT"}, {"PREF_VALUE", "1"}}));
    put("EO1", "A");
    exec("DELETE FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND STEP_ID='A'");
    commit();
    // The refusal comes from the engine itself, set up by a second session.
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    if (is_pg()) {
        ASSERT_TRUE(other.exec("CREATE FUNCTION refuse_status() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                               "'refused'; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(other.exec("CREATE TRIGGER refuse_status BEFORE UPDATE OF STATUS ON EO_RT_CUR_STP FOR EACH ROW "
                               "EXECUTE FUNCTION refuse_status()"));
    } else {
        ASSERT_TRUE(other.exec("CREATE TRIGGER refuse_status BEFORE UPDATE OF STATUS ON EO_RT_CUR_STP BEGIN SELECT "
                               "RAISE(ABORT, 'refused'); END"));
    }
    commit();
    STUP_Free();
    auto state = [&] {
        auto r = sel("SELECT PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID='EO1'");
        return r.empty() ? std::string("-") : r[0];
    };
    codes();
    cycle();
    EXPECT_EQ(state(), "0|1");
    const Rows reported = codes();
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "E-2196-WKFL-PACKET_SET_ASIDE"), 0);
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_HISTORY WHERE EO_ID='EO1' AND ACTIVITY_DESCR LIKE '%set aside%'"),
              Rows{"0"});
    const std::string log = read_file(wfdir_ + "/routedaemon.log");
    EXPECT_NE(log.find("Packet could not be set aside:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Packet set aside:"), std::string::npos) << log;

    ASSERT_TRUE(other.exec(is_pg() ? "DROP TRIGGER refuse_status ON EO_RT_CUR_STP" : "DROP TRIGGER refuse_status"));
    codes();
    cycle();
    EXPECT_EQ(state(), "0|2");
    const Rows then = codes();
    ASSERT_FALSE(then.empty());
    EXPECT_EQ(then.back(), "E-2196-WKFL-PACKET_SET_ASIDE");
}

TEST_F(RouterDb, AUserStepIsFinishedOnceItsUsersHaveAnswered)
{
    put("EO1", "A");
    codes();
    cycle();
    EXPECT_EQ(at("EO1"), "A|1");
    cycle(); // nobody answered: not read again
    EXPECT_EQ(at("EO1"), "A|1");
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE EO_ID='EO1'");
    commit();
    cycle();
    EXPECT_EQ(code("EO1", "A"), "1");
    EXPECT_EQ(at("EO1"), fork_ + "|0");
    // Another host's ready packet is never read.
    exec("UPDATE EO_RT_CUR_STP SET NETNODE_KEY='OTHER' WHERE EO_ID='EO1'");
    commit();
    cycle();
    EXPECT_EQ(at("EO1"), fork_ + "|0");
    EXPECT_EQ(WFR_LastCycleCount(), 0);
}

TEST_F(RouterDb, AJoinPollsUntilItsEventsHaveHappened)
{
    put("EO1", join_);
    for (int i = 0; i < 3; ++i) {
        cycle();
        EXPECT_EQ(at("EO1"), join_ + "|0") << i;
    }
    // The events of both threads, as the event steps record them.
    for (const std::string &event : {e1_, e2_}) {
        EoPacket p;
        p.eo = "EO1";
        p.route = "R1";
        p.step = event;
        p.instr = instr(event);
        p.thread = thread(event);
        std::string name;
        auto r = sel("SELECT TOOL_OPTN FROM EO_RT_TOOL_STP WHERE EO_ID='EO1' AND STEP_ID='" + event + "'");
        ASSERT_TRUE(WFB_Option(r.at(0), "NAME", name)) << r.at(0);
        EXPECT_EQ(WFB_RunBuiltIn("WkFl_InitEvent", r.at(0), p), RC_OK);
    }
    commit();
    cycle();
    EXPECT_EQ(code("EO1", join_), "1");
    EXPECT_EQ(at("EO1"), join_ + "|0");
    cycle(); // the fifth cycle leaves the join
    EXPECT_EQ(at("EO1"), "C|0");
}

TEST_F(RouterDb, AForkStartsOneThreadOnce)
{
    put("EO1", fork_);
    cycle();
    EXPECT_EQ(code("EO1", fork_), "1");
    const std::string forked = thread("N");
    EXPECT_EQ(at("EO1", forked), "N|0");
    // Running the fork again for the same thread: it has its packet already.
    EoPacket p;
    p.eo = "EO1";
    p.route = "R1";
    p.step = fork_;
    p.instr = instr(fork_);
    p.thread = "MAINthread";
    auto r = sel("SELECT TOOL_OPTN FROM EO_RT_TOOL_STP WHERE EO_ID='EO1' AND STEP_ID='" + fork_ + "'");
    EXPECT_EQ(WFB_RunBuiltIn("WkFl_Fork", r.at(0), p), RC_DUPLICATE);
    (void)trans_rollback();
    cycle();
    EXPECT_EQ(at("EO1"), "B|0");
}

TEST_F(RouterDb, TheRepairReleasesOnlyPacketsNobodyWorksOn)
{
    // EO1: a started system step whose worker has ended without recording
    // it. EO2: a started user step, and on its fork thread a locked step that
    // never started. EO3: a started tool step whose worker never was started
    // (the router stopped between the start's commit and the spawn).
    put("EO1", "B", 1);
    put("EO2", "A", 1);
    put("EO2", "N", 1);
    put("EO3", "C", 1);
    exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260105, ARRIVAL_TIME=100000 WHERE (STEP_ID IN ('A','B') AND EO_ID "
         "IN ('EO1','EO2')) OR (EO_ID='EO3' AND STEP_ID='C')");
    commit();
    ::close(WFR_PrepareWorker(WFR_WorkerKey("EO3", "R1", "MAINthread")));
    S_FixFrozenEos();
    commit();
    EXPECT_EQ(at("EO1"), "B|0");
    EXPECT_EQ(code("EO1", "B"), "3"); // exception handling, never a second run
    EXPECT_EQ(at("EO2"), "A|1");
    EXPECT_EQ(at("EO2", thread("N")), "N|0");
    EXPECT_EQ(code("EO2", "N"), "-999");
    EXPECT_EQ(at("EO3"), "C|0");
    EXPECT_EQ(code("EO3", "C"), "-999");
    EXPECT_EQ(stamps("EO3", "C"), "19800101|10000|19810101|10000"); // it starts again, for the first time
    const std::string log = read_file(wfdir_ + "/FrozenEOs.dat");
    EXPECT_NE(log.find("3 Forzen EO steps were found."), std::string::npos) << log;
}

// Releasing a thread's packet: one locked by a worker goes free, one that
// has ended stays so (3, nothing reported), a thread without a packet gets
// the update's answer (5), all silent; the other threads' packets stay as they are.
TEST_F(RouterDb, AThreadsPacketIsReleasedUnlessItHasEnded)
{
    put("EO1", "C", 1);
    put("EO1", "N", 1);
    put("EO2", "C", 2);
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(PacketLocking("EO1", "R1", "MAINthread", WF_PKT_READY), RC_OK);
    EXPECT_EQ(PacketLocking("EO2", "R1", "MAINthread", WF_PKT_READY), RC_FAILED);
    EXPECT_EQ(PacketLocking("EO3", "R1", "MAINthread", WF_PKT_READY), RC_NOT_FOUND);
    EXPECT_EQ(codes(), Rows{});
    commit();
    EXPECT_EQ(at("EO1"), "C|0");
    EXPECT_EQ(at("EO1", thread("N")), "N|1");
    EXPECT_EQ(at("EO2"), "C|2");
}

// A worker's record: locked while it lives; once it ends, only its own
// "started" mark says the step may have run. A record the router made and
// no worker marked (the router stopped before or while starting it) lets
// the step start again.
TEST_F(RouterDb, OnlyTheWorkersOwnMarkMakesAStepCountAsBegun)
{
    const std::string key = WFR_WorkerKey("EO9", "R1", "MAINthread");
    const int unmarked = WFR_PrepareWorker(key);
    ASSERT_GE(unmarked, 0);
    EXPECT_EQ(WFR_WorkerState(key), WfWorkerState::running);
    ::close(unmarked);
    EXPECT_EQ(WFR_WorkerState(key), WfWorkerState::never_started);

    const int marked = WFR_PrepareWorker(key); // empties the record again
    ASSERT_GE(marked, 0);
    ASSERT_EQ(::setenv("VPDM_WORKER_RECORD", std::to_string(marked).c_str(), 1), 0);
    EXPECT_EQ(WFR_MarkWorkerStarted(), RC_OK);
    EXPECT_EQ(std::getenv("VPDM_WORKER_RECORD"), nullptr); // the step's own commands leave it alone
    EXPECT_EQ(WFR_WorkerState(key), WfWorkerState::running);
    ::close(marked);
    EXPECT_EQ(WFR_WorkerState(key), WfWorkerState::ended);

    // Not started by a router: nothing to mark. A name that is no record: refused.
    EXPECT_EQ(WFR_MarkWorkerStarted(), RC_OK);
    ASSERT_EQ(::setenv("VPDM_WORKER_RECORD", "x", 1), 0);
    EXPECT_EQ(WFR_MarkWorkerStarted(), RC_FAILED);
    WFR_ForgetWorker(key);
}

TEST_F(RouterDb, TheLastThreadClosesTheEoAndAFailedCloseIsTakenUpAgain)
{
    exec(row(
        "EO_CONTEXT",
        {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"THREAD_ID", "EO_GLOBAL"}, {"PARAM_NAME", "X"}, {"PARAM_VALUE", "1"}}));
    put("EO1", "N"); // the fork thread, its event joined into the main thread
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=2 WHERE EO_ID='EO1'");
    put("EO1", "D");
    exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260105 WHERE EO_ID='EO1' AND STEP_ID='D'");
    commit();
    results_["WRKFAllFromPre"] = RC_FAILED;
    // D is a tool step whose work came back: finish, end step, end line.
    cycle();
    cycle();
    EXPECT_EQ(eo_status(), "1");
    EXPECT_EQ(
        ran_,
        (Rows{"WRKFAllCmntFrom(CLASS=EO,LNK_CL=EO_EXT_CMNT)", "WRKFAllFromPre(CLASS=DATASET)", "WkflEoExptnHdlr"}));
    EXPECT_NE(read_file(wfdir_ + "/EO1.log").find("E-0303-SETUP-AREA"), std::string::npos);
    EXPECT_EQ(sel("SELECT DISTINCT PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID='EO1'"), Rows{"2|0"});

    // The router's start closes it again.
    results_.clear();
    ran_.clear();
    exec("UPDATE EO_RT_CUR_STP SET STATUS=1 WHERE EO_ID='EO1'");
    commit();
    WFR_ReclosePendingEos();
    commit();
    EXPECT_EQ(eo_status(), "2");
    EXPECT_EQ(ran_.size(), 5u);
    EXPECT_EQ(ran_.back(), "WRKFDeleteEODir");
    EXPECT_EQ(packets(), Rows{});
    EXPECT_EQ(sel("SELECT PARAM_NAME FROM EO_CONTEXT WHERE EO_ID='EO1'"), Rows{});
}

TEST(RouterRules, DeadlinesOptionsAndNames)
{
    struct Case {
        long date, time, duration;
        short unit;
        long want_date, want_time;
    } cases[] = {
        {20240131, 101500, 1, 3, 20240229, 1015}, // January 31 of a leap year + 1 month
        {20231115, 80000, 1, 3, 20231215, 800},   {20231215, 80000, 1, 3, 20240115, 800},
        {20230131, 80000, 1, 3, 20230228, 800},   {20240105, 233000, 2, 1, 20240107, 2330}, // two days
        {20240105, 233000, 1, 0, 20240106, 30},                                             // an hour past midnight
        {20241230, 120000, 1, 2, 20250106, 1200},                                           // a week
        {20240105, 120000, 5, 7, 20240105, 1200}, // an unknown unit adds nothing
    };
    for (const Case &c : cases) {
        long d = 0, t = 0;
        WFR_Deadline(c.date, c.time, c.duration, c.unit, d, t);
        EXPECT_EQ(d, c.want_date) << c.date << " unit " << c.unit;
        EXPECT_EQ(t, c.want_time) << c.date << " unit " << c.unit;
    }
    EXPECT_EQ(S_AddEoIdToFileName("trace", "E1"), "trace_E1.log");
    EXPECT_EQ(S_AddEoIdToFileName("out.TXT", "E1"), "out_E1.txt");
    EXPECT_EQ(S_AddEoIdToFileName("run.LOG", "E1"), "run_E1.log");
    EXPECT_EQ(S_AddEoIdToFileName("a.dat", "E1"), "a.dat_E1.log");
    EXPECT_EQ(S_AddEoIdToFileName(".log", "E1"), "E1.log");
    // A value is one argument of the command whatever it holds; only the
    // first reference of each name is replaced, never one inside a value.
    const struct {
        const char *text, *eo, *step;
        std::vector<std::string> args;
    } commands[] = {
        {"run &EO_ID &EO_ID &STEP_ID", "E1", "S1", {"run", "E1", "&EO_ID", "S1"}},
        {"run &EO_ID", "q\"1", "S1", {"run", "q\"1"}},
        {"run &EO_ID", "it's a b", "S1", {"run", "it's a b"}},
        {"run \"at &EO_ID/&STEP_ID\"", "E&STEP_ID", "S1", {"run", "at E&STEP_ID/S1"}},
        {"run --eo=&EO_ID", "", "S1", {"run", "--eo="}},
    };
    for (const auto &c : commands) {
        std::string command;
        ASSERT_EQ(WFR_SystemCommand(c.text, c.eo, c.step, command), RC_OK) << c.text;
        std::vector<std::string> args;
        EXPECT_EQ(proc_split_command(command, args), 0) << command;
        EXPECT_EQ(args, c.args) << command;
    }
    std::string command;
    EXPECT_EQ(WFR_SystemCommand("run \"open &EO_ID", "E1", "S1", command), RC_FAILED); // the text's own quote
    std::string v;
    EXPECT_TRUE(WFB_Option("THREAD_ID=T2,INSTR_ID=9", "INSTR_ID", v));
    EXPECT_EQ(v, "9");
    EXPECT_TRUE(WFB_Option("A='x,y',B=2", "A", v));
    EXPECT_EQ(v, "x,y");
    EXPECT_FALSE(WFB_Option("A=1", "B", v));
    double value = 0;
    EXPECT_TRUE(WFB_Evaluate("(1)*(0)", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(WFB_Evaluate("(1)*(1)", value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(WFB_Evaluate("1*", value));
}

} // namespace

namespace {

TEST_F(RouterDb, TheMethodsTheRouterRunsSeeThePacketsContext)
{
    for (auto [thread, name, value] :
         {std::tuple{"MAINthread", "COUNT", "5"}, std::tuple{"EO_GLOBAL", "X", "1"}, std::tuple{"T9", "Y", "2"}})
        exec(row("EO_CONTEXT",
                 {{"EO_ID", "EO1"},
                  {"ROUTE_ID", "R1"},
                  {"THREAD_ID", thread},
                  {"PARAM_NAME", name},
                  {"PARAM_VALUE", value}}));
    put("EO1", "A");
    EoPacket p = main_packet("A", instr("A"));
    p.project = "P1";
    codes();
    ASSERT_EQ(WFR_LoadContext(p), RC_OK);
    auto *entity = static_cast<Entity *>(SetGetAddressByName(WkFl_ContextFrame()->cld, "WKFL_CTXT"));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(wf::value_text(entity->descr, "EO_ID"), "EO1");
    EXPECT_EQ(wf::value_text(entity->descr, "THREAD_ID"), "MAINthread");
    auto *rows = static_cast<Array *>(WkFl_ContextObject()->internal);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->row_count, 2); // the thread's and the EO's, not another thread's

    // WkFl_SetCtxtPrm: an update, an insert for the thread, NAME missing.
    const WkFlStepKey key{"EO1", "R1", "A", "MAINthread", instr("A")};
    WkFl_SetCurrentStep(&key);
    // VALUE is an expression: a number comes back as its text, a text as it is.
    for (const char *options : {"NAME=COUNT,VALUE=1+5", "NAME=NEW,VALUE=\"x\""}) {
        MethCtx ctx{};
        ctx.options = options;
        EXPECT_EQ(METH_WkFl_SetCtxtPrm(&ctx, 0), RC_OK) << options;
    }
    MethCtx bad{};
    bad.options = "NAME=BAD,VALUE=1+";
    codes();
    EXPECT_EQ(METH_WkFl_SetCtxtPrm(&bad, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-0228-COMM-ERR_IN_EXPRESSION"});
    MethCtx none{};
    none.options = "VALUE=1";
    codes();
    EXPECT_EQ(METH_WkFl_SetCtxtPrm(&none, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-0129-COMM-WRONG_METH_OPTION"});
    none.options = "NAME=Q";
    EXPECT_EQ(METH_WkFl_SetCtxtPrm(&none, 0), RC_NOT_FOUND);
    commit();
    WkFl_SetCurrentStep(nullptr);
    EXPECT_EQ(sel("SELECT THREAD_ID, PARAM_NAME, PARAM_VALUE FROM EO_CONTEXT WHERE EO_ID='EO1' ORDER BY PARAM_NAME"),
              (Rows{"MAINthread|COUNT|6", "MAINthread|NEW|x", "EO_GLOBAL|X|1", "T9|Y|2"}));
}

} // namespace
