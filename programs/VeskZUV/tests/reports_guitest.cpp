// reports_guitest.cpp - the client starts the reports program: two items
// selected in the item list and its Reports button give the program the
// words "/O ITEM /R PL" and an interface file with the user, the project and
// both items; the report generator of the Reports pull-down starts it
// without an object. "Pirlarw" is the build's echo program here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <Qt>

#include "programs/VeskZUV/tests/client_session.h"

namespace {

std::string contents(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ReportsClient : public clienttest::DemoClientTest {
protected:
    static void SetUpTestSuite()
    {
        build_demo("veskzuv-reports");
        // "Pirlarw" on the PATH is the echo program of this build: it records
        // its arguments and the interface file it was given, read where the
        // reports program reads it, in the work folder.
        const std::string bin = dir() + "/bin";
        std::filesystem::create_directories(bin);
        {
            std::ofstream script(bin + "/Pirlarw");
            script << "#!/bin/sh\ncd \"$VPDM_WRK_DIR\" || exit 3\nexec '" << std::getenv("VPDM_BINARY_DIR")
                   << "/bin/vpdmecho' \"$@\"\n";
        }
        std::filesystem::permissions(bin + "/Pirlarw", std::filesystem::perms::owner_all);
        const char *path = std::getenv("PATH");
        setenv("PATH", (bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
        setenv("VPDM_ECHO_CONTENTS", "1", 1);
        setenv("VPDM_RW_WAIT_SECONDS", "5", 1);
    }
    static void TearDownTestSuite()
    {
        unsetenv("VPDM_ECHO_FILE");
        unsetenv("VPDM_ECHO_CONTENTS");
        remove_demo();
    }
};

} // namespace

TEST_F(ReportsClient, TwoSelectedItemsGoToTheLauncherAndTheGeneratorGoesWithout)
{
    const std::string out = dir() + "/echo-reports.out";
    setenv("VPDM_ECHO_FILE", out.c_str(), 1);
    KitDriver ui;
    clienttest::log_in(ui);
    std::string first, second;
    clienttest::when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = clienttest::open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.click_row(list, "ITEM_LIST", 0);
        ui.click_row(list, "ITEM_LIST", 1, Qt::ControlModifier);
        ui.settle();
        first = clienttest::cell(list, "ITEM_LIST", 0, "ITEM_KEY");
        second = clienttest::cell(list, "ITEM_LIST", 1, "ITEM_KEY");
        EXPECT_TRUE(ui.act(list, "TOOL_REPORTS"));
        ui.settle();
        ui.click(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"Reports", "Report generator"}));
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, clienttest::run_client());
    for (const std::string &c : clienttest::codes())
        EXPECT_NE('E', c[0]) << c;
    const std::string echoed = contents(out);
    // The list's run: its words, then the file with the user, the project
    // and both items.
    EXPECT_NE(std::string::npos, echoed.find("[/O]")) << echoed;
    EXPECT_NE(std::string::npos, echoed.find("[ITEM]")) << echoed;
    EXPECT_NE(std::string::npos, echoed.find("[PL]")) << echoed;
    EXPECT_NE(std::string::npos, echoed.find("RELATION=USER")) << echoed;
    EXPECT_NE(std::string::npos, echoed.find("RELATION=PROJ")) << echoed;
    EXPECT_NE(std::string::npos, echoed.find("ITEM_KEY=" + first)) << echoed;
    EXPECT_NE(std::string::npos, echoed.find("ITEM_KEY=" + second)) << echoed;
    // The list's tool starts the program once per selected row, each on the
    // whole file (the copy that runs takes the later starts over); the
    // generator starts it once, on the file alone.
    EXPECT_EQ(2, count(echoed, "[/O]")) << echoed;
    // (The first two rows may be two revisions of one item.)
    const int per_key = first == second ? 4 : 2;
    EXPECT_EQ(per_key, count(echoed, "ITEM_KEY=" + first + "\n")) << echoed;
    EXPECT_EQ(per_key, count(echoed, "ITEM_KEY=" + second + "\n")) << echoed;
    EXPECT_EQ(2, count(echoed, "RELATION=ITEM\n")) << echoed; // one record of both rows a run
    EXPECT_EQ(3, count(echoed, "[RepIntrf.dat]")) << echoed;
}
