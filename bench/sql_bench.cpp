// bench/sql_bench.cpp — the SQL layer of db/ against the embedded-SQL interface.
//
// A SQLite table of 20,000 rows (key, name CHAR(20), quantity, price).
// BM_SqlPointSelect: 1,000 selects of one row by key through the SQL layer
// (statement text with a marker, select list, select to buffer: the prepared
// statement is re-used within the transaction). Its reference
// BM_SqlPointSelect_Ref does the same through platform/esql directly: prepare
// once, then open / fetch / close per key with a bound decimal key.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"

namespace {

constexpr int kRows = 20000;
constexpr int kSelects = 1000;

struct Row {
    int32_t k;
    char name[21];
    int16_t qty;
    double price;
};

std::string g_folder;

bool prepare_database()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    char tmpl[] = "/tmp/sqlbench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return false;
    g_folder = tmpl;
    std::string name = "@" + g_folder + "/bench.db";
    settings_init();
    if (esql_create_database(name.c_str() + 1) != 0 || trans_connect(name.c_str()) != 1) return false;
    FSQL_exec_immediately("CREATE TABLE bench_s (K DECIMAL(10,0) NOT NULL, NAME CHAR(20) NOT NULL, "
                          "QTY DECIMAL(5,0) NOT NULL, PRICE FLOAT NOT NULL)", nullptr);
    FSQL_exec_immediately("CREATE UNIQUE INDEX bench_s_k ON bench_s (K)", nullptr);
    for (int i = 0; i < kRows; ++i) {
        char text[160];
        std::snprintf(text, sizeof text, "INSERT INTO bench_s VALUES (%d, 'ITEM-%08d', %d, %d.25)", i, i, i % 1000, i);
        if (FSQL_exec_immediately(text, nullptr) != 1) return false;
    }
    ok = trans_commit() == 1;
    return ok;
}

void BM_SqlPointSelect(benchmark::State &state)
{
    if (!prepare_database()) {
        state.SkipWithError("no database");
        return;
    }
    SelListEl sel[2] = {};
    std::strcpy(sel[0].table, "bench_s");
    std::strcpy(sel[0].column, "*");
    int32_t key = 0;
    QueryDescrEl values[2] = {};
    std::strcpy(values[0].table, "bench_s");
    std::strcpy(values[0].column, "K");
    values[0].value = &key;
    Row row{};
    for (auto _ : state) {
        for (int i = 0; i < kSelects; ++i) {
            key = (i * 7919) % kRows;
            short n = 0;
            FSQL_select_to_buffer_readonly("SELECT * FROM bench_s WHERE K = &1", sel, values, &row, &n, 0, 1);
            benchmark::DoNotOptimize(row);
        }
    }
    trans_commit();
}

void BM_SqlPointSelect_Ref(benchmark::State &state)
{
    if (!prepare_database()) {
        state.SkipWithError("no database");
        return;
    }
    EsqlId *st = esql_lookup("bench_ref_s", ESQL_FOR_STATEMENT);
    esql_prepare(st, "SELECT * FROM bench_s WHERE K = ?");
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
            esql_decimal_from_long((i * 7919) % kRows, &key_dec);
            esql_open(cur, &in);
            esql_fetch(cur, &out);
            esql_decimal_to_long(&k_dec, &row.k);
            esql_decimal_to_short(&qty_dec, &row.qty);
            esql_close(cur);
            benchmark::DoNotOptimize(row);
        }
    }
    esql_free(st);
    esql_commit_work();
    esql_begin_work();
}

}  // namespace

BENCHMARK(BM_SqlPointSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlPointSelect_Ref)->Unit(benchmark::kMillisecond);
