// programs/VeskZUV/tests/checkout_guitest.cpp - a released document of the
// demo checked out from its list frame (the new revision shown right below
// the old one) and checked in again, as a user would, in the desktop client.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "programs/VeskZUV/client.h"
#include "testsupport/demo_db.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"
#include "testsupport/table_rows.h"

#include <QTimer>

namespace {

std::string g_dir;
std::string g_setup_failure; // the demo step that failed, or ""
std::vector<std::string> g_codes;

using testdemo::run;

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
    display_qst_int = [](const MessLine *, int) { return 1; };
}

FrmFrame *find(const char *id)
{
    FrmFrame *out = nullptr;
    short found = 0;
    if (FrmFrame *root = FRM_GetRootFrame())
        FRM_TreeFindByName(root, &out, id, &found);
    return found == 1 ? out : nullptr;
}

std::string cell(FrmFrame *frame, const char *object, int32_t row, const char *field)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    if (!a || row < 0 || row >= a->row_count)
        return "<none>";
    short f = -1;
    const void *v = ArrayFindValue(a, row, field, &f);
    std::string s = v ? static_cast<const char *>(v) : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// STATUS (a Short) of a list row.
std::string status(FrmFrame *frame, int32_t row)
{
    FrmObject *o = frame ? FRM_GetObjByID("DOC_LIST", frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    if (!a || row < 0 || row >= a->row_count)
        return "<none>";
    short f = -1;
    const void *v = ArrayFindValue(a, row, "STATUS", &f);
    int16_t st = -1;
    if (v)
        std::memcpy(&st, v, sizeof st);
    return std::to_string(st);
}

int32_t row_with(FrmFrame *frame, const char *key, const char *rev)
{
    FrmObject *o = frame ? FRM_GetObjByID("DOC_LIST", frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    for (int32_t r = 0; a && r < a->row_count; ++r)
        if (cell(frame, "DOC_LIST", r, "DOC_KEY") == key && cell(frame, "DOC_LIST", r, "REVISION") == rev)
            return r;
    return -1;
}

std::vector<std::string> revisions(const char *key)
{
    EXPECT_EQ(1, trans_connect("demo"));
    auto rows = testrows::select_rows(std::string("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = '") + key +
                                      "' ORDER BY REVISION");
    trans_disconnect();
    return rows;
}

class CheckOutClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("veskzuv-co");
        g_setup_failure = testdemo::build_demo(g_dir);
        if (!g_setup_failure.empty())
            return;
        // A released document without datasets.
        ASSERT_EQ(1, trans_connect("demo"));
        const std::string insert = testrows::insert_row("DOC",
                                                        {{"ZZ_ID", "7000001"},
                                                         {"DB_ZZ_ID", "1"},
                                                         {"DOC_KEY", "DOC-900001"},
                                                         {"REVISION", "A"},
                                                         {"STATUS", "7"},
                                                         {"DOC_TYPE", "0"},
                                                         {"DOC_NAME", "Released"},
                                                         {"CREATE_DATE", "20260110"},
                                                         {"DATE_APPROVAL", "20260120"},
                                                         {"DATE_EFF_FROM", "20260201"},
                                                         {"DATE_EFF_THRU", "2147483647"}});
        ASSERT_EQ(0, esql_execute_immediate(insert.c_str())) << insert;
        // The areas new document revisions' datasets go to and come back from.
        int id = 7000100;
        for (const char *pref : {"WORKING_AREA", "RELEASE_AREA"}) {
            const std::string setup = testrows::insert_row("SYS_CONFIG",
                                                           {{"ZZ_ID", std::to_string(++id)},
                                                            {"DB_ZZ_ID", "1"},
                                                            {"CLASS_ID", " "},
                                                            {"PREF_NAME", pref},
                                                            {"PREF_VALUE", "WORK"}});
            ASSERT_EQ(0, esql_execute_immediate(setup.c_str())) << setup;
        }
        trans_commit();
        trans_disconnect();
    }
    static void TearDownTestSuite() { remove_folder(g_dir); }
    void SetUp() override
    {
        ASSERT_TRUE(g_setup_failure.empty()) << "the demo database could not be built: " << g_setup_failure;
        g_codes.clear();
        client_after_display_hooks = capture_hooks;
    }
    void TearDown() override { client_after_display_hooks = nullptr; }
};

void when_main_menu(std::function<void(FrmFrame *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        FrmFrame *main = FRM_GetRootFrame();
        if (!main || std::strcmp(main->FRM_ID, "MAIN_MENU") != 0 || !main->window)
            return;
        timer->stop();
        timer->deleteLater();
        act(main);
    });
    timer->start(50);
}

} // namespace

TEST_F(CheckOutClient, ADocumentCheckedOutAndInFromItsList)
{
    KitDriver ui;
    ui.answer_modal([&](FrmFrame *login) {
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
    int32_t old_row = -1, new_row = -1;
    std::string old_status, new_status, checked_in_status;
    when_main_menu([&](FrmFrame *main) {
        ui.settle();
        ui.press(main, "MAIN_MENU_BTNS", "M_DOC_B");
        ui.settle();
        FrmFrame *list = find("DOC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        FrmObject *docs = FRM_GetObjByID("DOC_LIST", list);
        for (int i = 0; i < 20 && frm_array_of(docs)->row_count <= 0; ++i)
            ui.settle();
        const int32_t row = row_with(list, "DOC-900001", "A");
        ASSERT_GE(row, 0);
        FRM_Tbl_UnSelectAll(docs, 1);
        FRM_Tbl_SelectRow(docs, 0, row);

        ui.press(list, "DOC_LIST_BTNS", "CHECKOUT");
        ui.settle();
        old_row = row_with(list, "DOC-900001", "A");
        new_row = row_with(list, "DOC-900001", "B");
        old_status = status(list, old_row);
        new_status = status(list, new_row);

        FRM_Tbl_UnSelectAll(docs, 1);
        FRM_Tbl_SelectRow(docs, 0, new_row);
        ui.press(list, "DOC_LIST_BTNS", "CHECKIN");
        ui.settle();
        checked_in_status = status(list, row_with(list, "DOC-900001", "B"));
        ui.press(list, "DOC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    EXPECT_EQ(0, ClientMain(2, argv));
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;
    ASSERT_GE(old_row, 0);
    EXPECT_EQ(old_row + 1, new_row);
    EXPECT_EQ("8", old_status);
    EXPECT_EQ("0", new_status);
    EXPECT_EQ("7", checked_in_status);
    EXPECT_EQ(revisions("DOC-900001"), (std::vector<std::string>{"A|7", "B|7"}));
}
