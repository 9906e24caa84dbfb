// bench/api_retrieve_bench.cpp - objects by key through the API library
// against the same keyed select prepared once on the raw engine.
//
// ITEM with 10,000 items (keys K00000 ...), its class metadata from the
// schema catalogue.
//   BM_<Engine>GetObjects      10,000 calls of PRL_get_objects, each with
//                              QUERY_CLASS ITEM and one ITEM_KEY, the result
//                              closed after each call.
//   BM_<Engine>GetObjects_Ref  SELECT * FROM ITEM WHERE ITEM_KEY = ? prepared
//                              once, run 10,000 times, every column read.
// Target: at most 3x. PostgreSQL when PGHOST or PGPORT names a server
// (scripts/bench.sh starts a private cluster); the databases are dropped at
// exit.
#include <benchmark/benchmark.h>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "api/vpdmapi.h"
#include "bench/bench_db.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "testsupport/api_numbers.h"

namespace {

// Keys run from K00000 to K09999. The five digits of the key format hold up to 100,000 items.
constexpr int kItems = 10000;
// With as many calls as items, one timed iteration looks up each key exactly once.
constexpr int kCalls = 10000;

bool exec(const std::string &text)
{
    if (esql_execute_immediate(text.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

// The class rows of ITEM and its items.
bool generate(bool pg)
{
    // The tables come first, since every insert below needs them.
    if (SCHEMA_CreateAll(1) != RC_OK)
        return false;
    // The number 1007 ties the identifier to its two key columns, ITEM_KEY first and REVISION
    // second.
    bool ok = exec("INSERT INTO ZZ_CLASS_CTLG VALUES ('ITEM', 'ITEM', 1, 0)") &&
        exec("INSERT INTO ZZ_IDENTIFIERS VALUES (1007, 1, 'ITEM', ' ', 0)") &&
        exec("INSERT INTO ZZ_KEYS_IN_ID VALUES (1007, 1, 'ITEM_KEY')") &&
        exec("INSERT INTO ZZ_KEYS_IN_ID VALUES (1007, 2, 'REVISION')");
    std::string values;
    int no = 0;
    // One pass over the columns does two jobs: it builds the value list for the item rows and
    // registers the columns as attributes of the class.
    for (const SchemaColumn &c : SCHEMA_FindTable("ITEM")->columns) {
        const std::string name = c.name;
        // Columns without a rule of their own get a blank if they are Char and 0 otherwise.
        std::string v = c.type == SchemaType::Char ? "' '" : "0";
        if (name == "ZZ_ID")
            v = "x + 1";
        else if (name == "DB_ZZ_ID")
            v = "1";
        else if (name == "ITEM_KEY")
            v = pg ? "'K' || lpad(x::text, 5, '0')" : "printf('K%05d', x)";
        else if (name == "REVISION")
            v = "'A'";
        // Appended before the continue below, because the insert into ITEM names no columns and so
        // needs a value for every one, in table order.
        values += (values.empty() ? "" : ", ") + v;
        if (name == "ZZ_ID" || name == "DB_ZZ_ID" || name == "ZZ_COUNTER")
            continue;
        // Char columns keep type 1 and their own length; the numeric types get a fixed code and
        // length, such as 6 and 4 for Decimal10.
        int type = 1, len = c.length;
        if (c.type == SchemaType::Decimal5)
            type = 3, len = 2;
        if (c.type == SchemaType::Decimal10)
            type = 6, len = 4;
        if (c.type == SchemaType::Double)
            type = 10, len = 8;
        // After a failure && skips the remaining inserts, though the loop runs on. The number from
        // ++no counts only registered columns, so it has no gaps.
        ok = ok &&
            exec("INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM', '" + name + "', ' ', ' ', 0, 0, " + std::to_string(type) +
                 ", " + std::to_string(len) + ", 0, ' ', ' ', ' ', " + (name == "ITEM_KEY" ? "1" : "0") +
                 ", 0, 0, 0, 0, 0, " + std::to_string(++no) + ", 0)");
    }
    // Both forms produce x from 0 to 9999. generate_series includes its upper bound, and the
    // recursion adds its last row from x = 9998.
    const std::string rows = pg
        ? "INSERT INTO ITEM SELECT " + values + " FROM generate_series(0, " + std::to_string(kItems - 1) + ") AS g(x)"
        : "INSERT INTO ITEM WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c "
          "WHERE x < " +
            std::to_string(kItems - 1) + ") SELECT " + values + " FROM c";
    ok = ok && exec(rows);
    // Marked as changed before the commit, which is tried only if every insert succeeded.
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "apiretrbench");
        setenv("VPDM_USER_DIR", x.folder.c_str(), 1);
        benchdb::make_engines(x, "apiretrbench", generate);
    });
}

// Connected through the SQL layer with the session of a logged-in
// administrator, as the library's own log-in leaves it.
bool use(benchmark::State &state, bool pg)
{
    fixture();
    if (!benchdb::use(state, pg))
        return false;
    settings_get()->db_connected = 1;
    settings_get()->session_open = 1;
    // The user type is written through a pointer, and a null one leaves it unset without failing
    // the benchmark.
    if (int16_t *type = GetCurrentUserType())
        *type = 7;
    return true;
}

// Building the key descriptor, the lookup, the close and the commit are all inside the timing.
void get_objects(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    char key[16];
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            // 7919 shares no factor with 10,000, so the keys are scattered yet none repeats within
            // an iteration: calls 0, 1, 2 and 3 ask for K00000, K07919, K05838 and K03757. The
            // product stays below 80 million and fits an int.
            std::snprintf(key, sizeof key, "K%05d", (i * 7919) % kItems);
            ApiDescrHandle keys = nullptr;
            PRL_DescrAddAttr(&keys, "QUERY_CLASS", "ITEM");
            PRL_DescrAddAttr(&keys, "ITEM_KEY", key);
            ApiQueryHandle q = nullptr;
            ApiDescrHandle first = nullptr;
            // A failed lookup marks the run as an error but does not leave the loop, so the query
            // and the keys are still released for every call.
            if (PRL_get_objects(keys, &q, &first) != 1)
                state.SkipWithError("not found");
            PRL_QueryClose(&q);
            PRL_DescrFree(&keys);
        }
        // One commit for 10,000 calls, matching the BEGIN and COMMIT around the reference runs.
        if (trans_commit() != RC_OK)
            state.SkipWithError("commit failed");
    }
    state.counters["calls"] = kCalls;
}

void BM_SqliteGetObjects(benchmark::State &s)
{
    get_objects(s, false);
}
void BM_SqliteGetObjects_Ref(benchmark::State &state)
{
    if (!fixture().sqlite_ok) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3 *db = nullptr;
    // sqlite_name has one character in front of the file path, which the + 1 skips.
    sqlite3_open(fixture().sqlite_name.c_str() + 1, &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM ITEM WHERE ITEM_KEY = ?", -1, &stmt, nullptr);
    char key[16];
    for (auto _ : state) {
        // One transaction around all the selects spares SQLite from taking and releasing its file
        // lock for each of them.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kCalls; ++i) {
            std::snprintf(key, sizeof key, "K%05d", (i * 7919) % kItems);
            // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. That works because
            // key outlives the statement and is rewritten only after the reset.
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            int rows = 0;
            // Stepped to the end and not just to the first row, so a duplicate key is noticed as
            // well as a missing one.
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                ++rows;
            }
            // SQLite refuses a new binding on a statement that is still running, so the reset has
            // to precede the next round.
            sqlite3_reset(stmt);
            if (rows != 1)
                state.SkipWithError("no row");
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["calls"] = kCalls;
}

void BM_PgGetObjects(benchmark::State &s)
{
    get_objects(s, true);
}
void BM_PgGetObjects_Ref(benchmark::State &state)
{
    if (!fixture().pg_ok) {
        state.SkipWithError("no database");
        return;
    }
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {fixture().pg_database.c_str(), nullptr};
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        state.SkipWithError("no connection");
        return;
    }
    // No parameter types are given, so the server infers the type of $1 from ITEM_KEY.
    PQclear(PQprepare(conn, "point", "SELECT * FROM ITEM WHERE ITEM_KEY = $1", 0, nullptr));
    char key[16];
    // Points at key itself, so rewriting the buffer changes the parameter for the next call.
    const char *params[1] = {key};
    for (auto _ : state) {
        PQclear(PQexec(conn, "BEGIN"));
        for (int i = 0; i < kCalls; ++i) {
            std::snprintf(key, sizeof key, "K%05d", (i * 7919) % kItems);
            PGresult *r = PQexecPrepared(conn, "point", 1, params, nullptr, nullptr, 0);
            if (PQntuples(r) != 1)
                state.SkipWithError("no row");
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, 0, c));
            PQclear(r);
        }
        PQclear(PQexec(conn, "COMMIT"));
    }
    PQfinish(conn);
    state.counters["calls"] = kCalls;
}

} // namespace

// Three iterations of 10,000 calls each, fixed so that both sides of a pair do the same amount of
// work.
BENCHMARK(BM_SqliteGetObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqliteGetObjects_Ref)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PgGetObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PgGetObjects_Ref)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
