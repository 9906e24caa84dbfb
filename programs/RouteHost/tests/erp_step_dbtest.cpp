// erp_step_dbtest.cpp - the demo's ERP order carried to its end by the
// workflow service: on the demo database (either engine), the order
// EO-00005 stands at its begin step as initiation leaves it; RouteHost
// takes it to its tool step EXTRACT, whose RouteWorker runs
// "WkFl_ExtrToVESK" on-line against the test export library and writes
// the verdict the worker waits for; the service closes the order. The
// ERP received both items of the step, the route line holds 1 and the
// items are marked as transferred.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/esql/esql.h"
#include "programs/worker_common/tests/run_program.h"
#include "testsupport/demo_db.h"
#include "testsupport/scratch_db.h"
#include "testsupport/table_rows.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

constexpr const char *kEo = "EO-00005";

class DemoErpStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = std::make_unique<ScratchDatabase>();
        ASSERT_EQ(db_->error(), "");
        dir_ = db_->folder();
        if (!db_->is_pg())
            ::chmod(db_->name().c_str(), 0600); // the programs open no file others may read
        // The programs find a file database by its name in VPDM_DB_DIR (the folder).
        const std::string failed = testdemo::build_demo(dir_, db_->is_pg() ? db_->name() : "scratch");
        ASSERT_EQ(failed, "") << worker_test::slurp(dir_ + "/create.out") << worker_test::slurp(dir_ + "/base.out");
        // The vault as run.sh makes it, for a server of the test's own: the
        // order's area is removed when the order ends.
        ::setenv("VPDM_NETNODE", "WFHOST", 1);
        vault_ = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(vault_->ready());
        const std::string src = std::getenv("VPDM_SOURCE_DIR");
        const std::string db = db_->is_pg() ? "'" + db_->name() + "'" : std::string("scratch");
        const std::string areas = "cd '" + dir_ + "' && python3 -B '" + src + "/data/demo/demo_vault.py' '" +
            vault_->root() + "' demo >vault-files.out 2>&1 && cd demo && '" + testdemo::program("readdb") + "' " +
            db + " vault.job LOAD BATCH >../vault.out 2>&1";
        ASSERT_EQ(testdemo::run(areas), 0) << worker_test::slurp(dir_ + "/vault.out");
        fs::create_directories(vault_->root() + "/pre/" + kEo);
        ASSERT_EQ(esql_connect(db_->name().c_str()), 0) << esql_ca()->sqlerrm;
        // The order as initiation leaves it on this host's service, with its
        // own area below the pre-release area; a sampling rate of one second.
        for (const std::string &sql : std::vector<std::string>{
                 "INSERT INTO SYS_CONFIG (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, CLASS_ID, PREF_NAME, PREF_VALUE) VALUES "
              "(990201, 1, 0, ' ', 'WKFL_SAMPL_RATE', '1')",
              std::string("UPDATE EO SET STATUS=1 WHERE EO_ID='") + kEo + "'",
              std::string("INSERT INTO AREA (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, AREA_KEY, NETNODE_KEY, AREA_NAME, "
                          "DESCRIPTION, IS_REL_AREA) SELECT 990203, 1, 0, '") +
                  kEo + "', NETNODE_KEY, RTRIM(AREA_NAME, '/ ') || '/" + kEo +
                  "/', DESCRIPTION, IS_REL_AREA FROM AREA WHERE AREA_KEY='PRE'",
              std::string("INSERT INTO EO_RT_CUR_STP (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, THREAD_ID, "
                          "INSTR_ID, NETNODE_KEY, PSTATE, STATUS) VALUES (990202, 1, '") +
                  kEo + "', 'ERP-ROUTE', 'step_BEGIN', 'MAINthread', 'iBEGIN', 'WFHOST', 0, 1)"})
            ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << sql << ": " << esql_ca()->sqlerrm;
        wfdir_ = dir_ + "/wf";
        gateway_ = dir_ + "/gateway";
        fs::create_directories(wfdir_);
        fs::create_directories(gateway_);
        ::chmod(wfdir_.c_str(), 0700);
    }
    void TearDown() override
    {
        if (esql_connected())
            esql_disconnect();
        vault_.reset();
        ::unsetenv("VPDM_NETNODE");
        db_.reset();
    }
    std::string one(const std::string &select)
    {
        const Rows r = testrows::esql_rows(select, 1);
        return r.empty() ? "-" : r[0];
    }
    // Until the order is closed or two minutes have passed.
    bool wait_closed()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            if (one(std::string("SELECT STATUS FROM EO WHERE EO_ID='") + kEo + "'") == "2")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    // The items' records the test ERP received, as "function:key", in order.
    static Rows received(const std::string &erp)
    {
        Rows out;
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_open_v2(erp.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT func || ':' || value FROM received WHERE field = 'ITEM_KEY' AND func = "
                                   "'write_item' ORDER BY rec",
                               -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    std::unique_ptr<ScratchDatabase> db_;
    std::unique_ptr<RunningVdServer> vault_;
    std::string dir_, wfdir_, gateway_;
};

TEST_F(DemoErpStep, TheServiceCarriesTheOrderThroughTheErpStepToItsEnd)
{
    const std::string erp = dir_ + "/erp.db";
    const std::string lib = std::string(std::getenv("VPDM_BINARY_DIR")) + "/lib/libvpdm_exp.so";
    const std::map<std::string, std::string> env = {{"VPDM_WF_DIR", wfdir_},
                                                    {"VPDM_NETNODE", "WFHOST"},
                                                    {"VPDM_VS_SOCKET", vault_->socket_path()},
                                                    {"VPDM_ROUTEWORKER", worker_test::binary("RouteWorker")},
                                                    {"VPDM_ERP_LIB", lib},
                                                    {"VPDM_TEST_ERP_DB", erp},
                                                    {"GTWY_TEMP_PATH", gateway_},
                                                    {"NOTIFY_SOCKET", "\x01"},
                                                    {"INVOCATION_ID", "\x01"}};
    const std::string out = dir_ + "/host.out";
    const pid_t pid = worker_test::start({worker_test::binary("RouteHost"), "--foreground", "@" + db_->name()}, env, out);
    ASSERT_GT(pid, 0);
    struct Stop { // the service never outlives the test
        pid_t pid;
        ~Stop()
        {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                (void)worker_test::wait_for(pid);
        }
    } stop{pid};
    const bool closed = wait_closed();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(worker_test::wait_for(pid), 0);
    stop.pid = -1;
    ASSERT_TRUE(closed) << ::testing::PrintToString(testrows::esql_rows(
                               std::string("SELECT STEP_ID, PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID='") + kEo + "'", 3))
                        << ::testing::PrintToString(testrows::esql_rows(
                               std::string("SELECT INSTR_ID, RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='") + kEo + "'", 2))
                        << worker_test::slurp(wfdir_ + "/routedaemon.log");

    EXPECT_EQ(one(std::string("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='") + kEo + "' AND INSTR_ID='900101'"),
              "1");
    EXPECT_EQ(one(std::string("SELECT COUNT(*) FROM EO_RT_CUR_STP WHERE EO_ID='") + kEo + "' AND PSTATE<>2"), "0");
    EXPECT_EQ(testrows::esql_rows("SELECT ITEM_KEY, TRANS_VESK FROM ITEM WHERE ITEM_KEY IN (SELECT ITEM_KEY FROM "
                                  "EO_RT_STP_ITEM WHERE EO_ID='EO-00005') ORDER BY ITEM_KEY",
                                  2),
              (Rows{"PN-100025|2", "PN-100027|2"}));
    EXPECT_FALSE(fs::exists(gateway_ + "/extract_EO-00005_EXTRACT.log")); // read and removed by the worker
    EXPECT_FALSE(fs::exists(vault_->root() + "/pre/" + kEo));           // the order's area is gone

    // The test ERP received both items.
    EXPECT_EQ(received(erp), (Rows{"write_item:PN-100025", "write_item:PN-100027"}));
}

} // namespace
