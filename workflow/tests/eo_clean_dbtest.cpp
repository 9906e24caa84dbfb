// eo_clean_dbtest.cpp - a rejected EO cleaned back to a restart step: the
// short form, a restart inside a forked thread, a restart on the main thread,
// the workflow host, and bad input that leaves every table as it was.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/mdsc_owner.h"
#include "core/result.h"
#include "db/session.h"
#include "testsupport/descr_builder.h"
#include "workflow/eo/eo_clean.h"
#include "workflow/tests/eo_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

class EoCleanDb : public EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The EO ran through and was rejected: every line and step done.
        exec("UPDATE EO SET STATUS=3 WHERE EO_ID='EO1'");
        exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=1 WHERE EO_ID='EO1'");
        exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260101, ARRIVAL_TIME=80000, EXIT_DATE=20260102, "
             "EXIT_TIME=90000, RESPONSE=1 WHERE EO_ID='EO1'");
        exec("UPDATE EO_RT_USR_STP SET JUST_ARRIVED_FLAG='-' WHERE EO_ID='EO1'");
        for (auto [step, param] : {std::pair{e1_, "EV1"}, {e1_, "EV2"}, {e2_, "EV3"}})
            exec(row("EO_CONTEXT",
                     {{"EO_ID", "EO1"},
                      {"ROUTE_ID", "R1"},
                      {"THREAD_ID", thread(step)},
                      {"STEP_ID", step},
                      {"PARAM_NAME", param}}));
    }

    [[nodiscard]] Rc clean(const char *reject, const char *restart)
    {
        TestDescr key({{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", " "}}, {}, 30);
        begin();
        const Rc rc = DCOM_WRKF_CleanWF(key.d, "EO1", "R1", reject, restart);
        if (rc == RC_OK)
            commit();
        else
            (void)trans_rollback();
        return rc;
    }
    // Steps whose state was reset, and lines made not run.
    Rows reset_steps()
    {
        return sel("SELECT STEP_ID FROM EO_ROUTE_STEP WHERE EO_ID='EO1' AND ARRIVAL_DATE=19800101 AND "
                   "ARRIVAL_TIME=10000 AND EXIT_DATE=19810101 AND EXIT_TIME=10000 AND RESPONSE=0 ORDER BY STEP_ID");
    }
    Rows reset_lines()
    {
        return sel("SELECT STEP_ID FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND LINE_TYPE=0 AND RETURN_CODE=-999 "
                   "ORDER BY STEP_ID");
    }
    Rows sorted(Rows r)
    {
        std::sort(r.begin(), r.end());
        return r;
    }
    // Every row of the run tables, to compare before and after.
    Rows state()
    {
        Rows all;
        for (const char *q :
             {"SELECT STEP_ID, THREAD_ID, PSTATE, STATUS, NETNODE_KEY FROM EO_RT_CUR_STP",
              "SELECT STEP_ID, ARRIVAL_DATE, EXIT_DATE, RESPONSE FROM EO_ROUTE_STEP",
              "SELECT INSTR_ID, RETURN_CODE FROM EO_ROUTE_LINE", "SELECT STEP_ID, JUST_ARRIVED_FLAG FROM EO_RT_USR_STP",
              "SELECT STEP_ID, PARAM_NAME FROM EO_CONTEXT", "SELECT EO_ID, STATUS FROM EO"})
            for (const std::string &r : sorted(sel(q)))
                all.push_back(r);
        return all;
    }
};

TEST_F(EoCleanDb, RestartRightAfterTheRejectingStepFreesItsPacket)
{
    packet("C", 1, 3);
    ASSERT_EQ(clean("C", "D"), RC_OK);
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(packets(), Rows{"C|MAINthread|0|1"});
    EXPECT_EQ(reset_lines(), Rows{"C"});
    EXPECT_EQ(reset_steps(), Rows{});
    EXPECT_EQ(sel("SELECT DISTINCT ARRIVAL_DATE, EXIT_DATE FROM EO_ROUTE_STEP WHERE EO_ID='EO1'"),
              Rows{"20260101|20260102"});
    EXPECT_EQ(eo_status(), "1");
}

TEST_F(EoCleanDb, RestartInsideAForkedThread)
{
    packet("C", 1, 3);
    packet(e1_, 2, 3); // the forked thread had ended
    ASSERT_EQ(clean("C", "N"), RC_OK);
    EXPECT_EQ(codes(), Rows{});
    // The restart step on its thread, the join step on the main thread.
    EXPECT_EQ(sorted(packets()), sorted({join_ + "|MAINthread|0|1", "N|" + thread("N") + "|0|1"}));
    EXPECT_EQ(sel("SELECT DISTINCT NETNODE_KEY FROM EO_RT_CUR_STP"), Rows{"WFHOST"});
    EXPECT_EQ(sel("SELECT INSTR_ID FROM EO_RT_CUR_STP WHERE STEP_ID='" + join_ + "'"), Rows{instr(join_)});
    const Rows after = sorted({"N", e1_, join_, "C", "D", "step_END"});
    EXPECT_EQ(reset_steps(), after);
    EXPECT_EQ(sorted(reset_lines()), sorted({"N", e1_, join_, "C", "D", "step_END"}));
    EXPECT_EQ(sel("SELECT STEP_ID, JUST_ARRIVED_FLAG FROM EO_RT_USR_STP WHERE EO_ID='EO1' ORDER BY STEP_ID"),
              (Rows{"A|-", "N|*"}));
    // The event step on the way loses its first context row; the other stays.
    EXPECT_EQ(sorted(sel("SELECT STEP_ID, PARAM_NAME FROM EO_CONTEXT")), sorted({e1_ + "|EV2", e2_ + "|EV3"}));
    EXPECT_EQ(eo_status(), "1");
}

TEST_F(EoCleanDb, RestartOnTheMainThreadKeepsPacketsBeforeIt)
{
    packet("D", 1, 3);
    packet("N", 1, 3); // another thread, before the restart step
    exec("DELETE FROM SYS_CONFIG WHERE PREF_NAME='DEFAULT_WFD_HOST'");
    STUP_Free();
    setenv("VPDM_NETNODE", "TESTHOST", 1);
    MDscEl *node = nullptr;
    begin();
    ASSERT_EQ(ECOM_ResetCurNND(&node, TRANS_END_COMMIT), RC_OK);
    commit();
    unsetenv("VPDM_NETNODE");
    ASSERT_EQ(wf::trim(GetCurrentHost()), "TESTHOST");
    ASSERT_EQ(clean("D", "C"), RC_OK);
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(packets(), (Rows{"C|MAINthread|0|1", "N|" + thread("N") + "|1|1"}));
    EXPECT_EQ(sel("SELECT NETNODE_KEY FROM EO_RT_CUR_STP WHERE STEP_ID='C'"), Rows{"TESTHOST"});
    EXPECT_EQ(reset_steps(), (Rows{"C", "D", "step_END"}));
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_CONTEXT"), Rows{"3"});
}

TEST_F(EoCleanDb, BadInputLeavesEveryTableAsItWas)
{
    packet("C", 1, 3);
    const Rows before = state();
    TestDescr no_route({{"EO_ID", "EO1"}, {"STEP_ID", " "}}, {}, 30);
    begin();
    EXPECT_EQ(DCOM_WRKF_CleanWF(no_route.d, "EO1", "R1", "C", "N"), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-3054-COMM-OBLIG_ATTR"});
    EXPECT_EQ(state(), before);

    // No workflow host at all: the reset is rolled back.
    exec("DELETE FROM SYS_CONFIG WHERE PREF_NAME='DEFAULT_WFD_HOST'");
    STUP_Free();
    if (wf::trim(GetCurrentHost()).empty()) {
        EXPECT_EQ(clean("C", "N"), RC_FAILED);
        EXPECT_EQ(codes(), Rows{"E-3054-COMM-OBLIG_ATTR"});
        EXPECT_EQ(state(), before);
    }

    // A restart step the route does not have: named, and nothing cleaned.
    EXPECT_EQ(clean("C", "NOSUCH"), RC_NOT_FOUND);
    EXPECT_EQ(codes(), Rows{"E-2197-WKFL-UNKNOWN_RESTART_STEP"});
    EXPECT_EQ(state(), before);

    // A copy whose lines run in a circle is not walked.
    exec("UPDATE EO_ROUTE_LINE SET NEXT_INSTR_ID='" + instr("A") + "' WHERE EO_ID='EO1' AND STEP_ID='D'");
    const Rows circle = state();
    EXPECT_EQ(clean("D", "B"), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"W-0506-WRKF-CANNOT_GET_DB_MAP"});
    EXPECT_EQ(state(), circle);
}

} // namespace
} // namespace wftest
