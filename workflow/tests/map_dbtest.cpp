// map_dbtest.cpp - a new map, its two readings, its status, the step-name
// check and the readers' refusal of stored lines that break the shape.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/result.h"
#include "testsupport/descr_builder.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/route.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {
namespace {

// Follows route R1 through the map functions, comparing what they return with what the tables and
// the caller's lines list hold afterwards. In the first test the order matters: the status goes
// from empty to incomplete to complete, and each expectation rests on the edits before it. The
// second test stores one step, S1, and then tries typed names against that map. Both open a
// transaction state before editing and commit before they go on to the final checks.
class MapDb : public WfDb {};

TEST_F(MapDb, NewMapReadsAsOnePairAndItsStatusFollowsItsSteps)
{
    make_map("R1");
    ArrayOwner l(lines("R1"));
    // The text is sorted by bytes, so "_x_END" comes before "iBEGIN" and "iEND". A "-" marks an
    // empty cell: the end line carries no step and names itself as its next line.
    EXPECT_EQ(text_of_lines(l.a),
              "_x_END - iEND _x_END MAINthread\n"
              "iBEGIN step_BEGIN iBEGIN iEND MAINthread\n"
              "iEND step_END iBEGIN _x_END MAINthread\n");
    EXPECT_EQ(map_text("R1"), "step_BEGIN>step_END");
    EXPECT_EQ(rebuilt_map_text(l.a), "step_BEGIN>step_END");
    EXPECT_EQ(shape_faults("R1"), std::vector<std::string>{});

    short status = -1;
    ASSERT_EQ(DCOM_WRKF_update_map_status_db("R1", "", 1, &status), RC_OK);
    EXPECT_EQ(status, WF_MAP_EMPTY);

    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "S1"), RC_OK);
    short stored = -1;
    // Read before the status update runs again, so the move away from empty must come from the
    // insert itself.
    ASSERT_EQ(get_route_status("R1", nullptr, &stored), RC_OK);
    EXPECT_EQ(stored, WF_MAP_INCOMPLETE); // at once, on the type-0 step
    ASSERT_EQ(DCOM_WRKF_update_map_status_db("R1", nullptr, 1, &status), RC_OK);
    EXPECT_EQ(status, WF_MAP_INCOMPLETE);

    // A user step with a blank user keeps it incomplete; a user makes it complete.
    ASSERT_EQ(update_step_type("R1", nullptr, "S1", WF_STEP_USER), RC_OK);
    ASSERT_EQ(wf::insert("RT_USR_STP", {{"ROUTE_ID", "R1"}, {"STEP_ID", "S1"}, {"USER_NAME", " "}}), RC_OK);
    ASSERT_EQ(DCOM_WRKF_update_map_status_db("R1", nullptr, 1, &status), RC_OK);
    EXPECT_EQ(status, WF_MAP_INCOMPLETE);
    ASSERT_EQ(wf::update("RT_USR_STP", {{"ROUTE_ID", "R1"}, {"STEP_ID", "S1"}}, {{"USER_NAME", "ann"}}), RC_OK);
    ASSERT_EQ(DCOM_WRKF_update_map_status_db("R1", nullptr, 1, &status), RC_OK);
    EXPECT_EQ(status, WF_MAP_COMPLETE);
    // Reads the status back from the route, since the out parameter alone would not show that it
    // was stored.
    ASSERT_EQ(get_route_status("R1", nullptr, &stored), RC_OK);
    EXPECT_EQ(stored, WF_MAP_COMPLETE);
    commit();
    expect_consistent(l.a, "R1");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(MapDb, StepNameCheck)
{
    make_map("R1");
    {
        ArrayOwner l(lines("R1"));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "S1"), RC_OK);
        commit();
    }
    // Drops the messages of the set-up, so that the first case sees just its own.
    codes();
    // A null code means no message is expected, a null name that no name may come back.
    // "S234567890123456" has 16 characters and is refused for its length; "S2  " is accepted and
    // returned without its trailing blanks.
    struct Case {
        const char *typed;
        Rc rc;
        const char *code;
        const char *name;
    } cases[] = {
        {"BEGIN", RC_FAILED, "W-0519-WRKF-STEP_NOT_LEGAL", nullptr},
        {"END", RC_FAILED, "W-0519-WRKF-STEP_NOT_LEGAL", nullptr},
        {"   ", RC_FAILED, "W-0519-WRKF-STEP_NOT_LEGAL", nullptr},
        {"S234567890123456", RC_FAILED, "S-0526-COMM-LENGTH_TOO_BIG", nullptr},
        {"S1", RC_FAILED, "W-0504-WRKF-STEP_NAME_NOT_UNIQUE", nullptr},
        {"S2  ", RC_OK, nullptr, "S2"},
    };
    for (const Case &c : cases) {
        TestDescr typed({{"FRAME", "x"}, {"STEP_NAME", c.typed}}, {}, 40);
        char *name = nullptr;
        EXPECT_EQ(Check_new_step_name("R1", nullptr, typed.d, &name), c.rc) << c.typed;
        EXPECT_EQ(name != nullptr ? std::string(name) : std::string("<none>"), c.name ? c.name : "<none>") << c.typed;
        std::free(name);
        EXPECT_EQ(codes(), c.code ? std::vector<std::string>{c.code} : std::vector<std::string>{}) << c.typed;
    }
}

} // namespace
} // namespace wftest
