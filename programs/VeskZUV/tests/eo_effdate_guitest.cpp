// programs/VeskZUV/tests/eo_effdate_guitest.cpp - an order's effective date
// moved from its details frame over the demo database while the gateway's
// log never comes: the order's passed extract step is started again, the
// client waits for the log up to its bound, and meanwhile its event loop
// keeps running (a timer keeps firing); then the extract is reported as
// failed and the new date stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/table_rows.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

using namespace clienttest;

void answer_yes()
{
    capture_hooks();
    display_qst_int = [](const MessLine *, int) { return RC_OK; };
}

class EoEffDateClient : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskeffdate"); }
    static void TearDownTestSuite() { remove_demo(); }
    void SetUp() override
    {
        DemoClientTest::SetUp();
        client_after_display_hooks = answer_yes;
        gw_ = make_temp_folder("effdategw");
        ASSERT_FALSE(gw_.empty());
        saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        const std::string bin = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/workflow/tests/gwbin";
        setenv("PATH", (bin + ":" + saved_path_).c_str(), 1);
        setenv("GATEWAY_JAR_BASE_PATH", gw_.c_str(), 1);
        setenv("GTWY_TEMP_PATH", gw_.c_str(), 1);
        setenv("VPDM_TEST_GW_STEPS", (gw_ + "/steps").c_str(), 1);
        setenv("VPDM_TEST_GW_SUCCESS", "none", 1); // the gateway writes no log
        setenv("VPDM_GTWY_LOG_WAIT", "2", 1);
    }
    void TearDown() override
    {
        setenv("PATH", saved_path_.c_str(), 1);
        for (const char *v : {"GATEWAY_JAR_BASE_PATH", "GTWY_TEMP_PATH", "VPDM_TEST_GW_STEPS", "VPDM_TEST_GW_SUCCESS",
                              "VPDM_GTWY_LOG_WAIT"})
            unsetenv(v);
        remove_folder(gw_);
        DemoClientTest::TearDown();
    }
    std::vector<std::string> gateway_steps() const
    {
        std::ifstream in(gw_ + "/steps");
        std::vector<std::string> r;
        for (std::string line; std::getline(in, line);)
            r.push_back(line);
        return r;
    }
    std::string gw_, saved_path_;
};

// The demo's workflow order EO-00004 has passed an extract step, and its
// item PN-100008 B stands on its check-in step.
void passed_extract()
{
    int zz = 9700;
    auto row = [&zz](const char *table, std::map<std::string, std::string> v) {
        v["ZZ_ID"] = std::to_string(++zz);
        v["DB_ZZ_ID"] = "1";
        ASSERT_EQ(RC_OK, FSQL_exec_immediately(testrows::insert_row(table, v).c_str(), nullptr));
    };
    FSQL_SetTransState(TRANS_CHANGES);
    row("EO_ROUTE_STEP",
        {{"EO_ID", "EO-00004"},
         {"ROUTE_ID", "DEMO-ROUTE"},
         {"STEP_ID", "EXTRACT"},
         {"STEP_TYPE", "5"},
         {"ARRIVAL_DATE", "20260611"},
         {"ARRIVAL_TIME", "100000"},
         {"EXIT_DATE", "20260611"},
         {"EXIT_TIME", "120000"}});
    row("EO_RT_TOOL_STP",
        {{"EO_ID", "EO-00004"}, {"ROUTE_ID", "DEMO-ROUTE"}, {"STEP_ID", "EXTRACT"}, {"TOOL_KEY", "WkFl_ExtrToVESK"}});
    row("EO_RT_STP_ITEM",
        {{"EO_ID", "EO-00004"},
         {"ROUTE_ID", "DEMO-ROUTE"},
         {"STEP_ID", "CHECKIN"},
         {"ITEM_KEY", "PN-100008"},
         {"REVISION", "B"}});
    ASSERT_EQ(RC_OK, trans_commit());
}

} // namespace

TEST_F(EoEffDateClient, TheClientKeepsRunningWhileTheChangeWaitsForTheGatewaysLog)
{
    KitDriver ui;
    log_in(ui);
    const int32_t new_date = DATE_Current() + 20000; // two years on
    char typed[32] = {};
    int ticks = 0, ticks_while_waiting = -1;
    qint64 waited_ms = -1;
    std::vector<std::string> effect_date;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&ticks] { ++ticks; });
    when_main_menu(ui, [&](FrmFrame *main) {
        passed_extract();
        DATE_ToExternal(new_date, typed); // as the client shows dates
        FrmFrame *list = open_list(ui, main, "EO");
        ASSERT_NE(nullptr, list);
        const int32_t order = row_with(list, "EO_LIST", "EO_ID", "EO-00004");
        ASSERT_GE(order, 0);
        ui.click_row(list, "EO_LIST", order);
        ui.answer_modal([&](FrmFrame *details) {
            ui.answer_modal([&](FrmFrame *date) {
                ui.click_and_type(date, "EO_DATE_ATTR_PNL", "NEW_DATE", typed);
                ui.press(date, "EO_DATE_ATTR_PNL", "AFFECT_ITEMS");
                beat.start(50);
                const int before = ticks;
                QElapsedTimer clock;
                clock.start();
                ui.press(date, "EO_DATE_ATTR_PNL_BTNS", "OK"); // returns once the change has ended
                waited_ms = clock.elapsed();
                ticks_while_waiting = ticks - before;
                beat.stop();
                if (find("EO_DATE_FRM") != nullptr) // refused: the frame stays open
                    ui.press(date, "EO_DATE_ATTR_PNL_BTNS", "CANCEL");
            });
            ui.press(details, "EO_DETAILS_BTNS", "EFF_DATE");
            ui.settle();
            ui.press(details, "EO_DETAILS_BTNS", "CLOSE");
        });
        ui.press(list, "EO_LIST_BTNS", "DETAILS");
        ui.settle();
        effect_date = testrows::select_rows("SELECT EO_EFFECT_DATE FROM EO WHERE EO_ID='EO-00004'");
        ui.press(list, "EO_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    // The gateway was started for the extract step and its log waited for
    // up to the bound; the timer kept firing all the while.
    EXPECT_EQ(gateway_steps(), std::vector<std::string>{"EXTRACT"});
    EXPECT_GE(waited_ms, 1900);
    EXPECT_GE(ticks_while_waiting, 10);
    EXPECT_TRUE(seen("E-0047-EO-EFF-DATE"));
    EXPECT_EQ(effect_date, std::vector<std::string>{std::to_string(new_date)});
}
