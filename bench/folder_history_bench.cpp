// bench/folder_history_bench.cpp - the folder history of one folder revision
// holding 10,000 documents of two datasets each, document locations on,
// against the same rows read by one joined select and written raw into
// R02_FolderHist and MRI_Datasets in one transaction.
//
//   BM_FolderHistory/<engine>       BuildFolderHistory (version 3, documents)
//   BM_FolderHistory_Ref/<engine>   the joined select into the same tables
// Counters: rows written. Engine 0 is SQLite, 1 PostgreSQL (skipped without
// PGHOST/PGPORT). Not part of the test run; the target: at most 2x the
// reference on each engine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_db.h"
#include "bench/report_seed.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "reports/eo/folder_history.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/structure/mri.h"
#include "reports/structure/work_rows.h"
#include "reports/work_db.h"

#ifndef VPDM_BENCH_SOURCE_DIR
#define VPDM_BENCH_SOURCE_DIR "."
#endif

namespace {

constexpr int kDocuments = 10000;

std::string key(const char *prefix, int i)
{
    char b[24];
    std::snprintf(b, sizeof b, "%s%06d", prefix, i);
    return b;
}


// The folder, its documents and their datasets, in one transaction.
bool seed()
{
    esql_begin_work();
    for (const char *t : {"FOLDER", "FOLDER_DOC", "FOLDER_ITEM", "DOC", "DOC_DATASET", "DATASET", "AREA", "STORTREE",
                          "ITEM", "CHECK_DOC", "CHECK_ITEM"})
        if (esql_execute_immediate(SCHEMA_CreateTableText(*SCHEMA_FindTable(t)).c_str()) != 0)
            return false;
    for (const char *ix : {"CREATE INDEX bench_fd ON FOLDER_DOC (FOLDER_KEY, FOLDER_REVISION)",
                           "CREATE INDEX bench_doc ON DOC (DOC_KEY, REVISION)",
                           "CREATE INDEX bench_dd ON DOC_DATASET (DOC_KEY, REVISION)",
                           "CREATE INDEX bench_ds ON DATASET (DSET_KEY, REVISION)",
                           "CREATE INDEX bench_cd ON CHECK_DOC (DOC_KEY_TO, REVISION_TO)",
                           "CREATE INDEX bench_folder ON FOLDER (FOLDER_KEY)"})
        esql_execute_immediate(ix);
    reportseed::Inserter folders("FOLDER"), links("FOLDER_DOC"), docs("DOC"), dsets("DATASET"), doc_dsets("DOC_DATASET"),
        areas("AREA");
    if (!folders.add({{"FOLDER_KEY", "F"}, {"REVISION", "A"}, {"ZZ_SYSTIME", "2025-01-01"}, {"STATUS", "1"},
                      {"FOLDER_NAME", "Bench folder"}, {"CREATE_DATE", "20250101"}}) ||
        !areas.add({{"AREA_KEY", "W1"}, {"AREA_NAME", "/vault/w1"}}))
        return false;
    for (int i = 0; i < kDocuments; ++i) {
        const std::string d = key("D", i);
        if (!links.add({{"FOLDER_KEY", "F"}, {"FOLDER_REVISION", "A"}, {"DOC_KEY", d}, {"DOC_REVISION", "A"}}) ||
            !docs.add({{"DOC_KEY", d}, {"REVISION", "A"}, {"DOC_NAME", "Document " + d}, {"STATUS", "1"}}))
            return false;
        for (int k = 0; k < 2; ++k) {
            const std::string s = key(k == 0 ? "S" : "T", i);
            if (!dsets.add({{"DSET_KEY", s}, {"REVISION", "1"}, {"DSET_NAME", s + ".dwg"}, {"AREA_KEY", "W1"},
                            {"PAGE_NO", "1"}}) ||
                !doc_dsets.add({{"DOC_KEY", d}, {"REVISION", "A"}, {"DSET_KEY", s}, {"DSET_REVISION", "1"}}))
                return false;
        }
    }
    return esql_commit_work() == 0;
}

benchdb::Databases &databases()
{
    return benchdb::databases([](benchdb::Databases &d) {
        benchdb::start(d, "folderbench");
        benchdb::make_engines(d, "folderbench", [](bool) { return seed(); });
    });
}

bool use(benchmark::State &state)
{
    databases();
    return reportseed::use_engine(
        state, reportseed::open_report_dbs(databases().folder, std::string(VPDM_BENCH_SOURCE_DIR) + "/data/reports"));
}

void BM_FolderHistory(benchmark::State &state)
{
    if (!use(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(mdlCrystalFolder::BuildFolderHistory("F", "A", 3, 1, 1, 0));
    state.counters["rows"] = static_cast<double>(reportseed::table_rows("R02_FolderHist") + reportseed::table_rows("MRI_Datasets"));
}

void BM_FolderHistory_Ref(benchmark::State &state)
{
    if (!use(state))
        return;
    for (auto _ : state) {
        RwWorkDb &db = *rw().LocalDb;
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM R02_FolderHist");
        rw_work_exec(db, "DELETE FROM MRI_Datasets");
        RwRows rows;
        if (rw_zuv_query("SELECT FOLDER.FOLDER_KEY, FOLDER.REVISION, FOLDER.FOLDER_NAME, DOC.DOC_KEY, DOC.REVISION,"
                         " DOC.DOC_NAME, DOC.AUTHOR, DOC.STATUS, DATASET.DSET_NAME, AREA.AREA_NAME, DATASET.PAGE_NO"
                         " FROM FOLDER JOIN FOLDER_DOC ON FOLDER_DOC.FOLDER_KEY = FOLDER.FOLDER_KEY AND"
                         " FOLDER_DOC.FOLDER_REVISION = FOLDER.REVISION JOIN DOC ON DOC.DOC_KEY = FOLDER_DOC.DOC_KEY"
                         " AND DOC.REVISION = FOLDER_DOC.DOC_REVISION LEFT JOIN DOC_DATASET ON DOC_DATASET.DOC_KEY ="
                         " DOC.DOC_KEY AND DOC_DATASET.REVISION = DOC.REVISION LEFT JOIN DATASET ON DATASET.DSET_KEY ="
                         " DOC_DATASET.DSET_KEY AND DATASET.REVISION = DOC_DATASET.DSET_REVISION LEFT JOIN AREA ON"
                         " AREA.AREA_KEY = DATASET.AREA_KEY WHERE FOLDER.FOLDER_KEY = ? AND FOLDER.ZZ_SYSTIME = ?"
                         " ORDER BY DOC.DOC_KEY",
                         {"F", "2025-01-01"}, 0, &rows) != 0) {
            state.SkipWithError(rw_zuv_error_text().c_str());
            return;
        }
        WorkTableWriter hist(db, "R02_FolderHist",
                             {"FOLDER_KEY", "REVISION", "FOLDER_NAME", "DI_TYPE", "DI_KEY", "DI_REVISION",
                              "DI_DESCRIPTION", "DI_AUTHOR", "DI_STATUS_DESCR", "seq"});
        WorkTableWriter sets(db, "MRI_Datasets", kMriDatasetColumns);
        int64_t seq = 0;
        std::string last;
        for (const auto &row : rows.rows) {
            if (rw_text(row[3]) != last) {
                last = rw_text(row[3]);
                hist.insert({{"FOLDER_KEY", rw_text(row[0])}, {"REVISION", rw_text(row[1])},
                             {"FOLDER_NAME", rw_text(row[2])}, {"DI_TYPE", std::string("DOC")},
                             {"DI_KEY", rw_text(row[3])}, {"DI_REVISION", rw_text(row[4])},
                             {"DI_DESCRIPTION", rw_text(row[5])}, {"DI_AUTHOR", rw_text(row[6])},
                             {"DI_STATUS_DESCR", rw_text(row[7])}, {"seq", ++seq}});
            }
            sets.insert({{"SEQ", seq}, {"AREA_NAME", rw_text(row[9])}, {"DataSet_Name", rw_text(row[8])},
                         {"PAGE_NO", rw_text(row[10])}});
        }
        hist.insert({{"FOLDER_KEY", std::string("F")}, {"REVISION", std::string("A")}});
        run.commit();
    }
    state.counters["rows"] = static_cast<double>(reportseed::table_rows("R02_FolderHist") + reportseed::table_rows("MRI_Datasets"));
}

void engines(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"engine"});
    for (int engine : {0, 1})
        b->Args({engine});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FolderHistory)->Apply(engines);
BENCHMARK(BM_FolderHistory_Ref)->Apply(engines);

} // namespace
