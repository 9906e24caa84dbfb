// wf_calls_dbtest.cpp - route maps edited and read through the library, the
// to-do list with the base data's conditions, and group steps picked up,
// put back and delegated.
#include <gtest/gtest.h>

#include <functional>

#include "api/tests/wfapi_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace wfapitest;

class ApiWfCalls : public WfApiDb {
protected:
    // The rows of a result: the named columns joined by "|".
    Rows result(ApiQueryHandle q, const std::vector<const char *> &columns)
    {
        Rows out;
        for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
            std::string line;
            for (const char *c : columns) {
                char v[64] = {};
                PRL_DescrGetAttr(r, c, v, sizeof v, nullptr);
                line += (line.empty() ? "" : "|") + str_rtrimmed(v);
            }
            out.push_back(line);
        }
        return out;
    }
    // An initiated order on R1 whose packet the router has carried to A.
    void waiting_at_a(const char *eo)
    {
        add_eo(eo);
        ASSERT_EQ(PRL_WF_initiate_eo(descr({{"EO_ID", eo}})), 1) << ::testing::PrintToString(codes());
        router_moves(eo, "R1", "A");
    }
    Rows to_do(const char *project = nullptr)
    {
        ApiQueryHandle q = nullptr;
        const int rc = PRL_WF_get_toDoList(nullptr, nullptr, nullptr, project, &q);
        if (rc != 1)
            return {"rc " + std::to_string(rc)};
        Rows r = result(q, {"EO_ID", "STEP_ID", "JUST_ARRIVED_FLAG", "GRP_ACTIVITY_FLAG"});
        PRL_QueryClose(&q);
        return r;
    }
};

TEST_F(ApiWfCalls, StepsAreAssignedOnTheTemplateOrOnAnOrdersCopy)
{
    ASSERT_EQ(PRL_add_flowchart(descr({{"ROUTE_ID", "RM"}})), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_WF_add_step(nullptr, "RM", "P", "step_BEGIN", "step_END"), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_WF_add_step("", "RM", "Q", "P", "step_END"), 1);
    EXPECT_EQ(PRL_WF_add_step(nullptr, "RM", "R", "step_BEGIN", "Q"), 3);
    EXPECT_EQ(codes(), Codes{"E-0416-API-NOT_CONSEC_STEPS"});
    EXPECT_EQ(PRL_WF_join(nullptr, "RM", "Q", "Q "), 3);
    EXPECT_EQ(codes(), Codes{"E-2011-WF-ILLEGAL-JOIN"});
    EXPECT_EQ(sel("SELECT STEP_ID, STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='RM' ORDER BY STEP_ID"),
              (Rows{"P|0", "Q|0", "step_BEGIN|4", "step_END|6"}));

    // A group step is the leader's.
    ASSERT_EQ(PRL_WF_fc_asgn_userstep(
                  descr({{"ROUTE_ID", "RM"}, {"STEP_ID", "P"}, {"GRP_ACTIVITY_FLAG", "1"}, {"GROUP_NAME", "G1"}})),
              1)
        << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT USER_NAME, GROUP_NAME, GRP_ACTIVITY_FLAG FROM RT_USR_STP WHERE ROUTE_ID='RM'"), "bob|G1|1");
    // A flag other than 0 and 1 changes nothing.
    const Rows before = sel("SELECT * FROM RT_USR_STP");
    EXPECT_EQ(PRL_WF_fc_asgn_userstep(
                  descr({{"ROUTE_ID", "RM"}, {"STEP_ID", "P"}, {"GRP_ACTIVITY_FLAG", "2"}, {"GROUP_NAME", "G1"}})),
              3);
    EXPECT_EQ(codes(), (Codes{"S-0208-COMM-INVPARAM", "E-0314-DESC-FLD"}));
    EXPECT_EQ(sel("SELECT * FROM RT_USR_STP"), before);
    // An unknown user; a system step without its command.
    EXPECT_EQ(PRL_WF_fc_asgn_userstep(descr({{"ROUTE_ID", "RM"}, {"STEP_ID", "P"}, {"USER_NAME", "nobody"}})), 3);
    EXPECT_EQ(codes(), (Codes{"E-0005-TRANS-REFERENCE_NOT_FOUND", "E-0314-DESC-FLD"}));
    EXPECT_EQ(PRL_WF_fc_asgn_systemstep(descr({{"ROUTE_ID", "RM"}, {"STEP_ID", "Q"}})), 3);
    EXPECT_EQ(codes(), Codes{"E-0314-DESC-FLD"});

    // A tool with three parameters: three rows, the one not named empty.
    exec(row("ZODUVA_TOOL", {{"TOOL_KEY", "T3"}, {"PRM_IDX", "1"}, {"PRM_NAME", "FIRST"}}));
    exec(row("ZODUVA_TOOL", {{"TOOL_KEY", "T3"}, {"PRM_IDX", "2"}, {"PRM_NAME", "SECOND"}}));
    exec(row("ZODUVA_TOOL", {{"TOOL_KEY", "T3"}, {"PRM_IDX", "3"}, {"PRM_NAME", "THIRD"}}));
    ASSERT_EQ(PRL_WF_fc_asgn_toolstep(
                  descr({{"ROUTE_ID", "RM"}, {"STEP_ID", "Q"}, {"TOOL_KEY", "T3"}, {"FIRST", "a"}, {"THIRD", "c"}})),
              1)
        << ::testing::PrintToString(codes());
    EXPECT_EQ(sel("SELECT PRM_IDX, PRM_VALUE FROM RT_TOOL_PRM WHERE ROUTE_ID='RM' ORDER BY PRM_IDX"),
              (Rows{"1|a", "2|", "3|c"}));
    EXPECT_EQ(one("SELECT STATUS FROM ROUTE WHERE ROUTE_ID='RM'"), "2");
    // Re-assigned as the same type: the rows are replaced, not added.
    ASSERT_EQ(PRL_WF_fc_asgn_toolstep(descr({{"ROUTE_ID", "RM"}, {"STEP_ID", "Q"}, {"TOOL_KEY", "T3"}})), 1);
    EXPECT_EQ(sel("SELECT PRM_IDX, PRM_VALUE FROM RT_TOOL_PRM WHERE ROUTE_ID='RM' ORDER BY PRM_IDX"),
              (Rows{"1|", "2|", "3|"}));

    // A given EO id edits the order's copy only.
    add_eo("EO9");
    ASSERT_EQ(PRL_WF_add_step("EO9", "R1", "C", "A", "B"), 1) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_WF_eo_asgn_systemstep(
                  descr({{"EO_ID", "EO9"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "C"}, {"SYSTEM_CMD_TEXT", "echo"}})),
              1)
        << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT STEP_TYPE FROM EO_ROUTE_STEP WHERE EO_ID='EO9' AND STEP_ID='C'"), "2");
    EXPECT_EQ(one("SELECT SYSTEM_CMD_TEXT FROM EO_RT_SYST_STP WHERE EO_ID='EO9' AND STEP_ID='C'"), "echo");
    EXPECT_EQ(one("SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID='R1' AND STEP_ID='C'"), "<none>");
    ASSERT_EQ(PRL_WF_del_step("EO9", "R1", "C"), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT STEP_ID FROM EO_ROUTE_STEP WHERE EO_ID='EO9' AND STEP_ID='C'"), "<none>");
}

TEST_F(ApiWfCalls, MapsStepsAndCurrentStepsAreRead)
{
    // RJ: begin > P > F (fork) > Q > event > join > end; F > N > event.
    ASSERT_EQ(PRL_add_flowchart(descr({{"ROUTE_ID", "RJ"}})), 1);
    ASSERT_EQ(PRL_WF_add_step(nullptr, "RJ", "P", "step_BEGIN", "step_END"), 1);
    ASSERT_EQ(PRL_WF_add_step(nullptr, "RJ", "Q", "P", "step_END"), 1);
    ASSERT_EQ(PRL_WF_add_fork(nullptr, "RJ", "N", "P", "Q"), 1) << ::testing::PrintToString(codes());
    const std::string end_n = one("SELECT l2.STEP_ID FROM ROUTE_LINE l1, ROUTE_LINE l2 WHERE l1.ROUTE_ID='RJ' AND "
                                  "l1.STEP_ID='N' AND l2.ROUTE_ID='RJ' AND l2.INSTR_ID=l1.NEXT_INSTR_ID");
    EXPECT_EQ(PRL_WF_join(nullptr, "RJ", "N", "step_END"), 3);
    EXPECT_EQ(codes(), Codes{"E-0417-WRKF-API-JOIN_ONLY_FROM_END_STEP"});
    ASSERT_EQ(PRL_WF_join(nullptr, "RJ", end_n.c_str(), "step_END"), 1) << ::testing::PrintToString(codes());
    for (const char *s : {"P", "Q", "N"})
        ASSERT_EQ(PRL_WF_fc_asgn_userstep(descr({{"ROUTE_ID", "RJ"}, {"STEP_ID", s}, {"USER_NAME", "bob"}})), 1)
            << ::testing::PrintToString(codes());
    const std::string join = one("SELECT STEP_ID FROM RT_TOOL_STP WHERE ROUTE_ID='RJ' AND TOOL_KEY='WkFl_WaitUntil'");

    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_WF_fc_get_map(descr({{"ROUTE_ID", "RJ"}}), &q), 1) << ::testing::PrintToString(codes());
    const Rows map = result(q, {"STEP1", "STEP2"});
    EXPECT_NE(std::find(map.begin(), map.end(), "step_BEGIN|P"), map.end());
    EXPECT_NE(std::find(map.begin(), map.end(), join + "|step_END"), map.end());
    // A slot that holds a result already is refused.
    EXPECT_EQ(PRL_WF_fc_get_map(descr({{"ROUTE_ID", "RJ"}}), &q), 3);
    EXPECT_EQ(codes(), Codes{"S-0208-COMM-INVPARAM"});
    PRL_QueryClose(&q);
    EXPECT_EQ(PRL_WF_fc_get_map(descr({{"ROUTE_ID", "NOSUCH"}}), &q), 5);
    EXPECT_EQ(q, nullptr);
    codes();

    add_eo("EOJ", "RJ");
    // The order's map through its own row's route.
    ASSERT_EQ(PRL_WF_eo_get_map(descr({{"EO_ID", "EOJ"}}), &q), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(result(q, {"STEP1", "STEP2"}), map);
    PRL_QueryClose(&q);
    short type = 0;
    ApiDescrHandle details = nullptr;
    ASSERT_EQ(
        PRL_WF_get_eo_step(descr({{"EO_ID", "EOJ"}, {"ROUTE_ID", "RJ"}, {"STEP_ID", "step_BEGIN"}}), &type, &details),
        1);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(details, nullptr);
    ASSERT_EQ(PRL_WF_get_fc_step(descr({{"ROUTE_ID", "RJ"}, {"STEP_ID", "N"}}), &type, &details), 1);
    EXPECT_EQ(type, 1);
    char user[32] = {};
    ASSERT_EQ(PRL_DescrGetAttr(details, "USER_NAME", user, sizeof user, nullptr), 1);
    EXPECT_EQ(str_rtrimmed(user), "bob");
    PRL_DescrFree(&details);
    EXPECT_EQ(PRL_WF_get_item_package(descr({{"EO_ID", "EOJ"}}), &q), 5);

    // One thread at Q, the other at its event step before the join: shown at the join.
    for (const auto &[step, thread] :
         std::vector<std::pair<std::string, std::string>>{{"Q", "MAINthread"}, {end_n, "N"}}) {
        const std::string th =
            thread == "N" ? one("SELECT THREAD_ID FROM EO_ROUTE_LINE WHERE EO_ID='EOJ' AND STEP_ID='N'") : thread;
        exec(row("EO_RT_CUR_STP",
                 {{"EO_ID", "EOJ"},
                  {"ROUTE_ID", "RJ"},
                  {"STEP_ID", step},
                  {"THREAD_ID", th},
                  {"INSTR_ID", "1"},
                  {"NETNODE_KEY", "HOSTA"},
                  {"PSTATE", "1"},
                  {"STATUS", "1"}}));
    }
    ASSERT_EQ(PRL_WF_get_cur_steps("EOJ", "RJ", &q), 1) << ::testing::PrintToString(codes());
    Rows current = result(q, {"STEP_ID"});
    std::sort(current.begin(), current.end());
    Rows expected{"Q", join};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(current, expected);
    PRL_QueryClose(&q);

    // The line from N's thread into the join removed: the join goes.
    EXPECT_EQ(PRL_WF_del_map_link(nullptr, "RJ", "P", "Q"), 3);
    EXPECT_EQ(codes(), Codes{"W-0518-WRKF-NO_DELETE_LINK"});
    ASSERT_EQ(PRL_WF_del_map_link(nullptr, "RJ", "N", join.c_str()), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(one("SELECT STEP_ID FROM RT_TOOL_STP WHERE ROUTE_ID='RJ' AND TOOL_KEY='WkFl_WaitUntil'"), "<none>");
    EXPECT_EQ(one("SELECT STATUS FROM ROUTE WHERE ROUTE_ID='RJ'"), "2");
}

TEST_F(ApiWfCalls, AUserSeesTheStepsWaitingForHimUnopenedFirst)
{
    for (const char *eo : {"EO1", "EO2", "EO3", "EO4", "EO5"})
        waiting_at_a(eo);
    exec("UPDATE EO_RT_USR_STP SET JUST_ARRIVED_FLAG=' ' WHERE EO_ID IN ('EO1', 'EO2')");
    exec("UPDATE EO_RT_USR_STP SET GROUP_NAME='G1', GRP_ACTIVITY_FLAG=1 WHERE EO_ID='EO3'");
    exec("UPDATE EO_RT_USR_STP SET USER_NAME='dan' WHERE EO_ID='EO4'");
    exec("UPDATE EO SET PROJECT_ID='P''2' WHERE EO_ID='EO5'");
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE EO_ID='EO2'"); // handed back to the router: not waiting
    codes();
    EXPECT_EQ(to_do(), (Rows{"EO5|A|*|0", "EO3|A|*|1", "EO1|A||0"}));
    EXPECT_EQ(PRL_WF_get_toDoListCount(), 3);
    EXPECT_EQ(to_do("P'2"), (Rows{"EO5|A|*|0"}));
    EXPECT_EQ(to_do("P1' OR '1'='1"), (Rows{"rc 5"}));
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_WF_get_toDoList("EO1", "R1", "A", nullptr, &q), 1);
    EXPECT_EQ(result(q, {"EO_ID"}), Rows{"EO1"});
    // A handle that holds a result already.
    EXPECT_EQ(PRL_WF_get_toDoList("EO1", "R1", "A", nullptr, &q), 3);
    EXPECT_EQ(codes(), Codes{"S-0208-COMM-INVPARAM"});
    PRL_QueryClose(&q);
    // Only two of the three step filters: no step condition.
    ASSERT_EQ(PRL_WF_get_toDoList("EO1", "R1", nullptr, nullptr, &q), 1);
    EXPECT_EQ(result(q, {"EO_ID"}).size(), 3U);
    PRL_QueryClose(&q);
    // A member of the group sees the group's untaken step; others their own.
    as("cy");
    EXPECT_EQ(to_do(), (Rows{"EO3|A|*|1"}));
    as("dan");
    EXPECT_EQ(to_do(), (Rows{"EO4|A|*|0"}));
    as("ann");
    EXPECT_EQ(PRL_WF_get_toDoListCount(), 0);
    settings_get()->session_open = 0;
    EXPECT_EQ(PRL_WF_get_toDoListCount(), -1);
    settings_get()->session_open = 1;
}

TEST_F(ApiWfCalls, GroupStepsArePickedUpPutBackAndDelegated)
{
    waiting_at_a("EO1");
    exec("UPDATE EO_RT_USR_STP SET GROUP_NAME='G1', GRP_ACTIVITY_FLAG=1, JUST_ARRIVED_FLAG=' ' WHERE EO_ID='EO1'");
    const std::vector<std::pair<const char *, std::string>> a = {
        {"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}};
    auto with = [&](std::vector<std::pair<const char *, std::string>> more) {
        more.insert(more.begin(), a.begin(), a.end());
        return descr(more);
    };
    auto user_step = [&] {
        return one("SELECT USER_NAME, GRP_ACTIVITY_FLAG, JUST_ARRIVED_FLAG FROM EO_RT_USR_STP WHERE EO_ID='EO1'");
    };
    const std::string arrival = one("SELECT ARRIVAL_DATE FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND STEP_ID='A'");
    codes();
    // Group mode off: no delegation.
    EXPECT_EQ(PRL_WF_Delegate(with({{"USER_NAME", "cy"}})), 3);
    EXPECT_EQ(codes(), Codes{"E-2020-WF-NO_GROUP-MODE"});
    setup_short("GRP_MODE", 2);
    setup_short("MAIL_MODE", 1);
    // Only the leader delegates, only to a member.
    as("cy");
    EXPECT_EQ(PRL_WF_Delegate(with({{"USER_NAME", "cy"}})), 3);
    EXPECT_EQ(codes(), Codes{"E-2018-WF-LEADER_GROUP"});
    as("bob");
    EXPECT_EQ(PRL_WF_Delegate(with({{"USER_NAME", "dan"}})), 3);
    EXPECT_EQ(codes(), Codes{"E-2017-WF-USER_GROUP"});
    EXPECT_EQ(user_step(), "bob|1|");
    // Put back by the leader: the step does not arrive anew.
    ASSERT_EQ(PRL_WF_PickUp(with({})), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(user_step(), "bob|-1|*");
    ASSERT_EQ(PRL_WF_PutBack(with({})), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(user_step(), "bob|1|*");
    EXPECT_EQ(one("SELECT ARRIVAL_DATE FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND STEP_ID='A'"), arrival);
    EXPECT_EQ(packets("EO1"), (Rows{"A|1|1"}));
    // Delegated to a member: the step arrives anew for the router, with a mail.
    const int before = mails();
    ASSERT_EQ(PRL_WF_Delegate(with({{"USER_NAME", "cy"}})), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(user_step(), "cy|-1|*");
    EXPECT_EQ(one("SELECT ARRIVAL_DATE FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND STEP_ID='A'"), "19800101");
    EXPECT_EQ(packets("EO1"), (Rows{"A|0|1"}));
    EXPECT_EQ(mails(), before + 1);
    // Only who may act on the step puts it back: not a user outside the group.
    as("dan");
    EXPECT_EQ(PRL_WF_PutBack(with({})), 3);
    EXPECT_EQ(codes(), Codes{"E-0033-AUTH-NOAUTH"});
    EXPECT_EQ(user_step(), "cy|-1|*");
    as("cy");
    ASSERT_EQ(PRL_WF_PutBack(with({})), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(user_step(), "bob|1|*");
    // Group mode 1: nobody picks a step up.
    setup_short("GRP_MODE", 1);
    exec("UPDATE EO_RT_USR_STP SET GRP_ACTIVITY_FLAG=1 WHERE EO_ID='EO1'");
    as("cy");
    EXPECT_EQ(PRL_WF_PickUp(with({})), 3);
    EXPECT_EQ(codes(), Codes{"E-2021-WF-NO-ACT-GROUP-MODE"});
    ASSERT_EQ(PRL_RollBackDB(), 1);
}

} // namespace
