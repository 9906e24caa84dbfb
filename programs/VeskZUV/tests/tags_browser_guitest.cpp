// programs/VeskZUV/tests/tags_browser_guitest.cpp - the option tags of an
// item's structure, opened from the item list of the desktop client over the
// demo database: the structure is drawn in the tag frame's own browser, and
// choosing options at a node that is not a generic item is refused with
// nothing stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "gui/kit/kit_tree.h"
#include "programs/VeskZUV/client.h"
#include "testsupport/demo_db.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

#include <QTimer>
#include <QWidget>

namespace {

// Runs the whole client once against a demo database built for the suite, and drives it from a
// timer callback while ClientMain blocks. The callback stores what it sees in locals of the test,
// and most of those are checked after ClientMain has returned. The three globals carry state
// between the suite set-up, the fixture and the message hook: the database folder, the failed
// build step and the message codes caught so far.
std::string g_dir;
std::string g_setup_failure; // the demo step that failed, or ""
std::vector<std::string> g_codes;

// Gives a frame only when exactly one in the tree under the root has this name. With no root
// frame, no match or several matches the result is null, so callers must test it.
FrmFrame *find(const char *id)
{
    FrmFrame *out = nullptr;
    short found = 0;
    if (FrmFrame *root = FRM_GetRootFrame())
        FRM_TreeFindByName(root, &out, id, &found);
    return found == 1 ? out : nullptr;
}

// Reads the value as a C string, so it suits text fields only. Trailing blanks are cut, so a
// stored "A   " compares equal to "A"; a value that is not found gives "".
std::string cell(Array *a, int32_t r, const char *field)
{
    short f = -1;
    const void *v = ArrayFindValue(a, r, field, &f);
    std::string s = v ? static_cast<const char *>(v) : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

class TagsBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("vesktags");
        // A failed build is only recorded here; SetUp then fails each test with the name of the
        // step.
        g_setup_failure = testdemo::build_demo(g_dir);
    }
    static void TearDownTestSuite() { remove_folder(g_dir); }
    void SetUp() override
    {
        ASSERT_TRUE(g_setup_failure.empty()) << "the demo database could not be built: " << g_setup_failure;
        g_codes.clear();
        client_after_display_hooks = [] {
            display_error_int = [](const MessLine *lines, int count) {
                // Keeps the code alone, up to the first blank, of lines whose second character is
                // a dash: "E-0150-COMM-ITEM_NOT_GENERIC ..." is kept, a plain text line is
                // skipped.
                for (int i = 0; i < count; ++i)
                    if (lines[i][0] != '\0' && lines[i][1] == '-')
                        g_codes.emplace_back(lines[i], strcspn(lines[i], " "));
                return RC_OK;
            };
        };
    }
    void TearDown() override { client_after_display_hooks = nullptr; }
};

TEST_F(TagsBrowser, ItemListOpensTheTagBrowserDrawnAndRefusesOptionsOfAPlainItem)
{
    KitDriver ui;
    // Both answers are queued before ClientMain starts, in the order the dialogues appear: log-in
    // first, then the project choice.
    ui.answer_modal([&](FrmFrame *login) {
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
    std::vector<std::string> drawn;
    std::vector<std::string> codes_after_get;
    int32_t options_stored = -1;
    bool opened = false;
    int tree_height = 0;
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer]() {
        FrmFrame *main = FRM_GetRootFrame();
        // Ticks are ignored until the root frame is the main menu and has its window.
        if (!main || std::strcmp(main->FRM_ID, "MAIN_MENU") != 0 || !main->window)
            return;
        // Stopped before the first settle, so that a later tick cannot start the steps a second
        // time.
        timer->stop();
        timer->deleteLater();
        ui.settle();
        ui.press(main, "MAIN_MENU_BTNS", "M_ITEM_B");
        ui.settle();
        FrmFrame *list = find("ITEM_LIST_FRM");
        ASSERT_NE(nullptr, list);
        FrmObject *items = FRM_GetObjByID("ITEM_LIST", list);
        // The rows may arrive after the frame does, so up to 20 settles are allowed for the first
        // one.
        for (int i = 0; i < 20 && frm_array_of(items)->row_count <= 0; ++i)
            ui.settle();
        Array *rows = frm_array_of(items);
        int32_t row = -1;
        for (int32_t r = 0; r < rows->row_count && row < 0; ++r)
            if (cell(rows, r, "ITEM_KEY") == "PN-100002" && cell(rows, r, "REVISION") == "A")
                row = r;
        ASSERT_GE(row, 0);
        ui.click_row(list, "ITEM_LIST", row);
        EXPECT_TRUE(ui.menu(list, {"Options", "Option tags"}));
        ui.settle();
        FrmFrame *tags = find("OPTION_TAG_BRW");
        EXPECT_NE(nullptr, tags) << testing::PrintToString(g_codes);
        // Without the tag frame the list and the client are still closed, so ClientMain can return
        // and the check of opened reports the failure.
        if (!tags) {
            ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
            ui.settle();
            EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
            return;
        }
        opened = true;
        FrmObject *tree = FRM_GetObjByID("OPTN_BROWS", tags);
        for (int i = 0; i < GUI_Brow_NodeCount(tree); ++i)
            drawn.emplace_back(GUI_Brow_NodeText(tree, i));
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(tags, folder, "option_tag_browser"));
        }
        // The tree is as high as the structure browser's, not a strip.
        if (auto *area = static_cast<QWidget *>(GUI_Brow_Widget(tree)))
            tree_height = area->height();

        // Options at the root, a plain item: refused, nothing stored.
        ASSERT_EQ(RC_OK, GUI_Brow_SelectByIndex(tree, 0));
        // Drops codes from the opening steps, so that codes_after_get holds only what GET_OPTION
        // reported.
        g_codes.clear();
        ui.press(tags, "TAG_BTNS", "GET_OPTION");
        ui.settle();
        codes_after_get = g_codes;
        EXPECT_EQ(trans_commit(), RC_OK);
        (void)count_records("GENERIC_OPTION", &options_stored, 0);
        EXPECT_EQ(trans_commit(), RC_OK);
        ui.press(tags, "TAG_BTNS", "CLOSE");
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    timer->start(50);
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    EXPECT_EQ(0, ClientMain(2, argv));
    EXPECT_EQ(0u, ui.pending_answers());

    ASSERT_TRUE(opened);
    // The chosen item at the root, its children below.
    ASSERT_FALSE(drawn.empty());
    // rfind with position 0 returns 0 only if the text begins with the key; the rest of the node
    // text is free.
    EXPECT_EQ(0u, drawn.front().rfind("PN-100002", 0)) << drawn.front();
    int children = 0;
    for (const std::string &t : drawn)
        children += t.rfind("PN-100007", 0) == 0;
    EXPECT_GT(children, 0);
    EXPECT_GE(tree_height, 400);
    // Compares the whole list: a second message fails the test just as a missing one does.
    EXPECT_EQ(std::vector<std::string>({"E-0150-COMM-ITEM_NOT_GENERIC"}), codes_after_get);
    // The variable starts at -1, so a count that was never written cannot pass for an empty table.
    EXPECT_EQ(0, options_stored);
}

} // namespace
