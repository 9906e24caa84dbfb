// eo_road_fill_dbtest.cpp - the small checks and fills of the order frames:
// values compared without trailing blanks, a panel filled from the object
// its options name (left as it was when there is none), a panel filled from
// an order's rejection, the opener's options passed on, the begin and end
// steps shown by their names.
#include <gtest/gtest.h>

#include "core/result.h"
#include "workflow/eo_methods/eo_access_meth.h"
#include "workflow/eo_methods/eo_response_meth.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

class EoRoadFillDb : public EoMethDb {
protected:
    // A frame opened from a parent frame with the options, and its panel of the class.
    FrmObject *panel(const char *cls, std::initializer_list<testframe::Column> cols, const char *opener = " ")
    {
        FrmFrame *parent = frame("PARENT_FRM");
        FrmFrame *f = frame("FILL_FRM");
        (void)open(f, parent, nullptr, {}, opener);
        return object(f, "FILL_PNL", cols, cls, 0);
    }
    static std::string shown(FrmObject *p, const char *field)
    {
        const auto *v = static_cast<const char *>(FRM_Pnl_GetValueByID(field, p));
        std::string s = v != nullptr ? v : "";
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};

TEST_F(EoRoadFillDb, ValuesAreComparedWithoutTrailingBlanks)
{
    const struct {
        const char *options;
        Rc rc;
    } cases[] = {{"EXPECTED=A  ,ACTUAL=A", RC_OK},
                 {"EXPECTED=A,ACTUAL=B", RC_FAILED},
                 {"EXPECTED=A,ACTUAL=a", RC_FAILED},
                 {"EXPECTED=A", RC_NOT_FOUND}};
    FrmFrame *f = frame("CHECK_FRM");
    for (const auto &c : cases) {
        MethCtx m = ctx(f, nullptr, c.options, "CheckValue");
        EXPECT_EQ(METH_CallInternal("CheckValue", &m, 0), c.rc) << c.options;
    }
    // A refresh needs a frame object.
    MethCtx r = ctx(f, nullptr, " ", "RefreshFrame");
    EXPECT_EQ(METH_CallInternal("RefreshFrame", &r, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoRoadFillDb, APanelIsFilledFromTheObjectItsOptionsName)
{
    const auto cols = {testframe::Column{"EO_ID", 30, "EO_ID", "EO"},
                       testframe::Column{"PROJECT_ID", 30, "PROJECT_ID", "EO"},
                       testframe::Column{"ROUTE_ID", 30, "ROUTE_ID", "EO"}};
    FrmObject *p = panel("EO", cols);
    MethCtx m = ctx(p->frame, p, "FIELDS=EO_ID,EO_ID=EO1", "FillFromParam");
    EXPECT_EQ(METH_CallInternal("FillFromParam", &m, 0), RC_OK);
    EXPECT_EQ(shown(p, "PROJECT_ID"), "P1");
    EXPECT_EQ(shown(p, "ROUTE_ID"), "R1");

    // No such order: the panel stays as it was, and the method succeeds.
    set_panel(p, "PROJECT_ID", "KEEP");
    MethCtx none = ctx(p->frame, p, "FIELDS=EO_ID,EO_ID=NONE", "FillFromParam");
    EXPECT_EQ(METH_CallInternal("FillFromParam", &none, 0), RC_OK);
    EXPECT_EQ(shown(p, "PROJECT_ID"), "KEEP");
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoRoadFillDb, TheRejectionOfAnOrderFillsItsDetails)
{
    // X1 is the exception order of EO1, whose step A was rejected.
    rows({row("EO",
              {{"EO_ID", "X1"},
               {"ROUTE_ID", "REJECT"},
               {"STATUS", "0"},
               {"EXCEPTION", "1"},
               {"EXCEPTION_EO", "EO1"},
               {"PROJECT_ID", "P1"}})});
    exec("UPDATE EO_ROUTE_STEP SET RESPONSE=3 WHERE EO_ID='EO1' AND STEP_ID='A'");
    FrmObject *order = panel("EO", {{"EXCEPTION_EO", 30, "EXCEPTION_EO", "EO"}});
    MethCtx m = ctx(order->frame, order, "FIELDS=EO_ID,EO_ID=X1", "FillFromReject");
    EXPECT_EQ(METH_CallInternal("FillFromReject", &m, 0), RC_OK);
    EXPECT_EQ(shown(order, "EXCEPTION_EO"), "EO1");

    FrmObject *step =
        panel("EO_ROUTE_STEP", {{"EO_ID", 30, "EO_ID", "EO_ROUTE_STEP"}, {"STEP_ID", 15, "STEP_ID", "EO_ROUTE_STEP"}});
    MethCtx s = ctx(step->frame, step, "FIELDS=EO_ID,EO_ID=X1", "FillFromReject");
    EXPECT_EQ(METH_CallInternal("FillFromReject", &s, 0), RC_OK);
    EXPECT_EQ(shown(step, "EO_ID"), "EO1");
    EXPECT_EQ(shown(step, "STEP_ID"), "A");

    // An order that is no exception order leaves the panel as it was.
    FrmObject *plain = panel("EO_ROUTE_STEP", {{"STEP_ID", 15, "STEP_ID", "EO_ROUTE_STEP"}});
    set_panel(plain, "STEP_ID", "KEEP");
    MethCtx n = ctx(plain->frame, plain, "FIELDS=EO_ID,EO_ID=EO1", "FillFromReject");
    EXPECT_EQ(METH_CallInternal("FillFromReject", &n, 0), RC_OK);
    EXPECT_EQ(shown(plain, "STEP_ID"), "KEEP");
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoRoadFillDb, TheOpenersOptionsArePassedOn)
{
    FrmObject *p = panel("EO", {{"EO_ID", 30, "EO_ID", "EO"}}, "EO_ID=EO1,STEP_ID=A");
    MethCtx m = ctx(p->frame, p, " ", "ParentOpt");
    EXPECT_EQ(METH_CallInternal("ParentOpt", &m, 0), RC_OK);
    EXPECT_EQ(param(m, "EO_ID"), "EO1");
    EXPECT_EQ(param(m, "STEP_ID"), "A");
}

TEST_F(EoRoadFillDb, TheBeginAndEndStepsShowTheirNames)
{
    FrmFrame *f = frame("HISTORY_FRM");
    FrmObject *list = object(f, "HIST_LIST", {{"STEP_ID", 15, "STEP_ID", "EO_HISTORY"}}, "EO_HISTORY", 1);
    for (const char *s : {"step_BEGIN", "A", "step_END"})
        (void)add_row(list, {{"STEP_ID", s}});
    MethCtx m = ctx(f, list, "UPD_FIELD=STEP_ID", "WRKFSetStepText");
    EXPECT_EQ(METH_CallInternal("WRKFSetStepText", &m, 0), RC_OK);
    Rows shown_steps;
    for (int32_t r = 0; r < 3; ++r) {
        const auto *v = static_cast<const char *>(FRM_Fro_GetValueByID(list, "STEP_ID", r));
        std::string s = v != nullptr ? v : "";
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        shown_steps.push_back(s);
    }
    EXPECT_EQ(shown_steps, (Rows{"BEGIN", "A", "END"}));
    // Nothing of it reached the database.
    EXPECT_EQ(sel("SELECT COUNT(*) FROM EO_HISTORY"), Rows{"0"});
}

} // namespace
} // namespace wftest
