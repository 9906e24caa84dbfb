// route_host_kill_dbtest.cpp - RouteHost killed with SIGKILL at random
// moments while twenty EOs run over user, system, tool, fork and join, and
// transport steps, then started again. Runs only when VPDM_KILL_ROUNDS is set
// (a short loop under the CTest label killloop; longer ones:
// programs/RouteHost/tests/killloop.sh).
//
// One more EO has a packet whose line is gone, so it fails in every cycle.
//
// What must hold at the end: every other EO completed, once; every system
// step ran exactly once (a line per run in the counter file) and every tool
// step once (a line per run in the test tool's log); no packets left but the
// failing one, which is set aside after the retry limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "core/result.h"
#include "programs/worker_common/tests/run_program.h"
#include "workflow/eo/eo_init.h"
#include "workflow/tests/eo_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace worker_test;

constexpr int kOrders = 20;
const std::string kFailing = "EO" + std::to_string(kOrders + 1);

class RouteHostKillLoop : public wftest::EoDb {
protected:
    void SetUp() override
    {
        if (std::getenv("VPDM_KILL_ROUNDS") == nullptr)
            GTEST_SKIP() << "set VPDM_KILL_ROUNDS to run";
        EoDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        wfdir_ = work_ + "/wf";
        fs::create_directories(wfdir_);
        ::chmod(wfdir_.c_str(), 0700);
        counter_ = work_ + "/counter";
        tool_log_ = work_ + "/tool.log";
        const std::string script = work_ + "/count.sh";
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> " << counter_ << "\n";
        ::chmod(script.c_str(), 0700);
        seed(objtest::base_class_rows({"PROJECT", "ZODUVA_TOOL"}));
        exec(row("PROJECT", {{"PROJECT_ID", "P1"}}));
        exec(row("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}}));
        exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "WKFL_SAMPL_RATE"}, {"PREF_VALUE", "1"}}));
        exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "WKFL_RETRY_LIMIT"}, {"PREF_VALUE", "4"}}));
        exec(row("ZODUVA_TOOL", {{"TOOL_KEY", "TESTTOOL"}, {"PRM_IDX", "1"}, {"PRM_NAME", "LOG_FILE"}}));
        seed({testrows::insert_row("ZZ_METHODS",
                                   {{"METHOD_ID", "TESTTOOL"},
                                    {"GROUP_SIGN", "0"},
                                    {"INT_GRP_ERR_SIGN", "0"},
                                    {"UNIFIED", "1"},
                                    {"OBLIGATORY", "0"}}),
              testrows::insert_row("ZZ_MTHD_FUNC",
                                   {{"METHOD_ID", "TESTTOOL"},
                                    {"CLASS_ID", "*"},
                                    {"COND_NAME", " "},
                                    {"ORDER_NO", "1"},
                                    {"FUNCTION_NAME", "WkFlTestTool"},
                                    {"EXTERNAL_FLAG", "0"},
                                    {"NOWAIT_FLAG", "0"},
                                    {"OPTIONS", " "}})});
        for (int i = 1; i <= kOrders + 1; ++i) {
            const std::string eo = "EO" + std::to_string(i);
            if (i > 1) {
                exec(row("EO", {{"EO_ID", eo}, {"ROUTE_ID", "R1"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}}));
                make(eo.c_str());
            }
            // An exception EO closes without the package methods, which need vault areas.
            exec("UPDATE EO SET EXCEPTION=1 WHERE EO_ID='" + eo + "'");
            exec(row("EO_RT_SYST_STP",
                     {{"EO_ID", eo}, {"ROUTE_ID", "R1"}, {"STEP_ID", "B"}, {"SYSTEM_CMD_TEXT", script + " &EO_ID"}}));
            exec("UPDATE EO_RT_TOOL_STP SET TOOL_KEY='TESTTOOL' WHERE EO_ID='" + eo + "' AND STEP_ID='C'");
            exec(row("EO_RT_TOOL_PRM",
                     {{"EO_ID", eo},
                      {"ROUTE_ID", "R1"},
                      {"STEP_ID", "C"},
                      {"TOOL_KEY", "TESTTOOL"},
                      {"PRM_IDX", "1"},
                      {"PRM_VALUE", "run"}}));
            exec("UPDATE EO_ROUTE_STEP SET STEP_TYPE=3 WHERE EO_ID='" + eo + "' AND STEP_ID='D'");
            exec(row("EO_RT_TRNS_STP",
                     {{"EO_ID", eo}, {"ROUTE_ID", "R1"}, {"STEP_ID", "D"}, {"NETNODE_KEY", "WFHOST"}}));
            commit();
            begin();
            ASSERT_EQ(DCOM_WRKF_InitEO(eo.c_str(), "R1"), RC_OK);
            commit();
        }
        exec("UPDATE EO_RT_CUR_STP SET INSTR_ID='NOLINE' WHERE EO_ID='" + kFailing + "'");
        commit();
    }
    std::map<std::string, std::string> env()
    {
        const std::string bin = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin";
        return {{"VPDM_WF_DIR", wfdir_},
                {"VPDM_NETNODE", "WFHOST"},
                {"VPDM_SVCWRAP", bin + "/svcwrap"},
                {"VPDM_ROUTEWORKER", bin + "/RouteWorker_testtool"},
                {"VPDM_TEST_TOOL_LOG", tool_log_}};
    }
    pid_t start_host()
    {
        return start({binary("RouteHost"), "--foreground", "@" + db_->name()}, env(), work_ + "/host.out");
    }
    // The users answer the steps that wait for them.
    void answer()
    {
        commit();
        if (!sel("SELECT EO_ID FROM EO_RT_CUR_STP WHERE PSTATE=1 AND STEP_ID IN ('A','N')").empty())
            exec("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE PSTATE=1 AND STEP_ID IN ('A','N')");
        commit();
    }
    bool set_aside()
    {
        commit();
        const auto r = sel("SELECT STATUS FROM EO_RT_CUR_STP WHERE EO_ID='" + kFailing + "'");
        commit();
        return r == std::vector<std::string>{"2"};
    }
    int completed()
    {
        commit();
        const auto r = sel("SELECT COUNT(*) FROM EO WHERE STATUS=2");
        commit();
        return r.empty() ? 0 : std::atoi(r[0].c_str());
    }
    std::map<std::string, int> lines_with(const std::string &path, const std::string &prefix, const std::string &suffix)
    {
        std::map<std::string, int> count;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find(prefix);
            if (at == std::string::npos)
                continue;
            const auto begin = at + prefix.size();
            count[line.substr(begin, line.find(suffix, begin) - begin)]++;
        }
        return count;
    }
    std::string wfdir_, counter_, tool_log_;
};

TEST_F(RouteHostKillLoop, EveryEoCompletesOnceAndNoStepRunsTwice)
{
    const int rounds = std::atoi(std::getenv("VPDM_KILL_ROUNDS"));
    const char *seed_text = std::getenv("VPDM_KILL_SEED");
    const unsigned seed = seed_text != nullptr ? static_cast<unsigned>(std::atol(seed_text)) : std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wait_ms(50, 2500);
    for (int round = 0; round < rounds; ++round) {
        const pid_t pid = start_host();
        ASSERT_GT(pid, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms(random));
        while (std::chrono::steady_clock::now() < until) {
            if (round % 3 == 0) // slow users keep the orders running through many rounds
                answer();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        (void)wait_for(pid);
    }
    // Started once more, it takes every EO to its end.
    const pid_t pid = start_host();
    struct Stop { // the service never outlives the test, whatever fails
        pid_t pid;
        ~Stop()
        {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                (void)wait_for(pid);
        }
    } stop{pid};
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past its start, whatever is left to do
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while ((completed() < kOrders || !set_aside()) && std::chrono::steady_clock::now() < deadline) {
        answer();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    stop.pid = -1;
    EXPECT_EQ(completed(), kOrders) << [&] {
        // The service's lines about the orders left, and their lines' codes.
        std::string out;
        const auto left = sel("SELECT EO_ID FROM EO WHERE STATUS<>2 AND EO_ID<>'" + kFailing + "'");
        std::istringstream log(slurp(wfdir_ + "/routedaemon.log") + slurp(wfdir_ + "/FrozenEOs.dat"));
        for (std::string line; std::getline(log, line);)
            for (const std::string &eo : left)
                if (line.find(eo + " ") != std::string::npos || line.find(eo + "\t") != std::string::npos ||
                    line.ends_with(eo))
                    out += line + "\n";
        for (const std::string &eo : left)
            out += ::testing::PrintToString(
                       sel("SELECT INSTR_ID, RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='" + eo + "'")) +
                   "\n";
        return out;
    }();
    EXPECT_TRUE(set_aside()) << ::testing::PrintToString(sel("SELECT * FROM EO_RT_CUR_STP WHERE EO_ID='" + kFailing + "'"));
    EXPECT_EQ(sel("SELECT EO_ID FROM EO_RT_CUR_STP WHERE EO_ID<>'" + kFailing + "'"), std::vector<std::string>{})
        << ::testing::PrintToString(sel("SELECT * FROM EO_RT_CUR_STP")) << "\n"
        << "\nworkflow folder: " << [&] {
               std::string names;
               for (const auto &e : fs::directory_iterator(wfdir_))
                   names += e.path().filename().string() + " ";
               return names;
           }();
    const auto systems = lines_with(counter_, "EO", "\n");
    const auto tools = lines_with(tool_log_, "LOG_FILE='run_", ".log'");
    for (int i = 1; i <= kOrders; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(systems.count(n) ? systems.at(n) : 0, 1) << "EO" << n << " system step";
        EXPECT_EQ(tools.count("EO" + n) ? tools.at("EO" + n) : 0, 1) << "EO" << n << " tool step";
    }
    // No EO left with all its threads ended and still active; the failing
    // one stays active with its packet set aside.
    EXPECT_EQ(sel("SELECT EO_ID FROM EO WHERE STATUS=1"), std::vector<std::string>{kFailing});
}

} // namespace
