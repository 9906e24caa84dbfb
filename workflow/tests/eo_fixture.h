// eo_fixture.h - a scratch database with an engineering order ready to run:
// users of every type that matters, the setup value DEFAULT_WFD_HOST
// ("WFHOST"), and a template route R1 copied into EO1 (STATUS 0):
//
//   MAINthread: begin > A (user bob, group G1) > F (fork) > B (system) > E2
//               (event) > J (join) > C (tool "WkFl_ExtrToVESK") > D (tool
//               "WkFl_CheckIn") > end
//   fork thread: F > N (user bob) > E1 (event, joined into J)
//
// Helpers: rows of a select as text, the instruction and thread of a step,
// a packet written straight into the table, the current user switched.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/setup.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {

class EoDb : public WfDb {
protected:
    void SetUp() override
    {
        WfDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(base_class_rows({"EO_CONTEXT", "EO_HISTORY", "EO_ITEM", "SYS_CONFIG", "NETNODE"}));
        rows({row("USERS", {{"USER_NAME", "bob"}, {"MAX_TYPE", "3"}}),
              row("USERS", {{"USER_NAME", "root"}, {"MAX_TYPE", "7"}}),
              row("USERS", {{"USER_NAME", "cy"}, {"MAX_TYPE", "5"}}),
              row("USERS", {{"USER_NAME", "dora"}, {"MAX_TYPE", "2"}}),
              row("USERS", {{"USER_NAME", "eve"}, {"MAX_TYPE", "4"}}),
              row("USER_PROJECT", {{"USER_NAME", "bob"}, {"PROJECT_ID", "P1"}}),
              row("GROUPS", {{"GROUP_NAME", "G1"}, {"LEADER", "bob"}}),
              row("USER_GROUP", {{"USER_NAME", "bob"}, {"GROUP_NAME", "G1"}}),
              row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "DEFAULT_WFD_HOST"}, {"PREF_VALUE", "WFHOST"}}),
              row("EO", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}})});
        STUP_Free();
        make_map("R1");
        ArrayOwner l(lines("R1"));
        auto at = [&](const char *step) { return wf::instr_where(l.a, wf::kStep, step); };
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "A"), RC_OK);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, at("A").c_str(), "iEND", "B"), RC_OK);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, at("B").c_str(), "iEND", "C"), RC_OK);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, at("C").c_str(), "iEND", "D"), RC_OK);
        ASSERT_EQ(add_new_thread("R1", nullptr, l.a, at("A").c_str(), at("B").c_str(), "N"), RC_OK);
        const std::string end_n = wf::next_of(l.a, at("N"));
        ASSERT_EQ(insert_join("R1", nullptr, l.a, at("C").c_str(), end_n.c_str()), RC_OK);
        for (const char *s : {"A", "N"}) {
            ASSERT_EQ(update_step_type("R1", nullptr, s, WF_STEP_USER), RC_OK);
            ASSERT_EQ(wf::insert("RT_USR_STP",
                                 {{"ROUTE_ID", "R1"},
                                  {"STEP_ID", s},
                                  {"USER_NAME", "bob"},
                                  {"GROUP_NAME", "G1"},
                                  {"GRP_ACTIVITY_FLAG", 0}}),
                      RC_OK);
        }
        ASSERT_EQ(update_step_type("R1", nullptr, "B", WF_STEP_SYSTEM), RC_OK);
        ASSERT_EQ(set_tool_step("R1", nullptr, "C", "WkFl_ExtrToVESK", " "), RC_OK);
        ASSERT_EQ(set_tool_step("R1", nullptr, "D", "WkFl_CheckIn", " "), RC_OK);
        short status = 0;
        ASSERT_EQ(DCOM_WRKF_update_map_status_db("R1", nullptr, 1, &status), RC_OK);
        commit();
        ASSERT_EQ(status, WF_MAP_COMPLETE);
        make("EO1");
        // The hidden steps by their place in the map.
        fork_ = wf::step_of(l.a, wf::next_of(l.a, at("A")));
        e1_ = wf::step_of(l.a, end_n);
        join_ = wf::step_of(l.a, wf::next_of(l.a, end_n));
        e2_ = wf::step_of(l.a, wf::next_of(l.a, at("B")));
        codes();
    }
    void TearDown() override
    {
        (void)SetCurrentUser("ann", "");
        STUP_Free();
        WfDb::TearDown();
    }

    std::map<std::string, std::string> with_id(std::map<std::string, std::string> v)
    {
        v["ZZ_ID"] = std::to_string(++id_);
        v["DB_ZZ_ID"] = "1";
        return v;
    }
    std::string row(const char *table, std::map<std::string, std::string> v)
    {
        return testrows::insert_row(table, with_id(std::move(v)));
    }
    std::vector<std::string> sel(const std::string &select) { return testrows::select_rows(select); }

    // INSTR_ID and THREAD_ID of the step's line in EO1.
    std::string instr(const std::string &step)
    {
        auto r = sel("SELECT INSTR_ID FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND LINE_TYPE=0 AND STEP_ID='" + step + "'");
        return r.empty() ? std::string() : r[0];
    }
    std::string thread(const std::string &step)
    {
        auto r =
            sel("SELECT THREAD_ID FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND LINE_TYPE=0 AND STEP_ID='" + step + "'");
        return r.empty() ? std::string() : r[0];
    }
    // A packet of EO1 at the step, on the step's thread.
    void packet(const std::string &step, int pstate, int status = 1, const char *eo = "EO1")
    {
        exec(row("EO_RT_CUR_STP",
                 {{"EO_ID", eo},
                  {"ROUTE_ID", "R1"},
                  {"STEP_ID", step},
                  {"THREAD_ID", thread(step)},
                  {"INSTR_ID", instr(step)},
                  {"NETNODE_KEY", "WFHOST"},
                  {"PSTATE", std::to_string(pstate)},
                  {"STATUS", std::to_string(status)}}));
    }
    // "STEP_ID|THREAD_ID|PSTATE|STATUS" of EO1's packets, by step.
    std::vector<std::string> packets(const char *eo = "EO1")
    {
        return sel(std::string("SELECT STEP_ID, THREAD_ID, PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID='") + eo +
                   "' ORDER BY STEP_ID");
    }
    std::string eo_status(const char *eo = "EO1")
    {
        auto r = sel(std::string("SELECT STATUS FROM EO WHERE EO_ID='") + eo + "'");
        return r.empty() ? std::string() : r[0];
    }
    void as(const char *user) { ASSERT_EQ(SetCurrentUser(user, ""), RC_OK); }
    // The run begins: a transaction the test ends.
    void begin() { FSQL_SetTransState(TRANS_CHANGES); }

    int id_ = 2000;
    std::string fork_, e1_, e2_, join_;
};

} // namespace wftest
