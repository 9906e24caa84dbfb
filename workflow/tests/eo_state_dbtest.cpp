// eo_state_dbtest.cpp - an EO initiated on its copy of a route, its status
// changed with its packets, the tests before a user acts on a step, proceed,
// redo and the final rejection.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/result.h"
#include "db/session.h"
#include "testsupport/descr_builder.h"
#include "workflow/eo/eo_init.h"
#include "workflow/eo/eo_state.h"
#include "workflow/tests/eo_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

// Calls the order-state functions directly, without panels or methods, and reads the result back
// from the order, its route copy and its packets. The tests take an order through its life:
// initiation and its refusals, status changes that carry the packets along, the checks before a
// user acts, then proceed, redo and final rejection. Writing calls run between begin and commit or
// rollback in the test. Packet rows are compared as step, thread, PSTATE and status. Messages are
// read after the calls, and an empty list is expected where a refusal has to be silent.
class EoStateDb : public EoDb {};

TEST_F(EoStateDb, InitiationRefusedWritesNothing)
{
    exec("UPDATE EO_ROUTE SET STATUS=1 WHERE EO_ID='EO1'");
    // EO2 gets its order row but no copy of R1, which is what the second case needs for the
    // missing-flowchart message.
    exec(row("EO", {{"EO_ID", "EO2"}, {"ROUTE_ID", "R1"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}}));
    struct Case {
        const char *eo, *route;
        Rc rc;
        const char *code;
    } cases[] = {
        {"EO1", "R1", RC_FAILED, "W-0511-WRKF-INIT_MAP_NOT_COMPLT"},
        {"EO2", "R1", RC_FAILED, "W-0512-WRKF-NO_FLOWCHART"},
        {nullptr, "R1", RC_FAILED, "W-0512-WRKF-NO_FLOWCHART"},
        {"EO1", nullptr, RC_FAILED, "W-0512-WRKF-NO_FLOWCHART"},
    };
    for (const Case &c : cases) {
        begin();
        EXPECT_EQ(DCOM_WRKF_InitEO(c.eo, c.route), c.rc) << c.code;
        (void)trans_rollback();
        EXPECT_EQ(codes(), Rows{c.code});
        // The refusals must leave no packet and the order at status 0, whichever argument caused
        // them.
        EXPECT_EQ(sel("SELECT EO_ID FROM EO_RT_CUR_STP"), Rows{});
        EXPECT_EQ(eo_status(), "0");
    }
    // A user step naming a user that no longer exists: one message.
    exec("UPDATE EO_ROUTE SET STATUS=2 WHERE EO_ID='EO1'");
    // The map's status now lets initiation past the first refusal, so it is the unknown user on
    // step N that stops it.
    exec("UPDATE EO_RT_USR_STP SET USER_NAME='ghost' WHERE EO_ID='EO1' AND STEP_ID='N'");
    begin();
    EXPECT_EQ(DCOM_WRKF_InitEO("EO1", "R1"), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-0005-TRANS-REFERENCE_NOT_FOUND"});
    EXPECT_EQ(sel("SELECT EO_ID FROM EO_RT_CUR_STP"), Rows{});
}

TEST_F(EoStateDb, InitiationPutsOnePacketAndResetsTheRunState)
{
    // The return codes, dates and times are filled with used values first, so that the reset by
    // initiation can be seen.
    exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=1 WHERE EO_ID='EO1'");
    exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260101, EXIT_DATE=20260102, ARRIVAL_TIME=1, EXIT_TIME=2 "
         "WHERE EO_ID='EO1'");
    begin();
    ASSERT_EQ(DCOM_WRKF_InitEO("EO1", "R1"), RC_OK);
    commit();
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(sel("SELECT STEP_ID, THREAD_ID, INSTR_ID, PSTATE, STATUS, NETNODE_KEY FROM EO_RT_CUR_STP"),
              Rows{"A|MAINthread|" + instr("A") + "|0|1|WFHOST"});
    EXPECT_EQ(sel("SELECT DISTINCT RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='EO1'"), Rows{"-999"});
    // DISTINCT giving a single row shows that every step of the order got the same four values.
    EXPECT_EQ(sel("SELECT DISTINCT ARRIVAL_DATE, ARRIVAL_TIME, EXIT_DATE, EXIT_TIME FROM EO_ROUTE_STEP "
                  "WHERE EO_ID='EO1'"),
              Rows{"19800101|10000|19810101|10000"});
    EXPECT_EQ(sel("SELECT DISTINCT JUST_ARRIVED_FLAG FROM EO_RT_USR_STP WHERE EO_ID='EO1'"), Rows{"*"});
    EXPECT_EQ(eo_status(), "1");

    // Again, after a fork ran: only the new packet, no context rows, and
    // the answered document pending again on the one row of its step.
    exec("DELETE FROM EO_RT_CUR_STP");
    // These packets stand for what an earlier run left at the join and at N; the second initiation
    // must remove both and put a single one at A.
    packet(join_, 1);
    packet("N", 2);
    exec(row(
        "EO_CONTEXT",
        {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"THREAD_ID", thread("N")}, {"STEP_ID", e1_}, {"PARAM_NAME", "EVN"}}));
    exec(row("EO_RT_STP_DOC",
             {{"EO_ID", "EO1"},
              {"ROUTE_ID", "R1"},
              {"STEP_ID", "A"},
              {"DOC_KEY", "D1"},
              {"REVISION", "A"},
              {"RESPONSE", "1"},
              {"RESPONSE_DATE", "20260101"},
              {"RESPONSE_TIME", "120000"}}));
    begin();
    ASSERT_EQ(DCOM_WRKF_InitEO("EO1", "R1"), RC_OK);
    commit();
    EXPECT_EQ(packets(), Rows{"A|MAINthread|0|1"});
    EXPECT_EQ(sel("SELECT EO_ID FROM EO_CONTEXT"), Rows{});
    // The row is found only if both the date and the time of the old answer were replaced; its
    // response must then be 0.
    EXPECT_EQ(sel("SELECT DOC_KEY, RESPONSE FROM EO_RT_STP_DOC WHERE RESPONSE_DATE<>20260101 AND "
                  "RESPONSE_TIME<>120000"),
              Rows{"D1|0"});
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoStateDb, WithoutTheSetupValueTheCurrentHostTakesThePackets)
{
    exec("DELETE FROM SYS_CONFIG WHERE PREF_NAME='DEFAULT_WFD_HOST'");
    STUP_Free();
    const std::string host = wf::trim(GetCurrentHost());
    begin();
    const Rc rc = DCOM_WRKF_InitEO("EO1", "R1");
    // The expected result depends on the machine: without a host name initiation fails on a
    // mandatory attribute and writes no packet, otherwise the trimmed name is stored in the
    // packet.
    if (host.empty()) {
        EXPECT_EQ(rc, RC_FAILED);
        (void)trans_rollback();
        EXPECT_EQ(codes(), Rows{"E-3054-COMM-OBLIG_ATTR"});
        EXPECT_EQ(packets(), Rows{});
        return;
    }
    ASSERT_EQ(rc, RC_OK);
    commit();
    EXPECT_EQ(sel("SELECT NETNODE_KEY FROM EO_RT_CUR_STP"), Rows{host});
}

TEST_F(EoStateDb, StatusGoesWithThePackets)
{
    packet("A", 1);
    packet("N", 1);
    // The key names a step that does not exist, and the packets at A and N change all the same:
    // the order alone selects them.
    TestDescr key({{"EO_ID", "EO1"}, {"STEP_ID", "ignored"}}, {}, 30);
    // The cases build on each other. The two refused statuses leave everything as it was;
    // suspending sets the packets to 2 and the order to 4, and completing sets PSTATE and packet
    // status to 0 and the order to 2.
    struct Case {
        EoStatus status;
        Rc rc;
        Rows packets;
        const char *eo;
    } cases[] = {
        {WF_EO_NEW, RC_FAILED, {"A|MAINthread|1|1", "N|" + thread("N") + "|1|1"}, "0"},
        {WF_EO_FINALLY_REJECTED, RC_FAILED, {"A|MAINthread|1|1", "N|" + thread("N") + "|1|1"}, "0"},
        {WF_EO_SUSPENDED, RC_OK, {"A|MAINthread|1|2", "N|" + thread("N") + "|1|2"}, "4"},
        {WF_EO_ACTIVE, RC_OK, {"A|MAINthread|1|1", "N|" + thread("N") + "|1|1"}, "1"},
        {WF_EO_REJECTED_EXCEPTION, RC_OK, {"A|MAINthread|1|4", "N|" + thread("N") + "|1|4"}, "5"},
        {WF_EO_COMPLETED, RC_OK, {"A|MAINthread|0|0", "N|" + thread("N") + "|0|0"}, "2"},
    };
    for (const Case &c : cases) {
        begin();
        EXPECT_EQ(set_cur_stp_status(key.d, c.status), c.rc) << to_stored(c.status);
        // Committed even after a refusal, so the comparison shows that the refused call itself
        // wrote nothing.
        commit();
        EXPECT_EQ(packets(), c.packets) << to_stored(c.status);
        EXPECT_EQ(eo_status(), c.eo) << to_stored(c.status);
    }
    exec("DELETE FROM EO_RT_CUR_STP");
    begin();
    EXPECT_EQ(set_cur_stp_status(key.d, WF_EO_SUSPENDED), RC_NOT_FOUND);
    commit();
    // Still 2 from the last case: without packets the order's status is not touched either.
    EXPECT_EQ(eo_status(), "2");
    EXPECT_EQ(codes(), Rows{});

    for (auto [status, rc] :
         {std::pair{1, RC_OK}, {3, RC_OK}, {4, RC_OK}, {5, RC_OK}, {2, RC_FAILED}, {6, RC_FAILED}, {0, RC_FAILED}}) {
        exec("UPDATE EO SET STATUS=" + std::to_string(status) + " WHERE EO_ID='EO1'");
        EXPECT_EQ(DCOM_WRKF_CheckEOStatus("EO1"), rc) << status;
    }
    // A null order passes while an unknown one fails, both without a message.
    EXPECT_EQ(DCOM_WRKF_CheckEOStatus(nullptr), RC_OK);
    EXPECT_EQ(DCOM_WRKF_CheckEOStatus("NOSUCH"), RC_FAILED);
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoStateDb, StepTestsBeforeAUserActs)
{
    packet("A", 1);
    packet("N", 0);
    exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
    struct Case {
        const char *eo_status, *step;
        Rc rc;
        Rows codes;
    } pstate[] = {
        {"1", "A", RC_OK, {}},
        {"1", "B", RC_FAILED, {"W-0530-WFKF-NOT_CUR-STEP"}},
        {"4", "A", RC_FAILED, {"E-2023-WF-NO-PROGRESS"}},
        {"1", "N", RC_FAILED, {}},
    };
    for (const Case &c : pstate) {
        exec(std::string("UPDATE EO SET STATUS=") + c.eo_status + " WHERE EO_ID='EO1'");
        // The last argument switches the messages: the same call with 0 must return the same code
        // and say nothing. N, whose packet has PSTATE 0, is refused silently even with 1.
        EXPECT_EQ(DCOM_WRKF_Chk_Pstate("EO1", "R1", c.step, 1), c.rc) << c.step << c.eo_status;
        EXPECT_EQ(codes(), c.codes) << c.step << c.eo_status;
        EXPECT_EQ(DCOM_WRKF_Chk_Pstate("EO1", "R1", c.step, 0), c.rc);
        EXPECT_EQ(codes(), Rows{});
    }
    EXPECT_EQ(DCOM_WRKF_Chk_Pstate("NOSUCH", "R1", "A", 1), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"W-0530-WFKF-NOT_CUR-STEP"});

    EXPECT_EQ(DCOM_WRKF_check_step_current(1, "EO1", "R1", "A", "Here"), RC_OK);
    EXPECT_EQ(DCOM_WRKF_check_step_current(0, "EO1", "R1", "A", "Here"), RC_FAILED);
    EXPECT_EQ(DCOM_WRKF_check_step_current(1, "EO1", "R1", "B", "Here"), RC_FAILED);
    // One message for each of the two refusals, the first for the zero flag although A holds a
    // packet, the second for step B.
    EXPECT_EQ(codes(), (Rows{"W-0413-WRKF-NO_CUR_STEP_SELECTED", "W-0413-WRKF-NO_CUR_STEP_SELECTED"}));

    // Who may act on the current step A (assigned to bob, then also to dora).
    exec("UPDATE EO SET REJECT_TO='cy' WHERE EO_ID='EO1'");
    struct Who {
        const char *user, *eo_status;
        Rc rc;
    } who[] = {
        {"bob", "1", RC_OK},      {"cy", "1", RC_FAILED}, {"ann", "1", RC_FAILED}, // only the step's user
        {"bob", "3", RC_FAILED},  {"cy", "3", RC_OK},     {"cy", "5", RC_OK},      // a rejected EO: only REJECT_TO
        {"dora", "1", RC_FAILED},                                                  // type 2, though assigned below
    };
    exec("UPDATE EO_RT_USR_STP SET EDIT_PERMISSION=0 WHERE EO_ID='EO1'");
    // The dora case has to stay last, because it gives step A to her and the bob cases need it
    // assigned to him.
    for (const Who &w : who) {
        if (std::string(w.user) == "dora")
            exec("UPDATE EO_RT_USR_STP SET USER_NAME='dora' WHERE EO_ID='EO1' AND STEP_ID='A'");
        exec(std::string("UPDATE EO SET STATUS=") + w.eo_status + " WHERE EO_ID='EO1'");
        as(w.user);
        EXPECT_EQ(DCOM_WRKF_ChkCurStep("R1", "EO1", "A"), w.rc) << w.user << " " << w.eo_status;
    }
    as("bob");
    EXPECT_EQ(DCOM_WRKF_ChkCurStep("R1", "EO1", "B"), RC_FAILED); // no packet there
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoStateDb, ProceedAndRedoNeverReviveAnEndedThread)
{
    packet("A", 1);
    packet("N", 2);
    // A known arrival date on all steps makes any step that is restarted stand out later.
    exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260101, ARRIVAL_TIME=120000 WHERE EO_ID='EO1'");
    TestDescr ended({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "N"}}, {}, 30);
    begin();
    // N's packet has PSTATE 2, so neither call may find it; it must still read 2 after the commit.
    EXPECT_EQ(DCOM_WRKF_ProceedWF(ended.d), RC_NOT_FOUND);
    EXPECT_EQ(DCOM_WRKF_RedoStep("R1", "EO1", "N"), RC_NOT_FOUND);
    EXPECT_EQ(DCOM_WRKF_RedoStep("R1", "EO1", "B"), RC_NOT_FOUND); // no packet there
    commit();
    EXPECT_EQ(packets(), (Rows{"A|MAINthread|1|1", "N|" + thread("N") + "|2|1"}));
    EXPECT_EQ(sel("SELECT DISTINCT ARRIVAL_DATE FROM EO_ROUTE_STEP WHERE EO_ID='EO1'"), Rows{"20260101"});

    TestDescr held({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}}, {}, 30);
    begin();
    EXPECT_EQ(DCOM_WRKF_ProceedWF(held.d), RC_OK);
    commit();
    EXPECT_EQ(packets()[0], "A|MAINthread|0|1");
    // Proceed has just set A to 0, so A is put back to 1 for the redo. The update also hits N,
    // which the next line returns to 2.
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=1");
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=2 WHERE STEP_ID='N'");
    begin();
    EXPECT_EQ(DCOM_WRKF_RedoStep("R1", "EO1", "A"), RC_OK);
    commit();
    EXPECT_EQ(packets(), (Rows{"A|MAINthread|0|1", "N|" + thread("N") + "|2|1"}));
    // Selecting the steps whose arrival date changed returns A alone, so the redo reset that
    // step's arrival and no other.
    EXPECT_EQ(sel("SELECT STEP_ID, ARRIVAL_DATE, ARRIVAL_TIME FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND "
                  "ARRIVAL_DATE<>20260101"),
              Rows{"A|19800101|10000"});

    TestDescr eo({{"EO_ID", "EO1"}}, {}, 30);
    exec("UPDATE EO SET STATUS=3 WHERE EO_ID='EO1'");
    begin();
    // From status 3 the order goes to 6 and all its packets are deleted, the ended one at N
    // included.
    EXPECT_EQ(DCOM_WRKF_FinalReject(eo.d), RC_OK);
    commit();
    EXPECT_EQ(eo_status(), "6");
    EXPECT_EQ(packets(), Rows{});
    EXPECT_EQ(codes(), Rows{});
}

} // namespace
} // namespace wftest
