// programs/VeskZUV/tests/eo_road_guitest.cpp - an engineering order's whole
// road with the real workflow service: RouteHost runs beside the client on
// the demo database. The demo order's route is cut to its review step
// (begin > REVIEW > end, the review for the logged-in user, one document
// attached; its own area below the pre-release area of a vault server of
// the test, as run.sh makes the vault); the order is chosen in the order list and initiated; the
// service takes it to the review step; Workflow, My steps lists the step
// once it waits; Respond, the document approved, Proceed; the service
// carries the order on to its end: STATUS 2, no packets, the answer and its
// history row stored, the order's area removed, no error reported. The service never outlives the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/kit/kit_graph.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "programs/worker_common/tests/run_program.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

using namespace clienttest;
using Rows = std::vector<std::string>;

constexpr const char *kEo = "EO-00004";

class EoRoad : public DemoClientTest {
protected:
    static std::unique_ptr<RunningVdServer> &vault()
    {
        static std::unique_ptr<RunningVdServer> server;
        return server;
    }
    static void SetUpTestSuite()
    {
        // This host is the workflow host: the demo's vault areas and new
        // orders name it, and the service routes its packets.
        setenv("VPDM_NETNODE", "WFHOST", 1);
        build_demo("veskeoroad");
        if (!setup_failure().empty())
            return;
        // The vault as run.sh makes it, for a server of the test's own.
        vault() = std::make_unique<RunningVdServer>(2, "", "Torv");
        if (!vault()->ready()) {
            setup_failure() = "starting the vault server";
            return;
        }
        setenv("VPDM_VS_SOCKET", vault()->socket_path().c_str(), 1);
        const std::string src = std::getenv("VPDM_SOURCE_DIR");
        const std::string areas = "cd '" + dir() + "' && python3 -B '" + src + "/data/demo/demo_vault.py' '" +
            vault()->root() + "' demo >vault-files.out 2>&1 && cd demo && '" + testdemo::program("readdb") +
            "' demo vault.job LOAD BATCH >../vault.out 2>&1";
        if (testdemo::run(areas) != 0) {
            setup_failure() = areas;
            return;
        }
        const std::string rt = "ROUTE_ID='DEMO-ROUTE'";
        const std::string prepare =
            "INSERT INTO SYS_CONFIG (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, CLASS_ID, PREF_NAME, PREF_VALUE) VALUES "
            "(990102, 1, 0, ' ', 'WKFL_SAMPL_RATE', '1');"
            // The order's own area below the pre-release area, as its author makes it.
            "INSERT INTO AREA (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, AREA_KEY, NETNODE_KEY, AREA_NAME, DESCRIPTION, "
            "IS_REL_AREA) SELECT 990104, 1, 0, 'EO-00004', NETNODE_KEY, RTRIM(AREA_NAME, '/ ') || '/EO-00004/', "
            "DESCRIPTION, IS_REL_AREA FROM AREA WHERE AREA_KEY='PRE';"
            // The route template cut to its review step.
            "UPDATE ROUTE_LINE SET NEXT_INSTR_ID='iEND' WHERE " +
            rt + " AND INSTR_ID='900001';UPDATE ROUTE_LINE SET PREV_INSTR_ID='900001' WHERE " + rt +
            " AND INSTR_ID='iEND';DELETE FROM ROUTE_LINE WHERE " + rt +
            " AND INSTR_ID IN ('900002','900003','900005','900006','900007','900008','900009','900010');"
            "DELETE FROM ROUTE_STEP WHERE " +
            rt + " AND STEP_ID NOT IN ('step_BEGIN','REVIEW','step_END');DELETE FROM RT_USR_STP WHERE " + rt +
            " AND STEP_ID='APPROVE';DELETE FROM RT_SYS_STP WHERE " + rt + ";DELETE FROM RT_TOOL_STP WHERE " + rt + ";";
        if (testdemo::run("sqlite3 '" + dir() + "/demo.db' \"" + prepare + "\"") != 0) {
            setup_failure() = "cutting the demo route template";
            return;
        }
        if (testdemo::run("mkdir '" + vault()->root() + "/pre/EO-00004'") != 0) {
            setup_failure() = "making the order's area";
            return;
        }
        const std::string wf = dir() + "/wf";
        if (::mkdir(wf.c_str(), 0700) != 0 || ::chmod(wf.c_str(), 0700) != 0)
            setup_failure() = "making the workflow folder";
    }
    static void TearDownTestSuite()
    {
        vault().reset();
        unsetenv("VPDM_VS_SOCKET");
        unsetenv("VPDM_NETNODE");
        remove_demo();
    }

    // The rows of a select on the demo database, "|" between columns.
    static Rows query(const std::string &select)
    {
        const std::string out = dir() + "/query.out";
        Rows rows;
        if (testdemo::run("sqlite3 '" + dir() + "/demo.db' \"" + select + "\" >'" + out + "' 2>/dev/null") != 0)
            return {"query failed: " + select};
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            rows.push_back(line);
        return rows;
    }

    // Polls the database until the select gives the rows, the client's event
    // loop running meanwhile; false when they did not come within the bound.
    static bool wait_for_rows(const std::string &select, const Rows &want, int seconds = 60)
    {
        QElapsedTimer clock;
        clock.start();
        while (query(select) != want) {
            if (clock.elapsed() > seconds * 1000LL)
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    // The service on the demo database, as systemd would run it in the foreground.
    static pid_t start_service()
    {
        using namespace worker_test;
        return start({binary("RouteHost"), "--foreground", "@demo"},
                     {{"VPDM_WF_DIR", dir() + "/wf"},
                      {"VPDM_NETNODE", "WFHOST"},
                      {"NOTIFY_SOCKET", unset},
                      {"INVOCATION_ID", unset}},
                     dir() + "/routehost.out");
    }
};

// Kills the service whatever ends the test; stop() ends it as systemd does.
struct Service {
    pid_t pid;
    ~Service()
    {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0)
            (void)worker_test::wait_for(pid);
    }
    int stop()
    {
        const int status = pid > 0 && ::kill(pid, SIGTERM) == 0 ? worker_test::wait_for(pid) : -1;
        pid = -1;
        return status;
    }
};

} // namespace

TEST_F(EoRoad, AnInitiatedOrderIsAnsweredAndClosedByTheService)
{
    Service service{start_service()};
    ASSERT_GT(service.pid, 0);
    const std::string eo = std::string("EO_ID='") + kEo + "'";

    KitDriver ui;
    log_in(ui);
    bool routed = false, set = false, initiated = false, waiting = false, closed = false, responded = false;
    int32_t listed = -1, docs = -1, left = -1;
    Rows steps, step_user;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "EO");
        ASSERT_NE(nullptr, list);
        const int32_t order = row_with(list, "EO_LIST", "EO_ID", kEo);
        ASSERT_GE(order, 0);
        ui.click_row(list, "EO_LIST", order);

        // The author gives the order its route again: Route on its details
        // makes the order's copy of the route template.
        ui.answer_modal([&](FrmFrame *details) {
            ui.press(details, "EO_DETAILS_BTNS", "ROUTE");
            ui.settle();
            ui.press(details, "EO_DETAILS_BTNS", "CLOSE");
        });
        ui.press(list, "EO_LIST_BTNS", "DETAILS");
        ui.settle();
        steps = query("SELECT STEP_ID FROM EO_ROUTE_STEP WHERE " + eo + " ORDER BY STEP_ID");
        routed = steps == Rows{"REVIEW", "step_BEGIN", "step_END"};
        if (!routed) {
            EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
            return;
        }

        // On the order's map a double click on the review step opens its
        // settings; the author makes himself the step's user.
        ui.click_row(list, "EO_LIST", order);
        ASSERT_TRUE(ui.act(list, "ROUTE_MAP"));
        ui.settle();
        FrmFrame *map = find("ROUTE_MAP_FRM");
        ASSERT_NE(nullptr, map);
        FrmObject *graph = FRM_GetObjByID("GRAPH_PANEL", map);
        QWidget *vp = GUI_Graph_Viewport(graph);
        ASSERT_NE(nullptr, vp);
        const QPoint review = GUI_Graph_BoxRect(graph, "REVIEW").center();
        QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, review);
        ui.answer_modal([&](FrmFrame *settings) {
            set = trimmed(settings->FRM_ID) == "EO_STEP_USR";
            step_user.push_back(panel_value(settings, "STEP_EO_USR_PNL", "USER_NAME"));
            ui.click_and_type(settings, "STEP_EO_USR_PNL", "USER_NAME", "admin");
            ui.press(settings, "STEP_EO_USR_PNL_BTNS", "OK");
        });
        QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, review);
        ui.settle();
        ui.press(map, "ROUTE_MAP_BTNS", "CLOSE");
        ui.settle();
        step_user.push_back(query("SELECT USER_NAME FROM EO_RT_USR_STP WHERE " + eo + " AND STEP_ID='REVIEW'").at(0));
        // The step's document, as the map's Attach would attach it.
        EXPECT_EQ(query("INSERT INTO EO_RT_STP_DOC (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, DOC_KEY, REVISION, "
                        "REJECTION_TYPE, RESPONSE, RESPONSE_DATE, RESPONSE_TIME, APPROVAL_STATUS, REJECTION_STATUS) "
                        "VALUES (990103, 1, 'EO-00004', 'DEMO-ROUTE', 'REVIEW', 'DOC-GUARD', 'A', ' ', 0, 0, 0, 0, "
                        "0);"),
                  Rows{});

        // The author initiates the order from the order list.
        ui.click_row(list, "EO_LIST", order);
        ASSERT_TRUE(ui.act(list, "INITIATE"));
        ui.settle();
        initiated = query("SELECT STATUS FROM EO WHERE " + eo) == Rows{"1"};
        ui.press(list, "EO_LIST_BTNS", "CLOSE");
        ui.settle();

        // The service brings the order to the review step, where it waits for its user.
        waiting = initiated &&
            wait_for_rows("SELECT STEP_ID, PSTATE FROM EO_RT_CUR_STP WHERE " + eo + " AND PSTATE=1", {"REVIEW|1"});
        if (!waiting) {
            EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
            return;
        }
        ASSERT_TRUE(ui.menu(main, {"Workflow", "My steps"}));
        ui.settle();
        FrmFrame *todo = find("MY_STEPS_FRM");
        listed = todo != nullptr ? rows_of(todo, "MY_STEPS_LIST") : -1;
        if (listed != 1) {
            EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
            return;
        }
        EXPECT_EQ("REVIEW", cell(todo, "MY_STEPS_LIST", 0, "STEP_ID"));
        EXPECT_EQ(kEo, cell(todo, "MY_STEPS_LIST", 0, "EO_ID"));
        ui.click_row(todo, "MY_STEPS_LIST", 0);
        ui.answer_modal([&](FrmFrame *respond) {
            responded = true;
            docs = rows_of(respond, "STEP_DOC_LIST");
            ui.click_row(respond, "STEP_DOC_LIST", 0);
            ui.press(respond, "STEP_RESPOND_BTNS", "DOC_OK");
            ui.settle();
            ui.press(respond, "STEP_RESPOND_BTNS", "PROCEED");
            ui.settle();
        });
        ui.press(todo, "MY_STEPS_BTNS", "RESPOND");
        ui.settle();
        left = rows_of(todo, "MY_STEPS_LIST");
        ui.press(todo, "MY_STEPS_BTNS", "CLOSE");
        ui.settle();

        // The service carries the order on to its end.
        closed = wait_for_rows("SELECT STATUS FROM EO WHERE " + eo, {"2"});
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    std::string log = worker_test::slurp(dir() + "/routehost.out") + worker_test::slurp(dir() + "/wf/routedaemon.log");
    for (const std::string &r : query("SELECT STEP_ID, THREAD_ID, INSTR_ID, PSTATE, STATUS, NETNODE_KEY FROM "
                                      "EO_RT_CUR_STP WHERE " +
                                      eo))
        log += "\npacket " + r;
    std::string reported;
    for (const std::string &c : codes())
        reported += c + " ";
    ASSERT_TRUE(routed) << reported;
    EXPECT_TRUE(set) << reported;
    EXPECT_EQ(step_user, (Rows{"lstrand", "admin"})) << reported;
    EXPECT_TRUE(initiated) << reported;
    ASSERT_TRUE(waiting) << log;
    ASSERT_EQ(1, listed);
    EXPECT_TRUE(responded);
    EXPECT_EQ(1, docs);
    EXPECT_EQ(0, left);
    EXPECT_TRUE(closed) << log;
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;
    EXPECT_EQ(service.stop(), 0) << log;

    EXPECT_EQ(query("SELECT STATUS FROM EO WHERE " + eo), Rows{"2"});
    EXPECT_EQ(query("SELECT COUNT(*) FROM EO_RT_CUR_STP WHERE " + eo), Rows{"0"});
    EXPECT_EQ(query("SELECT COUNT(*) FROM EO_CONTEXT WHERE " + eo), Rows{"0"});
    EXPECT_EQ(query("SELECT DOC_KEY, RESPONSE FROM EO_RT_STP_DOC WHERE " + eo), Rows{"DOC-GUARD|6"});
    EXPECT_EQ(query("SELECT DOC_KEY, RESPONSE FROM EO_DOC_RESPONSE WHERE " + eo), Rows{"DOC-GUARD|6"});
    // The close removed the order's area, its folder and its row.
    EXPECT_EQ(query("SELECT COUNT(*) FROM AREA WHERE AREA_KEY='" + std::string(kEo) + "'"), Rows{"0"});
    EXPECT_FALSE(std::filesystem::exists(vault()->root() + "/pre/" + kEo));
    // The order's history: its start by the author, the answer, its end by the service.
    EXPECT_EQ(query("SELECT STEP_ID, RESPONSE, USER_NAME FROM EO_HISTORY WHERE " + eo + " ORDER BY ZZ_ID"),
              (Rows{"step_BEGIN|0|admin", "REVIEW|6|admin", "step_END|13|WF_DEMON"}));
}
