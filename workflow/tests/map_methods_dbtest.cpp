// map_methods_dbtest.cpp - the methods of the route-map frame without a
// window: a frame record with the map's client data, the widget's selection
// given by a stand-in reader, questions answered by a hook. Each edit must
// end its own transaction and change the tables only when it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "gui/frm_load.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "workflow/layout/graph_select.h"
#include "workflow/tests/scripted_selection.h"
#include "workflow/map/graph_view.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_methods.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {
namespace {

std::deque<Rc> g_answers;

class MapMethodsDb : public WfDb {
protected:
    void SetUp() override
    {
        WfDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(WRKF_RegisterMapMethods(), RC_OK);
        g_node = g_from = g_to = "";
        g_answers.clear();
        display_qst_int = [](const MessLine *, int) {
            const Rc a = g_answers.empty() ? RC_FAILED : g_answers.front();
            if (!g_answers.empty())
                g_answers.pop_front();
            return a;
        };
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "ROUTE_MAP_FRM");
        frame_->cld = SetCreate("CLD");
        ctx_.frame = frame_;
        ctx_.cld = frame_->cld;
        ctx_.options = "";
    }
    void TearDown() override
    {
        GUI_Graph_SetSelectionSource(nullptr);
        display_qst_int = nullptr;
        if (frame_ != nullptr) {
            SetFree(frame_->cld, 1);
            frame_->cld = nullptr;
            (void)FRM_Free(0, frame_, 1);
        }
        WfDb::TearDown();
    }

    // R1: steps A, B, C on the main thread, a thread N forked after A and
    // joined before C; the frame shows it.
    void fork_and_join()
    {
        make_map("R1");
        ArrayOwner l(lines("R1"));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "A"), RC_OK);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, instr("A", l.a).c_str(), "iEND", "B"), RC_OK);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, instr("B", l.a).c_str(), "iEND", "C"), RC_OK);
        ASSERT_EQ(add_new_thread("R1", nullptr, l.a, instr("A", l.a).c_str(), instr("B", l.a).c_str(), "N"), RC_OK);
        std::string end = instr("N", l.a);
        while (IntCheckEnd(l.a, wf::next_of(l.a, end).c_str()) != 1)
            end = wf::next_of(l.a, end);
        ASSERT_EQ(insert_join("R1", nullptr, l.a, instr("C", l.a).c_str(), end.c_str()), RC_OK);
        commit();
        ASSERT_EQ(Put_flowchart_id_in_frame("R1", nullptr, frame_), RC_OK);
        codes().clear();
    }
    std::string instr(const char *step, Array *l)
    {
        const char *v = Get_FldFromArr(l, wf::kInstr, wf::kStep, step);
        return v ? v : "";
    }
    std::vector<std::string> steps()
    {
        std::vector<std::string> r = testrows::select_rows("SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID='R1'");
        std::sort(r.begin(), r.end());
        return r;
    }
    Rc call(const char *method, const char *options)
    {
        ctx_.options = options;
        return METH_CallInternal(method, &ctx_, 0);
    }

    FrmFrame *frame_ = nullptr;
    MethCtx ctx_{};
};

TEST_F(MapMethodsDb, ANewMapNeedsItsRouteAndIsCommitted)
{
    EXPECT_EQ(call("GRAPHNewMap", ""), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"});
    EXPECT_EQ(call("GRAPHNewMap", "ROUTE_ID=R1"), RC_OK);
    EXPECT_EQ(FSQL_GetTransState(), TRANS_IDLE);
    EXPECT_EQ(map_text("R1"), "step_BEGIN>step_END");
}

TEST_F(MapMethodsDb, AddStepRefusesWhatIsNoLineAndInsertsOnlyAFreshName)
{
    fork_and_join();
    const std::vector<std::string> before = steps();
    struct Case {
        const char *options;
        const char *node;
        const char *code;
    };
    const Case cases[] = {
        {"FRAME=STEP_NAME_FRM,ADD_TYPE=OTHER", "", "E-0129-COMM-WRONG_METH_OPTION"},
        {"FRAME=STEP_NAME_FRM,ADD_TYPE=ADD_STEP", "", "W-0505-WRKF-NO_SELECTION"}, // no widget: nothing selected
        {"FRAME=STEP_NAME_FRM,ADD_TYPE=ADD_STEP", "B", "W-0508-WRKF-NOT_LAST_STEP"},
        {"FRAME=STEP_NAME_FRM,ADD_TYPE=ADD_FORK", "B", "W-0509-WRKF-NO_ADD_FORK_FROM_STEP"},
    };
    for (const Case &c : cases) {
        codes().clear();
        g_node = c.node;
        if (*c.node != '\0')
            GUI_Graph_SetSelectionSource(&kScriptedSelection);
        EXPECT_EQ(call("GRAPHAddStep", c.options), RC_FAILED) << c.code;
        EXPECT_EQ(codes(), std::vector<std::string>{c.code}) << c.options;
    }
    // A name left by an earlier dialog does not count: the dialog cannot
    // open here, so nothing is inserted and the old name is gone.
    g_node = "";
    g_from = "C";
    g_to = "step_END";
    MDscEl *old = nullptr;
    ASSERT_EQ(MDscAddEl(&old, 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
    ASSERT_EQ(MDscAddEl(&old, 1, "STEP_NAME", KDT_STR_TYPE, 15, 0, "OLD"), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(frame_->cld, old, "STEP_NAME"), RC_OK);
    EXPECT_EQ(call("GRAPHAddStep", "FRAME=STEP_NAME_FRM,ADD_TYPE=ADD_STEP"), RC_FAILED);
    EXPECT_EQ(SetGetAddressByName(frame_->cld, "STEP_NAME"), nullptr);
    EXPECT_EQ(steps(), before);
}

TEST_F(MapMethodsDb, DeleteAsksAndAnswersNoChangeNothing)
{
    fork_and_join();
    GUI_Graph_SetSelectionSource(&kScriptedSelection);
    const std::vector<std::string> before = steps();
    g_node = "B";
    g_answers = {RC_FAILED};
    EXPECT_EQ(call("GRAPHDeleteStep", ""), RC_OK);
    EXPECT_EQ(steps(), before);
    g_answers = {RC_OK};
    EXPECT_EQ(call("GRAPHDeleteStep", ""), RC_OK);
    // B was the fork's only step before the join: the fork and the join go with it.
    EXPECT_EQ(steps(), (std::vector<std::string>{"A", "C", "N", "step_BEGIN", "step_END"}));
    EXPECT_EQ(shape_faults("R1", nullptr), std::vector<std::string>{});
    // A line that enters no join cannot be deleted.
    g_node = "";
    g_from = "C";
    g_to = "step_END";
    codes().clear();
    EXPECT_EQ(call("GRAPHDeleteStep", ""), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0518-WRKF-NO_DELETE_LINK"});
}

TEST_F(MapMethodsDb, JoinArrowsAndRouteLineWithoutAWindow)
{
    fork_and_join();
    // No drag before: the join fails without a message.
    EXPECT_EQ(call("GRAPHJoin", ""), RC_FAILED);
    // A template map has no arrows: nothing to draw.
    EXPECT_EQ(call("GRAPHAddArrow", ""), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    // The line of a step goes into PARAM.
    ArrayOwner l(lines("R1"));
    EXPECT_EQ(call("GRAPHRouteLine", "ROUTE_ID=R1,STEP_ID=C"), RC_OK);
    Entity *param = static_cast<Entity *>(SetGetAddressByName(frame_->cld, "PARAM"));
    ASSERT_NE(param, nullptr);
    short at = -1;
    const void *v = MDscFindValue(param->descr, "INSTR_ID", &at);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(wf::trim(static_cast<const char *>(v)), instr("C", l.a));
    EXPECT_EQ(call("GRAPHRouteLine", "ROUTE_ID=R1"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0116-COMM-PAR_NOT_DEFINED"});
}

TEST_F(MapMethodsDb, TheDrawingOfAMapAndOfAMapWithoutRows)
{
    fork_and_join();
    Array *m = nullptr;
    ASSERT_EQ(get_flowchart_map_from_database("R1", nullptr, &m, 0), RC_OK);
    ArrayOwner map(m);
    GraphModel model;
    ASSERT_EQ(GUI_Graph_BuildModel(frame_, map.a, model), RC_OK);
    std::vector<std::string> labels;
    for (const GraphNodeKind &k : model.kinds)
        labels.push_back(k.label);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "B", "BEGIN", "C", "END", "FORK", "JOIN", "N"}));
    for (std::size_t i = 0; i < model.kinds.size(); ++i) {
        if (model.kinds[i].fork) {
            EXPECT_EQ(model.layout.nodes[i].width, 2);
        }
        if (model.kinds[i].join) {
            EXPECT_EQ(model.layout.nodes[i].width, 1);
        }
    }
    // An empty map list: the lone node "INITIATOR" has no step row.
    ArrayOwner empty;
    ASSERT_EQ(wf::new_map_list(nullptr, &empty.a), RC_OK);
    EXPECT_EQ(GUI_Graph_BuildModel(frame_, empty.a, model), RC_NOT_FOUND);
    EXPECT_EQ(GUI_Graph_Redraw(frame_, nullptr, empty.a), RC_NOT_FOUND);
    EXPECT_EQ(GUI_Graph_Redraw(frame_, nullptr, nullptr), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0261-COMM-NULL_ARRAY"});
}

} // namespace
} // namespace wftest
