// programs/VeskZUV/tests/eohistory_guitest.cpp - the History button of an
// engineering order's details frame over the demo database: the order chosen
// in the order list, its details opened, History pressed: the history frame
// lists that order's rows and no other order's; no error is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "programs/VeskZUV/tests/client_session.h"

namespace {

using namespace clienttest;

class EoHistory : public DemoClientTest {
protected:
    // The demo with two history rows of its workflow order and one of another order.
    static void SetUpTestSuite()
    {
        build_demo("veskeohist");
        if (!setup_failure().empty())
            return;
        FILE *rows = std::fopen((dir() + "/demo/eo_history.dat").c_str(), "w");
        FILE *job = std::fopen((dir() + "/demo/eo_history.job").c_str(), "w");
        if (rows == nullptr || job == nullptr) {
            setup_failure() = "writing the history rows";
            if (rows)
                std::fclose(rows);
            if (job)
                std::fclose(job);
            return;
        }
        for (const char *r : {"EO_ID='EO-00004',ROUTE_ID='DEMO-ROUTE',STEP_ID='step_BEGIN',RESPONSE='0',"
                              "USER_NAME='jmarsh',RESPONSE_DATE='20260610',RESPONSE_TIME='90000'",
                              "EO_ID='EO-00004',ROUTE_ID='DEMO-ROUTE',STEP_ID='REVIEW',RESPONSE='6',"
                              "USER_NAME='lstrand',RESPONSE_DATE='20260611',RESPONSE_TIME='100000'",
                              "EO_ID='EO-00001',ROUTE_ID='DEMO-ROUTE',STEP_ID='REVIEW',RESPONSE='6',"
                              "USER_NAME='lstrand',RESPONSE_DATE='20260611',RESPONSE_TIME='110000'"})
            std::fprintf(rows, "%s\n", r);
        std::fclose(rows);
        std::fprintf(job, "$TABLE=EO_HISTORY, $FILE=eo_history.dat;\n");
        std::fclose(job);
        const std::string cmd = "cd '" + dir() + "/demo' && '" + testdemo::program("readdb") +
            "' demo eo_history.job LOAD BATCH >../eo_history.out 2>&1";
        if (testdemo::run(cmd) != 0)
            setup_failure() = cmd;
    }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

// The order's details frame opens its history: the rows of that order only.
TEST_F(EoHistory, TheHistoryButtonListsTheOrdersRows)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> shown;
    int32_t details_opened = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "EO");
        ASSERT_NE(nullptr, list);
        const int32_t order = row_with(list, "EO_LIST", "EO_ID", "EO-00004");
        ASSERT_GE(order, 0);
        select_only(ui, list, "EO_LIST", order);
        ui.answer_modal([&](FrmFrame *details) {
            ++details_opened;
            ui.answer_modal([&](FrmFrame *history) {
                for (int32_t r = 0; r < rows_of(history, "EO_HIST_LIST"); ++r)
                    shown.push_back(cell(history, "EO_HIST_LIST", r, "EO_ID") + "|" +
                                    cell(history, "EO_HIST_LIST", r, "STEP_ID"));
                ui.press(history, "EO_HIST_BTNS", "CLOSE");
            });
            if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
                EXPECT_TRUE(ui.shoot(details, folder, "eo_details"));
            }
            // History from the details' Order pull-down.
            EXPECT_TRUE(ui.menu(details, {"Order", "History"}));
            ui.settle();
            ui.press(details, "EO_DETAILS_BTNS", "CLOSE");
        });
        ui.press(list, "EO_LIST_BTNS", "DETAILS");
        ui.settle();
        ui.press(list, "EO_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(1, details_opened);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"EO-00004|REVIEW", "EO-00004|step_BEGIN"}));
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}
