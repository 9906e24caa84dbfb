// programs/VeskZUV/tests/erp_guitest.cpp - the ERP interface in the client,
// driven as a user would: the item list's ERP > To gateway hands the
// selected item to the Java gateway (the stand-in java of platform/erp/tests
// first on PATH), and the ERP pull-down's import refuses a site that works
// with the interface tables.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/frame.h"
#include "gui/frm_obj.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

namespace {

using namespace clienttest;
namespace fs = std::filesystem;

std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ErpClient : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuverp"); }
    static void TearDownTestSuite() { remove_demo(); }
    void SetUp() override
    {
        DemoClientTest::SetUp();
        temp_ = dir() + "/gtwy";
        fs::create_directories(temp_);
        saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        const std::string bin = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/platform/erp/tests/bin";
        setenv("PATH", (bin + ":" + saved_path_).c_str(), 1);
        setenv("GTWY_TEMP_PATH", temp_.c_str(), 1);
        setenv("VPDM_TEST_JAVA_LOG", (dir() + "/java.log").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", saved_path_.c_str(), 1);
        for (const char *v : {"GTWY_TEMP_PATH", "VPDM_TEST_JAVA_LOG"})
            unsetenv(v);
        DemoClientTest::TearDown();
    }
    std::string temp_, saved_path_;
};

} // namespace

TEST_F(ErpClient, ToGatewayHandsTheSelectedItemToTheGatewayAndTheImportNeedsTheOnLineConnection)
{
    KitDriver ui;
    log_in(ui);
    std::string key, rev;
    bool import_frame = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        ui.settle();
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.click_row(list, "ITEM_LIST", 1);
        key = cell(list, "ITEM_LIST", 1, "ITEM_KEY");
        rev = cell(list, "ITEM_LIST", 1, "REVISION");
        EXPECT_TRUE(ui.menu(list, {"ERP", "To gateway"}));
        ui.settle();
        ui.click(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"ERP", "Import changed items"}));
        ui.settle();
        if (FrmFrame *import = find("ERP_IMPORT_FRM")) {
            import_frame = true;
            ui.press(import, "ERP_IMPORT_BTNS", "IMPORT");
            ui.settle();
            ui.press(import, "ERP_IMPORT_BTNS", "CLOSE");
            ui.settle();
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    ASSERT_FALSE(key.empty());

    // One parameter file with the chosen item, and the gateway started on it.
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(temp_))
        files.push_back(e.path());
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(0u, files[0].filename().string().rfind("ExtParam", 0));
    // The session's connection (scrambled), user and project, then the item.
    const std::string text = read_text(files[0].string());
    EXPECT_EQ(0u, text.rfind("-D \"", 0)) << text;
    EXPECT_NE(std::string::npos, text.find("\n-U \"admin\"\n-P \"CONV-200\"\n-K \"" + key + "\"\n-R \"" + rev + "\"\n"))
        << text;
    std::string log;
    for (int i = 0; i < 200 && log.find("--") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = read_text(dir() + "/java.log");
    }
    // The client names the installation folder for the gateway at start-up.
    const char *base = std::getenv("GATEWAY_JAR_BASE_PATH");
    ASSERT_NE(nullptr, base);
    EXPECT_EQ("-cp\n" + std::string(base) + "/Bin/Gateway.jar\nZUV_Gateway.ZUV_Gateway\n" +
                  files[0].filename().string() + "\n--\n",
              log);
    // The demo works with the interface tables: the import is refused.
    EXPECT_TRUE(import_frame);
    EXPECT_TRUE(seen("E-0002-CONNECTIVITY-NOT_SUPPORTED"));
}
