// platform/esql/tests/esql_prepare_run_dbtest.cpp — a statement prepared
// and run in one call (esql_prepare_execute, esql_prepare_open; runs once
// per engine): each failure is reported at that call, a failed prepare
// leaves no statement and runs nothing, a failed run leaves the statement
// prepared with its columns, as the calls one by one leave them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/esql_prepare_run.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/scratch_db.h"

namespace {

class EsqlPrepareRun : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(esql_execute_immediate("CREATE TABLE r1 (id SERIAL, k INTEGER, v INTEGER)"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_execute_immediate("CREATE UNIQUE INDEX r1_k ON r1 (k)"), 0);
        ASSERT_EQ(esql_execute_immediate("INSERT INTO r1 (k, v) VALUES (1, 10)"), 0);
        ASSERT_EQ(esql_execute_immediate("INSERT INTO r1 (k, v) VALUES (2, 0)"), 0);
    }
    // The sum of k * 100 + v over the table.
    static int32_t sum()
    {
        TestArea out;
        out.out(ESQL_INT, 4);
        EXPECT_EQ(esql_execute_text("SELECT SUM(k * 100 + v) FROM r1", nullptr, out.area()), 0) << esql_ca()->sqlerrm;
        return out.int_at(0);
    }
};

TEST_F(EsqlPrepareRun, EachFailureIsReportedAtTheCallAndLeavesTheStatementAsTheCallsOneByOne)
{
    struct Case {
        const char *text;
        std::vector<int32_t> keys; // the input values, one integer each
        int32_t status;
        bool prepared; // the statement is left prepared
    } const cases[] = {
        {"SELECT v FROM r1 WHERE WHERE", {}, -201, false},
        {"SELECT v FROM no_such_table WHERE k = ?", {1}, -206, false},
        {"SELECT nocolumn FROM r1 WHERE k = ?", {1}, -217, false},
        {"SELECT v FROM r1 WHERE k = ?", {1, 2}, -254, true},
        {"SELECT v FROM r1 WHERE k > ?", {0}, -284, true},
        {"SELECT v FROM r1 WHERE k = ?", {9}, 100, true},
        {"INSERT INTO r1 (k, v) VALUES (?, 5)", {1}, -239, true},
        {"UPDATE r1 SET v = v + 1 WHERE k = ? AND v < 0", {1}, 100, true},
    };
    EsqlId *st = esql_lookup("pr_st", ESQL_FOR_STATEMENT);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool in_transaction : {false, true}) {
            if (in_transaction) {
                ASSERT_EQ(esql_begin_work(), 0);
            }
            TestArea in, out;
            for (int32_t k : c.keys)
                in.integer(k);
            out.out(ESQL_INT, 4);
            const int32_t status = esql_prepare_execute(st, c.text, in.area(), out.area());
            EXPECT_EQ(status, c.status) << esql_ca()->sqlerrm;
            EXPECT_EQ(esql_status(), status);
            // A statement left prepared runs again; none left gives -410.
            TestArea again;
            again.integer(1);
            const int32_t rerun = esql_execute(st, again.area(), out.area());
            if (c.prepared)
                EXPECT_NE(rerun, -410);
            else
                EXPECT_EQ(rerun, -410);
            if (in_transaction) {
                ASSERT_EQ(esql_rollback_work(), 0);
            }
        }
    }
    EXPECT_EQ(sum(), 110 + 200) << "a failed statement changed rows";
    esql_free(st);
}

TEST_F(EsqlPrepareRun, ACursorOpenedWithItsPrepareReadsItsRowsAndKeepsItsStatementAfterAFailure)
{
    EsqlId *st = esql_lookup("pr_st", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("pr_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO r1 (k, v) VALUES (3, 30)"), 0);
    TestArea in, out;
    in.integer(0);
    out.out(ESQL_INT, 4).out(ESQL_INT, 4);
    ASSERT_EQ(esql_prepare_open(st, cu, "SELECT k, v FROM r1 WHERE k > ? ORDER BY k", in.area()), 0)
        << esql_ca()->sqlerrm;
    std::vector<int32_t> rows;
    while (esql_fetch(cu, out.area()) == 0)
        rows.push_back(out.int_at(0) * 100 + out.int_at(1));
    EXPECT_EQ(rows, (std::vector<int32_t>{110, 200, 330}));
    ASSERT_EQ(esql_close(cu), 0);

    // A failed prepare: no statement, the cursor not open.
    EXPECT_EQ(esql_prepare_open(st, cu, "SELECT k FROM no_such_table WHERE k > ?", in.area()), -206);
    EXPECT_EQ(esql_fetch(cu, out.area()), -400);
    EXPECT_EQ(esql_open(cu, in.area()), -404);

    ASSERT_EQ(esql_commit_work(), 0);
    if (!db().is_pg())
        return; // SQLite divides by zero into a null: no select fails as it runs

    // A failed run of a select whose serial column the connection has not
    // described yet, in a transaction that has changed rows: the cursor is
    // not open, the statement is prepared and describes its columns as a
    // prepare of its own does, the change stays.
    esql_disconnect();
    ASSERT_EQ(esql_connect(db().name().c_str()), 0);
    st = esql_lookup("pr_st", ESQL_FOR_STATEMENT);
    cu = esql_lookup("pr_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_execute_immediate("UPDATE r1 SET v = 31 WHERE k = 3"), 0);
    EXPECT_LT(esql_prepare_open(st, cu, "SELECT id, 100 / v FROM r1 WHERE k >= ? ORDER BY k", in.area()), 0);
    EXPECT_EQ(esql_fetch(cu, out.area()), -400);
    EsqlSqlda *described = nullptr;
    ASSERT_EQ(esql_describe(st, &described), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(described->sqld, 2);
    EXPECT_EQ(described->sqlvar[0].sqltype, ESQL_SERIAL);
    TestArea past;
    past.integer(3);
    ASSERT_EQ(esql_open(cu, past.area()), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_fetch(cu, out.area()), 0);
    EXPECT_EQ(out.int_at(0), 3); // the third row's serial
    EXPECT_EQ(out.int_at(1), 100 / 31);
    ASSERT_EQ(esql_commit_work(), 0);
    EXPECT_EQ(sum(), 110 + 200 + 331) << "the failed select undid the transaction's update";
    esql_free(cu);
    esql_free(st);
}

// A cursor opened again and again on one prepared select: each open takes
// its own values (new ones, the same again), a wrong count of values is
// refused without spoiling the next open, and after a change of the schema
// (the engine's statement compiled anew) the count is checked as before.
TEST_F(EsqlPrepareRun, ACursorOpenedAgainTakesItsValuesAndChecksTheirCountAcrossASchemaChange)
{
    EsqlId *st = esql_lookup("pr_st", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("pr_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_prepare(st, "SELECT v FROM r1 WHERE k = ?"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_declare(cu, st), 0);
    auto read = [&](std::vector<int32_t> keys) {
        TestArea in, out;
        for (int32_t k : keys)
            in.integer(k);
        out.out(ESQL_INT, 4);
        if (int32_t status = esql_open(cu, in.area()); status != 0)
            return std::to_string(status);
        std::string seen;
        int32_t status = 0;
        while ((status = esql_fetch(cu, out.area())) == 0)
            seen += std::to_string(out.int_at(0)) + ";";
        esql_close(cu);
        return status == 100 ? seen : "fetch " + std::to_string(status);
    };
    struct Step {
        bool schema_change;
        std::vector<int32_t> keys;
        std::string rows;
    } const steps[] = {
        {false, {1}, "10;"}, {false, {2}, "0;"},       {false, {2}, "0;"}, {false, {1, 2}, "-254"}, {false, {1}, "10;"},
        {true, {1, 2}, "-254"}, {false, {9}, ""},      {true, {2}, "0;"},  {false, {2}, "0;"},      {false, {}, "-254"},
        {false, {1}, "10;"},
    };
    int made = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.rows);
        if (step.schema_change) {
            const std::string index = "CREATE INDEX r1_v" + std::to_string(made++) + " ON r1 (v)";
            ASSERT_EQ(esql_execute_immediate(index.c_str()), 0) << esql_ca()->sqlerrm;
        }
        EXPECT_EQ(read(step.keys), step.rows);
    }
    esql_free(cu);
    esql_free(st);
}

// A write new to the connection, first to change anything in its
// transaction (just begun, or after a read), is prepared with its run: its
// success and each failure leave the rows and the transaction as the calls
// one by one leave them, and as a write run again leaves them.
TEST_F(EsqlPrepareRun, AFirstWriteOfItsTransactionLeavesItAsThePlainCallsDo)
{
    struct Case {
        const char *text; // %d: the round, so that each text is new to the connection
        int32_t status;
        int32_t change; // what the write adds to sum() once committed
    } const cases[] = {
        {"UPDATE r1 SET v = v + 1 WHERE k = 2 AND %d > 0", 0, 1},
        {"UPDATE r1 SET v = v + 1 WHERE k = -%d", 100, 0},
        {"UPDATE r1 SET k = 1 WHERE k = 2 AND %d > 0", -239, 0},
        {"INSERT INTO r1 (k, v) VALUES (1, %d)", -239, 0},
        {"UPDATE r1 SET nosuch = %d WHERE k = 2", -217, 0},
        {"DELETE FROM no_such_table WHERE k = %d", -206, 0},
    };
    int round = 0;
    for (const Case &c : cases) {
        for (const bool after_read : {false, true}) {
            for (const bool fresh : {true, false}) {
                SCOPED_TRACE(std::string(c.text) + (after_read ? ", after a read" : ", first") +
                             (fresh ? ", new" : ", run before"));
                char text[128];
                std::snprintf(text, sizeof text, c.text, ++round);
                if (!fresh) {
                    // Once in a transaction rolled back: the text is known to the connection.
                    ASSERT_EQ(esql_begin_work(), 0);
                    (void)esql_execute_immediate(text);
                    ASSERT_EQ(esql_rollback_work(), 0);
                }
                const int32_t before = sum();
                ASSERT_EQ(esql_begin_work(), 0);
                if (after_read) {
                    EXPECT_EQ(sum(), before);
                }
                EXPECT_EQ(esql_execute_immediate(text), c.status) << esql_ca()->sqlerrm;
                // The transaction goes on: a later change commits with it.
                EXPECT_EQ(esql_execute_immediate("UPDATE r1 SET v = v + 1000 WHERE k = 1"), 0) << esql_ca()->sqlerrm;
                ASSERT_EQ(esql_commit_work(), 0);
                EXPECT_EQ(sum(), before + c.change + 1000);
            }
        }
    }
}

} // namespace
