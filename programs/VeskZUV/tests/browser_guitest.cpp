// programs/VeskZUV/tests/browser_guitest.cpp - the structure browser driven
// from the item list of the desktop client over the demo database: two
// levels drawn of a three-level structure (the children loaded with the
// last-level flag), a subtree expanded and collapsed, a node renamed from its
// details, and a user renamed from the users list, whose stored password
// stays.
#include <gtest/gtest.h>

#include <QWidget>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "gui/kit/kit_tree.h"
#include "methods/client/login.h"
#include "product/browser_meth.h"
#include "programs/VeskZUV/client.h"
#include "testsupport/demo_db.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

#include <QTimer>

namespace {

// The client runs in-process over a demo database built once for the suite, with one test queuing
// answers for the modal frames and driving the rest from a timer inside the client's event loop.
// The helpers turn frames, table cells and tree nodes into plain strings, which the test stores in
// locals and mostly checks after the client has ended. These globals link the stages: the folder
// and the failed step pass from suite set-up to each test and the tear-down, and the codes collect
// what the client reports.
std::string g_dir;
std::string g_setup_failure; // the demo step that failed, or ""
std::vector<std::string> g_codes;

using testdemo::run;

// Gives the frame only when the search from the root frame reports exactly 1 in found; with no
// root frame or any other result it returns null, which callers assert on.
FrmFrame *find(const char *id)
{
    FrmFrame *out = nullptr;
    short found = 0;
    if (FrmFrame *root = FRM_GetRootFrame())
        FRM_TreeFindByName(root, &out, id, &found);
    return found == 1 ? out : nullptr;
}

// Reads the value as text, so it suits character fields only. Trailing blanks are cut so that
// padded values compare equal to literals: "A  " becomes "A". A field that is not found gives "",
// the same as a blank one.
std::string cell(Array *a, int32_t r, const char *field)
{
    short f = -1;
    const void *v = ArrayFindValue(a, r, field, &f);
    std::string s = v ? static_cast<const char *>(v) : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// A null frame, an unknown object and a missing value all end in "", so a wrong id shows up as a
// failed comparison in the test, not as a crash.
std::string panel_text(FrmFrame *frame, const char *object, const char *field)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    const void *v = o ? FRM_Pnl_GetValueByID(field, o) : nullptr;
    std::string s = v ? static_cast<const char *>(v) : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Copies the texts in index order, so a position in the result is also the node's index for
// GUI_Brow_SelectByIndex, as long as the tree has not changed since. The copies let earlier states
// be compared with later ones.
std::vector<std::string> node_texts(FrmObject *tree)
{
    std::vector<std::string> out;
    for (int i = 0; i < GUI_Brow_NodeCount(tree); ++i)
        out.emplace_back(GUI_Brow_NodeText(tree, i));
    return out;
}

// rfind with position 0 matches only at the start of the text: a node beginning "PN-100007"
// counts, one that mentions that key further on does not.
int nodes_with(const std::vector<std::string> &texts, const std::string &key)
{
    int n = 0;
    for (const std::string &t : texts)
        n += t.rfind(key, 0) == 0;
    return n;
}

class Browser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("veskbrow");
        // A failure is kept rather than asserted here, so that SetUp can fail each test with the
        // name of the step.
        g_setup_failure = testdemo::build_demo(g_dir);
        if (!g_setup_failure.empty())
            return;
    }
    static void TearDownTestSuite() { remove_folder(g_dir); }
    void SetUp() override
    {
        ASSERT_TRUE(g_setup_failure.empty()) << "the demo database could not be built: " << g_setup_failure;
        g_codes.clear();
        client_after_display_hooks = [] {
            display_error_int = [](const MessLine *lines, int count) {
                // A code line has '-' as its second character, and the code runs to the first
                // blank: "E-12-X text" is stored as "E-12-X". The test for an empty line comes
                // first so that the second character is read only when there is one.
                for (int i = 0; i < count; ++i)
                    if (lines[i][0] != '\0' && lines[i][1] == '-')
                        g_codes.emplace_back(lines[i], strcspn(lines[i], " "));
                return RC_OK;
            };
        };
    }
    void TearDown() override { client_after_display_hooks = nullptr; }
};

TEST_F(Browser, TwoLevelsDrawnExpandedCollapsedAndAUserUpdatedKeepsItsPassword)
{
    KitDriver ui;
    ui.answer_modal([&](FrmFrame *login) {
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
    std::vector<std::string> drawn, expanded, collapsed;
    std::string stored, title, node_key, node_rev, node_text, node_title;
    // The counts start at -1, which no check accepts, so a step that was never reached cannot pass
    // as a result.
    int32_t node_renamed = -1;
    int32_t same_password = -1, renamed = -1;
    auto *timer = new QTimer;
    // ClientMain does not return until the client ends, so the steps have to run from its event
    // loop. The captured locals outlive them because ClientMain is called from this same function.
    QObject::connect(timer, &QTimer::timeout, [&, timer]() {
        FrmFrame *main = FRM_GetRootFrame();
        if (!main || std::strcmp(main->FRM_ID, "MAIN_MENU") != 0 || !main->window)
            return;
        // Stopped before the first settle, so that another timeout cannot start the steps a second
        // time. The timer is in its own signal here, hence deleteLater and not delete.
        timer->stop();
        timer->deleteLater();
        ui.settle();
        ui.press(main, "MAIN_MENU_BTNS", "M_ITEM_B");
        ui.settle();
        FrmFrame *list = find("ITEM_LIST_FRM");
        ASSERT_NE(nullptr, list);
        FrmObject *items = FRM_GetObjByID("ITEM_LIST", list);
        // Waits for the rows to load, but for 20 rounds at most; a list that stays empty then
        // fails at the row check below.
        for (int i = 0; i < 20 && frm_array_of(items)->row_count <= 0; ++i)
            ui.settle();
        // PN-100002/A: children PN-100007 .. PN-100009, grandchildren below them.
        Array *rows = frm_array_of(items);
        int32_t row = -1;
        for (int32_t r = 0; r < rows->row_count && row < 0; ++r)
            if (cell(rows, r, "ITEM_KEY") == "PN-100002" && cell(rows, r, "REVISION") == "A")
                row = r;
        ASSERT_GE(row, 0);
        ui.click_row(list, "ITEM_LIST", row);
        ui.settle();
        // Queued before the action, because the level frame is modal and has to be answered while
        // the action is still running.
        ui.answer_modal([&](FrmFrame *levels) {
            ui.type(levels, "LEVEL_PNL", "VALUE_LEVEL", "2");
            ui.press(levels, "LEVEL_BTNS", "OK");
        });
        EXPECT_TRUE(ui.act(list, "STRUCTURE"));
        ui.settle();
        FrmFrame *browser = find("BROWSER");
        ASSERT_NE(nullptr, browser);
        FrmObject *tree = FRM_GetObjByID("BROWSER_PNL", browser);
        drawn = node_texts(tree);
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui.shoot(browser, folder, "structure_browser"));
        }
        const void *t = FRM_Pnl_GetValueByID("LVL_VALUE", FRM_GetObjByID("LEVEL_TIT_OBJ", browser));
        title = t ? static_cast<const char *>(t) : "";

        // The first child expanded below, then collapsed again.
        int child = -1;
        // Nothing has changed the tree since drawn was taken, so the index found there selects the
        // same node in the tree.
        for (int i = 0; i < static_cast<int>(drawn.size()) && child < 0; ++i)
            if (drawn[static_cast<size_t>(i)].rfind("PN-100007", 0) == 0)
                child = i;
        ASSERT_GE(child, 0);
        ASSERT_EQ(RC_OK, GUI_Brow_SelectByIndex(tree, child));
        ui.press(browser, "BROWSER_BTNS", "EXPAND");
        ui.settle();
        expanded = node_texts(tree);
        ui.press(browser, "BROWSER_BTNS", "COLLAPSE");
        ui.settle();
        collapsed = node_texts(tree);

        // A node's details: its own object shown, its name changed and
        // stored, the node's text following.
        ASSERT_EQ(RC_OK, GUI_Brow_SelectByIndex(tree, child));
        ui.answer_modal([&](FrmFrame *details) {
            // If the window is not a QWidget the title stays empty and the title check at the end
            // fails.
            if (auto *w = dynamic_cast<QWidget *>(static_cast<QObject *>(details->window)))
                node_title = w->windowTitle().toStdString();
            node_key = panel_text(details, "BROW_ITEM_PNL", "ITEM_KEY");
            node_rev = panel_text(details, "BROW_ITEM_PNL", "REVISION");
            ui.type(details, "BROW_ITEM_PNL", "ITEM_NAME", "Renamed in the browser");
            ui.press(details, "BROW_ITEM_BTNS", "SAVE");
        });
        ui.press(browser, "BROWSER_BTNS", "DETAILS");
        ui.settle();
        // The child's index still holds because the collapse brought the tree back to its first
        // state, which the comparison of drawn and collapsed confirms.
        node_text = GUI_Brow_NodeText(tree, child);
        (void)count_records("ITEM", &node_renamed, 3, "ITEM_KEY", node_key.c_str(), "REVISION", node_rev.c_str(),
                            "ITEM_NAME", "Renamed in the browser");
        EXPECT_EQ(trans_commit(), RC_OK);

        // A user's details from the users list: the full name typed and
        // saved is stored, the stored password stays.
        ui.press(main, "MAIN_MENU_BTNS", "M_USERS_B");
        ui.settle();
        FrmFrame *users = find("USERS_LIST_FRM");
        ASSERT_NE(nullptr, users);
        Array *user_rows = frm_array_of(FRM_GetObjByID("USERS_LIST", users));
        for (int i = 0; i < 20 && user_rows->row_count <= 0; ++i)
            ui.settle();
        int32_t admin = -1;
        for (int32_t r = 0; r < user_rows->row_count && admin < 0; ++r)
            if (cell(user_rows, r, "USER_NAME") == "admin")
                admin = r;
        ASSERT_GE(admin, 0);
        (void)LOGIN_StoredForm("admin", "secret1", stored);
        // The expected password form was computed before this edit, so the count below compares
        // the row with a value that does not come from the saved record.
        ui.answer_modal([&](FrmFrame *details) {
            ui.click_and_type(details, "USERS_DETAILS_PNL", "FULL_NAME", "Admin Renamed");
            ui.press(details, "USERS_DETAILS_BTNS", "SAVE");
            ui.settle();
            ui.press(details, "USERS_DETAILS_BTNS", "CLOSE");
        });
        ui.double_click_row(users, "USERS_LIST", admin);
        ui.settle();
        (void)count_records("USERS", &same_password, 2, "USER_NAME", "admin", "PASSWORD", stored.c_str());
        (void)count_records("USERS", &renamed, 2, "USER_NAME", "admin", "FULL_NAME", "Admin Renamed");
        EXPECT_EQ(trans_commit(), RC_OK);
        ui.press(users, "USERS_LIST_BTNS", "CLOSE");
        ui.settle();
        ui.press(browser, "BROWSER_BTNS", "CLOSE");
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        // Leaving through the menu ends the client, which lets ClientMain return and the checks
        // after it run.
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    timer->start(50);
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    EXPECT_EQ(0, ClientMain(2, argv));
    // An answer left over means that a modal frame the test expected never opened.
    EXPECT_EQ(0u, ui.pending_answers());

    // Level count 2: the root and its children, whose own children are not loaded.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(0u, drawn.front().rfind("PN-100002", 0)) << drawn.front();
    EXPECT_EQ("2", title);
    EXPECT_GT(nodes_with(drawn, "PN-100007"), 0);
    // PN-100025 lies below PN-100007, on the third level: absent with two levels drawn, present
    // once that child is expanded.
    EXPECT_EQ(0, nodes_with(drawn, "PN-100025"));
    EXPECT_GT(nodes_with(expanded, "PN-100025"), 0);
    EXPECT_GT(expanded.size(), drawn.size());
    // Compares every text and the order, so a collapse that left a node behind or moved one would
    // fail.
    EXPECT_EQ(drawn, collapsed);

    EXPECT_EQ("PN-100007", node_key);
    // Titled as the details opened from the item list are.
    EXPECT_EQ("Item " + node_key + " " + node_rev + " - details", node_title);
    EXPECT_EQ(1, node_renamed);
    EXPECT_NE(std::string::npos, node_text.find("Renamed in the browser")) << node_text;
    // The link's values are labelled with their titles.
    EXPECT_NE(std::string::npos, node_text.find("\nFind number: ")) << node_text;
    EXPECT_NE(std::string::npos, node_text.find("\nQuantity: ")) << node_text;

    EXPECT_EQ(1, renamed);
    // The row is matched on the stored password form, so a save that blanked or re-encoded the
    // password would make this 0.
    EXPECT_EQ(1, same_password);
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;
}

} // namespace
