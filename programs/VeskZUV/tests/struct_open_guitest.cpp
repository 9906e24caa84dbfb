// programs/VeskZUV/tests/struct_open_guitest.cpp - the structure browser opened
// without a root from the Structure menu of the desktop client: empty after
// the level frame, drawn from the item typed as its root, a node expanded and
// one removed by clicks on the nodes and the buttons, and drawn again to a
// new level count; the browser is no frame "BROWSER".
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/result.h"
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

class StructOpen : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuvbrw"); }
    static void TearDownTestSuite() { remove_demo(); }
};

std::vector<std::string> node_texts(FrmObject *tree)
{
    std::vector<std::string> out;
    for (int i = 0; i < GUI_Brow_NodeCount(tree); ++i)
        out.emplace_back(GUI_Brow_NodeText(tree, i));
    return out;
}

// The place of the first node whose text begins with key, or -1.
int node_of(const std::vector<std::string> &texts, const std::string &key)
{
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].rfind(key, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

int nodes_with(const std::vector<std::string> &texts, const std::string &key)
{
    int n = 0;
    for (const std::string &t : texts)
        n += t.rfind(key, 0) == 0 ? 1 : 0;
    return n;
}

// A mouse click on the node at a depth-first place, as a person gives it.
void click_node(KitDriver &ui, FrmObject *tree, int index)
{
    int x = 0, y = 0;
    ASSERT_EQ(RC_OK, GUI_Brow_NodePoint(tree, index, &x, &y));
    auto *area = static_cast<QAbstractScrollArea *>(GUI_Brow_Widget(tree));
    ASSERT_NE(nullptr, area);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    ui.settle();
}

} // namespace

TEST_F(StructOpen, ABrowserWithoutARootDrawsTheItemTypedAsRoot)
{
    KitDriver ui;
    log_in(ui);
    bool opened = false;
    std::vector<std::string> empty, rooted, expanded, removed, redrawn;
    when_main_menu(ui, [&](FrmFrame *main) {
        ui.answer_modal([&](FrmFrame *levels) {
            ui.click_and_type(levels, "LEVEL_PNL", "VALUE_LEVEL", "2");
            ui.press(levels, "LEVEL_BTNS", "OK");
        });
        EXPECT_TRUE(ui.menu(main, {"Structure", "Open a structure browser"}));
        ui.settle();
        FrmFrame *browser = find("STRUCT_BRW");
        ASSERT_NE(nullptr, browser) << testing::PrintToString(codes());
        opened = true;
        FrmObject *tree = FRM_GetObjByID("STRUCT_BRW_PNL", browser);
        empty = node_texts(tree);

        ui.answer_modal([&](FrmFrame *root) {
            ui.click_and_type(root, "STRUCT_ROOT_PNL", "ITEM_KEY", "PN-100002");
            ui.click_and_type(root, "STRUCT_ROOT_PNL", "REVISION", "A");
            ui.press(root, "STRUCT_ROOT_BTNS", "OK");
        });
        ui.press(browser, "STRUCT_BRW_BTNS", "ROOT");
        ui.settle();
        rooted = node_texts(tree);
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(browser, folder, "structure_browser_opened"));
        }

        // A child expanded below it, then another child removed from the tree.
        const int child = node_of(rooted, "PN-100007");
        if (child > 0) {
            click_node(ui, tree, child);
            ui.press(browser, "STRUCT_BRW_BTNS", "EXPAND");
            ui.settle();
            expanded = node_texts(tree);
            const int other = node_of(expanded, "PN-100008");
            if (other > 0) {
                click_node(ui, tree, other);
                ui.press(browser, "STRUCT_BRW_BTNS", "REMOVE");
                ui.settle();
                removed = node_texts(tree);
            }
        }
        // Drawn again from the root to one level: the root alone.
        ui.answer_modal([&](FrmFrame *levels) {
            ui.click_and_type(levels, "LEVEL_PNL", "VALUE_LEVEL", "1");
            ui.press(levels, "LEVEL_BTNS", "OK");
        });
        ui.press(browser, "STRUCT_BRW_BTNS", "LEVELS");
        ui.settle();
        redrawn = node_texts(tree);
        ui.press(browser, "STRUCT_BRW_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;

    ASSERT_TRUE(opened);
    // Opened without a root: nothing drawn.
    EXPECT_TRUE(empty.empty()) << testing::PrintToString(empty);
    // Two levels from the typed root: PN-100002 and its children.
    ASSERT_FALSE(rooted.empty());
    EXPECT_EQ(0u, rooted.front().rfind("PN-100002", 0)) << rooted.front();
    for (const char *child : {"PN-100007", "PN-100008", "PN-100009"})
        EXPECT_GT(nodes_with(rooted, child), 0) << child;
    // The clicked child expanded: its own children below it.
    EXPECT_GT(expanded.size(), rooted.size()) << testing::PrintToString(expanded);
    // The other clicked child removed from the tree (not from the database).
    EXPECT_EQ(nodes_with(expanded, "PN-100008") - 1, nodes_with(removed, "PN-100008"))
        << testing::PrintToString(removed);
    EXPECT_LT(removed.size(), expanded.size());
    // One level: the root alone.
    ASSERT_EQ(1u, redrawn.size()) << testing::PrintToString(redrawn);
    EXPECT_EQ(0u, redrawn.front().rfind("PN-100002", 0));
}
