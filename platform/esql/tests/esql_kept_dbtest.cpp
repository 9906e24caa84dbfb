// platform/esql/tests/esql_kept_dbtest.cpp — statements the engine keeps
// prepared between uses (runs once per engine): one statement of a text, the
// right rows after the schema changed under a kept statement (one prepared
// again or one held through transactions), and failures of kept statements
// inside a transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/esql_engine.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/other_session.h"
#include "testsupport/scratch_db.h"

namespace {

class EsqlKept : public ScratchDbTest {
protected:
    // The first column of the one row of a select with one text parameter, as text.
    std::string value(const std::string &text, const std::string &key)
    {
        TestArea in, out;
        in.text(key);
        out.out(ESQL_CHAR, 21);
        const int32_t rc = esql_execute_text(text.c_str(), in.area(), out.area());
        if (rc != 0)
            return "status " + std::to_string(rc);
        std::string v = out.text_at(0);
        v.erase(v.find_last_not_of(' ') + 1);
        return v;
    }
    // How many statements this session has prepared on the server whose text holds `part`.
    int prepared_on_server(const std::string &part)
    {
        TestArea in, out;
        in.text(part);
        out.out(ESQL_INT, 4);
        EXPECT_EQ(esql_execute_text("SELECT COUNT(*) FROM pg_prepared_statements WHERE strpos(statement, ?) > 0",
                                    in.area(), out.area()),
                  0)
            << esql_ca()->sqlerrm;
        return out.int_at(0);
    }
};

constexpr const char *kRead = "SELECT v FROM k1 WHERE k = ?";
constexpr const char *kWrite = "UPDATE k1 SET v = ? WHERE k = ?";

TEST_F(EsqlKept, ARepeatedStatementIsOneOnTheServerWhateverItsTransactionsBecome)
{
    if (!db().is_pg())
        GTEST_SKIP() << "an embedded database prepares in the process";
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE k1 (k INTEGER, v CHAR(10))"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO k1 VALUES (1, 'one')"), 0);
    auto write = [](const char *v) {
        TestArea in;
        in.text(v).integer(1);
        return esql_execute_text(kWrite, in.area(), nullptr);
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(write("one"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(prepared_on_server("UPDATE k1 SET"), 1);

    // A write and a select are kept through transactions committed and
    // rolled back.
    for (const bool commit : {true, false}) {
        ASSERT_EQ(esql_begin_work(), 0);
        EXPECT_EQ(value(kRead, "1"), commit ? "one" : "two");
        EXPECT_EQ(write("two"), 0);
        EXPECT_EQ(value(kRead, "1"), "two");
        EXPECT_EQ(prepared_on_server("UPDATE k1 SET"), 1);
        EXPECT_EQ(prepared_on_server("FROM k1 WHERE"), 1);
        ASSERT_EQ(commit ? esql_commit_work() : esql_rollback_work(), 0);
        EXPECT_EQ(value(kRead, "1"), "two");
        EXPECT_EQ(write("two"), 0);
        EXPECT_EQ(prepared_on_server("UPDATE k1 SET"), 1);
        EXPECT_EQ(prepared_on_server("FROM k1 WHERE"), 1);
    }

    // The statement prepared once is run again, in this transaction as in those before.
    auto runs = [] {
        TestArea part, count;
        part.text("UPDATE k1 SET");
        count.out(ESQL_INT, 4);
        EXPECT_EQ(esql_execute_text("SELECT generic_plans + custom_plans FROM pg_prepared_statements "
                                    "WHERE strpos(statement, ?) > 0",
                                    part.area(), count.area()),
                  0)
            << esql_ca()->sqlerrm;
        return count.int_at(0);
    };
    EXPECT_EQ(runs(), 9);
    ASSERT_EQ(esql_begin_work(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(write("two"), 0);
    EXPECT_EQ(runs(), 14);
    ASSERT_EQ(esql_commit_work(), 0);

    // One text open twice at once is two statements; both stay for later.
    EsqlId *st1 = esql_lookup("k_st1", ESQL_FOR_STATEMENT);
    EsqlId *st2 = esql_lookup("k_st2", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st1, kWrite), 0);
    ASSERT_EQ(esql_prepare(st2, kWrite), 0);
    EXPECT_EQ(prepared_on_server("UPDATE k1 SET"), 2);
    esql_free(st1);
    esql_free(st2);
    EXPECT_EQ(write("three"), 0);
    EXPECT_EQ(prepared_on_server("UPDATE k1 SET"), 2);

    // A new connection starts with none.
    esql_disconnect();
    ASSERT_EQ(esql_connect(db().name().c_str()), 0);
    EXPECT_EQ(prepared_on_server("UPDATE k1 SET"), 0);
    EXPECT_EQ(write("four"), 0);
    EXPECT_EQ(value(kRead, "1"), "four");
    EXPECT_EQ(prepared_on_server("UPDATE k1 SET"), 1);
}

// The table a kept statement writes is made again with other column types,
// by this session or another one, or goes: the statement does what a fresh
// one would.
TEST_F(EsqlKept, ATableMadeAgainUnderAKeptStatementGetsItsNewRows)
{
    struct Case {
        const char *what;
        bool other_session;
        bool in_rolled_back_transaction;
    };
    const Case cases[] = {
        {"this session", false, false},
        {"another session", true, false},
        {"a transaction rolled back", false, true},
    };
    auto write = [](const std::string &text, const char *v) {
        TestArea in;
        in.text(v).text("1");
        const int32_t rc = esql_execute_text(text.c_str(), in.area(), nullptr);
        return rc == 0 ? esql_ca()->sqlerrd[2] : rc;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OtherSession other(db());
        auto ddl = [&](const std::string &sql) {
            if (c.other_session)
                return other.exec(sql);
            const int32_t rc = esql_execute_immediate(sql.c_str());
            EXPECT_EQ(rc, 0) << sql << ": " << esql_ca()->sqlerrm;
            return rc == 0;
        };
        if (c.in_rolled_back_transaction) {
            ASSERT_EQ(esql_begin_work(), 0);
        }
        ASSERT_TRUE(ddl("CREATE TABLE k1 (k INTEGER, v INTEGER)"));
        ASSERT_TRUE(ddl("INSERT INTO k1 VALUES (1, 5)"));
        EXPECT_EQ(write(kWrite, "6"), 1);
        EXPECT_EQ(write(kWrite, "7"), 1);
        EXPECT_EQ(value(kRead, "1"), "7");
        if (c.in_rolled_back_transaction) {
            ASSERT_EQ(esql_rollback_work(), 0);
            ASSERT_TRUE(ddl("CREATE TABLE k1 (k INTEGER)"));
        }

        // Only the value's type changes, then the key's too (and with it the parameter's).
        for (const char *shape : {"k INTEGER, v CHAR(10)", "k CHAR(5), v CHAR(10)"}) {
            SCOPED_TRACE(shape);
            ASSERT_TRUE(ddl("DROP TABLE k1"));
            ASSERT_TRUE(ddl(std::string("CREATE TABLE k1 (") + shape + ")"));
            ASSERT_TRUE(ddl("INSERT INTO k1 VALUES ('1', 'abc')"));
            EXPECT_EQ(write(kWrite, "def"), 1);
            EXPECT_EQ(value(kRead, "1"), "def");
            EXPECT_EQ(write(kWrite, "ghi"), 1);
            EXPECT_EQ(value(kRead, "1"), "ghi");
        }

        // Gone: the status and message of a statement prepared now.
        ASSERT_TRUE(ddl("DROP TABLE k1"));
        EXPECT_EQ(write(kWrite, "x"), -206);
        const std::string kept_message = esql_ca()->sqlerrm;
        EXPECT_EQ(write(std::string(kWrite) + " ", "x"), -206);
        EXPECT_EQ(kept_message, esql_ca()->sqlerrm);
    }
}

// A select kept from an earlier transaction, prepared again in the next one
// after its table changed or a transaction failed: described, it has the
// table's columns as they are now, and opened, its rows.
TEST_F(EsqlKept, AKeptSelectDescribesAndReadsTheTableAsItIsNow)
{
    struct Case {
        const char *what;
        const char *change; // by another session, or by this one in a transaction rolled back
        bool other_session;
        int columns;   // described after the change
        int16_t first; // the first column's type then
        const char *rows;
    };
    const Case cases[] = {
        {"a column added", "ALTER TABLE k4 ADD COLUMN w CHAR(3)", true, 3, ESQL_SMINT, "1,2,"},
        {"made again with other types", "DROP TABLE k4; CREATE TABLE k4 (k CHAR(4), v CHAR(4)); "
                                        "INSERT INTO k4 VALUES ('7', 'x'); INSERT INTO k4 VALUES ('8', 'y')",
         true, 2, ESQL_CHAR, "7,8,"},
        {"rows changed", "DELETE FROM k4 WHERE k = 2; INSERT INTO k4 VALUES (5, 6)", true, 2, ESQL_SMINT, "1,5,"},
        {"a failed transaction", "SELECT v FROM no_such_table", false, 2, ESQL_SMINT, "1,2,"},
        {"a change of ours rolled back", "DROP TABLE k4", false, 2, ESQL_SMINT, "1,2,"},
    };
    const char *select = "SELECT * FROM k4 ORDER BY k";
    // The select prepared anew: its columns and its rows' first column.
    auto read = [&](int *columns, int16_t *first) {
        EsqlId *st = esql_lookup("k4_st", ESQL_FOR_STATEMENT);
        EsqlId *cu = esql_lookup("k4_cu", ESQL_FOR_CURSOR);
        std::string rows;
        *columns = -1;
        EXPECT_EQ(esql_prepare(st, select), 0) << esql_ca()->sqlerrm;
        EsqlSqlda *da = nullptr;
        if (esql_describe(st, &da) == 0 && da) {
            *columns = da->sqld;
            *first = da->sqlvar[0].sqltype;
        }
        EXPECT_EQ(esql_declare(cu, st), 0);
        EXPECT_EQ(esql_open(cu, nullptr), 0) << esql_ca()->sqlerrm;
        TestArea out;
        out.out(ESQL_CHAR, 11);
        while (esql_fetch(cu, out.area()) == 0) {
            std::string v = out.text_at(0);
            rows += v.erase(v.find_last_not_of(' ') + 1) + ",";
        }
        esql_close(cu);
        esql_free(cu);
        esql_free(st);
        return rows;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(esql_execute_immediate("CREATE TABLE k4 (k SMALLINT, v SMALLINT)"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_execute_immediate("INSERT INTO k4 VALUES (1, 1)"), 0);
        ASSERT_EQ(esql_execute_immediate("INSERT INTO k4 VALUES (2, 1)"), 0);
        int columns = 0;
        int16_t first = 0;
        for (int i = 0; i < 2; ++i) { // kept from here on
            ASSERT_EQ(esql_begin_work(), 0);
            EXPECT_EQ(read(&columns, &first), "1,2,");
            EXPECT_EQ(columns, 2);
            ASSERT_EQ(esql_commit_work(), 0);
        }
        if (c.other_session) {
            OtherSession other(db());
            ASSERT_TRUE(other.ok());
            std::string sql = c.change;
            for (size_t from = 0; from < sql.size();) {
                const size_t end = std::min(sql.find("; ", from), sql.size());
                ASSERT_TRUE(other.exec(sql.substr(from, end - from)));
                from = end + 2;
            }
        } else {
            ASSERT_EQ(esql_begin_work(), 0);
            EXPECT_EQ(read(&columns, &first), "1,2,");
            (void)esql_execute_immediate(c.change); // fails, or does what the rollback undoes
            ASSERT_EQ(esql_rollback_work(), 0);
        }
        ASSERT_EQ(esql_begin_work(), 0);
        EXPECT_EQ(read(&columns, &first), c.rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(first, c.first);
        ASSERT_EQ(esql_commit_work(), 0);
        ASSERT_EQ(esql_execute_immediate("DROP TABLE k4"), 0);
    }
}

// A select and an update prepared once and held through many transactions,
// as the SQL layer above holds them: after another session made the table
// again, after a change of ours rolled back and after a failed statement,
// each run describes, reads and writes the table as it is then.
TEST_F(EsqlKept, AStatementHeldThroughTransactionsFollowsTheSchema)
{
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE k5 (k SMALLINT, v SMALLINT)"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate("INSERT INTO k5 VALUES (1, 1)"), 0);
    EsqlId *sel = esql_lookup("k5_sel", ESQL_FOR_STATEMENT);
    EsqlId *cur = esql_lookup("k5_cur", ESQL_FOR_CURSOR);
    EsqlId *upd = esql_lookup("k5_upd", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(sel, "SELECT * FROM k5 ORDER BY k"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_prepare(upd, "UPDATE k5 SET v = ? WHERE k = 1"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_declare(cur, sel), 0);
    // The update's rows changed, then the rows as "column count: values|...".
    auto run = [&](const char *v) {
        TestArea in;
        in.text(v);
        const int32_t rc = esql_execute(upd, in.area(), nullptr);
        std::string seen = rc == 0 ? std::to_string(esql_ca()->sqlerrd[2]) : "status " + std::to_string(rc);
        if (esql_open(cur, nullptr) != 0)
            return seen + " open " + std::to_string(esql_status());
        EsqlSqlda *da = nullptr;
        if (esql_describe(sel, &da) != 0 || da == nullptr)
            return seen + " describe " + std::to_string(esql_status());
        seen += " " + std::to_string(da->sqld) + ":";
        TestArea out;
        for (int i = 0; i < da->sqld; ++i)
            out.out(ESQL_CHAR, 11);
        while (esql_fetch(cur, out.area()) == 0)
            for (int i = 0; i < da->sqld; ++i) {
                std::string t = out.text_at(i);
                seen += t.erase(t.find_last_not_of(' ') + 1) + "|";
            }
        esql_close(cur);
        return seen;
    };
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(esql_begin_work(), 0);
        EXPECT_EQ(run("2"), "1 2:1|2|");
        ASSERT_EQ(esql_commit_work(), 0);
    }
    {
        OtherSession other(db());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("DROP TABLE k5"));
        ASSERT_TRUE(other.exec("CREATE TABLE k5 (k SMALLINT, v CHAR(4), w CHAR(4))"));
        ASSERT_TRUE(other.exec("INSERT INTO k5 VALUES (1, 'x', 'y')"));
    }
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(run("z"), "1 3:1|z|y|");
    ASSERT_EQ(esql_commit_work(), 0);

    // A column of ours, rolled back: seen inside its transaction, gone after it.
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_execute_immediate("ALTER TABLE k5 ADD COLUMN u SMALLINT"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(run("a"), "1 4:1|a|y||");
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(run("b"), "1 3:1|b|y|");

    // A failed statement leaves the held ones usable, in its transaction and after it.
    EXPECT_EQ(esql_execute_immediate("SELECT v FROM no_such_table"), -206);
    EXPECT_EQ(run("c"), "1 3:1|c|y|");
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(run("d"), "1 3:1|d|y|");
    ASSERT_EQ(esql_rollback_work(), 0);
    EXPECT_EQ(run("e"), "1 3:1|e|y|");
    esql_free(cur);
    esql_free(sel);
    esql_free(upd);
}

// A held select described at the start of a transaction, before anything
// in it ran (the tree build and the array select describe so, then open),
// is described as it is once the transaction has begun: names, types and
// lengths of a table of every column type, of a view and of a join. A
// column another session adds between two transactions is in the next
// description (on PostgreSQL, once the statement ran again) and in the rows
// its open reads.
TEST_F(EsqlKept, ASelectDescribedBeforeItsTransactionBeginsIsDescribedAsInsideIt)
{
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE k6 (id SERIAL, code CHAR(20) NOT NULL, qty DECIMAL(5,0), "
                                     "num DECIMAL(10,0), price DOUBLE PRECISION, at DATETIME YEAR TO SECOND, "
                                     "amount DECIMAL(16,4), n SMALLINT, m INTEGER, t VARCHAR(30))"),
              0)
        << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE k6b (code CHAR(20), note CHAR(7))"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate("CREATE VIEW k6_v AS SELECT code, qty, amount FROM k6"), 0)
        << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate("INSERT INTO k6 (id, code, qty, n) VALUES (0, 'a', 1, 2)"), 0)
        << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate("INSERT INTO k6b VALUES ('a', 'x')"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);

    using Columns = std::vector<std::string>;
    // "name type length" of each described column.
    auto describe = [](EsqlId *st) {
        Columns seen;
        EsqlSqlda *da = nullptr;
        const int32_t rc = esql_describe(st, &da);
        if (rc != 0 || da == nullptr)
            return Columns{"status " + std::to_string(rc)};
        for (int i = 0; i < da->sqld; ++i) {
            std::string name = da->sqlvar[i].sqlname;
            std::transform(name.begin(), name.end(), name.begin(), [](char c) { return std::tolower(c); });
            seen.push_back(name + " " + std::to_string(da->sqlvar[i].sqltype) + " " +
                           std::to_string(da->sqlvar[i].sqllen));
        }
        return seen;
    };
    // The rows opened, as their count.
    auto rows = [](EsqlId *st, const char *cursor) {
        EsqlId *cu = esql_lookup(cursor, ESQL_FOR_CURSOR);
        EXPECT_EQ(esql_declare(cu, st), 0);
        EXPECT_EQ(esql_open(cu, nullptr), 0) << esql_ca()->sqlerrm;
        int n = 0;
        TestArea out;
        out.out(ESQL_CHAR, 41);
        while (esql_fetch(cu, out.area()) == 0)
            ++n;
        esql_close(cu);
        esql_free(cu);
        return n;
    };
    const char *selects[] = {
        "SELECT * FROM k6",
        "SELECT * FROM k6_v",
        "SELECT k6.code, k6.amount, k6b.note, k6.n FROM k6, k6b WHERE k6b.code = k6.code",
    };
    for (const char *text : selects) {
        SCOPED_TRACE(text);
        EsqlId *st = esql_lookup("k6_st", ESQL_FOR_STATEMENT);
        ASSERT_EQ(esql_prepare(st, text), 0) << esql_ca()->sqlerrm;
        // Inside a begun transaction (a statement ran in it first).
        ASSERT_EQ(esql_execute_immediate("UPDATE k6b SET note = 'x'"), 0) << esql_ca()->sqlerrm;
        const Columns inside = describe(st);
        EXPECT_EQ(rows(st, "k6_cu"), 1);
        ASSERT_EQ(esql_commit_work(), 0);
        ASSERT_EQ(esql_begin_work(), 0);
        // Before anything of the transaction ran.
        EXPECT_EQ(describe(st), inside);
        EXPECT_EQ(rows(st, "k6_cu"), 1);
        EXPECT_EQ(describe(st), inside);
        ASSERT_EQ(esql_commit_work(), 0);
        ASSERT_EQ(esql_begin_work(), 0);
        EXPECT_EQ(describe(st), inside);
        ASSERT_EQ(esql_commit_work(), 0);
        ASSERT_EQ(esql_begin_work(), 0);
        esql_free(st);
    }
    const Columns expected_view = {"code " + std::to_string(ESQL_CHAR) + " 20",
                                   "qty " + std::to_string(ESQL_DECIMAL) + " 1280",
                                   "amount " + std::to_string(ESQL_DECIMAL) + " " + std::to_string(16 * 256 + 4)};
    {
        EsqlId *st = esql_lookup("k6_st", ESQL_FOR_STATEMENT);
        ASSERT_EQ(esql_prepare(st, "SELECT * FROM k6_v"), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(describe(st), expected_view);
        esql_free(st);
    }

    // Held through another session's change of the table, described before
    // each transaction's first statement.
    EsqlId *st = esql_lookup("k6_held", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, "SELECT * FROM k6b"), 0) << esql_ca()->sqlerrm;
    const Columns before = describe(st);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(rows(st, "k6_held_cu"), 1);
    ASSERT_EQ(esql_commit_work(), 0);
    {
        OtherSession other(db());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("ALTER TABLE k6b ADD COLUMN w DECIMAL(10,0)"));
        ASSERT_TRUE(other.exec("INSERT INTO k6b VALUES ('b', 'y', 3)"));
    }
    ASSERT_EQ(esql_begin_work(), 0);
    Columns after = before;
    after.push_back("w " + std::to_string(ESQL_DECIMAL) + " 2560");
    // PostgreSQL's held statement learns of the change at its next run.
    if (!db().is_pg()) {
        EXPECT_EQ(describe(st), after);
    }
    EXPECT_EQ(rows(st, "k6_held_cu"), 2);
    EXPECT_EQ(describe(st), after);
    ASSERT_EQ(esql_commit_work(), 0);
    esql_free(st);
    ASSERT_EQ(esql_begin_work(), 0);
}

TEST_F(EsqlKept, AFailedKeptStatementLeavesTheTransactionUsable)
{
    const char *insert = "INSERT INTO k2 VALUES (?, ?)";
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE k2 (k INTEGER PRIMARY KEY, v INTEGER)"), 0);
    auto put = [&](int k, int v) {
        TestArea in;
        in.integer(k).integer(v);
        return esql_execute_text(insert, in.area(), nullptr);
    };
    ASSERT_EQ(put(1, 1), 0); // kept from here on

    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(put(2, 2), 0);
    EXPECT_EQ(put(2, 3), -268); // the key is taken
    EXPECT_EQ(put(3, 3), 0);
    // A statement whose prepare fails, at once and under a savepoint.
    EXPECT_NE(esql_execute_immediate("SELECT v FROM k2 WHERE"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "k_sp"), 0);
    EXPECT_EQ(put(4, 4), 0);
    EXPECT_EQ(esql_execute_immediate("SELECT v FROM no_such_table"), -206);
    EXPECT_EQ(put(4, 5), -268);
    EXPECT_EQ(put(5, 5), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "k_sp"), 0);
    EXPECT_EQ(put(4, 6), 0);
    ASSERT_EQ(esql_commit_work(), 0);

    TestArea out;
    out.out(ESQL_INT, 4);
    ASSERT_EQ(esql_execute_text("SELECT SUM(k * 10 + v) FROM k2", nullptr, out.area()), 0);
    EXPECT_EQ(out.int_at(0), 11 + 22 + 33 + 46);
}

// A statement held past its connection (the connection closed first) is
// freed and run without touching the engine that is gone: a run reports the
// connection lost, rows read before stay readable.
TEST_F(EsqlKept, AStatementOutlivingItsConnectionReportsItLost)
{
    if (!db().is_pg())
        GTEST_SKIP() << "an embedded database's statements live in its file's connection";
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE k3 (k INTEGER, v CHAR(10))"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO k3 VALUES (1, 'one')"), 0);
    const EsqlTarget target = esql_target(db().name());
    int32_t status = 0;
    std::unique_ptr<EsqlEngine> engine = esql_pg_connect(target.database, target.server, *esql_login(), &status);
    ASSERT_TRUE(engine) << status << " " << esql_ca()->sqlerrm;
    std::unique_ptr<EsqlPrepared> read, write, setting, kept;
    ASSERT_EQ(engine->prepare("SELECT v FROM k3", &read), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(engine->prepare("UPDATE k3 SET v = 'two'", &write), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(engine->prepare("SET ISOLATION TO COMMITTED READ", &setting), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(engine->prepare("DELETE FROM k3 WHERE k = 9", &kept), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(kept->execute(nullptr, nullptr), 100);
    kept.reset(); // kept by the engine for the next prepare of its text
    ASSERT_EQ(engine->prepare("DELETE FROM k3 WHERE k = 9", &kept), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(read->open(nullptr), 0) << esql_ca()->sqlerrm;
    engine.reset();

    TestArea out;
    out.out(ESQL_CHAR, 11);
    ASSERT_EQ(read->fetch(out.area()), 0);
    EXPECT_EQ(out.text_at(0).substr(0, 3), "one");
    for (EsqlPrepared *p : {write.get(), setting.get(), kept.get()})
        EXPECT_EQ(p->execute(nullptr, nullptr), -908);
    EXPECT_EQ(read->open(nullptr), -908);
    EXPECT_EQ(read->fetch(out.area()), 100); // the failed open dropped the rows
    read.reset();
    write.reset();
    setting.reset();
    kept.reset();
    // The scratch connection never saw the other session's statements.
    TestArea in, one;
    in.integer(1);
    one.out(ESQL_CHAR, 11);
    ASSERT_EQ(esql_execute_text("SELECT v FROM k3 WHERE k = ?", in.area(), one.area()), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(one.text_at(0).substr(0, 3), "one");
}

} // namespace
