// router_road_dbtest.cpp - one EO from its initiation to its close through
// the router, with the step wrapper and the route worker as real processes
// and a transport to a second host, whose wake-up lands in its Maildir.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/result.h"
#include "workflow/eo/eo_init.h"
#include "workflow/tests/router_fixture.h"

namespace {

namespace fs = std::filesystem;
using wftest::RouterDb;
using Rows = std::vector<std::string>;

// Takes one EO along its route while a single test process plays both hosts in turn. SetUp gives
// step B a counting shell script, C a test tool and D a transport to HOSTB, and names the real
// executables in the router's configuration. The test then initiates the EO, cycles as each host
// and answers the user steps until the EO closes or time runs out. What happened is read from the
// tables, the counter file, the two maildirs and the recorded method calls.
class RouterRoad : public RouterDb {
protected:
    void SetUp() override
    {
        RouterDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        maildir_a_ = work_ + "/mail-a";
        maildir_b_ = work_ + "/mail-b";
        counter_ = work_ + "/counter";
        const std::string script = work_ + "/count.sh";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable and run. Each run appends its first argument as a line,
        // which makes a repeated run visible in the counter file.
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> " << counter_ << "\n";
        ::chmod(script.c_str(), 0700);
        seed({method_row("TESTTOOL"), function_row("TESTTOOL")});
        for (auto [node, box] : {std::pair{"WFHOST", maildir_a_}, std::pair{"HOSTB", maildir_b_}})
            exec(row("NETNODE", {{"NETNODE_KEY", node}, {"NETNODE_NAME", node}, {"WKFL_ADDRESS", box}}));
        exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "EMAIL_ENABLE"}, {"PREF_VALUE", "1"}}));
        exec(row("EO_RT_SYST_STP",
                 {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "B"}, {"SYSTEM_CMD_TEXT", script + " &EO_ID"}}));
        exec("UPDATE EO_RT_TOOL_STP SET TOOL_KEY='TESTTOOL' WHERE EO_ID='EO1' AND STEP_ID='C'");
        // The step type and the EO_RT_TRNS_STP row go together: the row names the host that takes
        // over the packet.
        exec("UPDATE EO_ROUTE_STEP SET STEP_TYPE=3 WHERE EO_ID='EO1' AND STEP_ID='D'");
        exec(row("EO_RT_TRNS_STP", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "D"}, {"NETNODE_KEY", "HOSTB"}}));
        ::setenv("VPDM_TEST_TOOL_LOG", (work_ + "/tool.log").c_str(), 1);
        // Starts from the configuration the base SetUp made, so connection, folder and host stay
        // as they are.
        WfRouterConfig config = WFR_Config();
        const char *bin = std::getenv("VPDM_BINARY_DIR");
        config.svcwrap = std::string(bin) + "/bin/svcwrap";
        config.routeworker = std::string(bin) + "/bin/RouteWorker_testtool";
        WFR_Configure(config);
        // The wrapper and the worker are separate processes and see only committed rows.
        commit();
        STUP_Free();
    }
    void TearDown() override
    {
        ::unsetenv("VPDM_TEST_TOOL_LOG");
        RouterDb::TearDown();
    }
    static std::string method_row(const char *id)
    {
        return testrows::insert_row(
            "ZZ_METHODS",
            {{"METHOD_ID", id}, {"GROUP_SIGN", "0"}, {"INT_GRP_ERR_SIGN", "0"}, {"UNIFIED", "1"}, {"OBLIGATORY", "0"}});
    }
    static std::string function_row(const char *id)
    {
        return testrows::insert_row("ZZ_MTHD_FUNC",
                                    {{"METHOD_ID", id},
                                     {"CLASS_ID", "*"},
                                     {"COND_NAME", " "},
                                     {"ORDER_NO", "1"},
                                     {"FUNCTION_NAME", "WkFlTestTool"},
                                     {"EXTERNAL_FLAG", "0"},
                                     {"NOWAIT_FLAG", "0"},
                                     {"OPTIONS", " "}});
    }
    // The subjects of the mails in a Maildir's new/.
    static Rows subjects(const std::string &maildir)
    {
        Rows found;
        // Iterating a missing directory would throw; a maildir that has received nothing yields an
        // empty list instead.
        if (!fs::exists(maildir + "/new"))
            return found;
        for (const auto &e : fs::directory_iterator(maildir + "/new")) {
            const std::string text = read_file(e.path().string());
            const auto at = text.find("Subject: ");
            // "Subject: " is 9 characters long. With it at 0 and "WKFD_MSG to HOSTB" after it, the
            // newline is at 26 and the length is 26 - 0 - 9 = 17.
            if (at != std::string::npos)
                found.push_back(text.substr(at + 9, text.find('\n', at) - at - 9));
        }
        // Directory order is unspecified and unique drops only adjacent repeats, hence the sort.
        // Several mails with one subject count once, so the result tells which wake-ups came, not
        // how many.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
    // The host stays configured after the call, until the next run_as changes it.
    void run_as(const char *host)
    {
        WfRouterConfig config = WFR_Config();
        config.host = host;
        WFR_Configure(config);
        cycle();
    }

    std::string maildir_a_, maildir_b_, counter_;
};

TEST_F(RouterRoad, AnEoRunsFromItsBeginToItsCloseOverTwoHosts)
{
    begin();
    ASSERT_EQ(DCOM_WRKF_InitEO("EO1", "R1"), RC_OK);
    commit();
    EXPECT_EQ(eo_status(), "1");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The child processes finish in their own time, so the state is polled. Running out of time
    // just ends the loop; the assertion after it reports the failure.
    while (eo_status() != "2" && std::chrono::steady_clock::now() < deadline) {
        run_as("WFHOST");
        run_as("HOSTB");
        // The users answer their steps.
        if (!sel("SELECT STEP_ID FROM EO_RT_CUR_STP WHERE PSTATE=1 AND STEP_ID IN ('A','N')").empty())
            exec("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE PSTATE=1 AND STEP_ID IN ('A','N')");
        commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(eo_status(), "2") << sel("SELECT STEP_ID, THREAD_ID, PSTATE, NETNODE_KEY FROM EO_RT_CUR_STP").size();
    EXPECT_EQ(packets(), Rows{});
    EXPECT_EQ(sel("SELECT PARAM_NAME FROM EO_CONTEXT WHERE EO_ID='EO1'"), Rows{});
    EXPECT_EQ(read_file(counter_), "EO1\n"); // the system step ran once
    EXPECT_EQ(code("EO1", "B"), "1");
    EXPECT_EQ(code("EO1", "C"), "1");
    EXPECT_EQ(code("EO1", join_), "1");
    EXPECT_EQ(subjects(maildir_b_), Rows{"WKFD_MSG to HOSTB"});
    EXPECT_EQ(subjects(maildir_a_), Rows{"WKFD_MSG to WFHOST"});
    // Comparing the whole list also checks order and repeats. TESTTOOL is absent because the
    // worker process runs it, not the recorder in this process.
    EXPECT_EQ(ran_,
              (Rows{"WRKFAllCmntFrom(CLASS=EO,LNK_CL=EO_EXT_CMNT)", "WRKFAllFromPre(CLASS=DATASET)",
                    "WRKFUpdateEoId(CLASS=EO_DOC,TRG_CLS=DOC,SET_VALUE=,ALL,NO_COMMIT)",
                    "WRKFUpdateEoId(CLASS=EO_ITEM,TRG_CLS=ITEM,SET_VALUE=,ALL,NO_COMMIT)", "WRKFDeleteEODir"}));
}

} // namespace
