// bench/api_top_bench.cpp - one mass-change rule stored through the API
// library with its affected parents (PRL_TOP_InsertRule under commit mode 1:
// the rule, its object, one RULE_AFFC_OBJS row and one logical object with
// its two key rows per parent) against the same RULE_AFFC_OBJS, MBC_OBJECTS
// and OBJECTS_KEYS rows inserted raw on the engine (sqlite3, libpq) with
// bound values in one transaction, each parent looked up first as the
// library looks it up.
//   BM_<Engine>ApiTopInsertRule/1000 and /10000, each with its _Ref
//   (targets: at most 3x the reference; 10,000 parents at most 11 times as
//   long as 1,000).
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
#include <map>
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

// Runs one statement on the SQL layer's current connection. Both 0 and 100 count as success, 100
// being the embedded SQL code for no row found, so the UPDATE and DELETE statements of clear()
// also pass on tables that are already empty.
bool exec(const std::string &text)
{
    const int32_t rc = esql_execute_immediate(text.c_str());
    if (rc == 0 || rc == 100)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

// Writes every value as a quoted literal, numbers included, and names only the columns the row
// holds. Columns and values come from the same walk over the map, so they stay paired.
std::string insert_of(const std::string &table, const std::map<std::string, std::string> &row)
{
    std::string cols, vals;
    for (const auto &[k, v] : row) {
        cols += (cols.empty() ? "" : ", ") + k;
        std::string q;
        // A quote inside a value is doubled so that it does not end the literal: O'Neil becomes
        // 'O''Neil'.
        for (char c : v)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        vals += (vals.empty() ? "'" : ", '") + q + "'";
    }
    return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
}

// The base rows of the item, project link, project and user classes and the masks.
bool metadata()
{
    const std::set<std::string> classes = {"ITEM",        "ITEM_PROJECT", "PROJECT",        "USERS",
                                           "MBC",         "MBC_RULES",    "MBC_RULES_OBJS", "RULE_AFFC_OBJS",
                                           "MBC_OBJECTS", "OBJECTS_KEYS", "MBC_NEW_OBJECT", "MBC_PROJECT"};
    std::set<std::string> idents;
    const std::string base = std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/";
    int mask_id = 0;
    // zz_identifiers.dat has to come before zz_keys_in_id.dat: the key rows are checked against
    // idents, and with the set still empty all of them would be skipped.
    for (const char *file : {"zz_class_ctlg.dat", "zz_class_attr.dat", "zz_identifiers.dat", "zz_keys_in_id.dat",
                             "zz_mask.dat", "zz_mask_serv.dat"}) {
        std::ifstream in(base + file);
        std::string line;
        // Cuts the four characters of ".dat": zz_mask.dat has 11, which leaves zz_mask and, in
        // capitals, ZZ_MASK.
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
    // P1 and admin are the names use() later makes current, so both places must change together.
    return exec(benchrows::insert_row("PROJECT", {{"ZZ_ID", "1"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}})) &&
        exec(benchrows::insert_row("USERS",
                                   {{"ZZ_ID", "2"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "admin"}, {"MAX_TYPE", "7"}}));
}

// The highest parent count a benchmark may ask for: P000000 to P009999 are stored, and a larger
// Arg would fail the parent look-up in raw_top.
constexpr int kMaxParents = 10000;

// The parents P000000 ..., the rule's object Y and the change C.
bool world()
{
    for (int i = 0; i <= kMaxParents; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, i == kMaxParents ? "Y" : "P%06d", i);
        if (!exec(benchrows::insert_row("ITEM",
                                        {{"ZZ_ID", std::to_string(100000 + i)},
                                         {"DB_ZZ_ID", "1"},
                                         {"ITEM_KEY", key},
                                         {"REVISION", "A"},
                                         {"STATUS", "7"},
                                         {"PROJECT_ID", "P1"},
                                         {"DATE_EFF_THRU", "2147483647"}})))
            return false;
    }
    return exec(benchrows::insert_row("MBC",
                                      {{"ZZ_ID", "90"},
                                       {"DB_ZZ_ID", "1"},
                                       {"MBC_ID", "C"},
                                       {"MBC_STATUS", "1"},
                                       {"EFFC_FROM_DATE", "-2147483647"},
                                       {"EFFC_TO_DATE", "-2147483647"}}));
}

benchdb::Databases &fixture()
{
    // databases() keeps its result in a static, so this work is done on the first call and later
    // calls return the same object. start() comes first because it sets the folder that
    // VPDM_USER_DIR and the SQLite file name are taken from.
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "apitopbench");
        setenv("VPDM_USER_DIR", x.folder.c_str(), 1);
        benchdb::make_engines(x, "apitopbench", [](bool) {
            const bool ok = SCHEMA_CreateAll(1) == RC_OK && metadata() && world();
            FSQL_SetTransState(TRANS_CHANGES);
            return ok && trans_commit() == RC_OK;
        });
    });
}

bool use(benchmark::State &state, bool pg)
{
    // Has to come before benchdb::use(), which calls databases() without a make function: were
    // that the first call, the static would be settled with no databases in it.
    fixture();
    // The user and project are set only when the engine changes; a repeated call for the same
    // engine keeps the connection it has. On failure benchdb::use() has already marked the
    // benchmark as skipped.
    if (!benchdb::use(state, pg, {},
                      [] { return SetCurrentUser("admin", "") == RC_OK && SetCurrentProject("P1") == RC_OK; }))
        return false;
    settings_get()->db_connected = 1;
    settings_get()->session_open = 1;
    return true;
}

// No rules and no logical objects, their mask at its start.
bool clear()
{
    FSQL_SetTransState(TRANS_CHANGES);
    bool ok = exec("UPDATE ZZ_MASK SET CURRENT_KEY = ' ' WHERE MASK_ID = 'MBC_OBJ_ID'");
    // The first failing DELETE stops the rest, yet the commit below is still tried; the result is
    // true only when both went well.
    for (const char *t : {"MBC_RULES", "MBC_RULES_OBJS", "RULE_AFFC_OBJS", "MBC_OBJECTS", "OBJECTS_KEYS"})
        ok = ok && exec(std::string("DELETE FROM ") + t);
    // The commit also matters to raw_top, which writes through a connection of its own and would
    // otherwise meet the locks held here.
    return trans_commit() == RC_OK && ok;
}

// Builds the rule and the list of parents once, then times only the call to PRL_TOP_InsertRule,
// with the tables emptied off the clock before each pass.
void api_top(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    const int n = static_cast<int>(state.range(0));
    ApiDescrHandle rule = nullptr;
    for (const auto &[k, v] : std::vector<std::pair<const char *, const char *>>{{"MBC_ID", "C"},
                                                                                 {"ACTION_TYPE", "3"},
                                                                                 {"OPERATOR_TYPE", "2"},
                                                                                 {"QUANTITY", "2"},
                                                                                 {"RULE_CLASS", "ITEM"},
                                                                                 {"ITEM_KEY", "Y"},
                                                                                 {"REVISION", "A"}})
        PRL_DescrAddAttr(&rule, k, v);
    ApiQueryHandle parents = nullptr;
    for (int i = 0; i < n; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "P%06d", i);
        ApiDescrHandle row = nullptr;
        PRL_DescrAddAttr(&row, "ITEM_KEY", key);
        PRL_DescrAddAttr(&row, "REVISION", "A");
        PRL_QueryAddRow(&parents, row);
        PRL_DescrFree(&row);
    }
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        // Any result but 1 ends the run; the break leads to the clean-up below, so both handles
        // are freed on this path too.
        if (PRL_TOP_InsertRule(rule, parents, nullptr, 1) != 1) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    PRL_QueryClose(&parents);
    PRL_DescrFree(&rule);
    // Time per parent: the flags multiply n by the iterations, divide by the measured time and
    // invert the rate. With n = 1000 and 0.05 s per iteration the value is 0.00005, in seconds,
    // which the console prints as 50u.
    state.counters["per_parent_us"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A statement over every column of the table: the named ones bound in order.
std::string raw_insert(const char *table, const std::vector<std::string> &bound, bool pg)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    std::string cols, vals;
    for (const SchemaColumn &c : t->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        // A column not named in bound gets a blank or a zero as a literal, so the statement leaves
        // no column out.
        std::string v = c.type == SchemaType::Char ? "' '" : "0";
        // The parameter number is the place in bound, not in the table: MBC_ID is third in the
        // list for MBC_OBJECTS and so becomes $3 or ?3 wherever the column stands.
        for (size_t i = 0; i < bound.size(); ++i)
            if (bound[i] == c.name)
                v = pg ? "$" + std::to_string(i + 1) : "?" + std::to_string(i + 1);
        vals += (vals.empty() ? "" : ", ") + v;
    }
    return "INSERT INTO " + std::string(table) + " (" + cols + ") VALUES (" + vals + ")";
}

// Per parent: the look-up that finds it stored (the library refuses a rule
// whose parents are not), its logical object, its key and revision rows, its
// affected row.
struct RawRows {
    std::string parent, logical, keys, affected;
    // The order of names in each list is the order in which values() in raw_top fills its vector;
    // change one and the other has to follow.
    explicit RawRows(bool pg)
        : parent(pg ? "SELECT count(*) FROM ITEM WHERE ITEM_KEY=$1 AND REVISION=$2"
                    : "SELECT count(*) FROM ITEM WHERE ITEM_KEY=?1 AND REVISION=?2"),
          logical(raw_insert("MBC_OBJECTS", {"ZZ_ID", "DB_ZZ_ID", "MBC_ID", "OBJECT_CLASS", "OBJECT_ID"}, pg)),
          keys(raw_insert("OBJECTS_KEYS", {"ZZ_ID", "DB_ZZ_ID", "OBJECT_ID", "CLASS_KEY", "ORDER_NO"}, pg)),
          affected(raw_insert(
              "RULE_AFFC_OBJS",
              {"ZZ_ID", "DB_ZZ_ID", "MBC_ID", "POSITION_NUMBER", "RULE_LINK_TYPE", "OBJECT_CLASS", "OBJECT_ID"}, pg))
    {
    }
};

// Writes the rows without the library, on a connection of its own. The SQL layer's connection is
// still needed, because clear() works through it.
void raw_top(benchmark::State &state, bool pg)
{
    benchdb::Databases &f = fixture();
    if (!(pg ? f.pg_ok : f.sqlite_ok) || !use(state, pg)) {
        state.SkipWithError("no database");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const RawRows sql(pg);
    // Fills v with the bound values of one of a parent's four rows: 0 is the logical object, 1 the
    // item key, 2 the revision, 3 the affected row.
    auto values = [](int i, int which, std::vector<std::string> &v) {
        char key[32], obj[32];
        std::snprintf(key, sizeof key, "P%06d", i);
        std::snprintf(obj, sizeof obj, "OBJ-%08d", i + 1);
        // Four ids per parent keep the rows distinct: parent 0 has 2000000 to 2000003, parent 1
        // starts at 2000004, and parent 9999 ends at 2039999.
        const std::string id = std::to_string(2000000 + 4 * i + which);
        if (which == 0)
            v = {id, "1", "C", "ITEM", obj};
        else if (which == 1)
            v = {id, "1", obj, key, "1"};
        else if (which == 2)
            v = {id, "1", obj, "A", "2"};
        else
            v = {id, "1", "C", "1", "101", "ITEM", obj};
    };
    if (!pg) {
        sqlite3 *db = nullptr;
        sqlite3_open(f.sqlite_file.c_str(), &db);
        // Waits up to 10 seconds for a lock instead of failing at once with SQLITE_BUSY, as the
        // SQL layer is connected to the same file.
        sqlite3_busy_timeout(db, 10000);
        // Three statements serve four rows, since the key and the revision both go into
        // OBJECTS_KEYS. They are prepared once, outside the timed loop.
        sqlite3_stmt *st[3] = {};
        sqlite3_prepare_v2(db, sql.logical.c_str(), -1, &st[0], nullptr);
        sqlite3_prepare_v2(db, sql.keys.c_str(), -1, &st[1], nullptr);
        sqlite3_prepare_v2(db, sql.affected.c_str(), -1, &st[2], nullptr);
        sqlite3_stmt *found = nullptr;
        sqlite3_prepare_v2(db, sql.parent.c_str(), -1, &found, nullptr);
        std::vector<std::string> v;
        for (auto _ : state) {
            state.PauseTiming();
            clear();
            state.ResumeTiming();
            // One transaction spans all the parents; without it SQLite would commit after each
            // insert.
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < n; ++i) {
                char key[32];
                std::snprintf(key, sizeof key, "P%06d", i);
                // SQLITE_TRANSIENT makes SQLite copy the key, whose buffer ends with this pass;
                // the literal "A" outlives the statement, so SQLITE_STATIC is enough.
                sqlite3_bind_text(found, 1, key, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(found, 2, "A", -1, SQLITE_STATIC);
                // count(*) returns a row even when nothing matches, so the count itself has to be
                // tested.
                const bool stored = sqlite3_step(found) == SQLITE_ROW && sqlite3_column_int(found, 0) > 0;
                // Reset before the test, so that the query is no longer active when the break
                // leads to the COMMIT.
                sqlite3_reset(found);
                if (!stored) {
                    state.SkipWithError("parent not found");
                    break;
                }
                for (int which = 0; which < 4; ++which) {
                    sqlite3_stmt *s = st[which == 0 ? 0 : which == 3 ? 2 : 1];
                    values(i, which, v);
                    for (size_t b = 0; b < v.size(); ++b)
                        sqlite3_bind_text(s, static_cast<int>(b + 1), v[b].c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_step(s);
                    sqlite3_reset(s);
                }
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        // All four statements go before the connection, as sqlite3_close refuses to close while
        // one is left.
        sqlite3_finalize(found);
        for (sqlite3_stmt *s : st)
            sqlite3_finalize(s);
        sqlite3_close(db);
    } else {
        // Only the database name is given; libpq takes the server from PGHOST and PGPORT.
        const char *keys[] = {"dbname", nullptr};
        const char *names[] = {f.pg_database.c_str(), nullptr};
        PGconn *conn = PQconnectdbParams(keys, names, 0);
        if (PQstatus(conn) != CONNECTION_OK) {
            PQfinish(conn);
            state.SkipWithError("no connection");
            return;
        }
        // The counts 5, 5, 7 and 2 are the numbers of parameters in the RawRows statements. No
        // types are passed, so PostgreSQL infers them.
        PQclear(PQprepare(conn, "logical", sql.logical.c_str(), 5, nullptr));
        PQclear(PQprepare(conn, "keys", sql.keys.c_str(), 5, nullptr));
        PQclear(PQprepare(conn, "affected", sql.affected.c_str(), 7, nullptr));
        PQclear(PQprepare(conn, "parent", sql.parent.c_str(), 2, nullptr));
        std::vector<std::string> v;
        for (auto _ : state) {
            state.PauseTiming();
            clear();
            state.ResumeTiming();
            PQclear(PQexec(conn, "BEGIN"));
            for (int i = 0; i < n; ++i) {
                char key[32];
                std::snprintf(key, sizeof key, "P%06d", i);
                const char *ident[] = {key, "A"};
                PGresult *r = PQexecPrepared(conn, "parent", 2, ident, nullptr, nullptr, 0);
                const bool stored = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                    std::atoi(PQgetvalue(r, 0, 0)) > 0;
                PQclear(r);
                if (!stored) {
                    state.SkipWithError("parent not found");
                    break;
                }
                for (int which = 0; which < 4; ++which) {
                    values(i, which, v);
                    // These pointers reach into the strings of v, so v must not be refilled until
                    // the statement has run.
                    std::vector<const char *> params;
                    for (const std::string &s : v)
                        params.push_back(s.c_str());
                    const char *stmt = which == 0 ? "logical" : which == 3 ? "affected" : "keys";
                    PQclear(PQexecPrepared(conn, stmt, static_cast<int>(params.size()), params.data(), nullptr, nullptr,
                                           0));
                }
            }
            PQclear(PQexec(conn, "COMMIT"));
        }
        PQfinish(conn);
    }
    state.counters["per_parent_us"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SqliteApiTopInsertRule(benchmark::State &s)
{
    api_top(s, false);
}
void BM_SqliteApiTopInsertRule_Ref(benchmark::State &s)
{
    raw_top(s, false);
}
void BM_PgApiTopInsertRule(benchmark::State &s)
{
    api_top(s, true);
}
void BM_PgApiTopInsertRule_Ref(benchmark::State &s)
{
    raw_top(s, true);
}

} // namespace

// Each benchmark makes a single pass per size, so its figure is one measurement and not an
// average. No Arg may exceed kMaxParents.
BENCHMARK(BM_SqliteApiTopInsertRule)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteApiTopInsertRule_Ref)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgApiTopInsertRule)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgApiTopInsertRule_Ref)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
