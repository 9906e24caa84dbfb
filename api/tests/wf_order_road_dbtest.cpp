// wf_order_road_dbtest.cpp - the scripted order of the library run to its
// end by the workflow router: created, its document attached with the lock,
// initiated, answered and finished by the step's user through the library;
// then the router closes it (its files back in the working area, its area
// removed): driven cycle by cycle in this process as the workflow service
// drives it, and as the service RouteHost itself, each with the step
// wrapper svcwrap as a real process for the system step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "api/tests/wfapi_fixture.h"
#include "core/mess.h"
#include "programs/worker_common/tests/run_program.h"
#include "registry/all_methods.h"
#include "workflow/router/wf_router.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace wfapitest;

class ApiWfOrderRoad : public WfApiDb {
protected:
    void SetUp() override
    {
        WfApiDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        wfdir_ = work_ + "/wf";
        fs::create_directories(wfdir_);
        ::chmod(wfdir_.c_str(), 0700);
        ::setenv("VPDM_WF_DIR", wfdir_.c_str(), 1);
        // The system step counts its runs.
        counter_ = work_ + "/counter";
        const std::string script = work_ + "/count.sh";
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> " << counter_ << "\n";
        ::chmod(script.c_str(), 0700);
        exec("UPDATE RT_SYS_STP SET SYSTEM_CMD_TEXT='" + script + " &EO_ID' WHERE ROUTE_ID='R1' AND STEP_ID='B'");
        commit();
    }
    void TearDown() override
    {
        WFR_SetSafePoint(nullptr);
        WFR_Configure(WfRouterConfig{});
        ::unsetenv("VPDM_WF_DIR");
        WfApiDb::TearDown();
    }
    // The router of host HOSTA as the workflow service sets it up: its
    // connection and folder, the step wrapper of the build, every method.
    void start_router()
    {
        WfRouterConfig config;
        config.connection = "@" + db_->name();
        config.folder = wfdir_;
        config.host = "HOSTA";
        config.svcwrap = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/svcwrap";
        WFR_Configure(config);
        ASSERT_EQ(METH_RegisterAllMethods(), RC_OK);
        as("WF_DEMON"); // the service's log-in
        commit();
    }
    std::string eo_status()
    {
        const std::string s = one("SELECT STATUS FROM EO WHERE EO_ID='EO1'");
        commit();
        return s;
    }
    static std::string slurp(const std::string &path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Until the packet is held at A (the router's cycles, when drive).
    [[nodiscard]] bool wait_at_step_a(bool drive)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const bool there = packets("EO1") == Rows{"A|1|1"};
            commit();
            if (there)
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            if (drive) {
                AWFD_MAIN_Listen();
                (void)MESS_DisplayTransMessages();
                commit();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Until the order is closed or a minute has passed (the router's
    // cycles, when drive; the svcwrap it starts works beside it).
    [[nodiscard]] bool wait_closed(bool drive)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            if (eo_status() == "2")
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            if (drive) {
                AWFD_MAIN_Listen();
                (void)MESS_DisplayTransMessages();
                commit();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Through the library: created, attached with the lock, initiated.
    void initiate()
    {
        add_eo("EO1");
        ASSERT_EQ(
            PRL_lnk_eo_doc(descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 1), 1)
            << ::testing::PrintToString(codes());
        ASSERT_EQ(
            PRL_lnk_eo_step_doc(
                descr({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}),
                1),
            1)
            << ::testing::PrintToString(codes());
        ASSERT_EQ(PRL_CommitDB(), 1);
        ASSERT_EQ(PRL_WF_initiate_eo(descr({{"EO_ID", "EO1"}})), 1) << ::testing::PrintToString(codes());
        ASSERT_EQ(eo_status(), "1");
        ASSERT_TRUE(fs::exists(pre_ + "EO1/a.dwg"));
    }
    // Bob answers for the document and finishes his step.
    void bob_finishes_a()
    {
        as("bob");
        const std::vector<std::pair<const char *, std::string>> step_a = {
            {"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}};
        ASSERT_EQ(
            PRL_WF_set_doc_response(descr({step_a[0], step_a[1], step_a[2], {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 1),
            1)
            << ::testing::PrintToString(codes());
        ASSERT_EQ(PRL_WF_step_done(descr(step_a)), 1) << ::testing::PrintToString(codes());
        ASSERT_EQ(PRL_CommitDB(), 1);
        EXPECT_EQ(history("EO1").back(), "A|1");
        commit();
    }
    // The order closed: no packets nor context, the system step run once,
    // its area gone and its file back in the working area.
    void expect_closed()
    {
        EXPECT_EQ(packets("EO1"), Rows{});
        EXPECT_EQ(sel("SELECT PARAM_NAME FROM EO_CONTEXT WHERE EO_ID='EO1'"), Rows{});
        EXPECT_EQ(slurp(counter_), "EO1\n");
        EXPECT_EQ(one("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND LINE_TYPE=0 AND STEP_ID='B'"), "1");
        EXPECT_EQ(one("SELECT AREA_KEY FROM AREA WHERE AREA_KEY='EO1'"), "<none>");
        EXPECT_FALSE(fs::exists(pre_ + "EO1"));
        EXPECT_EQ(one("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY='DS1'"), "W1");
        EXPECT_EQ(read_file(path("w1", "a.dwg")), "drawing one");
        EXPECT_EQ(one("SELECT EO_ID FROM DOC WHERE DOC_KEY='D1'"), "");
        commit();
    }

    std::string wfdir_, counter_;
};

TEST_F(ApiWfOrderRoad, TheRouterCarriesTheScriptedOrderToItsEnd)
{
    initiate();
    start_router();
    // The router brings the packet to the user step A and holds it there.
    ASSERT_TRUE(wait_at_step_a(true)) << ::testing::PrintToString(packets("EO1"));
    bob_finishes_a();
    EXPECT_EQ(packets("EO1"), (Rows{"A|0|1"}));
    commit();
    // The router, and svcwrap for the system step B, carry it to its end.
    as("WF_DEMON");
    ASSERT_TRUE(wait_closed(true)) << ::testing::PrintToString(packets("EO1"));
    expect_closed();
}

TEST_F(ApiWfOrderRoad, TheWorkflowServiceCarriesTheScriptedOrderToItsEnd)
{
    initiate();
    // The service reads its setup from the database.
    for (auto [name, value] : std::vector<std::pair<const char *, const char *>>{{"PROTOCOL", "2"},
                                                                                 {"PRE_RELEASE_AREA", "VPRE"},
                                                                                 {"RELEASE_AREA", "VREL"},
                                                                                 {"DEFAULT_WFD_HOST", "HOSTA"},
                                                                                 {"WKFL_SAMPL_RATE", "1"}})
        exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", name}, {"PREF_VALUE", value}}));
    commit();
    const std::string out = work_ + "/host.out";
    const pid_t pid = worker_test::start({worker_test::binary("RouteHost"), "--foreground", "@" + db_->name()},
                                         {{"VPDM_WF_DIR", wfdir_},
                                          {"VPDM_NETNODE", "HOSTA"},
                                          {"VPDM_SVCWRAP", worker_test::binary("svcwrap")},
                                          {"NOTIFY_SOCKET", "\x01"},
                                          {"INVOCATION_ID", "\x01"}},
                                         out);
    ASSERT_GT(pid, 0);
    struct Stop { // the service never outlives the test, whatever fails
        pid_t pid;
        ~Stop()
        {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                (void)worker_test::wait_for(pid);
        }
    } stop{pid};
    ASSERT_TRUE(wait_at_step_a(false)) << ::testing::PrintToString(packets("EO1")) << slurp(out);
    bob_finishes_a();
    ASSERT_TRUE(wait_closed(false)) << ::testing::PrintToString(packets("EO1")) << slurp(out)
                                    << slurp(wfdir_ + "/routedaemon.log");
    ::kill(pid, SIGTERM);
    EXPECT_EQ(worker_test::wait_for(pid), 0) << slurp(out);
    stop.pid = -1;
    expect_closed();
}

} // namespace
