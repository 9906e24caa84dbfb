// eo_run_meth_dbtest.cpp - the EO methods on the order lists: suspend and
// resume, the checks of a mass update and the selection they give back, a
// map instance renewed for a changed route, and a mass update of routes.
#include <gtest/gtest.h>

#include "core/result.h"
#include "meta/methods/meth_params.h"
#include "workflow/eo_methods/eo_access_meth.h"
#include "workflow/eo_methods/eo_instance_meth.h"
#include "workflow/eo_methods/eo_run_meth.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;
using Col = testframe::Column;

// Drives the order-list methods through METH_CallInternal on hand-built frames, panels and lists,
// and checks return codes, messages, list selection and database rows. The suspend, mass-check and
// access tests need no more than the base fixture; the map tests use a second fixture that adds
// route R2. In the mass updates a list frame holds the selected orders, and an update frame opened
// on it holds the new values. The methods read both, and the check cuts the list's selection down
// in place. Calls that write are mostly wrapped in begin and commit by the test itself.
class EoRunMethDb : public EoMethDb {};

// The cases share one order and must run in this sequence, since each starts from the status the
// one before left: 1 to 4, 4 refused, 4 back to 1, 1 refused, then three calls with wrong options
// that leave it at 1.
TEST_F(EoRunMethDb, SuspendAndResumeOnlyFromTheRightStatus)
{
    exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
    packet("A", 0);
    FrmFrame *f = frame("EO_DETAILS");
    FrmObject *panel = object(f, "EO_DETAILS_PNL",
                              {{"EO_ID", 30, "EO_ID", "EO"}, {"STATUS", 2, "STATUS", "EO", KDT_SHORT_TYPE}}, "EO", 0);
    struct Case {
        const char *options;
        Rc rc;
        const char *status;
        Rows codes;
    } cases[] = {
        {"FIELDS=EO_ID,EO_ID=EO1,STATUS=4", RC_OK, "4", {}},
        {"FIELDS=EO_ID,EO_ID=EO1,STATUS=4", RC_FAILED, "4", {"W-2016-WF-EO-STATUS"}},
        {"FIELDS=EO_ID,EO_ID=EO1,STATUS=1", RC_OK, "1", {}},
        {"FIELDS=EO_ID,EO_ID=EO1,STATUS=1", RC_FAILED, "1", {"W-2016-WF-EO-STATUS"}},
        {"FIELDS=EO_ID,EO_ID=EO1", RC_FAILED, "1", {"E-0129-COMM-WRONG_METH_OPTION"}},
        // Only 1 and 4: a 2 would complete the order behind the user's back.
        {"FIELDS=EO_ID,EO_ID=EO1,STATUS=2", RC_FAILED, "1", {"E-0129-COMM-WRONG_METH_OPTION"}},
        // A key word without its option.
        {"FIELDS=EO_ID ROUTE_ID,EO_ID=EO1,STATUS=4", RC_FAILED, "1", {"E-0129-COMM-WRONG_METH_OPTION"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        MethCtx m = ctx(f, panel, c.options, "GraphSuspend");
        begin();
        EXPECT_EQ(METH_CallInternal("GraphSuspend", &m, 0), c.rc);
        // A refused call is rolled back, so the status read next is what was committed before it.
        // The cast gives both arms of the conditional the type void.
        c.rc == RC_OK ? commit() : (void)trans_rollback();
        EXPECT_EQ(eo_status(), c.status);
        EXPECT_EQ(codes(), c.codes);
    }
    // After one suspend and one resume the packet is back at status 1, with its PSTATE still 0.
    EXPECT_EQ(packets(), Rows{"A|" + thread("A") + "|0|1"});
}

// Follows one selection through the whole exchange: the check takes refused rows out and asks
// about the rest, a no stops the update, and RestoreParent puts the refused rows back.
TEST_F(EoRunMethDb, MassUpdateChecksEachOrderAndGivesTheRefusedBack)
{
    as("bob");
    FrmFrame *list_frame = frame("EO_LIST_FRM");
    FrmObject *list = object(
        list_frame, "EO_LIST",
        {{"EO_ID", 30, "EO_ID", "EO"}, {"STATUS", 2, "STATUS", "EO", KDT_SHORT_TYPE}, {"AUTHOR", 20, "AUTHOR", "EO"}},
        "EO", 1);
    const int32_t done = add_row(list, {{"EO_ID", "E1"}, {"STATUS", "2"}, {"AUTHOR", "bob"}});
    const int32_t active = add_row(list, {{"EO_ID", "E2"}, {"STATUS", "1"}, {"AUTHOR", "bob"}});
    const int32_t rejected = add_row(list, {{"EO_ID", "E3"}, {"STATUS", "3"}, {"AUTHOR", "bob"}});
    FrmFrame *upd = frame("EO_MASS_UPD");
    FrmObject *panel =
        object(upd, "EO_MASS_PNL", {{"EO_ID", 30, "EO_ID", "EO"}, {"DESCRIPTION", 60, "DESCRIPTION", "EO"}}, "EO", 0);
    set_panel(panel, "DESCRIPTION", "New text");
    // The returned context carries the list's selection. The check changes its row_ids and
    // row_count directly, which is why the test keeps a reference and not a copy.
    MethCtx &up = open(upd, list_frame, list, {done, active, rejected});
    answer(RC_OK);
    questions().clear();
    MethCtx m = ctx(upd, panel, " ", "CheckEoMassUpd");
    EXPECT_EQ(METH_CallInternal("CheckEoMassUpd", &m, 0), RC_OK);
    // One message for each refused order: the completed one is refused as a record, the active one
    // for a field on the panel. The second call below, without the active order, gives the record
    // message alone.
    EXPECT_EQ(codes(), (Rows{"W-0019-AUTH-NOAUTH-RECORD", "W-0018-AUTH-NOAUTH-FIELD"}));
    ASSERT_EQ(up.row_count, 1);
    EXPECT_EQ(up.row_ids[0], rejected);
    // The refused row ids are kept as a blank-separated list in selection order, ready for
    // RestoreParent.
    EXPECT_EQ(param(m, "DESEL_RECS"), std::to_string(done) + " " + std::to_string(active));
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_NE(questions()[0].find("2 order(s) stay out of the update. Update the other 1"), std::string::npos)
        << questions()[0];

    // Answered no: the update stops.
    answer(RC_FAILED);
    // The first check left one row selected, so the selection is built again by hand with one
    // refused and one accepted row.
    up.row_ids[0] = done;
    up.row_ids[1] = rejected;
    up.row_count = 2;
    EXPECT_EQ(METH_CallInternal("CheckEoMassUpd", &m, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"W-0019-AUTH-NOAUTH-RECORD"});

    // Given back: the refused rows are selected again and the frame closes.
    up.row_ids[0] = rejected;
    up.row_count = 1;
    MethCtx back = ctx(upd, panel, " ", "RestoreParent");
    const std::string ids = std::to_string(done) + " " + std::to_string(active);
    // Both ids are stored afresh, because the check just made had only the completed order to
    // refuse.
    ASSERT_EQ(DCOM_GEN_AnalizeParam(("DESEL_RECS=" + ids).c_str(), upd->cld, "PARAM"), RC_OK);
    EXPECT_EQ(METH_CallInternal("RestoreParent", &back, 0), RC_OK);
    ASSERT_EQ(up.row_count, 3);
    // The row still selected stays in front and the returned ones are appended, so the order
    // differs from the original done, active, rejected.
    EXPECT_EQ((std::vector<int32_t>{up.row_ids[0], up.row_ids[1], up.row_ids[2]}),
              (std::vector<int32_t>{rejected, done, active}));
    EXPECT_EQ(GEN_LastClose().frame, upd);
}

// The orders have the same status and author as the active one refused above; the panel differs,
// holding REMARKS in place of DESCRIPTION.
TEST_F(EoRunMethDb, AMassUpdateOfOnlyAFreeFieldRefusesNothing)
{
    as("bob");
    FrmFrame *list_frame = frame("EO_LIST_FRM");
    FrmObject *list = object(
        list_frame, "EO_LIST",
        {{"EO_ID", 30, "EO_ID", "EO"}, {"STATUS", 2, "STATUS", "EO", KDT_SHORT_TYPE}, {"AUTHOR", 20, "AUTHOR", "EO"}},
        "EO", 1);
    const int32_t a = add_row(list, {{"EO_ID", "E1"}, {"STATUS", "1"}, {"AUTHOR", "bob"}});
    const int32_t b = add_row(list, {{"EO_ID", "E2"}, {"STATUS", "1"}, {"AUTHOR", "bob"}});
    FrmFrame *upd = frame("EO_MASS_UPD");
    FrmObject *panel = object(upd, "EO_MASS_PNL", {{"REMARKS", 60, "REMARKS", "EO"}}, "EO", 0);
    set_panel(panel, "REMARKS", "Seen");
    MethCtx &up = open(upd, list_frame, list, {a, b});
    // The scripted answer is no, so a question asked by mistake would stop the update and show in
    // the return code as well as in questions().
    answer(RC_FAILED);
    questions().clear();
    MethCtx m = ctx(upd, panel, " ", "CheckEoMassUpd");
    EXPECT_EQ(METH_CallInternal("CheckEoMassUpd", &m, 0), RC_OK);
    EXPECT_EQ(up.row_count, 2);
    EXPECT_EQ(param(m, "DESEL_RECS"), "");
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoRunMethDb, UpdateAccessByAuthorTypeAndSupervisor)
{
    // The done value goes to the delete check alone. The two eve rows differ in nothing else: her
    // own order can be deleted with done 0 and not with 1, while root, type 6, may delete even
    // with 1. Type 5 gives cy the update of bob's order but not its deletion.
    struct Case {
        const char *user;
        short type;
        const char *author, *supervisor;
        short done;
        Rc update, remove;
    } cases[] = {
        {"bob", 1, "bob", "", 0, RC_OK, RC_OK},    {"cy", 5, "bob", "", 0, RC_OK, RC_FAILED},
        {"sue", 1, "bob", "sue", 0, RC_OK, RC_OK}, {"dora", 2, "bob", "", 0, RC_FAILED, RC_FAILED},
        {"root", 6, "bob", "", 1, RC_OK, RC_OK},   {"eve", 4, "eve", "", 1, RC_OK, RC_FAILED},
        {"eve", 4, "eve", "", 0, RC_OK, RC_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(Get_EO_authorization_Upd(c.user, c.type, c.author, c.supervisor), c.update);
        EXPECT_EQ(S_Get_EO_authorization_Del(c.done, c.user, c.type, c.author, c.supervisor), c.remove);
    }
}

// EO1 has R1's map; R2 is a second route with a step X.
class EoInstanceMethDb : public EoMethDb {
protected:
    void SetUp() override
    {
        EoMethDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make_map("R2");
        ArrayOwner l(lines("R2"));
        begin();
        // Step X goes between the begin and end steps of R2, so its presence in an order's copy
        // tells that the copy came from R2.
        ASSERT_EQ(insert_new_step("R2", nullptr, l.a, "iBEGIN", "iEND", "X"), RC_OK);
        commit();
    }
    // TABLES lists the order's tables separated by blanks; each then appears as an option of its
    // own, naming the route table it is filled from, such as EO_ROUTE from ROUTE.
    static constexpr const char *kTables = "TABLES=EO_ROUTE EO_ROUTE_LINE EO_ROUTE_STEP,EO_ROUTE=ROUTE,"
                                           "EO_ROUTE_LINE=ROUTE_LINE,EO_ROUTE_STEP=ROUTE_STEP";
    // The EO_ID is left out of the result, so the copies of two different orders of the same route
    // compare equal.
    Rows steps(const char *eo)
    {
        return sel(std::string("SELECT ROUTE_ID, STEP_ID FROM EO_ROUTE_STEP WHERE EO_ID='") + eo +
                   "' ORDER BY STEP_ID");
    }
    Rows routes() { return sel("SELECT EO_ID, ROUTE_ID FROM EO_ROUTE ORDER BY EO_ID"); }
};

TEST_F(EoInstanceMethDb, MakeInstanceRenewsTheMapOnlyWhenTheRouteChanged)
{
    FrmFrame *f = frame("EO_DETAILS");
    FrmObject *panel =
        object(f, "EO_DETAILS_PNL", {{"EO_ID", 30, "EO_ID", "EO"}, {"ROUTE_ID", 30, "ROUTE_ID", "EO"}}, "EO", 0);
    set_panel(panel, "EO_ID", "EO1");
    set_panel(panel, "ROUTE_ID", "R2");
    const Rows before = steps("EO1");
    ASSERT_FALSE(before.empty());

    // The old route given with trailing blanks is the same route: nothing done.
    std::string same =
        std::string("MODE=UPDATE,EO_ID=EO1,ROUTE_ID=R1,OLD_FC=R1  ,OLD_EO=EO1,PROJECT_ID=P1,CLOSE=0,") + kTables;
    MethCtx m = ctx(f, panel, same.c_str(), "MakeInstance");
    EXPECT_EQ(METH_CallInternal("MakeInstance", &m, 0), RC_OK);
    EXPECT_EQ(steps("EO1"), before);

    const std::string changed =
        std::string("MODE=UPDATE,EO_ID=EO1,ROUTE_ID=R2,OLD_FC=R1,OLD_EO=EO1,PROJECT_ID=P1,CLOSE=0,") + kTables;
    m.options = changed.c_str();
    // Emptied before the call, so that the null frame checked afterwards shows that with CLOSE=0
    // nothing was closed.
    GEN_LastClose() = {};
    EXPECT_EQ(METH_CallInternal("MakeInstance", &m, 0), RC_OK);
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(routes(), Rows{"EO1|R2"});
    Rows r2 = steps("EO1");
    for (const std::string &s : r2)
        EXPECT_EQ(s.substr(0, 3), "R2|") << s;
    // The loop above would also pass on an empty result; finding X proves that the new steps were
    // written.
    EXPECT_NE(std::find(r2.begin(), r2.end(), "R2|X"), r2.end());
    EXPECT_EQ(sel("SELECT ROUTE_ID FROM EO WHERE EO_ID='EO1'"), Rows{"R2"});
    EXPECT_EQ(GEN_LastClose().frame, nullptr);
    // Nothing else: without a MODE or an EO the method does nothing and succeeds.
    m.options = "EO_ID=EO1";
    EXPECT_EQ(METH_CallInternal("MakeInstance", &m, 0), RC_OK);
    EXPECT_EQ(routes(), Rows{"EO1|R2"});
}

// The three orders cover the possible starts: EO1 has a map of another route, E2 already has R2's,
// and E3 has no route at all.
TEST_F(EoInstanceMethDb, MassUpdateOfRoutesCopiesOnlyChangedMaps)
{
    rows({row("EO", {{"EO_ID", "E2"}, {"ROUTE_ID", "R2"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}}),
          row("EO", {{"EO_ID", "E3"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}})});
    make("E2", "R2");
    // E2's steps, made from R2 before the update, serve as the expected result for all three
    // orders.
    const Rows e2_before = steps("E2");
    FrmFrame *list_frame = frame("EO_LIST_FRM");
    FrmObject *list =
        object(list_frame, "EO_LIST", {{"EO_ID", 30, "EO_ID", "EO"}, {"ROUTE_ID", 30, "ROUTE_ID", "EO"}}, "EO", 1);
    const int32_t a = add_row(list, {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}});
    const int32_t b = add_row(list, {{"EO_ID", "E2"}, {"ROUTE_ID", "R2"}});
    const int32_t c = add_row(list, {{"EO_ID", "E3"}, {"ROUTE_ID", " "}});
    FrmFrame *upd = frame("EO_MASS_UPD");
    FrmObject *panel = object(upd, "EO_MASS_PNL",
                              {{"ROUTE_ID", 30, "ROUTE_ID", "EO"}, {"DESCRIPTION", 60, "DESCRIPTION", "EO"}}, "EO", 0);
    set_panel(panel, "ROUTE_ID", "R2");
    set_panel(panel, "DESCRIPTION", "Moved");
    (void)open(upd, list_frame, list, {a, b, c});
    const std::string options = std::string("CLOSE=0,") + kTables;
    MethCtx m = ctx(upd, panel, options.c_str(), "MassUpdateEo");
    begin();
    ASSERT_EQ(METH_CallInternal("MassUpdateEo", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(routes(), (Rows{"E2|R2", "E3|R2", "EO1|R2"}));
    EXPECT_EQ(steps("E2"), e2_before);
    EXPECT_EQ(steps("E3"), e2_before);
    EXPECT_EQ(steps("EO1"), e2_before);
    // The description reaches E2 as well, though its route stays the same.
    EXPECT_EQ(sel("SELECT EO_ID, ROUTE_ID, DESCRIPTION FROM EO ORDER BY EO_ID"),
              (Rows{"E2|R2|Moved", "E3|R2|Moved", "EO1|R2|Moved"}));
}

} // namespace
} // namespace wftest
