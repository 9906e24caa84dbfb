// platform/esql/tests/esql_dbtest.cpp — the embedded-SQL interface on a real
// engine (runs once per engine): statuses, descriptions, fixed text, serials,
// transactions and the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "db/schema_tool.h"

#include "platform/esql/esql.h"
#include "platform/esql/esql_ahead.h"
#include "platform/esql/esql_engine.h"
#include "platform/esql/esql_tables.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/other_session.h"
#include "testsupport/scratch_db.h"

namespace {

class EsqlDb : public ScratchDbWorkTest {
protected:
    int32_t exec(const std::string &text) { return esql_execute_immediate(text.c_str()); }
    int32_t exec(const std::string &text, TestArea &in) { return esql_execute_text(text.c_str(), in.area(), nullptr); }
    // Runs a select through a cursor and gives the first column of each row as text.
    // Trailing blanks are dropped unless `padded`.
    std::vector<std::string> column(const std::string &text, int length = 20, bool padded = false)
    {
        std::vector<std::string> values;
        EsqlId *st = esql_lookup("t_st", ESQL_FOR_STATEMENT);
        EsqlId *cu = esql_lookup("t_cu", ESQL_FOR_CURSOR);
        EXPECT_EQ(esql_prepare(st, text.c_str()), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_declare(cu, st), 0);
        EXPECT_EQ(esql_open(cu, nullptr), 0) << esql_ca()->sqlerrm;
        TestArea out;
        out.out(ESQL_CHAR, length + 1);
        int32_t rc;
        while ((rc = esql_fetch(cu, out.area())) == 0) {
            std::string v = out.text_at(0);
            if (!padded)
                v.erase(v.find_last_not_of(' ') + 1);
            values.push_back(v);
        }
        EXPECT_EQ(rc, 100) << esql_ca()->sqlerrm;
        esql_close(cu);
        esql_free(cu);
        esql_free(st);
        return values;
    }
};

TEST_F(EsqlDb, DescribesColumnsWithTheOriginalTypes)
{
    ASSERT_EQ(exec("CREATE TABLE t1 (id SERIAL, code CHAR(20) NOT NULL, qty DECIMAL(5,0), num DECIMAL(10,0), "
                   "due DECIMAL(10), price DOUBLE PRECISION, cost FLOAT, at DATETIME YEAR TO SECOND, "
                   "amount DECIMAL(16,4)) LOCK MODE ROW"),
              0)
        << esql_ca()->sqlerrm;
    EsqlId *st = esql_lookup("d1", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, "SELECT * FROM t1"), 0) << esql_ca()->sqlerrm;
    EsqlSqlda *da = nullptr;
    ASSERT_EQ(esql_describe(st, &da), 0);
    struct Expect {
        const char *name;
        int16_t type;
        int32_t length;
    } expected[] = {
        {"id", ESQL_SERIAL, 4},
        {"code", ESQL_CHAR, 20},
        {"qty", ESQL_DECIMAL, 1280},
        {"num", ESQL_DECIMAL, 2560},
        {"due", ESQL_DECIMAL, 2560},
        {"price", ESQL_FLOAT, 8},
        {"cost", ESQL_FLOAT, 8},
        {"at", ESQL_DATETIME, ESQL_DATETIME_YEAR_TO_SECOND},
        {"amount", ESQL_DECIMAL, 16 * 256 + 4},
    };
    ASSERT_EQ(da->sqld, 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STRCASEEQ(da->sqlvar[i].sqlname, expected[i].name);
        EXPECT_EQ(da->sqlvar[i].sqltype, expected[i].type);
        EXPECT_EQ(da->sqlvar[i].sqllen, expected[i].length);
    }
    // The table's columns read from the catalogue are those its SELECT * describes.
    std::vector<EsqlColumnInfo> columns;
    ASSERT_EQ(esql_table_columns("T1", &columns), 0);
    ASSERT_EQ(columns.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STRCASEEQ(columns[i].name.c_str(), expected[i].name);
        EXPECT_TRUE(std::all_of(columns[i].name.begin(), columns[i].name.end(), [](char c) { return !std::islower(c); }));
        EXPECT_EQ(columns[i].type, expected[i].type);
        EXPECT_EQ(columns[i].length, expected[i].length);
    }
    esql_free(st);

    // A view's columns, and a table's as another session leaves it.
    ASSERT_EQ(exec("CREATE VIEW t1_v AS SELECT code, qty FROM t1"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_table_columns("t1_v", &columns), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].name, "CODE");
    EXPECT_EQ(columns[0].length, 20);
    EXPECT_EQ(columns[1].length, 1280);
    ASSERT_EQ(exec("CREATE TABLE t1b (a CHAR(3), b CHAR(4))"), 0);
    ASSERT_EQ(esql_table_columns("t1b", &columns), 0);
    EXPECT_EQ(columns.size(), 2u);
    ASSERT_EQ(esql_commit_work(), 0);
    {
        OtherSession other(db());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("ALTER TABLE t1b ADD COLUMN c DECIMAL(10,0)"));
        if (db().is_pg()) {
            ASSERT_TRUE(other.exec("ALTER TABLE t1b DROP COLUMN a"));
        }
    }
    ASSERT_EQ(esql_table_columns("t1b", &columns), 0);
    std::vector<std::string> names;
    for (const EsqlColumnInfo &c : columns)
        names.push_back(c.name);
    EXPECT_EQ(names, db().is_pg() ? std::vector<std::string>({"B", "C"}) : std::vector<std::string>({"A", "B", "C"}));
    EXPECT_EQ(columns.back().length, 2560);
}

TEST_F(EsqlDb, SeveralTablesAreDescribedInOneLookUpAsEachAlone)
{
    ASSERT_EQ(exec("CREATE TABLE t2 (id SERIAL, code CHAR(20) NOT NULL, qty DECIMAL(5,0), num DECIMAL(10,0), "
                   "price DOUBLE PRECISION, at DATETIME YEAR TO SECOND)"),
              0)
        << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("CREATE TABLE t2b (n DECIMAL(10,0), m DECIMAL(10,0))"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("CREATE VIEW t2_v AS SELECT code, qty FROM t2"), 0) << esql_ca()->sqlerrm;
    // Given in any case and order, a missing table among them: each found
    // table under its name as given, in that order, as it is described alone.
    const std::vector<std::string> asked = {"t2b", "NO_SUCH_TABLE", "T2", "t2_v"};
    EsqlTablesColumns found;
    ASSERT_EQ(esql_tables_columns(asked, &found), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(found.size(), 3u);
    const std::vector<std::string> names = {"t2b", "T2", "t2_v"};
    for (size_t t = 0; t < found.size(); ++t) {
        SCOPED_TRACE(names[t]);
        EXPECT_EQ(found[t].first, names[t]);
        std::vector<EsqlColumnInfo> alone;
        ASSERT_EQ(esql_table_columns(names[t].c_str(), &alone), 0);
        ASSERT_EQ(found[t].second.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(found[t].second[i].name, alone[i].name);
            EXPECT_EQ(found[t].second[i].type, alone[i].type);
            EXPECT_EQ(found[t].second[i].length, alone[i].length);
        }
    }
    EXPECT_EQ(found[1].second.at(0).type, ESQL_SERIAL); // told apart from a plain integer
    EXPECT_EQ(found[0].second.at(0).type, ESQL_DECIMAL);
    // Asked without serials: the same tables and columns, the serial a plain integer.
    EsqlTablesColumns plain;
    ASSERT_EQ(esql_tables_columns(asked, &plain, false), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(plain.size(), found.size());
    for (size_t t = 0; t < found.size(); ++t) {
        SCOPED_TRACE(names[t]);
        EXPECT_EQ(plain[t].first, found[t].first);
        ASSERT_EQ(plain[t].second.size(), found[t].second.size());
        for (size_t i = 0; i < found[t].second.size(); ++i) {
            const EsqlColumnInfo &told = found[t].second[i];
            EXPECT_EQ(plain[t].second[i].name, told.name);
            EXPECT_EQ(plain[t].second[i].type, told.type == ESQL_SERIAL ? int{ESQL_INT} : int{told.type});
            EXPECT_EQ(plain[t].second[i].length, told.length);
        }
    }
    // A name that may not be written into a statement refuses the whole look-up.
    EXPECT_EQ(esql_tables_columns({"T2", "t2; DROP"}, &found), -201);
    EXPECT_TRUE(found.empty());
}

// The look-up of several tables answers for each what it answers alone,
// over the kinds of column the schema makes and the tables it may meet:
// columns given out of name order and with a gap where one was dropped, an
// integer with a default that is not a serial, a table without columns, a
// name the server keeps in mixed case, a table only in another schema on
// the search path, and a missing one.
TEST_F(EsqlDb, ManyTablesAreDescribedInOneLookUpAsEachAlone)
{
    const std::vector<std::string> tables = {
        "CREATE TABLE t4a (zeta CHAR(1), id SERIAL, name CHAR(40) NOT NULL, note VARCHAR(30), qty SMALLINT, "
        "cnt INTEGER NOT NULL DEFAULT 7, big DECIMAL(10,0), small DECIMAL(5,0), amount DECIMAL(16,4), "
        "loose DECIMAL, price FLOAT, rate SMALLFLOAT, due DATE, at DATETIME YEAR TO SECOND, body TEXT)",
        "CREATE TABLE t4b (b_last CHAR(4), a_first DECIMAL(10,0) NOT NULL, m_mid INTEGER)",
        "CREATE TABLE t4c (n SERIAL, code CHAR(8) DEFAULT 'x')",
        "CREATE VIEW t4_v AS SELECT name, qty, id FROM t4a",
    };
    for (const std::string &sql : tables)
        ASSERT_EQ(exec(sql), 0) << sql << ": " << esql_ca()->sqlerrm;
    std::vector<std::string> asked = {"T4C", "t4_missing", "t4a", "t4_v", "t4b"};
    ASSERT_EQ(esql_commit_work(), 0);
    if (db().is_pg()) {
        OtherSession other(db());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("ALTER TABLE t4b DROP COLUMN m_mid"));
        ASSERT_TRUE(other.exec("ALTER TABLE t4b ADD COLUMN c_added CHAR(2)"));
        ASSERT_TRUE(other.exec("CREATE TABLE t4_empty ()"));
        ASSERT_TRUE(other.exec("CREATE TABLE \"T4_Mixed\" (x INTEGER)"));
        ASSERT_TRUE(other.exec("CREATE SCHEMA t4_elsewhere"));
        ASSERT_TRUE(other.exec("CREATE TABLE t4_elsewhere.t4_far (y INTEGER)"));
        ASSERT_TRUE(other.exec("CREATE TABLE t4_elsewhere.t4b (other_b INTEGER)"));
        ASSERT_EQ(exec("SET search_path TO public, t4_elsewhere"), 0) << esql_ca()->sqlerrm;
        asked.insert(asked.end(), {"t4_empty", "T4_Mixed", "t4_mixed", "t4_far"});
    }
    EsqlTablesColumns found;
    ASSERT_EQ(esql_tables_columns(asked, &found), 0) << esql_ca()->sqlerrm;
    std::vector<std::string> found_names, alone_names;
    for (const auto &[table, columns] : found)
        found_names.push_back(table);
    for (const std::string &table : asked) {
        std::vector<EsqlColumnInfo> alone;
        if (esql_table_columns(table.c_str(), &alone) == 0)
            alone_names.push_back(table);
    }
    // Found as alone, in the order asked: the mixed-case and far tables are
    // not the current schema's plain names, the empty table is found.
    EXPECT_EQ(found_names, alone_names);
    EXPECT_EQ(std::count(found_names.begin(), found_names.end(), "t4_empty"), db().is_pg() ? 1 : 0);
    EXPECT_EQ(std::count(found_names.begin(), found_names.end(), "t4_far"), 0);
    for (const auto &[table, columns] : found) {
        SCOPED_TRACE(table);
        std::vector<EsqlColumnInfo> alone;
        ASSERT_EQ(esql_table_columns(table.c_str(), &alone), 0);
        ASSERT_EQ(columns.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i) {
            SCOPED_TRACE(alone[i].name);
            EXPECT_EQ(columns[i].name, alone[i].name);
            EXPECT_EQ(columns[i].type, alone[i].type);
            EXPECT_EQ(columns[i].length, alone[i].length);
        }
    }
    // Each column in the table's own order; only a sequence's integer is a serial.
    const auto &t4a = std::find_if(found.begin(), found.end(), [](const auto &f) { return f.first == "t4a"; })->second;
    ASSERT_EQ(t4a.size(), 15u);
    EXPECT_EQ(t4a[0].name, "ZETA");
    EXPECT_EQ(t4a[1].type, ESQL_SERIAL);
    EXPECT_EQ(t4a[5].name, "CNT");
    EXPECT_EQ(t4a[5].type, ESQL_INT);
    EXPECT_EQ(t4a[14].name, "BODY");
    const auto &t4b = std::find_if(found.begin(), found.end(), [](const auto &f) { return f.first == "t4b"; })->second;
    std::vector<std::string> t4b_names;
    for (const EsqlColumnInfo &c : t4b)
        t4b_names.push_back(c.name);
    EXPECT_EQ(t4b_names, db().is_pg() ? std::vector<std::string>({"B_LAST", "A_FIRST", "C_ADDED"})
                                      : std::vector<std::string>({"B_LAST", "A_FIRST", "M_MID"}));
}

TEST_F(EsqlDb, ValuesRoundTripThroughBoundParameters)
{
    ASSERT_EQ(exec("CREATE TABLE t2 (code CHAR(8), qty DECIMAL(5,0), num DECIMAL(10,0), price FLOAT, name CHAR(6))"),
              0);
    TestArea in;
    in.text("ab", 8).small(-12).decimal(2000000000).real(2.5).null();
    ASSERT_EQ(exec("INSERT INTO t2 VALUES (?, ?, ?, ?, ?)", in), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_ca()->sqlerrd[2], 1);

    TestArea key;
    key.text("ab");
    TestArea out;
    out.out(ESQL_CHAR, 9).out(ESQL_SMINT, 2).out(ESQL_DECIMAL, 2560).out(ESQL_FLOAT, 8).out(ESQL_CHAR, 7);
    ASSERT_EQ(esql_execute_text("SELECT code, qty, num, price, name FROM t2 WHERE code = ?", key.area(), out.area()), 0)
        << esql_ca()->sqlerrm;
    EXPECT_EQ(out.text_at(0), "ab      "); // padded to the column
    EXPECT_EQ(out.small_at(1), -12);
    EXPECT_EQ(out.decimal_at(2), 2000000000);
    EXPECT_EQ(out.real_at(3), 2.5);
    EXPECT_TRUE(out.null_at(4));
    EXPECT_FALSE(out.null_at(0));

    // Trailing blanks do not matter in comparisons of fixed text.
    TestArea padded;
    padded.text("ab      ");
    EXPECT_EQ(esql_execute_text("SELECT code, qty, num, price, name FROM t2 WHERE code = ?", padded.area(), out.area()),
              0);
    EXPECT_EQ(exec("UPDATE t2 SET qty = 1 WHERE code = 'ab   '"), 0);
}

// A whole number read into a decimal keeps its value at any width, the
// widest negative 64-bit values included.
TEST_F(EsqlDb, WholeNumbersOfAnyWidthFetchIntoADecimal)
{
    TestArea out;
    out.out(ESQL_DECIMAL, 2560).out(ESQL_DECIMAL, 2560);
    ASSERT_EQ(esql_execute_text("SELECT -9223372036854775807, 42", nullptr, out.area()), 0) << esql_ca()->sqlerrm;
    const auto *big = reinterpret_cast<const EsqlDecimal *>(out.area()->sqlvar[0].sqldata);
    double d = 0;
    EXPECT_EQ(esql_decimal_to_double(big, &d), 0);
    EXPECT_EQ(d, -9223372036854775807.0);
    int32_t l = 0;
    EXPECT_EQ(esql_decimal_to_long(big, &l), -1200);
    EXPECT_EQ(out.decimal_at(1), 42);
}

// An area that lets the engine write to its block gets its blank-padded
// texts back as they were, after a statement that stored and one that failed.
TEST_F(EsqlDb, AnAreaOfItsOwnBlockIsLeftAsItWas)
{
    ASSERT_EQ(exec("CREATE TABLE t14 (k CHAR(6), n CHAR(10))"), 0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t14_k ON t14 (k)"), 0);
    EsqlId *st = esql_lookup("t14_ins", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, "INSERT INTO t14 VALUES (?, ?)"), 0) << esql_ca()->sqlerrm;
    TestArea in;
    in.text("ab    ").text("x y       ");
    in.area()->own_block = true;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(esql_execute(st, in.area(), nullptr), round == 0 ? 0 : -239) << round;
        EXPECT_EQ(in.text_at(0), "ab    ");
        EXPECT_EQ(in.text_at(1), "x y       ");
    }
    EXPECT_EQ(column("SELECT k || '|' || n FROM t14"), std::vector<std::string>{"ab|x y"});
    esql_free(st);
}

TEST_F(EsqlDb, StatusesOfTheOriginalServer)
{
    ASSERT_EQ(exec("CREATE TABLE t3 (k CHAR(4), v DECIMAL(5,0))"), 0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t3_k ON t3 (k)"), 0);
    ASSERT_EQ(exec("INSERT INTO t3 VALUES ('a', 1)"), 0);
    struct Case {
        const char *text;
        int32_t status;
    } cases[] = {
        {"INSERT INTO t3 VALUES ('a', 2)", -239},    // duplicate key
        {"INSERT INTO t3 VALUES ('a  ', 2)", -239},  // trailing blanks do not make it new
        {"UPDATE t3 SET v = 3 WHERE k = 'zz'", 100}, // no row touched
        {"DELETE FROM t3 WHERE k = 'zz'", 100},        {"UPDATE t3 SET v = 3 WHERE k = 'a'", 0},
        {"SELECT v FROM t3 WHERE k = 'zz'", 100}, // singleton without a row
        {"SELECT v FROM no_such_table", -206},         {"SELEC v FROM t3", -201},
        {"INSERT INTO t3 VALUES ('abcde', 1)", -1279}, // longer than the column
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TestArea out;
        out.out(ESQL_SMINT, 2);
        EXPECT_EQ(esql_execute_text(c.text, nullptr, out.area()), c.status);
        EXPECT_EQ(esql_status(), c.status);
    }
    // A failed statement leaves the transaction usable and its work in place.
    EXPECT_EQ(column("SELECT v FROM t3"), std::vector<std::string>{"3"});
    EXPECT_EQ(esql_commit_work(), 0);
}

// The first statement of a connection that runs under a statement's guard
// fails: the guard works for every later statement, in this transaction
// and after it was rolled back.
TEST_F(EsqlDb, AFailedFirstGuardedStatementOfAConnectionLeavesLaterOnesGuarded)
{
    ASSERT_EQ(exec("CREATE TABLE t14 (k CHAR(4))"), 0);
    EXPECT_EQ(exec("INSERT INTO missing_table VALUES ('a')"), -206);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t14_k ON t14 (k)"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("INSERT INTO t14 VALUES ('a')"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(exec("INSERT INTO t14 VALUES ('a')"), -239);
    ASSERT_EQ(exec("INSERT INTO t14 VALUES ('b')"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(column("SELECT k FROM t14 ORDER BY k"), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(exec("CREATE TABLE t14 (k CHAR(4))"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t14_k ON t14 (k)"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("INSERT INTO t14 VALUES ('c')"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(exec("INSERT INTO t14 VALUES ('c')"), -239);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(column("SELECT k FROM t14"), std::vector<std::string>{"c"});
}

TEST_F(EsqlDb, AFailedReadLeavesTheTransactionUsable)
{
    ASSERT_EQ(exec("CREATE TABLE t11 (v DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    // Failing reads before and after a good one, then a change that is kept.
    EXPECT_EQ(exec("SELECT v FROM missing_table"), -206);
    EXPECT_TRUE(column("SELECT v FROM t11").empty());
    EXPECT_EQ(exec("SELECT nocolumn FROM t11"), -217);
    ASSERT_EQ(exec("INSERT INTO t11 VALUES (4)"), 0);
    EXPECT_EQ(exec("SELECT v FROM missing_table"), -206);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(column("SELECT v FROM t11"), std::vector<std::string>{"4"});
}

TEST_F(EsqlDb, ATransactionTheEngineEndsByItselfCountsAsRolledBack)
{
    if (std::string(esql_engine_name()) != "sqlite")
        GTEST_SKIP() << "SQLite rolls a transaction back by itself when the database is full";
    ASSERT_EQ(exec("CREATE TABLE t14 (v CHAR(200))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(exec("PRAGMA max_page_count = 8"), 0) << esql_ca()->sqlerrm;
    const uint64_t removals = esql_removal_count(), undos = esql_undo_serial();
    int32_t status = 0;
    for (int i = 0; i < 1000 && status == 0; ++i)
        status = exec("INSERT INTO t14 VALUES ('" + std::string(150, 'x') + std::to_string(i) + "')");
    ASSERT_LT(status, 0) << "the database never filled";
    EXPECT_GT(esql_removal_count(), removals);
    EXPECT_GT(esql_undo_serial(), undos);
    // A failure that leaves the transaction open moves neither.
    ASSERT_EQ(exec("PRAGMA max_page_count = 100000"), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t14_v ON t14 (v)"), 0);
    ASSERT_EQ(exec("INSERT INTO t14 VALUES ('a')"), 0);
    const uint64_t before = esql_undo_serial();
    EXPECT_LT(exec("INSERT INTO t14 VALUES ('a')"), 0);
    EXPECT_EQ(esql_undo_serial(), before);
    EXPECT_EQ(column("SELECT v FROM t14"), std::vector<std::string>{"a"});
}

TEST_F(EsqlDb, TheRemovalCountMovesWithWhatMayChangeOrRemoveRows)
{
    ASSERT_EQ(exec("CREATE TABLE t13 (k CHAR(4), v DECIMAL(5,0))"), 0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t13_k ON t13 (k)"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EsqlId *st = esql_lookup("t13_ins", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, "insert into t13 values ('p', 1)"), 0) << esql_ca()->sqlerrm;
    EsqlId *cu = esql_lookup("t13_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_declare_text(cu, "SELECT v FROM t13"), 0) << esql_ca()->sqlerrm;
    // Reads and plain inserts, prepared or not, leave rows as they are.
    uint64_t before = esql_removal_count();
    EXPECT_EQ(exec(" INSERT INTO t13 VALUES ('a', 1)"), 0);
    EXPECT_EQ(esql_execute(st, nullptr, nullptr), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(exec("SELECT v FROM t13 WHERE k = 'a'"), 0);
    EXPECT_EQ(esql_open(cu, nullptr), 0);
    EXPECT_EQ(esql_close(cu), 0);
    EXPECT_EQ(exec("INSERT INTO t13 VALUES ('a', 2)"), -239); // a failed insert removes nothing
    EXPECT_EQ(esql_removal_count(), before);
    // Everything else may have changed or removed one.
    const std::vector<std::function<int32_t()>> moving = {
        [&] { return exec("UPDATE t13 SET v = 2 WHERE k = 'a'"); },
        [&] { return exec("DELETE FROM t13 WHERE k = 'p'"); },
        [&] { return exec("INSERT INTO t13 VALUES ('a', 3) ON CONFLICT (k) DO UPDATE SET v = 3"); },
        [&] { return esql_savepoint(ESQL_SAVEPOINT_SET, "t13_sp"); },
        [&] { return esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "t13_sp"); },
        [&] { return esql_commit_work(); },
        [&] { return esql_begin_work() == 0 ? esql_rollback_work() : -1; },
    };
    for (std::size_t i = 0; i < moving.size(); ++i) {
        before = esql_removal_count();
        const int32_t status = moving[i]();
        EXPECT_EQ(status, 0) << i << ": " << esql_ca()->sqlerrm;
        if (i == 3)
            EXPECT_EQ(esql_removal_count(), before) << "setting a savepoint";
        else
            EXPECT_GT(esql_removal_count(), before) << i;
    }
    esql_free(cu);
    esql_free(st);
}

// An update whose text names the columns it sets moves only those columns'
// marks; every other removal, and any text read with doubt, moves them all.
TEST_F(EsqlDb, TheRemovalMarkOfColumnsMovesOnlyWithWhatSetsOrRemovesThem)
{
    ASSERT_EQ(exec("CREATE TABLE t15 (k CHAR(4), v DECIMAL(5,0), w CHAR(20))"), 0);
    ASSERT_EQ(exec("CREATE TABLE t16 (k CHAR(4), v DECIMAL(5,0))"), 0);
    ASSERT_EQ(exec("INSERT INTO t15 VALUES ('a', 1, 'x')"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    const std::vector<std::string> k = {"K"}, kv = {"K", "V"};
    struct Case {
        const char *text;
        bool moves_k; // the mark of K (and so of K with V) moves
        bool moves_v;
    } cases[] = {
        {"UPDATE t15 SET v = 2 WHERE k = 'a'", false, true},
        {"update t16 set V = v + 1 where k = 'a'", false, true},
        {"UPDATE t15 SET w = 'a,b', v = (SELECT max(v) FROM t16 WHERE k = 'a') WHERE k = 'a'", false, true},
        {"UPDATE t15 SET w = 'where k = 1'", false, false},
        {"UPDATE t15 SET w = 'y' WHERE k = 'a';  ", false, false},
        {"UPDATE t15 SET k = 'b' WHERE k = 'z'", true, false},
        {"UPDATE t16 SET v = 1, k = 'b' WHERE k = 'z'", true, true},
        {"DELETE FROM t16 WHERE k = 'z'", true, true},
        {"UPDATE t15 SET w = 'y' -- k", true, true},
        {"UPDATE t15 SET w = 'y' /* k */", true, true},
        {"UPDATE t15 SET (w, v) = ('y', 3) WHERE k = 'z'", true, true},
        {"UPDATE t15 SET v = 3 FROM t16 WHERE t15.k = t16.k", true, true},
        {"INSERT INTO t16 VALUES ('a', 3) ON CONFLICT DO NOTHING", true, true},
    };
    for (const Case &c : cases) {
        const uint64_t mk = esql_removal_mark(k), mkv = esql_removal_mark(kv), mv = esql_removal_mark({"V"});
        const uint64_t removals = esql_removal_count();
        ASSERT_GE(exec(c.text), 0) << c.text << ": " << esql_ca()->sqlerrm; // 100: no row matched
        EXPECT_GT(esql_removal_count(), removals) << c.text;
        EXPECT_EQ(esql_removal_mark(k) != mk, c.moves_k) << c.text;
        EXPECT_EQ(esql_removal_mark(kv) != mkv, c.moves_k || c.moves_v) << c.text;
        EXPECT_EQ(esql_removal_mark({"V"}) != mv, c.moves_v) << c.text;
    }
    // A prepared update and a cursor opened on one count by their texts too.
    EsqlId *st = esql_lookup("t15_upd", ESQL_FOR_STATEMENT);
    ASSERT_EQ(esql_prepare(st, "UPDATE t15 SET v = 5 WHERE k = 'a'"), 0) << esql_ca()->sqlerrm;
    uint64_t mk = esql_removal_mark(k), mv = esql_removal_mark({"V"});
    EXPECT_EQ(esql_execute(st, nullptr, nullptr), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_removal_mark(k), mk);
    EXPECT_GT(esql_removal_mark({"V"}), mv);
    ASSERT_EQ(esql_prepare(st, "DELETE FROM t16 WHERE k = 'a'"), 0) << esql_ca()->sqlerrm;
    mk = esql_removal_mark(k);
    EXPECT_GE(esql_execute(st, nullptr, nullptr), 0) << esql_ca()->sqlerrm;
    EXPECT_GT(esql_removal_mark(k), mk);
    EsqlId *cu = esql_lookup("t15_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_declare_text(cu, "UPDATE t15 SET v = 6 WHERE k = 'a' RETURNING v"), 0) << esql_ca()->sqlerrm;
    mk = esql_removal_mark(k);
    mv = esql_removal_mark({"V"});
    EXPECT_EQ(esql_open(cu, nullptr), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_close(cu), 0);
    EXPECT_EQ(esql_removal_mark(k), mk);
    EXPECT_GT(esql_removal_mark({"V"}), mv);
    // What may undo rows or ends the transaction moves every mark; a
    // savepoint set moves none.
    const std::vector<std::function<int32_t()>> ending = {
        [&] { return esql_savepoint(ESQL_SAVEPOINT_SET, "t15_sp"); },
        [&] { return esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "t15_sp"); },
        [&] { return esql_commit_work(); },
        [&] { return esql_begin_work() == 0 ? esql_rollback_work() : -1; },
    };
    for (std::size_t i = 0; i < ending.size(); ++i) {
        mk = esql_removal_mark(k);
        EXPECT_EQ(ending[i](), 0) << i << ": " << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_removal_mark(k) != mk, i != 0) << i;
    }
    esql_free(cu);
    esql_free(st);
}

TEST_F(EsqlDb, SerialDrawsValuesThatAreNeverDrawnAgain)
{
    ASSERT_EQ(exec("CREATE TABLE t4 (id SERIAL, name CHAR(10))"), 0) << esql_ca()->sqlerrm;
    for (int expected : {1, 2}) {
        ASSERT_EQ(exec("INSERT INTO t4 VALUES (0, 'x')"), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_ca()->sqlerrd[1], expected);
    }
    ASSERT_EQ(exec("DELETE FROM t4 WHERE id = 2"), 0);
    TestArea in;
    in.integer(0).text("y");
    ASSERT_EQ(exec("INSERT INTO t4 (id, name) VALUES (?, ?)", in), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_ca()->sqlerrd[1], 3);
    ASSERT_EQ(exec("INSERT INTO t4 (name, id) VALUES ('z', 10)"), 0);
    ASSERT_EQ(exec("INSERT INTO t4 (name) VALUES ('w')"), 0);
    EXPECT_EQ(esql_ca()->sqlerrd[1], 11);
    EXPECT_EQ(column("SELECT id FROM t4 ORDER BY id"), (std::vector<std::string>{"1", "3", "10", "11"}));
}

TEST_F(EsqlDb, SerialWorksAgainAfterItsFirstUseWasRolledBack)
{
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(exec("CREATE TABLE t12 (id SERIAL, v DECIMAL(5,0))"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(exec("INSERT INTO t12 VALUES (0, 1)"), 0) << round << ": " << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_ca()->sqlerrd[1], 1);
        ASSERT_EQ(esql_rollback_work(), 0);
        ASSERT_EQ(esql_begin_work(), 0);
    }
}

TEST_F(EsqlDb, ModifyToSerialContinuesAfterTheRowsPresent)
{
    ASSERT_EQ(exec("CREATE TABLE zz_max_id (max_object_id DECIMAL(10,0) NOT NULL, database_id DECIMAL(5,0) NOT NULL)"),
              0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX zz_max_idx ON zz_max_id (database_id, max_object_id)"), 0);
    TestArea seed;
    seed.small(7);
    ASSERT_EQ(exec(" INSERT INTO ZZ_MAX_ID VALUES ( 1 , ? )", seed), 0);
    ASSERT_EQ(exec(" ALTER TABLE ZZ_MAX_ID MODIFY MAX_OBJECT_ID SERIAL"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(exec("INSERT INTO ZZ_MAX_ID VALUES (0, -1)"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_ca()->sqlerrd[1], 2);
    EXPECT_EQ(column("SELECT database_id FROM zz_max_id ORDER BY max_object_id"),
              (std::vector<std::string>{"7", "-1"}));
    std::vector<EsqlIndexInfo> indexes;
    ASSERT_EQ(esql_table_indexes("ZZ_MAX_ID", &indexes), 0);
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0].name, "ZZ_MAX_IDX");
    EXPECT_TRUE(indexes[0].unique);
    EXPECT_EQ(indexes[0].columns, (std::vector<std::string>{"DATABASE_ID", "MAX_OBJECT_ID"}));
}

TEST_F(EsqlDb, AddingAFixedWidthColumnToATableWithRowsSucceeds)
{
    ASSERT_EQ(exec("CREATE TABLE t13 (id DECIMAL(5,0))"), 0);
    ASSERT_EQ(exec("INSERT INTO t13 VALUES (1)"), 0);
    EXPECT_EQ(exec("ALTER TABLE t13 ADD COLUMN code CHAR(4)"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(exec("UPDATE t13 SET code = 'ab' WHERE id = 1"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(column("SELECT code FROM t13"), (std::vector<std::string>{"ab"}));
}

TEST_F(EsqlDb, RollbackDiscardsAndCommitKeeps)
{
    ASSERT_EQ(exec("CREATE TABLE t5 (v DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(exec("INSERT INTO t5 VALUES (1)"), 0);
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_TRUE(column("SELECT v FROM t5").empty());
    ASSERT_EQ(exec("INSERT INTO t5 VALUES (2)"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(column("SELECT v FROM t5"), std::vector<std::string>{"2"});
    // The session settings of a connection are accepted on both engines.
    EXPECT_EQ(exec(" SET ISOLATION TO DIRTY READ"), 0);
    EXPECT_EQ(exec(" SET LOCK MODE TO WAIT 30"), 0);
}

// A connection begins READ COMMITTED whatever the database's own default,
// as SET ISOLATION TO DIRTY READ would leave it, and the setting still moves.
TEST_F(EsqlDb, AConnectionBeginsReadCommittedWhateverTheDatabasesDefault)
{
    if (!db().is_pg())
        GTEST_SKIP() << "an embedded database has one isolation";
    ASSERT_EQ(esql_commit_work(), 0);
    std::string database = esql_target(db().name()).database;
    std::transform(database.begin(), database.end(), database.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    {
        OtherSession other(db());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("ALTER DATABASE " + database + " SET default_transaction_isolation = 'serializable'"));
    }
    esql_disconnect();
    ASSERT_EQ(esql_connect(db().name().c_str()), 0) << esql_ca()->sqlerrm;
    const std::string isolation = "SELECT current_setting('transaction_isolation')";
    for (const auto &[setting, level] :
         {std::pair{"", "read committed"}, std::pair{" SET ISOLATION TO REPEATABLE READ", "repeatable read"},
          std::pair{" SET ISOLATION TO DIRTY READ", "read committed"}}) {
        SCOPED_TRACE(setting);
        if (*setting) {
            ASSERT_EQ(exec(setting), 0) << esql_ca()->sqlerrm;
        }
        ASSERT_EQ(esql_begin_work(), 0);
        EXPECT_EQ(column(isolation), std::vector<std::string>{level});
        ASSERT_EQ(esql_commit_work(), 0);
    }
}

TEST_F(EsqlDb, SavepointsUndoOnlyTheNestedWork)
{
    ASSERT_EQ(exec("CREATE TABLE t12 (v DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    // Set before the first statement: the transaction starts with it.
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "outer_sp"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("INSERT INTO t12 VALUES (1)"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "inner_sp"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("INSERT INTO t12 VALUES (2)"), 0);
    // Failing statements after the savepoint leave it in place.
    EXPECT_EQ(exec("SELECT v FROM missing_table"), -206);
    EXPECT_EQ(exec("INSERT INTO missing_table VALUES (1)"), -206);
    EXPECT_EQ(esql_savepoint_depth(), 2);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "inner_sp"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(column("SELECT v FROM t12"), std::vector<std::string>{"1"});
    // Rolled back to, it stays set; released, it is gone.
    ASSERT_EQ(exec("INSERT INTO t12 VALUES (3)"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "inner_sp"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "inner_sp"), 0);
    EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "inner_sp"), -255);
    // Releasing the outer one keeps its work in the transaction.
    ASSERT_EQ(exec("INSERT INTO t12 VALUES (4)"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "outer_sp"), 0);
    EXPECT_EQ(esql_savepoint_depth(), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(column("SELECT v FROM t12 ORDER BY v"), (std::vector<std::string>{"1", "4"}));

    // Refusals: a bad name, an unknown one, no transaction. The end of a
    // transaction drops its savepoints.
    EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "x; DROP TABLE t12"), -201);
    EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "never_set"), -255);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "gone_sp"), 0);
    ASSERT_EQ(esql_rollback_work(), 0);
    EXPECT_EQ(esql_savepoint_depth(), 0);
    EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "idle_sp"), -255);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "gone_sp"), -255);
    EXPECT_EQ(column("SELECT v FROM t12 ORDER BY v"), (std::vector<std::string>{"1", "4"}));
}

// The object store's savepoint names come back around every operation: set,
// rolled back to and released again in one transaction, after a change of
// the schema, after a rollback that undid one, and on a new connection.
TEST_F(EsqlDb, SavepointsOfOneNameServeOverAndOverAcrossSchemaChangesAndConnections)
{
    ASSERT_EQ(exec("CREATE TABLE t16 (v DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    auto operation = [&](int v, bool fail) {
        ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(exec(("INSERT INTO t16 VALUES (" + std::to_string(v) + ")").c_str()), 0);
        ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "vpdm_store_2"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(exec(("INSERT INTO t16 VALUES (" + std::to_string(v + 1) + ")").c_str()), 0);
        if (fail) {
            EXPECT_EQ(exec("INSERT INTO missing_table VALUES (1)"), -206);
            ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "vpdm_store_2"), 0) << esql_ca()->sqlerrm;
        }
        ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "vpdm_store_2"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "vpdm_store_1"), -255);
        EXPECT_EQ(esql_savepoint_depth(), 0);
    };
    ASSERT_EQ(esql_begin_work(), 0);
    operation(10, false);
    operation(20, true);
    ASSERT_EQ(exec("CREATE TABLE t16b (w DECIMAL(5,0))"), 0);
    operation(30, false);
    // A rollback to a savepoint that undoes a table made under it.
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("CREATE TABLE t16c (w DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(exec("SELECT w FROM t16c"), -206);
    operation(40, true);
    ASSERT_EQ(esql_commit_work(), 0);
    esql_disconnect();
    ASSERT_EQ(esql_connect(db().name().c_str()), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "vpdm_store_1"), -255);
    ASSERT_EQ(esql_begin_work(), 0);
    operation(50, false);
    operation(60, true);
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    operation(70, true);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(column("SELECT v FROM t16 ORDER BY v"),
              (std::vector<std::string>{"10", "11", "20", "30", "31", "40", "70"}));
}

// A transaction SQLite rolls back by itself (the database full) takes its
// savepoints with it; the same names serve the next transaction.
TEST_F(EsqlDb, ATransactionTheEngineEndsByItselfTakesItsSavepointsWithIt)
{
    if (std::string(esql_engine_name()) != "sqlite")
        GTEST_SKIP() << "SQLite rolls a transaction back by itself when the database is full";
    ASSERT_EQ(exec("CREATE TABLE t17 (v CHAR(200))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(esql_begin_work(), 0);
        ASSERT_EQ(exec("PRAGMA max_page_count = 8"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
        ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "vpdm_store_2"), 0) << esql_ca()->sqlerrm;
        int32_t status = 0;
        for (int i = 0; i < 1000 && status == 0; ++i)
            status = exec("INSERT INTO t17 VALUES ('" + std::string(150, 'x') + std::to_string(i) + "')");
        ASSERT_LT(status, 0) << "the database never filled";
        EXPECT_EQ(esql_savepoint_depth(), 0);
        EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "vpdm_store_2"), -255);
        EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "vpdm_store_1"), -255);
        ASSERT_EQ(exec("PRAGMA max_page_count = 100000"), 0);
        ASSERT_EQ(esql_rollback_work(), 0);
    }
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("INSERT INTO t17 VALUES ('kept')"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "vpdm_store_1"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(column("SELECT v FROM t17"), std::vector<std::string>{"kept"});
}

// Inserts sent ahead are all in once something needs the server's answer;
// one that failed makes every statement fail until a rollback to a
// savepoint set before it, and a commit then rolls back. Engines that send
// nothing ahead run each insert at once.
TEST_F(EsqlDb, InsertsSentAheadAreInAtTheNextReadAndAFailedOneStopsTheTransaction)
{
    const bool pg = db().is_pg();
    ASSERT_EQ(exec("CREATE TABLE t20 (k DECIMAL(5,0) NOT NULL, v CHAR(10))"), 0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t20_k ON t20 (k)"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(exec("INSERT INTO t20 (k, v) VALUES (1, 'kept')"), 0);
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "ahead_sp"), 0);
    esql_send_ahead(true);
    const auto insert = [&](int32_t k, const char *v) {
        TestArea in;
        in.decimal(k).text(v);
        return exec("INSERT INTO t20 (k, v) VALUES (?, ?)", in);
    };
    for (int32_t k = 2; k <= 4; ++k) {
        EXPECT_EQ(insert(k, "ahead"), 0) << esql_ca()->sqlerrm;
        EXPECT_EQ(esql_ca()->sqlerrd[2], 1);
    }
    EXPECT_EQ(column("SELECT k FROM t20 ORDER BY k"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(esql_send_ahead_failed());

    // A duplicate: reported where the results are read, and then by every
    // statement up to the rollback to the savepoint.
    EXPECT_EQ(insert(3, "twice"), pg ? 0 : -239);
    EXPECT_EQ(insert(5, "after"), 0);
    if (pg) {
        EXPECT_EQ(esql_send_ahead_settle(), -239);
        EXPECT_NE(std::string(esql_ca()->sqlerrm).find("t20_k"), std::string::npos) << esql_ca()->sqlerrm;
        EXPECT_TRUE(esql_send_ahead_failed());
        EXPECT_EQ(exec("SELECT k FROM t20"), -239);
        EXPECT_EQ(exec("UPDATE t20 SET v = 'x'"), -239);
        EXPECT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "late_sp"), -239);
    }
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "ahead_sp"), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(column("SELECT k FROM t20 ORDER BY k"), std::vector<std::string>{"1"});

    // A commit of a transaction a failed insert stopped rolls it back.
    EXPECT_EQ(insert(6, "ahead"), 0);
    EXPECT_EQ(insert(6, "twice"), pg ? 0 : -239);
    EXPECT_EQ(esql_commit_work(), pg ? -239 : 0);
    esql_send_ahead(false);
    ASSERT_EQ(esql_begin_work(), 0);
    const std::vector<std::string> committed = pg ? std::vector<std::string>{} : std::vector<std::string>{"1", "6"};
    EXPECT_EQ(column("SELECT k FROM t20 ORDER BY k"), committed);
}

// Rows sent ahead are stored as the same inserts made one by one store
// them, whatever their values hold, whether they go as lines of plain
// values or within an insert of their own text.
TEST_F(EsqlDb, InsertsSentAheadStoreTheValuesTheInsertsOneByOneStore)
{
    ASSERT_EQ(exec("CREATE TABLE t21 (k DECIMAL(5,0) NOT NULL, v VARCHAR(40), w CHAR(6), q DECIMAL(16,4), f FLOAT)"),
              0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t21_k ON t21 (k)"), 0);
    struct Row {
        int32_t k;
        const char *v; // nullptr: NULL
        const char *w;
        double f;
    } rows[] = {
        {1, "a\tb", "x", 0.5},
        {2, "line\nnext\r", nullptr, -1.25},
        {3, "back\\slash \\N \\.", "\\", 1e-7},
        {4, nullptr, "t\tu", 3},
        {5, "", "", 0},
        {6, "  blanks  ", " w", 2.5e10},
    };
    const auto insert = [&](const Row &r, int32_t plus, bool literal) {
        TestArea in;
        in.decimal(r.k + plus);
        r.v ? in.text(r.v) : in.null(ESQL_VARCHAR);
        if (!literal)
            r.w ? in.text(r.w) : in.null();
        in.real(r.f).real(r.f);
        return exec(literal ? "INSERT INTO t21 (k, v, w, q, f) VALUES (?, ?, 'lit', ?, ?)"
                            : "INSERT INTO t21 (k, v, w, q, f) VALUES (?, ?, ?, ?, ?)",
                    in);
    };
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "ahead_sp"), 0);
    esql_send_ahead(true);
    for (const Row &r : rows)
        for (bool literal : {false, true})
            EXPECT_EQ(insert(r, literal ? 20 : 0, literal), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_send_ahead_settle(), 0) << esql_ca()->sqlerrm;
    esql_send_ahead(false);
    EXPECT_FALSE(esql_send_ahead_failed());
    for (const Row &r : rows)
        for (bool literal : {false, true})
            ASSERT_EQ(insert(r, literal ? 30 : 10, literal), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_RELEASE, "ahead_sp"), 0);

    // Each row sent ahead (k) against its twin inserted alone (k + 10).
    const std::string same =
        "SELECT a.k FROM t21 a, t21 b WHERE b.k = a.k + 10 AND (a.v = b.v OR (a.v IS NULL AND b.v IS NULL)) AND "
        "(a.w = b.w OR (a.w IS NULL AND b.w IS NULL)) AND a.q = b.q AND a.f = b.f ORDER BY a.k";
    EXPECT_EQ(column(same), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "21", "22", "23", "24", "25", "26"}));
    EXPECT_EQ(column("SELECT v FROM t21 WHERE k < 4 ORDER BY k", 40),
              (std::vector<std::string>{"a\tb", "line\nnext\r", "back\\slash \\N \\."}));
    EXPECT_EQ(column("SELECT k FROM t21 WHERE v IS NULL OR w IS NULL ORDER BY k"),
              (std::vector<std::string>{"2", "4", "12", "14", "24", "34"}));

    // A duplicate among the lines is the failure reported, and stays so,
    // though rows of another text were kept along with it.
    const bool pg = db().is_pg();
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "fail_sp"), 0);
    esql_send_ahead(true);
    EXPECT_EQ(insert(rows[0], 40, true), 0);
    EXPECT_EQ(insert(rows[1], 0, false), pg ? 0 : -239);
    if (pg)
        for (int settle = 0; settle < 2; ++settle) {
            EXPECT_EQ(esql_send_ahead_settle(), -239);
            EXPECT_NE(std::string(esql_ca()->sqlerrm).find("t21_k"), std::string::npos) << esql_ca()->sqlerrm;
        }
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "fail_sp"), 0) << esql_ca()->sqlerrm;
    esql_send_ahead(false);
    EXPECT_EQ(column("SELECT COUNT(*) FROM t21"), std::vector<std::string>{"24"});
}

TEST_F(EsqlDb, BulkLoadCarriesValuesAsDataAndIsUndoneWhenRefused)
{
    ASSERT_EQ(exec("CREATE TABLE t13 (k DECIMAL(5,0) NOT NULL, v CHAR(20), n DECIMAL(5,0))"), 0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t13_k ON t13 (k)"), 0);
    ASSERT_EQ(exec("CREATE TABLE t14 (id SERIAL, v CHAR(5))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    const std::vector<std::string> cols{"k", "v", "n"};
    TestArea rows;
    rows.integer(1).text("a\tb\\c\\N").null(ESQL_INT);
    rows.integer(2).text("x\r\ny'); DROP t13").small(5);
    if (std::string(esql_engine_name()) != "pg") {
        EXPECT_FALSE(esql_copy_supported("t13"));
        EXPECT_EQ(esql_copy_in("t13", cols, rows.area(), 2), -255);
        return;
    }
    EXPECT_TRUE(esql_copy_supported("t13"));
    EXPECT_FALSE(esql_copy_supported("t14")); // a serial is drawn only by an INSERT
    ASSERT_EQ(esql_copy_in("t13", cols, rows.area(), 2), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_ca()->sqlerrd[2], 2);
    EXPECT_EQ(column("SELECT v FROM t13 ORDER BY k"), (std::vector<std::string>{"a\tb\\c\\N", "x\r\ny'); DROP t13"}));
    EXPECT_EQ(column("SELECT k FROM t13 WHERE n IS NULL"), std::vector<std::string>{"1"});

    // A duplicate refuses the whole load; the work before it stays and the
    // transaction goes on.
    TestArea dup;
    dup.integer(3).text("c").small(1).integer(1).text("again").small(1);
    EXPECT_EQ(esql_copy_in("t13", cols, dup.area(), 2), -239);
    ASSERT_EQ(exec("INSERT INTO t13 VALUES (4, 'd', 1)"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(column("SELECT k FROM t13 ORDER BY k"), (std::vector<std::string>{"1", "2", "4"}));

    EXPECT_EQ(esql_copy_in("t13; DROP TABLE t13", cols, rows.area(), 2), -201);
    EXPECT_EQ(esql_copy_in("t13", {"k", "v", "n) FROM STDIN; --"}, rows.area(), 2), -201);
    EXPECT_EQ(esql_copy_in("t13", cols, rows.area(), 3), -254);
}

// A streamed load goes on across statements run between its rows, and its
// first failure undoes all of it, the statements between included.
TEST_F(EsqlDb, StreamedBulkLoadSpansOtherStatementsAndIsUndoneAsAWhole)
{
    ASSERT_EQ(exec("CREATE TABLE t15 (k DECIMAL(7,0) NOT NULL, v CHAR(40))"), 0);
    ASSERT_EQ(exec("CREATE UNIQUE INDEX t15_k ON t15 (k)"), 0);
    ASSERT_EQ(exec("CREATE TABLE t16 (n DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    const std::vector<std::string> cols{"k", "v"};
    auto rows = [](int from, int to) {
        TestArea a;
        for (int k = from; k <= to; ++k)
            a.integer(k).text("a\\b\tc " + std::to_string(k));
        return a;
    };
    TestArea first = rows(1, 2);
    if (std::string(esql_engine_name()) != "pg") {
        EXPECT_EQ(esql_copy_begin("t15", cols), -255);
        return;
    }
    auto count = [&](const std::string &where) {
        std::vector<std::string> n = column("SELECT COUNT(*) FROM t15 WHERE " + where);
        return n.empty() ? -1 : std::stoi(n[0]);
    };

    // Rows before and after a write and a read all arrive; the second put
    // outgrows the pieces handed to the server at once.
    ASSERT_EQ(esql_copy_begin("t15", cols), 0);
    ASSERT_EQ(esql_copy_put(first.area(), 2), 0);
    ASSERT_EQ(exec("INSERT INTO t16 VALUES (1)"), 0);
    EXPECT_EQ(count("k <= 2"), 2);
    TestArea many = rows(3, 3000);
    ASSERT_EQ(esql_copy_put(many.area(), 2998), 0);
    ASSERT_EQ(esql_copy_end(), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_ca()->sqlerrd[2], 3000);
    EXPECT_EQ(column("SELECT v FROM t15 WHERE k = 3000"), std::vector<std::string>{"a\\b\tc 3000"});

    // A duplicate after a statement in between refuses the rows before it
    // and the statement's work; the transaction goes on.
    TestArea before = rows(5000, 5000), dup = rows(1, 1), after = rows(5001, 5001);
    ASSERT_EQ(esql_copy_begin("t15", cols), 0);
    ASSERT_EQ(esql_copy_put(before.area(), 1), 0);
    ASSERT_EQ(exec("INSERT INTO t16 VALUES (2)"), 0);
    esql_copy_put(dup.area(), 1);
    esql_copy_put(after.area(), 1);
    EXPECT_EQ(esql_copy_end(), -239);
    EXPECT_EQ(count("k >= 5000"), 0);
    EXPECT_EQ(column("SELECT n FROM t16 ORDER BY n"), std::vector<std::string>{"1"});
    ASSERT_EQ(exec("INSERT INTO t16 VALUES (3)"), 0);

    // A value that cannot be sent ends the load the same way.
    TestArea bad = rows(6000, 6001);
    bad.area()->sqlvar[2].sqltype = 999;
    ASSERT_EQ(esql_copy_begin("t15", cols), 0);
    EXPECT_EQ(esql_copy_put(bad.area(), 2), -1211);
    EXPECT_EQ(esql_copy_end(), -1211);
    EXPECT_EQ(count("k >= 6000"), 0);
    ASSERT_EQ(esql_commit_work(), 0);

    // A commit between the rows keeps the rows before it; a rollback undoes
    // them and the end says so.
    TestArea a = rows(7000, 7000), b = rows(7001, 7001);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_copy_begin("t15", cols), 0);
    ASSERT_EQ(esql_copy_put(a.area(), 1), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_copy_put(b.area(), 1), 0);
    EXPECT_EQ(esql_copy_end(), 0) << esql_ca()->sqlerrm;
    EXPECT_EQ(esql_ca()->sqlerrd[2], 2);
    ASSERT_EQ(esql_rollback_work(), 0);
    EXPECT_EQ(count("k >= 7000"), 1);
    TestArea c = rows(8000, 8000);
    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_copy_begin("t15", cols), 0);
    ASSERT_EQ(esql_copy_put(c.area(), 1), 0);
    ASSERT_EQ(esql_rollback_work(), 0);
    EXPECT_NE(esql_copy_end(), 0);
    EXPECT_EQ(count("k >= 8000"), 0);

    EXPECT_EQ(esql_copy_begin("t15", {"k", "v) FROM STDIN; --"}), -201);
    EXPECT_EQ(esql_copy_put(first.area(), 1), -255); // nothing begun
}

TEST_F(EsqlDb, TextComparesAndSortsByBytes)
{
    ASSERT_EQ(exec("CREATE TABLE t6 (name CHAR(6))"), 0);
    for (const char *v : {"abc", "ABC", "b", "\xc3\xa9t\xc3\xa9", "Zed"}) {
        TestArea in;
        in.text(v);
        ASSERT_EQ(exec("INSERT INTO t6 VALUES (?)", in), 0);
    }
    EXPECT_EQ(column("SELECT name FROM t6 ORDER BY name", 6, true),
              (std::vector<std::string>{"ABC   ", "Zed   ", "abc   ", "b     ",
                                        "\xc3\xa9t\xc3\xa9 "})); // bytes, not characters
    EXPECT_EQ(column("SELECT name FROM t6 WHERE name LIKE 'a%'", 6, true), std::vector<std::string>{"abc   "});
    // A backslash escapes a wildcard unless another escape is named.
    ASSERT_EQ(exec("INSERT INTO t6 VALUES ('a%b')"), 0);
    ASSERT_EQ(exec("INSERT INTO t6 VALUES ('axb')"), 0);
    EXPECT_EQ(column("SELECT name FROM t6 WHERE name LIKE 'a\\%b'"), std::vector<std::string>{"a%b"});
    EXPECT_EQ(column("SELECT name FROM t6 WHERE name LIKE 'a/%b' ESCAPE '/'"), std::vector<std::string>{"a%b"});
    EXPECT_EQ(column("SELECT name FROM t6 WHERE name LIKE 'a_b' ORDER BY name"),
              (std::vector<std::string>{"a%b", "axb"}));
    // A cut to fewer bytes never splits a character.
    EXPECT_EQ(column("SELECT name FROM t6 WHERE name LIKE '\xc3\xa9%'", 4, true),
              std::vector<std::string>{"\xc3\xa9t "});
}

TEST_F(EsqlDb, CurrentIsTheLocalClockToTheSecond)
{
    ASSERT_EQ(exec("CREATE TABLE t7 (at DATETIME YEAR TO SECOND NOT NULL)"), 0);
    ASSERT_EQ(exec("INSERT INTO t7 VALUES (CURRENT)"), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(exec("INSERT INTO t7 VALUES (CURRENT YEAR TO SECOND)"), 0) << esql_ca()->sqlerrm;
    std::vector<std::string> v = column("SELECT at FROM t7", 19);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].size(), 19u);
    EXPECT_EQ(v[0][4], '-');
    EXPECT_EQ(v[0][10], ' ');
    EXPECT_EQ(v[0][16], ':');
    EXPECT_EQ(column("SELECT COUNT(*) FROM t7 WHERE at <= CURRENT"), std::vector<std::string>{"2"});
}

TEST_F(EsqlDb, ServerClockIsWhatCurrentGivesInTheSameTransaction)
{
    const auto current = [] {
        TestArea out;
        out.out(ESQL_CHAR, 20);
        EXPECT_EQ(esql_execute_text("SELECT CURRENT YEAR TO SECOND", nullptr, out.area()), 0) << esql_ca()->sqlerrm;
        return out.text_at(0).substr(0, 19);
    };
    const auto clock = [] {
        std::string text;
        EXPECT_EQ(esql_server_clock(&text), 0) << esql_ca()->sqlerrm;
        return text;
    };
    const bool pg = std::string(esql_engine_name()) == "pg";
    // On SQLite the clock is the engine's 'now': the second may turn between the two reads.
    const auto clock_is_current = [&] {
        for (int i = 0; i < (pg ? 1 : 3); ++i)
            if (clock() == current())
                return true;
        return false;
    };
    ASSERT_EQ(exec("CREATE TABLE t8 (v DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    if (pg) {
        // The transaction's start, before and after a change, however long it runs.
        const std::string first = clock();
        EXPECT_EQ(first, current());
        ASSERT_EQ(exec("INSERT INTO t8 VALUES (1)"), 0);
        ::sleep(1);
        EXPECT_EQ(clock(), first);
        EXPECT_EQ(current(), first);
        ASSERT_EQ(esql_commit_work(), 0);
        ASSERT_EQ(esql_begin_work(), 0);
        EXPECT_GT(clock(), first) << "a new transaction asks again";
        EXPECT_EQ(clock(), current());
    } else {
        EXPECT_TRUE(clock_is_current());
        EXPECT_EQ(clock().size(), 19u);
    }
    // A failed statement under the clock's transaction leaves it usable.
    EXPECT_NE(exec("INSERT INTO no_such_table VALUES (1)"), 0);
    EXPECT_TRUE(clock_is_current());
    EXPECT_EQ(exec("INSERT INTO t8 VALUES (2)"), 0);
}

TEST_F(EsqlDb, ServerClockFunctionOfTheSchema)
{
    // The schema's procedure file defines it on a server; SQLite has it built in.
    std::ifstream file(std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/time.pro");
    std::stringstream text;
    text << file.rdbuf();
    const std::string procedure = SCHEMA_ProcedureSection(text.str(), esql_engine_name());
    if (!procedure.empty()) {
        ASSERT_EQ(exec(procedure), 0) << esql_ca()->sqlerrm;
    }
    ASSERT_EQ(exec("CREATE TABLE zz_query_auth (class_id CHAR(32))"), 0);
    ASSERT_EQ(exec("INSERT INTO zz_query_auth VALUES ('A')"), 0);
    TestArea out;
    out.out(ESQL_CHAR, 33).out(ESQL_CHAR, 33);
    ASSERT_EQ(esql_execute_text("SELECT DISTINCT trim(informix_sysdate(CURRENT,'YYYYMMDD')),"
                                "trim(informix_sysdate(CURRENT,'hh24miss')) FROM ZZ_QUERY_AUTH",
                                nullptr, out.area()),
              0)
        << esql_ca()->sqlerrm;
    const std::string date = out.text_at(0), time = out.text_at(1);
    EXPECT_EQ(date.find_first_not_of("0123456789"), 8u) << date;
    EXPECT_EQ(date.substr(0, 2), "20");
    EXPECT_EQ(time.find_first_not_of("0123456789"), 6u) << time;
}

TEST_F(EsqlDb, CatalogueLookups)
{
    ASSERT_EQ(exec("CREATE TABLE t8 (a CHAR(2), b DECIMAL(5,0))"), 0);
    ASSERT_EQ(exec("CREATE INDEX t8_ab ON t8 (b, a)"), 0);
    bool exists = false;
    EXPECT_EQ(esql_table_exists("T8", &exists), 0);
    EXPECT_TRUE(exists);
    EXPECT_EQ(esql_table_exists("t9", &exists), 0);
    EXPECT_FALSE(exists);
    EXPECT_EQ(esql_table_exists("t8; drop table t8", &exists), -201);
    std::vector<EsqlColumnInfo> columns;
    EXPECT_EQ(esql_table_columns("t9", &columns), 100);
    std::string table;
    EsqlIndexInfo info;
    ASSERT_EQ(esql_index_info("T8_AB", &table, &info), 0);
    EXPECT_EQ(table, "T8");
    EXPECT_FALSE(info.unique);
    EXPECT_EQ(info.columns, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(esql_index_info("nothing", &table, &info), 100);
}

TEST_F(EsqlDb, CursorsCloseAtTheEndOfTheTransaction)
{
    ASSERT_EQ(exec("CREATE TABLE t10 (v DECIMAL(5,0))"), 0);
    ASSERT_EQ(exec("INSERT INTO t10 VALUES (1)"), 0);
    EsqlId *st = esql_lookup("c_st", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("c_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_prepare(st, "SELECT v FROM t10"), 0);
    ASSERT_EQ(esql_declare(cu, st), 0);
    ASSERT_EQ(esql_open(cu, nullptr), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    TestArea out;
    out.out(ESQL_SMINT, 2);
    EXPECT_EQ(esql_fetch(cu, out.area()), -400);
    ASSERT_EQ(esql_begin_work(), 0);
    // Re-opened after the commit, it starts from the first row.
    ASSERT_EQ(esql_open(cu, nullptr), 0);
    EXPECT_EQ(esql_fetch(cu, out.area()), 0);
    EXPECT_EQ(out.small_at(0), 1);
    EXPECT_EQ(esql_fetch(cu, out.area()), 100);
    EXPECT_EQ(esql_fetch(cu, out.area()), 100); // and stays at the end
    esql_free(cu);
    esql_free(st);
    EXPECT_EQ(esql_lookup("c_st", ESQL_FOR_FREE), nullptr);

    // A cursor declared for a fixed text with one input value.
    EsqlId *fixed = esql_lookup("f1", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_declare_text(fixed, "SELECT COUNT(*) FROM t10 WHERE v = ?"), 0);
    TestArea key;
    key.small(1);
    ASSERT_EQ(esql_open(fixed, key.area()), 0);
    EXPECT_EQ(esql_fetch(fixed, out.area()), 0);
    EXPECT_EQ(out.small_at(0), 1);
    esql_close(fixed);
    esql_free(fixed);
}

// Statements are kept for reuse by their text; a schema change, by another
// session or by a DDL of ours that was rolled back, must not leave a kept
// statement describing or reading the schema as it was.
TEST_F(EsqlDb, AStatementPreparedAgainSeesTheSchemaAsItIsNow)
{
    ASSERT_EQ(exec("CREATE TABLE t11 (a DECIMAL(5,0))"), 0);
    ASSERT_EQ(esql_commit_work(), 0);
    auto described = [](const char *text) {
        EsqlId *st = esql_lookup("s_st", ESQL_FOR_STATEMENT);
        int columns = -1;
        if (esql_prepare(st, text) == 0) {
            EsqlSqlda *da = nullptr;
            if (esql_describe(st, &da) == 0 && da)
                columns = da->sqld;
        }
        esql_free(st);
        return columns;
    };
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(described("SELECT * FROM t11"), 1);
    ASSERT_EQ(esql_commit_work(), 0);
    {
        OtherSession other(db());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("ALTER TABLE t11 ADD COLUMN b CHAR(4)"));
    }
    ASSERT_EQ(esql_begin_work(), 0);
    EXPECT_EQ(described("SELECT * FROM t11"), 2);

    ASSERT_EQ(exec("CREATE TABLE t12 (v DECIMAL(5,0))"), 0);
    EXPECT_EQ(described("SELECT v FROM t12"), 1);
    ASSERT_EQ(esql_rollback_work(), 0);
    ASSERT_EQ(esql_begin_work(), 0);
    EsqlId *st = esql_lookup("g_st", ESQL_FOR_STATEMENT);
    const int32_t rc = esql_prepare(st, "SELECT v FROM t12");
    if (rc == 0) { // an engine may find the missing table only when the statement runs
        EsqlId *cu = esql_lookup("g_cu", ESQL_FOR_CURSOR);
        ASSERT_EQ(esql_declare(cu, st), 0);
        EXPECT_NE(esql_open(cu, nullptr), 0);
        esql_free(cu);
    }
    esql_free(st);
}

// Many statements run once (their values written into the text) pass
// through the statements kept for reuse: an open cursor keeps reading its
// rows, and a text run over and over in between gives its answer each time.
TEST_F(EsqlDb, ManyOneOffStatementsLeaveOpenCursorsAndRepeatedTextsWhole)
{
    ASSERT_EQ(exec("CREATE TABLE t13 (v DECIMAL(5,0))"), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(exec("INSERT INTO t13 VALUES (" + std::to_string(i) + ")"), 0);
    }
    EsqlId *st = esql_lookup("k_st", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("k_cu", ESQL_FOR_CURSOR);
    ASSERT_EQ(esql_prepare(st, "SELECT v FROM t13 ORDER BY v"), 0);
    ASSERT_EQ(esql_declare(cu, st), 0);
    ASSERT_EQ(esql_open(cu, nullptr), 0);
    TestArea out;
    out.out(ESQL_SMINT, 2);
    ASSERT_EQ(esql_fetch(cu, out.area()), 0);
    EXPECT_EQ(out.small_at(0), 0);
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(exec("UPDATE t13 SET v = v WHERE v = " + std::to_string(1000 + i)), 100) << i;
        if (i % 50 == 0) {
            EXPECT_EQ(column("SELECT COUNT(*) FROM t13"), std::vector<std::string>{"3"}) << i;
        }
    }
    ASSERT_EQ(esql_fetch(cu, out.area()), 0);
    EXPECT_EQ(out.small_at(0), 1);
    ASSERT_EQ(esql_fetch(cu, out.area()), 0);
    EXPECT_EQ(out.small_at(0), 2);
    EXPECT_EQ(esql_fetch(cu, out.area()), 100);
    esql_free(cu);
    esql_free(st);
}

} // namespace
