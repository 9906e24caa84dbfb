// programs/VeskZUV/tests/eohistory_guitest.cpp - the History button of an
// engineering order's details frame over the demo database: the order chosen
// in the order list, its details opened, History pressed: the history frame
// lists that order's rows and no other order's; no error is reported.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <algorithm>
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

class EoHistory : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("veskeohist");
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
        // Two history rows of the demo's workflow order and one of another order.
        FILE *rows = std::fopen((g_dir + "/demo/eo_history.dat").c_str(), "w");
        ASSERT_NE(nullptr, rows);
        for (const char *r : {"EO_ID='EO-00004',ROUTE_ID='DEMO-ROUTE',STEP_ID='step_BEGIN',RESPONSE='0',"
                              "USER_NAME='jmarsh',RESPONSE_DATE='20260610',RESPONSE_TIME='90000'",
                              "EO_ID='EO-00004',ROUTE_ID='DEMO-ROUTE',STEP_ID='REVIEW',RESPONSE='6',"
                              "USER_NAME='lstrand',RESPONSE_DATE='20260611',RESPONSE_TIME='100000'",
                              "EO_ID='EO-00001',ROUTE_ID='DEMO-ROUTE',STEP_ID='REVIEW',RESPONSE='6',"
                              "USER_NAME='lstrand',RESPONSE_DATE='20260611',RESPONSE_TIME='110000'"})
            std::fprintf(rows, "%s\n", r);
        std::fclose(rows);
        FILE *job = std::fopen((g_dir + "/demo/demo.job").c_str(), "a");
        ASSERT_NE(nullptr, job);
        std::fprintf(job, "$TABLE=EO_HISTORY, $FILE=eo_history.dat;\n");
        std::fclose(job);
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

// The order's details frame opens its history: the rows of that order only.
TEST_F(EoHistory, TheHistoryButtonListsTheOrdersRows)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> shown;
    int32_t details_opened = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        ui.press(main, "MAIN_MENU_BTNS", "M_EO_B");
        ui.settle();
        FrmFrame *list = find("EO_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && rows_of(list, "EO_LIST") <= 0; ++i)
            ui.settle();
        int32_t order = -1;
        for (int32_t r = 0; r < rows_of(list, "EO_LIST") && order < 0; ++r)
            if (cell(list, "EO_LIST", r, "EO_ID") == "EO-00004")
                order = r;
        ASSERT_GE(order, 0);
        select_only(list, "EO_LIST", order);
        ui.answer_modal([&](FrmFrame *details) {
            ++details_opened;
            ui.answer_modal([&](FrmFrame *history) {
                for (int32_t r = 0; r < rows_of(history, "EO_HIST_LIST"); ++r)
                    shown.push_back(cell(history, "EO_HIST_LIST", r, "EO_ID") + "|" +
                                    cell(history, "EO_HIST_LIST", r, "STEP_ID"));
                ui.press(history, "EO_HIST_BTNS", "CLOSE");
            });
            ui.press(details, "EO_DETAILS_BTNS", "HISTORY");
            ui.settle();
            ui.press(details, "EO_DETAILS_BTNS", "CLOSE");
        });
        ui.press(list, "EO_LIST_BTNS", "DETAILS");
        ui.settle();
        ui.press(list, "EO_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    EXPECT_EQ(0, ClientMain(2, argv));
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(1, details_opened);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"EO-00004|REVIEW", "EO-00004|step_BEGIN"}));
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;
}
