// programs/VeskZUV/tests/structure_guitest.cpp - the structure screens of the
// desktop client over the demo database: an item's part list opened from the
// item list shows its links with their designator marks; a link's
// designators load into their frame, a range added there shows its rows, and
// Save stores them and closes; the part
// list closes with no row selected; each list of the Structure menu (tree
// types, storage tree, locations, life cycles, as-built nodes) opens with its
// open events run and closes; a document's datasets in their link frame run
// the move back from the pre-release area; no error is reported.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "methods/client/login.h"
#include "programs/VeskZUV/client.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

#include <QTimer>

namespace {

std::string g_dir;
std::vector<std::string> g_codes;

std::string bin(const char *name)
{
    return std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/" + name;
}

int run(const std::string &cmd)
{
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Messages reach the test instead of message windows.
void capture_hooks()
{
    display_error_int = [](const MessLine *lines, int count) {
        for (int i = 0; i < count; ++i) {
            const char *l = lines[i];
            if (l[0] && std::strchr("SEWIN", l[0]) && l[1] == '-') {
                const char *end = std::strstr(l, "  ");
                g_codes.emplace_back(l, end ? static_cast<std::size_t>(end - l) : std::strlen(l));
            }
        }
        return 1;
    };
}

FrmFrame *find(const char *id)
{
    FrmFrame *out = nullptr;
    short found = 0;
    if (FrmFrame *root = FRM_GetRootFrame())
        FRM_TreeFindByName(root, &out, id, &found);
    return found == 1 ? out : nullptr;
}

int32_t rows_of(FrmFrame *frame, const char *object)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    return a ? a->row_count : -1;
}

// The text of a list cell (trailing blanks cut), or "<none>".
std::string cell(FrmFrame *frame, const char *object, int32_t row, const char *field)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    short f = -1;
    const void *v = a ? ArrayFindValue(a, row, field, &f) : nullptr;
    std::string s = v ? static_cast<const char *>(v) : "<none>";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

void select_only(FrmFrame *frame, const char *object, int32_t row)
{
    FrmObject *o = FRM_GetObjByID(object, frame);
    FRM_Tbl_UnSelectAll(o, 1);
    FRM_Tbl_SelectRow(o, 0, row);
}

void log_in(KitDriver &ui)
{
    ui.answer_modal([&](FrmFrame *login) {
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
}

class StructureMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("veskstruct");
        setenv("VPDM_DB_DIR", g_dir.c_str(), 1);
        setenv("VPDM_WRK_DIR", g_dir.c_str(), 1);
        const std::string src = std::getenv("VPDM_SOURCE_DIR");
        const std::string d = "'" + g_dir + "'";
        std::string cmd = "cd " + d + " && : > demo.db && chmod 600 demo.db && cp -r '" + src + "/data/base' '" + src +
            "/data/frames' '" + src + "/data/demo' . && cp '" + bin("time.pro") + "' '" + bin("upper.pro") +
            "' . && '" + bin("create") + "' demo create.log 1 batch >create.out 2>&1";
        ASSERT_EQ(0, run(cmd)) << cmd;
        for (const char *part : {"base", "frames"}) {
            cmd = "cd " + d + "/" + part + " && '" + bin("readdb") + "' demo " + part + ".job LOAD BATCH >../" + part +
                ".out 2>&1";
            ASSERT_EQ(0, run(cmd)) << cmd;
        }
        cmd = "cd " + d + " && printf 'secret1\\n' | '" + bin("adduser") + "' demo admin Administrator >add.out 2>&1";
        ASSERT_EQ(0, run(cmd)) << cmd;
        cmd = "cd " + d + "/demo && '" + bin("readdb") + "' demo demo.job LOAD BATCH >../demo.out 2>&1";
        ASSERT_EQ(0, run(cmd)) << cmd;
    }
    static void TearDownTestSuite() { remove_folder(g_dir); }
    void SetUp() override
    {
        g_codes.clear();
        client_after_display_hooks = capture_hooks;
    }
    void TearDown() override { client_after_display_hooks = nullptr; }
};

// Drives the main menu once it is up: every class list and its details, the
// password change in the user details, then the action.
void when_main_menu(KitDriver &ui, std::function<void(FrmFrame *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &ui, act]() {
        FrmFrame *main = FRM_GetRootFrame();
        if (!main || std::strcmp(main->FRM_ID, "MAIN_MENU") != 0 || !main->window)
            return;
        timer->stop();
        timer->deleteLater();
        ui.settle();
        act(main);
    });
    timer->start(50);
}

} // namespace
TEST_F(StructureMenu, APartListAndEveryListOfTheMenuOpenAndClose)
{
    KitDriver ui;
    log_in(ui);
    int32_t links = -1, loaded = -1, added = -1, stored = -1;
    std::string mark, designator, keys;
    when_main_menu(ui, [&](FrmFrame *main) {
        // An item's part list, with the links that carry designators marked.
        ui.press(main, "MAIN_MENU_BTNS", "M_ITEM_B");
        ui.settle();
        FrmFrame *list = find("ITEM_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && rows_of(list, "ITEM_LIST") <= 0; ++i)
            ui.settle();
        int32_t item = -1;
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST") && item < 0; ++r)
            if (cell(list, "ITEM_LIST", r, "ITEM_KEY") == "PN-100020" && cell(list, "ITEM_LIST", r, "REVISION") == "A")
                item = r;
        ASSERT_GE(item, 0);
        select_only(list, "ITEM_LIST", item);
        ui.answer_modal([&](FrmFrame *parts) {
            links = rows_of(parts, "PART_LIST_LBOX");
            int32_t link = -1;
            for (int32_t r = 0; r < links; ++r)
                if (cell(parts, "PART_LIST_LBOX", r, "CHILD_ITEM") == "PN-100089") {
                    mark = cell(parts, "PART_LIST_LBOX", r, "RD_MARK");
                    link = r;
                }
            ui.settle();
            // The link's designators load into their frame, which Save stores and closes.
            if (link >= 0) {
                select_only(parts, "PART_LIST_LBOX", link);
                ui.answer_modal([&](FrmFrame *rd) {
                    loaded = rows_of(rd, "RD_LBOX");
                    designator = cell(rd, "RD_LBOX", 0, "DESIGNATION_KEY");
                    // A range without load adds its rows to the list.
                    ui.answer_modal([&](FrmFrame *range) {
                        ui.type(range, "RD_RANGE_PNL", "DESGN_KEY", "R");
                        ui.type(range, "RD_RANGE_PNL", "RD_FROM", "1");
                        ui.type(range, "RD_RANGE_PNL", "RD_THRU", "2");
                        ui.type(range, "RD_RANGE_PNL", "DESIGNATION_LOAD", "0");
                        ui.press(range, "RD_RANGE_BTNS", "OK");
                    });
                    ui.press(rd, "RD_BTNS", "ADD_RANGE");
                    ui.settle();
                    added = rows_of(rd, "RD_LBOX");
                    for (int32_t r = 0; r < added; ++r)
                        keys += cell(rd, "RD_LBOX", r, "DESIGNATION_KEY") + " ";
                    ui.press(rd, "RD_BTNS", "SAVE");
                });
                ui.press(parts, "PART_LIST_BTNS", "DESIGNATORS");
                ui.settle();
                // Saved: they load again.
                select_only(parts, "PART_LIST_LBOX", link);
                ui.answer_modal([&](FrmFrame *rd) {
                    stored = rows_of(rd, "RD_LBOX");
                    ui.press(rd, "RD_BTNS", "CLOSE");
                });
                ui.press(parts, "PART_LIST_BTNS", "DESIGNATORS");
                ui.settle();
            }
            ui.press(parts, "PART_LIST_BTNS", "CLOSE");
        });
        EXPECT_TRUE(ui.act(list, "PART_LIST"));
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        // Every list of the Structure menu.
        for (const char *entry : {"Tree types", "Storage tree", "Locations", "Life cycles", "As-built nodes"}) {
            EXPECT_TRUE(ui.menu(main, {"Structure", entry})) << entry;
            ui.settle();
        }
        for (const char *id :
             {"TREE_TYPE_LIST_FRM", "STORTREE_FRM", "LOCATION_LIST_FRM", "LF_CYC_LIST_FRM", "AS_BUILT_LIST_FRM"}) {
            FrmFrame *f = find(id);
            EXPECT_NE(nullptr, f) << id;
            if (f)
                ui.close(f);
            ui.settle();
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    EXPECT_EQ(0, ClientMain(2, argv));
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(6, links);
    EXPECT_EQ("Yes", mark);
    EXPECT_EQ(1, loaded);
    EXPECT_EQ("X1", designator);
    EXPECT_EQ(3, added);
    EXPECT_EQ("X1 R1 R2 ", keys);
    EXPECT_EQ(3, stored);
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;
}

// The datasets of a document, in its link frame, with the button that brings
// the chosen ones back from the pre-release area: the document is found as the
// link's source; a released dataset stays where it is, without an error.
TEST_F(StructureMenu, TheDatasetsOfADocumentComeBackFromPreReleaseFromTheirLinkFrame)
{
    KitDriver ui;
    log_in(ui);
    int32_t dsets = -1;
    std::string key;
    when_main_menu(ui, [&](FrmFrame *main) {
        ui.press(main, "MAIN_MENU_BTNS", "M_DOC_B");
        ui.settle();
        FrmFrame *list = find("DOC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && rows_of(list, "DOC_LIST") <= 0; ++i)
            ui.settle();
        int32_t doc = -1;
        for (int32_t r = 0; r < rows_of(list, "DOC_LIST") && doc < 0; ++r)
            if (cell(list, "DOC_LIST", r, "DOC_KEY") == "DOC-200001" && cell(list, "DOC_LIST", r, "REVISION") == "A")
                doc = r;
        ASSERT_GE(doc, 0);
        select_only(list, "DOC_LIST", doc);
        EXPECT_TRUE(ui.act(list, "L_DSETS"));
        ui.settle();
        FrmFrame *links = find("DDL_LNK");
        ASSERT_NE(nullptr, links);
        for (int i = 0; i < 20 && rows_of(links, "DDL_LIST") <= 0; ++i)
            ui.settle();
        dsets = rows_of(links, "DDL_LIST");
        key = cell(links, "DDL_LIST", 0, "DSET_KEY") + "|" + cell(links, "DDL_LIST", 0, "REVISION");
        if (dsets > 0) {
            select_only(links, "DDL_LIST", 0);
            ui.press(links, "DDL_BTNS", "FROM_PRE");
            ui.settle();
        }
        ui.close(links);
        ui.settle();
        ui.press(list, "DOC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    EXPECT_EQ(0, ClientMain(2, argv));
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(1, dsets);
    EXPECT_EQ("DS-300001|001", key);
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;
}
