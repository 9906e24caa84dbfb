// instance_dbtest.cpp - an EO's copy of a route (twice, edited, copied from
// another EO, refused for a group without members in the project), the
// exception EO of a rejected EO, the step that rejected, and the step
// queries that decide whether a step of a map may be acted on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "meta/frmrec.h"
#include "testsupport/descr_builder.h"
#include "workflow/map/instance.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_status.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {
namespace {

// Takes its argument by value, so the caller's list keeps its order. Used where a query has no
// ORDER BY and the database may return the rows in any order.
std::vector<std::string> sorted(std::vector<std::string> r)
{
    std::sort(r.begin(), r.end());
    return r;
}

// Sets up one small route, R1, with the users, groups and the EO row that copying it depends on;
// the tests then copy it with make() or call DCOM_WRKF_Make_Instance directly. bob is in project
// P1 and leads G1, while carl, the member of G2, is in no project. The refusal and leader tests
// rest on exactly these memberships.
class InstanceDb : public WfDb {
protected:
    void SetUp() override
    {
        WfDb::SetUp();
        // A return here ends only this SetUp, so a skip or fatal failure in the base has to be
        // asked for before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The counter is raised before use, so the nine rows below get ids 501 to 509. That keeps
        // them clear of the ids 600, 650 and 700 to 702 that tests give by hand.
        int id = 500;
        auto row = [&](const char *table, std::map<std::string, std::string> v) {
            v["ZZ_ID"] = std::to_string(++id);
            v["DB_ZZ_ID"] = "1";
            return testrows::insert_row(table, v);
        };
        rows({row("USERS", {{"USER_NAME", "bob"}, {"MAX_TYPE", "3"}}),
              row("USERS", {{"USER_NAME", "root"}, {"MAX_TYPE", "7"}}),
              row("USERS", {{"USER_NAME", "carl"}, {"MAX_TYPE", "3"}}),
              row("USER_PROJECT", {{"USER_NAME", "bob"}, {"PROJECT_ID", "P1"}}),
              row("GROUPS", {{"GROUP_NAME", "G1"}, {"LEADER", "bob"}}),
              row("GROUPS", {{"GROUP_NAME", "G2"}, {"LEADER", "root"}}),
              row("USER_GROUP", {{"USER_NAME", "bob"}, {"GROUP_NAME", "G1"}}),
              row("USER_GROUP", {{"USER_NAME", "carl"}, {"GROUP_NAME", "G2"}}),
              row("EO",
                  {{"EO_ID", "EO1"},
                   {"ROUTE_ID", "R1"},
                   {"STATUS", "1"},
                   {"EXCEPTION", "1"},
                   {"RESPONSIBLE", "bob"},
                   {"PROJECT_ID", "P1"}})});
        // R1: begin -> A (user step of group G1, leader resolved on a copy) -> B -> end.
        make_map("R1");
        // The array is loaded once and handed to both inserts. The second looks up step A in it,
        // so the first insert must have added A to the array as well as to the tables.
        ArrayOwner l(lines("R1"));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "A"), RC_OK);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, wf::instr_where(l.a, wf::kStep, "A").c_str(), "iEND", "B"), RC_OK);
        ASSERT_EQ(update_step_type("R1", nullptr, "A", WF_STEP_USER), RC_OK);
        // The user ann and the flag -1 are chosen to differ from what a resolved group gives, bob
        // and 1. A copy that keeps the values can so be told from one that resolves them.
        ASSERT_EQ(wf::insert("RT_USR_STP",
                             {{"ROUTE_ID", "R1"},
                              {"STEP_ID", "A"},
                              {"USER_NAME", "ann"},
                              {"GROUP_NAME", "G1"},
                              {"GRP_ACTIVITY_FLAG", -1}}),
                  RC_OK);
        commit();
        // codes() returns the messages collected so far and empties the list. Calling it here
        // drops those of the set-up, so a test sees only its own.
        codes();
    }

    // The tables list of an instance from the template.
    TestDescr from_template()
    {
        // Each pair names the EO's table first and the template's table that its rows come from
        // second.
        return TestDescr({{"EO_ROUTE", "ROUTE"},
                          {"EO_ROUTE_LINE", "ROUTE_LINE"},
                          {"EO_ROUTE_STEP", "ROUTE_STEP"},
                          {"EO_RT_USR_STP", "RT_USR_STP"},
                          {"EO_RT_TOOL_STP", "RT_TOOL_STP"}});
    }
    // Copies the template's map to an EO in a transaction of its own: commit on RC_OK, rollback on
    // any other result. A refused copy therefore leaves no rows behind, and the same test can try
    // again at once.
    [[nodiscard]] Rc make(const char *eo, const char *route = "R1")
    {
        TestDescr tables = from_template();
        FSQL_SetTransState(TRANS_CHANGES);
        // The two nulls are the places for a source EO and its route; with them null the rows come
        // from the template. The copy from EO1 further down fills both and passes 1 instead of 0
        // at the end.
        Rc rc = DCOM_WRKF_Make_Instance(eo, route, nullptr, nullptr, "P1", tables.d, nullptr, 0);
        if (rc == RC_OK)
            commit();
        else
            (void)trans_rollback();
        return rc;
    }
};

// The second copy has to replace the first. Were the rows added again, the EO's sorted list would
// hold every line twice and no longer equal the template's.
TEST_F(InstanceDb, TwiceFromTheTemplateGivesOneRowPerLine)
{
    ASSERT_EQ(make("EO1"), RC_OK);
    ASSERT_EQ(make("EO1"), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(sorted(testrows::select_rows("SELECT INSTR_ID, STEP_ID FROM EO_ROUTE_LINE WHERE EO_ID='EO1'")),
              sorted(testrows::select_rows("SELECT INSTR_ID, STEP_ID FROM ROUTE_LINE WHERE ROUTE_ID='R1'")));
    // a template-to-EO copy keeps the template's values
    EXPECT_EQ(testrows::select_rows("SELECT USER_NAME, GRP_ACTIVITY_FLAG FROM EO_RT_USR_STP WHERE EO_ID='EO1'"),
              std::vector<std::string>{"ann|-1"});
    // The shape is checked apart from the text: the rows could match the template's one by one and
    // the test would still want the copied map to hold together as a graph.
    EXPECT_EQ(shape_faults("R1", "EO1"), std::vector<std::string>{});
    EXPECT_EQ(map_text("R1", "EO1"), "A>B B>step_END step_BEGIN>A");
}

// Template and copy draw instruction ids separately in time but must not collide. C takes the
// template's next id after the copy was made, and X, added to the copy later, must get an id that
// no template line has.
TEST_F(InstanceDb, ALineAddedToTheCopyNeverReusesATemplateInstruction)
{
    ASSERT_EQ(make("EO1"), RC_OK);
    // The template grows after the copy: its next instruction is drawn first.
    ArrayOwner t(lines("R1"));
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(insert_new_step("R1", nullptr, t.a, wf::instr_where(t.a, wf::kStep, "B").c_str(), "iEND", "C"), RC_OK);
    commit();
    // Loaded once and not read again: the insert, the delete and the second insert all work on
    // this array, so each of them has to keep it in step with the tables for the next look-up to
    // succeed.
    ArrayOwner e(lines("R1", "EO1"));
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(insert_new_step("R1", "EO1", e.a, wf::instr_where(e.a, wf::kStep, "B").c_str(), "iEND", "X"), RC_OK);
    commit();
    // The id must be taken before the delete, which needs it and after which X is no longer in the
    // array.
    const std::string mine = wf::instr_where(e.a, wf::kStep, "X");
    for (const std::string &r : testrows::select_rows("SELECT INSTR_ID FROM ROUTE_LINE WHERE ROUTE_ID='R1'"))
        EXPECT_NE(r, mine);
    expect_consistent(e.a, "R1", "EO1");
    // C is missing here on purpose: a step added to the template after the copy does not reach the
    // EO.
    EXPECT_EQ(map_text("R1", "EO1"), "A>B B>X X>step_END step_BEGIN>A");
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(delete_step_from_database("R1", "EO1", mine.c_str(), e.a), RC_OK);
    commit();
    expect_consistent(e.a, "R1", "EO1");
    EXPECT_EQ(testrows::select_rows("SELECT STEP_ID FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND STEP_ID='X'"),
              std::vector<std::string>{});
    FSQL_SetTransState(TRANS_CHANGES);
    // The step id X is free again after the delete, so the same insert must succeed a second time
    // and again write only to the EO's tables.
    ASSERT_EQ(insert_new_step("R1", "EO1", e.a, wf::instr_where(e.a, wf::kStep, "B").c_str(), "iEND", "X"), RC_OK);
    commit();
    EXPECT_EQ(testrows::select_rows("SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID='R1' AND STEP_ID='X'"),
              std::vector<std::string>{}); // the template is untouched

    // A processed step of the copy may not be deleted.
    exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=1 WHERE EO_ID='EO1' AND STEP_ID='A'");
    // The return code was set by SQL alone and e.a was not loaded again, so the refusal has to
    // come from the database and not from the array.
    EXPECT_EQ(DCOM_WRKF_check_delete("EO1", "R1", e.a, "A"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0514-WRKF-NO_DELETE_PROC_STEP"});

    FSQL_SetTransState(TRANS_CHANGES);
    // The whole map goes in one call, processed step included; the check that refused step A above
    // is a separate call and does not apply here.
    ASSERT_EQ(DCOM_WRKF_del_eo_map("EO1"), RC_OK);
    commit();
    for (const char *t2 : {"EO_ROUTE", "EO_ROUTE_LINE", "EO_ROUTE_STEP", "EO_RT_USR_STP"})
        EXPECT_EQ(testrows::select_rows(std::string("SELECT EO_ID FROM ") + t2 + " WHERE EO_ID='EO1'"),
                  std::vector<std::string>{})
            << t2;
}

// The counterpart to the template copy: ann and -1 become bob, the leader of G1, and 1, and a
// response of 3 becomes 0. The map's status is the value that must come through unchanged.
TEST_F(InstanceDb, CopyFromAnotherEoResolvesTheGroupLeaderAndResetsResponses)
{
    ASSERT_EQ(make("EO1"), RC_OK);
    exec("UPDATE EO_ROUTE_STEP SET RESPONSE=3 WHERE EO_ID='EO1' AND STEP_ID='A'");
    // The map's status goes with the copy, whatever the class's default says.
    if (testrows::select_rows("SELECT VALUE FROM ZZ_DFLT_VALS WHERE CLASS_ID='EO_ROUTE' AND ATTR_NAME='STATUS'")
            .empty())
        exec(testrows::insert_row("ZZ_DFLT_VALS",
                                  {{"CLASS_ID", "EO_ROUTE"}, {"ATTR_NAME", "STATUS"}, {"INHERITED", "0"}, {"VALUE", "0"}}));
    // 2 differs from the default of 0 that is added above when the class has none, so a 2 read
    // back from EO2 in that case can only have come from EO1.
    exec("UPDATE EO_ROUTE SET STATUS=2 WHERE EO_ID='EO1'");
    TestDescr tables({{"EO_ROUTE", ""},
                      {"EO_ROUTE_LINE", ""},
                      {"EO_ROUTE_STEP", ""},
                      {"EO_RT_USR_STP", ""},
                      {"EO_RT_TOOL_STP", ""}});
    // EOX points to EO1 through EO_ID1. After the copy there must be two links, the old one and
    // one from EOX to EO2.
    exec(testrows::insert_row("EO_EO", {{"ZZ_ID", "650"}, {"DB_ZZ_ID", "1"}, {"EO_ID", "EOX"}, {"EO_ID1", "EO1"}}));
    TestDescr links({{"EO_EO", ""}});
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(DCOM_WRKF_Make_Instance("EO2", "R1", "EO1", "R1", "P1", tables.d, links.d, 1), RC_OK);
    commit();
    // the link rows pointing to the old EO are duplicated to point to the new one
    EXPECT_EQ(sorted(testrows::select_rows("SELECT EO_ID, EO_ID1 FROM EO_EO")),
              (std::vector<std::string>{"EOX|EO1", "EOX|EO2"}));
    EXPECT_EQ(testrows::select_rows("SELECT USER_NAME, GRP_ACTIVITY_FLAG FROM EO_RT_USR_STP WHERE EO_ID='EO2'"),
              std::vector<std::string>{"bob|1"});
    EXPECT_EQ(testrows::select_rows("SELECT RESPONSE FROM EO_ROUTE_STEP WHERE EO_ID='EO2' AND STEP_ID='A'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(testrows::select_rows("SELECT STATUS FROM EO_ROUTE WHERE EO_ID='EO2'"), std::vector<std::string>{"2"});
    EXPECT_EQ(shape_faults("R1", "EO2"), std::vector<std::string>{});
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // A leaderless group stops the copy.
    exec("UPDATE GROUPS SET LEADER=' ' WHERE GROUP_NAME='G1'");
    FSQL_SetTransState(TRANS_CHANGES);
    // The same call as for EO2 but without links. Its only new condition is the blank leader, so
    // the failure and its code come from the group.
    EXPECT_EQ(DCOM_WRKF_Make_Instance("EO3", "R1", "EO1", "R1", "P1", tables.d, nullptr, 1), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), std::vector<std::string>{"E-2018-WF-LEADER_GROUP"});
}

// The route's group becomes G2, whose one member carl is not in P1. bob is in P1 but not in G2, so
// having somebody in the project is not enough: it must be a member of the group.
TEST_F(InstanceDb, AGroupWithoutMembersInTheProjectRefusesTheInstance)
{
    exec("UPDATE RT_USR_STP SET GROUP_NAME='G2', GRP_ACTIVITY_FLAG=1 WHERE ROUTE_ID='R1'");
    EXPECT_EQ(make("EO1"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0520-WRKF-GROUP_NO_AUTH"});
    // The query has no WHERE, so it shows that no line of any EO is left after the rollback.
    EXPECT_EQ(testrows::select_rows("SELECT INSTR_ID FROM EO_ROUTE_LINE"), std::vector<std::string>{});
    // A member in the project lets it pass.
    exec(testrows::insert_row("USER_PROJECT",
                              {{"ZZ_ID", "600"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "carl"}, {"PROJECT_ID", "P1"}}));
    EXPECT_EQ(make("EO1"), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Follows one rejection through four calls that depend on each other's rows: the exception EO is
// inserted, the way back to the rejected EO is read from it, the rejecting step is looked up, and
// the user to reject to is filled in.
TEST_F(InstanceDb, ExceptionEoAndTheStepThatRejected)
{
    TestDescr rejected({{"EO_ID", "EO1"}, {"STEP_ID", "A"}}, {}, 30);
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(DCOM_WRKF_InsertExcptionEO("EX1", "P1", rejected.d), RC_OK);
    commit();
    // ann appears as AUTHOR and RESPONSIBLE although EO1's responsible is bob, so these two are
    // not taken over from the rejected EO. The link back is EXCEPTION_EO.
    EXPECT_EQ(testrows::select_rows("SELECT ROUTE_ID, EXCEPTION, STATUS, EXCEPTION_EO, AUTHOR, RESPONSIBLE, PROJECT_ID "
                                    "FROM EO WHERE EO_ID='EX1'"),
              std::vector<std::string>{"REJECT|1|0|EO1|ann|ann|P1"});
    // The insert also changes the rejected EO: its flag was 1 in the set-up and is 0 once the
    // exception EO exists.
    EXPECT_EQ(testrows::select_rows("SELECT EXCEPTION FROM EO WHERE EO_ID='EO1'"), std::vector<std::string>{"0"});
    TestDescr exception_eo({{"EO_ID", "EX1"}}, {}, 30);
    MDscEl *rej = nullptr;
    ASSERT_EQ(DCOM_GRPH_get_rej_eo(exception_eo.d, &rej), RC_OK);
    // The call hands over a descriptor that the caller has to free; the owner does so even if a
    // later ASSERT leaves the test early.
    MDscOwner hold_rej(rej);
    EXPECT_EQ(text_of(rej, "EXCEPTION_EO"), "EO1");
    // The same id again: refused, the rejected EO unchanged.
    exec("UPDATE EO SET EXCEPTION=1 WHERE EO_ID='EO1'");
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(DCOM_WRKF_InsertExcptionEO("EX1", "P1", rejected.d), RC_DUPLICATE);
    (void)trans_rollback();
    // The first insert had set this flag to 0 and the test put it back to 1, so a 1 here means
    // that the refused insert, once rolled back, left the EO as it was.
    EXPECT_EQ(testrows::select_rows("SELECT EXCEPTION FROM EO WHERE EO_ID='EO1'"), std::vector<std::string>{"1"});
    // Drops what the refused duplicate reported, so that the empty list expected at the end speaks
    // for the calls below only.
    codes();

    MDscEl *out = nullptr;
    // EO1 has no map yet, so no step can have rejected. That is RC_NOT_FOUND with a null result,
    // and the empty list at the end shows it adds no message.
    EXPECT_EQ(DCOM_RejectDetails("EO_RT_STP_DOC", rejected.d, &out), RC_NOT_FOUND);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(make("EO1"), RC_OK);
    // The descriptor names step A but the response 3 is put on B. The answer B shows that the
    // rejecting step is found by its response and not by the STEP_ID passed in.
    exec("UPDATE EO_ROUTE_STEP SET RESPONSE=3 WHERE EO_ID='EO1' AND STEP_ID='B'");
    ASSERT_EQ(DCOM_RejectDetails("EO_RT_STP_DOC", rejected.d, &out), RC_OK);
    MDscOwner hold(out);
    EXPECT_EQ(text_of(out, "EO_ID") + "/" + text_of(out, "ROUTE_ID") + "/" + text_of(out, "STEP_ID"), "EO1/R1/B");
    MDscEl *fill = nullptr;
    ASSERT_EQ(DCOM_WRKF_create_eo_user_set_mdsc(&fill), RC_OK);
    MDscOwner hold_fill(fill);
    ASSERT_EQ(DCOM_WRKF_default_reject_to(rejected.d, fill), RC_OK);
    // bob is the RESPONSIBLE that the set-up gave EO1.
    EXPECT_EQ(text_of(fill, "REJECT_TO"), "bob");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Three descriptors take part: ident picks the row, work has the columns of the table, and values
// holds only what changes. USER_NAME turns from ann to bob, while G1 and -1 must come over from
// the old row.
TEST_F(InstanceDb, AStepRowReplacedKeepsWhatIsNotGiven)
{
    ASSERT_EQ(make("EO1"), RC_OK);
    TestDescr ident({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}}, {}, 30);
    TestDescr values({{"USER_NAME", "bob"}}, {}, 20);
    MDscOwner work; // the table's record
    ASSERT_EQ(wf::record("EO_RT_USR_STP",
                         {{"EO_ID", ""},
                          {"ROUTE_ID", ""},
                          {"STEP_ID", ""},
                          {"USER_NAME", ""},
                          {"GROUP_NAME", ""},
                          {"GRP_ACTIVITY_FLAG", 0}},
                         work),
              RC_OK);
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(DCOM_WRKF_set_step_sametype("EO_RT_USR_STP", ident.d, work.d, values.d), RC_OK);
    commit();
    EXPECT_EQ(
        testrows::select_rows(
            "SELECT USER_NAME, GROUP_NAME, GRP_ACTIVITY_FLAG FROM EO_RT_USR_STP WHERE EO_ID='EO1' AND STEP_ID='A'"),
        std::vector<std::string>{"bob|G1|-1"});
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// First decides for step A in seven situations whether it may be acted on, then uses the rows
// these leave behind for the other step queries. The cases build on each other and cannot be
// reordered or run alone.
TEST_F(InstanceDb, MayTheStepBeActedOn)
{
    ASSERT_EQ(make("EO1"), RC_OK);
    struct Case {
        const char *name;
        std::vector<std::string> setup;
        const char *eo;
        short editing, allowed;
    } cases[] = {
        {"a template map", {}, nullptr, 0, 1},
        {"unprocessed, no packet", {}, "EO1", 0, 1},
        {"unprocessed, a packet on it",
         {testrows::insert_row("EO_RT_CUR_STP",
                               {{"ZZ_ID", "700"},
                                {"DB_ZZ_ID", "1"},
                                {"EO_ID", "EO1"},
                                {"ROUTE_ID", "R1"},
                                {"STEP_ID", "A"},
                                {"THREAD_ID", "MAINthread"}})},
         "EO1",
         0,
         0},
        {"a packet on it, current-step edit mode", {}, "EO1", 1, 1},
        {"processed, EO active",
         {"DELETE FROM EO_RT_CUR_STP", "UPDATE EO_ROUTE_LINE SET RETURN_CODE=1 WHERE EO_ID='EO1' AND STEP_ID='A'"},
         "EO1",
         0,
         0},
        {"processed, rejected to another user",
         {"UPDATE EO SET STATUS=3, REJECT_TO='bob' WHERE EO_ID='EO1'"},
         "EO1",
         0,
         0},
        {"processed, rejected to this user", {"UPDATE EO SET REJECT_TO='ann' WHERE EO_ID='EO1'"}, "EO1", 0, 1},
    };
    // Setups add up: the fourth case needs the packet of the third, the fifth removes it and marks
    // A as processed, and the last changes only REJECT_TO and relies on the STATUS 3 set just
    // before it.
    for (const Case &c : cases) {
        for (const std::string &s : c.setup)
            exec(s);
        settings_get()->step_editing = c.editing;
        // -1 is neither answer, so a call that returns RC_OK without setting the flag fails the
        // comparison.
        short allowed = -1;
        EXPECT_EQ(GUI_Graph_ChkStepBeforeProc("R1", c.eo, "A", &allowed), RC_OK) << c.name;
        EXPECT_EQ(allowed, c.allowed) << c.name;
    }
    // The settings outlive this test, so the edit mode must not stay on for whatever runs next in
    // the process.
    settings_get()->step_editing = 0;
    // The EO's current steps: packets held at their step before free ones.
    exec(testrows::insert_row("EO_RT_CUR_STP",
                              {{"ZZ_ID", "701"},
                               {"DB_ZZ_ID", "1"},
                               {"EO_ID", "EO1"},
                               {"ROUTE_ID", "R1"},
                               {"STEP_ID", "B"},
                               {"THREAD_ID", "T1"},
                               {"PSTATE", "0"}}));
    exec(testrows::insert_row("EO_RT_CUR_STP",
                              {{"ZZ_ID", "702"},
                               {"DB_ZZ_ID", "1"},
                               {"EO_ID", "EO1"},
                               {"ROUTE_ID", "R1"},
                               {"STEP_ID", "A"},
                               {"THREAD_ID", "T2"},
                               {"PSTATE", "1"}}));
    Array *current = nullptr;
    ASSERT_EQ(Get_current_steps_from_database("R1", "EO1", &current), RC_OK);
    ArrayOwner hc(current);
    // Exactly two, because the fifth case emptied EO_RT_CUR_STP. B was inserted first with PSTATE
    // 0, yet A with PSTATE 1 has to come first.
    ASSERT_EQ(current->row_count, 2);
    EXPECT_EQ(wf::cell(current, 0, 0) + "," + wf::cell(current, 1, 0), "A,B");
    char *author = nullptr;
    short flag = 0;
    EXPECT_EQ(GUI_Graph_ChkEoReject("R1", "EO1", nullptr, &author, &flag), RC_OK);
    // Still the state of the last case: EO1 has STATUS 3 and REJECT_TO ann.
    EXPECT_EQ(flag, 1);
    std::free(author);

    Array *types = nullptr, *tools = nullptr;
    ASSERT_EQ(GUI_Graph_GetStepTypes("R1", "EO1", &types, &tools), RC_OK);
    ArrayOwner ht(types), hl(tools);
    // The four are step_BEGIN, A, B and step_END. A is a user step, so no tool is listed.
    EXPECT_EQ(types->row_count, 4);
    EXPECT_EQ(tools->row_count, 0);

    // The map a frame shows: a blank EO id reads as none.
    FrmFrame frame{};
    // A bare frame with nothing but an empty set is enough here: the ids are put into that set and
    // read back from it.
    frame.cld = SetCreate("CLD");
    ASSERT_EQ(Put_flowchart_id_in_frame("R1", "", &frame), RC_OK);
    char *route = nullptr, *eo = nullptr;
    ASSERT_EQ(GUI_Graph_GetFlowchartID(&frame, &route, &eo), RC_OK);
    EXPECT_EQ(std::string(route), "R1");
    EXPECT_EQ(eo, nullptr);
    // The route handed back is the caller's to free; eo came back null, so there is nothing more
    // to release.
    std::free(route);
    short mode = 7;
    EXPECT_EQ(GUI_Graph_GetJoinMode(&frame, &mode), RC_FAILED);
    // No join mode was ever put into this frame. The failed call must leave the caller's variable
    // alone, which the odd start value 7 makes visible.
    EXPECT_EQ(mode, 7);
    // No widget: no selection.
    short node = 0, edge = 0;
    char *step = nullptr, *from = nullptr, *to = nullptr;
    EXPECT_EQ(get_GUI_selection(&frame, &node, &edge, &step, &from, &to), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0505-WRKF-NO_SELECTION"});
    SetFree(frame.cld, 1);
}

} // namespace
} // namespace wftest
