// bench/part_list_bench.cpp - the parts-list builder against the same rows
// read raw and written into the work tables in one transaction.
//
// A parent item P/1 with 5,000 children of four reference designators each,
// on each engine. BM_BuildPartList/<engine>: BuildPartList with link option
// 1 (designators and their lines) and the designator-sorted stored query
// (sort 3). Its _Ref reads the link, item and designator rows by three
// selects through esql and writes R01_ItemPartList and
// R01_ItemPartListRefDes by prepared inserts in one transaction. Target: at
// most 3x. The PostgreSQL runs need PGHOST/PGPORT and are skipped without them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/rw_bench_db.h"
#include "platform/esql/esql.h"
#include "reports/items/part_list.h"
#include "reports/items/part_list_queries.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

namespace {

// Both counts steer the generated data, and kChildren also sets the items figure of the two
// benchmarks, so their rates compare directly. 5000 children with 4 designators each make 5000
// links, 5001 items with the parent, and 20000 designator rows.
constexpr int kChildren = 5000;
constexpr int kDesignators = 4;

// Creates the database and loads it under one transaction. The result is 0, the SQL status of the
// checked step that failed, or the result of the commit. It has the form of a callback because use
// hands it to rwbench::databases.
int32_t fill(const std::string &name)
{
    if (esql_create_database(name.c_str()) != 0 || esql_connect(name.c_str()) != 0)
        return esql_status();
    // The tables, the indexes and some 30000 inserts share this transaction, so the load does not
    // pay for a commit per row.
    esql_begin_work();
    esql_execute_immediate("CREATE TABLE ITEM (ITEM_KEY CHAR(38), REVISION CHAR(6), ZZ_SYSTIME CHAR(15), STATUS "
                           "DECIMAL(5,0), ITEM_NAME CHAR(60), ITEM_TYPE DECIMAL(5,0), UNIT_OF_MEASURE DECIMAL(5,0), "
                           "DATE_EFF_FROM DECIMAL(10,0), DATE_EFF_THRU DECIMAL(10,0), SEARCH_KEY1 CHAR(30), "
                           "SEARCH_KEY2 CHAR(30))");
    esql_execute_immediate("CREATE TABLE ITEM_PS_DEF (PARENT_ITEM CHAR(38), PARENT_REVISION CHAR(6), CHILD_ITEM "
                           "CHAR(38), FIND_NO CHAR(4), QUANTITY FLOAT, DISPOSITION CHAR(255), DATE_EFF_FROM "
                           "DECIMAL(10,0), DATE_EFF_THRU DECIMAL(10,0))");
    esql_execute_immediate("CREATE TABLE REF_DES_DEF (PARENT_ITEM CHAR(38), PARENT_REVISION CHAR(6), CHILD_ITEM "
                           "CHAR(38), FIND_NO CHAR(4), DESIGNATION_KEY CHAR(16), DESIGNATION_SIDE DECIMAL(5,0), "
                           "QUANTITY FLOAT)");
    // The indexes follow the lookups: items by key and revision, links and designators by their
    // parent. The reference's selects filter on exactly those parent columns.
    esql_execute_immediate("CREATE INDEX ITEM_IDX ON ITEM (ITEM_KEY, REVISION)");
    esql_execute_immediate("CREATE INDEX PS_IDX ON ITEM_PS_DEF (PARENT_ITEM, PARENT_REVISION)");
    esql_execute_immediate("CREATE INDEX RD_IDX ON REF_DES_DEF (PARENT_ITEM, PARENT_REVISION)");
    esql_execute_immediate("INSERT INTO ITEM VALUES ('P', '1', '200101010000', 7, 'Parent', 0, 1, 20000101, "
                           "2147483647, 'SK', 'SK2')");
    EsqlId *item = esql_lookup("fill_item", ESQL_FOR_STATEMENT);
    EsqlId *link = esql_lookup("fill_link", ESQL_FOR_STATEMENT);
    EsqlId *des = esql_lookup("fill_des", ESQL_FOR_STATEMENT);
    // Each insert is prepared once and executed thousands of times. Parent key and revision are
    // literals, so only the values that change from child to child are parameters.
    esql_prepare(item, "INSERT INTO ITEM VALUES (?, '1', '200101010000', 7, ?, 1, 1, 20000101, 2147483647, 'SK', 'SK2')");
    esql_prepare(link, "INSERT INTO ITEM_PS_DEF VALUES ('P', '1', ?, ?, 2, ' ', 20000101, 2147483647)");
    esql_prepare(des, "INSERT INTO REF_DES_DEF VALUES ('P', '1', ?, ?, ?, 1, 1)");
    // Each buffer is one byte longer than its CHAR column (38, 60, 4 and 16) to leave room for the
    // terminating zero.
    char key[39], text[61], find[5], designator[17];
    // The descriptors hold the addresses of the buffers, so every execute picks up what snprintf
    // wrote last and nothing is bound again. All three share key, which is what ties an item, its
    // link and its designators to the same child.
    EsqlVar item_vars[2] = {{ESQL_CHAR, 39, key, nullptr, nullptr}, {ESQL_CHAR, 61, text, nullptr, nullptr}};
    EsqlVar link_vars[2] = {{ESQL_CHAR, 39, key, nullptr, nullptr}, {ESQL_CHAR, 5, find, nullptr, nullptr}};
    EsqlVar des_vars[3] = {{ESQL_CHAR, 39, key, nullptr, nullptr},
                           {ESQL_CHAR, 5, find, nullptr, nullptr},
                           {ESQL_CHAR, 17, designator, nullptr, nullptr}};
    EsqlSqlda item_in{2, item_vars}, link_in{2, link_vars}, des_in{3, des_vars};
    // Not reset per child, so a designator is unique within the parent: child 0 gets R1 to R4,
    // child 1 gets R5 to R8, and the last one is R20000.
    int designator_no = 0;
    for (int i = 0; i < kChildren; ++i) {
        std::snprintf(key, sizeof key, "C%05d", i);
        std::snprintf(text, sizeof text, "Child %05d", i);
        // The modulo keeps the number within the four characters of FIND_NO. With 5000 children it
        // runs from 0 to 4999 and does not wrap; from 10001 children on, numbers would repeat.
        std::snprintf(find, sizeof find, "%d", i % 10000);
        if (esql_execute(item, &item_in, nullptr) != 0 || esql_execute(link, &link_in, nullptr) != 0)
            return esql_status();
        for (int d = 0; d < kDesignators; ++d) {
            std::snprintf(designator, sizeof designator, "R%d", ++designator_no);
            if (esql_execute(des, &des_in, nullptr) != 0)
                return esql_status();
        }
    }
    esql_free(item);
    esql_free(link);
    esql_free(des);
    const int32_t rc = esql_commit_work();
    esql_disconnect();
    return rc;
}

// The databases and the user's local report database.
bool use(benchmark::State &state, bool pg)
{
    // fill supplies the product data, while the lambda prepares the report side in the folder it
    // is given. It returns false when the report databases cannot be made or one of the two cannot
    // be opened.
    rwbench::databases("plbench", fill, [](const std::string &folder) {
        const std::string report = folder + "/REPORT";
        if (!rw_make_report_dbs(report, std::string(VPDM_BENCH_SOURCE_DIR) + "/data/reports"))
            return false;
        rw().GlobalDbPath = report + "/GlobalDB/PR_ZuvReport_DB.MDB";
        rw().LocalDbPath = report + "/LOCALDB/PR_ZuvReportLoc_DB.MDB";
        rw().IntfUserName = "bench";
        rw().ProjectData.ProjDataLoaded = true; // no project effectivity
        rw().ProjectData.EffectMode = -1;
        // The local database is tried only after the global one has opened. Both paths must be set
        // before this line.
        return mdlAccesDbUtil::OpenGlobalDb() && mdlAccesDbUtil::OpenLocalDb();
    });
    return rwbench::use(state, pg);
}

// Fetches every row of a select of text columns.
void raw_rows(const char *sql, int columns, const std::function<void(char (*)[64])> &each)
{
    EsqlId *st = esql_lookup("ref_st", ESQL_FOR_STATEMENT);
    esql_prepare(st, sql);
    EsqlId *cur = esql_lookup("ref_cur", ESQL_FOR_CURSOR);
    esql_declare(cur, st);
    esql_open(cur, nullptr);
    // At most 8 columns of 63 characters fit, so columns must not exceed 8. Every fetch overwrites
    // the same buffers, so a callback has to copy whatever it wants to keep.
    char buffers[8][64];
    std::vector<EsqlVar> vars;
    // Numbers are fetched as text too, which lets one routine serve selects with different column
    // types.
    for (int c = 0; c < columns; ++c)
        vars.push_back(EsqlVar{ESQL_CHAR, 64, buffers[c], nullptr, nullptr});
    EsqlSqlda out{static_cast<int16_t>(columns), vars.data(), false};
    while (esql_fetch(cur, &out) == 0)
        each(buffers);
    esql_close(cur);
    esql_free(st);
}

void BM_BuildPartList(benchmark::State &state)
{
    // The argument comes from the registrations at the end: 0 is SQLite, 1 is PostgreSQL. When use
    // fails, the function returns before its timing loop.
    if (!use(state, state.range(0) == 1))
        return;
    mdlCrystalItem::PartListArgs a;
    a.ObjectKey = "P";
    a.ObjectRevision = "1";
    a.LinkOption = 1;
    a.MasterDocType = -1;
    a.WithEffectivity = 1;
    a.WithSearchKey1 = 1;
    for (auto _ : state) {
        // The stored queries are set only after a successful build, and both steps are inside the
        // measured time.
        const bool ok = mdlCrystalItem::BuildPartList(a) && mdlCrystalItem::SetPartListQueries(3, 1);
        if (!ok)
            state.SkipWithError("build failed");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
}

void BM_BuildPartList_Ref(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    // The reference writes into the local database that use has opened for the builder, so that
    // call has to come first.
    sqlite3 *db = rw().LocalDb->handle();
    for (auto _ : state) {
        // Emptying the tables inside the transaction gives every iteration the same starting
        // point; otherwise the rows would pile up from one run to the next.
        sqlite3_exec(db, "BEGIN; DELETE FROM R01_ItemPartList; DELETE FROM R01_ItemPartListRefDes;", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt *line = nullptr, *des = nullptr;
        // The five parameters follow the column order of the joined select below: key, revision,
        // find number, quantity, name. Changing one list means changing the other.
        sqlite3_prepare_v2(db, "INSERT INTO R01_ItemPartList (PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, REVISION,"
                               " FIND_NO, QUANTITY, ITEM_NAME) VALUES ('P', '1', ?, ?, ?, ?, ?)",
                           -1, &line, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO R01_ItemPartListRefDes (PARENT_ITEM, PARENT_REVISION, CHILD_ITEM,"
                               " FIND_NO, DESIGNATION_KEY) VALUES ('P', '1', ?, ?, ?)",
                           -1, &des, nullptr);
        std::vector<std::string> links;
        raw_rows("SELECT CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_ITEM = 'P' AND"
                 " PARENT_REVISION = '1'",
                 3, [&links](char (*b)[64]) { links.push_back(b[0]); });
        // The inner join gives one line per link and matching item revision. Each generated child
        // has a single revision, so 5000 links give 5000 lines.
        raw_rows("SELECT ITEM.ITEM_KEY, ITEM.REVISION, ITEM_PS_DEF.FIND_NO, ITEM_PS_DEF.QUANTITY, ITEM.ITEM_NAME FROM"
                 " ITEM_PS_DEF, ITEM WHERE ITEM_PS_DEF.CHILD_ITEM = ITEM.ITEM_KEY AND ITEM_PS_DEF.PARENT_ITEM = 'P'"
                 " AND ITEM_PS_DEF.PARENT_REVISION = '1'",
                 5, [line](char (*b)[64]) {
                     // SQLite counts parameters from 1 and the buffers count from 0, so parameter
                     // 4, the quantity, takes b[3]. SQLITE_TRANSIENT makes SQLite copy the text.
                     for (int c = 0; c < 5; ++c)
                         sqlite3_bind_text(line, c + 1, b[c], -1, SQLITE_TRANSIENT);
                     sqlite3_step(line);
                     // A stepped statement must be reset before it can be bound and run for the
                     // next row.
                     sqlite3_reset(line);
                 });
        raw_rows("SELECT CHILD_ITEM, FIND_NO, DESIGNATION_KEY FROM REF_DES_DEF WHERE PARENT_ITEM = 'P' AND"
                 " PARENT_REVISION = '1'",
                 3, [des](char (*b)[64]) {
                     for (int c = 0; c < 3; ++c)
                         sqlite3_bind_text(des, c + 1, b[c], -1, SQLITE_TRANSIENT);
                     sqlite3_step(des);
                     sqlite3_reset(des);
                 });
        // The statements live for one iteration, so preparing and finalizing them is part of the
        // measured time.
        sqlite3_finalize(line);
        sqlite3_finalize(des);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(links.size());
    }
    // Counts children, not rows written: an iteration counts as 5000 items although it also writes
    // 20000 designator rows.
    state.SetItemsProcessed(state.iterations() * kChildren);
}

} // namespace

// ArgName labels the argument in the output, as in BM_BuildPartList/pg:0 and
// BM_BuildPartList/pg:1.
BENCHMARK(BM_BuildPartList)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPartList_Ref)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
