// programs/VeskZUV/tests/asbuilt_browser_guitest.cpp - the as-built tree of a
// unit, built from the end-item panel opened on the item list of the desktop
// client and shown in the as-built browser opened from the same panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/kit/kit_tree.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

namespace {

using namespace clienttest;

class AsBuiltBrowser : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuvabt"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(AsBuiltBrowser, TheBuiltUnitIsDrawnFromItsRoot)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> drawn;
    std::vector<std::string> build_codes;
    int32_t nodes = -1;
    bool opened = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        const int32_t row = row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100026");
        ASSERT_GE(row, 0);
        ui.click_row(list, "ITEM_LIST", row);
        ui.answer_modal([&](FrmFrame *end) {
            ui.click_and_type(end, "AS_BUILT_PRNT_PNL", "ITEM_KEY", "PN-100026");
            ui.click_and_type(end, "AS_BUILT_PRNT_PNL", "REVISION", "A");
            ui.click_and_type(end, "AS_BUILT_PRNT_PNL", "SERIAL_NO", "SN-0001");
            // A date in the released revision A's effectivity, as the client writes dates.
            char date[24] = "";
            DATE_ToExternal(20260301, date);
            ui.click_and_type(end, "AS_BUILT_PRNT_PNL", "EFFECTIVE_DATE", date);
            ui.click_and_type(end, "AS_BUILT_PRNT_PNL", "MAX_LVL", "0");
            ui.press(end, "AS_BUILT_END_BTNS", "BUILD");
            ui.settle();
            build_codes = codes();
            EXPECT_EQ(trans_commit(), RC_OK);
            (void)count_records("AS_BUILT", &nodes, 0);
            EXPECT_EQ(trans_commit(), RC_OK);
            ui.press(end, "AS_BUILT_END_BTNS", "TREE");
            ui.settle();
            if (FrmFrame *brw = find("AS_BUILT_BRW")) {
                opened = true;
                FrmObject *tree = FRM_GetObjByID("AS_BUILT_TREE", brw);
                if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
                    EXPECT_TRUE(ui.shoot(brw, folder, "as_built_browser"));
                }
                for (int i = 0; i < GUI_Brow_NodeCount(tree); ++i)
                    drawn.emplace_back(GUI_Brow_NodeText(tree, i));
                ui.press(brw, "AS_BUILT_BRW_BTNS", "CLOSE");
                ui.settle();
            }
            ui.press(end, "AS_BUILT_END_BTNS", "CLOSE");
        });
        EXPECT_TRUE(ui.act(list, "AS_BUILT"));
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;
    EXPECT_GT(nodes, 1) << testing::PrintToString(build_codes);
    ASSERT_TRUE(opened) << testing::PrintToString(codes());
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(std::string::npos, drawn.front().find("PN-100026")) << drawn.front();
    // A node shows the unit, not its parent's key (drawn to its left) nor
    // the row's ids: the root's lines hold no bare number, and its key
    // stands in no other node.
    std::istringstream lines(drawn.front());
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            << testing::PrintToString(drawn.front());
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_EQ(std::string::npos, drawn[i].find("PN-100026")) << drawn[i];
    // Its four part-list children below it, each once on the second level.
    for (const char *child : {"PN-100114", "PN-100115", "PN-100116", "PN-100117"}) {
        int seen_at = 0;
        for (const std::string &t : drawn)
            seen_at += t.find(child) != std::string::npos;
        EXPECT_EQ(1, seen_at) << child << " " << testing::PrintToString(drawn);
    }
}
