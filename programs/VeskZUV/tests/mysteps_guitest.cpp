// programs/VeskZUV/tests/mysteps_guitest.cpp - a user step answered from
// "My steps" over the demo database: the demo order stands active at its
// review step for the logged-in user with one document attached (written as
// the workflow service leaves a step waiting for its user); Workflow, My
// steps lists it; Respond, the document approved, Proceed: the document's
// answer, its response row and the history row are stored, the step goes
// back to the service (PSTATE 0) and leaves the list; no error is reported.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/VeskZUV/tests/client_session.h"
#include "core/result.h"
#include "gui/kit/kit_lbox.h"

namespace {

using namespace clienttest;

// The database is built once for the suite and changed by the run, so a further case would start
// from what an earlier one left behind.
class MySteps : public DemoClientTest {
protected:
    // A failure here is recorded in setup_failure() rather than asserted. The early return keeps
    // the first message from being replaced by a later one.
    static void SetUpTestSuite()
    {
        build_demo("veskmysteps");
        if (!setup_failure().empty())
            return;
        // The start values matter to the checks at the end: PSTATE 1 and RESPONSE 0 here must have
        // become 0 and 6 after the answer.
        const std::string prepare =
            "UPDATE EO SET STATUS=1 WHERE EO_ID='EO-00004';"
            "UPDATE EO_RT_USR_STP SET USER_NAME='admin' WHERE EO_ID='EO-00004' AND STEP_ID='REVIEW';"
            "INSERT INTO EO_RT_CUR_STP (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, THREAD_ID, INSTR_ID, "
            "NETNODE_KEY, PSTATE, STATUS) VALUES (990001, 1, 'EO-00004', 'DEMO-ROUTE', 'REVIEW', 'MAINthread', "
            "'900001', 'WFHOST', 1, 1);"
            "INSERT INTO EO_RT_STP_DOC (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, DOC_KEY, REVISION, "
            "REJECTION_TYPE, RESPONSE, RESPONSE_DATE, RESPONSE_TIME, APPROVAL_STATUS, REJECTION_STATUS) VALUES "
            "(990002, 1, 'EO-00004', 'DEMO-ROUTE', 'REVIEW', 'DOC-GUARD', 'A', ' ', 0, 0, 0, 0, 0);";
        // The SQL stands in double quotes on the command line, so its own literals must use single
        // quotes.
        if (testdemo::run("sqlite3 '" + dir() + "/demo.db' \"" + prepare + "\"") != 0)
            setup_failure() = "preparing the waiting step";
    }
    static void TearDownTestSuite() { remove_demo(); }

    // The rows of a select on the demo database, "|" between columns.
    static std::vector<std::string> query(const std::string &select)
    {
        // Each call overwrites the same file, so its rows are read out before the next query.
        const std::string out = dir() + "/query.out";
        std::vector<std::string> rows;
        // A failure comes back as a single row, so the caller's comparison fails and prints the
        // select.
        if (testdemo::run("sqlite3 '" + dir() + "/demo.db' \"" + select + "\" >'" + out + "'") != 0)
            return {"query failed: " + select};
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            std::string trimmed;
            bool first = true;
            std::istringstream cols(line);
            for (std::string c; std::getline(cols, c, '|');) {
                // Padding is cut per column, so "DOC-GUARD  |6" compares as "DOC-GUARD|6". An
                // empty column in the middle keeps its divider, while an empty last one leaves
                // none: "A|" becomes "A".
                while (!c.empty() && c.back() == ' ')
                    c.pop_back();
                trimmed += (first ? "" : "|") + c;
                first = false;
            }
            rows.push_back(trimmed);
        }
        return rows;
    }
};

} // namespace

TEST_F(MySteps, AStepIsAnsweredAndHandedBack)
{
    KitDriver ui;
    log_in(ui);
    // -1 means the step was never reached, which keeps it apart from a list that was read and
    // found empty.
    int32_t listed = -1, docs = -1, left = -1;
    bool responded = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_TRUE(ui.menu(main, {"Workflow", "My steps"}));
        ui.settle();
        FrmFrame *todo = find("MY_STEPS_FRM");
        listed = todo != nullptr ? rows_of(todo, "MY_STEPS_LIST") : -1;
        // Leaves through File, Exit before returning, so that the client still ends and
        // run_client() can hand back control.
        if (listed != 1) {
            ADD_FAILURE() << "My steps: " << (todo != nullptr ? "rows " + std::to_string(listed) : "not open");
            EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
            return;
        }
        EXPECT_EQ("REVIEW", cell(todo, "MY_STEPS_LIST", 0, "STEP_ID"));
        // Every column shows beside the others, each value whole.
        FrmObject *list = FRM_GetObjByID("MY_STEPS_LIST", todo);
        KitListBox *box = list != nullptr ? kit_lbox_of(list->widget) : nullptr;
        if (box != nullptr) {
            // The header's length is the sum of the column widths; above the viewport's width the
            // list would have to scroll.
            EXPECT_LE(box->horizontalHeader()->length(), box->viewport()->width()) << "My steps scrolls sideways";
            for (int c = 0; c < box->model()->columnCount(); ++c) {
                const QString text = box->model()->index(0, c).data().toString().trimmed();
                EXPECT_LE(box->fontMetrics().horizontalAdvance(text), box->columnWidth(c))
                    << "column " << c << ": '" << text.toStdString() << "' cut off";
            }
        } else {
            ADD_FAILURE() << "My steps: no list box";
        }
        ui.click_row(todo, "MY_STEPS_LIST", 0);
        // The answer is set up before RESPOND is pressed, because the frame it handles opens
        // during that press.
        ui.answer_modal([&](FrmFrame *respond) {
            responded = true;
            docs = rows_of(respond, "STEP_DOC_LIST");
            ui.click_row(respond, "STEP_DOC_LIST", 0);
            ui.press(respond, "STEP_RESPOND_BTNS", "DOC_OK");
            ui.settle();
            // The document is approved first, so that Proceed has an answer of 6 to store.
            ui.press(respond, "STEP_RESPOND_BTNS", "PROCEED");
            ui.settle();
        });
        ui.press(todo, "MY_STEPS_BTNS", "RESPOND");
        ui.settle();
        // Read from the frame still open, so the row must have gone without the list being
        // reopened.
        left = rows_of(todo, "MY_STEPS_LIST");
        ui.press(todo, "MY_STEPS_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    // Without the one listed step nothing was answered, so the checks below are skipped.
    ASSERT_EQ(1, listed);
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(responded);
    EXPECT_EQ(1, docs);
    EXPECT_EQ(0, left);
    // The first letter of a code is its severity, E for an error.
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
    EXPECT_EQ(query("SELECT DOC_KEY, RESPONSE FROM EO_RT_STP_DOC WHERE EO_ID='EO-00004'"),
              (std::vector<std::string>{"DOC-GUARD|6"}));
    EXPECT_EQ(query("SELECT DOC_KEY, RESPONSE FROM EO_DOC_RESPONSE WHERE EO_ID='EO-00004'"),
              (std::vector<std::string>{"DOC-GUARD|6"}));
    // Filtered on the answer, so other history rows of the order do not matter, but a second row
    // with this answer would fail.
    EXPECT_EQ(query("SELECT STEP_ID, RESPONSE FROM EO_HISTORY WHERE EO_ID='EO-00004' AND RESPONSE=6"),
              (std::vector<std::string>{"REVIEW|6"}));
    // The row itself stays: prepared as 1|1, only its PSTATE drops to 0.
    EXPECT_EQ(query("SELECT STEP_ID, PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID='EO-00004'"),
              (std::vector<std::string>{"REVIEW|0|1"}));
}
