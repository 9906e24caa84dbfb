// programs/VeskZUV/tests/cad_tools_guitest.cpp - the CAD round trip from
// the document list as a person tries it: a released document chosen with a
// click, "Check out to CAD session" taken from the list's Check-out menu
// starts the test CAD host, which checks it out into its CAD session (a new
// revision in work, its files in the session folder of "TC"); "Check in
// from CAD session" checks those files in again. The demo is built as
// scripts/run.sh builds it, with a vault server of the test's own; the CAD
// side has an installation folder of its own (VPDM_CAD_DIR).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/table_rows.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<RunningVdServer> g_server;

std::vector<std::string> demo_rows(const std::string &sql)
{
    if (trans_connect("demo") != RC_OK)
        return {"<no connection>"};
    std::vector<std::string> out = testrows::select_rows(sql);
    (void)trans_disconnect();
    return out;
}

class CadToolClient : public clienttest::DemoClientTest {
protected:
    static void SetUpTestSuite()
    {
        build_demo("veskzuv-cad");
        if (!setup_failure().empty())
            return;
        g_server = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(g_server->ready());
        setenv("VPDM_VS_SOCKET", g_server->socket_path().c_str(), 1);
        setup_failure() = testdemo::load_demo_vault(dir(), g_server->root());
        if (!setup_failure().empty())
            return;
        // The CAD side: the host and the bridge of this build, the init file
        // of "TC", its integration folder and the saved connection.
        const std::string build = std::getenv("VPDM_BINARY_DIR");
        const char *path = std::getenv("PATH");
        setenv("PATH", (build + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
        setenv("LD_LIBRARY_PATH", (build + "/lib").c_str(), 1);
        const std::string cad = dir() + "/cadinst";
        fs::create_directories(cad + "/integ");
        fs::copy_file(std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/demo/cad_tc/CAD_TC.ini", cad + "/CAD_TC.ini");
        const std::string install = std::getenv("VPDM_DIR") != nullptr ? std::getenv("VPDM_DIR") : "";
        setenv("VPDM_DIR", cad.c_str(), 1);
        const Rc saved = save_db_connection("demo");
        setenv("VPDM_DIR", install.c_str(), 1);
        if (saved != RC_OK) {
            setup_failure() = "the CAD side's saved connection";
            return;
        }
        setenv("VPDM_CAD_DIR", cad.c_str(), 1);
        // The bridge finds its areas by the node it runs on: the demo's.
        const std::vector<std::string> node = demo_rows("SELECT NETNODE_KEY FROM AREA WHERE AREA_KEY = 'WORK'");
        if (node.size() != 1) {
            setup_failure() = "the demo's work area";
            return;
        }
        setenv("VPDM_NETNODE", node[0].c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        g_server.reset();
        unsetenv("VPDM_VS_SOCKET");
        unsetenv("VPDM_CAD_DIR");
        unsetenv("VPDM_NETNODE");
        remove_demo();
    }
};

} // namespace

TEST_F(CadToolClient, CheckOutToTheCadSessionAndBackThroughClicks)
{
    KitDriver ui;
    clienttest::log_in_as_admin(ui);
    std::string key, revision;
    bool out_acted = false, in_acted = false;
    std::vector<std::string> after_checkout;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        ui.click(main, "MAIN_MENU_BTNS", "M_DOC_B");
        ui.settle();
        FrmFrame *list = clienttest::find("DOC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && clienttest::rows_of(list, "DOC_LIST") < 1; ++i)
            ui.settle();
        ASSERT_GE(clienttest::rows_of(list, "DOC_LIST"), 1);
        ui.click_row(list, "DOC_LIST", 0);
        ui.settle();
        key = clienttest::cell(list, "DOC_LIST", 0, "DOC_KEY");
        revision = clienttest::cell(list, "DOC_LIST", 0, "REVISION");
        out_acted = ui.act(list, "CAD_CHECKOUT");
        ui.settle();
        // The files of the new revision are in the CAD session now.
        for (const auto &e : fs::directory_iterator(dir() + "/Session/TC"))
            after_checkout.push_back(e.path().filename().string());
        std::sort(after_checkout.begin(), after_checkout.end());
        ui.click_row(list, "DOC_LIST", 0);
        ui.settle();
        in_acted = ui.act(list, "CAD_CHECKIN");
        ui.settle();
        ui.click(list, "DOC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(out_acted);
    EXPECT_TRUE(in_acted);
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    ASSERT_FALSE(key.empty());
    // The check-out brought the new revision's file and the map into the
    // session; the check-in released that revision.
    ASSERT_EQ(after_checkout.size(), 2u) << testing::PrintToString(after_checkout);
    EXPECT_EQ(after_checkout[1], "cad_rev.dat");
    EXPECT_EQ(demo_rows("SELECT REVISION, STATUS, PREV_REVISION FROM DOC WHERE DOC_KEY = '" + key +
                        "' ORDER BY REVISION"),
              (std::vector<std::string>{revision + "|7|", "B|7|" + revision}));
    // The client's record file (the stored password form) is gone.
    EXPECT_FALSE(fs::exists(dir() + "/cad_wrk.dat"));
}
