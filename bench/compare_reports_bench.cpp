// bench/compare_reports_bench.cpp - the compare-BOM report of two structures
// of 100,000 links each that differ in 1% of their quantities, and the
// where-used report of an item under 10,000 parents, each against one
// WITH RECURSIVE select giving the same positions, written into the same
// work table in one transaction.
//
//   BM_CompareBOM/<engine>       BuildCompareBOM, both tables, by item
//   BM_CompareBOM_Ref/<engine>   both sides' positions in one recursive
//                                select, merged by key, the differing ones
//                                into Compare_BOM_Delta, the rest into
//                                Compare_BOM_Equal
//   BM_WhereUsed/<engine>        BuildWhereUsed, all links
//   BM_WhereUsed_Ref/<engine>    the recursive select held to one level into
//                                R15_ItemWU_T
// Counter: rows written. Engine 0 is SQLite, 1 PostgreSQL (skipped without
// PGHOST/PGPORT). Target: each builder within 1.5 times its reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "bench/bench_db.h"
#include "bench/bench_rows.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "reports/compare/cbom.h"
#include "reports/compare/item_reports.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/structure/work_rows.h"
#include "reports/work_db.h"

#ifndef VPDM_BENCH_SOURCE_DIR
#define VPDM_BENCH_SOURCE_DIR "."
#endif

namespace {

constexpr int kLinks = 100000;
constexpr int kParents = 10000;
constexpr int32_t kDate = 20250101;

bool seed(bool pg)
{
    using benchrows::generated;
    esql_begin_work();
    for (const char *t : {"ITEM", "ITEM_PS_DEF", "SRL_EFFCT_DEF", "REF_DES_DEF"})
        if (esql_execute_immediate(SCHEMA_CreateTableText(*SCHEMA_FindTable(t)).c_str()) != 0)
            return false;
    const std::string key = benchrows::item_key_expr(pg);
    bool ok = esql_execute_immediate(benchrows::generated_items(kLinks, pg).c_str()) == 0;
    for (const char *top : {"TA", "TB", "W"})
        ok = ok && esql_execute_immediate(benchrows::insert_row("ITEM", {{"ITEM_KEY", top}, {"REVISION", "A"},
                                                                         {"STATUS", "7"}, {"DATE_EFF_THRU", "21000101"}})
                                              .c_str()) == 0;
    // TB differs from TA in every hundredth quantity.
    for (const char *top : {"TA", "TB"})
        ok = ok && esql_execute_immediate(
                       generated("ITEM_PS_DEF", kLinks,
                                 {{"ZZ_ID", std::string(top) == "TA" ? "x + 1" : "x + 200001"},
                                  {"PARENT_ITEM", std::string("'") + top + "'"},
                                  {"PARENT_REVISION", "'A'"},
                                  {"CHILD_ITEM", key},
                                  {"FIND_NO", "'10'"},
                                  {"QUANTITY", std::string(top) == "TA" ? "1" : "CASE WHEN x % 100 = 0 THEN 2 ELSE 1 END"},
                                  {"DATE_EFF_FROM", "20000101"},
                                  {"DATE_EFF_THRU", "21000101"}},
                                 pg)
                       .c_str()) == 0;
    ok = ok && esql_execute_immediate(generated("ITEM_PS_DEF", kParents,
                                                {{"ZZ_ID", "x + 400001"},
                                                 {"PARENT_ITEM", key},
                                                 {"PARENT_REVISION", "'A'"},
                                                 {"CHILD_ITEM", "'W'"},
                                                 {"FIND_NO", "'20'"},
                                                 {"QUANTITY", "1"},
                                                 {"DATE_EFF_FROM", "20000101"},
                                                 {"DATE_EFF_THRU", "21000101"}},
                                                pg)
                                          .c_str()) == 0;
    for (const char *ix : {"CREATE INDEX bench_ps ON ITEM_PS_DEF (PARENT_ITEM, PARENT_REVISION)",
                           "CREATE INDEX bench_child ON ITEM_PS_DEF (CHILD_ITEM)",
                           "CREATE INDEX bench_item ON ITEM (ITEM_KEY)"})
        esql_execute_immediate(ix);
    if (!ok || esql_commit_work() != 0)
        return false;
    // The statistics a maintained database has, for the planner.
    return esql_execute_immediate("ANALYZE") == 0;
}

benchdb::Databases &databases()
{
    return benchdb::databases([](benchdb::Databases &d) {
        benchdb::start(d, "comparebench");
        benchdb::make_engines(d, "comparebench", seed);
    });
}

bool use(benchmark::State &state)
{
    databases();
    static const bool local = [] {
        const std::string report = databases().folder + "/REPORT";
        if (!rw_make_report_dbs(report, std::string(VPDM_BENCH_SOURCE_DIR) + "/data/reports"))
            return false;
        setenv("XDG_CONFIG_HOME", databases().folder.c_str(), 1);
        rw().GlobalDbPath = report + "/GlobalDB/PR_ZuvReport_DB.MDB";
        rw().LocalDbPath = report + "/LOCALDB/PR_ZuvReportLoc_DB.MDB";
        rw().IntfUserName = "bench";
        return mdlAccesDbUtil::OpenGlobalDb() && mdlAccesDbUtil::OpenLocalDb();
    }();
    if (!local) {
        state.SkipWithError("no local report database");
        return false;
    }
    if (!benchdb::use(state, state.range(0) == 1))
        return false;
    rw().ZuvConnection = true;
    return true;
}

long table_rows(const char *table)
{
    RwRows rows;
    rw().LocalDb->query(std::string("SELECT count(*) FROM ") + table, {}, &rows);
    return rows.empty() ? 0 : std::atol(rw_text(rows.rows[0][0]).c_str());
}

RwRows select(const std::string &sql, const std::vector<std::string> &values)
{
    RwRows rows;
    if (rw_zuv_query(sql, values, 0, &rows) != 0)
        std::fprintf(stderr, "recursive select: %s\n", rw_zuv_error_text().c_str());
    return rows;
}

// Both sides' positions (side, level, parent, child, find number, quantity).
std::string recursive_sides()
{
    const std::string d = std::to_string(kDate);
    const std::string in_force = " AND DATE_EFF_FROM <= " + d + " AND DATE_EFF_THRU > " + d;
    return "WITH RECURSIVE t(side, lvl, parent, child, find_no, qty) AS (SELECT CASE WHEN PARENT_ITEM = 'TA' THEN 0"
           " ELSE 1 END, 1, PARENT_ITEM, CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_ITEM IN ('TA',"
           " 'TB') AND PARENT_REVISION = 'A'" + in_force +
           " UNION ALL SELECT t.side, t.lvl + 1, l.PARENT_ITEM, l.CHILD_ITEM, l.FIND_NO, l.QUANTITY FROM t JOIN"
           " ITEM_PS_DEF l ON l.PARENT_ITEM = t.child AND l.PARENT_REVISION = 'A' AND l.DATE_EFF_FROM <= " + d +
           " AND l.DATE_EFF_THRU > " + d + " WHERE t.lvl < 255) SELECT side, lvl, parent, child, find_no, qty FROM t";
}

void BM_CompareBOM(benchmark::State &state)
{
    if (!use(state))
        return;
    for (auto _ : state) {
        CompareRequest r;
        r.LevelLimit = 255;
        r.FirstItem = {"TA", "A", ""};
        r.SecondItem = {"TB", "A", ""};
        r.FirstDate = r.SecondDate = kDate;
        r.Criteria.Quantity = true;
        benchmark::DoNotOptimize(mdlCrystalItemCBOM::BuildCompareBOM(r));
    }
    state.counters["rows"] = static_cast<double>(table_rows("Compare_BOM_Delta") + table_rows("Compare_BOM_Equal"));
}

void BM_CompareBOM_Ref(benchmark::State &state)
{
    if (!use(state))
        return;
    for (auto _ : state) {
        const RwRows rows = select(recursive_sides(), {});
        struct Sides {
            std::string child, find[2], qty[2];
            bool present[2] = {false, false};
        };
        std::map<std::string, Sides> merged;
        std::vector<std::string> order;
        for (const auto &row : rows.rows) {
            const int side = std::atoi(rw_text(row[0]).c_str());
            const std::string child = rw_trim(rw_text(row[3]));
            const std::string key = rw_text(row[1]) + "%%" + child + "%%";
            auto [it, fresh] = merged.try_emplace(key);
            if (fresh)
                order.push_back(key);
            it->second.child = child;
            it->second.find[side] = rw_trim(rw_text(row[4]));
            it->second.qty[side] = rw_trim(rw_text(row[5]));
            it->second.present[side] = true;
        }
        RwWorkDb &db = *rw().LocalDb;
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM Compare_BOM_Delta");
        rw_work_exec(db, "DELETE FROM Compare_BOM_Equal");
        const std::vector<std::string> columns = {"Level",   "A_Item_ID", "A_Find_No", "A_Quantity",
                                                  "B_Item_ID", "B_Find_No", "B_Quantity"};
        WorkTableWriter delta(db, "Compare_BOM_Delta", columns), equal(db, "Compare_BOM_Equal", columns);
        for (const std::string &key : order) {
            const Sides &s = merged[key];
            const bool same = s.present[0] && s.present[1] && std::atof(s.qty[0].c_str()) == std::atof(s.qty[1].c_str());
            (same ? equal : delta)
                .insert({{"Level", int64_t{1}}, {"A_Item_ID", s.child}, {"A_Find_No", s.find[0]},
                         {"A_Quantity", s.qty[0]}, {"B_Item_ID", s.child}, {"B_Find_No", s.find[1]},
                         {"B_Quantity", s.qty[1]}});
        }
        run.commit();
    }
    state.counters["rows"] = static_cast<double>(table_rows("Compare_BOM_Delta") + table_rows("Compare_BOM_Equal"));
}

void BM_WhereUsed(benchmark::State &state)
{
    if (!use(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(mdlCrystalItemWU::BuildWhereUsed("W", "A", 0, kDate));
    state.counters["rows"] = static_cast<double>(table_rows("R15_ItemWU_T"));
}

void BM_WhereUsed_Ref(benchmark::State &state)
{
    if (!use(state))
        return;
    const std::string sql =
        "WITH RECURSIVE u(lvl, parent, revision, find_no, qty) AS (SELECT 1, PARENT_ITEM, PARENT_REVISION, FIND_NO,"
        " QUANTITY FROM ITEM_PS_DEF WHERE CHILD_ITEM = ? UNION ALL SELECT u.lvl + 1, l.PARENT_ITEM, l.PARENT_REVISION,"
        " l.FIND_NO, l.QUANTITY FROM u JOIN ITEM_PS_DEF l ON l.CHILD_ITEM = u.parent WHERE u.lvl < 1)"
        " SELECT u.parent, u.revision, u.find_no, u.qty, ITEM.STATUS, ITEM.ITEM_NAME, ITEM.ITEM_TYPE,"
        " ITEM.SEARCH_KEY2 FROM u JOIN ITEM ON ITEM.ITEM_KEY = u.parent AND ITEM.REVISION = u.revision"
        " ORDER BY ITEM.ZZ_SYSTIME DESC";
    for (auto _ : state) {
        const RwRows rows = select(sql, {"W"});
        RwWorkDb &db = *rw().LocalDb;
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM R15_ItemWU_T");
        WorkTableWriter writer(db, "R15_ItemWU_T", {"ITEM_KEY", "REVISION", "CHILD_FIND_NO", "QUANTITY", "STATUS",
                                                    "ITEM_NAME", "MAKE_BUY", "SEARCH_KEY2"});
        for (const auto &row : rows.rows)
            writer.insert({{"ITEM_KEY", rw_text(row[0])},
                           {"REVISION", rw_text(row[1])},
                           {"CHILD_FIND_NO", rw_text(row[2])},
                           {"QUANTITY", std::atof(rw_text(row[3]).c_str())},
                           {"STATUS", rw_text(row[4])},
                           {"ITEM_NAME", rw_text(row[5])},
                           {"MAKE_BUY", std::string(rw_trim(rw_text(row[6])) == "0" ? "M" : "P")},
                           {"SEARCH_KEY2", rw_text(row[7])}});
        run.commit();
    }
    state.counters["rows"] = static_cast<double>(table_rows("R15_ItemWU_T"));
}

void engines(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"engine"});
    for (int engine : {0, 1})
        b->Args({engine});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CompareBOM)->Apply(engines);
BENCHMARK(BM_CompareBOM_Ref)->Apply(engines);
BENCHMARK(BM_WhereUsed)->Apply(engines);
BENCHMARK(BM_WhereUsed_Ref)->Apply(engines);

} // namespace
