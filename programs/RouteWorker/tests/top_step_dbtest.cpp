// top_step_dbtest.cpp - a mass change performed by the workflow: an EO whose
// route is one "WkFl_TOP" tool step naming change C is carried by the router
// to that step, a real RouteWorker process performs the change as WF_DEMON,
// the step ends with return code 1 and the EO runs to its end. While the EO
// holds the change, any other user running the same tool is refused and
// nothing changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "core/dates.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "db/setup.h"
#include "mbc/mbc_register.h"
#include "mbc/tests/mbc_fixture.h"
#include "meta/catalogue/dictionary.h"
#include "workflow/eo/eo_init.h"
#include "workflow/map/instance.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/tests/wf_fixture.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_worker_link.h"

namespace {

using namespace mbctest;
using Rows = std::vector<std::string>;

// The golden change C on P/A (rule order 10 adds 2 to Y, order 20 inserts
// X), and EO1 of route R1: begin > T (tool "WkFl_TOP", MBC_ID C) > end, on
// host HOSTA with the real route worker.
class TopStep : public MbcDb {
protected:
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WkFl_FreeContextFrame(); // none left by an earlier test
        std::set<std::string> classes = wftest::route_classes();
        for (const char *c : {"EO_CONTEXT", "EO_HISTORY", "ZODUVA_TOOL", "USER_PROJECT"})
            classes.insert(c);
        for (const std::string &seeded : query("SELECT CLASS_ID FROM ZZ_CLASS_CTLG"))
            classes.erase(seeded);
        std::vector<std::string> rows = base_class_rows(classes);
        for (auto &r : read_dat("zz_dictionary.dat"))
            if (r["DICT_ENTRY"].rfind("Gen", 0) == 0)
                rows.push_back(insert_of("ZZ_DICTIONARY", r));
        for (auto &r : read_dat("zoduva_tool.dat"))
            rows.push_back(with_id("ZODUVA_TOOL", {r.begin(), r.end()}));
        // The tool's method row and function as the base data give them.
        for (const char *table : {"zz_methods", "zz_mthd_func"})
            for (auto &r : read_dat(std::string(table) + ".dat"))
                if (r["METHOD_ID"] == "WkFl_TOP")
                    rows.push_back(
                        row(table == std::string("zz_methods") ? "ZZ_METHODS" : "ZZ_MTHD_FUNC", {r.begin(), r.end()}));
        rows.push_back(with_id("ROUTE", {{"ROUTE_ID", "R1"}}));
        rows.push_back(with_id("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}, {"PROJECT_ID", "P1"}}));
        rows.push_back(
            with_id("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "DEFAULT_WFD_HOST"}, {"PREF_VALUE", "HOSTA"}}));
        rows.push_back(with_id("EO", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}}));
        seed(rows);
        DICT_FreeAll();
        STUP_Free();
        settings_get()->notifications_on = 0;
        setup_servers();

        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(new_map("R1"), RC_OK);
        commit();
        Array *lines = nullptr;
        ASSERT_EQ(get_routeline_steps("R1", nullptr, &lines), RC_OK);
        ArrayOwner hold(lines);
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(insert_new_step("R1", nullptr, lines, "iBEGIN", "iEND", "T"), RC_OK);
        ASSERT_EQ(set_tool_step("R1", nullptr, "T", "WkFl_TOP", " "), RC_OK);
        short status = 0;
        ASSERT_EQ(DCOM_WRKF_update_map_status_db("R1", nullptr, 1, &status), RC_OK)
            << ::testing::PrintToString(codes());
        commit();
        ASSERT_EQ(status, WF_MAP_COMPLETE);
        TestDescr tables({{"EO_ROUTE", "ROUTE"},
                          {"EO_ROUTE_LINE", "ROUTE_LINE"},
                          {"EO_ROUTE_STEP", "ROUTE_STEP"},
                          {"EO_RT_TOOL_STP", "RT_TOOL_STP"}});
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(DCOM_WRKF_Make_Instance("EO1", "R1", nullptr, nullptr, "P1", tables.d, nullptr, 0), RC_OK);
        commit();
        put("EO_RT_TOOL_PRM",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"EO_ID", "EO1"},
             {"ROUTE_ID", "R1"},
             {"STEP_ID", "T"},
             {"TOOL_KEY", "WkFl_TOP"},
             {"PRM_IDX", "1"},
             {"PRM_VALUE", "C"}});

        item("P", "A", 7, "C");
        for (const char *k : {"Y", "Z", "X"})
            item(k);
        ps("P", "Y", "10", 1);
        ps("P", "Y", "20", 3);
        ps("P", "Z", "30", 1);
        change("C");
        logical("C", "OBJ-P", "ITEM", {"P", "A"});
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        logical("C", "OBJ-X", "ITEM", {"X", "A"});
        rule("C", {"2", 20, 0, 4, 1, {{"OBJ-X", 1, 0}}, {"OBJ-P"}});
        rule("C", {"1", 10, 3, 0, 2, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});

        wfdir_ = work_ + "/wf";
        std::filesystem::create_directories(wfdir_);
        ::chmod(wfdir_.c_str(), 0700);
        ::setenv("VPDM_WF_DIR", wfdir_.c_str(), 1);
        WfRouterConfig config;
        config.connection = "@" + db_->name();
        config.folder = wfdir_;
        config.host = "HOSTA";
        config.routeworker = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/RouteWorker";
        WFR_Configure(config);
        // The methods the router runs itself at the EO's close are not this test's concern.
        WFR_SetMethodRunner([this](const std::string &method, const std::string &) {
            ran_.push_back(method);
            return RC_OK;
        });
        commit();
        codes();
    }
    void TearDown() override
    {
        WFR_SetMethodRunner(nullptr);
        WFR_Configure(WfRouterConfig{});
        // The next test's tool runs start from a context of their own.
        WkFl_FreeContextFrame();
        ::unsetenv("VPDM_WF_DIR");
        (void)SetCurrentUser("ann", "");
        settings_get()->notifications_on = 1;
        MbcDb::TearDown();
    }
    std::string with_id(const char *table, std::map<std::string, std::string> v)
    {
        v["ZZ_ID"] = next_id();
        v["DB_ZZ_ID"] = "1";
        return row(table, v);
    }
    std::string one(const std::string &select)
    {
        const Rows r = query(select);
        return r.empty() ? "-" : r.front();
    }
    std::string eo_status() { return one("SELECT STATUS FROM EO WHERE EO_ID='EO1'"); }
    void init_eo()
    {
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(DCOM_WRKF_InitEO("EO1", "R1"), RC_OK);
        commit();
        ASSERT_EQ(eo_status(), "1");
    }
    // The change C as it was stored: nothing performed.
    void expect_untouched()
    {
        EXPECT_EQ(revisions("P"), Rows{"A|7"});
        EXPECT_EQ(links("P", "A"), (Rows{"Y|10|1|10", "Y|20|3|20", "Z|30|1|30"}));
        EXPECT_EQ(statuses("C"), (Rows{"1|1", "2|1"}));
        EXPECT_EQ(mbc_status("C"), "1");
    }

    std::string wfdir_;
    Rows ran_;
};

TEST_F(TopStep, TheRouteWorkerPerformsTheChangeAsTheWorkflowUserAndTheEoRunsToItsEnd)
{
    init_eo();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (eo_status() != "2" && std::chrono::steady_clock::now() < deadline) {
        commit();
        AWFD_MAIN_Listen();
        commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(eo_status(), "2") << ::testing::PrintToString(query("SELECT STEP_ID, PSTATE FROM EO_RT_CUR_STP")) << " "
                                << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE LINE_TYPE=0 AND EO_ID='EO1' AND STEP_ID='T'"), "1");
    EXPECT_EQ(query("SELECT USER_NAME, RESPONSE FROM EO_HISTORY WHERE EO_ID='EO1' AND STEP_ID='T'"),
              Rows{"WF_DEMON|1"});
    EXPECT_EQ(query("SELECT STEP_ID FROM EO_RT_CUR_STP WHERE EO_ID='EO1'"), Rows{});
    // The golden tables: one new revision P/B with both rules' changes.
    EXPECT_EQ(revisions("P"), (Rows{"A|7", "B|7"}));
    EXPECT_EQ(links("P", "B"), (Rows{"Y|10|3|10", "Y|20|5|20", "Z|30|1|30", "X|40|1|40"}));
    EXPECT_EQ(links("P", "A"), (Rows{"Y|10|1|10", "Y|20|3|20", "Z|30|1|30"}));
    EXPECT_EQ(statuses("C"), (Rows{"1|4", "2|4"}));
    EXPECT_EQ(mbc_status("C"), "5");
    EXPECT_EQ(query("SELECT COMPLETED_DATE FROM MBC WHERE MBC_ID = 'C'"), Rows{std::to_string(DATE_Current())});
    EXPECT_EQ(query("SELECT REVISION, MBC_ID FROM ITEM WHERE ITEM_KEY = 'P' ORDER BY REVISION"), (Rows{"A|", "B|"}));
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO, CHECKED_BY FROM CHECK_ITEM"),
              Rows{"P|A|B|WF_DEMON"});
}

// A step naming a change that is not stored: the worker's run fails with
// not found (5), the step is recorded as failed (that return code, history
// response 2) with its packet released, and nothing is changed.
TEST_F(TopStep, AStepNamingNoStoredChangeIsRecordedAsFailed)
{
    exec("UPDATE EO_RT_TOOL_PRM SET PRM_VALUE='NOPE' WHERE EO_ID='EO1'");
    init_eo();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (query("SELECT RESPONSE FROM EO_HISTORY WHERE EO_ID='EO1' AND STEP_ID='T'").empty() &&
           std::chrono::steady_clock::now() < deadline) {
        commit();
        AWFD_MAIN_Listen();
        commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(query("SELECT USER_NAME, RESPONSE FROM EO_HISTORY WHERE EO_ID='EO1' AND STEP_ID='T'"),
              Rows{"WF_DEMON|2"});
    EXPECT_EQ(one("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE LINE_TYPE=0 AND EO_ID='EO1' AND STEP_ID='T'"), "5");
    EXPECT_EQ(query("SELECT PSTATE FROM EO_RT_CUR_STP WHERE EO_ID='EO1' AND STEP_ID='T'"), Rows{"0"});
    expect_untouched();
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM FROM CHECK_ITEM"), Rows{});
}

// The same tool run by another user inside this process while EO1 holds the
// change: E-5001, result 3, nothing changed; without MBC_ID: E-0129.
TEST_F(TopStep, AnotherUserRunningTheToolIsRefusedAndNothingChanges)
{
    init_eo();
    ASSERT_EQ(MBC_RegisterMethods(), RC_OK);
    as_user("ann");
    codes();
    const struct {
        const char *options;
        const char *code;
    } cases[] = {{"MBC_ID='C'", "E-5001"}, {"", "E-0129"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(InvokePIRLAMethod("WkFl_TOP", c.options), RC_FAILED);
        const Rows reported = codes();
        EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](const std::string &r) {
            return r.rfind(c.code, 0) == 0;
        })) << ::testing::PrintToString(reported);
        expect_untouched();
    }
    EXPECT_EQ(eo_status(), "1");
}

} // namespace
