// platform/esql/tests/esql_read_ahead_dbtest.cpp — selects read ahead
// (esql_read_ahead; runs once per engine): an open of a text read ahead
// gives the rows its own run gives, a change made before the open is seen,
// and texts that cannot be read ahead, or a read ahead that fails, leave
// every open as it is without one; inserts into the tables named with them
// are made as without; selects read ahead with the next write read what
// their opens after it read, the write's outcome as without.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/esql_prepare_run.h"
#include "platform/esql/esql_tables.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/prepared_count.h"
#include "testsupport/scratch_db.h"

namespace {

const char *const kByK = "SELECT k, v FROM ra1 ORDER BY k";
const char *const kSumOfB = "SELECT SUM(w) FROM ra2";

class EsqlReadAhead : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *sql : {"CREATE TABLE ra1 (id SERIAL, k INTEGER, v CHAR(8))",
                                "CREATE TABLE ra2 (w INTEGER)", "INSERT INTO ra1 (k, v) VALUES (2, 'two')",
                                "INSERT INTO ra1 (k, v) VALUES (1, 'one')", "INSERT INTO ra2 (w) VALUES (5)",
                                "INSERT INTO ra2 (w) VALUES (7)"})
            ASSERT_EQ(esql_execute_immediate(sql), 0) << sql << ": " << esql_ca()->sqlerrm;
    }

    // The rows of an opened text, each as its columns' texts joined by '|';
    // the status of the open when it fails.
    static std::vector<std::string> rows(const char *text, int columns, int32_t *status = nullptr,
                                         const EsqlSqlda *in = nullptr)
    {
        EsqlId *st = esql_lookup("ra_st", ESQL_FOR_STATEMENT);
        EsqlId *cu = esql_lookup("ra_cu", ESQL_FOR_CURSOR);
        TestArea out;
        for (int i = 0; i < columns; ++i)
            out.out_text(12);
        std::vector<std::string> got;
        const int32_t rc = esql_prepare_open(st, cu, text, in);
        if (status)
            *status = rc;
        if (rc != 0)
            return got;
        while (esql_fetch(cu, out.area()) == 0) {
            std::string row;
            for (int i = 0; i < columns; ++i) {
                std::string value = out.text_at(i);
                value.erase(value.find_last_not_of(' ') + 1);
                row += (i ? "|" : "") + value;
            }
            got.push_back(row);
        }
        EXPECT_EQ(esql_close(cu), 0);
        esql_free(cu);
        esql_free(st);
        return got;
    }
};

TEST_F(EsqlReadAhead, AnOpenGivesTheRowsOfItsOwnRunOnceAndAgainWhenOpenedAgain)
{
    const std::vector<std::string> plain_k = {"1|one", "2|two"}, plain_sum = {"12"};
    // Only PostgreSQL reads ahead; SQLite callers skip making the selects.
    EXPECT_EQ(esql_reads_ahead(), db().is_pg());
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_read_ahead({kByK, kSumOfB, kByK}), 0) << esql_ca()->sqlerrm;
    if (db().is_pg()) {
        // Both ran on the server already, each prepared once.
        TestArea out;
        out.out(ESQL_INT, 4);
        ASSERT_EQ(esql_execute_text("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement IN "
                                    "('SELECT k, v FROM ra1 ORDER BY k', 'SELECT SUM(w) FROM ra2')",
                                    nullptr, out.area()),
                  0)
            << esql_ca()->sqlerrm;
        EXPECT_EQ(out.int_at(0), 2);
    }
    // Opened in another order than read, the first twice.
    EXPECT_EQ(rows(kSumOfB, 1), plain_sum);
    EXPECT_EQ(rows(kByK, 2), plain_k);
    EXPECT_EQ(rows(kByK, 2), plain_k);
    // Its statement stays kept after its rows were handed out.
    EXPECT_EQ(esql_execute_immediate("UPDATE ra2 SET w = w + 1"), 0);
    EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"14"}));
    ASSERT_EQ(esql_commit_work(), 0);
}

TEST_F(EsqlReadAhead, AnOpenWithTheValuesReadGetsTheirRowsAndOtherValuesRunTheirOwnSelect)
{
    const char *const by_k = "SELECT k, v FROM ra1 WHERE k >= ? AND v <> ? ORDER BY k";
    TestArea two, one, too_few;
    two.integer(2).text("x");
    one.integer(1).text("x");
    too_few.integer(1);
    struct Case {
        const char *name;
        const EsqlSqlda *ahead; // the values read ahead with
        const EsqlSqlda *open;  // the values of the open
        std::vector<std::string> expected;
    } const cases[] = {
        {"the same values", two.area(), two.area(), {"2|two"}},
        {"another value", two.area(), one.area(), {"1|one", "2|two"}},
        {"read with other values than opened", one.area(), two.area(), {"2|two"}},
        {"an update before the open", two.area(), two.area(), {"2|dos"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(esql_begin_work(), 0);
        ASSERT_EQ(esql_read_ahead_selects({{by_k, c.ahead}, {kSumOfB, nullptr}}), 0) << esql_ca()->sqlerrm;
        if (std::string(c.name) == "an update before the open") {
            ASSERT_EQ(esql_execute_immediate("UPDATE ra1 SET v = 'dos' WHERE k = 2"), 0);
        }
        EXPECT_EQ(rows(by_k, 2, nullptr, c.open), c.expected);
        EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"12"}));
        // Opened again, it runs with the values given then.
        EXPECT_EQ(rows(by_k, 2, nullptr, one.area()), c.expected.size() == 1 && c.expected[0] == "2|dos"
                      ? (std::vector<std::string>{"1|one", "2|dos"})
                      : (std::vector<std::string>{"1|one", "2|two"}));
        ASSERT_EQ(esql_rollback_work(), 0);
    }
    // Values that do not fit the text's parameters: nothing goes ahead, and
    // the open fails as it does without.
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(esql_read_ahead_selects({{by_k, too_few.area()}, {by_k, nullptr}, {kSumOfB, nullptr}}), 0);
    int32_t status = 0;
    EXPECT_TRUE(rows(by_k, 2, &status).empty());
    EXPECT_EQ(status, -254);
    EXPECT_EQ(rows(by_k, 2, nullptr, two.area()), (std::vector<std::string>{"2|two"}));
    ASSERT_EQ(esql_rollback_work(), 0);
}

// A select kept prepared from an open earlier in the transaction, read
// ahead again by its text: its next open gives the rows of its own run
// each time; on PostgreSQL the server ran it once when the open binds the
// values read with and nothing was written since, twice otherwise.
TEST_F(EsqlReadAhead, AKeptSelectReadAheadAgainGivesTheRowsOfItsOwnRun)
{
    const char *const by_k = "SELECT k, v FROM ra1 WHERE k >= ? ORDER BY k";
    const std::string runs_of = "statement = 'SELECT k, v FROM ra1 WHERE k >= $1 ORDER BY k'";
    TestArea one, two;
    one.integer(1);
    two.integer(2);
    struct Case {
        const char *name;
        const EsqlSqlda *ahead; // the values read ahead with
        const EsqlSqlda *open;  // the values of the open
        bool write;             // an update between the two
        std::vector<std::string> expected;
        int32_t runs; // PostgreSQL: the server's runs of the select from the read ahead on
    } const cases[] = {
        {"the same values", two.area(), two.area(), false, {"2|two"}, 1},
        {"other values", one.area(), two.area(), false, {"2|two"}, 2},
        {"an update between", two.area(), two.area(), true, {"2|dos"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(esql_begin_work(), 0);
        // Prepared (or kept from the case before) and run in this transaction.
        EXPECT_EQ(rows(by_k, 2, nullptr, one.area()), (std::vector<std::string>{"1|one", "2|two"}));
        const int32_t before = db().is_pg() ? preparedtest::prepared_runs(runs_of) : 0;
        ASSERT_EQ(esql_read_ahead_selects({{by_k, c.ahead}, {kSumOfB, nullptr}}), 0) << esql_ca()->sqlerrm;
        if (c.write) {
            ASSERT_EQ(esql_execute_immediate("UPDATE ra1 SET v = 'dos' WHERE k = 2"), 0);
        }
        EXPECT_EQ(rows(by_k, 2, nullptr, c.open), c.expected);
        EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"12"}));
        if (db().is_pg()) {
            EXPECT_EQ(preparedtest::prepared_runs(runs_of) - before, c.runs);
        }
        // Opened again, it runs with the values given then.
        EXPECT_EQ(rows(by_k, 2, nullptr, one.area()), (std::vector<std::string>{"1|one", c.write ? "2|dos" : "2|two"}));
        ASSERT_EQ(esql_rollback_work(), 0);
    }
}

// Selects read ahead again while their rows are held: their opens give the
// rows of their own runs; on PostgreSQL the server ran them once when every
// one of them is held with the values given again and nothing was written
// since, and again otherwise (where the rows held were dropped, their
// statement went with them, and its runs with it: those are not counted).
TEST_F(EsqlReadAhead, SelectsReadAheadAgainWhileHeldGiveTheRowsOfTheirOwnRuns)
{
    const char *const by_k = "SELECT k, v FROM ra1 WHERE k >= ? AND k < 9 ORDER BY k";
    const std::string runs_of = "statement = 'SELECT k, v FROM ra1 WHERE k >= $1 AND k < 9 ORDER BY k'";
    const std::string sum_runs = "statement = 'SELECT SUM(w) FROM ra2'";
    TestArea one, two;
    one.integer(1);
    two.integer(2);
    enum class Between { Nothing, Write, SumOpened };
    struct Case {
        const char *name;
        const EsqlSqlda *again; // the values read ahead with the second time
        Between between;        // what comes between the two
        std::vector<std::string> expected;
        int32_t runs, sums; // PostgreSQL: the server's runs of each (-1: not counted)
    } const cases[] = {
        {"the same values", two.area(), Between::Nothing, {"2|two"}, 1, 1},
        {"other values", one.area(), Between::Nothing, {"2|two"}, 3, 2},
        {"an update between", two.area(), Between::Write, {"2|dos"}, -1, -1},
        {"one of them opened between", two.area(), Between::SumOpened, {"2|two"}, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(esql_begin_work(), 0);
        // (Under way: outside a transaction nothing is read ahead.)
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ra1", 1), (std::vector<std::string>{"2"}));
        const bool pg = db().is_pg();
        const int32_t before = pg ? preparedtest::prepared_runs(runs_of) : 0;
        const int32_t sums_before = pg ? preparedtest::prepared_runs(sum_runs) : 0;
        ASSERT_EQ(esql_read_ahead_selects({{by_k, two.area()}, {kSumOfB, nullptr}}), 0) << esql_ca()->sqlerrm;
        if (c.between == Between::Write) {
            ASSERT_EQ(esql_execute_immediate("UPDATE ra1 SET v = 'dos' WHERE k = 2"), 0);
        } else if (c.between == Between::SumOpened) {
            EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"12"}));
        }
        ASSERT_EQ(esql_read_ahead_selects({{by_k, c.again}, {kSumOfB, nullptr}}), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(rows(by_k, 2, nullptr, two.area()), c.expected);
        EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"12"}));
        if (pg && c.runs >= 0) {
            EXPECT_EQ(preparedtest::prepared_runs(runs_of) - before, c.runs);
            EXPECT_EQ(preparedtest::prepared_runs(sum_runs) - sums_before, c.sums);
        }
        ASSERT_EQ(esql_rollback_work(), 0);
    }
}

TEST_F(EsqlReadAhead, AChangeOrATransactionEndBeforeTheOpenIsSeenByIt)
{
    struct Case {
        const char *name;
        const char *change; // run after the read ahead, before the open
        bool commit;        // the transaction ends between the two
        std::vector<std::string> expected;
    } const cases[] = {
        {"an update", "UPDATE ra1 SET v = 'uno' WHERE k = 1", false, {"1|uno", "2|two"}},
        {"an insert", "INSERT INTO ra1 (k, v) VALUES (3, 'three')", false, {"1|one", "2|two", "3|three"}},
        {"a delete of another table", "DELETE FROM ra2 WHERE w = 5", false, {"1|one", "2|two"}},
        {"a commit, then an update", "UPDATE ra1 SET v = 'dos' WHERE k = 2", true, {"1|one", "2|dos"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(esql_begin_work(), 0);
        ASSERT_EQ(esql_read_ahead({kByK}), 0) << esql_ca()->sqlerrm;
        if (c.commit) {
            ASSERT_EQ(esql_commit_work(), 0);
            ASSERT_EQ(esql_begin_work(), 0);
        }
        ASSERT_EQ(esql_execute_immediate(c.change), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(rows(kByK, 2), c.expected);
        ASSERT_EQ(esql_rollback_work(), 0);
    }
    // A rollback drops the rows read ahead with the transaction.
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_read_ahead({kByK}), 0);
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_execute_immediate("UPDATE ra1 SET v = 'eins' WHERE k = 1"), 0);
    EXPECT_EQ(rows(kByK, 2), (std::vector<std::string>{"1|eins", "2|two"}));
}

TEST_F(EsqlReadAhead, TextsThatCannotGoAheadAndAFailedReadLeaveEachOpenAsWithout)
{
    // A missing table fails the read ahead quietly: every open then runs
    // its own select, the missing table's failing as it would.
    for (const bool changed_first : {false, true}) {
        SCOPED_TRACE(changed_first ? "in a changed transaction" : "in an unchanged transaction");
        ASSERT_EQ(esql_begin_work(), 0);
        if (changed_first) {
            ASSERT_EQ(esql_execute_immediate("UPDATE ra2 SET w = 8 WHERE w = 7"), 0);
        }
        EXPECT_EQ(esql_read_ahead({kByK, "SELECT x FROM no_such_table", kSumOfB}), 0);
        EXPECT_EQ(esql_status(), 0);
        int32_t status = 0;
        EXPECT_TRUE(rows("SELECT x FROM no_such_table", 1, &status).empty());
        EXPECT_EQ(status, -206);
        EXPECT_EQ(rows(kByK, 2), (std::vector<std::string>{"1|one", "2|two"}));
        EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{changed_first ? "13" : "12"}));
        ASSERT_EQ(esql_rollback_work(), 0);
    }
    // Statements that are not plain selects without parameters, a text that
    // does not parse, and none at all: nothing changes.
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(esql_read_ahead({}), 0);
    EXPECT_EQ(esql_read_ahead({"UPDATE ra2 SET w = w * 10", "SELECT k FROM ra1 WHERE k = ?", "SELECT FROM WHERE",
                               kSumOfB}),
              0);
    EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"12"})) << "the update must not have run";
    ASSERT_EQ(esql_commit_work(), 0);
    // Outside a transaction nothing would end what was read: nothing is.
    const char *const by_v = "SELECT v FROM ra1 ORDER BY v";
    ASSERT_EQ(esql_read_ahead({by_v}), 0);
    if (db().is_pg()) {
        TestArea out;
        out.out(ESQL_INT, 4);
        ASSERT_EQ(esql_execute_text("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = "
                                    "'SELECT v FROM ra1 ORDER BY v'",
                                    nullptr, out.area()),
                  0)
            << esql_ca()->sqlerrm;
        EXPECT_EQ(out.int_at(0), 0);
    }
    EXPECT_EQ(rows(by_v, 1), (std::vector<std::string>{"one", "two"}));
    esql_disconnect();
    EXPECT_NE(esql_read_ahead({kByK}), 0);
}

// Inserts into tables named with the selects read ahead (what the engine
// asks before it prepares an insert there goes with the selects) draw and
// give back the serials and leave the rows they do without; a table
// created after it was named is taken as created.
TEST_F(EsqlReadAhead, InsertsIntoTablesNamedWithTheSelectsDrawTheirSerialsAsWithout)
{
    std::vector<std::string> seen[2]; // each statement's outcome, then the rows
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "named with the selects" : "not named");
        const std::string serial = ahead ? "ras_ahead" : "ras_plain", late = ahead ? "ral_ahead" : "ral_plain";
        std::vector<std::string> &got = seen[ahead ? 1 : 0];
        ASSERT_EQ(esql_begin_work(), 0);
        ASSERT_EQ(esql_execute_immediate(("CREATE TABLE " + serial + " (k INTEGER, id SERIAL)").c_str()), 0)
            << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_commit_work(), 0);
        ASSERT_EQ(esql_begin_work(), 0);
        ASSERT_EQ(esql_execute_immediate("UPDATE ra2 SET w = 8 WHERE w = 7"), 0); // a changed transaction
        if (ahead) {
            ASSERT_EQ(esql_read_ahead_for_inserts({{kByK, nullptr}, {kSumOfB, nullptr}},
                                                  {serial, "RA2", late, serial, "not a name"}),
                      0)
                << esql_ca()->sqlerrm;
        }
        struct Statement {
            std::string text;
            int32_t drawn; // the serial given back; -1: none
        } const statements[] = {
            {"INSERT INTO " + serial + " (k, id) VALUES (1, 0)", 1},
            {"INSERT INTO " + serial + " VALUES (2, 0)", 2},
            {"INSERT INTO " + serial + " (id, k) VALUES (10, 3)", 10},
            {"INSERT INTO " + serial + " (k) VALUES (4)", 11},
            {"INSERT INTO ra2 (w) VALUES (9)", -1},
            {"CREATE TABLE " + late + " (id SERIAL, k INTEGER)", -1},
            {"INSERT INTO " + late + " VALUES (0, 5)", 1},
        };
        for (const Statement &statement : statements) {
            SCOPED_TRACE(statement.text);
            EXPECT_EQ(esql_execute_immediate(statement.text.c_str()), 0) << esql_ca()->sqlerrm;
            if (statement.drawn >= 0) {
                EXPECT_EQ(esql_ca()->sqlerrd[1], statement.drawn);
            }
            got.push_back(std::to_string(esql_status()) + " " + std::to_string(esql_ca()->sqlerrd[1]) + " " +
                          std::to_string(esql_ca()->sqlerrd[2]));
        }
        const std::vector<std::string> expected = {"1|1", "2|2", "3|10", "4|11", "5|1", "1|one", "2|two", "22"};
        std::vector<std::string> read;
        for (const auto &[select, columns] : std::vector<std::pair<std::string, int>>{
                 {"SELECT k, id FROM " + serial + " ORDER BY k", 2},
                 {"SELECT k, id FROM " + late, 2},
                 {kByK, 2},
                 {"SELECT SUM(w) FROM ra2", 1}})
            for (const std::string &row : rows(select.c_str(), columns))
                read.push_back(row);
        EXPECT_EQ(read, expected);
        got.insert(got.end(), read.begin(), read.end());
        ASSERT_EQ(esql_rollback_work(), 0);
    }
    EXPECT_EQ(seen[1], seen[0]);
}

// The server's clock read ahead with another select: the clock asked next
// takes its row (the server ran its select once), the transaction's start
// as a select of its own gives it, and is held for the transaction. One
// read ahead in a transaction that ends unasked is not the next
// transaction's clock. SQLite reads its clock without a statement and gives
// none to read ahead.
TEST_F(EsqlReadAhead, TheServerClockReadAheadIsTheClockOfItsTransaction)
{
    if (!db().is_pg()) {
        EXPECT_EQ(esql_server_clock_select(), nullptr);
        return;
    }
    const auto clock = [] {
        std::string text;
        EXPECT_EQ(esql_server_clock(&text), 0) << esql_ca()->sqlerrm;
        return text;
    };
    // The transaction's start by a select of another text.
    const auto current = [] {
        TestArea out;
        out.out(ESQL_CHAR, 20);
        EXPECT_EQ(esql_execute_text("SELECT CURRENT YEAR TO SECOND FROM ra2 WHERE w = 5", nullptr, out.area()), 0)
            << esql_ca()->sqlerrm;
        return out.text_at(0).substr(0, 19);
    };
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_execute_immediate("UPDATE ra2 SET w = 8 WHERE w = 7"), 0); // the transaction has begun
    const char *const select = esql_server_clock_select();
    ASSERT_NE(select, nullptr);
    ::sleep(1);
    ASSERT_EQ(esql_read_ahead({select, kSumOfB}), 0) << esql_ca()->sqlerrm;
    const std::string first = clock();
    EXPECT_EQ(first, current());
    EXPECT_EQ(preparedtest::prepared_runs("statement = 'SELECT LOCALTIMESTAMP(0)'"), 1);
    EXPECT_EQ(esql_server_clock_select(), nullptr) << "held for the transaction";
    EXPECT_EQ(clock(), first);
    EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"13"}));
    ASSERT_EQ(esql_commit_work(), 0);

    // Read ahead in a transaction that ends without asking it.
    ASSERT_EQ(esql_begin_work(), 0);
    const std::string second = current();
    ASSERT_NE(esql_server_clock_select(), nullptr);
    ASSERT_EQ(esql_read_ahead({esql_server_clock_select(), kSumOfB}), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ::sleep(1);
    ASSERT_EQ(esql_begin_work(), 0);
    const std::string third = current();
    EXPECT_GT(third, second);
    EXPECT_EQ(clock(), third);
    ASSERT_EQ(esql_commit_work(), 0);
}

// Statements whose failures are ignored, then selects read ahead: each
// statement has the effect of its own run, each open the rows of its own
// run, and the transaction goes on after any failure; on PostgreSQL a write
// in a changed transaction goes with the selects, which reach the server
// once, and the lock wait after it holds.
TEST_F(EsqlReadAhead, StatementsThenSelectsReadAheadKeepEveryEffectAndFailure)
{
    const char *const by_k = "SELECT k, v FROM ra1 WHERE k >= ? ORDER BY k";
    TestArea one, two;
    one.integer(1);
    two.integer(2);
    auto lock_wait = [&]() -> std::string {
        if (!db().is_pg())
            return "30s";
        TestArea out;
        out.out_text(16);
        EXPECT_EQ(esql_execute_text("SELECT current_setting('lock_timeout')", nullptr, out.area()), 0);
        std::string v = out.text_at(0);
        return v.erase(v.find_last_not_of(' ') + 1);
    };
    auto prepared = [&](const char *text) {
        TestArea out;
        out.out(ESQL_INT, 4);
        EXPECT_EQ(esql_execute_text(("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = '" +
                                     std::string(text) + "'")
                                        .c_str(),
                                    nullptr, out.area()),
                  0)
            << esql_ca()->sqlerrm;
        return out.int_at(0);
    };
    struct Case {
        const char *name;
        const char *before; // run first in the transaction, or none
        const char *write;
        const char *select; // read ahead with kSumOfB and by_k for k >= 1
        std::vector<std::string> by_k_expected, sum_expected;
        int32_t select_status; // of the open of `select`
    } const cases[] = {
        {"a delete in a changed transaction", "UPDATE ra2 SET w = 8 WHERE w = 7", "DELETE FROM ra1 WHERE k > 1",
         kSumOfB, {"1|one"}, {"13"}, 0},
        {"a delete in an unchanged transaction", nullptr, "DELETE FROM ra1 WHERE k > 1", kSumOfB, {"1|one"},
         {"12"}, 0},
        {"a write that fails", "UPDATE ra2 SET w = 8 WHERE w = 7", "DELETE FROM no_such_table WHERE k > 1",
         kSumOfB, {"1|one", "2|two"}, {"13"}, 0},
        {"a select that fails after the write", "UPDATE ra2 SET w = 8 WHERE w = 7",
         "UPDATE ra1 SET v = 'uno' WHERE k = 1", "SELECT x FROM no_such_table", {"1|uno", "2|two"}, {"13"}, -206},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(esql_begin_work(), 0);
        if (c.before) {
            ASSERT_EQ(esql_execute_immediate(c.before), 0) << esql_ca()->sqlerrm;
        }
        EXPECT_EQ(esql_execute_then_read_ahead({"SET LOCK MODE TO NOT WAIT", c.write, "SET LOCK MODE TO WAIT 30"},
                                               {{c.select, nullptr}, {by_k, one.area()}, {kSumOfB, nullptr}}),
                  0);
        EXPECT_EQ(esql_status(), 0);
        if (db().is_pg() && c.select_status == 0) {
            EXPECT_EQ(prepared(kSumOfB), 1); // reached the server before its open
        }
        int32_t status = 0;
        EXPECT_EQ(rows(c.select, 1, &status).empty(), c.select_status != 0);
        EXPECT_EQ(status, c.select_status);
        EXPECT_EQ(rows(by_k, 2, nullptr, one.area()), c.by_k_expected);
        EXPECT_EQ(rows(kSumOfB, 1), c.sum_expected);
        if (db().is_pg() && c.select_status == 0) {
            EXPECT_EQ(prepared(kSumOfB), 1); // its open did not prepare it again
        }
        // Another value than the one read with runs its own select.
        EXPECT_EQ(rows(by_k, 2, nullptr, two.area()).size(), c.by_k_expected.size() - 1);
        EXPECT_EQ(lock_wait(), "30s");
        // The transaction goes on: a write and the commit succeed.
        EXPECT_EQ(esql_execute_immediate("INSERT INTO ra2 (w) VALUES (1)"), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{std::to_string(std::stoi(c.sum_expected[0]) + 1)}));
        ASSERT_EQ(esql_commit_work(), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(lock_wait(), "30s");
        EXPECT_EQ(rows(by_k, 2, nullptr, one.area()), c.by_k_expected);
        // Back to the fixture's rows for the next case.
        for (const char *sql : {"DELETE FROM ra1", "DELETE FROM ra2", "INSERT INTO ra1 (k, v) VALUES (2, 'two')",
                                "INSERT INTO ra1 (k, v) VALUES (1, 'one')", "INSERT INTO ra2 (w) VALUES (5)",
                                "INSERT INTO ra2 (w) VALUES (7)"})
            ASSERT_EQ(esql_execute_immediate(sql), 0) << sql << ": " << esql_ca()->sqlerrm;
    }
    // Rolled back, the write is undone and the lock wait stays.
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_execute_immediate("UPDATE ra2 SET w = 8 WHERE w = 7"), 0);
    EXPECT_EQ(esql_execute_then_read_ahead({"SET LOCK MODE TO NOT WAIT", "DELETE FROM ra1 WHERE k > 1",
                                            "SET LOCK MODE TO WAIT 30"},
                                           {{kByK, nullptr}, {kSumOfB, nullptr}}),
              0);
    ASSERT_EQ(esql_rollback_work(), 0);
    EXPECT_EQ(lock_wait(), "30s");
    EXPECT_EQ(rows(kByK, 2), (std::vector<std::string>{"1|one", "2|two"}));
    EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"12"}));
}

// Selects armed to go with the next write that runs a statement kept
// prepared: each case runs with them armed and without, and gives the same
// write status, rows changed, rows and statuses of the opens after it, and
// the same rows once committed. On PostgreSQL a select carried by a write
// that succeeded reached the server with it (its runs counted before its
// open) and its open took its rows; a failed write, a failing select among
// them, selects dropped before the write and a transaction ended between
// leave each to its open.
TEST_F(EsqlReadAhead, SelectsReadAheadWithTheNextWriteReadWhatTheirOpensReadAfterIt)
{
    const char *const by_k = "SELECT k, v FROM ra1 WHERE k >= ? ORDER BY k";
    const std::string runs_of = "statement = 'SELECT k, v FROM ra1 WHERE k >= $1 ORDER BY k'";
    const char *const failing = "SELECT x FROM no_such_table";
    ASSERT_EQ(esql_execute_immediate("CREATE UNIQUE INDEX ra1_k ON ra1 (k)"), 0) << esql_ca()->sqlerrm;
    EsqlId *upd = esql_lookup("ra_upd", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(upd, "UPDATE ra1 SET k = ? WHERE k = ?"), 0) << esql_ca()->sqlerrm;
    TestArea one;
    one.integer(1);
    enum class Between { Nothing, Dropped, Commit };
    struct Case {
        const char *name;
        int32_t to;          // the write moves k = 2 to this k (1: a duplicate, which fails)
        const char *second;  // read ahead with by_k
        Between between;     // what comes between the arming and the write
        int32_t ahead, runs; // PostgreSQL, armed: by_k's runs before its open, and in all
        bool read;           // PostgreSQL, armed: told that the selects were read with the write
    } const cases[] = {
        {"a write", 3, kSumOfB, Between::Nothing, 1, 1, true},
        {"a write that fails", 1, kSumOfB, Between::Nothing, 0, 1, false},
        {"a select that fails after the write", 3, failing, Between::Nothing, 1, 2, false},
        {"the selects dropped before the write", 3, kSumOfB, Between::Dropped, 0, 1, false},
        {"a transaction ended before the write", 3, kSumOfB, Between::Commit, 0, 1, false},
    };
    const bool pg = db().is_pg();
    auto run = [&](const Case &c, bool armed, std::string *out, int32_t *ahead, int32_t *runs, bool *read) {
        ASSERT_EQ(esql_begin_work(), 0);
        TestArea warm, move;
        warm.integer(2).integer(2);
        move.integer(c.to).integer(2);
        // Run once in the transaction: the write below runs the kept
        // statement, and the selects that can be opened go as theirs.
        ASSERT_EQ(esql_execute(upd, warm.area(), nullptr), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(rows(by_k, 2, nullptr, one.area()), (std::vector<std::string>{"1|one", "2|two"}));
        EXPECT_EQ(rows(kSumOfB, 1), (std::vector<std::string>{"12"}));
        const int32_t before = pg ? preparedtest::prepared_runs(runs_of) : 0;
        if (armed)
            esql_read_ahead_with_next_write({{by_k, one.area()}, {c.second, nullptr}});
        if (c.between == Between::Dropped) {
            esql_read_ahead_with_next_write({});
        } else if (c.between == Between::Commit) {
            ASSERT_EQ(esql_commit_work(), 0);
            ASSERT_EQ(esql_begin_work(), 0);
        }
        std::string seen = "write " + std::to_string(esql_execute(upd, move.area(), nullptr));
        seen += " " + std::to_string(esql_ca()->sqlerrd[2]);
        *ahead = pg ? preparedtest::prepared_runs(runs_of) - before : 0;
        *read = esql_read_ahead_with_next_write({});
        for (const std::string &r : rows(by_k, 2, nullptr, one.area()))
            seen += " | " + r;
        int32_t status = 0;
        for (const std::string &r : rows(c.second, 1, &status))
            seen += " | " + r;
        seen += " | open " + std::to_string(status);
        *runs = pg ? preparedtest::prepared_runs(runs_of) - before : 0;
        // The transaction goes on: a write and the commit succeed.
        ASSERT_EQ(esql_execute_immediate("INSERT INTO ra2 (w) VALUES (1)"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_commit_work(), 0) << esql_ca()->sqlerrm;
        for (const std::string &r : rows(kByK, 2))
            seen += " | " + r;
        for (const std::string &r : rows(kSumOfB, 1))
            seen += " | " + r;
        // Back to the fixture's rows.
        for (const char *sql : {"UPDATE ra1 SET k = 2 WHERE k = 3", "DELETE FROM ra2 WHERE w = 1"}) {
            const int32_t done = esql_execute_immediate(sql);
            ASSERT_TRUE(done == 0 || done == 100) << sql << ": " << esql_ca()->sqlerrm;
        }
        EXPECT_EQ(rows(kByK, 2), (std::vector<std::string>{"1|one", "2|two"}));
        *out = seen;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t ahead = 0, runs = 0, ahead_without = 0, runs_without = 0;
        bool read = false, read_without = false;
        std::string without, with;
        run(c, false, &without, &ahead_without, &runs_without, &read_without);
        run(c, true, &with, &ahead, &runs, &read);
        EXPECT_EQ(with, without);
        EXPECT_FALSE(read_without);
        EXPECT_EQ(read, pg && c.read);
        if (pg) {
            EXPECT_EQ(ahead_without, 0);
            EXPECT_EQ(runs_without, 1);
            EXPECT_EQ(ahead, c.ahead);
            EXPECT_EQ(runs, c.runs);
        }
    }
    esql_free(upd);
}

} // namespace
