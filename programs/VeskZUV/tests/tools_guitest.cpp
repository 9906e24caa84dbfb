// programs/VeskZUV/tests/tools_guitest.cpp - the demo's ECHO tool run from
// the dataset list as a user runs it: two released datasets chosen with
// clicks, the action chosen from the list's Tools menu; ECHO prints the paths
// of their read-only local copies, and the datasets are locked only while
// the tool runs. The demo is built as scripts/run.sh builds it, with a vault
// server of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/table_rows.h"
#include "vaultsvc/tests/vdserver_fixture.h"

#include <QTableView>

namespace {

std::string g_dir;
std::string g_setup_failure;
std::unique_ptr<RunningVdServer> g_server;

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The administrator logs in and takes the offered project, with clicks.
void log_in_by_clicks(KitDriver &ui)
{
    ui.answer_modal([&ui](FrmFrame *login) {
        ui.click_and_type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.click_and_type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.click(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&ui](FrmFrame *choose) { ui.click(choose, "PROJECT_BTNS", "OK"); });
}

class ToolClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_dir = make_temp_folder("veskzuv-tools");
        g_setup_failure = testdemo::build_demo(g_dir);
        if (!g_setup_failure.empty())
            return;
        g_server = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(g_server->ready());
        setenv("VPDM_VS_SOCKET", g_server->socket_path().c_str(), 1);
        const std::string src = std::getenv("VPDM_SOURCE_DIR");
        const std::string cmd = "cd '" + g_dir + "' && python3 -B '" + src + "/data/demo/demo_vault.py' '" +
            g_server->root() + "' demo >vault-files.out 2>&1 && cd demo && '" + testdemo::program("readdb") +
            "' demo vault.job LOAD BATCH >../vault.out 2>&1";
        if (testdemo::run(cmd) != 0) {
            g_setup_failure = cmd;
            return;
        }
        // ECHO (the setup value TOOL_ECHO, "vpdmecho") is found on the PATH:
        // the test program of this build first.
        const char *path = std::getenv("PATH");
        const std::string bin = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin";
        setenv("PATH", (bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
        setenv("VPDM_ECHO_FILE", (g_dir + "/echo.out").c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        g_server.reset();
        unsetenv("VPDM_VS_SOCKET");
        unsetenv("VPDM_ECHO_FILE");
        remove_folder(g_dir);
    }
    void SetUp() override
    {
        ASSERT_TRUE(g_setup_failure.empty()) << "the demo database could not be built: " << g_setup_failure;
        clienttest::codes().clear();
        client_after_display_hooks = clienttest::capture_hooks;
    }
    void TearDown() override { client_after_display_hooks = nullptr; }
};

} // namespace

TEST_F(ToolClient, EchoRunsOnTheChosenDatasetsThroughClicks)
{
    KitDriver ui;
    log_in_by_clicks(ui);
    std::vector<std::string> names;
    bool acted = false;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        ui.click(main, "MAIN_MENU_BTNS", "M_DATASET_B");
        ui.settle();
        FrmFrame *list = clienttest::find("DATASET_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && clienttest::rows_of(list, "DATASET_LIST") < 2; ++i)
            ui.settle();
        ASSERT_GE(clienttest::rows_of(list, "DATASET_LIST"), 2);
        ui.click_row(list, "DATASET_LIST", 0);
        ui.click_row(list, "DATASET_LIST", 1, Qt::ControlModifier);
        ui.settle();
        names = {clienttest::cell(list, "DATASET_LIST", 0, "DSET_NAME"),
                 clienttest::cell(list, "DATASET_LIST", 1, "DSET_NAME")};
        acted = ui.act(list, "TOOL_ECHO");
        ui.settle();
        ui.click(list, "DATASET_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(acted);
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    ASSERT_EQ(2u, names.size());
    const std::string temp = g_dir + "/TempZUV/";
    EXPECT_EQ(contents(g_dir + "/echo.out"), "[" + temp + names[0] + "]\n[" + temp + names[1] + "]\n");
    struct stat st {};
    ASSERT_EQ(0, ::stat((temp + names[0]).c_str(), &st));
    EXPECT_EQ(0444u, st.st_mode & 0777);
    // Locked for the run only.
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ(testrows::select_rows("SELECT COUNT(*) FROM DATASET_LOCK"), std::vector<std::string>{"0"});
    (void)trans_disconnect();
}

// The tool actions of the item list, chosen from its menu after a click on
// a row: the chosen item written to the record interface file, the
// documents linked to it found into the tool frame's document list, and
// the tool frame opened and closed with a click.
TEST_F(ToolClient, ItemListToolButtonsWriteFindAndOpenThroughClicks)
{
    const std::string intrf = g_dir + "/buttons.intrf";
    setenv("VPDM_APPLIC_FILE", intrf.c_str(), 1);
    KitDriver ui;
    log_in_by_clicks(ui);
    std::string key, revision;
    std::vector<std::string> found;
    bool tool_frame_opened = false, acted = false;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        ui.click(main, "MAIN_MENU_BTNS", "M_ITEM_B");
        ui.settle();
        FrmFrame *list = clienttest::find("ITEM_LIST_FRM");
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20 && clienttest::rows_of(list, "ITEM_LIST") < 1; ++i)
            ui.settle();
        ui.click_row(list, "ITEM_LIST", 0);
        ui.settle();
        key = clienttest::cell(list, "ITEM_LIST", 0, "ITEM_KEY");
        revision = clienttest::cell(list, "ITEM_LIST", 0, "REVISION");
        acted = ui.act(list, "TOOL_INTRF");
        ui.settle();
        acted = ui.act(list, "TOOL_DOCS") && acted;
        ui.settle();
        if (FrmFrame *tool = clienttest::find("DFLT_TOOL_FRAME"))
            for (int32_t r = 0; r < clienttest::rows_of(tool, "TOOL_DOC_LBOX"); ++r)
                found.push_back(clienttest::cell(tool, "TOOL_DOC_LBOX", r, "DOC_KEY"));
        acted = ui.act(list, "TOOLS") && acted;
        ui.settle();
        FrmFrame *opened = clienttest::find("DFLT_TOOL_FRAME");
        tool_frame_opened = opened != nullptr;
        if (opened != nullptr) {
            ui.click(opened, "TOOL_FRAME_BTNS", "CLOSE");
            ui.settle();
        }
        ui.click(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    unsetenv("VPDM_APPLIC_FILE");
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(acted);
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    ASSERT_FALSE(key.empty());
    const std::string written = contents(intrf);
    EXPECT_NE(written.find("RELATION=ITEM"), std::string::npos) << written;
    EXPECT_NE(written.find("ITEM_KEY=" + key), std::string::npos) << written;
    EXPECT_TRUE(tool_frame_opened);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    std::vector<std::string> linked = testrows::select_rows(
        "SELECT DOC_KEY FROM ITEM_DOC WHERE ITEM_KEY='" + key + "' AND ITEM_REVISION='" + revision + "'");
    (void)trans_disconnect();
    std::sort(linked.begin(), linked.end());
    std::sort(found.begin(), found.end());
    EXPECT_FALSE(linked.empty());
    EXPECT_EQ(linked, found);
}

// The Run tool dialogue: the tools that fit the chosen datasets' format
// listed, ECHO chosen with a click and run with Return; the dialogue closes
// after the run. A second opening is cancelled with Escape: nothing runs.
TEST_F(ToolClient, RunToolDialogueRunsTheChosenToolAndCloses)
{
    const std::string out = g_dir + "/echo-run.out";
    setenv("VPDM_ECHO_FILE", out.c_str(), 1);
    KitDriver ui;
    clienttest::log_in(ui);
    std::vector<std::string> names, tools;
    bool opened = false, closed_after_run = false, reopened = false;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = clienttest::open_list(ui, main, "DATASET");
        ASSERT_NE(nullptr, list);
        ASSERT_GE(clienttest::rows_of(list, "DATASET_LIST"), 4);
        ui.click_row(list, "DATASET_LIST", 2);
        ui.click_row(list, "DATASET_LIST", 3, Qt::ControlModifier);
        ui.settle();
        names = {clienttest::cell(list, "DATASET_LIST", 2, "DSET_NAME"),
                 clienttest::cell(list, "DATASET_LIST", 3, "DSET_NAME")};
        ui.answer_modal([&](FrmFrame *dialogue) {
            opened = std::string(dialogue->FRM_ID) == "TOOL_RUN_FRM";
            // As shown: tool and format of each row.
            auto *view =
                qobject_cast<QTableView *>(static_cast<QWidget *>(FRM_GetObjByID("TOOL_RUN_LBOX", dialogue)->widget));
            for (int r = 0; view != nullptr && r < view->model()->rowCount(); ++r)
                tools.push_back(view->model()->index(r, 0).data().toString().trimmed().toStdString() + "/" +
                                view->model()->index(r, 1).data().toString().trimmed().toStdString());
            const int32_t echo = clienttest::row_with(dialogue, "TOOL_RUN_LBOX", "TOOL_KEY", "ECHO");
            if (echo < 0) {
                ui.close(dialogue);
                return;
            }
            ui.click_row(dialogue, "TOOL_RUN_LBOX", echo);
            ui.key_press(Qt::Key_Return);
            ui.settle();
            // Closed: its run ends when this answer returns.
            closed_after_run = dialogue->closed == 1;
            if (!closed_after_run)
                ui.close(dialogue); // the test goes on; the expectation below fails
        });
        EXPECT_TRUE(ui.act(list, "TOOL_RUN"));
        ui.settle();
        ui.answer_modal([&](FrmFrame *dialogue) {
            reopened = std::string(dialogue->FRM_ID) == "TOOL_RUN_FRM";
            ui.click_row(dialogue, "TOOL_RUN_LBOX", 0);
            // The window ends now; the dialogue is not touched again.
            ui.key_press(Qt::Key_Escape);
        });
        EXPECT_TRUE(ui.act(list, "TOOL_RUN"));
        ui.settle();
        EXPECT_EQ(nullptr, clienttest::find("TOOL_RUN_FRM"));
        ui.click(list, "DATASET_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(opened);
    EXPECT_EQ(tools, (std::vector<std::string>{"ECHO/0", "RECORDS/0", "VIEW/0"}));
    EXPECT_TRUE(closed_after_run);
    EXPECT_TRUE(reopened);
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    ASSERT_EQ(2u, names.size());
    // One run only: the one chosen with Return.
    const std::string temp = g_dir + "/TempZUV/";
    EXPECT_EQ(contents(out), "[" + temp + names[0] + "]\n[" + temp + names[1] + "]\n");
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ(testrows::select_rows("SELECT COUNT(*) FROM DATASET_LOCK"), std::vector<std::string>{"0"});
    (void)trans_disconnect();
    setenv("VPDM_ECHO_FILE", (g_dir + "/echo.out").c_str(), 1);
}

// From the document list the tools run on the chosen documents' datasets:
// gathered into a tool frame under the list, ECHO chosen and the Run button
// clicked; the dialogue closes and the tool frame is freed.
TEST_F(ToolClient, RunToolFromTheDocumentListRunsOnTheirDatasets)
{
    const std::string out = g_dir + "/echo-doc.out";
    setenv("VPDM_ECHO_FILE", out.c_str(), 1);
    KitDriver ui;
    clienttest::log_in(ui);
    bool closed_after_run = false, tool_frame_freed = false;
    std::vector<std::string> gathered;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = clienttest::open_list(ui, main, "DOC");
        ASSERT_NE(nullptr, list);
        const int32_t a = clienttest::row_with(list, "DOC_LIST", "DOC_KEY", "DOC-200005");
        const int32_t b = clienttest::row_with(list, "DOC_LIST", "DOC_KEY", "DOC-200006");
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        ui.click_row(list, "DOC_LIST", a);
        ui.click_row(list, "DOC_LIST", b, Qt::ControlModifier);
        ui.settle();
        ui.answer_modal([&](FrmFrame *dialogue) {
            FrmFrame *tool = clienttest::find("DOC_DSET_TOOL_FRAME");
            for (int32_t r = 0; r < clienttest::rows_of(tool, "TOOL_RUN_DSETS"); ++r)
                gathered.push_back(clienttest::cell(tool, "TOOL_RUN_DSETS", r, "DSET_KEY"));
            const int32_t echo = clienttest::row_with(dialogue, "TOOL_RUN_DOC_LBOX", "TOOL_KEY", "ECHO");
            if (echo < 0) {
                ui.close(dialogue);
                return;
            }
            ui.click_row(dialogue, "TOOL_RUN_DOC_LBOX", echo);
            ui.click(dialogue, "TOOL_RUN_DOC_BTNS", "RUN");
            ui.settle();
            closed_after_run = dialogue->closed == 1;
            if (!closed_after_run)
                ui.close(dialogue);
        });
        EXPECT_TRUE(ui.act(list, "TOOL_RUN"));
        ui.settle();
        tool_frame_freed = clienttest::find("DOC_DSET_TOOL_FRAME") == nullptr;
        ui.click(list, "DOC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    std::sort(gathered.begin(), gathered.end());
    EXPECT_EQ(gathered, (std::vector<std::string>{"DS-300005", "DS-300006"}));
    EXPECT_TRUE(closed_after_run);
    EXPECT_TRUE(tool_frame_freed);
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    const std::string temp = g_dir + "/TempZUV/";
    EXPECT_EQ(contents(out), "[" + temp + "PN-100003_0.pdf]\n[" + temp + "PN-100003_1.step]\n");
    // The datasets were locked for the run only (not the documents).
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ(testrows::select_rows("SELECT COUNT(*) FROM DATASET_LOCK"), std::vector<std::string>{"0"});
    (void)trans_disconnect();
    setenv("VPDM_ECHO_FILE", (g_dir + "/echo.out").c_str(), 1);
}

// The records dialogue: it shows the dataset it was opened for; OK runs
// RECORDS for format 0, whose command asks for the interface file, the user
// (and the password, which never reaches a command line) and the project:
// one user record and one project record are in the interface file while
// the program runs, the file is gone afterwards and the dialogue closed.
// Cancel runs nothing.
TEST_F(ToolClient, RecordsDialogueWritesTheUserAndProjectRecordsForTheCommand)
{
    const std::string out = g_dir + "/echo-records.out";
    setenv("VPDM_ECHO_FILE", out.c_str(), 1);
    setenv("VPDM_ECHO_CONTENTS", "1", 1);
    KitDriver ui;
    clienttest::log_in(ui);
    std::string shown, dset_key;
    bool closed_after_ok = false, closed_after_cancel = false;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = clienttest::open_list(ui, main, "DATASET");
        ASSERT_NE(nullptr, list);
        ui.click_row(list, "DATASET_LIST", 4);
        ui.settle();
        dset_key = clienttest::cell(list, "DATASET_LIST", 4, "DSET_KEY");
        ui.answer_modal([&](FrmFrame *dialogue) {
            ui.click(dialogue, "TOOL_CMN_BTNS", "CANCEL");
            ui.settle();
            closed_after_cancel = dialogue->closed == 1;
            if (!closed_after_cancel)
                ui.close(dialogue);
        });
        EXPECT_TRUE(ui.act(list, "TOOL_RECORDS"));
        ui.settle();
        ui.answer_modal([&](FrmFrame *dialogue) {
            shown = clienttest::panel_value(dialogue, "TOOL_CMN_PNL", "DSGN_FLD");
            ui.click(dialogue, "TOOL_CMN_BTNS", "OK");
            ui.settle();
            closed_after_ok = dialogue->closed == 1;
            if (!closed_after_ok)
                ui.close(dialogue);
        });
        EXPECT_TRUE(ui.act(list, "TOOL_RECORDS"));
        ui.settle();
        EXPECT_EQ(nullptr, clienttest::find("TOOL_CMN_FRM"));
        ui.click(list, "DATASET_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    unsetenv("VPDM_ECHO_CONTENTS");
    setenv("VPDM_ECHO_FILE", (g_dir + "/echo.out").c_str(), 1);
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(closed_after_cancel);
    EXPECT_TRUE(closed_after_ok);
    EXPECT_NE(std::string::npos, shown.find(dset_key)) << shown;
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    std::vector<std::string> lines;
    std::istringstream text(contents(out));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    // The interface file, its records, then the user and the project.
    const std::string intrf = lines[0].substr(1, lines[0].size() - 2);
    EXPECT_FALSE(std::filesystem::exists(intrf)) << intrf;
    int users = 0, projects = 0;
    std::vector<std::string> arguments;
    for (const std::string &l : lines) {
        if (l.rfind("[", 0) == 0)
            arguments.push_back(l);
        users += l == "| LOG_NAME=admin" || l == "| USER_NAME=admin";
        projects += l.rfind("| PROJECT_ID=", 0) == 0;
    }
    EXPECT_EQ(1, users);
    EXPECT_EQ(1, projects);
    ASSERT_EQ(3u, arguments.size());
    EXPECT_EQ("[admin]", arguments[1]);
}

// Copy files from the dataset list: the tool lists window gets exactly the
// chosen datasets as sources, each with a new target in the working area
// (its areas list shows the areas); Copy there stores the new datasets.
TEST_F(ToolClient, CopyFilesListsOnlyTheChosenDatasets)
{
    KitDriver ui;
    clienttest::log_in(ui);
    std::vector<std::string> picked, listed, targets;
    int32_t areas = -1;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = clienttest::open_list(ui, main, "DATASET");
        ASSERT_NE(nullptr, list);
        ASSERT_GE(clienttest::rows_of(list, "DATASET_LIST"), 4);
        ui.click_row(list, "DATASET_LIST", 1);
        ui.click_row(list, "DATASET_LIST", 3, Qt::ControlModifier);
        ui.settle();
        picked = {clienttest::cell(list, "DATASET_LIST", 1, "DSET_KEY"),
                  clienttest::cell(list, "DATASET_LIST", 3, "DSET_KEY")};
        EXPECT_TRUE(ui.act(list, "TOOL_FCOPY"));
        ui.settle();
        FrmFrame *tools = clienttest::find("DFLT_TOOL_FRAME");
        EXPECT_NE(nullptr, tools);
        for (int32_t r = 0; tools != nullptr && r < clienttest::rows_of(tools, "TOOL_DSET_LBOX"); ++r) {
            listed.push_back(clienttest::cell(tools, "TOOL_DSET_LBOX", r, "S_DSET_KEY"));
            targets.push_back(clienttest::cell(tools, "TOOL_DSET_LBOX", r, "DSET_KEY"));
        }
        areas = clienttest::rows_of(tools, "TOOL_AREA_NND_LBOX");
        if (tools != nullptr) {
            ui.click(tools, "TOOL_FRAME_BTNS", "SELECT_ALL");
            ui.settle();
            ui.click(tools, "TOOL_FRAME_BTNS", "FCOPY");
            ui.settle();
            ui.click(tools, "TOOL_FRAME_BTNS", "CLOSE");
            ui.settle();
        }
        ui.click(list, "DATASET_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    std::sort(picked.begin(), picked.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(picked, listed);
    for (const std::string &t : targets)
        EXPECT_TRUE(!t.empty() && std::find(picked.begin(), picked.end(), t) == picked.end()) << t;
    EXPECT_GT(areas, 0);
    ASSERT_EQ(2u, targets.size());
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    EXPECT_EQ((std::vector<std::string>{"WORK", "WORK"}),
              testrows::select_rows("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY IN ('" + targets[0] + "', '" +
                                    targets[1] + "')"));
    (void)trans_disconnect();
}
