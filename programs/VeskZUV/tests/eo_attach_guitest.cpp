// programs/VeskZUV/tests/eo_attach_guitest.cpp - objects of an order's
// package attached to steps chosen on its route map, over the demo database:
// the order's map opened from the order list, two step boxes selected with
// clicks (the second with Ctrl), Attach objects pressed, both items of the
// package marked in the list it opens and attached: a question for each step
// and item, one attachment row each, the frame closed; a second run attaches
// nothing twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/kit/kit_graph.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/table_rows.h"
#include "workflow/layout/graph_multi.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

using namespace clienttest;

std::vector<std::string> g_asked;

void answer_yes()
{
    capture_hooks();
    display_qst_int = [](const MessLine *lines, int count) {
        if (count > 0)
            g_asked.emplace_back(lines[0]);
        return RC_OK;
    };
}

std::vector<std::string> attached()
{
    std::vector<std::string> r = testrows::select_rows(
        "SELECT STEP_ID, ITEM_KEY, REVISION FROM EO_RT_STP_ITEM WHERE EO_ID='EO-00004' AND ROUTE_ID='DEMO-ROUTE'");
    std::sort(r.begin(), r.end());
    return r;
}

class EoAttachClient : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskattach"); }
    static void TearDownTestSuite() { remove_demo(); }
    void SetUp() override
    {
        DemoClientTest::SetUp();
        g_asked.clear();
        client_after_display_hooks = answer_yes;
    }
};

void click(QWidget *vp, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::mouseClick(vp, Qt::LeftButton, mods, at);
    QApplication::processEvents();
}

} // namespace

TEST_F(EoAttachClient, MarkedItemsAreAttachedToTheStepsSelectedOnTheMap)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> selected, before, after_first, after_second;
    int32_t listed = -1, attach_frames = 0;
    bool stayed_open = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *orders = open_list(ui, main, "EO");
        ASSERT_NE(nullptr, orders);
        const int32_t row = row_with(orders, "EO_LIST", "EO_ID", "EO-00004");
        ASSERT_GE(row, 0);
        ui.click_row(orders, "EO_LIST", row);
        ASSERT_TRUE(ui.act(orders, "ROUTE_MAP"));
        ui.settle();
        FrmFrame *map = find("ROUTE_MAP_FRM");
        ASSERT_NE(nullptr, map);
        FrmObject *graph = FRM_GetObjByID("GRAPH_PANEL", map);
        QWidget *vp = GUI_Graph_Viewport(graph);
        ASSERT_NE(nullptr, vp);
        ASSERT_FALSE(GUI_Graph_BoxRect(graph, "REVIEW").isNull());
        click(vp, GUI_Graph_BoxRect(graph, "REVIEW").center());
        click(vp, GUI_Graph_BoxRect(graph, "APPROVE").center(), Qt::ControlModifier);
        selected = GUI_Graph_GetMultipleSelectedNodes(map);
        before = attached();

        // Both items of the package marked, then attached; the frame ends
        // itself (should it stay open, it is closed after a while).
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (FrmFrame *open = find("EO_ATTACH_FRM")) {
                stayed_open = true;
                ui.press(open, "EO_ATT_ITEM_BTNS", "CLOSE");
            }
        });
        auto attach = [&](FrmFrame *frame) {
            ++attach_frames;
            listed = rows_of(frame, "EO_ATT_ITEM_LBOX");
            ui.click_row(frame, "EO_ATT_ITEM_LBOX", 0);
            ui.click_row(frame, "EO_ATT_ITEM_LBOX", 1, Qt::ControlModifier);
            guard.start(3000);
            ui.press(frame, "EO_ATT_ITEM_BTNS", "ATTACH");
        };
        ui.answer_modal(attach);
        ui.press(map, "ROUTE_MAP_BTNS", "ATTACH");
        ui.settle();
        guard.stop();
        after_first = attached();
        // Again: every pair is attached already.
        ui.answer_modal(attach);
        ui.press(map, "ROUTE_MAP_BTNS", "ATTACH");
        ui.settle();
        guard.stop();
        after_second = attached();

        ui.press(map, "ROUTE_MAP_BTNS", "CLOSE");
        ui.settle();
        ui.press(orders, "EO_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(selected, (std::vector<std::string>{"REVIEW", "APPROVE"}));
    EXPECT_EQ(2, attach_frames);
    EXPECT_EQ(2, listed);
    EXPECT_FALSE(stayed_open);
    EXPECT_TRUE(before.empty());
    const std::vector<std::string> four{"APPROVE|PN-100008|B", "APPROVE|PN-100009|B", "REVIEW|PN-100008|B",
                                        "REVIEW|PN-100009|B"};
    EXPECT_EQ(after_first, four);
    EXPECT_EQ(after_second, four);
    // A question for each step and item, both times.
    EXPECT_EQ(8u, g_asked.size());
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}
