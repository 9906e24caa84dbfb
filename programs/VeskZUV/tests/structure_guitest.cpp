// programs/VeskZUV/tests/structure_guitest.cpp - the Structure menu of the
// desktop client over the demo database: each of its lists (tree types,
// storage tree, locations, life cycles, as-built nodes) opens with its open
// events run and closes, and no error is reported.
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
#include "methods/login.h"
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
TEST_F(StructureMenu, EveryListOpensFromTheMenuWithoutAnError)
{
    KitDriver ui;
    log_in(ui);
    when_main_menu(ui, [&](FrmFrame *main) {
        for (const char *entry : {"Tree types", "Storage tree", "Locations", "Life cycles", "As-built nodes"}) {
            EXPECT_TRUE(ui.menu(main, {"Structure", entry})) << entry;
            ui.settle();
        }
        for (const char *id : {"TREE_TYPE_LIST_FRM", "STORTREE_FRM", "LOCATION_LIST_FRM", "LF_CYC_LIST_FRM", "AS_BUILT_LIST_FRM"}) {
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
    for (const std::string &c : g_codes)
        EXPECT_NE('E', c[0]) << c;

}
