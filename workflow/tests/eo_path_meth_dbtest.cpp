// eo_path_meth_dbtest.cpp - an order driven through its methods as the step
// frames run them: initiated from its list and its panel, a rejected
// document rejects it, it is cleaned back to a chosen step, rejected again
// and finally; and the naming of an exception order.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/result.h"
#include "methods/select/sellist.h"
#include "workflow/eo_methods/eo_instance_meth.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/eo_methods/eo_progress_meth.h"
#include "workflow/eo_methods/eo_response_meth.h"
#include "workflow/eo_methods/eo_run_meth.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

// The choose-from-list dialog answered with its first offered row.
Array *first_offered(const char *, const char *, int32_t, Array *preset, MDscEl *, MDscEl *, MDscEl *, const char *,
                     short, const char *, const char *, const char *, MethCtx *, short, short *result)
{
    *result = 1;
    // With nothing offered there is no row to choose, so no array goes back even though *result is
    // already 1.
    if (preset == nullptr || preset->row_count == 0)
        return nullptr;
    // The trimming works on a copy, so the preset of the calling method keeps its rows. Rows go
    // from the end: of three offered rows, index 2 is deleted, then index 1, and the first one is
    // left.
    Array *out = ArrayCopy(preset, 1);
    while (out != nullptr && out->row_count > 1)
        (void)ArrayDeleteN(out, out->row_count - 1);
    return out;
}

// Keeps the dialog handler that was in place before the test, so that a test may put its own into
// sel_dialog().
class EoPathMethDb : public EoMethDb {
protected:
    void SetUp() override
    {
        EoMethDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        saved_dialog_ = sel_dialog();
    }
    void TearDown() override
    {
        // sel_dialog() outlives the test object, so without this the next test would still get
        // first_offered.
        sel_dialog() = saved_dialog_;
        EoMethDb::TearDown();
    }
    SelDialog saved_dialog_ = nullptr;
};

// FIELDS names the options that form the key, separated by blanks because the comma already
// separates the options. Their values follow as options of the same names.
constexpr const char *kStepKey = "FIELDS=EO_ID ROUTE_ID STEP_ID,EO_ID=EO1,ROUTE_ID=R1,STEP_ID=C";

TEST_F(EoPathMethDb, ARejectedDocumentRejectsTheOrderWhichIsCleanedBackAndFinallyRejected)
{
    // The order starts active (status 1). The responsible user cy comes back below as REJECT_TO.
    exec("UPDATE EO SET STATUS=1, RESPONSIBLE='cy' WHERE EO_ID='EO1'");
    packet("C", 1);
    rows({row("EO_RT_STP_DOC",
              {{"EO_ID", "EO1"},
               {"ROUTE_ID", "R1"},
               {"STEP_ID", "C"},
               {"DOC_KEY", "D1"},
               {"REVISION", "A"},
               {"RESPONSE", "3"}})});
    FrmFrame *f = frame("EO_REJECT_FRM");
    FrmObject *panel = object(f, "REJ_PNL", {{"RESTART", 15}}, "", 0);

    // The step holds a rejected document, none answered 6.
    std::string opts = std::string("CLASS=EO_RT_STP_DOC,RESPONSE=3,") + kStepKey;
    // One context serves the whole test and only its options change between calls. It holds a bare
    // pointer, so each options string must live until the call that uses it has returned.
    MethCtx m = ctx(f, panel, opts.c_str(), "CheckResponse");
    EXPECT_EQ(METH_CallInternal("CheckResponse", &m, 0), RC_OK);
    opts = std::string("CLASS=EO_RT_STP_DOC,RESPONSE=6,") + kStepKey;
    // Assigning to opts may have moved its buffer, so the pointer is taken again.
    m.options = opts.c_str();
    EXPECT_EQ(METH_CallInternal("CheckResponse", &m, 0), RC_FAILED);
    m.options = "RESPONSE=6";
    EXPECT_EQ(METH_CallInternal("CheckResponse", &m, 0), RC_FAILED);
    // Only the call without class and key leaves a message. The search for response 6 before it
    // failed silently, or its code would be in this list too.
    EXPECT_EQ(codes(), Rows{"E-0353-COMM-INVLD_OPTN"});

    m.options = kStepKey;
    // The rejection and its users are written in one transaction, committed together.
    begin();
    ASSERT_EQ(METH_CallInternal("RejectThreads", &m, 0), RC_OK);
    m.options = "EO_ID=EO1,REJECT_BY=bob";
    ASSERT_EQ(METH_CallInternal("UpdRejUsers", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(eo_status(), "3");
    // bob is the REJECT_BY option, cy the RESPONSIBLE set on the order at the start.
    EXPECT_EQ(sel("SELECT REJECT_BY, REJECT_TO FROM EO WHERE EO_ID='EO1'"), Rows{"bob|cy"});
    // DISTINCT folds equal values, so a single "3" means that no current step of the order kept
    // another status.
    EXPECT_EQ(sel("SELECT DISTINCT STATUS FROM EO_RT_CUR_STP WHERE EO_ID='EO1'"), Rows{"3"});

    // The restart step chosen from the offered ones.
    sel_dialog() = first_offered;
    // FLD and FRO name the field and the panel that receive the chosen step.
    m.options = "EO_ID=EO1,STEP_ID=C,ROUTE_ID=R1,FLD=RESTART,FRO=REJ_PNL";
    ASSERT_EQ(METH_CallInternal("SlctFromSteps", &m, 0), RC_OK);
    const auto *chosen = static_cast<const char *>(FRM_Pnl_GetValueByID("RESTART", panel));
    ASSERT_NE(chosen, nullptr);
    // A trimmed copy, because the value is pasted into an options string and an SQL condition
    // below.
    const std::string restart = wf::trim(chosen);
    ASSERT_FALSE(restart.empty());
    // RJCT_STEP is the step that was rejected, STEP_ID the one the order goes back to.
    const std::string clean = "FIELDS=EO_ID ROUTE_ID,EO_ID=EO1,ROUTE_ID=R1,RJCT_STEP=C,STEP_ID=" + restart;
    m.options = clean.c_str();
    begin();
    ASSERT_EQ(METH_CallInternal("CleanWF", &m, 0), RC_OK);
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(eo_status(), "1");
    // Exactly one row: 0 would mean that the step was not started again, 2 that it was started
    // twice.
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_RT_CUR_STP WHERE EO_ID='EO1' AND STEP_ID='" + restart +
                  "' AND STATUS=1 AND PSTATE=0"),
              Rows{"1"});

    // No step chosen: E-2012, nothing cleaned.
    m.options = "FIELDS=EO_ID ROUTE_ID,EO_ID=EO1,ROUTE_ID=R1,RJCT_STEP=C,STEP_ID= ";
    begin();
    EXPECT_EQ(METH_CallInternal("CleanWF", &m, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-2012-WF-STEP"});

    // Rejected again, then finally.
    m.options = kStepKey;
    // Cleaning made the order active again, so the same rejection is accepted a second time.
    // FinalReject then ends at status 6, not at the 3 of a plain rejection, and no packet remains.
    begin();
    ASSERT_EQ(METH_CallInternal("RejectThreads", &m, 0), RC_OK);
    m.options = "FIELDS=EO_ID,EO_ID=EO1";
    ASSERT_EQ(METH_CallInternal("FinalReject", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(eo_status(), "6");
    EXPECT_EQ(packets(), Rows{});
}

TEST_F(EoPathMethDb, NothingJustifiesARejectionWithoutARejectedObject)
{
    exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
    packet("C", 1);
    FrmFrame *f = frame("EO_REJECT_FRM");
    // No EO_RT_STP_DOC row with response 3 is added here, unlike in the test above. The context
    // has no frame object either, so the method has its options alone to go by.
    MethCtx m = ctx(f, nullptr, kStepKey, "RejectThreads");
    begin();
    EXPECT_EQ(METH_CallInternal("RejectThreads", &m, 0), RC_FAILED);
    // An exception order asked for: status 5; NO_CHANGE only tests.
    const std::string exception = std::string(kStepKey) + ",EXPTN_EO,NO_CHANGE";
    // EXPTN_EO and NO_CHANGE are options without a value. With both, the call succeeds and the
    // order keeps status 1.
    m.options = exception.c_str();
    EXPECT_EQ(METH_CallInternal("RejectThreads", &m, 0), RC_OK);
    EXPECT_EQ(eo_status(), "1");
    const std::string to_exception = std::string(kStepKey) + ",EXPTN_EO";
    m.options = to_exception.c_str();
    EXPECT_EQ(METH_CallInternal("RejectThreads", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(eo_status(), "5");
    // The codes are read only here, so this also covers the refused first call: it fails without a
    // message.
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoPathMethDb, AnExceptionOrderIsNamedForTheRejectRoute)
{
    // The site's key mask of exception orders.
    exec(testrows::insert_row("ZZ_MASK",
                              {{"ZZ_ID", "901"},
                               {"DB_ZZ_ID", "1"},
                               {"MASK_ID", "EO_EXCEPT"},
                               {"DEFAULT_SIGN", "1"},
                               {"READY_FLAG", "1"},
                               {"CLASS_NAME", "EO"},
                               {"PRIMARY_SIGN", "0"},
                               {"KEY_NAME", "EXCEPTION_EO"},
                               {"KEY_LENGTH", "30"},
                               {"MASK", "EX-?????"},
                               {"ALP_MASK", "0..9"},
                               {"MIN_MASK", " "},
                               {"MAX_MASK", " "},
                               {"USER_MAX_MASK", " "},
                               {"CURRENT_KEY", " "},
                               {"REF_MASK_ID", " "}}));
    FrmFrame *f = frame("EO_REJECT_FRM");
    MethCtx m = ctx(f, nullptr, " ", "NameExceptionEO");
    begin();
    ASSERT_EQ(METH_CallInternal("NameExceptionEO", &m, 0), RC_OK);
    commit();
    // The method leaves its results in the client data of the frame, which the context shares, and
    // param reads them from there.
    const std::string eox = param(m, "EOX");
    EXPECT_EQ(eox.rfind("EX-", 0), 0u) << eox;
    EXPECT_EQ(param(m, "ROUTEX"), "REJECT");
    EXPECT_EQ(param(m, "STEPX"), "USER");
    // Inserting it without EOX: one E-0129 naming EOX.
    FrmFrame *g = frame("EO_REJECT2_FRM");
    // A second frame has client data of its own. On the first one the EOX just made would still be
    // there and the option would not be missing.
    MethCtx ins = ctx(g, nullptr, "FIELDS=EO_ID,EO_ID=EO1,PROJECT_ID=P1", "InsExcptionEO");
    EXPECT_EQ(METH_CallInternal("InsertExcptionEO", &ins, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-0129-COMM-WRONG_METH_OPTION"});
}

TEST_F(EoPathMethDb, InitiatedFromItsListOrItsPanel)
{
    rows({row("EO", {{"EO_ID", "EO2"}, {"ROUTE_ID", "R1"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}})});
    make("EO2");
    FrmFrame *lf = frame("EO_LIST_FRM");
    FrmObject *list = object(lf, "EO_LIST",
                             {{"EO_ID", 30, "EO_ID", "EO"},
                              {"ROUTE_ID", 30, "ROUTE_ID", "EO"},
                              {"STATUS", 2, "STATUS", "EO", KDT_SHORT_TYPE}},
                             "EO", 1);
    // Row 0 is marked, row 1 is not. add_row gives back row ids, which the contexts use, while the
    // marks and status_shown take row indexes.
    const int32_t active = add_row(list, {{"EO_ID", "EO3"}, {"ROUTE_ID", "R1"}, {"STATUS", "1"}});
    const int32_t fresh = add_row(list, {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STATUS", "0"}}, false);
    auto status_shown = [&](int32_t row) {
        MDscOwner r;
        EXPECT_EQ(FRM_MDscCopyClFromRow(r.out(), MDSC_NAMES_EACH, nullptr, list, "", 0, row), RC_OK);
        return eo_meth::text(r.d, "STATUS");
    };
    // By row: the first marked row is an active order.
    int32_t ids[1] = {active};
    // The context points at the local array ids, so changing ids[0] later is enough to aim it at
    // another order.
    MethCtx m = ctx(lf, list, " ", "InitiateEO");
    m.row_ids = ids;
    m.row_count = 1;
    m.position = 0;
    begin();
    EXPECT_EQ(METH_CallInternal("InitiateEO", &m, 0), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(codes(), Rows{"E-2022-WF-UNDEFINE"});

    (void)FRM_SetRowMark(list, 0, 1, 0);
    (void)FRM_SetRowMark(list, 1, 1, 1);
    ids[0] = fresh;
    begin();
    ASSERT_EQ(METH_CallInternal("InitiateEO", &m, 0), RC_OK);
    commit();
    EXPECT_EQ(eo_status("EO1"), "1");
    // The list is not loaded again, so the method itself must have changed the shown status.
    EXPECT_EQ(status_shown(1), "1");

    // From the order's panel: the list it was opened from shows the status.
    add_row(list, {{"EO_ID", "EO2"}, {"ROUTE_ID", "R1"}, {"STATUS", "0"}}, false);
    FrmFrame *df = frame("EO_DETAILS");
    FrmObject *panel = object(df, "EO_DETAILS_PNL", {{"EO_ID", 30, "EO_ID", "EO"}}, "EO", 0);
    (void)open(df, lf, list, {fresh});
    // The opener's selected row is EO1, but the options name EO2, and it is the row of EO2 (index
    // 2) that must show the new status.
    MethCtx p = ctx(df, panel, "EO_ID=EO2,ROUTE_ID=R1,CLOSE=0", "InitiateEO");
    begin();
    ASSERT_EQ(METH_CallInternal("InitiateEO", &p, 0), RC_OK);
    commit();
    EXPECT_EQ(eo_status("EO2"), "1");
    EXPECT_EQ(status_shown(2), "1");
    EXPECT_EQ(codes(), Rows{});
}

} // namespace
} // namespace wftest
