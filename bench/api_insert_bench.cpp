// bench/api_insert_bench.cpp - items inserted through the API library with
// placeholder keys (PRL_InsertObj of ITEM with ITEM_KEY "&1" under commit
// mode 2, the project link with it, then PRL_CommitDB) against the same
// ITEM and ITEM_PROJECT rows inserted raw on the engine (sqlite3, libpq)
// with bound values in one transaction.
//   BM_<Engine>ApiInsertItems/1000 and /10000, each with its _Ref
//   (targets: at most 3x the reference; the time per insert at 10,000
//   within 20% of the time at 1,000).
// PostgreSQL when PGHOST or PGPORT names a server.
#include <benchmark/benchmark.h>

#include "bench/bench_db.h"
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "bench/bench_rows.h"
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

bool exec(const std::string &text)
{
    const int32_t rc = esql_execute_immediate(text.c_str());
    if (rc == 0 || rc == 100)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

std::string insert_of(const std::string &table, const std::map<std::string, std::string> &row)
{
    std::string cols, vals;
    for (const auto &[k, v] : row) {
        cols += (cols.empty() ? "" : ", ") + k;
        std::string q;
        for (char c : v)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        vals += (vals.empty() ? "'" : ", '") + q + "'";
    }
    return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
}

// The base rows of the item, project link, project and user classes and the masks.
bool metadata()
{
    const std::set<std::string> classes = {"ITEM", "ITEM_PROJECT", "PROJECT", "USERS"};
    std::set<std::string> idents;
    const std::string base = std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/";
    int mask_id = 0;
    for (const char *file : {"zz_class_ctlg.dat", "zz_class_attr.dat", "zz_identifiers.dat", "zz_keys_in_id.dat",
                             "zz_mask.dat", "zz_mask_serv.dat"}) {
        std::ifstream in(base + file);
        std::string line;
        std::string table = std::string(file).substr(0, std::strlen(file) - 4);
        for (char &c : table)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        while (std::getline(in, line)) {
            auto row = benchrows::parse_line(line);
            if (table == "ZZ_MASK") {
                row["ZZ_ID"] = std::to_string(++mask_id);
                row["DB_ZZ_ID"] = "1";
            } else if (table == "ZZ_KEYS_IN_ID") {
                if (!idents.count(row["IDENTIFIER_ID"]))
                    continue;
            } else if (table != "ZZ_MASK_SERV") {
                if (!classes.count(row["CLASS_ID"]))
                    continue;
                if (table == "ZZ_IDENTIFIERS")
                    idents.insert(row["IDENTIFIER_ID"]);
            }
            if (!exec(table == "ZZ_MASK" ? benchrows::insert_row("ZZ_MASK", row) : insert_of(table, row)))
                return false;
        }
    }
    return exec(benchrows::insert_row("PROJECT", {{"ZZ_ID", "1"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}})) &&
        exec(benchrows::insert_row("USERS",
                                   {{"ZZ_ID", "2"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "admin"}, {"MAX_TYPE", "7"}}));
}

benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "apiibench");
        setenv("VPDM_USER_DIR", x.folder.c_str(), 1);
        benchdb::make_engines(x, "apiibench", [](bool) {
            const bool ok = SCHEMA_CreateAll(1) == RC_OK && metadata();
            FSQL_SetTransState(TRANS_CHANGES);
            return ok && trans_commit() == RC_OK;
        });
    });
}

bool use(benchmark::State &state, bool pg)
{
    fixture();
    if (!benchdb::use(state, pg, {},
                      [] { return SetCurrentUser("admin", "") == RC_OK && SetCurrentProject("P1") == RC_OK; }))
        return false;
    settings_get()->db_connected = 1;
    settings_get()->session_open = 1;
    return true;
}

// No items, no links, the item mask at its start.
bool clear()
{
    FSQL_SetTransState(TRANS_CHANGES);
    const bool ok = exec("DELETE FROM ITEM") && exec("DELETE FROM ITEM_PROJECT") &&
        exec("UPDATE ZZ_MASK SET CURRENT_KEY = ' ' WHERE MASK_ID = 'ITEM_KEY'");
    return trans_commit() == RC_OK && ok;
}

void api_insert(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    const int n = static_cast<int>(state.range(0));
    ApiDescrHandle d = nullptr;
    PRL_DescrAddAttr(&d, "ITEM_KEY", "&1");
    PRL_DescrAddAttr(&d, "REVISION", "A");
    PRL_DescrAddAttr(&d, "ITEM_NAME", "Bracket, left, galvanised");
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            if (PRL_InsertObj("ITEM", d, 2) != 1) {
                state.SkipWithError("insert failed");
                break;
            }
        PRL_CommitDB();
    }
    PRL_DescrFree(&d);
    DAPI_Modf_ReleaseInternalSysID();
    state.counters["per_insert_us"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The two statements with every column: the keys and ids bound.
std::string raw_insert(const char *table, const std::set<std::string> &bound, bool pg)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    std::string cols, vals;
    int n = 0;
    for (const SchemaColumn &c : t->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        std::string v;
        if (bound.count(c.name))
            v = pg ? "$" + std::to_string(++n) : "?";
        else if (std::string(c.name) == "PROJECT_ID")
            v = "'P1'";
        else if (std::string(c.name) == "REVISION")
            v = "'A'";
        else if (std::string(c.name) == "ITEM_NAME")
            v = "'Bracket, left, galvanised'";
        else if (std::string(c.name) == "DATE_EFF_THRU")
            v = "2147483647";
        else
            v = c.type == SchemaType::Char ? "' '" : "0";
        vals += (vals.empty() ? "" : ", ") + v;
    }
    return "INSERT INTO " + std::string(table) + " (" + cols + ") VALUES (" + vals + ")";
}

void raw_insert_bench(benchmark::State &state, bool pg)
{
    benchdb::Databases &f = fixture();
    if (!(pg ? f.pg_ok : f.sqlite_ok) || !use(state, pg)) {
        state.SkipWithError("no database");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const std::string item = raw_insert("ITEM", {"ZZ_ID", "DB_ZZ_ID", "ITEM_KEY"}, pg);
    const std::string link = raw_insert("ITEM_PROJECT", {"ZZ_ID", "DB_ZZ_ID", "ITEM_KEY"}, pg);
    if (!pg) {
        sqlite3 *db = nullptr;
        sqlite3_open(f.sqlite_file.c_str(), &db);
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *si = nullptr, *sl = nullptr;
        sqlite3_prepare_v2(db, item.c_str(), -1, &si, nullptr);
        sqlite3_prepare_v2(db, link.c_str(), -1, &sl, nullptr);
        for (auto _ : state) {
            state.PauseTiming();
            clear();
            state.ResumeTiming();
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < n; ++i) {
                char key[32];
                std::snprintf(key, sizeof key, "PN-%06d", i);
                for (sqlite3_stmt *s : {si, sl}) {
                    sqlite3_bind_int(s, 1, 1000000 + 2 * i + (s == sl));
                    sqlite3_bind_int(s, 2, 1);
                    sqlite3_bind_text(s, 3, key, -1, SQLITE_TRANSIENT);
                    sqlite3_step(s);
                    sqlite3_reset(s);
                }
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(si);
        sqlite3_finalize(sl);
        sqlite3_close(db);
    } else {
        const char *keys[] = {"dbname", nullptr};
        const char *values[] = {f.pg_database.c_str(), nullptr};
        PGconn *conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(conn) != CONNECTION_OK) {
            PQfinish(conn);
            state.SkipWithError("no connection");
            return;
        }
        PQclear(PQprepare(conn, "item", item.c_str(), 3, nullptr));
        PQclear(PQprepare(conn, "link", link.c_str(), 3, nullptr));
        for (auto _ : state) {
            state.PauseTiming();
            clear();
            state.ResumeTiming();
            PQclear(PQexec(conn, "BEGIN"));
            for (int i = 0; i < n; ++i) {
                char key[32], id[16];
                std::snprintf(key, sizeof key, "PN-%06d", i);
                for (const char *stmt : {"item", "link"}) {
                    std::snprintf(id, sizeof id, "%d", 1000000 + 2 * i + (stmt[0] == 'l'));
                    const char *params[] = {id, "1", key};
                    PQclear(PQexecPrepared(conn, stmt, 3, params, nullptr, nullptr, 0));
                }
            }
            PQclear(PQexec(conn, "COMMIT"));
        }
        PQfinish(conn);
    }
    state.counters["per_insert_us"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SqliteApiInsertItems(benchmark::State &s)
{
    api_insert(s, false);
}
void BM_SqliteApiInsertItems_Ref(benchmark::State &s)
{
    raw_insert_bench(s, false);
}
void BM_PgApiInsertItems(benchmark::State &s)
{
    api_insert(s, true);
}
void BM_PgApiInsertItems_Ref(benchmark::State &s)
{
    raw_insert_bench(s, true);
}

} // namespace

BENCHMARK(BM_SqliteApiInsertItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteApiInsertItems_Ref)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgApiInsertItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgApiInsertItems_Ref)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
