// bench/esql_bench.cpp — the embedded-SQL interface against the raw engines.
//
// A table of 100,000 rows (key, name CHAR(20), quantity, price) on each
// engine. BM_<Engine>PointSelect: 10,000 selects of one row by key (through
// esql: prepare once, then open / fetch / close per key). BM_<Engine>FetchAll:
// one cursor over all rows. Each has its reference "_Ref" doing the same work
// with raw sqlite3 or libpq calls. The PostgreSQL pair needs PGHOST/PGPORT
// (scripts/bench.sh starts a private cluster) and is skipped without them.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/esql/esql.h"

namespace {

// Also the modulus of the key sequence in the point selects, so every key asked for exists.
constexpr int kRows = 100000;
constexpr int kSelects = 10000;

// One PostgreSQL database has two spellings here: pg_name, "database@host", for esql, and
// pg_database, the bare name, for libpq.
struct Fixture {
    std::string sqlite_name;
    std::string pg_name; // empty without a server
    std::string pg_database;
    std::string folder;
    // Set only after a complete fill; the PostgreSQL benchmarks skip themselves while it is false.
    bool pg_ok = false;
};

// Creates the database and loads bench_t in one transaction, through esql on either engine, so
// both hold the same rows. Returns 0 or the status of the step that failed.
int32_t fill(const std::string &name)
{
    if (esql_create_database(name.c_str()) != 0)
        return esql_status();
    if (esql_connect(name.c_str()) != 0)
        return esql_status();
    esql_begin_work();
    esql_execute_immediate("CREATE TABLE bench_t (k DECIMAL(10,0) NOT NULL, name CHAR(20) NOT NULL, "
                           "qty DECIMAL(5,0) NOT NULL, price FLOAT NOT NULL)");
    esql_execute_immediate("CREATE UNIQUE INDEX bench_k ON bench_t (k)");
    EsqlId *st = esql_lookup("fill", ESQL_FOR_STATEMENT);
    esql_prepare(st, "INSERT INTO bench_t VALUES (?, ?, ?, ?)");
    int32_t key = 0;
    int16_t qty = 0;
    double price = 0;
    char name_text[21];
    // The descriptors hold addresses, not values. Each execute therefore reads what the four
    // variables contain at that moment, and the loop has to assign them first.
    EsqlVar vars[4];
    vars[0] = {ESQL_INT, 4, reinterpret_cast<char *>(&key), nullptr, nullptr};
    // 21 is the 20 characters of the column plus the terminator.
    vars[1] = {ESQL_CHAR, 21, name_text, nullptr, nullptr};
    vars[2] = {ESQL_SMINT, 2, reinterpret_cast<char *>(&qty), nullptr, nullptr};
    vars[3] = {ESQL_FLOAT, 8, reinterpret_cast<char *>(&price), nullptr, nullptr};
    EsqlSqlda in{4, vars};
    for (int i = 0; i < kRows; ++i) {
        key = i;
        // The remainder keeps the quantity within both int16_t and DECIMAL(5,0): row 12345 gets
        // 345. Its price is 3086.25; quarters are exact in binary, so no rounding enters.
        qty = static_cast<int16_t>(i % 1000);
        price = i * 0.25;
        std::snprintf(name_text, sizeof name_text, "ITEM-%08d", i);
        if (esql_execute(st, &in, nullptr) != 0)
            return esql_status();
    }
    esql_free(st);
    // The commit's status is kept in rc, so that the disconnect that follows cannot replace it.
    int32_t rc = esql_commit_work();
    esql_disconnect();
    return rc;
}

Fixture &fixture()
{
    // Built on the first call and shared by all the benchmarks, so the tables are filled once per
    // process and not within a timing loop.
    static Fixture f = [] {
        Fixture x;
        // mkdtemp writes the generated name back into this buffer, so it must be an array and not
        // a string literal.
        char pattern[] = "/tmp/vpdm-bench.XXXXXX";
        x.folder = mkdtemp(pattern) ? pattern : "/tmp";
        x.sqlite_name = x.folder + "/bench.db";
        if (fill(x.sqlite_name) != 0)
            std::fprintf(stderr, "sqlite fill failed: %s\n", esql_ca()->sqlerrm);
        // Either variable alone is taken as a sign that a server is there.
        if (std::getenv("PGPORT") || std::getenv("PGHOST")) {
            // The process id keeps runs going on at the same time out of each other's database.
            x.pg_database = "vpdm_bench_" + std::to_string(getpid());
            const char *host = std::getenv("PGHOST");
            // With only PGPORT set the host part is empty and the name ends in '@', as in
            // "vpdm_bench_123@".
            x.pg_name = x.pg_database + "@" + (host ? host : "");
            x.pg_ok = fill(x.pg_name) == 0;
            if (!x.pg_ok)
                std::fprintf(stderr, "pg fill failed: %s\n", esql_ca()->sqlerrm);
        }
        return x;
    }();
    // Registered once the fixture is made, so that it runs before the
    // fixture is destroyed; the shared /tmp fallback is never removed.
    static const bool cleanup = [] {
        std::atexit([] {
            // By now the object exists, so this call returns it and builds nothing.
            Fixture &fx = fixture();
            if (fx.pg_ok)
                esql_drop_database(fx.pg_name.c_str());
            // With an error code remove_all reports a failure instead of throwing, which must not
            // happen in an exit handler.
            std::error_code ec;
            if (fx.folder != "/tmp")
                std::filesystem::remove_all(fx.folder, ec);
        });
        return true;
    }();
    (void)cleanup;
    return f;
}

// The output row of both benchmarks: key, name, quantity, price. Through the
// interface the integers travel as decimals and are converted afterwards, as
// the SQL layer above does it.
struct Row {
    int32_t key = 0;
    // One byte longer than the column and zeroed. The raw readers copy at most 20 bytes, so the
    // last byte stays zero and the text is always terminated.
    char name[21] = {};
    int16_t qty = 0;
    double price = 0;
    EsqlDecimal key_dec{}, qty_dec{};
    int16_t ind[4] = {};
    // These descriptors point at members of the same object, and area points at them. A copied Row
    // would still write into the first one, so use it where it was constructed.
    EsqlVar vars[4];
    EsqlSqlda area{4, vars};
    Row()
    {
        vars[0] = {ESQL_DECIMAL, 2560, reinterpret_cast<char *>(&key_dec), &ind[0], nullptr};
        vars[1] = {ESQL_CHAR, 21, name, &ind[1], nullptr};
        vars[2] = {ESQL_DECIMAL, 1280, reinterpret_cast<char *>(&qty_dec), &ind[2], nullptr};
        vars[3] = {ESQL_FLOAT, 8, reinterpret_cast<char *>(&price), &ind[3], nullptr};
    }
    // Reads one row and converts the two decimals, so the conversion is part of the measured cost.
    // End of data and an error both give false; callers tell them apart by what they expected to
    // find.
    bool fetch(EsqlId *cursor)
    {
        if (esql_fetch(cursor, &area) != 0)
            return false;
        esql_decimal_to_long(&key_dec, &key);
        esql_decimal_to_short(&qty_dec, &qty);
        return true;
    }
};

// An empty name is how a caller says that there is no server; the benchmark is then skipped.
void layer_point_select(benchmark::State &state, const std::string &name)
{
    if (name.empty() || esql_connect(name.c_str()) != 0) {
        state.SkipWithError("no database");
        return;
    }
    esql_begin_work();
    EsqlId *st = esql_lookup("point", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("point_c", ESQL_FOR_CURSOR);
    esql_prepare(st, "SELECT k, name, qty, price FROM bench_t WHERE k = ?");
    // Prepare and declare happen once, outside the loop; the timed part is open, fetch and close
    // for each key.
    esql_declare(cu, st);
    EsqlDecimal key{};
    // Bound by address, like the variables in fill(): the loop changes key and the next open picks
    // it up.
    EsqlVar in_var{ESQL_DECIMAL, 2560, reinterpret_cast<char *>(&key), nullptr, nullptr};
    EsqlSqlda in{1, &in_var};
    Row row;
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            // Spreads the keys over the table instead of reading neighbours: i = 1 asks for 7919,
            // i = 13 for 102947 % 100000 = 2947. 7919 has no factor in common with 100,000, so the
            // 10,000 keys are all different. The largest product, 9999 * 7919 = 79,182,081, fits
            // an int.
            esql_decimal_from_long((i * 7919) % kRows, &key);
            esql_open(cu, &in);
            if (!row.fetch(cu))
                state.SkipWithError("fetch failed");
            // The cursor is closed before the next key, since every open supplies a new parameter.
            esql_close(cu);
            // Makes the compiler treat the result as used.
            benchmark::DoNotOptimize(row.qty);
        }
    }
    // The cursor is declared on the statement, so it goes first.
    esql_free(cu);
    esql_free(st);
    esql_commit_work();
    esql_disconnect();
}

// One iteration is a whole scan, with the cursor opened and closed inside the measured time.
void layer_fetch_all(benchmark::State &state, const std::string &name)
{
    if (name.empty() || esql_connect(name.c_str()) != 0) {
        state.SkipWithError("no database");
        return;
    }
    esql_begin_work();
    EsqlId *st = esql_lookup("all", ESQL_FOR_STATEMENT);
    EsqlId *cu = esql_lookup("all_c", ESQL_FOR_CURSOR);
    esql_prepare(st, "SELECT k, name, qty, price FROM bench_t");
    esql_declare(cu, st);
    Row row;
    for (auto _ : state) {
        esql_open(cu, nullptr);
        int n = 0;
        while (row.fetch(cu))
            ++n;
        esql_close(cu);
        // fetch() does not separate an error from the end, so a scan cut short shows up here as a
        // count below 100,000.
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
    esql_free(cu);
    esql_free(st);
    esql_commit_work();
    esql_disconnect();
}

// Raw SQLite: what the layer does for a row, without the layer.
void sqlite_row(sqlite3_stmt *stmt, Row *row)
{
    row->key = sqlite3_column_int(stmt, 0);
    // The text is asked for before its size, because the size refers to the converted text. The
    // pointer is good only until the next step or reset, hence the copy.
    const unsigned char *text = sqlite3_column_text(stmt, 1);
    int size = sqlite3_column_bytes(stmt, 1);
    std::memcpy(row->name, text, static_cast<size_t>(std::min(size, 20)));
    row->qty = static_cast<int16_t>(sqlite3_column_int(stmt, 2));
    row->price = sqlite3_column_double(stmt, 3);
}

void BM_SqlitePointSelect(benchmark::State &state)
{
    layer_point_select(state, fixture().sqlite_name);
}
void BM_SqlitePointSelect_Ref(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    // The reference opens a connection of its own, apart from the one esql uses.
    sqlite3_open(fixture().sqlite_name.c_str(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT k, name, qty, price FROM bench_t WHERE k = ?", -1, &stmt, nullptr);
    // One transaction around all the selects, as the esql side has; otherwise SQLite would take
    // and release its read lock for every key.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Row row;
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            // The same key sequence as in layer_point_select(), so both sides read the same rows
            // in the same order.
            sqlite3_bind_int(stmt, 1, (i * 7919) % kRows);
            if (sqlite3_step(stmt) != SQLITE_ROW)
                state.SkipWithError("step failed");
            sqlite_row(stmt, &row);
            // Rewinds the statement and makes it ready for the next binding; the row has already
            // been copied out.
            sqlite3_reset(stmt);
            benchmark::DoNotOptimize(row.qty);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_SqliteFetchAll(benchmark::State &state)
{
    layer_fetch_all(state, fixture().sqlite_name);
}
void BM_SqliteFetchAll_Ref(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open(fixture().sqlite_name.c_str(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT k, name, qty, price FROM bench_t", -1, &stmt, nullptr);
    Row row;
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sqlite_row(stmt, &row);
            ++n;
        }
        // After the last row the reset lets the next iteration run the scan from the start.
        sqlite3_reset(stmt);
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Returns an open connection that the caller must finish, or null when the fill did not succeed or
// the connection fails. A refused connection object is released here.
PGconn *pg_raw()
{
    if (!fixture().pg_ok)
        return nullptr;
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {fixture().pg_database.c_str(), nullptr};
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

// libpq delivers the values as text here, so the numbers are parsed; this is the counterpart of
// the decimal conversion in Row::fetch().
void pg_row(const PGresult *r, int i, Row *row)
{
    row->key = std::atoi(PQgetvalue(r, i, 0));
    std::memcpy(row->name, PQgetvalue(r, i, 1), std::min(PQgetlength(r, i, 1), 20));
    row->qty = static_cast<int16_t>(std::atoi(PQgetvalue(r, i, 2)));
    row->price = std::strtod(PQgetvalue(r, i, 3), nullptr);
}

void BM_PgPointSelect(benchmark::State &state)
{
    // Without a filled database the empty name makes the shared function skip the run.
    layer_point_select(state, fixture().pg_ok ? fixture().pg_name : "");
}
void BM_PgPointSelect_Ref(benchmark::State &state)
{
    PGconn *conn = pg_raw();
    if (!conn) {
        state.SkipWithError("no database");
        return;
    }
    PQclear(PQprepare(conn, "point", "SELECT k, name, qty, price FROM bench_t WHERE k = $1", 0, nullptr));
    PQclear(PQexec(conn, "BEGIN"));
    Row row;
    char key[16];
    // Points at the buffer, so printing the next key into it is enough to change the parameter.
    // Sixteen bytes are ample for keys of at most five digits.
    const char *values[1] = {key};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            std::snprintf(key, sizeof key, "%d", (i * 7919) % kRows);
            PGresult *r = PQexecPrepared(conn, "point", 1, values, nullptr, nullptr, 0);
            if (PQntuples(r) != 1)
                state.SkipWithError("no row");
            else
                pg_row(r, 0, &row);
            // Every result is a separate allocation by libpq and is released once its row has been
            // copied.
            PQclear(r);
            benchmark::DoNotOptimize(row.qty);
        }
    }
    PQclear(PQexec(conn, "COMMIT"));
    PQfinish(conn);
}

void BM_PgFetchAll(benchmark::State &state)
{
    layer_fetch_all(state, fixture().pg_ok ? fixture().pg_name : "");
}
void BM_PgFetchAll_Ref(benchmark::State &state)
{
    PGconn *conn = pg_raw();
    if (!conn) {
        state.SkipWithError("no database");
        return;
    }
    PQclear(PQprepare(conn, "all", "SELECT k, name, qty, price FROM bench_t", 0, nullptr));
    Row row;
    for (auto _ : state) {
        // The whole result is in client memory when this call returns, so the loop below measures
        // parsing and copying alone, while the iteration covers both.
        PGresult *r = PQexecPrepared(conn, "all", 0, nullptr, nullptr, nullptr, 0);
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i)
            pg_row(r, i, &row);
        PQclear(r);
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
    PQfinish(conn);
}

} // namespace

// No iteration count is given, so the library chooses one for each benchmark.
BENCHMARK(BM_SqlitePointSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlitePointSelect_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFetchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFetchAll_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgPointSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgPointSelect_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgFetchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgFetchAll_Ref)->Unit(benchmark::kMillisecond);
