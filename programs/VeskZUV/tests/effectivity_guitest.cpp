// programs/VeskZUV/tests/effectivity_guitest.cpp - serial ranges kept in the
// desktop client as a user reaches them: the Effectivity pull-down of the
// main menu, a new range refused without an end item, the end item chosen
// from the serialised items, the range saved, listed, shown and changed.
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
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "platform/esql/esql.h"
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

std::string panel_value(FrmFrame *frame, const char *object, const char *field)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    const void *v = o ? FRM_Pnl_GetValueByID(field, o) : nullptr;
    std::string s = v ? static_cast<const char *>(v) : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

int32_t row_with(FrmFrame *frame, const char *object, const char *field, const std::string &value)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    for (int32_t r = 0; a != nullptr && r < a->row_count; ++r) {
        short f = -1;
        const void *v = ArrayFindValue(a, r, field, &f);
        std::string s = v ? static_cast<const char *>(v) : "";
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        if (s == value)
            return r;
    }
    return -1;
}

void select_only(FrmFrame *frame, const char *object, int32_t row)
{
    FrmObject *o = FRM_GetObjByID(object, frame);
    FRM_Tbl_UnSelectAll(o, 1);
    FRM_Tbl_SelectRow(o, 0, row);
}

int32_t ranges(const char *end_item)
{
    int32_t n = -1;
    return count_records("SRL_EFFCT_DEF", &n, 1, "END_ITEM", end_item) == 1 ? n : -1;
}

class EffectivityClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("veskeffe");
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
        // The conveyor is built in serial numbers: an end item.
        ASSERT_EQ(1, trans_connect("demo"));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(0, esql_execute_immediate("UPDATE ITEM SET SERIALIZED = 1 WHERE ITEM_KEY = 'PN-100001'"));
        ASSERT_EQ(1, trans_commit());
        trans_disconnect();
    }
    static void TearDownTestSuite() { remove_folder(g_dir); }
    void SetUp() override
    {
        g_codes.clear();
        client_after_display_hooks = capture_hooks;
    }
    void TearDown() override { client_after_display_hooks = nullptr; }
};

void log_in(KitDriver &ui)
{
    ui.answer_modal([&](FrmFrame *login) {
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
}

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

TEST_F(EffectivityClient, SerialRangeNeedsAnEndItemChosenFromTheSerialisedItems)
{
    KitDriver ui;
    log_in(ui);
    bool menu_found = false, add_shown = false, ends_shown = false;
    int32_t ends_listed = -1, listed = -1;
    std::vector<std::string> refused;
    std::string chosen, shown_thru;
    when_main_menu(ui, [&](FrmFrame *main) {
        menu_found = ui.menu(main, {"Effectivity", "Serial ranges"});
        ui.settle();
        FrmFrame *via_menu = find("SRL_EFFCT_LIST_FRM");
        ASSERT_NE(nullptr, via_menu);
        ui.press(via_menu, "SRL_LIST_BTNS", "CLOSE");
        ui.settle();
        // The same list from the item list's button (its list is empty: Add
        // and Close still work).
        ui.press(main, "MAIN_MENU_BTNS", "M_ITEM_B");
        ui.settle();
        FrmFrame *items = find("ITEM_LIST_FRM");
        ASSERT_NE(nullptr, items);
        ui.press(items, "ITEM_LIST_BTNS", "SRL_RANGES");
        ui.settle();
        FrmFrame *list = find("SRL_EFFCT_LIST_FRM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *add) {
            add_shown = true;
            ui.type(add, "SRL_EFFCT_ADD_PNL", "PARENT_ITEM", "PN-100001");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "PARENT_REVISION", "A");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "CHILD_ITEM", "PN-100002");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "FIND_NO", "10");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "SERIAL_FROM", "1");
            ui.type(add, "SRL_EFFCT_ADD_PNL", "SERIAL_THRU", "50");
            // Without an end item the range is refused and the frame stays.
            ui.press(add, "SRL_ADD_BTNS", "OK");
            ui.settle();
            refused = g_codes;
            // The end item from the list of serialised items.
            ui.answer_modal([&](FrmFrame *ends) {
                ends_shown = true;
                ends_listed = rows_of(ends, "END_ITEM_LIST");
                select_only(ends, "END_ITEM_LIST", row_with(ends, "END_ITEM_LIST", "ITEM_KEY", "PN-100001"));
                ui.press(ends, "END_ITEM_BTNS", "OK");
            });
            ui.press(add, "SRL_ADD_BTNS", "END_ITEM_B");
            ui.settle();
            chosen = panel_value(add, "SRL_EFFCT_ADD_PNL", "END_ITEM");
            ui.press(add, "SRL_ADD_BTNS", "OK");
        });
        ui.press(list, "SRL_LIST_BTNS", "ADD");
        ui.settle();
        ui.press(list, "SRL_LIST_BTNS", "REFRESH");
        ui.settle();
        listed = row_with(list, "SRL_EFFCT_LIST", "END_ITEM", "PN-100001");
        // The range shown, its end moved and saved.
        select_only(list, "SRL_EFFCT_LIST", listed);
        ui.answer_modal([&](FrmFrame *details) {
            shown_thru = panel_value(details, "SRL_EFFCT_DETAILS_PNL", "SERIAL_THRU");
            ui.type(details, "SRL_EFFCT_DETAILS_PNL", "SERIAL_THRU", "80");
            ui.press(details, "SRL_DET_BTNS", "SAVE");
        });
        ui.press(list, "SRL_LIST_BTNS", "DETAILS");
        ui.settle();
        ui.press(list, "SRL_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    EXPECT_EQ(0, ClientMain(2, argv));
    // The refusal is the only message of the session.
    EXPECT_EQ(g_codes, std::vector<std::string>{"E-1022-COMM-NOTSERIALIZED_ENDITM"});
    EXPECT_TRUE(menu_found);
    EXPECT_TRUE(add_shown);
    EXPECT_TRUE(ends_shown);
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(refused, std::vector<std::string>{"E-1022-COMM-NOTSERIALIZED_ENDITM"});
    EXPECT_EQ(2, ends_listed); // the two revisions of the only serialised item
    EXPECT_EQ("PN-100001", chosen);
    EXPECT_GE(listed, 0);
    EXPECT_EQ("50", shown_thru);

    ASSERT_EQ(1, trans_connect("demo"));
    EXPECT_EQ(1, ranges("PN-100001"));
    int32_t moved = -1;
    EXPECT_EQ(1, count_records("SRL_EFFCT_DEF", &moved, 2, "END_ITEM", "PN-100001", "SERIAL_THRU", "80"));
    EXPECT_EQ(1, moved);
    trans_disconnect();
}
