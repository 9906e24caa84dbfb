// bench/api_todo_bench.cpp - the to-do list of the API library against the
// same join select run raw on the engine (sqlite3, libpq; every column read
// as text): 10,000 running orders of five user steps each, one packet held
// per order, 500 of the waiting steps the user's.
//   BM_<Engine>ApiToDoList   PRL_WF_get_toDoList without filters under the
//                            base data's conditions (COND_LIST1, COND_LIST2),
//                            walked with PRL_GoNext reading three attributes
//                            (target: 1.5x)
// Each has its _Ref. PostgreSQL when PGHOST or PGPORT names a server.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "api/api_common.h"
#include "bench/bench_db.h"
#include "bench/bench_rows.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/udtp.h"
#include "platform/esql/esql.h"
#include "testsupport/api_numbers.h"

namespace {

// Order numbers run through five-digit keys, EO-00000 to EO-09999.
constexpr int kOrders = 10000;
constexpr int kSteps = 5;
// The number of rows each run must return. It has to divide kOrders evenly, since generate picks
// the user's orders by the quotient.
constexpr int kMine = 500;

// Reports a failed statement on stderr and returns false, which lets the inserts below be chained
// with && up to the first failure.
bool exec(const std::string &text)
{
    if (esql_execute_immediate(text.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

// Writes a value as an SQL text literal, doubling the quotes inside it: it's becomes 'it''s'.
std::string quoted(const std::string &v)
{
    std::string q = "'";
    for (char c : v)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// The base metadata rows of the classes, the glossary and the user-defined types.
bool metadata()
{
    const std::set<std::string> classes = {"EO",    "EO_ROUTE_STEP", "EO_RT_CUR_STP", "EO_RT_USR_STP",
                                           "USERS", "USER_GROUP",    "GROUPS"};
    // Collects the identifiers of the chosen classes, by which the rows of zz_keys_in_id.dat are
    // then selected.
    std::set<std::string> idents;
    const std::string base = std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/";
    // zz_identifiers.dat must be read before zz_keys_in_id.dat, which depends on the identifiers
    // found in it.
    for (const char *file : {"zz_class_ctlg.dat", "zz_class_attr.dat", "zz_identifiers.dat", "zz_keys_in_id.dat",
                             "zz_glossary.dat", "zz_udcdtype.dat"}) {
        std::ifstream in(base + file);
        std::string line;
        const std::string table = std::string(file).substr(0, std::strlen(file) - 4);
        while (std::getline(in, line)) {
            auto row = benchrows::parse_line(line);
            // The glossary and the user-defined types are loaded whole; key rows are kept by
            // identifier and the remaining tables by class.
            const bool wanted = table == "zz_glossary" || table == "zz_udcdtype" ? true
                : table == "zz_keys_in_id" ? idents.count(row["IDENTIFIER_ID"]) > 0
                                           : classes.count(row["CLASS_ID"]) > 0;
            if (!wanted)
                continue;
            if (table == "zz_identifiers")
                idents.insert(row["IDENTIFIER_ID"]);
            std::string cols, vals;
            // One loop fills both lists, so each value stands at the place of its column name.
            for (const auto &[k, v] : row) {
                cols += (cols.empty() ? "" : ", ") + k;
                vals += (vals.empty() ? "" : ", ") + quoted(v);
            }
            std::string upper_table = table;
            for (char &c : upper_table)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!exec("INSERT INTO " + upper_table + " (" + cols + ") VALUES (" + vals + ")"))
                return false;
        }
    }
    return true;
}

// Fills one engine's database so that exactly kMine waiting steps belong to the user: 500 orders
// have steps of 'me', and each order has a single current step.
bool generate(bool pg)
{
    if (SCHEMA_CreateAll(1) != RC_OK || !metadata())
        return false;
    // Returns an SQL expression, not a value: for x = 7, text("EO-", "x") evaluates to EO-00007 on
    // either engine. The parentheses around the number matter on PostgreSQL, where ::text binds
    // tighter than the division or modulo inside.
    auto text = [pg](const char *prefix, const std::string &number) {
        return pg ? "'" + std::string(prefix) + "' || lpad((" + number + ")::text, 5, '0')"
                  : "printf('" + std::string(prefix) + "%05d', " + number + ")";
    };
    // Integer division groups the step rows by order: x from 0 to 4 belongs to order 0, x from 5
    // to 9 to order 1. The 5 here and in step_no is kSteps written out, so they must change
    // together.
    const std::string order_of_step = pg ? "(x / 5)" : "(x / 5)";
    const std::string step_no = "(x % 5)";
    // 10,000 / 500 gives 20, the distance between two orders of the user.
    const std::string every = std::to_string(kOrders / kMine);
    // Every twentieth order's steps are the user's.
    const std::string user = "CASE WHEN " + order_of_step + " % " + every + " = 0 THEN 'me' ELSE " +
        text("u", order_of_step + " % 97") + " END";
    // The four tables are tied together by EO_ID, ROUTE_ID and STEP_ID, so these expressions have
    // to produce identical text in each. Current step x belongs to order x and stands at step x %
    // 5: order 7 waits at S00002, while the user's orders, being multiples of 20, all wait at
    // S00000.
    bool ok = exec(benchrows::generated("EO", kOrders,
                             {{"ZZ_ID", "x + 1"},
                              {"DB_ZZ_ID", "1"},
                              {"EO_ID", text("EO-", "x")},
                              {"ROUTE_ID", "'R1'"},
                              {"STATUS", "1"},
                              {"PROJECT_ID", "'P1'"},
                              {"AUTHOR", "'me'"},
                              {"DESCRIPTION", "'Change of the bracket'"}},
                             pg)) &&
        exec(benchrows::generated("EO_ROUTE_STEP", kOrders * kSteps,
                       {{"ZZ_ID", "x + 1"},
                        {"DB_ZZ_ID", "1"},
                        {"EO_ID", text("EO-", order_of_step)},
                        {"ROUTE_ID", "'R1'"},
                        {"STEP_ID", text("S", step_no)},
                        {"STEP_TYPE", "1"},
                        {"ARRIVAL_DATE", "20261218"},
                        {"ARRIVAL_TIME", "80000 + x % 1000"}},
                       pg)) &&
        exec(benchrows::generated("EO_RT_USR_STP", kOrders * kSteps,
                       {{"ZZ_ID", "x + 1"},
                        {"DB_ZZ_ID", "1"},
                        {"EO_ID", text("EO-", order_of_step)},
                        {"ROUTE_ID", "'R1'"},
                        {"STEP_ID", text("S", step_no)},
                        {"USER_NAME", user},
                        {"JUST_ARRIVED_FLAG", "CASE WHEN x % 3 = 0 THEN '*' ELSE ' ' END"},
                        {"GRP_ACTIVITY_FLAG", "0"}},
                       pg)) &&
        // One packet an order, held at one of its steps.
        exec(benchrows::generated("EO_RT_CUR_STP", kOrders,
                       {{"ZZ_ID", "x + 1"},
                        {"DB_ZZ_ID", "1"},
                        {"EO_ID", text("EO-", "x")},
                        {"ROUTE_ID", "'R1'"},
                        {"STEP_ID", text("S", "(x % 5)")},
                        {"THREAD_ID", "'MAINthread'"},
                        {"INSTR_ID", "'1'"},
                        {"NETNODE_KEY", "'HOSTA'"},
                        {"PSTATE", "1"},
                        {"STATUS", "1"}},
                       pg)) &&
        exec("INSERT INTO USERS (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, PROJECT_ID, USER_NAME, MAX_TYPE, CLASSIFICATION, "
             "HOST_NAME, OS_LOGIN_NAME, PASSWORD, FULL_NAME, POSITION, PLANT_NAME, DEPARTMENT_NAME, PHONE, E_MAIL) "
             "VALUES (1, 1, 0, ' ', 'me', 3, 0, ' ', ' ', 'x', 'Me', ' ', ' ', ' ', ' ', ' ')");
    // The state is set to changed before trans_commit, and a failed insert leaves the whole load
    // uncommitted.
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

// Sets the user folder in the environment between start(), after which x.folder is read, and
// make_engines, which receives generate.
benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "apitodobench");
        setenv("VPDM_USER_DIR", x.folder.c_str(), 1);
        benchdb::make_engines(x, "apitodobench", generate);
    });
}

bool use(benchmark::State &state, bool pg)
{
    fixture();
    // This benchmark works with the glossary as well as the user-defined types, so the callback
    // frees both.
    if (!benchdb::use(state, pg, [] {
            UDTP_FreeAll();
            GLOS_FreeAll();
        }))
        return false;
    settings_get()->db_connected = 1;
    settings_get()->session_open = 1;
    settings_get()->api_mode = 1;
    // Comes after the connection is made and the flags are set. The name must be the one that
    // generate put into USERS and into the user steps, or the list would not hold the expected
    // rows.
    if (SetCurrentUser("me", "") != RC_OK) {
        state.SkipWithError("no user");
        return false;
    }
    return true;
}

// Times the whole round: building the list, reading three attributes of every row, closing the
// query and rolling back.
void to_do(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    char x[64], y[64], z[64];
    for (auto _ : state) {
        ApiQueryHandle q = nullptr;
        long n = 0;
        // The four null arguments stand for no filters. If the call fails the walk is skipped and
        // n stays 0, which the count check turns into an error.
        if (PRL_WF_get_toDoList(nullptr, nullptr, nullptr, nullptr, &q) == 1)
            for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
                PRL_DescrGetAttr(r, "EO_ID", x, sizeof x, nullptr);
                PRL_DescrGetAttr(r, "STEP_ID", y, sizeof y, nullptr);
                PRL_DescrGetAttr(r, "JUST_ARRIVED_FLAG", z, sizeof z, nullptr);
                ++n;
            }
        // Outside the if, so it also runs after a failed call. The rollback then ends the
        // transaction before the next iteration starts.
        PRL_QueryClose(&q);
        (void)trans_rollback();
        benchmark::DoNotOptimize(x);
        // Of the 2,500 user steps of 'me' only those at an order's current step count, one for
        // each of the 500 orders.
        if (n != kMine) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
    state.counters["rows"] = kMine;
}

// The statement the library runs under the base data's conditions, with
// the user written as the engine's parameter marker.
std::string reference_text(bool pg)
{
    // A writable array, because GLOS_Substitution takes a char pointer, which a string literal
    // does not convert to.
    char cond[] = "&COND_LIST1 &COND_LIST2";
    char *expanded = nullptr;
    // On failure the statement text is empty; run raw it returns no rows and the benchmark ends
    // with a wrong row count.
    if (GLOS_Substitution(cond, "TO_DO_LIST", &expanded) != RC_OK)
        return "";
    // Copied into a string first, since the expanded buffer belongs to this function and is
    // released with delete[] right away.
    std::string where = expanded;
    delete[] expanded;
    // The marker is numbered, so several places share one bound value: "A = $USER OR B = $USER"
    // becomes "A = ?1 OR B = ?1". Searching from the start each time ends because the marker does
    // not itself contain $USER.
    for (std::size_t at = where.find("$USER"); at != std::string::npos; at = where.find("$USER"))
        where.replace(at, 5, pg ? "$1" : "?1");
    // The select list has 30 columns, the number that raw() loops over, so the two must change
    // together. FROM lists the four tables without join conditions; those have to come from the
    // expanded conditions in where. EO_ID is the last sort key and settles ties between equal
    // arrival times.
    return "SELECT EO.EO_ID, EO_ROUTE_STEP.ROUTE_ID, EO_ROUTE_STEP.STEP_ID, EO.EO_TYPE, EO.REJECT_BY, EO.REJECT_TO, "
           "EO.CREATE_DATE, EO.EO_EFFECT_DATE, EO.EO_EXPR_DATE, EO.EFFECT_DATE, EO.EXPR_DATE, EO.SERIAL_FROM, "
           "EO.SERIAL_TO, EO.REASON_FOR_CHANGE, EO.IMPACT_ANALYSIS, EO.REMARKS, EO.RESPONSIBLE, EO.INTEGER1, "
           "EO.EXCEPTION, EO.EXCEPTION_EO, EO.DESCRIPTION, EO_RT_USR_STP.ACTIVITY_DESCR, "
           "EO_RT_USR_STP.GRP_ACTIVITY_FLAG, EO.STATUS, EO.PROJECT_ID, EO.AUTHOR, EO_RT_USR_STP.JUST_ARRIVED_FLAG, "
           "EO_RT_USR_STP.GROUP_NAME, EO_ROUTE_STEP.ARRIVAL_DATE, EO_ROUTE_STEP.ARRIVAL_TIME FROM EO, EO_ROUTE_STEP, "
           "EO_RT_CUR_STP, EO_RT_USR_STP WHERE " +
        where +
        " ORDER BY EO_RT_USR_STP.JUST_ARRIVED_FLAG DESC, EO_ROUTE_STEP.ARRIVAL_DATE DESC, "
        "EO_ROUTE_STEP.ARRIVAL_TIME DESC, EO_RT_USR_STP.GRP_ACTIVITY_FLAG ASC, EO.EO_ID ASC";
}

// The same select run raw, every column read as text.
void raw(benchmark::State &state, bool pg)
{
    // Goes through use() although the select runs on a connection of its own, because
    // reference_text needs the glossary of the connected database.
    if (!use(state, pg))
        return;
    benchdb::Databases &f = fixture();
    // Built once before the loop, so expanding the conditions is not part of the reference time.
    const std::string sql = reference_text(pg);
    // One buffer for all columns; snprintf cuts longer text and still ends it with a zero.
    char buf[2048];
    if (!pg) {
        sqlite3 *db = nullptr;
        sqlite3_open(f.sqlite_file.c_str(), &db);
        for (auto _ : state) {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
            // The bound text is a literal that lives as long as the program, so SQLite may keep
            // the pointer without a copy.
            sqlite3_bind_text(stmt, 1, "me", -1, SQLITE_STATIC);
            long n = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < 30; ++c) {
                    // A NULL column comes back as a null pointer, which must not reach %s, so it
                    // is replaced by an empty text.
                    const unsigned char *v = sqlite3_column_text(stmt, c);
                    std::snprintf(buf, sizeof buf, "%s", v != nullptr ? reinterpret_cast<const char *>(v) : "");
                }
                ++n;
            }
            // Finalized before the count check, so leaving by break keeps no statement open when
            // the connection is closed.
            sqlite3_finalize(stmt);
            benchmark::DoNotOptimize(buf);
            if (n != kMine) {
                state.SkipWithError("wrong row count");
                break;
            }
        }
        sqlite3_close(db);
        state.counters["rows"] = kMine;
        return;
    }
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {f.pg_database.c_str(), nullptr};
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    // A failed connection object still has to be given back with PQfinish.
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        state.SkipWithError("no connection");
        return;
    }
    const char *params[] = {"me"};
    for (auto _ : state) {
        // The null type list lets the server infer the type of $1, and the final 0 asks for the
        // result as text.
        PGresult *r = PQexecParams(conn, sql.c_str(), 1, nullptr, params, nullptr, nullptr, 0);
        const int n = PQntuples(r);
        // No test for null is needed here: PQgetvalue returns an empty string for a NULL field.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 30; ++c)
                std::snprintf(buf, sizeof buf, "%s", PQgetvalue(r, i, c));
        PQclear(r);
        benchmark::DoNotOptimize(buf);
        if (n != kMine) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
    PQfinish(conn);
    state.counters["rows"] = kMine;
}

// These wrappers only fix the engine: false runs on SQLite, true on PostgreSQL.
void BM_SqliteApiToDoList(benchmark::State &s)
{
    to_do(s, false);
}
void BM_SqliteApiToDoList_Ref(benchmark::State &s)
{
    raw(s, false);
}
void BM_PgApiToDoList(benchmark::State &s)
{
    to_do(s, true);
}
void BM_PgApiToDoList_Ref(benchmark::State &s)
{
    raw(s, true);
}

} // namespace

// Measured in wall-clock time, so that the work of the PostgreSQL server process counts too. No
// iteration count is fixed, so the library picks one for each benchmark.
BENCHMARK(BM_SqliteApiToDoList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteApiToDoList_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiToDoList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiToDoList_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
