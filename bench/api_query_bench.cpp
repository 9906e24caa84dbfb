// bench/api_query_bench.cpp - the query engines of the API library against
// the same selects run raw on the engine (sqlite3, libpq; the same columns
// read as text), 100,000 ITEM rows and 100,000 ITEM_PS_DEF rows (each item
// the parent of one link row).
//   BM_<Engine>ApiQueryByData       PRL_QueryByData of ITEM_KEY, REVISION,
//                                   ITEM_NAME, walked with PRL_GoNext reading
//                                   the three attributes (target: 1.5x)
//   BM_<Engine>ApiQueryByDataTypes  the same with STATUS (a user-defined type)
//                                   in place of ITEM_NAME and resolve_UDtp 1:
//                                   the status read as its text (target: 2x)
//   BM_<Engine>ApiQueryByCondition  PRL_QueryByCondition1 joining ITEM and
//                                   ITEM_PS_DEF, walked the same way (1.5x)
// Each has its _Ref. PostgreSQL when PGHOST or PGPORT names a server.
#include <benchmark/benchmark.h>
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

#include "api/api_common.h"
#include "bench/bench_rows.h"
#include "bench/bench_db.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/udtp.h"
#include "platform/esql/esql.h"
#include "testsupport/api_numbers.h"

namespace {

// kRows is both the number of rows generated per table and the count every walk is checked
// against, so a change here moves the data and the check together.
constexpr int kRows = 100000;

// Runs one statement through the SQL layer. A failure prints the statement and the engine's
// message and returns false, so callers can chain calls with && and stop at the first error.
bool exec(const std::string &text)
{
    if (esql_execute_immediate(text.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

// The base metadata rows of ITEM and ITEM_PS_DEF.
bool metadata()
{
    const std::set<std::string> classes = {"ITEM", "ITEM_PS_DEF"};
    // Filled while zz_identifiers.dat is read and consulted for zz_keys_in_id.dat, whose rows are
    // chosen by IDENTIFIER_ID rather than by CLASS_ID.
    std::set<std::string> idents;
    const std::string base = std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/";
    // The order matters: zz_identifiers.dat has to come before zz_keys_in_id.dat, or idents would
    // still be empty and no key row would be kept.
    for (const char *file : {"zz_class_ctlg.dat", "zz_class_attr.dat", "zz_identifiers.dat", "zz_keys_in_id.dat"}) {
        std::ifstream in(base + file);
        std::string line;
        // The table name is the file name without its last four characters: zz_class_ctlg.dat
        // gives zz_class_ctlg.
        const std::string table = std::string(file).substr(0, std::strlen(file) - 4);
        while (std::getline(in, line)) {
            auto row = benchrows::parse_line(line);
            const bool wanted =
                table == "zz_keys_in_id" ? idents.count(row["IDENTIFIER_ID"]) > 0 : classes.count(row["CLASS_ID"]) > 0;
            if (!wanted)
                continue;
            if (table == "zz_identifiers")
                idents.insert(row["IDENTIFIER_ID"]);
            std::string cols, vals;
            // Names and values are collected in the same pass, so the two lists stay in step: A=1
            // and B=it's become "A, B" and "'1', 'it''s'". Every value is quoted, numbers
            // included, and the engine converts it to the column's type.
            for (const auto &[k, v] : row) {
                cols += (cols.empty() ? "" : ", ") + k;
                std::string q;
                for (char c : v)
                    q += c == '\'' ? std::string("''") : std::string(1, c);
                vals += (vals.empty() ? "'" : ", '") + q + "'";
            }
            std::string upper_table = table;
            // The cast to unsigned char is needed because toupper is undefined for a negative
            // char.
            for (char &c : upper_table)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!exec("INSERT INTO " + upper_table + " (" + cols + ") VALUES (" + vals + ")"))
                return false;
        }
    }
    // The STATUS values that by_data reads as text when it runs with types set.
    return exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 0, 1, 'W', 'In work')") &&
        exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 7, 2, 'R', 'Released')");
}

// Builds the content of one engine's database: tables, metadata, then both row sets, committed
// together. It is handed to make_engines as a callback, and false means that some step failed.
bool generate(bool pg)
{
    // The tables must exist before metadata() inserts into them; || skips the metadata when
    // creating the schema failed.
    if (SCHEMA_CreateAll(1) != RC_OK || !metadata())
        return false;
    const std::string key = benchrows::item_key_expr(pg);
    // Link row x has item x as its parent and item x + 1 as its child. The join matches only the
    // parent side, so the row count does not depend on whether the child exists as an item.
    const std::string next = benchrows::item_key_expr(pg, "x + 1");
    // PARENT_REVISION is 'A' in every link row and the join compares it with the item's REVISION,
    // so the generated items need that revision for each link to find its parent.
    bool ok = exec(benchrows::generated_items(kRows, pg)) &&
        exec(benchrows::generated("ITEM_PS_DEF", kRows,
                       {{"ZZ_ID", "x + 1"},
                        {"DB_ZZ_ID", "1"},
                        {"PARENT_ITEM", key},
                        {"PARENT_REVISION", "'A'"},
                        {"CHILD_ITEM", next},
                        {"FIND_NO", "'0010'"}},
                       pg));
    // The transaction is marked as holding changes before trans_commit is called, and the commit
    // is tried only if both inserts succeeded.
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

// The one way to the databases for both the API runs and the raw ones. x.folder is read after
// start(), and VPDM_USER_DIR is set before make_engines so that generate already runs with it.
benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "apiqbench");
        setenv("VPDM_USER_DIR", x.folder.c_str(), 1);
        benchdb::make_engines(x, "apiqbench", generate);
    });
}

// Connected to the engine's database with a session the exports accept.
bool use(benchmark::State &state, bool pg)
{
    // Called for its effect: the databases have to be set up before benchdb::use selects one of
    // them.
    fixture();
    if (!benchdb::use(state, pg, UDTP_FreeAll))
        return false;
    // Set only once the connection has succeeded, and again for each benchmark, since each one
    // passes through here.
    settings_get()->db_connected = 1;
    settings_get()->session_open = 1;
    return true;
}

// Walks a result reading three attributes of every row; the row count.
long walk(ApiQueryHandle q, const char *a, const char *b, const char *c)
{
    char x[64], y[64], z[128];
    long n = 0;
    // An empty result gives a null first row, so the loop is skipped and 0 returned. The walk does
    // not close q; that stays with the caller.
    for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
        PRL_DescrGetAttr(r, a, x, sizeof x, nullptr);
        PRL_DescrGetAttr(r, b, y, sizeof y, nullptr);
        PRL_DescrGetAttr(r, c, z, sizeof z, nullptr);
        ++n;
    }
    // Keeps the compiler from treating the copied text as unused.
    benchmark::DoNotOptimize(x);
    return n;
}

// The select set and control set are built once, outside the timed loop; each iteration times the
// query, the full walk and the close.
void by_data(benchmark::State &state, bool pg, bool types)
{
    if (!use(state, pg))
        return;
    QBLSelectSet *set = nullptr;
    QBLControlSet *ctl = nullptr;
    ApiDescrHandle fields = nullptr;
    PRL_CreateQBLSelectSet(&set);
    PRL_CloneQBLDfltControlSet(&ctl);
    Set_Slct_tableNameStr(set, "ITEM");
    const char *third = types ? "STATUS" : "ITEM_NAME";
    // The same three columns in the same order as kByData, or kByDataTypes when types is set.
    for (const char *n : {"ITEM_KEY", "REVISION", third})
        PRL_DescrAddAttr(&fields, n, "");
    Set_Slct_fieldsMdscAr(set, fields);
    // Type resolving is on only for the STATUS run, so the ITEM_NAME run is measured without it.
    Set_Ctrl_resolve_UDtp(ctl, types ? 1 : 0);
    for (auto _ : state) {
        ApiQueryHandle q = nullptr;
        // The walk runs only if the query returned 1, so q is never read after a failed query. A
        // walk that meets more or fewer than 100,000 rows stops the benchmark too.
        if (PRL_QueryByData(set, ctl, &q) != 1 || walk(q, "ITEM_KEY", "REVISION", third) != kRows) {
            state.SkipWithError("wrong row count");
            // The break jumps past the close at the end of the loop body, so the query is closed
            // here as well.
            PRL_QueryClose(&q);
            break;
        }
        PRL_QueryClose(&q);
    }
    // Released after the loop because every iteration queries with the same set and ctl.
    PRL_DescrFree(&fields);
    PRL_FreeQBLSelectSet(&set);
    PRL_FreeQBLControlSet(&ctl);
    // A plain value, not a sum over the iterations: the rows of one walk.
    state.counters["rows"] = kRows;
}

// Describes the join through a query structure and times it as by_data does. One descriptor
// handle, d, carries the aliases, the fields and the links in turn and is freed after each.
void by_condition(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    QueryStructure *qs = nullptr;
    QBLControlSet *ctl = nullptr;
    PRL_CreateQueryStructure(&qs);
    PRL_CloneQBLDfltControlSet(&ctl);
    Set_Ctrl_resolve_UDtp(ctl, 0);
    ApiDescrHandle d = nullptr;
    // TRG and L are the aliases that the field names, the link and kJoin all use, so they have to
    // agree.
    PRL_DescrAddAttr(&d, "TRG", "ITEM");
    PRL_DescrAddAttr(&d, "L", "ITEM_PS_DEF");
    PRL_SetQueryStructureTablesAliases(qs, d);
    PRL_DescrFree(&d);
    // Fields are selected with their alias but read back without it: TRG.ITEM_KEY is ITEM_KEY in
    // the walk below.
    PRL_DescrAddAttr(&d, "TRG.ITEM_KEY", "");
    PRL_DescrAddAttr(&d, "TRG.REVISION", "");
    PRL_DescrAddAttr(&d, "L.CHILD_ITEM", "");
    PRL_SetQueryStructureSelectFields(qs, d);
    PRL_DescrFree(&d);
    // The link names just the two aliases. The column comparison that kJoin spells out is not
    // given here.
    PRL_DescrAddAttr(&d, "TRG.L", "1");
    PRL_SetQueryStructureLinks(qs, d);
    PRL_DescrFree(&d);
    for (auto _ : state) {
        ApiQueryHandle q = nullptr;
        // The join also yields kRows rows, because each item is the parent of exactly one link.
        if (PRL_QueryByCondition1(qs, ctl, &q) != 1 || walk(q, "ITEM_KEY", "REVISION", "CHILD_ITEM") != kRows) {
            state.SkipWithError("wrong row count");
            PRL_QueryClose(&q);
            break;
        }
        PRL_QueryClose(&q);
    }
    PRL_FreeQueryStructure(&qs);
    PRL_FreeQBLControlSet(&ctl);
    state.counters["rows"] = kRows;
}

// The same select run raw, every column read as text.
void raw(benchmark::State &state, bool pg, const char *sql)
{
    // Unlike the API runs this does not call use(): it opens a connection of its own and needs
    // only to know that the database was built.
    benchdb::Databases &f = fixture();
    if (!(pg ? f.pg_ok : f.sqlite_ok)) {
        state.SkipWithError("no database");
        return;
    }
    // The same buffer sizes as in walk(), so both sides copy under the same limits.
    char x[64], y[64], z[128];
    if (!pg) {
        sqlite3 *db = nullptr;
        sqlite3_open(f.sqlite_file.c_str(), &db);
        for (auto _ : state) {
            sqlite3_stmt *stmt = nullptr;
            // Prepared anew in every iteration, because the API side also starts a new query each
            // time; only opening the connection stays outside the timing.
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            long n = 0;
            // Any code other than SQLITE_ROW ends the loop, so an error midway shows up as a wrong
            // row count.
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::snprintf(x, sizeof x, "%s", reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                std::snprintf(y, sizeof y, "%s", reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
                std::snprintf(z, sizeof z, "%s", reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)));
                ++n;
            }
            sqlite3_finalize(stmt);
            benchmark::DoNotOptimize(x);
            if (n != kRows) {
                state.SkipWithError("wrong row count");
                break;
            }
        }
        sqlite3_close(db);
        state.counters["rows"] = kRows;
        return;
    }
    // Two parallel lists ended by null. Only the database name is given, so libpq takes host and
    // port from PGHOST and PGPORT or its defaults.
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {f.pg_database.c_str(), nullptr};
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    // PQconnectdbParams returns a connection object even when connecting fails, and it still has
    // to be released with PQfinish.
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        // PQexec fetches the whole result before returning. A failed select has zero tuples, which
        // the count check below reports.
        PGresult *r = PQexec(conn, sql);
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i) {
            std::snprintf(x, sizeof x, "%s", PQgetvalue(r, i, 0));
            std::snprintf(y, sizeof y, "%s", PQgetvalue(r, i, 1));
            std::snprintf(z, sizeof z, "%s", PQgetvalue(r, i, 2));
        }
        PQclear(r);
        benchmark::DoNotOptimize(x);
        if (n != kRows) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
    PQfinish(conn);
    state.counters["rows"] = kRows;
}

// DISTINCT must not drop anything: the count check holds only while all kRows combinations of the
// three columns differ.
constexpr const char *kByData = "SELECT DISTINCT ITEM.ITEM_KEY,ITEM.REVISION,ITEM.ITEM_NAME FROM ITEM ITEM";
// Reads STATUS as stored, so turning it into text is a cost that only the API side carries.
constexpr const char *kByDataTypes = "SELECT DISTINCT ITEM.ITEM_KEY,ITEM.REVISION,ITEM.STATUS FROM ITEM ITEM";
// Both parts of the parent's key are compared; together they match one item per link.
constexpr const char *kJoin = "SELECT DISTINCT TRG.ITEM_KEY, TRG.REVISION, L.CHILD_ITEM FROM ITEM TRG, ITEM_PS_DEF L "
                              "WHERE (L.PARENT_ITEM = TRG.ITEM_KEY AND L.PARENT_REVISION = TRG.REVISION )";

// The first flag picks the engine (true for PostgreSQL), the second the STATUS variant.
void BM_SqliteApiQueryByData(benchmark::State &s)
{
    by_data(s, false, false);
}
void BM_SqliteApiQueryByData_Ref(benchmark::State &s)
{
    raw(s, false, kByData);
}
void BM_SqliteApiQueryByDataTypes(benchmark::State &s)
{
    by_data(s, false, true);
}
void BM_SqliteApiQueryByDataTypes_Ref(benchmark::State &s)
{
    raw(s, false, kByDataTypes);
}
void BM_SqliteApiQueryByCondition(benchmark::State &s)
{
    by_condition(s, false);
}
void BM_SqliteApiQueryByCondition_Ref(benchmark::State &s)
{
    raw(s, false, kJoin);
}
void BM_PgApiQueryByData(benchmark::State &s)
{
    by_data(s, true, false);
}
void BM_PgApiQueryByData_Ref(benchmark::State &s)
{
    raw(s, true, kByData);
}
void BM_PgApiQueryByDataTypes(benchmark::State &s)
{
    by_data(s, true, true);
}
void BM_PgApiQueryByDataTypes_Ref(benchmark::State &s)
{
    raw(s, true, kByDataTypes);
}
void BM_PgApiQueryByCondition(benchmark::State &s)
{
    by_condition(s, true);
}
void BM_PgApiQueryByCondition_Ref(benchmark::State &s)
{
    raw(s, true, kJoin);
}

} // namespace

// Real time is used because the PostgreSQL server works in another process, whose effort the CPU
// time of this one would not show. Each benchmark is registered next to its _Ref, so the pairs are
// reported together.
BENCHMARK(BM_SqliteApiQueryByData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteApiQueryByData_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteApiQueryByDataTypes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteApiQueryByDataTypes_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteApiQueryByCondition)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteApiQueryByCondition_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiQueryByData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiQueryByData_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiQueryByDataTypes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiQueryByDataTypes_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiQueryByCondition)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgApiQueryByCondition_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
