// bench/clsel_bench.cpp — the ordered select over a class and its subclasses.
//
// A SQLite database with the schema's metadata tables and a class BI_ITEM
// with two subclasses, 4,000 rows in each of the three tables.
// BM_ClassSelectOrdered: OpenCursor / ExecFetch of every row ordered by
// number, which runs one select per table and merges their work files.
// Its reference BM_ClassSelectOrdered_Ref reads the same rows in the same
// order with one UNION ALL select sorted by the engine, through the SQL layer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_at_end.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/clsel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "platform/esql/esql.h"

namespace {

constexpr int kRowsPerTable = 4000;
const char *const kTables[] = {"BI_ITEM", "BI_PART", "BI_TOOL"};

bool exec(const std::string &text)
{
    return esql_execute_immediate(text.c_str()) == 0;
}

bool prepare_database()
{
    // Both benchmarks call this, but the work is done once per process. done is set before the
    // first step that can fail, so after a failure the second benchmark gets false at once instead
    // of trying again.
    static bool done = false, ok = false;
    if (done)
        return ok;
    done = true;
    char tmpl[] = "/tmp/clselbench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        return false;
    // Static, so that the lambda below can use the folder without capturing it and after this
    // function has returned.
    static const std::string folder = tmpl;
    benchworld::at_end([] {
        (void)trans_disconnect();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    setenv("VPDM_WRK_DIR", folder.c_str(), 1);
    // The connection takes the name with the leading "@", while the create call takes the bare
    // path, hence the + 1.
    std::string name = "@" + folder + "/bench.db";
    settings_init();
    if (esql_create_database(name.c_str() + 1) != 0 || trans_connect(name.c_str()) != RC_OK)
        return false;
    if (SCHEMA_CreateAll(1) != RC_OK)
        return false;
    // From here ok carries the outcome of every step: after the first failure the remaining
    // statements are passed over and false is returned.
    ok = exec("INSERT INTO ZZ_CLASS_HRC VALUES ('BI_ITEM', 'BI_PART')") &&
        exec("INSERT INTO ZZ_CLASS_HRC VALUES ('BI_ITEM', 'BI_TOOL')");
    for (const char *t : kTables) {
        ok = ok && exec(std::string("INSERT INTO ZZ_CLASS_CTLG VALUES ('") + t + "', '', 0, 0)");
        ok = ok &&
            exec(std::string("INSERT INTO ZZ_CLASS_ATTR VALUES ('") + t +
                 "', 'ITEM_NO', ' ', ' ', 0, 0, 1, 20, 0, ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 1, 0)");
        ok = ok &&
            exec(std::string("INSERT INTO ZZ_CLASS_ATTR VALUES ('") + t +
                 "', 'QTY', ' ', ' ', 0, 0, 6, 4, 0, ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 2, 0)");
        ok = ok &&
            exec(std::string("CREATE TABLE ") + t +
                 " (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_NO CHAR(20) NOT NULL, "
                 "QTY DECIMAL(10,0) NOT NULL)");
    }
    // One counter runs through all three tables, so ZZ_ID goes from 1 to 12000 without repeating
    // between them.
    int id = 0;
    for (int t = 0; ok && t < 3; ++t)
        for (int i = 0; ok && i < kRowsPerTable; ++i) {
            char text[160];
            // i * 3 + t is different for each row (0 to 11999), and multiplying by 7919 modulo the
            // prime 1000003 keeps the numbers different while scattering them: i = 50 in BI_ITEM
            // gives 150 * 7919 % 1000003 = 187847, stored as N-00187847. The tables' numbers
            // therefore interleave, and with no ties the order is unique. Eight padded digits make
            // text order equal number order.
            std::snprintf(text, sizeof text, "INSERT INTO %s VALUES (%d, 1, 'N-%08d', %d)", kTables[t], ++id,
                          (i * 3 + t) * 7919 % 1000003, i);
            ok = exec(text);
        }
    // The rows went in through esql_execute_immediate, so the transaction state is set by hand
    // before the commit.
    FSQL_SetTransState(TRANS_CHANGES);
    ok = ok && trans_commit() == RC_OK;
    return ok;
}

void BM_ClassSelectOrdered(benchmark::State &state)
{
    if (!prepare_database()) {
        state.SkipWithError("no database");
        return;
    }
    MDscEl *classes = nullptr;
    (void)MDscAddEl(&classes, 1, "I", KDT_STR_TYPE, 32, 0, "BI_ITEM");
    MDscEl *dest = nullptr;
    (void)MDscAddEl(&dest, 1, "ITEM_NO", KDT_STR_TYPE, 20, 0, nullptr);
    (void)MDscAddEl(&dest, 1, "QTY", KDT_LONG_TYPE, 4, 0, nullptr);
    for (auto _ : state) {
        // Two elements are named and the third stays zeroed, so selecting a further column also
        // means enlarging the array.
        SelListEl sel[3] = {};
        sql_list_name(sel[0], "I", "ITEM_NO");
        sql_list_name(sel[1], "I", "QTY");
        DynSelect *ds = nullptr;
        int rows = 0;
        if (OpenCursor("SELECT I.ITEM_NO, I.QTY FROM &I I ORDER BY I.ITEM_NO", sel, nullptr, classes, 1, OPEN_FLEXIBLE,
                       &ds) == RC_OK) {
            // Any result other than RC_OK ends the loop, an error as well as the end of the rows;
            // the count below tells them apart.
            while (ExecFetch(dest, 0, 1, nullptr, &ds) == RC_OK)
                ++rows;
            ExecCloseCursor(&ds);
        }
        // 12000 rows are expected. A cursor that did not open leaves rows at 0 and is caught here
        // too.
        if (rows != 3 * kRowsPerTable)
            state.SkipWithError("wrong row count");
        // The commit is inside the timed loop in both benchmarks, so the two sides carry the same
        // cost.
        if (trans_commit() != RC_OK)
            state.SkipWithError("commit failed");
    }
    MDscFree(dest, 1);
    MDscFree(classes, 1);
}
BENCHMARK(BM_ClassSelectOrdered)->Unit(benchmark::kMillisecond);

void BM_ClassSelectOrdered_Ref(benchmark::State &state)
{
    if (!prepare_database()) {
        state.SkipWithError("no database");
        return;
    }
    // The fetch gets only the address of this struct, so its fields follow the select list; no has
    // room for the 20 characters and a terminator.
    struct Row {
        char no[21];
        int32_t qty;
    } row{};
    for (auto _ : state) {
        SelListEl sel[3] = {};
        sql_list_name(sel[0], "BI_ITEM", "ITEM_NO");
        sql_list_name(sel[1], "BI_ITEM", "QTY");
        SqlCursor *cursor = nullptr;
        int rows = 0;
        // ORDER BY 1 applies to the whole union, not to its last select, and sorts by ITEM_NO.
        if (open_cursor_flexible("SELECT ITEM_NO, QTY FROM BI_ITEM UNION ALL SELECT ITEM_NO, QTY FROM BI_PART "
                                 "UNION ALL SELECT ITEM_NO, QTY FROM BI_TOOL ORDER BY 1",
                                 sel, nullptr, 1, &cursor) == RC_OK) {
            while (exec_fetch(&row, 0, cursor) == RC_OK)
                ++rows;
            close_cursor(&cursor);
        }
        // The fetched values are not used otherwise; this keeps the compiler from treating the row
        // as dead.
        benchmark::DoNotOptimize(row);
        if (rows != 3 * kRowsPerTable)
            state.SkipWithError("wrong row count");
        if (trans_commit() != RC_OK)
            state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_ClassSelectOrdered_Ref)->Unit(benchmark::kMillisecond);

} // namespace
