// bench/structure_reports_bench.cpp - the indented and the summarised BOM of
// a top item against one WITH RECURSIVE select that gives the same positions
// (level, quantity), written into the same work table in one transaction.
//
// Two structures per engine, five levels below the top item, every item in
// force with one revision: "shared", where each item of a level takes its
// children at random from the next level's pool (so sub-assemblies recur,
// 9,370 links), and "tree", where every position has children of its own
// (2,490 links). Both explode into 2,490 positions.
//
//   BM_IndentedBOM/<engine>/<shared>       RunIndentedBOM, look-ups off, 255 levels
//   BM_IndentedBOM_Ref/<engine>/<shared>   the recursive select into Item_Tree
//   BM_SummarisedBOM/<engine>/<shared>     RunSBOM, no optional columns
//   BM_SummarisedBOM_Ref/<engine>/<shared> the recursive select summed per item
//                                          into R11_Item_SBOM
// Counters: rows written and structure queries (links and revision choices) per row. Engine 0 is
// SQLite, 1 PostgreSQL (skipped without PGHOST/PGPORT). Not part of the test run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_db.h"
#include "bench/raw_product.h"
#include "bench/report_seed.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/structure/ibom.h"
#include "reports/structure/link_source.h"
#include "reports/structure/sbom.h"
#include "reports/sys_util.h"
#include "reports/structure/work_rows.h"
#include "reports/work_db.h"

#ifndef VPDM_BENCH_SOURCE_DIR
#define VPDM_BENCH_SOURCE_DIR "."
#endif

namespace {

constexpr int32_t kDate = 20250101;
constexpr int kLevels = 5;
constexpr int kFanOut[kLevels - 1] = {10, 8, 6, 4};
constexpr int kSharedPool[kLevels] = {1, 20, 200, 2000, 10000};

std::string key(int level, int i)
{
    char b[24];
    std::snprintf(b, sizeof b, "S%d-%06d", level, i);
    return b;
}


// One structure under the prefix ("S" shared, "T" tree).
bool generate(bool shared)
{
    reportseed::Inserter items("ITEM"), links("ITEM_PS_DEF");
    static long id = 0;
    const std::string prefix = shared ? "S" : "T";
    std::mt19937 random(7);
    int pool[kLevels];
    pool[0] = 1;
    for (int l = 1; l < kLevels; ++l)
        pool[l] = shared ? kSharedPool[l] : pool[l - 1] * kFanOut[l - 1];
    for (int l = 0; l < kLevels; ++l)
        for (int i = 0; i < pool[l]; ++i)
            if (!items.add({{"ZZ_ID", std::to_string(++id)}, {"ITEM_KEY", prefix + key(l, i)}, {"REVISION", "A"},
                            {"STATUS", "1"}, {"ITEM_NAME", "Item " + key(l, i)}, {"DATE_EFF_FROM", "20000101"},
                            {"DATE_EFF_THRU", "21000101"}}))
                return false;
    for (int l = 0; l + 1 < kLevels; ++l)
        for (int i = 0; i < pool[l]; ++i)
            for (int c = 0; c < kFanOut[l]; ++c) {
                const int child = shared ? static_cast<int>(random() % static_cast<unsigned>(pool[l + 1]))
                                         : i * kFanOut[l] + c;
                if (!links.add({{"ZZ_ID", std::to_string(++id)}, {"PARENT_ITEM", prefix + key(l, i)},
                                {"PARENT_REVISION", "A"}, {"CHILD_ITEM", prefix + key(l + 1, child)},
                                {"FIND_NO", std::to_string(10 + c)}, {"QUANTITY", std::to_string(1 + c % 3)},
                                {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "21000101"}}))
                    return false;
            }
    return true;
}

// The tables and both structures, in one transaction of the seeding connection.
bool seed()
{
    esql_begin_work();
    for (const char *t : {"ITEM", "ITEM_PS_DEF", "SRL_EFFCT_DEF"})
        if (esql_execute_immediate(SCHEMA_CreateTableText(*SCHEMA_FindTable(t)).c_str()) != 0)
            return false;
    for (const char *ix : {"CREATE INDEX bench_ps ON ITEM_PS_DEF (PARENT_ITEM, PARENT_REVISION)",
                           "CREATE INDEX bench_item ON ITEM (ITEM_KEY)"})
        esql_execute_immediate(ix);
    if (!generate(true) || !generate(false) || esql_commit_work() != 0)
        return false;
    // The statistics a maintained database has, for the planner.
    return esql_execute_immediate("ANALYZE") == 0;
}

benchdb::Databases &databases()
{
    return benchdb::databases([](benchdb::Databases &d) {
        benchdb::start(d, "structbench");
        benchdb::make_engines(d, "structbench", [](bool) { return seed(); });
    });
}

bool use(benchmark::State &state)
{
    databases();
    return reportseed::use_engine(
        state, reportseed::open_report_dbs(databases().folder, std::string(VPDM_BENCH_SOURCE_DIR) + "/data/reports"));
}

std::string top(const benchmark::State &state)
{
    return (state.range(1) == 1 ? "S" : "T") + key(0, 0);
}

// The positions below the top item: (level, child, cumulated quantity).
RwRows recursive_positions(const std::string &item)
{
    const std::string d = std::to_string(kDate);
    const std::string sql =
        "WITH RECURSIVE t(lvl, find_no, child, qty, total) AS (SELECT 1, FIND_NO, CHILD_ITEM, QUANTITY, QUANTITY FROM"
        " ITEM_PS_DEF WHERE PARENT_ITEM = ? AND PARENT_REVISION = 'A' AND DATE_EFF_FROM <= " + d +
        " AND DATE_EFF_THRU > " + d +
        " UNION ALL SELECT t.lvl + 1, l.FIND_NO, l.CHILD_ITEM, l.QUANTITY, t.total * l.QUANTITY FROM t JOIN ITEM_PS_DEF l"
        " ON l.PARENT_ITEM = t.child AND l.PARENT_REVISION = 'A' AND l.DATE_EFF_FROM <= " + d +
        " AND l.DATE_EFF_THRU > " + d + " WHERE t.lvl < 255) SELECT lvl, find_no, child, qty, total FROM t";
    RwRows rows;
    if (rw_zuv_query(sql, {item}, 0, &rows) != 0)
        std::fprintf(stderr, "recursive select: %s\n", rw_zuv_error_text().c_str());
    return rows;
}

// Item_Tree as one text, the rows in seq order, to hold the reference to the builder's rows.
std::string item_tree_text()
{
    RwRows rows;
    rw().LocalDb->query("SELECT seq, Level, Find_No, Item_ID, Version, Quantity, Date_From, Date_To, Description, UOM,"
                        " \"M/B\", ITEM_GROUP, Status, Search_Key_1, Search_Key_2 FROM Item_Tree ORDER BY seq",
                        {}, &rows);
    std::string text;
    for (const auto &row : rows.rows) {
        for (const auto &v : row)
            text += (v ? *v : std::string("~")) + "|";
        text += "\n";
    }
    return text;
}

// The builder's Item_Tree per (engine, structure), for the reference to match.
std::map<std::pair<int64_t, int64_t>, std::string> &built_item_trees()
{
    static std::map<std::pair<int64_t, int64_t>, std::string> trees;
    return trees;
}

void BM_IndentedBOM(benchmark::State &state)
{
    if (!use(state))
        return;
    long queries = 0, rows = 0;
    for (auto _ : state) {
        std::unique_ptr<StructureSource> source = rw_product_structure_source({false, {}, kDate}, false);
        IbomRequest r;
        r.levels = 255;
        r.item = {top(state), "A", "", ""};
        r.bomDate = kDate;
        r.source = source.get();
        benchmark::DoNotOptimize(mdlCrystalItemIBOM::RunIndentedBOM(r));
        queries = source->queries();
    }
    rows = reportseed::table_rows("Item_Tree");
    built_item_trees()[{state.range(0), state.range(1)}] = item_tree_text();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["structure_queries_per_row"] = rows ? static_cast<double>(queries) / static_cast<double>(rows) : 0;
}

// The positions below the top item in structure order, each with the
// revision of its item in force at the date and that revision's item row:
// one recursive select whose path orders the siblings by child key, then
// find number (the keys padded to their width).
std::string recursive_item_tree()
{
    const auto [key, joined, in_force] = rawproduct::recursive_pieces(kDate);
    return "WITH RECURSIVE t(lvl, path, child, rev, find_no, qty, dfrom, dthru) AS (SELECT 1, " + key +
           ", l.CHILD_ITEM, i.REVISION, l.FIND_NO, l.QUANTITY, l.DATE_EFF_FROM, l.DATE_EFF_THRU FROM ITEM_PS_DEF l" +
           joined + " WHERE l.PARENT_ITEM = ? AND l.PARENT_REVISION = 'A'" + in_force +
           " UNION ALL SELECT t.lvl + 1, t.path || " + key +
           ", l.CHILD_ITEM, i.REVISION, l.FIND_NO, l.QUANTITY, l.DATE_EFF_FROM, l.DATE_EFF_THRU FROM t JOIN"
           " ITEM_PS_DEF l ON l.PARENT_ITEM = t.child AND l.PARENT_REVISION = t.rev" +
           in_force + joined +
           " WHERE t.lvl < 255) SELECT t.lvl, t.find_no, t.child, t.rev, t.qty, t.dfrom, t.dthru, i.ITEM_NAME,"
           " i.UNIT_OF_MEASURE, i.ITEM_TYPE, i.ITEM_GROUP, i.SEARCH_KEY1, i.SEARCH_KEY2, i.STATUS FROM t JOIN ITEM i"
           " ON i.ITEM_KEY = t.child AND i.REVISION = t.rev ORDER BY t.path";
}

std::string trimmed(const char *text)
{
    return rw_trim(text);
}

// One run of the reference: true when every statement succeeded.
bool item_tree_by_hand(rawproduct::Connection &product, sqlite3 *local, const std::string &sql, const std::string &item)
{
    sqlite3_exec(local, "BEGIN; DELETE FROM Item_Tree", nullptr, nullptr, nullptr);
    rawproduct::Insert insert(local, "Item_Tree",
                              {"seq", "Level", "Find_No", "Item_ID", "Version", "Quantity", "Date_From", "Date_To",
                               "Description", "UOM", "M/B", "ITEM_GROUP", "Status", "Search_Key_1", "Search_Key_2"});
    std::map<std::string, std::string> dates;
    auto date = [&dates](const char *value) -> const std::string & {
        auto [it, fresh] = dates.try_emplace(value);
        if (fresh)
            it->second = mdlConnectDbUtil::FormatZuvDate(trimmed(value));
        return it->second;
    };
    long long seq = 0;
    bool ok = product.each(sql, {item}, [&](const rawproduct::Row &r) {
        const int level = std::atoi(r[0]);
        const std::string type = trimmed(r[9]);
        insert.whole(1, ++seq);
        insert.text(2, std::string(static_cast<std::size_t>(std::clamp(level - 1, 0, 5)), ' ') + std::to_string(level));
        // FIND_NO at its width (CHAR(4)), as PostgreSQL gives it and the SQL layer on both engines.
        std::string find = r[1];
        find.resize(std::max<std::size_t>(find.size(), 4), ' ');
        insert.text(3, find);
        insert.text(4, trimmed(r[2]));
        insert.text(5, trimmed(r[3]));
        insert.number(6, std::max(0.0, std::atof(r[4])));
        insert.text(7, date(r[5]));
        insert.text(8, date(r[6]));
        insert.text(9, trimmed(r[7]));
        insert.text(10, mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", std::string(r[8])));
        insert.text(11, type == "0" ? "M" : type == "1" ? "P" : "");
        insert.text(12, rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_ITEM_GROUP", std::string(r[10]))));
        insert.text(13, rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", std::string(r[13]))));
        insert.text(14, trimmed(r[11]));
        insert.text(15, trimmed(r[12]));
        insert.step();
    });
    return sqlite3_exec(local, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// The builder's work by hand: the recursive select through the engine's
// own client, every Item_Tree column the builder writes for these rows,
// one prepared insert in one transaction.
void BM_IndentedBOM_Ref(benchmark::State &state)
{
    if (!use(state))
        return;
    rawproduct::Connection product(databases(), state.range(0) == 1);
    sqlite3 *local = rw().LocalDb->handle();
    const std::string sql = recursive_item_tree();
    for (auto _ : state)
        if (!item_tree_by_hand(product, local, sql, top(state)))
            state.SkipWithError("reference failed");
    const auto built = built_item_trees().find({state.range(0), state.range(1)});
    if (built != built_item_trees().end() && built->second != item_tree_text())
        state.SkipWithError("the reference's rows differ from the builder's");
    state.counters["rows"] = static_cast<double>(reportseed::table_rows("Item_Tree"));
    state.counters["structure_queries_per_row"] = 0;
}

void BM_SummarisedBOM(benchmark::State &state)
{
    if (!use(state))
        return;
    long queries = 0;
    for (auto _ : state) {
        std::unique_ptr<StructureSource> source = rw_product_structure_source({false, {}, kDate}, false);
        SbomRequest r;
        r.item = {top(state), "A", "", ""};
        r.bomDate = kDate;
        r.source = source.get();
        benchmark::DoNotOptimize(mdlCrystalItemSBOM::RunSBOM(r));
        queries = source->queries();
    }
    const long rows = reportseed::table_rows("R11_Item_SBOM_Base");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["structure_queries_per_row"] = rows ? static_cast<double>(queries) / static_cast<double>(rows) : 0;
}

void BM_SummarisedBOM_Ref(benchmark::State &state)
{
    if (!use(state))
        return;
    for (auto _ : state) {
        RwWorkDb &db = *rw().LocalDb;
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM R11_Item_SBOM");
        const RwRows rows = recursive_positions(top(state));
        std::map<std::string, double> totals;
        for (const auto &row : rows.rows)
            totals[rw_text(row[2])] += std::atof(rw_text(row[4]).c_str());
        WorkTableWriter writer(db, "R11_Item_SBOM", {"Item_Key", "Revision", "TotalQuantity"});
        for (const auto &[item, total] : totals)
            writer.insert({{"Item_Key", item}, {"Revision", std::string("A")}, {"TotalQuantity", total}});
        run.commit();
    }
    state.counters["rows"] = static_cast<double>(reportseed::table_rows("R11_Item_SBOM"));
    state.counters["structure_queries_per_row"] = 0;
}

void engines(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"engine", "shared"});
    for (int engine : {0, 1})
        for (int shared : {1, 0})
            b->Args({engine, shared});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_IndentedBOM)->Apply(engines);
BENCHMARK(BM_IndentedBOM_Ref)->Apply(engines);
BENCHMARK(BM_SummarisedBOM)->Apply(engines);
BENCHMARK(BM_SummarisedBOM_Ref)->Apply(engines);

} // namespace
