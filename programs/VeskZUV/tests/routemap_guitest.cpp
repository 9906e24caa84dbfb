// programs/VeskZUV/tests/routemap_guitest.cpp - route maps in the desktop
// client over the demo database, driven by mouse and keys on the map widget:
// a route added from the Workflow pull-down gets its empty map; a map with a
// fork and a join is opened from the route list, a step is added on a
// clicked line, a selected box refuses Add step, a thread's end box dragged
// onto the join joins it (and a cancelled drag or a drop on the dragged box
// does nothing), Delete answered no changes nothing, Ctrl-clicks select
// boxes in order; on an order's copy Current steps puts the arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/kit/kit_graph.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/descr_builder.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/table_rows.h"
#include "workflow/map/instance.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/wf_db.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace clienttest;

// Answers of the questions asked, in order (1 yes, 3 no); the first line of each question asked.
std::deque<int> g_answers;
std::vector<std::string> g_asked;

void question_hooks()
{
    capture_hooks();
    display_qst_int = [](const MessLine *lines, int count) {
        if (count > 0)
            g_asked.emplace_back(lines[0]);
        if (g_answers.empty())
            return RC_FAILED;
        const int a = g_answers.front();
        g_answers.pop_front();
        return rc_from_number(a);
    };
}

std::vector<std::string> rows(const std::string &select)
{
    std::vector<std::string> r = testrows::select_rows(select);
    std::sort(r.begin(), r.end());
    return r;
}

std::string instr_of(Array *l, const char *step)
{
    const char *v = Get_FldFromArr(l, wf::kInstr, wf::kStep, step);
    return v ? v : "";
}

// The last step of a thread before its end line, from the step it starts with.
std::string thread_end(Array *l, const char *first)
{
    std::string i = instr_of(l, first);
    for (int guard = 0; guard < 50; ++guard) {
        const std::string n = wf::next_of(l, i);
        if (IntCheckEnd(l, n.c_str()) == 1)
            return i;
        i = n;
    }
    return "";
}

// The demo route "RD" (its empty map made by Add): steps A, B, C; a thread N
// forked after A and joined before C; a second thread M forked after A, its
// end box free for a join.
void build_fork_and_join(const char *route = "RD")
{
    Array *raw = nullptr;
    ASSERT_EQ(RC_OK, get_routeline_steps(route, nullptr, &raw));
    ArrayOwner l(raw);
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(RC_OK, insert_new_step(route, nullptr, l.a, "iBEGIN", "iEND", "A"));
    ASSERT_EQ(RC_OK, insert_new_step(route, nullptr, l.a, instr_of(l.a, "A").c_str(), "iEND", "B"));
    ASSERT_EQ(RC_OK, insert_new_step(route, nullptr, l.a, instr_of(l.a, "B").c_str(), "iEND", "C"));
    ASSERT_EQ(RC_OK, add_new_thread(route, nullptr, l.a, instr_of(l.a, "A").c_str(), instr_of(l.a, "B").c_str(), "N"));
    ASSERT_EQ(RC_OK, insert_join(route, nullptr, l.a, instr_of(l.a, "C").c_str(), thread_end(l.a, "N").c_str()));
    const std::string fork = wf::next_of(l.a, instr_of(l.a, "A"));
    ASSERT_EQ(RC_OK, add_new_thread(route, nullptr, l.a, instr_of(l.a, "A").c_str(), fork.c_str(), "M"));
    ASSERT_EQ(RC_OK, trans_commit());
}

std::string step_of_instr(const std::string &route, const std::string &instr)
{
    const std::vector<std::string> r = testrows::select_rows("SELECT STEP_ID FROM ROUTE_LINE WHERE ROUTE_ID='" + route +
                                                             "' AND INSTR_ID='" + instr + "'");
    return r.empty() ? "" : r[0];
}

// Add on the route list: the route row and its empty map.
void add_route(KitDriver &ui, FrmFrame *list, const char *route)
{
    ui.answer_modal([&ui, route](FrmFrame *add) {
        ui.type(add, "ROUTE_ADD_PNL", "ROUTE_ID", route);
        ui.press(add, "ROUTE_ADD_BTNS", "OK");
    });
    ui.press(list, "ROUTE_LIST_BTNS", "ADD");
    ui.settle();
}

// Makes the row of the list the selected and current one with a click.
void choose_row(KitDriver &ui, FrmFrame *frame, const char *object, int32_t row)
{
    select_only(ui, frame, object, row);
}

class RouteMapClient : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuvmap"); }
    static void TearDownTestSuite() { remove_demo(); }
    void SetUp() override
    {
        DemoClientTest::SetUp();
        g_answers.clear();
        g_asked.clear();
        client_after_display_hooks = question_hooks;
    }
};

void click(QWidget *vp, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mouseClick(vp, b, mods, at);
    QApplication::processEvents();
}

} // namespace

TEST_F(RouteMapClient, AMapIsAddedOpenedAndEditedWithTheMouse)
{
    KitDriver ui;
    log_in(ui);
    int boxes_first = -1, boxes_after_step = -1, boxes_after_join = -1;
    std::vector<std::string> ctrl_order, ctrl_after, new_map_rows, step_rows, line_rows, status_rows;
    std::vector<std::string> before_refused, after_refused, before_join, after_join, after_cancel, after_no;
    std::vector<std::string> events_before, events_after;
    bool map_opened = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        // Add on the route list makes the row and its empty map.
        ASSERT_TRUE(ui.menu(main, {"Workflow", "Route maps"}));
        ui.settle();
        FrmFrame *list = find("ROUTE_LIST_FRM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *add) {
            ui.type(add, "ROUTE_ADD_PNL", "ROUTE_ID", "RD");
            ui.press(add, "ROUTE_ADD_BTNS", "OK");
        });
        ui.press(list, "ROUTE_LIST_BTNS", "ADD");
        ui.settle();
        new_map_rows = rows("SELECT INSTR_ID, STEP_ID FROM ROUTE_LINE WHERE ROUTE_ID='RD'");
        build_fork_and_join();
        ui.press(list, "ROUTE_LIST_BTNS", "REFRESH");
        ui.settle();
        const int32_t row = row_with(list, "ROUTE_LIST", "ROUTE_ID", "RD");
        ASSERT_GE(row, 0);
        select_only(ui, list, "ROUTE_LIST", row);
        ui.press(list, "ROUTE_LIST_BTNS", "ROUTE_MAP");
        ui.settle();
        FrmFrame *map = find("ROUTE_MAP_FRM");
        ASSERT_NE(nullptr, map);
        map_opened = true;
        FrmObject *object = FRM_GetObjByID("GRAPH_PANEL", map);
        QWidget *vp = GUI_Graph_Viewport(object);
        ASSERT_NE(nullptr, vp);
        boxes_first = GUI_Graph_BoxCount(object);
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(map, folder, "route_map"));
        }

        // A line clicked, Add step answered "S9".
        const QPoint line = GUI_Graph_LinePoint(object, "C", "step_END");
        ASSERT_NE(QPoint(-1, -1), line);
        click(vp, line);
        ui.answer_modal([&](FrmFrame *dialog) {
            ui.type(dialog, "STEP_NAME_PNL", "STEP_NAME", "S9");
            ui.press(dialog, "STEP_NAME_BTNS", "OK");
        });
        ui.press(map, "ROUTE_MAP_BTNS", "ADD_STEP");
        ui.settle();
        step_rows = rows("SELECT STEP_ID, STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='RD' AND STEP_ID='S9'");
        line_rows = rows("SELECT L.STEP_ID, P.STEP_ID, N.STEP_ID FROM ROUTE_LINE L, ROUTE_LINE P, ROUTE_LINE N "
                         "WHERE L.ROUTE_ID='RD' AND P.ROUTE_ID='RD' AND N.ROUTE_ID='RD' AND L.STEP_ID='S9' "
                         "AND P.INSTR_ID=L.PREV_INSTR_ID AND N.INSTR_ID=L.NEXT_INSTR_ID");
        status_rows = rows("SELECT STATUS FROM ROUTE WHERE ROUTE_ID='RD'");
        boxes_after_step = GUI_Graph_BoxCount(object);

        // A selected box refuses Add step.
        codes().clear();
        before_refused = rows("SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID='RD'");
        click(vp, GUI_Graph_BoxRect(object, "B").center());
        ui.press(map, "ROUTE_MAP_BTNS", "ADD_STEP");
        ui.settle();
        after_refused = rows("SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID='RD'");

        // Ctrl-clicks select in order; a second Ctrl-click removes a box.
        click(vp, GUI_Graph_BoxRect(object, "C").center());
        click(vp, GUI_Graph_BoxRect(object, "A").center(), Qt::ControlModifier);
        click(vp, GUI_Graph_BoxRect(object, "S9").center(), Qt::ControlModifier);
        (void)GUI_Graph_GetMultipleSelectedNodes(map, ctrl_order);
        click(vp, GUI_Graph_BoxRect(object, "A").center(), Qt::ControlModifier);
        (void)GUI_Graph_GetMultipleSelectedNodes(map, ctrl_after);

        // Delete answered no changes nothing.
        click(vp, GUI_Graph_BoxRect(object, "B").center());
        g_answers.push_back(3);
        ui.press(map, "ROUTE_MAP_BTNS", "DELETE");
        ui.settle();
        after_no = rows("SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID='RD'");

        // The end box of thread M: a drag cancelled with Esc and a drop on itself run nothing.
        Array *raw = nullptr;
        ASSERT_EQ(RC_OK, get_routeline_steps("RD", nullptr, &raw));
        ArrayOwner l(raw);
        const std::string m_end = step_of_instr("RD", thread_end(l.a, "M"));
        const std::string join = step_of_instr("RD", wf::prev_of(l.a, instr_of(l.a, "C")));
        const QPoint from = GUI_Graph_BoxRect(object, m_end).center();
        const QPoint onto = GUI_Graph_BoxRect(object, join).center();
        ASSERT_FALSE(GUI_Graph_BoxRect(object, m_end).isNull());
        ASSERT_FALSE(GUI_Graph_BoxRect(object, join).isNull());
        before_join = rows("SELECT STEP_ID, STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='RD'");
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(vp, onto);
        QTest::keyClick(vp->parentWidget(), Qt::Key_Escape);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, onto);
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, from + QPoint(2, 1));
        ui.settle();
        after_cancel = rows("SELECT STEP_ID, STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='RD'");

        // Dragged onto the join and Q-1036 answered yes: the join's rows.
        events_before = rows("SELECT STEP_ID FROM RT_TOOL_STP WHERE ROUTE_ID='RD' AND TOOL_KEY='WkFl_InitEvent'");
        g_answers.push_back(1);
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(vp, (from + onto) / 2);
        QTest::mouseMove(vp, onto);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, onto);
        ui.settle();
        after_join = rows("SELECT STEP_ID, STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='RD' AND STEP_ID='" + m_end + "'");
        events_after = rows("SELECT STEP_ID FROM RT_TOOL_STP WHERE ROUTE_ID='RD' AND TOOL_KEY='WkFl_InitEvent'");
        boxes_after_join = GUI_Graph_BoxCount(object);

        ui.press(map, "ROUTE_MAP_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    ASSERT_TRUE(map_opened);
    EXPECT_EQ(new_map_rows, (std::vector<std::string>{"_x_END|", "iBEGIN|step_BEGIN", "iEND|step_END"}));
    // BEGIN, A, two forks, B, N, M, M's end, the join, C, END.
    EXPECT_EQ(11, boxes_first);
    EXPECT_EQ(step_rows, std::vector<std::string>{"S9|0"});
    EXPECT_EQ(line_rows, std::vector<std::string>{"S9|C|step_END"});
    EXPECT_EQ(status_rows, std::vector<std::string>{"1"});
    EXPECT_EQ(12, boxes_after_step);
    EXPECT_TRUE(std::find(codes().begin(), codes().end(), "W-0508-WRKF-NOT_LAST_STEP") != codes().end());
    EXPECT_EQ(before_refused, after_refused);
    EXPECT_EQ(ctrl_order, (std::vector<std::string>{"C", "A", "S9"}));
    EXPECT_EQ(ctrl_after, (std::vector<std::string>{"C", "S9"}));
    EXPECT_EQ(after_no, before_refused);
    EXPECT_EQ(after_cancel, before_join);
    // The join: M's end step became an event step before the join, and a
    // second event step stands on the other side; Q-1036 was asked once.
    ASSERT_EQ(1u, after_join.size());
    EXPECT_EQ("|5", after_join[0].substr(after_join[0].find('|')));
    EXPECT_EQ(events_before.size() + 2, events_after.size());
    EXPECT_EQ(g_asked,
              (std::vector<std::string>{"Delete step B from the route map?", "Join the thread after M into JOIN?"}));
    EXPECT_EQ(12, boxes_after_join); // M's end box gone, a second join after the first
    EXPECT_EQ(0u, ui.pending_answers());
}

TEST_F(RouteMapClient, CurrentStepsOfAnOrdersMapGetArrowsAndAWaitingThreadItsJoin)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> arrows;
    std::string join, a_step = "A";
    bool opened = false, closed_by_menu = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_TRUE(ui.menu(main, {"Workflow", "Route maps"}));
        ui.settle();
        FrmFrame *routes = find("ROUTE_LIST_FRM");
        ASSERT_NE(nullptr, routes);
        add_route(ui, routes, "RE");
        build_fork_and_join("RE");
        ui.press(routes, "ROUTE_LIST_BTNS", "CLOSE");
        ui.settle();
        // The order's copy of the route; a packet on A and one at the end of
        // thread N, which waits at the join.
        TestDescr tables({{"EO_ROUTE", "ROUTE"},
                          {"EO_ROUTE_LINE", "ROUTE_LINE"},
                          {"EO_ROUTE_STEP", "ROUTE_STEP"},
                          {"EO_RT_USR_STP", "RT_USR_STP"},
                          {"EO_RT_TOOL_STP", "RT_TOOL_STP"}});
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(RC_OK, DCOM_WRKF_Make_Instance("EO-00002", "RE", nullptr, nullptr, "CONV-200", tables.d, nullptr, 0));
        Array *raw = nullptr;
        ASSERT_EQ(RC_OK, get_routeline_steps("RE", nullptr, &raw));
        ArrayOwner l(raw);
        const std::string waiting = wf::next_of(l.a, instr_of(l.a, "N")); // the event step before the join
        join = step_of_instr("RE", wf::next_of(l.a, waiting));
        int zz = 9800;
        for (const std::string &instr : {instr_of(l.a, "A"), waiting}) {
            const std::string step = step_of_instr("RE", instr);
            ASSERT_EQ(RC_OK,
                      FSQL_exec_immediately(testrows::insert_row("EO_RT_CUR_STP",
                                                                 {{"ZZ_ID", std::to_string(++zz)},
                                                                  {"DB_ZZ_ID", "1"},
                                                                  {"EO_ID", "EO-00002"},
                                                                  {"ROUTE_ID", "RE"},
                                                                  {"STEP_ID", step},
                                                                  {"THREAD_ID", "T" + std::to_string(zz)},
                                                                  {"INSTR_ID", instr},
                                                                  {"NETNODE_KEY", "H"},
                                                                  {"PSTATE", "0"},
                                                                  {"STATUS", "1"}})
                                                .c_str(),
                                            nullptr));
        }
        ASSERT_EQ(RC_OK, FSQL_exec_immediately("UPDATE EO SET ROUTE_ID='RE' WHERE EO_ID='EO-00002'", nullptr));
        ASSERT_EQ(RC_OK, trans_commit());
        // Route map on the order list, then Current steps.
        FrmFrame *orders = open_list(ui, main, "EO");
        ASSERT_NE(nullptr, orders);
        const int32_t row = row_with(orders, "EO_LIST", "EO_ID", "EO-00002");
        ASSERT_GE(row, 0);
        choose_row(ui, orders, "EO_LIST", row);
        ASSERT_TRUE(ui.act(orders, "ROUTE_MAP")); // the list's Workflow pull-down
        ui.settle();
        FrmFrame *map = find("ROUTE_MAP_FRM");
        ASSERT_NE(nullptr, map);
        opened = true;
        ui.press(map, "ROUTE_MAP_BTNS", "CURRENT");
        ui.settle();
        arrows = GUI_Graph_ArrowSteps(FRM_GetObjByID("GRAPH_PANEL", map));
        std::sort(arrows.begin(), arrows.end());
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(map, folder, "route_map_order"));
        }
        // Every action of the map is in its menu bar too.
        EXPECT_TRUE(ui.menu(map, {"Map", "Close"}));
        ui.settle();
        closed_by_menu = find("ROUTE_MAP_FRM") == nullptr;
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(closed_by_menu);
    std::vector<std::string> expected{"A", join};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(arrows, expected);
}

// The demo's route map opens from its order's row and from the route-map
// list without an error; an order without a route says so in words.
TEST_F(RouteMapClient, TheMapOpensFromTheOrderListAndTheRouteListWithoutAnError)
{
    KitDriver ui;
    log_in(ui);
    bool from_order = false, from_routes = false;
    std::vector<std::string> order_codes, route_codes, no_route_codes;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *orders = open_list(ui, main, "EO");
        ASSERT_NE(nullptr, orders);
        choose_row(ui, orders, "EO_LIST", row_with(orders, "EO_LIST", "EO_ID", "EO-00004"));
        ASSERT_TRUE(ui.act(orders, "ROUTE_MAP"));
        ui.settle();
        order_codes = codes();
        if (FrmFrame *map = find("ROUTE_MAP_FRM")) {
            from_order = true;
            ui.press(map, "ROUTE_MAP_BTNS", "CLOSE");
            ui.settle();
        }
        codes().clear();
        choose_row(ui, orders, "EO_LIST", row_with(orders, "EO_LIST", "EO_ID", "EO-00001"));
        ASSERT_TRUE(ui.act(orders, "ROUTE_MAP"));
        ui.settle();
        no_route_codes = codes();
        EXPECT_EQ(nullptr, find("ROUTE_MAP_FRM"));
        ui.press(orders, "EO_LIST_BTNS", "CLOSE");
        ui.settle();
        codes().clear();
        ASSERT_TRUE(ui.menu(main, {"Workflow", "Route maps"}));
        ui.settle();
        FrmFrame *routes = find("ROUTE_LIST_FRM");
        ASSERT_NE(nullptr, routes);
        for (int i = 0; i < 20 && rows_of(routes, "ROUTE_LIST") <= 0; ++i)
            ui.settle();
        choose_row(ui, routes, "ROUTE_LIST", row_with(routes, "ROUTE_LIST", "ROUTE_ID", "DEMO-ROUTE"));
        ui.press(routes, "ROUTE_LIST_BTNS", "ROUTE_MAP");
        ui.settle();
        route_codes = codes();
        if (FrmFrame *map = find("ROUTE_MAP_FRM")) {
            from_routes = true;
            if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
                EXPECT_TRUE(ui.shoot(map, folder, "route_map_demo"));
            }
            ui.press(map, "ROUTE_MAP_BTNS", "CLOSE");
            ui.settle();
        }
        ui.press(routes, "ROUTE_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_TRUE(from_order) << testing::PrintToString(order_codes);
    EXPECT_TRUE(order_codes.empty()) << testing::PrintToString(order_codes);
    EXPECT_TRUE(from_routes) << testing::PrintToString(route_codes);
    EXPECT_TRUE(route_codes.empty()) << testing::PrintToString(route_codes);
    EXPECT_EQ(std::vector<std::string>{"W-0512-WRKF-NO_FLOWCHART"}, no_route_codes);
}
