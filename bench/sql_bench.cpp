// bench/sql_bench.cpp — point selects through the SQL layer of db/.
//
// A table of 20,000 rows (key, name CHAR(20), quantity, price) on each engine.
// Every benchmark runs 1,000 selects of one row by key in one transaction, so
// the layer re-uses its prepared statement:
//
//   BM_SqlPointSelect        select to buffer (text with a marker, select
//                            list) against platform/esql directly (_Ref:
//                            prepare once, open / fetch / close per key with a
//                            bound decimal key), on SQLite;
//   BM_<Engine>DbPointSelect the same select to buffer against the raw engine
//                            (sqlite3 / libpq, prepared once, bound key);
//   BM_<Engine>DbCursor      open_cursor_readonly, exec_fetch, close_cursor;
//   BM_<Engine>DbDescr       SelectTransaction with a ready input area and an
//                            output descriptor, FetchDB, close_cursor;
// each _Ref does the same work with the raw engine. The PostgreSQL benchmarks
// need PGHOST/PGPORT (scripts/bench.sh starts a private cluster) and are
// skipped without them.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_db.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"

namespace {

// Times single-row selects by key on one seeded table, through the SQL layer and through the plain
// clients it is compared with. The layer's benchmarks and the esql reference go through use(),
// which prepares the databases with fixture() and then connects to one engine. The raw SQLite and
// libpq references take only the database name from fixture() and open a connection of their own.
// Within a benchmark, setup comes before the state loop and commit and release after it, so only
// the selects and the copying of their results are timed. The BM_ functions mostly pick an engine
// and hand over to a shared body.
constexpr int kRows = 20000;
constexpr int kSelects = 1000;
// The same select in two marker styles: &1 for the layer's calls that take a select list, ? for
// SelectTransaction, esql and SQLite. The libpq reference writes its own with $1. A change to one
// must be made in all three.
constexpr const char *kText = "SELECT * FROM bench_s WHERE K = &1";
constexpr const char *kRawText = "SELECT * FROM bench_s WHERE K = ?";

// Spreads the keys over the table instead of reading neighbours in order: i = 1, 2, 3 gives 7919,
// 15838, 3757. Since 7919 is prime and does not divide kRows, the 1,000 keys of a round are all
// different, and each lies in 0..19999, so each select should find its row. The largest product,
// 999 * 7919, is well inside int.
int key_of(int i)
{
    return (i * 7919) % kRows;
}

// One row in the column order of bench_s. The layer fills it as a plain buffer, so members must
// keep the order and types of the columns; name has one byte more than CHAR(20) for the
// terminator.
struct Row {
    int32_t k;
    char name[21];
    int16_t qty;
    double price;
};

// Creates and fills the table through the embedded-SQL interface.
bool fill(const std::string &name)
{
    if (esql_create_database(name.c_str()) != 0 || esql_connect(name.c_str()) != 0)
        return false;
    // All the rows go in under one transaction, which spares a commit for each of the 20,000
    // inserts.
    esql_begin_work();
    esql_execute_immediate("CREATE TABLE bench_s (K DECIMAL(10,0) NOT NULL, NAME CHAR(20) NOT NULL, "
                           "QTY DECIMAL(5,0) NOT NULL, PRICE FLOAT NOT NULL)");
    esql_execute_immediate("CREATE UNIQUE INDEX bench_s_k ON bench_s (K)");
    EsqlId *st = esql_lookup("fill", ESQL_FOR_STATEMENT);
    esql_prepare(st, "INSERT INTO bench_s VALUES (?, ?, ?, ?)");
    int32_t key = 0;
    int16_t qty = 0;
    double price = 0;
    char text[21];
    // The descriptors hold the addresses of the four locals, so the loop only assigns new values
    // and executes again, with nothing to bind anew. The entries follow the column order of the
    // INSERT.
    EsqlVar vars[4] = {
        {ESQL_INT, 4, reinterpret_cast<char *>(&key), nullptr, nullptr},
        {ESQL_CHAR, 20, text, nullptr, nullptr},
        {ESQL_SMINT, 2, reinterpret_cast<char *>(&qty), nullptr, nullptr},
        {ESQL_FLOAT, 8, reinterpret_cast<char *>(&price), nullptr, nullptr},
    };
    EsqlSqlda in{4, vars};
    // Row 12345, for example, becomes key 12345, "ITEM-00012345", quantity 345 and price 12345.25.
    // The keys run from 0 without gaps, which key_of relies on.
    for (int i = 0; i < kRows; ++i) {
        key = i;
        qty = static_cast<int16_t>(i % 1000);
        price = i + 0.25;
        std::snprintf(text, sizeof text, "ITEM-%08d", i);
        if (esql_execute(st, &in, nullptr) != 0)
            return false;
    }
    esql_free(st);
    // The result is taken before the disconnect, so the return value tells whether the rows were
    // really committed.
    bool ok = esql_commit_work() == 0;
    esql_disconnect();
    return ok;
}

// Hands benchdb the callback that names the databases and fills them. The ok flags keep the
// outcome for each engine, so a failed PostgreSQL fill does not stop the SQLite benchmarks; the
// message goes to stderr.
benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        settings_init();
        x.folder = benchdb::scratch_folder("sqlbench");
        const bool pg = benchdb::name_engines(x, "sqlbench");
        x.sqlite_ok = fill(x.sqlite_file);
        if (!x.sqlite_ok)
            std::fprintf(stderr, "sqlite fill failed: %s\n", esql_ca()->sqlerrm);
        if (pg) {
            x.pg_ok = fill(x.pg_name);
            if (!x.pg_ok)
                std::fprintf(stderr, "pg fill failed: %s\n", esql_ca()->sqlerrm);
        }
    });
}

// Connects the SQL layer to one engine's database; false (and the benchmark
// skipped) when that database is not there.
bool use(benchmark::State &state, bool pg)
{
    // Called for its effect alone: the databases must have been set up with this program's fill
    // before benchdb::use looks for them.
    fixture();
    return benchdb::use(state, pg);
}

// The select list and key value shared by the layer's benchmarks. Only element 0 of each array is
// set; element 1 stays value-initialised. values[0] points at this object's own key, so a caller
// changes the key by assigning q.key, and a copy would still read the key of the original.
struct PointQuery {
    SelListEl sel[2] = {};
    QueryDescrEl values[2] = {};
    int32_t key = 0;
    PointQuery()
    {
        sql_list_name(sel[0], "bench_s", "*");
        sql_list_name(values[0], "bench_s", "K");
        values[0].value = &key;
    }
};

void db_point_select(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    PointQuery q;
    Row row{};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            q.key = key_of(i);
            short n = 0;
            // Comparing the key read back catches a select that succeeds but returns the wrong
            // row; it is evaluated only when the call gave RC_OK.
            if (FSQL_select_to_buffer_readonly(kText, q.sel, q.values, &row, &n, 0, 1) != RC_OK || row.k != q.key)
                state.SkipWithError("select failed");
            benchmark::DoNotOptimize(row);
        }
    }
    if (trans_commit() != RC_OK)
        state.SkipWithError("commit failed");
}

// Same query and check as db_point_select, but each select opens, fetches from and closes a cursor
// of its own, so the cost of all three calls is in the time.
void db_cursor_select(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    PointQuery q;
    Row row{};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            q.key = key_of(i);
            SqlCursor *c = nullptr;
            if (open_cursor_readonly(kText, q.sel, q.values, 1, &c) != RC_OK || exec_fetch(&row, sizeof row, c) != RC_OK ||
                row.k != q.key)
                state.SkipWithError("select failed");
            close_cursor(&c);
            benchmark::DoNotOptimize(row);
        }
    }
    if (trans_commit() != RC_OK)
        state.SkipWithError("commit failed");
}

void db_descr_select(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    // names, types and lengths are parallel arrays, one entry per column in table order, from
    // which the output layout is built. K is laid out as a 4-byte long, which is why out[0].value
    // can be read as int32_t below.
    const char *names[] = {"K", "NAME", "QTY", "PRICE"};
    short types[] = {KDT_LONG_TYPE, KDT_STR_TYPE, KDT_SHORT_TYPE, KDT_DOUBLE_TYPE};
    short lengths[] = {4, 20, 2, 8};
    MDscEl *layout = nullptr;
    (void)MDscCreate(&layout, 0, 0, nullptr, 4, const_cast<char **>(names), types, lengths);
    int32_t key = 0;
    // The input area points at key, so assigning key in the loop is enough to change the bound
    // value.
    EsqlVar in_var{FSQL_CODE_LONG, 4, reinterpret_cast<char *>(&key), nullptr, nullptr};
    SQLDA in{1, &in_var};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            key = key_of(i);
            SqlCursor *c = nullptr;
            MDscEl *out = nullptr;
            if (SelectTransaction(kRawText, &in, layout, 1, OPEN_READONLY, &c) != RC_OK || FetchDB(&out, c) != RC_OK ||
                *static_cast<int32_t *>(out[0].value) != key)
                state.SkipWithError("select failed");
            close_cursor(&c);
            benchmark::DoNotOptimize(out);
        }
    }
    // The layout is passed to every SelectTransaction, so it is released only after the last
    // cursor is closed.
    MDscFree(layout, 1);
    if (trans_commit() != RC_OK)
        state.SkipWithError("commit failed");
}

// Raw SQLite: what the layer does for a row, without the layer.
void sqlite_ref(benchmark::State &state)
{
    if (!fixture().sqlite_ok) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3 *db = nullptr;
    sqlite3_open(fixture().sqlite_file.c_str(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, kRawText, -1, &stmt, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Row row{};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            sqlite3_bind_int(stmt, 1, key_of(i));
            if (sqlite3_step(stmt) != SQLITE_ROW)
                state.SkipWithError("step failed");
            row.k = sqlite3_column_int(stmt, 0);
            const unsigned char *text = sqlite3_column_text(stmt, 1);
            // Copies at most 20 bytes, so the last byte of name keeps the zero from Row{} and the
            // text stays terminated. The copy must come before the reset, which ends the life of
            // SQLite's text pointer.
            std::memcpy(row.name, text, static_cast<size_t>(std::min(sqlite3_column_bytes(stmt, 1), 20)));
            row.qty = static_cast<int16_t>(sqlite3_column_int(stmt, 2));
            row.price = sqlite3_column_double(stmt, 3);
            // SQLite refuses a new binding on a statement that has been stepped and not reset, so
            // the next key depends on this call.
            sqlite3_reset(stmt);
            benchmark::DoNotOptimize(row);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The statement goes first, as sqlite3_close fails while one is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Raw libpq: one prepared statement, executed per key.
void pg_ref(benchmark::State &state)
{
    if (!fixture().pg_ok) {
        state.SkipWithError("no database");
        return;
    }
    // Only the database is named; libpq takes host and port from PGHOST and PGPORT. Both arrays
    // end with a null entry.
    const char *keys[] = {"dbname", nullptr};
    const char *vals[] = {fixture().pg_database.c_str(), nullptr};
    PGconn *conn = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq wants PQfinish even for a connection that failed.
        PQfinish(conn);
        state.SkipWithError("no connection");
        return;
    }
    PQclear(PQprepare(conn, "point", "SELECT * FROM bench_s WHERE K = $1", 0, nullptr));
    PQclear(PQexec(conn, "BEGIN"));
    Row row{};
    char key[16];
    // params points at the key buffer, so rewriting its text sets the next parameter. Keys have at
    // most five digits, well within 16 bytes.
    const char *params[1] = {key};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            std::snprintf(key, sizeof key, "%d", key_of(i));
            PGresult *r = PQexecPrepared(conn, "point", 1, params, nullptr, nullptr, 0);
            // A failed execution also has no tuples, so this one test covers both an error and a
            // missing row.
            if (PQntuples(r) != 1) {
                state.SkipWithError("no row");
            } else {
                // Results were asked for in text format, hence the conversions from strings here.
                row.k = std::atoi(PQgetvalue(r, 0, 0));
                std::memcpy(row.name, PQgetvalue(r, 0, 1), static_cast<size_t>(std::min(PQgetlength(r, 0, 1), 20)));
                row.qty = static_cast<int16_t>(std::atoi(PQgetvalue(r, 0, 2)));
                row.price = std::strtod(PQgetvalue(r, 0, 3), nullptr);
            }
            PQclear(r);
            benchmark::DoNotOptimize(row);
        }
    }
    PQclear(PQexec(conn, "COMMIT"));
    PQfinish(conn);
}

void BM_SqlPointSelect(benchmark::State &state)
{
    db_point_select(state, false);
}

// The reference through platform/esql: prepare once, open / fetch / close.
void BM_SqlPointSelect_Ref(benchmark::State &state)
{
    if (!use(state, false))
        return;
    EsqlId *st = esql_lookup("bench_ref_s", ESQL_FOR_STATEMENT);
    esql_prepare(st, kRawText);
    EsqlId *cur = esql_lookup("bench_ref_c", ESQL_FOR_CURSOR);
    esql_declare(cur, st);
    EsqlDecimal key_dec{};
    EsqlVar in_var{ESQL_DECIMAL, 2560, reinterpret_cast<char *>(&key_dec), nullptr, nullptr};
    EsqlSqlda in{1, &in_var};
    EsqlDecimal k_dec{}, qty_dec{};
    Row row{};
    int16_t ind[4] = {};
    EsqlVar out_vars[4] = {
        {ESQL_DECIMAL, 2560, reinterpret_cast<char *>(&k_dec), &ind[0], nullptr},
        {ESQL_CHAR, 21, row.name, &ind[1], nullptr},
        {ESQL_DECIMAL, 1280, reinterpret_cast<char *>(&qty_dec), &ind[2], nullptr},
        {ESQL_FLOAT, 8, reinterpret_cast<char *>(&row.price), &ind[3], nullptr},
    };
    EsqlSqlda out{4, out_vars};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            // The key is converted to decimal and K and QTY back to integers inside the timed
            // loop, so that this reference also ends with a filled Row.
            esql_decimal_from_long(key_of(i), &key_dec);
            esql_open(cur, &in);
            esql_fetch(cur, &out);
            esql_decimal_to_long(&k_dec, &row.k);
            esql_decimal_to_short(&qty_dec, &row.qty);
            esql_close(cur);
            benchmark::DoNotOptimize(row);
        }
    }
    // The cursor is declared on the statement, so it is freed first. Google Benchmark may call the
    // function several times, and each call looks the two names up afresh.
    esql_free(cur);
    esql_free(st);
    if (trans_commit() != RC_OK)
        state.SkipWithError("commit failed");
}

// The same run as BM_SqlPointSelect, set here against raw SQLite instead of esql.
void BM_SqliteDbPointSelect(benchmark::State &state)
{
    db_point_select(state, false);
}
void BM_SqliteDbPointSelect_Ref(benchmark::State &state)
{
    sqlite_ref(state);
}
void BM_SqliteDbCursor(benchmark::State &state)
{
    db_cursor_select(state, false);
}
// Runs the same body as the other SQLite references; the separate name gives each benchmark a _Ref
// partner in the results.
void BM_SqliteDbCursor_Ref(benchmark::State &state)
{
    sqlite_ref(state);
}
void BM_SqliteDbDescr(benchmark::State &state)
{
    db_descr_select(state, false);
}
void BM_SqliteDbDescr_Ref(benchmark::State &state)
{
    sqlite_ref(state);
}
void BM_PgDbPointSelect(benchmark::State &state)
{
    db_point_select(state, true);
}
void BM_PgDbPointSelect_Ref(benchmark::State &state)
{
    pg_ref(state);
}
void BM_PgDbCursor(benchmark::State &state)
{
    db_cursor_select(state, true);
}
void BM_PgDbCursor_Ref(benchmark::State &state)
{
    pg_ref(state);
}
void BM_PgDbDescr(benchmark::State &state)
{
    db_descr_select(state, true);
}
void BM_PgDbDescr_Ref(benchmark::State &state)
{
    pg_ref(state);
}

} // namespace

// One iteration is 1,000 selects, so a figure in milliseconds reads directly as microseconds per
// select: 5 ms means 5 µs each.
BENCHMARK(BM_SqlPointSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlPointSelect_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDbPointSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDbPointSelect_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDbCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDbCursor_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDbDescr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDbDescr_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDbPointSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDbPointSelect_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDbCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDbCursor_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDbDescr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDbDescr_Ref)->Unit(benchmark::kMillisecond);
