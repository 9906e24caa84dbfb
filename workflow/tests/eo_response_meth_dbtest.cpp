// eo_response_meth_dbtest.cpp - answers and history of a user step and the
// package rows of an order: the latest response row updated, the route
// looked up the frame chain for the history, the number a Short option
// gives, and a group delete that an empty value cannot widen.
#include <gtest/gtest.h>

#include "core/result.h"
#include "gui/frm_table.h"
#include "workflow/eo_methods/eo_pkgrow_meth.h"
#include "workflow/eo_methods/eo_response_meth.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;
using Col = testframe::Column;

// Adds the EO_DOC_RESPONSE class to the seeded data, and a helper for its rows.
class EoResponseMethDb : public EoMethDb {
protected:
    void SetUp() override
    {
        EoMethDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(base_class_rows({"EO_DOC_RESPONSE"}));
    }
    // Everything but document, date and time is fixed, and the response is 6 throughout, so any
    // other response found later was written by the method.
    std::string answer_row(const char *doc, const char *date, const char *time)
    {
        return row("EO_DOC_RESPONSE",
                   {{"EO_ID", "EO1"},
                    {"ROUTE_ID", "R1"},
                    {"STEP_ID", "A"},
                    {"DOC_KEY", doc},
                    {"REVISION", "A"},
                    {"RESPONSE", "6"},
                    {"RESPONSE_DATE", date},
                    {"RESPONSE_TIME", time}});
    }
};

TEST_F(EoResponseMethDb, OnlyTheLatestResponseRowOfEachObjectIsUpdated)
{
    // D1 has three rows to choose from. The time 100000 is the highest but lies on the earlier
    // date, so the date must decide first; within 20260102 the time 90000 then wins over 80000.
    rows({answer_row("D1", "20260101", "100000"), answer_row("D1", "20260102", "90000"),
          answer_row("D1", "20260102", "80000"), answer_row("D2", "20260101", "100000"),
          answer_row("D3", "20260101", "100000")});
    FrmFrame *f = frame("STEP_DOCS");
    const char *cls = "EO_DOC_RESPONSE";
    FrmObject *list = object(f, "STEP_DOC_LIST",
                             {{"EO_ID", 30, "EO_ID", cls},
                              {"ROUTE_ID", 30, "ROUTE_ID", cls},
                              {"STEP_ID", 15, "STEP_ID", cls},
                              {"DOC_KEY", 32, "DOC_KEY", cls},
                              {"REVISION", 6, "REVISION", cls},
                              {"RESPONSE", 2, "RESPONSE", cls, KDT_SHORT_TYPE}},
                             cls, 1);
    auto doc = [&](const char *key, const char *response) {
        return add_row(list,
                       {{"EO_ID", "EO1"},
                        {"ROUTE_ID", "R1"},
                        {"STEP_ID", "A"},
                        {"DOC_KEY", key},
                        {"REVISION", "A"},
                        {"RESPONSE", response}});
    };
    doc("D1", "3");
    // D3 becomes row 1, the one deleted below, so its database row must keep 6 although its list
    // row asked for 3.
    doc("D3", "3");
    doc("D2", "7");
    // A row taken out of the list before the method runs.
    ASSERT_EQ(FRM_Tbl_DeleteRow(list, 1), RC_OK);
    MethCtx m = ctx(f, list, "CLASS=EO_DOC_RESPONSE", "WRKFUpdObjRspns");
    begin();
    ASSERT_EQ(METH_CallInternal("WRKFUpdObjRspns", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(codes(), Rows{});
    // Two rows change: the latest of D1 to 3 and the only one of D2 to 7. The two older rows of D1
    // and the row of D3 still show 6.
    EXPECT_EQ(sel("SELECT DOC_KEY, RESPONSE_DATE, RESPONSE_TIME, RESPONSE FROM EO_DOC_RESPONSE "
                  "ORDER BY DOC_KEY, RESPONSE_DATE, RESPONSE_TIME"),
              (Rows{"D1|20260101|100000|6", "D1|20260102|80000|6", "D1|20260102|90000|3", "D2|20260101|100000|7",
                    "D3|20260101|100000|6"}));
}

TEST_F(EoResponseMethDb, TheHistoryFindsItsRouteUpTheFrameChain)
{
    FrmFrame *top = frame("EO_DETAILS");
    FrmFrame *f = frame("STEP_ANSWER");
    // The options name no route and the frame has no parent yet, so there is nowhere to find one
    // and the call fails with W-0512.
    MethCtx m = ctx(f, nullptr, "CLASS=EO_HISTORY,EO_ID=EO1,STEP_ID=A,RESPONSE=13", "WRKFAddHistory");
    begin();
    EXPECT_EQ(METH_CallInternal("WRKFAddHistory", &m, 0), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"W-0512-WRKF-NO_FLOWCHART"});

    (void)open(f, top, nullptr, {}, "ROUTE_ID=R1");
    begin();
    // The options are the same as before; only the opening context with ROUTE_ID=R1 is new, so the
    // route can come only from there.
    ASSERT_EQ(METH_CallInternal("WRKFAddHistory", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(codes(), Rows{});
    // The row is written for step_END, not for the step A of the options, and with 13 as its
    // response.
    EXPECT_EQ(sel("SELECT EO_ID, ROUTE_ID, STEP_ID, RESPONSE FROM EO_HISTORY"), Rows{"EO1|R1|step_END|13"});

    // Without the response option: E-0353 naming it, nothing written.
    m.options = "CLASS=EO_HISTORY,EO_ID=EO1,STEP_ID=A,RESPONSE_FLD=ANSWER";
    // The frame is still linked to its opener, so the route is found and the missing RESPONSE is
    // what stops the call. RESPONSE_FLD does not stand in for it.
    begin();
    EXPECT_EQ(METH_CallInternal("WRKFAddHistory", &m, 0), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-0353-COMM-INVLD_OPTN"});
}

TEST_F(EoResponseMethDb, APackageRowKeepsTheNumberItWasGiven)
{
    FrmFrame *f = frame("EO_PACKAGE_FRM");
    MethCtx m = ctx(f, nullptr, "DB_CL=EO_DOC,EO_ID=EO1,DOC_KEY=D1,REVISION=A,LOCK_TYPE=2,INFORMATION=x,CLOSE=0",
                    "Insert_eo_doc");
    EXPECT_EQ(METH_CallInternal("Insert_eo_doc", &m, 0), RC_OK);
    // LOCK_TYPE is a number in the class: the text "yes" is stored as 1, while the 2 above stays
    // 2.
    m.options = "DB_CL=EO_DOC,EO_ID=EO1,DOC_KEY=D2,REVISION=A,LOCK_TYPE=yes,INFORMATION=x,CLOSE=0";
    EXPECT_EQ(METH_CallInternal("Insert_eo_doc", &m, 0), RC_OK);
    // An attribute without a value: nothing inserted, no message.
    m.options = "DB_CL=EO_DOC,EO_ID=EO1,DOC_KEY=D3,REVISION=A,LOCK_TYPE=0,CLOSE=0";
    // INFORMATION is the option left out here. D3 is therefore absent from the rows read at the
    // end.
    EXPECT_EQ(METH_CallInternal("Insert_eo_doc", &m, 0), RC_NOT_FOUND);
    // The same row again: a duplicate, not reported.
    m.options = "DB_CL=EO_DOC,EO_ID=EO1,DOC_KEY=D1,REVISION=A,LOCK_TYPE=0,INFORMATION=x,CLOSE=0";
    // This call gives LOCK_TYPE 0, yet D1 still has 2 below: a duplicate does not overwrite the
    // row that is there.
    EXPECT_EQ(METH_CallInternal("Insert_eo_doc", &m, 0), RC_DUPLICATE);
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(sel("SELECT DOC_KEY, LOCK_TYPE FROM EO_DOC ORDER BY DOC_KEY"), (Rows{"D1|2", "D2|1"}));
}

TEST_F(EoResponseMethDb, AGroupDeleteNeedsAValue)
{
    // Only the first row fits both EO1 and "D 1". Each of the others shares one value with it, so
    // a delete that lost one of its conditions would take a wrong row too.
    rows({row("EO_DOC", {{"EO_ID", "EO1"}, {"DOC_KEY", "D 1"}, {"REVISION", "A"}, {"LOCK_TYPE", "0"}}),
          row("EO_DOC", {{"EO_ID", "EO1"}, {"DOC_KEY", "D2"}, {"REVISION", "A"}, {"LOCK_TYPE", "0"}}),
          row("EO_DOC", {{"EO_ID", "EO2"}, {"DOC_KEY", "D 1"}, {"REVISION", "A"}, {"LOCK_TYPE", "0"}})});
    FrmFrame *f = frame("EO_PACKAGE_FRM");
    // One value is a blank, the other empty. Neither may count as a condition, since the delete
    // would then reach beyond the group that was meant.
    MethCtx m = ctx(f, nullptr, "DEL_CL=EO_DOC,FLDS=EO_ID=' ' DOC_KEY=''", "DbDeleteGrp");
    EXPECT_EQ(METH_CallInternal("DbDeleteGrp", &m, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"S-0208-COMM-INVPARAM"});
    m.options = "DEL_CL=EO_DOC,FLDS=NOT_THERE='1'";
    EXPECT_EQ(METH_CallInternal("DbDeleteGrp", &m, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"S-0404-TRANS-INVATTRIBUTE"});
    // Both refused calls left all three rows in place.
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_DOC"), Rows{"3"});
    // A blank inside apostrophes belongs to the value; the next pair reads normally.
    m.options = "DEL_CL=EO_DOC,FLDS=doc_key='D 1' EO_ID='EO1'";
    // The attribute name in small letters is accepted as well.
    EXPECT_EQ(METH_CallInternal("DbDeleteGrp", &m, 0), RC_OK);
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(sel("SELECT EO_ID, DOC_KEY FROM EO_DOC ORDER BY EO_ID, DOC_KEY"), (Rows{"EO1|D2", "EO2|D 1"}));
    // Values may also stand without apostrophes. EO2 and D2 both occur in the table but not in one
    // row, so the pair is not found.
    m.options = "DB_CL=EO_DOC,FLDS=EO_ID=EO2 DOC_KEY=D2";
    EXPECT_EQ(METH_CallInternal("ChckDBObjExist", &m, 0), RC_NOT_FOUND);
    m.options = "DB_CL=EO_DOC,FLDS=EO_ID=EO1 DOC_KEY=D2";
    EXPECT_EQ(METH_CallInternal("ChckDBObjExist", &m, 0), RC_OK);
    m.options = "DB_CL=EO_DOC,FLDS=EO_ID=EO1 NOPE=D2";
    // An unknown attribute is a failure with a message, unlike a row that is merely absent, which
    // gave RC_NOT_FOUND and no code.
    EXPECT_EQ(METH_CallInternal("ChckDBObjExist", &m, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"S-0404-TRANS-INVATTRIBUTE"});
}

} // namespace
} // namespace wftest
