// eo_step_meth_dbtest.cpp - the step-settings frame saved: a user step made
// a tool step, mandatory fields of a template and of an order's map, and a
// mass-change step whose change another open order holds.
#include <gtest/gtest.h>

#include "core/result.h"
#include "workflow/eo_methods/eo_step_meth.h"
#include "workflow/map/map_read.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;
using Col = testframe::Column;

// Builds the two frames that a GRAPHSetStep call works with: a map frame holding the route and,
// for an order's copy, its EO id, and a settings frame opened from it. Each test then puts a panel
// on the settings frame and passes both through a method context.
class EoStepMethDb : public EoMethDb {
protected:
    // The map frame of the route (or the order's copy) and the settings
    // frame opened from it.
    FrmFrame *settings(const char *eo)
    {
        // The ids must be in the map frame before the settings frame is opened from it. A null eo
        // stands for the template's map.
        map_ = frame("ROUTE_MAP_FRM");
        EXPECT_EQ(Put_flowchart_id_in_frame("R1", eo, map_), RC_OK);
        FrmFrame *f = frame("STEP_SETTINGS", 4);
        (void)open(f, map_, nullptr, {});
        return f;
    }
    FrmFrame *map_ = nullptr;
};

// One call has to change three tables: step A leaves RT_USR_STP, where N's row must survive, its
// type in ROUTE_STEP reads 5, and RT_TOOL_STP gets a row with the panel's key.
TEST_F(EoStepMethDb, AUserStepMadeAToolStepLosesItsUserRow)
{
    FrmFrame *f = settings(nullptr);
    FrmObject *panel = object(f, "TOOL_PNL", {{"TOOL_KEY", 15, "TOOL_KEY", "RT_TOOL_STP"}}, "RT_TOOL_STP", 0);
    set_panel(panel, "TOOL_KEY", "WkFl_CheckIn");
    MethCtx m = ctx(f, panel, "STEP_ID=A,STEP_TYPE=TOOL", "GRAPHSetStep");
    ASSERT_EQ(METH_CallInternal("GRAPHSetStep", &m, 0), RC_OK);
    EXPECT_EQ(codes(), Rows{});
    EXPECT_EQ(sel("SELECT STEP_ID FROM RT_USR_STP WHERE ROUTE_ID='R1' ORDER BY STEP_ID"), Rows{"N"});
    EXPECT_EQ(sel("SELECT STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='R1' AND STEP_ID='A'"), Rows{"5"});
    EXPECT_EQ(sel("SELECT TOOL_KEY FROM RT_TOOL_STP WHERE ROUTE_ID='R1' AND STEP_ID='A'"), Rows{"WkFl_CheckIn"});
}

TEST_F(EoStepMethDb, AnEmptyMandatoryFieldPassesInATemplateOnly)
{
    // The passes write to different tables, RT_USR_STP for the null eo and EO_RT_USR_STP for EO1,
    // so the first cannot spoil the row the second starts from.
    for (const char *eo : {static_cast<const char *>(nullptr), "EO1"}) {
        SCOPED_TRACE(eo != nullptr ? eo : "template");
        const char *cls = eo != nullptr ? "EO_RT_USR_STP" : "RT_USR_STP";
        FrmFrame *f = settings(eo);
        FrmObject *panel =
            object(f, "USER_PNL", {{"USER_NAME", 20, "USER_NAME", cls}, {"ACTIVITY_DESCR", 60, "ACTIVITY_DESCR", cls}},
                   cls, 0);
        // A single blank counts as empty for MANDATORY_FIELDS. Where it is accepted the column
        // reads back as empty text, hence "|Check it".
        set_panel(panel, "USER_NAME", " ");
        set_panel(panel, "ACTIVITY_DESCR", "Check it");
        MethCtx m = ctx(f, panel, "STEP_ID=A,STEP_TYPE=USER,MANDATORY_FIELDS=USER_NAME", "GRAPHSetStep");
        const std::string table = cls;
        const std::string where = eo != nullptr ? " AND EO_ID='EO1'" : "";
        if (eo == nullptr) {
            EXPECT_EQ(METH_CallInternal("GRAPHSetStep", &m, 0), RC_OK);
            EXPECT_EQ(codes(), Rows{});
            EXPECT_EQ(sel("SELECT USER_NAME, ACTIVITY_DESCR FROM " + table + " WHERE STEP_ID='A'" + where),
                      Rows{"|Check it"});
        } else {
            EXPECT_EQ(METH_CallInternal("GRAPHSetStep", &m, 0), RC_FAILED);
            EXPECT_EQ(codes(), Rows{"S-0411-TRANS-MNDT_FLD_IS_EMPTY"});
            // "bob|" is the row as it was before the call: the refusal also holds back the
            // description, although that field was filled.
            EXPECT_EQ(sel("SELECT USER_NAME, ACTIVITY_DESCR FROM " + table + " WHERE STEP_ID='A'" + where),
                      Rows{"bob|"});
        }
    }
}

TEST_F(EoStepMethDb, AMassChangeHeldByAnotherOpenOrderIsRefused)
{
    // EO2 has the same route and already holds MC1 as parameter 6 of step C. This is the value
    // that EO1 asks for below.
    rows({row("EO", {{"EO_ID", "EO2"}, {"ROUTE_ID", "R1"}, {"STATUS", "1"}, {"PROJECT_ID", "P1"}}),
          row("EO_RT_TOOL_PRM",
              {{"EO_ID", "EO2"},
               {"ROUTE_ID", "R1"},
               {"STEP_ID", "C"},
               {"TOOL_KEY", "WkFl_TOP_ToVESK"},
               {"PRM_IDX", "6"},
               {"PRM_VALUE", "MC1"}})});
    FrmFrame *f = settings("EO1");
    FrmObject *panel = object(f, "TOOL_PNL", {{"TOOL_KEY", 15, "TOOL_KEY", "EO_RT_TOOL_STP"}}, "EO_RT_TOOL_STP", 0);
    set_panel(panel, "TOOL_KEY", "WkFl_TOP_ToVESK");
    FrmObject *params =
        object(f, "PARAMS_TOOL",
               {{"PRM_IDX", 32, "PRM_IDX", "EO_RT_TOOL_PRM"}, {"PRM_VALUE", 60, "PRM_VALUE", "EO_RT_TOOL_PRM"}},
               "EO_RT_TOOL_PRM", 1);
    // Only row 6 carries MC1, under the same PRM_IDX as in EO2; rows 1 to 5 get an "x" that
    // matches nothing there.
    for (int i = 1; i <= 6; ++i) {
        const std::string idx = std::to_string(i);
        (void)add_row(params, {{"PRM_IDX", idx.c_str()}, {"PRM_VALUE", i == 6 ? "MC1" : "x"}}, false);
    }
    MethCtx m = ctx(f, panel, "STEP_ID=C,STEP_TYPE=TOOL", "GRAPHSetStep");
    EXPECT_EQ(METH_CallInternal("GRAPHSetStep", &m, 0), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-9190-EO-TO-TOP"});
    // The refusal comes before anything is stored: the old tool key stays and EO1 gets no
    // parameter rows, not even the five harmless ones.
    EXPECT_EQ(sel("SELECT TOOL_KEY FROM EO_RT_TOOL_STP WHERE EO_ID='EO1' AND STEP_ID='C'"), Rows{"WkFl_ExtrToVESK"});
    EXPECT_EQ(sel("SELECT PRM_VALUE FROM EO_RT_TOOL_PRM WHERE EO_ID='EO1'"), Rows{});
}

} // namespace
} // namespace wftest
