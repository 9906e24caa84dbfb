// eo_effdate_dbtest.cpp - moving an order's effective date: the request
// checks, the revisions of an object (the newest starts on the new date, the
// one it replaced ends on it) with their history rows, the order suspended
// for the change and restored, check-out not yet done, nothing attached, the
// ERP re-extract after the commit (seen by a second session), its log judged
// within the wait bound, and the date frame's method that closes after the
// change but not after a refused request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/dates.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "testsupport/other_session.h"
#include "workflow/eo/eo_effdate.h"
#include "workflow/eo_methods/eo_effdate_change.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;
namespace fs = std::filesystem;

// Runs the effective date change against one order, EO1, whose check-in step D carries revision B
// of item P1. SetUp makes B start on the day its predecessor A ends and marks the transfer step C
// and step D as passed, so a change has two rows to move and one extract to repeat. The tests go
// through change(), which owns the transaction, then read back the tables, the message codes, the
// questions asked and the file of extracted steps. The environment is set for the whole process,
// so SetUp and TearDown have to stay in step.
class EoEffDateDb : public EoMethDb {
protected:
    void SetUp() override
    {
        EoMethDb::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(base_class_rows({"ITEM", "DOC"}));
        // Dates are counted from today because a request for a day before today is refused; fixed
        // dates would start to fail as time passes.
        today_ = DATE_Current();
        // Dates are integers in the form YYYYMMDD, so adding 10000 raises the year by one:
        // 20260315 becomes 20270315.
        d1_ = today_ + 10000; // a year on, two years, three years
        d2_ = today_ + 20000;
        d3_ = today_ + 30000;
        dir_ = make_temp_folder("effdate");
        ASSERT_FALSE(dir_.empty());
        // getenv gives null for an unset variable, and a string must not be built from null.
        saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        const std::string bin = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/workflow/tests/gwbin";
        // The test folder goes in front of the old PATH, so a program found there wins over one of
        // the same name further on.
        setenv("PATH", (bin + ":" + saved_path_).c_str(), 1);
        setenv("GATEWAY_JAR_BASE_PATH", dir_.c_str(), 1);
        setenv("GTWY_TEMP_PATH", dir_.c_str(), 1);
        setenv("VPDM_TEST_GW_STEPS", (dir_ + "/steps").c_str(), 1);
        setenv("VPDM_TEST_GW_SUCCESS", "Ok", 1);
        setenv("VPDM_GTWY_LOG_WAIT", "1", 1);
        exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
        // This covers the whole route and so must come before the update for C and D, which it
        // would otherwise overwrite. 10000 is the exit time of a step not yet passed; B keeps it,
        // and the check-out test relies on that.
        exec("UPDATE EO_ROUTE_STEP SET EXIT_TIME=10000 WHERE EO_ID='EO1'");
        // The extract C and the check-in D have been passed.
        exec("UPDATE EO_ROUTE_STEP SET EXIT_TIME=120000 WHERE EO_ID='EO1' AND STEP_ID IN ('C','D')");
        // P1: A effective from D1 to D2, B (the order's) from D2 on.
        rows({row("ITEM",
                  {{"ITEM_KEY", "P1"},
                   {"REVISION", "A"},
                   {"ZZ_SYSTIME", "2026010100001"},
                   {"STATUS", "0"},
                   {"DATE_EFF_FROM", std::to_string(d1_)},
                   {"DATE_EFF_THRU", std::to_string(d2_)},
                   {"PREV_REVISION", " "}}),
              row("ITEM",
                  {{"ITEM_KEY", "P1"},
                   {"REVISION", "B"},
                   {"ZZ_SYSTIME", "2026020100001"},
                   {"STATUS", "0"},
                   {"DATE_EFF_FROM", std::to_string(d2_)},
                   {"DATE_EFF_THRU", "2147483647"},
                   {"PREV_REVISION", "A"}}),
              row("EO_ITEM", {{"EO_ID", "EO1"}, {"ITEM_KEY", "P1"}, {"REVISION", "B"}, {"LOCK_TYPE", "0"}}),
              row("EO_RT_STP_ITEM",
                  {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "D"}, {"ITEM_KEY", "P1"}, {"REVISION", "B"}})});
        // cy has MAX_TYPE 5 and may change the date; eve, with 4, is refused in the first test.
        as("cy");
        // RC_OK answers yes to the extract question, RC_FAILED answers no.
        answer(RC_OK);
        questions().clear();
    }
    void TearDown() override
    {
        setenv("PATH", saved_path_.c_str(), 1);
        for (const char *v : {"GATEWAY_JAR_BASE_PATH", "GTWY_TEMP_PATH", "VPDM_TEST_GW_STEPS", "VPDM_TEST_GW_SUCCESS",
                              "VPDM_GTWY_LOG_WAIT"})
            unsetenv(v);
        // The name is still empty when SetUp returned early, and then there is no folder to
        // remove.
        if (!dir_.empty())
            remove_folder(dir_);
        EoMethDb::TearDown();
    }
    // Sorted by revision, so A comes before B; each row reads "revision|from|thru", and dates()
    // builds the last two parts.
    Rows item_dates()
    {
        return sel("SELECT REVISION, DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM WHERE ITEM_KEY='P1' ORDER BY REVISION");
    }
    std::string dates(int32_t from, int32_t thru) { return std::to_string(from) + "|" + std::to_string(thru); }
    // The short form of a date, as the history's STEP_DETAILS has it; the activity text uses the
    // default form of DATE_ToExternal instead.
    static std::string dd(int32_t date)
    {
        char buf[32] = {};
        DATE_ToExternal_int(date, buf, "DD.MM.YY");
        return buf;
    }
    // A file that does not exist gives an empty list, which is how a test sees that no extract
    // ran.
    Rows gateway_steps()
    {
        std::ifstream in(dir_ + "/steps");
        Rows r;
        for (std::string line; std::getline(in, line);)
            r.push_back(line);
        return r;
    }
    // The change as the method engine runs it: in a transaction it ends.
    [[nodiscard]] Rc change(int32_t new_date, int32_t old_date, short items = 1, short docs = 0)
    {
        begin();
        const Rc rc = DCOM_EOChangeEffDate("EO1", new_date, old_date, items, docs);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function returning Rc. The extract runs as part of this commit, so its questions
        // and messages are there once change() returns.
        if (rc == RC_OK)
            EXPECT_EQ(trans_commit(), RC_OK);
        else
            (void)trans_rollback(); // a refused change leaves nothing
        return rc;
    }

    int32_t today_ = 0, d1_ = 0, d2_ = 0, d3_ = 0;
    std::string dir_, saved_path_;
};

TEST_F(EoEffDateDb, TheRequestIsCheckedInOrder)
{
    // Each refused row breaks one rule and keeps the others, so the code tells which check refused
    // it. Today itself is accepted while the day before is not, and documents alone are enough.
    const struct {
        const char *user;
        int32_t date;
        short items, docs;
        Rc rc;
        const char *code;
    } cases[] = {
        {"eve", today_, 1, 0, RC_FAILED, "W-2014-COMM-USER-NO-AUTH"},
        {"cy", today_ - 1, 1, 0, RC_FAILED, "E-0044-EO-EFF-DATE"},
        {"cy", KDT_EMPTY_DATE, 1, 1, RC_FAILED, "E-0044-EO-EFF-DATE"},
        {"cy", today_, 0, 0, RC_FAILED, "E-0045-EO-EFF-DATE"},
        {"cy", today_, 0, 1, RC_OK, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.date));
        as(c.user);
        EXPECT_EQ(EOEfDt_CheckingParams(c.date, c.items, c.docs), c.rc);
        EXPECT_EQ(codes(), c.code ? Rows{c.code} : Rows{});
    }
}

TEST_F(EoEffDateDb, TheNewestRevisionStartsAndTheReplacedOneEndsOnTheNewDate)
{
    // The gateway starts after the commit: a second session sees the new
    // dates (and, on SQLite, can write at all) while the question is asked.
    static OtherSession *other = nullptr;
    // Static, like the session pointer, because the lambda below captures nothing and can reach
    // only variables with static storage.
    static std::string probe;
    OtherSession second(*db_);
    ASSERT_TRUE(second.ok());
    other = &second;
    // The WHERE clause asks for the new date, so the row is hit only if the change is already
    // visible to the second session. The statement may succeed without hitting a row; the later
    // look at ITEM_NAME settles it.
    probe = "UPDATE ITEM SET ITEM_NAME='seen' WHERE ITEM_KEY='P1' AND REVISION='B' AND DATE_EFF_FROM=" +
        std::to_string(d3_);
    display_qst_int = [](const MessLine *lines, int count) {
        questions().push_back(count > 0 ? std::string(lines[0]) : std::string());
        EXPECT_TRUE(other->exec(probe));
        return RC_OK;
    };
    ASSERT_EQ(change(d3_, d2_), RC_OK) << testing::PrintToString(codes());
    // The session is a local object, and the static pointer must not outlive it.
    other = nullptr;
    // With today as 20260315, A goes from 20270315|20280315 to 20270315|20290315 and B now starts
    // on 20290315, so no gap opens between them.
    EXPECT_EQ(item_dates(), (Rows{"A|" + dates(d1_, d3_), "B|" + dates(d3_, 2147483647)}));
    EXPECT_EQ(sel("SELECT ITEM_NAME FROM ITEM WHERE ITEM_KEY='P1' AND REVISION='B'"), Rows{"seen"});
    const std::string details = dd(d2_) + " To " + dd(d3_);
    char shown[32] = {};
    DATE_ToExternal(d3_, shown);
    EXPECT_EQ(sel("SELECT STEP_ID, STEP_DETAILS, OBJ_KEY, REVISION, ACTIVITY_DESCR, USER_NAME FROM EO_HISTORY "
                  "WHERE EO_ID='EO1' ORDER BY REVISION DESC"),
              (Rows{"ChangeEffecDate|" + details + "|P1|B|Effective From changed to " + shown + "|cy",
                    "ChangeEffecDate|" + details + "|P1|A|Effective To changed to " + shown + "|cy"}));
    EXPECT_EQ(sel("SELECT EO_EFFECT_DATE FROM EO WHERE EO_ID='EO1'"), Rows{std::to_string(d3_)});
    EXPECT_EQ(eo_status(), "1"); // suspended for the change, active again
    EXPECT_EQ(questions().size(), 1u);
    // D has been passed too, but it is a check-in and no transfer, so C alone is extracted.
    EXPECT_EQ(gateway_steps(), Rows{"C"});
    EXPECT_EQ(codes(), Rows{});
    // rfind with position 0 returns 0 only for a name that begins with "extract-".
    for (const auto &e : fs::directory_iterator(dir_)) // the log was read and removed
        EXPECT_NE(e.path().filename().string().rfind("extract-", 0), 0u) << e.path();
}

TEST_F(EoEffDateDb, ItemsAndDocumentsAlternate)
{
    // Takes P1 off the check-in step, leaving the three items and one document added below as the
    // objects to change.
    exec("DELETE FROM EO_RT_STP_ITEM");
    std::vector<std::string> more;
    for (const char *key : {"I1", "I2", "I3", "D1"}) {
        const bool doc = key[0] == 'D';
        const char *key_attr = doc ? "DOC_KEY" : "ITEM_KEY";
        more.push_back(row(doc ? "DOC" : "ITEM",
                           {{key_attr, key},
                            {"REVISION", "A"},
                            {"ZZ_SYSTIME", "2026010100001"},
                            {"STATUS", "0"},
                            {"DATE_EFF_FROM", std::to_string(d1_)},
                            {"DATE_EFF_THRU", "2147483647"},
                            {"PREV_REVISION", " "}}));
        more.push_back(row(doc ? "EO_DOC" : "EO_ITEM",
                           {{"EO_ID", "EO1"}, {key_attr, key}, {"REVISION", "A"}, {"LOCK_TYPE", "0"}}));
        more.push_back(
            row(doc ? "EO_RT_STP_DOC" : "EO_RT_STP_ITEM",
                {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "D"}, {key_attr, key}, {"REVISION", "A"}}));
    }
    rows(more);
    // An old date of 0 matches objects whatever their start date, and the history then says "New
    // Date" instead of "from To to".
    ASSERT_EQ(change(d3_, 0, 1, 1), RC_OK) << testing::PrintToString(codes());
    // Items and documents take turns until one kind runs out: I1, D1, then the remaining I2 and
    // I3.
    EXPECT_EQ(sel("SELECT OBJ_KEY FROM EO_HISTORY WHERE EO_ID='EO1' ORDER BY ZZ_ID"), (Rows{"I1", "D1", "I2", "I3"}));
    char shown[32] = {};
    DATE_ToExternal(d3_, shown);
    EXPECT_EQ(sel("SELECT DISTINCT STEP_DETAILS FROM EO_HISTORY WHERE EO_ID='EO1'"),
              Rows{std::string("New Date ") + shown});
    EXPECT_EQ(sel("SELECT DATE_EFF_FROM FROM DOC WHERE DOC_KEY='D1'"), Rows{std::to_string(d3_)});
}

TEST_F(EoEffDateDb, AnotherOldDateLeavesTheObjectAndASuspendedOrderStaysSuspended)
{
    exec("UPDATE EO SET STATUS=4 WHERE EO_ID='EO1'");
    // B starts on D2, not on the D1 given as the old date, so it is passed over. That is no error:
    // the call succeeds without a history row.
    ASSERT_EQ(change(d3_, d1_), RC_OK);
    EXPECT_EQ(item_dates(), (Rows{"A|" + dates(d1_, d2_), "B|" + dates(d2_, 2147483647)}));
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_HISTORY WHERE EO_ID='EO1'"), Rows{"0"});
    EXPECT_EQ(eo_status(), "4");
}

TEST_F(EoEffDateDb, CheckOutNotDoneChangesNothingAndResumesTheOrder)
{
    // B now is a check-out step, and its exit time is still the 10000 from SetUp, so the check-out
    // counts as not done.
    exec(
        row("EO_RT_TOOL_STP", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "B"}, {"TOOL_KEY", "WkFl_CheckOut"}}));
    // The result is RC_OK with a warning, so change() commits, and the order has to be active
    // again by then.
    ASSERT_EQ(change(d3_, d2_), RC_OK);
    EXPECT_EQ(codes(), Rows{"W-9160-CHNGEFF-BEFORE-CHKOUT"});
    EXPECT_EQ(item_dates(), (Rows{"A|" + dates(d1_, d2_), "B|" + dates(d2_, 2147483647)}));
    EXPECT_EQ(eo_status(), "1");
    EXPECT_TRUE(gateway_steps().empty());
}

TEST_F(EoEffDateDb, NothingOnTheCheckInStepsAndARejectedOrderAreRefused)
{
    // Documents are asked for, but the only object on step D is an item.
    EXPECT_EQ(change(d3_, d2_, 0, 1), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"W-9170-NO-OBJ-ATTACH-TO-CHKIN"});
    EXPECT_EQ(eo_status(), "1");
    exec("UPDATE EO SET STATUS=6 WHERE EO_ID='EO1'");
    EXPECT_EQ(eo_status(), "6");
    // Status 6 is a finally rejected order; the same dates and flags succeed on an active one.
    EXPECT_EQ(change(d3_, d2_), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-0046-EO-EFF-DATE"});
    EXPECT_EQ(item_dates(), (Rows{"A|" + dates(d1_, d2_), "B|" + dates(d2_, 2147483647)}));
}

TEST_F(EoEffDateDb, AnExtractWithoutSuccessIsReportedAndTheWalkGoesOn)
{
    // A second passed transfer step: both are extracted, in order.
    exec(row("EO_RT_TOOL_STP",
             {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", "B"}, {"TOOL_KEY", "WkFl_TOP_ToVESK"}}));
    // B gets an exit time and so counts as passed. It arrived at 100000 and C at 110000, which
    // gives the expected order B, C.
    exec("UPDATE EO_ROUTE_STEP SET EXIT_TIME=110000, ARRIVAL_DATE=20260101, ARRIVAL_TIME=100000 WHERE EO_ID='EO1' AND "
         "STEP_ID='B'");
    exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20260101, ARRIVAL_TIME=110000 WHERE EO_ID='EO1' AND STEP_ID='C'");
    for (const char *success : {"Failed", "none"}) {
        SCOPED_TRACE(success);
        setenv("VPDM_TEST_GW_SUCCESS", success, 1);
        // Removed so that the list holds the steps of this pass alone.
        fs::remove(dir_ + "/steps");
        // The pass before moved both revisions to D3; without putting D2 back, the old date would
        // no longer match B.
        exec("UPDATE ITEM SET DATE_EFF_FROM=" + std::to_string(d2_) + " WHERE ITEM_KEY='P1' AND REVISION='B'");
        exec("UPDATE ITEM SET DATE_EFF_THRU=" + std::to_string(d2_) + " WHERE ITEM_KEY='P1' AND REVISION='A'");
        ASSERT_EQ(change(d3_, d2_), RC_OK);
        // One message for each of the two steps: the failure at B does not keep C from being
        // extracted, and the committed dates stay.
        EXPECT_EQ(codes(), (Rows{"E-0047-EO-EFF-DATE", "E-0047-EO-EFF-DATE"}));
        EXPECT_EQ(gateway_steps(), (Rows{"B", "C"}));
        EXPECT_EQ(item_dates(), (Rows{"A|" + dates(d1_, d3_), "B|" + dates(d3_, 2147483647)}));
        EXPECT_EQ(eo_status(), "1");
    }
    // A no to the question skips the step's extract.
    answer(RC_FAILED);
    fs::remove(dir_ + "/steps");
    ASSERT_EQ(change(d3_ + 1, 0), RC_OK);
    EXPECT_TRUE(gateway_steps().empty());
}

TEST_F(EoEffDateDb, TheDateFrameStaysOpenOnARefusedRequestAndClosesAfterTheChange)
{
    FrmFrame *f = frame("EO_DATE_FRM");
    FrmObject *panel = object(f, "EO_DATE_ATTR_PNL",
                              {{"NEW_DATE", 4, "", "", KDT_DATE_TYPE},
                               {"OLD_DATE", 4, "", "", KDT_DATE_TYPE},
                               {"AFFECT_ITEMS", 2, "", "", KDT_SHORT_TYPE},
                               {"AFFECT_DOCS", 2, "", "", KDT_SHORT_TYPE}},
                              "", 0);
    // 16-bit values, matching the two-byte short fields of the panel, which are set through a
    // pointer.
    const int16_t none = 0, yes = 1;
    ASSERT_EQ(FRM_Pnl_SetValueByID("NEW_DATE", panel, &d3_, 0), RC_OK);
    ASSERT_EQ(FRM_Pnl_SetValueByID("OLD_DATE", panel, &d2_, 0), RC_OK);
    ASSERT_EQ(FRM_Pnl_SetValueByID("AFFECT_ITEMS", panel, &none, 0), RC_OK);
    ASSERT_EQ(FRM_Pnl_SetValueByID("AFFECT_DOCS", panel, &none, 0), RC_OK);
    // The order is read by its option's name, whatever follows it.
    MethCtx m = ctx(f, panel, "EO_ID=EO1,X=Y", "ChangeEffDate");
    // Emptied first, so that a frame found here afterwards was closed by the call under test.
    GEN_LastClose() = {};
    begin();
    EXPECT_EQ(METH_CallInternal("ChangeEffDate", &m, 0), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-0045-EO-EFF-DATE"});
    EXPECT_EQ(GEN_LastClose().frame, nullptr);

    // The change fails (a finally rejected order), the frame closes all the same.
    ASSERT_EQ(FRM_Pnl_SetValueByID("AFFECT_ITEMS", panel, &yes, 0), RC_OK);
    // The request itself is now valid, so the refusal comes from the change and not from the
    // checks before it.
    exec("UPDATE EO SET STATUS=6 WHERE EO_ID='EO1'");
    begin();
    EXPECT_EQ(METH_CallInternal("ChangeEffDate", &m, 0), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-0046-EO-EFF-DATE"});
    EXPECT_EQ(GEN_LastClose().frame, f);

    exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
    // The failed change has just left this same frame here; without the reset the last check would
    // pass even if nothing closed.
    GEN_LastClose() = {};
    begin();
    ASSERT_EQ(METH_CallInternal("ChangeEffDate", &m, 0), RC_OK);
    // The method leaves the transaction open, and its caller commits.
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(GEN_LastClose().frame, f);
    EXPECT_EQ(item_dates(), (Rows{"A|" + dates(d1_, d3_), "B|" + dates(d3_, 2147483647)}));
}

} // namespace
} // namespace wftest
