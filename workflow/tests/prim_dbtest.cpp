// prim_dbtest.cpp - the smaller primitives: step-type words, tool rows, the
// step after a step, a neighbour in a map list, the users of an EO's user
// steps, the steps a rejected EO may resume at, and a tool step's parameter
// list written from its settings frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/result.h"
#include "core/set.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "testsupport/descr_builder.h"
#include "testsupport/frame_objects.h"
#include "workflow/map/instance.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {
namespace {

// Runs the small map functions one by one against real tables, with each test building just the
// route, EO or frame it needs. The largest test edits a map into a fork and a join, then uses that
// one map for the neighbour, successor and resume checks, so its later expectations depend on the
// order of the edits. The last test needs no map: it fills a frame's list in memory and checks the
// rows written from it.
class PrimDb : public WfDb {};

TEST_F(PrimDb, StepTypeWordsAndTables)
{
    struct Case {
        const char *options;
        Rc rc;
        short type;
    } cases[] = {{"STEP_TYPE=TOOL", RC_OK, 5},
                 {"STEP_TYPE=TRANSPORT", RC_OK, 3},
                 {"STEP_TYPE=USER", RC_OK, 1},
                 {"STEP_TYPE=tool", RC_FAILED, -1},
                 {"X=1", RC_FAILED, -1}};
    for (const Case &c : cases) {
        MethCtx ctx{};
        std::strcpy(ctx.method_id, "GraphAddStep");
        ctx.options = c.options;
        // Starts at -1, which the refused cases also expect: a failing call must leave the
        // caller's value alone. The word is matched with its case, so "tool" fails where "TOOL"
        // gives 5.
        short type = -1;
        EXPECT_EQ(get_step_type_from_param(&ctx, &type), c.rc) << c.options;
        EXPECT_EQ(type, c.type) << c.options;
        EXPECT_EQ(codes(),
                  c.rc == RC_OK ? std::vector<std::string>{}
                                : std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"})
            << c.options;
    }
    // A begin step has no table to name, yet the call returns RC_OK and leaves the pointer as it
    // was. A caller therefore has to set the pointer beforehand and cannot tell from the return
    // code whether a table was found.
    const char *table = "kept";
    EXPECT_EQ(get_step_class_from_step_type(WF_STEP_BEGIN, 0, 1, &table), RC_OK);
    EXPECT_STREQ(table, "kept");
    (void)get_step_class_from_step_type(WF_STEP_SYSTEM, 0, 1, &table);
    // The third argument picks the table family: 1 gives the EO's table, 0 the route's. The names
    // differ in more than their prefix (SYST against SYS), so one cannot be formed from the other.
    EXPECT_STREQ(table, "EO_RT_SYST_STP");
    (void)get_step_class_from_step_type(WF_STEP_SYSTEM, 0, 0, &table);
    EXPECT_STREQ(table, "RT_SYS_STP");
}

TEST_F(PrimDb, ToolRowsNeighboursAndResumeSteps)
{
    make_map("R1");
    ArrayOwner l(lines("R1"));
    FSQL_SetTransState(TRANS_CHANGES);
    // Instruction ids are drawn when a line is inserted, so they are looked up by step name in the
    // current list at each use.
    auto at = [&](const char *step) { return wf::instr_where(l.a, wf::kStep, step); };
    ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "A"), RC_OK);
    ASSERT_EQ(insert_new_step("R1", nullptr, l.a, at("A").c_str(), "iEND", "B"), RC_OK);
    ASSERT_EQ(insert_new_step("R1", nullptr, l.a, at("B").c_str(), "iEND", "C"), RC_OK);
    ASSERT_EQ(add_new_thread("R1", nullptr, l.a, at("A").c_str(), at("B").c_str(), "N"), RC_OK);
    // N is the only step of its thread, so the line after it is the thread's end step, the one the
    // join has to take in.
    const std::string e = wf::next_of(l.a, at("N"));
    ASSERT_EQ(insert_join("R1", nullptr, l.a, at("C").c_str(), e.c_str()), RC_OK);
    // set_tool_step inserts a tool row, then updates it
    ASSERT_EQ(set_tool_step("R1", nullptr, "B", "MyTool", "X=1"), RC_OK);
    ASSERT_EQ(set_tool_step("R1", nullptr, "B", "MyTool", "X=2"), RC_OK);
    commit();
    // A single row with X=2 shows that the second call replaced the options and did not add a row.
    EXPECT_EQ(testrows::select_rows("SELECT TOOL_KEY, TOOL_OPTN FROM RT_TOOL_STP WHERE STEP_ID='B'"),
              std::vector<std::string>{"MyTool|X=2"});

    char *next = nullptr;
    ASSERT_EQ(get_next_step_id("R1", nullptr, "A", &next), RC_OK);
    // The fork was put in after A, so A's successor is no longer B but a fork step with a drawn
    // id. The expected value is therefore taken from the lines list.
    EXPECT_EQ(std::string(next), wf::step_of(l.a, wf::next_of(l.a, at("A"))));
    std::free(next);

    Array *m = nullptr;
    ASSERT_EQ(get_flowchart_map_from_database("R1", nullptr, &m, 0), RC_OK);
    ArrayOwner map(m);
    char *near = nullptr;
    EXPECT_EQ(FindNearNode(map.a, "A", nullptr, 0, 1, &near), RC_OK);
    ASSERT_NE(near, nullptr);
    // Copied because near is also the output of the next call, which overwrites it.
    const std::string fork = near;
    // Finding nothing is not an error here: the result is RC_OK with a null pointer, so callers
    // must test the pointer.
    EXPECT_EQ(FindNearNode(map.a, "A", fork.c_str(), 0, 1, &near), RC_OK);
    EXPECT_EQ(near, nullptr); // the only match skipped

    // Steps to resume from C: C, its successor, and every usable step on
    // both ways back (neither begin nor end, fork nor join steps).
    make("EO1");
    Array *resume = nullptr;
    ASSERT_EQ(DCOM_WRKF_GetStepsToResume("EO1", "R1", "C", &resume), RC_OK);
    ArrayOwner r(resume);
    std::vector<std::string> steps;
    for (int32_t i = 0; i < r.a->row_count; ++i)
        steps.push_back(wf::cell(r.a, i, 0));
    std::sort(steps.begin(), steps.end());
    // Going back from C, the join splits the way into B on the main thread and N on the forked
    // one, and both lead to A. C's successor is step_END, which is left out as an end step. The
    // list is sorted first, so its order is not checked.
    EXPECT_EQ(steps, (std::vector<std::string>{"A", "B", "C", "N"}));
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(PrimDb, UsersOfTheUserSteps)
{
    make_map("R1");
    make("EO1");
    // Written straight into the table: make_map gives R1 just its begin and end steps, and the
    // check needs no more than this user row.
    exec(testrows::insert_row("EO_RT_USR_STP",
                              {{"ZZ_ID", "990"},
                               {"DB_ZZ_ID", "1"},
                               {"EO_ID", "EO1"},
                               {"ROUTE_ID", "R1"},
                               {"STEP_ID", "A"},
                               {"USER_NAME", "ann"}}));
    EXPECT_EQ(DCOM_WRKF_CheckUsersAllStep("EO1", "R1"), RC_OK);
    // Same row, but now with a name that refers to no user, which turns the result into a
    // reference error.
    exec("UPDATE EO_RT_USR_STP SET USER_NAME='gone' WHERE EO_ID='EO1'");
    EXPECT_EQ(DCOM_WRKF_CheckUsersAllStep("EO1", "R1"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0005-TRANS-REFERENCE_NOT_FOUND"});
}

TEST_F(PrimDb, ToolParametersFromTheSettingsList)
{
    auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(f->FRM_ID, "STEP_SET");
    // Room for exactly the two objects filled below; another id in that loop needs a larger count
    // here. PARAMS lands at index 0 and OTHER at index 1, and the code further down relies on
    // these positions.
    f->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
    f->cld = SetCreate("CLD");
    using FieldSpec = testframe::Field;
    for (const char *id : {"PARAMS", "OTHER"}) {
        FrmObject &o = testframe::fill_object(
            f, id, std::initializer_list<FieldSpec>{{"PRM_IDX", KDT_STR_TYPE, 32}, {"PRM_VALUE", KDT_STR_TYPE, 127}},
            {.kind = FRM_KIND_TABLE, .max_rows = 20, .base_class = "RT_TOOL_PRM"});
        ASSERT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
    }
    Array *rows = frm_array_of(&f->objects[0]);
    ASSERT_NE(rows, nullptr);
    for (const char *idx : {"P1", "P2"}) {
        TestDescr row({{"PRM_IDX", idx}, {"PRM_VALUE", "v"}}, {}, 32);
        ASSERT_EQ(ArrayAddRow(rows, row.d, 0), RC_OK);
    }
    TestDescr key({{"ROUTE_ID", "R1"}, {"STEP_ID", "T1"}, {"TOOL_KEY", "MyTool"}}, {}, 30);
    MethCtx ctx{};
    ctx.frame = f;
    ctx.cld = f->cld;
    ctx.target = &f->objects[1]; // an empty list: nothing to insert
    ctx.options = "";
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(AssignToolParams(&ctx, key.d, nullptr), RC_OK);
    // The option names the object whose list is read, in place of the target: PARAMS with its two
    // rows, though the target is still the empty OTHER.
    ctx.options = "STEP_PARAMS=PARAMS";
    EXPECT_EQ(AssignToolParams(&ctx, key.d, nullptr), RC_OK);
    commit();
    std::vector<std::string> got = testrows::select_rows(
        "SELECT ROUTE_ID, STEP_ID, TOOL_KEY, PRM_IDX, PRM_VALUE FROM RT_TOOL_PRM ORDER BY PRM_IDX");
    // Route, step and tool come from the key descriptor, index and value from the list. Two rows
    // in all also show that the first call wrote nothing.
    EXPECT_EQ(got, (std::vector<std::string>{"R1|T1|MyTool|P1|v", "R1|T1|MyTool|P2|v"}));
    SetFree(f->cld, 1);
    // The set is already freed, so the pointer is cleared before FRM_Free gets the frame and could
    // meet it again.
    f->cld = nullptr;
    (void)FRM_Free(0, f, 1);
}

} // namespace
} // namespace wftest
