// eo_road_progress_dbtest.cpp - the route-map actions on an order's current
// steps: the map redrawn with its current steps (a thread waiting before the
// join marked at the join), and the threads into a join restarted (only the
// one that stands finished at its step; none: a rollback).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/result.h"
#include "workflow/eo_methods/eo_progress_meth.h"
#include "workflow/layout/graph_select.h"
#include "workflow/tests/scripted_selection.h"
#include "workflow/map/graph_view.h"
#include "workflow/map/map_read.h"
#include "workflow/tests/eo_meth_fixture.h"

namespace wftest {
namespace {

using Rows = std::vector<std::string>;

int g_drawn = 0;
Rows g_arrows;

const GraphViewSink kView{[](FrmFrame *, FrmObject *, const GraphModel &) -> Rc {
                              ++g_drawn;
                              return RC_OK;
                          },
                          [](FrmFrame *, FrmObject *, const std::vector<std::string> &steps, int) -> Rc {
                              g_arrows = steps;
                              return RC_OK;
                          }};

class EoRoadProgressDb : public EoMethDb {
protected:
    void SetUp() override
    {
        EoMethDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_node = g_from = "";
        g_to = "step_END";
        g_drawn = 0;
        g_arrows.clear();
        GUI_Graph_SetSelectionSource(&kScriptedSelection);
        GUI_Graph_SetView(&kView);
        exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
        map_ = frame("ROUTE_MAP_FRM");
        ASSERT_EQ(Put_flowchart_id_in_frame("R1", "EO1", map_), RC_OK);
    }
    void TearDown() override
    {
        if (graph_ != nullptr)
            graph_->widget = nullptr;
        GUI_Graph_SetSelectionSource(nullptr);
        GUI_Graph_SetView(nullptr);
        EoMethDb::TearDown();
    }
    void clear_packets()
    {
        if (sel("SELECT COUNT(*) FROM EO_RT_CUR_STP") != Rows{"0"})
            exec("DELETE FROM EO_RT_CUR_STP");
    }
    // The map's widget object: drawn into through the registered view, never
    // touched as a window.
    FrmObject *graph()
    {
        static int stand_in = 0;
        graph_ = object(map_, "GRAPH_PANEL", {{"STEP_ID", 15, "STEP_ID", "ROUTE_LINE"}}, "ROUTE", 0);
        graph_->widget = &stand_in;
        return graph_;
    }
    FrmFrame *map_ = nullptr;
    FrmObject *graph_ = nullptr;
};

TEST_F(EoRoadProgressDb, TheMapIsRedrawnWithItsCurrentSteps)
{
    // A packet at A, and one at the event where the fork's thread waits for the join.
    packet("A", 1);
    packet(e1_, 1);
    MethCtx m = ctx(map_, graph(), " ", "RedrawGraph");
    EXPECT_EQ(METH_CallInternal("RedrawGraph", &m, 0), RC_OK);
    EXPECT_EQ(g_drawn, 1);
    std::sort(g_arrows.begin(), g_arrows.end());
    EXPECT_EQ(g_arrows, (Rows{"A", join_}));

    // Without packets the map is drawn and no arrow is put: still 1.
    clear_packets();
    g_arrows = {"old"};
    EXPECT_EQ(METH_CallInternal("RedrawGraph", &m, 0), RC_OK);
    EXPECT_EQ(g_drawn, 2);
    EXPECT_EQ(g_arrows, Rows{"old"});

    // A frame that shows no map draws nothing.
    FrmFrame *other = frame("OTHER_FRM");
    MethCtx o = ctx(other, nullptr, " ", "RedrawGraph");
    EXPECT_EQ(METH_CallInternal("RedrawGraph", &o, 0), RC_FAILED);
    EXPECT_EQ(g_drawn, 2);
    EXPECT_EQ(codes(), Rows{});
}

TEST_F(EoRoadProgressDb, TheThreadsIntoAJoinRestartWhereTheyStandFinished)
{
    struct Case {
        const char *what;
        std::string node, line;
        int e1, e2; // PSTATE of the packets at the join's two predecessors (-1: none)
        Rc rc;
        Rows packets_after; // the predecessors' PSTATE afterwards, e1 then e2
        Rows codes;
    };
    const Case cases[] = {
        {"not a join", "A", "", 1, 1, RC_OK, {"1", "1"}, {}},
        {"a line", "", "A", 1, 1, RC_OK, {"1", "1"}, {}},
        {"nothing selected", "", "", 1, 1, RC_FAILED, {"1", "1"}, {"W-0505-WRKF-NO_SELECTION"}},
        {"one thread finished", join_, "", 1, 0, RC_OK, {"0", "0"}, {}},
        {"both finished", join_, "", 1, 1, RC_OK, {"0", "0"}, {}},
        {"none finished", join_, "", 0, -1, RC_FAILED, {"0"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_packets();
        if (c.e1 >= 0)
            packet(e1_, c.e1);
        if (c.e2 >= 0)
            packet(e2_, c.e2);
        g_node = c.node;
        g_from = c.line;
        MethCtx m = ctx(map_, nullptr, " ", "RedoPrevJoinStp");
        begin();
        EXPECT_EQ(METH_CallInternal("RedoPrevJoinStp", &m, 0), c.rc);
        Rows after;
        for (const std::string &s : {e1_, e2_})
            for (const std::string &p :
                 sel("SELECT PSTATE FROM EO_RT_CUR_STP WHERE EO_ID='EO1' AND STEP_ID='" + s + "'"))
                after.push_back(p);
        EXPECT_EQ(after, c.packets_after);
        EXPECT_EQ(codes(), c.codes);
    }
}

} // namespace
} // namespace wftest
