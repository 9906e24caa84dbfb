// platform/esql/tests/esql_sqlite_savepoints_test.cpp - savepoint statements
// kept compiled give what the same operations run as text give: the same
// result codes, the same error on the connection, the same transaction state
// and the same rows, step by step over sequences that reuse the kept
// statements (and drop them half-way, and outgrow the names kept).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/esql/esql_engine.h"
#include "platform/esql/esql_sqlite_savepoints.h"

namespace {

// One step of a sequence: a savepoint operation, or a plain statement (run
// as text on both connections), "drop" (the kept statements finalized), or
// a read of t left under way on both connections and then ended.
struct Step {
    enum Kind { Savepoint, Sql, Drop, Read, EndRead } kind;
    EsqlSavepointOp op = ESQL_SAVEPOINT_SET;
    std::string text; // the name, or the statement
};

Step set(const std::string &name)
{
    return {Step::Savepoint, ESQL_SAVEPOINT_SET, name};
}
Step back_to(const std::string &name)
{
    return {Step::Savepoint, ESQL_SAVEPOINT_ROLLBACK, name};
}
Step release(const std::string &name)
{
    return {Step::Savepoint, ESQL_SAVEPOINT_RELEASE, name};
}
Step sql(const std::string &text)
{
    return {Step::Sql, ESQL_SAVEPOINT_SET, text};
}
Step drop()
{
    return {Step::Drop, ESQL_SAVEPOINT_SET, ""};
}
Step read()
{
    return {Step::Read, ESQL_SAVEPOINT_SET, "read"};
}
Step end_read()
{
    return {Step::EndRead, ESQL_SAVEPOINT_SET, "end read"};
}

// A select of t stepped to its first row (the result of the step).
int start_read(sqlite3 *db, sqlite3_stmt **stmt)
{
    const int rc = sqlite3_prepare_v2(db, "SELECT x FROM t ORDER BY x", -1, stmt, nullptr);
    return rc == SQLITE_OK ? sqlite3_step(*stmt) : rc;
}

// What a step left: its result, the connection's error and transaction
// state, and the rows of t and the tables there are.
std::string state(sqlite3 *db, int rc)
{
    std::string s = "rc " + std::to_string(rc) + " ext " + std::to_string(sqlite3_extended_errcode(db)) + " msg " +
        sqlite3_errmsg(db) + " autocommit " + std::to_string(sqlite3_get_autocommit(db));
    sqlite3_stmt *stmt = nullptr;
    const char *read = "SELECT (SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)), "
                       "(SELECT group_concat(x) FROM (SELECT x FROM t ORDER BY x))";
    if (sqlite3_prepare_v2(db, read, -1, &stmt, nullptr) != SQLITE_OK)
        return s + " unreadable: " + sqlite3_errmsg(db);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < 2; ++c) {
            const unsigned char *t = sqlite3_column_text(stmt, c);
            s += std::string(" | ") + (t ? reinterpret_cast<const char *>(t) : "-");
        }
    sqlite3_finalize(stmt);
    return s;
}

sqlite3 *open_db()
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_extended_result_codes(db, 1); // as the engine opens its connections
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t (x INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr), SQLITE_OK);
    return db;
}

TEST(EsqlSqliteSavepoints, KeptStatementsGiveWhatTheTextGivesStepByStep)
{
    std::vector<Step> many_names = {sql("BEGIN")};
    for (int i = 0; i < 20; ++i)
        many_names.push_back(set("sp" + std::to_string(i)));
    many_names.insert(many_names.end(),
                      {sql("INSERT INTO t VALUES (40)"), back_to("sp18"), release("sp19"), back_to("sp3"),
                       release("sp0"), sql("COMMIT")});
    const std::vector<std::vector<Step>> sequences = {
        // set, work, release
        {sql("BEGIN"), set("a"), sql("INSERT INTO t VALUES (1)"), release("a"), sql("COMMIT")},
        // rolled back to, still set, released
        {sql("BEGIN"), sql("INSERT INTO t VALUES (2)"), set("a"), sql("INSERT INTO t VALUES (3)"), back_to("a"),
         sql("INSERT INTO t VALUES (4)"), back_to("a"), release("a"), sql("COMMIT")},
        // nested: a rollback to the outer one drops the inner one
        {sql("BEGIN"), set("a"), sql("INSERT INTO t VALUES (5)"), set("b"), sql("INSERT INTO t VALUES (6)"),
         back_to("a"), release("b"), back_to("b"), sql("INSERT INTO t VALUES (7)"), set("b"), release("a"),
         release("b"), sql("COMMIT")},
        // a name set again after its release, and one set twice
        {sql("BEGIN"), set("a"), release("a"), set("a"), sql("INSERT INTO t VALUES (8)"), set("A"),
         sql("INSERT INTO t VALUES (9)"), back_to("a"), release("a"), release("a"), sql("COMMIT")},
        // a failure inside rolled back
        {sql("BEGIN"), set("a"), sql("INSERT INTO t VALUES (10)"), sql("INSERT INTO t VALUES (1)"), back_to("a"),
         release("a"), sql("COMMIT")},
        // the transaction ended underneath: the savepoints went with it
        {sql("BEGIN"), set("a"), sql("INSERT INTO t VALUES (11)"), sql("ROLLBACK"), release("a"), back_to("a"),
         sql("BEGIN"), set("b"), sql("COMMIT"), back_to("b")},
        // not in a transaction: the savepoint opens one, its release commits
        {set("a"), sql("INSERT INTO t VALUES (12)"), release("a"), release("a"), set("b"),
         sql("INSERT INTO t VALUES (13)"), back_to("b"), release("b")},
        // a schema change undone by the rollback to a kept statement's savepoint
        {sql("BEGIN"), set("a"), sql("CREATE TABLE u (y INTEGER)"), back_to("a"), release("a"), set("a"),
         sql("CREATE TABLE v (y INTEGER)"), release("a"), sql("COMMIT"), sql("BEGIN"), set("a"), release("a"),
         sql("COMMIT")},
        // the kept statements dropped with savepoints set
        {sql("BEGIN"), set("a"), set("b"), sql("INSERT INTO t VALUES (14)"), drop(), back_to("b"), release("a"),
         sql("COMMIT")},
        // a savepoint operation while a read is under way
        {sql("BEGIN"), set("a"), sql("INSERT INTO t VALUES (15)"), read(), back_to("a"), set("b"),
         sql("INSERT INTO t VALUES (16)"), release("b"), end_read(), release("a"), sql("COMMIT")},
        many_names,
    };
    sqlite3 *kept_db = open_db();
    sqlite3 *text_db = open_db();
    sqlite3_stmt *kept_read = nullptr;
    sqlite3_stmt *text_read = nullptr;
    {
        SqliteSavepointStatements kept(kept_db);
        // Twice over: the second round runs every statement kept in the first.
        for (int round = 0; round < 2; ++round)
            for (size_t s = 0; s < sequences.size(); ++s)
                for (size_t i = 0; i < sequences[s].size(); ++i) {
                    const Step &step = sequences[s][i];
                    int kept_rc = 0, text_rc = 0;
                    switch (step.kind) {
                    case Step::Savepoint:
                        kept_rc = kept.run(step.op, step.text);
                        text_rc = sqlite3_exec(text_db, EsqlSavepoints::text(step.op, step.text).c_str(), nullptr,
                                               nullptr, nullptr);
                        break;
                    case Step::Sql:
                        kept_rc = sqlite3_exec(kept_db, step.text.c_str(), nullptr, nullptr, nullptr);
                        text_rc = sqlite3_exec(text_db, step.text.c_str(), nullptr, nullptr, nullptr);
                        break;
                    case Step::Drop:
                        kept.clear();
                        break;
                    case Step::Read:
                        kept_rc = start_read(kept_db, &kept_read);
                        text_rc = start_read(text_db, &text_read);
                        break;
                    case Step::EndRead:
                        kept_rc = sqlite3_finalize(kept_read);
                        text_rc = sqlite3_finalize(text_read);
                        kept_read = text_read = nullptr;
                        break;
                    }
                    ASSERT_EQ(state(kept_db, kept_rc), state(text_db, text_rc))
                        << "round " << round << ", sequence " << s << ", step " << i << ": " << step.text;
                }
        // Every sequence ends outside a transaction with the rows and tables of the text's run.
        EXPECT_EQ(sqlite3_get_autocommit(kept_db), 1);
    }
    sqlite3_close(kept_db);
    sqlite3_close(text_db);
}

} // namespace
