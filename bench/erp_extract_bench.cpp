// bench/erp_extract_bench.cpp - the extract of a structure to the ERP's
// interface tables against writing the same rows with prepared inserts.
//
// The structure: a root, 99 assemblies and 9,900 parts (10,000 released
// items, 9,999 part-list links), every item owned by project P1.
//
//   BM_<Engine>ExtractTables      DCOM_Extract_Exec of the root in table mode,
//                                 mode 2, all levels, to the blank project:
//                                 10,000 ZXDPR410 rows, 19,899 ZXDPR520 rows
//                                 (links and leaves), 10,000 BOM_HISTORY rows
//                                 and TRANS_VESK on every item.
//   BM_<Engine>ExtractTables_Ref  the same rows by the engine's own prepared
//                                 INSERTs (and one UPDATE) in one transaction.
//   BM_SqliteExtractOnLine        the on-line road through the test export
//                                 library (build/lib) for one assembly and its
//                                 100 parts: items per second (no reference;
//                                 the test library records every field it gets).
// Every run is rolled back, so each iteration writes the same rows. Target:
// ours within twice the reference on both engines.
//
// PostgreSQL runs when PGHOST or PGPORT names a server (scripts/bench.sh
// starts a private cluster). Not part of the test run.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "bench/bench_rows.h"
#include "bench/bench_db.h"
#include "core/array.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "tools/erp_binding.h"
#include "tools/erp_extract.h"

#ifndef VPDM_BENCH_SOURCE_DIR
// Without a definition from the build, the data files are looked up under ./data, so the program
// must then be started from the source root.
#define VPDM_BENCH_SOURCE_DIR "."
#endif

namespace {

using benchrows::insert_row;
using benchrows::parse_line;
namespace fs = std::filesystem;

constexpr int kAssemblies = 99;
constexpr int kPartsEach = 100;
// 1 root + 99 assemblies + 99 * 100 parts = 10,000; the counters of the full extract rest on this
// sum.
constexpr int kItems = 1 + kAssemblies + kAssemblies * kPartsEach;

// Reads a data file into one column-to-value map per line, skipping blank lines and those that
// begin with '#'. A file that does not open gives an empty list, just like one that holds nothing
// but comments.
std::vector<std::map<std::string, std::string>> dat(const std::string &file)
{
    std::vector<std::map<std::string, std::string>> out;
    std::ifstream in(std::string(VPDM_BENCH_SOURCE_DIR) + "/data/" + file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            out.push_back(parse_line(line));
    return out;
}

// Runs one statement for its effect. On failure the first 120 characters of the text and the
// engine's message go to stderr, so that a long INSERT does not flood the log.
bool exec(const std::string &sql)
{
    if (esql_execute_immediate(sql.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql.substr(0, 120).c_str(), esql_ca()->sqlerrm);
    return false;
}

// The number is padded to six digits: key("PT", 205) gives "PT000205". generate() and
// reference_rows() both build their keys here, so the two sets of rows name the same items.
std::string key(const char *prefix, int n)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s%06d", prefix, n);
    return b;
}

// Fills one engine's database: the schema, then the catalogue rows of the classes in use, then the
// settings, the user and the structure, with a commit at the end. Any failed insert turns ok
// false, which short-circuits the inserts that follow and makes the result false.
bool generate()
{
    if (SCHEMA_CreateAll(1) != RC_OK)
        return false;
    // exec() hands its SQL straight to esql, so the transaction state is set by hand, here and
    // once more before the commit.
    FSQL_SetTransState(TRANS_CHANGES);
    // Catalogue rows are loaded for these classes and no others. A class the extract comes to need
    // must be added here as well.
    const std::set<std::string> classes = {"ITEM",     "ITEM_PS_DEF", "ITEM_PROJECT", "BOM_HISTORY", "ZXDPR410",
                                           "ZXDPR520", "PROJ_CONFIG", "SYS_CONFIG",   "USERS",       "DLL_PARAM"};
    // ZZ_KEYS_IN_ID is filtered by identifier and not by class, so the identifiers kept from
    // zz_identifiers.dat are collected here first. The two loops must stay in this order.
    std::set<std::string> idents;
    bool ok = true;
    for (auto &r : dat("base/zz_class_ctlg.dat"))
        if (classes.count(r["CLASS_ID"]))
            ok = ok && exec(insert_row("ZZ_CLASS_CTLG", r));
    for (auto &r : dat("base/zz_class_attr.dat"))
        if (classes.count(r["CLASS_ID"]))
            ok = ok && exec(insert_row("ZZ_CLASS_ATTR", r));
    for (auto &r : dat("base/zz_identifiers.dat"))
        if (classes.count(r["CLASS_ID"]))
            idents.insert(r["IDENTIFIER_ID"]), ok = ok && exec(insert_row("ZZ_IDENTIFIERS", r));
    for (auto &r : dat("base/zz_keys_in_id.dat"))
        if (idents.count(r["IDENTIFIER_ID"]))
            ok = ok && exec(insert_row("ZZ_KEYS_IN_ID", r));
    for (auto &r : dat("base/zz_udcdtype.dat"))
        ok = ok && exec(insert_row("ZZ_UDCDTYPE", r));
    // One counter numbers the rows of every table filled through add(), beginning with 10000001.
    // The reference rows start above 20000000, well clear of the roughly 30,000 ids used here.
    int id = 10000000;
    // The map is taken by value because the two id columns are written into it before the insert.
    auto add = [&](const char *table, std::map<std::string, std::string> v) {
        v["ZZ_ID"] = std::to_string(++id);
        v["DB_ZZ_ID"] = "1";
        ok = ok && exec(insert_row(table, v));
    };
    for (auto &r : dat("demo/dll_param.dat"))
        add("DLL_PARAM", r);
    add("SYS_CONFIG", {{"CLASS_ID", "*"}, {"PREF_NAME", "VESK_COMPANY"}, {"PREF_VALUE", " "}});
    add("PROJ_CONFIG", {{"PROJECT_ID", "*"}, {"CLASS_ID", "*"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", "-1"}});
    // use() logs in under this name, so the row must exist before a benchmark can run.
    add("USERS", {{"USER_NAME", "bench"}, {"MAX_TYPE", "7"}, {"PASSWORD", "pw"}});
    // Each item is two rows: the item itself and its ownership by project P1.
    auto item = [&](const std::string &k) {
        add("ITEM", benchworld::released_item(k));
        add("ITEM_PROJECT", {{"ITEM_KEY", k}, {"PROJECT_ID", "P1"}, {"ZZ_OWNER", "1"}});
    };
    auto link = [&](const std::string &parent, const std::string &child, int find) {
        add("ITEM_PS_DEF", benchworld::part_link(parent, child, find));
    };
    item("ROOT");
    // Both loops test ok, so a failed insert ends the generation at once instead of running
    // through the remaining thousands of keys.
    for (int a = 0; ok && a < kAssemblies; ++a) {
        const std::string asm_key = key("AS", a);
        item(asm_key);
        link("ROOT", asm_key, a + 1);
        for (int p = 0; ok && p < kPartsEach; ++p) {
            // Parts are numbered through across the assemblies: part 5 of assembly 2 is 2 * 100 +
            // 5, "PT000205". No part is shared, so every part has exactly one parent.
            const std::string part = key("PT", a * kPartsEach + p);
            item(part);
            // Find numbers count from 1 within each parent, here 1 to 100, and 1 to 99 under the
            // root.
            link(asm_key, part, p + 1);
        }
    }
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

benchdb::Databases &fixture()
{
    // The order in this callback matters: the folder is used after start(), and the two
    // environment variables are set before the engines are made.
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "erpbench");
        settings_get()->unattended = 1;
        setenv("VPDM_TEST_ERP_DB", (x.folder + "/erp.db").c_str(), 1);
        // The library is located from the running program, not from the working directory:
        // /b/bench/prog leads to /b/lib/libvpdm_exp.so. canonical() resolves the /proc link and
        // throws if it cannot.
        const std::string lib =
            fs::canonical("/proc/self/exe").parent_path().parent_path().string() + "/lib/libvpdm_exp.so";
        setenv("VPDM_ERP_LIB", lib.c_str(), 1);
        // The flag passed to the callback is ignored, because both engines get identical data.
        benchdb::make_engines(x, "erpbench", [](bool) { return generate(); });
    });
}

// Makes the fixture if need be and selects the engine, with a login as the user that generate()
// inserted. On false the caller must return without entering its timing loop.
bool use(benchmark::State &state, bool pg)
{
    fixture();
    return benchdb::use(state, pg, STUP_Free, [] { return SetCurrentUser("bench", "") == RC_OK; });
}

// The extract of one item of the list, rolled back afterwards.
void extract(benchmark::State &state, bool pg, const char *top, short connectivity, int items)
{
    if (!use(state, pg))
        return;
    Array *list = nullptr;
    // The key is pasted into the text unescaped, which suits the fixed keys passed in by the
    // benchmarks below.
    const std::string select = std::string("SELECT ITEM_KEY, REVISION FROM ITEM WHERE ITEM_KEY = '") + top + "'";
    if (ArraySelect(select.c_str(), nullptr, OPEN_FLEXIBLE, &list, 0, 4, 0, nullptr, 0) != RC_OK) {
        state.SkipWithError("no item");
        return;
    }
    (void)trans_rollback();
    // One selected list serves every iteration, so its owner is declared outside the loop and the
    // select is not part of the measured time.
    ArrayOwner own(list);
    for (auto _ : state) {
        // The last argument is what separates the two roads: 0 writes the interface tables, 1 goes
        // on line through the library.
        const Rc rc = DCOM_Extract_Exec(list, 0, "", 0, 2, "ITEM_PS_DEF", nullptr, connectivity);
        // The rollback is kept off the clock and comes before the check of rc, so the rows of a
        // failed extract are undone too.
        state.PauseTiming();
        (void)trans_rollback();
        state.ResumeTiming();
        if (rc != RC_OK) {
            // SkipWithError does not leave a range-based loop by itself, hence the break.
            state.SkipWithError("extract failed");
            break;
        }
    }
    state.counters["items"] = items;
    // The library multiplies this value by the number of iterations and divides by the time:
    // 10,000 items in 2 iterations of 4 seconds each are 2,500 per second. The plain "items"
    // counter above stays a count.
    state.counters["items_per_s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
}

// The rows the extract writes: (table, column values in schema order).
struct RowSet {
    std::string table;
    // Every value is held as text, which both engines accept as a parameter.
    std::vector<std::vector<std::string>> rows;
};

// Builds the reference rows in memory by walking the same structure as generate(). The result is
// 10,000 rows for ZXDPR410, 9,999 links + 9,900 leaves = 19,899 for ZXDPR520, and 10,000 for
// BOM_HISTORY.
std::vector<RowSet> reference_rows()
{
    // The lambdas below address these sets by position, so their order must not change.
    std::vector<RowSet> out = {{"ZXDPR410", {}}, {"ZXDPR520", {}}, {"BOM_HISTORY", {}}};
    // Lays the given values out in schema order and fills the columns not named: a blank for Char
    // columns, "0" for the others. The table must exist in the schema, since the lookup result is
    // used directly.
    auto full = [](const char *table, const std::map<std::string, std::string> &v, int id) {
        std::vector<std::string> row;
        for (const SchemaColumn &c : SCHEMA_FindTable(table)->columns) {
            auto it = v.find(c.name);
            // Tested before the lookup, so the running number wins even if the map held a ZZ_ID.
            if (std::string(c.name) == "ZZ_ID")
                row.push_back(std::to_string(20000000 + id));
            else if (it != v.end())
                row.push_back(it->second);
            else
                row.push_back(c.type == SchemaType::Char ? " " : "0");
        }
        return row;
    };
    // Shared by the three tables and incremented before use: the ids run from 20000001 to
    // 20039899.
    int id = 0;
    auto item = [&](const std::string &k, bool leaf) {
        out[0].rows.push_back(full("ZXDPR410",
                                   {{"DB_ZZ_ID", "1"},
                                    {"ITEM_KEY", k},
                                    {"REVISION", "A"},
                                    {"ITEM_NAME", "Bench item"},
                                    {"DATE_EFF_FROM", "20000101"},
                                    {"DATE_EFF_THRU", "2147483647"}},
                                   ++id));
        out[2].rows.push_back(full("BOM_HISTORY",
                                   {{"DB_ZZ_ID", "1"},
                                    {"ITEM_KEY", k},
                                    {"REVISION", "A"},
                                    {"CHECKED_DATE", "20260101"},
                                    {"CHECKED_TIME", "1200"},
                                    {"TRANS_BY", "bench"},
                                    {"ITEM_STATUS", "1"},
                                    {"BOM_STATUS", "1"}},
                                   ++id));
        // A leaf gets one more ZXDPR520 row in which it is both parent and child, so that each
        // part is also present on the parent side.
        if (leaf)
            out[1].rows.push_back(full("ZXDPR520",
                                       {{"DB_ZZ_ID", "1"},
                                        {"PARENT_ITEM", k},
                                        {"PARENT_REVISION", "A"},
                                        {"CHILD_ITEM", k},
                                        {"CHILD_REVISION", "A"},
                                        {"FIND_NO", "0010"},
                                        {"DATE_EFF_FROM", "19010101"},
                                        {"DATE_EFF_THRU", "2147483647"},
                                        {"QUANTITY", "1"}},
                                       ++id));
    };
    auto link = [&](const std::string &p, const std::string &c, int find) {
        // Four digits plus the terminator fit; find 7 becomes "0007" and the highest, 100, becomes
        // "0100".
        char f[8];
        std::snprintf(f, sizeof f, "%04d", find);
        out[1].rows.push_back(full("ZXDPR520",
                                   {{"DB_ZZ_ID", "1"},
                                    {"PARENT_ITEM", p},
                                    {"PARENT_REVISION", "A"},
                                    {"CHILD_ITEM", c},
                                    {"CHILD_REVISION", "A"},
                                    {"FIND_NO", f},
                                    {"DATE_EFF_FROM", "20000101"},
                                    {"DATE_EFF_THRU", "2147483647"},
                                    {"QUANTITY", "1"}},
                                   ++id));
    };
    item("ROOT", false);
    for (int a = 0; a < kAssemblies; ++a) {
        item(key("AS", a), false);
        link("ROOT", key("AS", a), a + 1);
        for (int p = 0; p < kPartsEach; ++p) {
            item(key("PT", a * kPartsEach + p), true);
            link(key("AS", a), key("PT", a * kPartsEach + p), p + 1);
        }
    }
    return out;
}

// Lists the columns in the same schema order as full() does, so value i of a row belongs to marker
// i + 1. For columns A and B the markers are "$1, $2" on PostgreSQL and "?, ?" on SQLite.
std::string insert_text(const std::string &table, bool pg)
{
    std::string cols, marks;
    int n = 0;
    for (const SchemaColumn &c : SCHEMA_FindTable(table.c_str())->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        marks += (marks.empty() ? "" : ", ") + (pg ? "$" + std::to_string(++n) : std::string("?"));
    }
    return "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")";
}

void BM_SqliteExtractTables(benchmark::State &state)
{
    extract(state, false, "ROOT", 0, kItems);
}

void BM_SqliteExtractTables_Ref(benchmark::State &state)
{
    if (!use(state, false))
        return;
    (void)trans_rollback();
    // Built before the loop, so the cost of making the strings does not count against the
    // reference.
    const std::vector<RowSet> sets = reference_rows();
    sqlite3 *db = nullptr;
    sqlite3_open(fixture().sqlite_file.c_str(), &db);
    // The session opened by use() has its own connection to this file, and SQLite admits one
    // writer at a time; a lock still held is waited for up to 30 seconds.
    sqlite3_busy_timeout(db, 30000);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const RowSet &s : sets) {
            sqlite3_stmt *st = nullptr;
            // Prepared once per table and iteration, inside the measured time: three prepares
            // against 39,899 executions.
            sqlite3_prepare_v2(db, insert_text(s.table, false).c_str(), -1, &st, nullptr);
            for (const auto &row : s.rows) {
                // SQLite numbers parameters from 1, hence i + 1. SQLITE_STATIC spares a copy of
                // each text and requires the strings to stay unchanged during the step, which
                // holds because sets outlives the loop.
                for (size_t i = 0; i < row.size(); ++i)
                    sqlite3_bind_text(st, static_cast<int>(i + 1), row[i].c_str(), -1, SQLITE_STATIC);
                if (sqlite3_step(st) != SQLITE_DONE)
                    state.SkipWithError("insert failed");
                // A statement that has been stepped must be reset before it accepts new bindings.
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        // No WHERE clause is needed: ITEM holds just the 10,000 items of the structure.
        sqlite3_exec(db, "UPDATE ITEM SET TRANS_VESK = 2", nullptr, nullptr, nullptr);
        // The undo is not timed here either, to match extract().
        state.PauseTiming();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.counters["items"] = kItems;
}

void BM_PgExtractTables(benchmark::State &state)
{
    extract(state, true, "ROOT", 0, kItems);
}

void BM_PgExtractTables_Ref(benchmark::State &state)
{
    if (!use(state, true))
        return;
    (void)trans_rollback();
    const std::vector<RowSet> sets = reference_rows();
    // Only the database is named; libpq takes host and port from PGHOST and PGPORT.
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {fixture().pg_database.c_str(), nullptr};
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        // A failed connection attempt still returns an object that has to be released.
        PQfinish(conn);
        state.SkipWithError("no connection");
        return;
    }
    // The statements ins0, ins1 and ins2 belong to the connection, not to a transaction, so they
    // survive each ROLLBACK. With no parameter types given, the server infers them from the
    // columns.
    for (size_t s = 0; s < sets.size(); ++s)
        PQclear(
            PQprepare(conn, ("ins" + std::to_string(s)).c_str(), insert_text(sets[s].table, true).c_str(), 0, nullptr));
    for (auto _ : state) {
        PQclear(PQexec(conn, "BEGIN"));
        for (size_t s = 0; s < sets.size(); ++s) {
            const std::string name = "ins" + std::to_string(s);
            for (const auto &row : sets[s].rows) {
                // The pointers refer to the strings of the row, so nothing is copied but the
                // addresses. Null lengths and formats mean text parameters ended by a zero byte.
                std::vector<const char *> params;
                for (const std::string &v : row)
                    params.push_back(v.c_str());
                PGresult *r = PQexecPrepared(conn, name.c_str(), static_cast<int>(params.size()), params.data(),
                                             nullptr, nullptr, 0);
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    state.SkipWithError("insert failed");
                PQclear(r);
            }
        }
        PQclear(PQexec(conn, "UPDATE ITEM SET TRANS_VESK = 2"));
        state.PauseTiming();
        PQclear(PQexec(conn, "ROLLBACK"));
        state.ResumeTiming();
    }
    PQfinish(conn);
    state.counters["items"] = kItems;
}

// Covers AS000000 with its parts PT000000 to PT000099, which makes 1 + 100 = 101 items.
void BM_SqliteExtractOnLine(benchmark::State &state)
{
    // On-line runs need the session: the test library answers for the ERP.
    extract(state, false, "AS000000", 1, 1 + kPartsEach);
}

} // namespace

// A fixed count replaces the library's own search for one, which would repeat these long runs more
// often.
BENCHMARK(BM_SqliteExtractTables)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SqliteExtractTables_Ref)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PgExtractTables)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PgExtractTables_Ref)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SqliteExtractOnLine)->Unit(benchmark::kMillisecond)->Iterations(2);
