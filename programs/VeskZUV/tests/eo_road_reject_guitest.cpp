// programs/VeskZUV/tests/eo_road_reject_guitest.cpp - an engineering order
// rejected at its user step over the demo database: the demo order stands
// active at its review step for the logged-in user with one document
// attached (as the workflow service leaves a step waiting); from "My steps"
// the document is answered "rejected", Reject rejects the order (STATUS 3);
// the restart step chosen from its list and Clean back make the order
// active again at that step. Delivered to the review step once more and
// rejected again, Final reject ends it (STATUS 6, no packet). No error is
// reported.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QTest>

#include "programs/VeskZUV/tests/client_session.h"

namespace {

using namespace clienttest;
using Rows = std::vector<std::string>;

constexpr const char *kWaiting =
    "INSERT INTO EO_RT_CUR_STP (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, THREAD_ID, INSTR_ID, NETNODE_KEY, PSTATE, "
    "STATUS) VALUES (990001, 1, 'EO-00004', 'DEMO-ROUTE', 'REVIEW', 'MAINthread', '900001', 'WFHOST', 1, 1);";

class EoRoadReject : public DemoClientTest {
protected:
    static void SetUpTestSuite()
    {
        build_demo("veskeoreject");
        if (!setup_failure().empty())
            return;
        const std::string prepare =
            std::string("UPDATE EO SET STATUS=1 WHERE EO_ID='EO-00004';"
                        "UPDATE EO_RT_USR_STP SET USER_NAME='admin' WHERE EO_ID='EO-00004' AND STEP_ID='REVIEW';") +
            kWaiting +
            "INSERT INTO EO_RT_STP_DOC (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, DOC_KEY, REVISION, "
            "REJECTION_TYPE, RESPONSE, RESPONSE_DATE, RESPONSE_TIME, APPROVAL_STATUS, REJECTION_STATUS) VALUES "
            "(990002, 1, 'EO-00004', 'DEMO-ROUTE', 'REVIEW', 'DOC-GUARD', 'A', ' ', 0, 0, 0, 0, 0);";
        if (testdemo::run("sqlite3 '" + dir() + "/demo.db' \"" + prepare + "\"") != 0)
            setup_failure() = "preparing the waiting step";
    }
    static void TearDownTestSuite() { remove_demo(); }

    // The rows of a statement on the demo database, "|" between columns.
    static Rows query(const std::string &select)
    {
        const std::string out = dir() + "/query.out";
        Rows rows;
        if (testdemo::run("sqlite3 '" + dir() + "/demo.db' \"" + select + "\" >'" + out + "'") != 0)
            return {"query failed: " + select};
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            rows.push_back(line);
        return rows;
    }
};

// From "My steps": the step's document answered "rejected", then the reject
// frame opened and worked by act().
void reject_step(KitDriver &ui, FrmFrame *main, const std::function<void(FrmFrame *)> &act)
{
    ASSERT_TRUE(ui.menu(main, {"Workflow", "My steps"}));
    ui.settle();
    FrmFrame *todo = find("MY_STEPS_FRM");
    ASSERT_NE(nullptr, todo);
    ASSERT_EQ(1, rows_of(todo, "MY_STEPS_LIST"));
    ui.click_row(todo, "MY_STEPS_LIST", 0);
    ui.answer_modal([&](FrmFrame *respond) {
        ui.click_row(respond, "STEP_DOC_LIST", 0);
        ui.press(respond, "STEP_RESPOND_BTNS", "DOC_REJ");
        ui.settle();
        ui.press(respond, "STEP_RESPOND_BTNS", "CLOSE");
    });
    ui.press(todo, "MY_STEPS_BTNS", "RESPOND");
    ui.settle();
    ui.click_row(todo, "MY_STEPS_LIST", 0);
    ui.answer_modal([&](FrmFrame *reject) {
        act(reject);
        ui.press(reject, "EO_REJECT_BTNS", "CLOSE");
    });
    ui.press(todo, "MY_STEPS_BTNS", "REJECT");
    ui.settle();
    ui.press(todo, "MY_STEPS_BTNS", "CLOSE");
    ui.settle();
}

} // namespace

TEST_F(EoRoadReject, ARejectedOrderIsCleanedBackAndThenFinallyRejected)
{
    const std::string eo = "EO_ID='EO-00004'";
    KitDriver ui;
    log_in(ui);
    Rows rejected, offered, cleaned, again, final_status;
    std::string restart;
    when_main_menu(ui, [&](FrmFrame *main) {
        reject_step(ui, main, [&](FrmFrame *reject) {
            ui.press(reject, "EO_REJECT_BTNS", "REJECT");
            ui.settle();
            rejected = query("SELECT STATUS, REJECT_BY FROM EO WHERE " + eo);
            // The restart step chosen from the steps the order may resume at.
            ui.answer_modal([&](FrmFrame *choose) {
                for (int32_t r = 0; r < rows_of(choose, "GENERIC_SELECT_LBOX"); ++r)
                    offered.push_back(cell(choose, "GENERIC_SELECT_LBOX", r, "STEP_ID"));
                ui.click_row(choose, "GENERIC_SELECT_LBOX", 0);
                ui.press(choose, "GEN_SEL_ACTIVITY_PANEL_BTNS", "OK");
            });
            ui.press(reject, "EO_REJECT_BTNS", "RESTART");
            ui.settle();
            restart = panel_value(reject, "REJ_PNL", "RESTART");
            ui.press(reject, "EO_REJECT_BTNS", "CLEAN");
            ui.settle();
        });
        cleaned = query("SELECT E.STATUS, C.STEP_ID FROM EO E, EO_RT_CUR_STP C WHERE E.EO_ID='EO-00004' AND "
                        "C.EO_ID=E.EO_ID");

        // The service delivers the review step again; rejected once more, it is rejected for good
        // (a second later: history rows are told apart by their time to the second).
        QTest::qWait(1100);
        again = query("DELETE FROM EO_RT_CUR_STP WHERE " + eo + ";UPDATE EO_RT_STP_DOC SET RESPONSE=0 WHERE " + eo +
                      ";" + kWaiting);
        reject_step(ui, main, [&](FrmFrame *reject) {
            ui.press(reject, "EO_REJECT_BTNS", "REJECT");
            ui.settle();
            ui.press(reject, "EO_REJECT_BTNS", "FINAL");
            ui.settle();
        });
        final_status = query("SELECT STATUS FROM EO WHERE " + eo);
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;
    EXPECT_EQ(rejected, Rows{"3|admin"});
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(restart, offered[0]);
    EXPECT_EQ(cleaned, Rows{"1|" + offered[0]});
    EXPECT_EQ(again, Rows{});
    EXPECT_EQ(final_status, Rows{"6"});
    EXPECT_EQ(query("SELECT COUNT(*) FROM EO_RT_CUR_STP WHERE " + eo), Rows{"0"});
    EXPECT_EQ(query("SELECT STEP_ID, RESPONSE FROM EO_HISTORY WHERE " + eo + " AND RESPONSE=3"),
              (Rows{"REVIEW|3", "REVIEW|3"}));
}
