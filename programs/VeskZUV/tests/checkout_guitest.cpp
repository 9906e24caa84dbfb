// programs/VeskZUV/tests/checkout_guitest.cpp - a released document of the
// demo checked out from its list frame (the new revision shown right below
// the old one) and checked in again, as a user would, in the desktop client,
// with its dataset file; then an item revision the demo has in work checked
// in. The demo is built as scripts/run.sh builds it (the data of data/demo,
// then demo_vault.py's areas and release files for a vault server started on
// a Unix socket for the test).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/demo_db.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"
#include "testsupport/table_rows.h"
#include "vaultsvc/tests/vdserver_fixture.h"

#include <QTimer>

namespace {

std::string g_dir;
std::string g_setup_failure; // the demo step that failed, or ""
std::vector<std::string> g_codes;
std::vector<std::string> g_texts; // each message shown, its lines joined without blanks
std::unique_ptr<RunningVdServer> g_server;

using testdemo::run;

void capture_hooks()
{
    display_error_int = [](const MessLine *lines, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            for (const char *c = lines[i]; *c != '\0'; ++c)
                if (*c != ' ')
                    text += *c;
        g_texts.push_back(text);
        for (int i = 0; i < count; ++i) {
            const char *l = lines[i];
            if (l[0] && std::strchr("SEWIN", l[0]) && l[1] == '-') {
                const char *end = std::strstr(l, "  ");
                g_codes.emplace_back(l, end ? static_cast<std::size_t>(end - l) : std::strlen(l));
            }
        }
        return RC_OK;
    };
    display_qst_int = [](const MessLine *, int) { return RC_OK; };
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

// STATUS (a Short) of a row of the class's list.
std::string status(FrmFrame *frame, const char *cls, int32_t row)
{
    const std::string list = std::string(cls) + "_LIST";
    FrmObject *o = frame ? FRM_GetObjByID(list.c_str(), frame) : nullptr;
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

int32_t row_with(FrmFrame *frame, const char *cls, const char *key, const char *rev)
{
    const std::string list = std::string(cls) + "_LIST", key_attr = std::string(cls) + "_KEY";
    FrmObject *o = frame ? FRM_GetObjByID(list.c_str(), frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    for (int32_t r = 0; a && r < a->row_count; ++r)
        if (cell(frame, list.c_str(), r, key_attr.c_str()) == key && cell(frame, list.c_str(), r, "REVISION") == rev)
            return r;
    return -1;
}

// Opens the class's list from the main menu and selects the one revision; its row.
int32_t open_and_select(KitDriver &ui, FrmFrame *main, const char *cls, const char *key, const char *rev,
                        FrmFrame **list)
{
    ui.settle();
    ui.press(main, "MAIN_MENU_BTNS", (std::string("M_") + cls + "_B").c_str());
    ui.settle();
    *list = find((std::string(cls) + "_LIST_FRM").c_str());
    FrmObject *rows = *list ? FRM_GetObjByID((std::string(cls) + "_LIST").c_str(), *list) : nullptr;
    if (!rows)
        return -1;
    for (int i = 0; i < 20 && frm_array_of(rows)->row_count <= 0; ++i)
        ui.settle();
    const int32_t row = row_with(*list, cls, key, rev);
    if (row >= 0) {
        ui.click_row(*list, (std::string(cls) + "_LIST").c_str(), row);
        ui.settle();
    }
    return row;
}

// The revisions of a document and of its datasets, with their STATUS and area.
std::vector<std::string> revisions(const char *key)
{
    const std::string k = std::string("'") + key + "'";
    auto rows = testrows::select_rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = " + k + " ORDER BY REVISION");
    for (const std::string &r : testrows::select_rows(
             "SELECT D.DSET_KEY, D.REVISION, D.AREA_KEY FROM DATASET D, DOC_DATASET L WHERE L.DOC_KEY = " + k +
             " AND D.DSET_KEY = L.DSET_KEY AND D.REVISION = L.DSET_REVISION ORDER BY L.REVISION"))
        rows.push_back(r);
    return rows;
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CheckOutClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("veskzuv-co");
        g_setup_failure = testdemo::build_demo(g_dir);
        if (!g_setup_failure.empty())
            return;
        // The vault as run.sh makes it, for a server of the test's own.
        g_server = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(g_server->ready());
        setenv("VPDM_VS_SOCKET", g_server->socket_path().c_str(), 1);
        const std::string src = std::getenv("VPDM_SOURCE_DIR");
        const std::string cmd = "cd '" + g_dir + "' && python3 -B '" + src + "/data/demo/demo_vault.py' '" +
            g_server->root() + "' demo >vault-files.out 2>&1 && cd demo && '" + testdemo::program("readdb") +
            "' demo vault.job LOAD BATCH >../vault.out 2>&1";
        if (run(cmd) != 0)
            g_setup_failure = cmd;
    }
    static void TearDownTestSuite()
    {
        g_server.reset();
        unsetenv("VPDM_VS_SOCKET");
        remove_folder(g_dir);
    }
    void SetUp() override
    {
        ASSERT_TRUE(g_setup_failure.empty()) << "the demo database could not be built: " << g_setup_failure;
        g_codes.clear();
        g_texts.clear();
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

TEST_F(CheckOutClient, ADocumentWithItsFileCheckedOutAndInThenAnItemInWorkCheckedIn)
{
    const std::string rel = g_server->root() + "/rel/", work = g_server->root() + "/work/";
    const std::string released = contents(rel + "PN-100001_0.pdf.1");
    ASSERT_NE("<missing>", released);
    KitDriver ui;
    ui.answer_modal([&](FrmFrame *login) {
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
    int32_t old_row = -1, new_row = -1;
    std::string old_status, new_status, checked_in_status, work_copy;
    std::vector<std::string> checked_out, codes_after_checkout;
    std::string item_status;
    when_main_menu([&](FrmFrame *main) {
        FrmFrame *list = nullptr;
        const int32_t row = open_and_select(ui, main, "DOC", "DOC-200001", "A", &list);
        ASSERT_GE(row, 0);
        ui.press(list, "DOC_LIST_BTNS", "CHECKOUT");
        ui.settle();
        // Where the file went is said when the check-out ends, not at the next action.
        codes_after_checkout = g_codes;
        old_row = row_with(list, "DOC", "DOC-200001", "A");
        new_row = row_with(list, "DOC", "DOC-200001", "B");
        old_status = status(list, "DOC", old_row);
        new_status = status(list, "DOC", new_row);
        checked_out = revisions("DOC-200001");
        work_copy = contents(work + "PN-100001_0.pdf");

        ui.click_row(list, "DOC_LIST", new_row);
        ui.settle();
        ui.press(list, "DOC_LIST_BTNS", "CHECKIN");
        ui.settle();
        checked_in_status = status(list, "DOC", row_with(list, "DOC", "DOC-200001", "B"));
        ui.press(list, "DOC_LIST_BTNS", "CLOSE");
        ui.settle();

        // The machine's revision B is in work from A (under change): checking it in releases both.
        ASSERT_GE(open_and_select(ui, main, "ITEM", "PN-100001", "B", &list), 0);
        ui.press(list, "ITEM_LIST_BTNS", "CHECKIN");
        ui.settle();
        item_status = status(list, "ITEM", row_with(list, "ITEM", "PN-100001", "A")) + "|" +
            status(list, "ITEM", row_with(list, "ITEM", "PN-100001", "B"));
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;
    EXPECT_NE(std::find(codes_after_checkout.begin(), codes_after_checkout.end(), "I-4040-VAULT-CO_FILES"),
              codes_after_checkout.end())
        << testing::PrintToString(codes_after_checkout);
    ASSERT_GE(old_row, 0);
    EXPECT_EQ(old_row + 1, new_row);
    EXPECT_EQ("8", old_status);
    EXPECT_EQ("0", new_status);
    EXPECT_EQ("7", checked_in_status);
    // Checked out: the new revision's dataset in the working area, its file a copy of the released one.
    EXPECT_EQ(checked_out, (std::vector<std::string>{"A|8", "B|0", "DS-300001|001|MAIN", "DS-300001|002|WORK"}));
    EXPECT_EQ(released, work_copy);
    EXPECT_EQ("7|7", item_status);
    // Checked in: the file in the release area under its new generation, the working copy gone.
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ(revisions("DOC-200001"),
              (std::vector<std::string>{"A|7", "B|7", "DS-300001|001|MAIN", "DS-300001|002|MAIN"}));
    (void)trans_disconnect();
    EXPECT_EQ(released, contents(rel + "PN-100001_0.pdf.2"));
    EXPECT_EQ(released, contents(rel + "PN-100001_0.pdf.1"));
    EXPECT_FALSE(std::ifstream(work + "PN-100001_0.pdf"));
}

// Through real clicks only: the released revision checked out from its
// row, then the new revision's own row opened; its details show that
// revision, and Check in there checks in that revision.
TEST_F(CheckOutClient, TheNewRevisionsRowOpensAndChecksInThatRevision)
{
    KitDriver ui;
    ui.answer_modal([&](FrmFrame *login) {
        ui.click_and_type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.click_and_type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.click(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.click(choose, "PROJECT_BTNS", "OK"); });
    std::string shown_rev, shown_key;
    std::vector<std::string> after;
    when_main_menu([&](FrmFrame *main) {
        ui.settle();
        ui.press(main, "MAIN_MENU_BTNS", "M_DOC_B");
        ui.settle();
        FrmFrame *list = find("DOC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        const int32_t row = row_with(list, "DOC", "DOC-200002", "A");
        ASSERT_GE(row, 0);
        ui.click_row(list, "DOC_LIST", row);
        ui.click(list, "DOC_LIST_BTNS", "CHECKOUT");
        ui.settle();
        const int32_t new_row = row_with(list, "DOC", "DOC-200002", "B");
        ASSERT_GE(new_row, 0);
        ui.answer_modal([&](FrmFrame *details) {
            shown_key = clienttest::panel_value(details, "DOC_DETAILS_PNL", "DOC_KEY");
            shown_rev = clienttest::panel_value(details, "DOC_DETAILS_PNL", "REVISION");
            ui.click(details, "DOC_DETAILS_BTNS", "CHECKIN");
            ui.settle();
            ui.click(details, "DOC_DETAILS_BTNS", "CLOSE");
        });
        ui.double_click_row(list, "DOC_LIST", new_row);
        ui.settle();
        after = revisions("DOC-200002");
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ("DOC-200002", shown_key);
    EXPECT_EQ("B", shown_rev);
    // Each run says where the files went: the working copy, then the release area.
    auto told = [](const char *code, const std::string &where) {
        for (const std::string &t : g_texts)
            if (t.find(code) != std::string::npos && t.find(where) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(told("I-4040-VAULT-CO_FILES", "areaWORK:" + g_server->root() + "/work/"))
        << ::testing::PrintToString(g_texts);
    EXPECT_TRUE(told("I-4041-VAULT-CI_FILES", "areaMAIN:" + g_server->root() + "/rel/"))
        << ::testing::PrintToString(g_texts);
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ("A|7", after[0]);
    EXPECT_EQ("B|7", after[1]);
}
