// fsql_server_dbtest.cpp - what a second session does to us: a deadlock and a
// lost connection (PostgreSQL, whose server sessions a test can reach).
#include "core/result.h"
#include "testsupport/fsql_fixture.h"
#include "testsupport/other_session.h"

#include <libpq-fe.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <atomic>
#include <thread>

#include "core/errlog.h"
#include "db/fsql_lists.h"

namespace {

// A lock held by another session past our lock wait gives 6 after the
// rollback, on both engines (the wait is shortened to one second here). On
// SQLite the other session holds the database's write lock, so our first
// write waits; on PostgreSQL it holds the row.
class FsqlLockWait : public FsqlDbTest {};

TEST_F(FsqlLockWait, ALockHeldPastTheWaitGivesSix)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE K (ID DECIMAL(5,0) NOT NULL, V DECIMAL(5,0) NOT NULL)", nullptr), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO K VALUES (1, 0)", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    (void)FSQL_exec_immed_no_stat(" SET LOCK MODE TO WAIT 1", nullptr);
    ASSERT_EQ(trans_commit(), RC_OK);
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.begin());
    ASSERT_TRUE(other.exec("UPDATE K SET V = 9 WHERE ID = 1"));
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO K VALUES (2, 0)", nullptr), is_pg() ? RC_OK : RC_LOCKED);
    if (is_pg()) {
        EXPECT_EQ(FSQL_exec_immediately("UPDATE K SET V = 1 WHERE ID = 1", nullptr), RC_LOCKED);
    }
    EXPECT_EQ(FSQL_GetTransState(), TRANS_IDLE);
    other.exec("ROLLBACK");
    // The rollback took our insert with it.
    SelListEl sel[2] = {};
    sql_list_name(sel[0], "CONST_NAME", "COUNT");
    int32_t n = -1;
    short rows = 0;
    ASSERT_EQ(FSQL_select_to_buffer("SELECT COUNT(*) FROM K", sel, nullptr, &n, &rows, 0, 1), RC_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(trans_commit(), RC_OK);
}

class FsqlServer : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!is_pg())
            GTEST_SKIP() << "needs a second server session";
        ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE K (ID DECIMAL(5,0) NOT NULL, V DECIMAL(5,0) NOT NULL)", nullptr),
                  RC_OK);
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO K VALUES (1, 0)", nullptr), RC_OK);
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO K VALUES (2, 0)", nullptr), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
    // A session on the maintenance database.
    static PGconn *maintenance()
    {
        PGconn *c = PQconnectdb("dbname=postgres");
        EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        return c;
    }
    static void run(PGconn *c, const char *sql)
    {
        PGresult *r = PQexec(c, sql);
        EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
            << sql << ": " << PQerrorMessage(c);
        PQclear(r);
    }
    int32_t backend_pid()
    {
        SelListEl sel[2] = {};
        sql_list_name(sel[0], "CONST_NAME", "I4");
        int32_t pid = 0;
        short n = 0;
        EXPECT_EQ(FSQL_select_to_buffer("SELECT pg_backend_pid()", sel, nullptr, &pid, &n, 0, 1), RC_OK);
        return pid;
    }
};

TEST_F(FsqlServer, DeadlockGivesSixAfterTheRollback)
{
    OtherSession other(*db_);
    // The server breaks the cycle in whichever session checks first; the other
    // session checks late, so on a loaded machine the broken wait is ours.
    ASSERT_TRUE(other.exec("SET deadlock_timeout = '30s'"));
    ASSERT_TRUE(other.begin());
    ASSERT_TRUE(other.exec("UPDATE k SET v = v + 1 WHERE id = 2"));
    ASSERT_EQ(FSQL_exec_immediately("UPDATE K SET V = V + 10 WHERE ID = 1", nullptr), RC_OK);
    Rc result = rc_from_number(-1);
    std::atomic<bool> done{false};
    const uint64_t mark = other.mark();
    std::thread mine([&] {
        result = FSQL_exec_immediately("UPDATE K SET V = V + 10 WHERE ID = 2", nullptr);
        done = true;
    });
    // Once we wait for the other session, it waits for us; our wait is the
    // older one, so the server breaks it.
    EXPECT_TRUE(other.wait_for_our_wait(1, mark, done));
    ASSERT_TRUE(other.send("UPDATE k SET v = v + 1 WHERE id = 1"));
    mine.join();
    EXPECT_EQ(result, RC_LOCKED);
    EXPECT_EQ(FSQL_GetTransState(), TRANS_IDLE);
    EXPECT_TRUE(other.finish());
    other.exec("COMMIT");
    // Our first update went with the rollback.
    SelListEl sel[2] = {};
    sql_list_name(sel[0], "K", "V");
    int16_t v = -1;
    short n = 0;
    ASSERT_EQ(FSQL_select_to_buffer("SELECT V FROM K WHERE ID = 1", sel, nullptr, &v, &n, 0, 1), RC_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(FsqlServer, LostConnectionEndsTheProcessOrReturnsZeroInLibraryMode)
{
    int32_t pid = backend_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EXIT(
        {
            // pg_terminate_backend only signals the backend; the statement
            // below must meet it gone, so wait until the server lists it no more.
            PGconn *admin = maintenance();
            const std::string id = std::to_string(pid);
            run(admin, ("SELECT pg_terminate_backend(" + id + ")").c_str());
            const std::string alive = "SELECT 1 FROM pg_stat_activity WHERE pid = " + id;
            for (int i = 0; i < 3000; ++i) {
                PGresult *r = PQexec(admin, alive.c_str());
                const bool gone = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 0;
                PQclear(r);
                if (gone)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            PQfinish(admin);
            (void)FSQL_exec_immediately("UPDATE K SET V = 5 WHERE ID = 1", nullptr);
            std::_Exit(7); // not reached
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream log(errlog_path_string());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("S-0018-COMM-CONNECT_LOST"), std::string::npos);

    // The child ended our server session too: in library mode the call returns 0.
    settings_get()->library_mode = 1;
    EXPECT_EQ(FSQL_exec_immediately("UPDATE K SET V = 5 WHERE ID = 1", nullptr), RC_DB_ERROR);
    EXPECT_EQ(settings_get()->db_connected, 0);
    settings_get()->library_mode = 0;
}

} // namespace
