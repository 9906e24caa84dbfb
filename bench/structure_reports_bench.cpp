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
//   BM_SummarisedBOM_Ref/<engine>/<shared> the recursive select with the item rows,
//                                          the positions into R11_Item_SBOM_Base and
//                                          their sums per item into R11_Item_SBOM
//   BM_MRI/<engine>/<shared>               RunMRI depth first, 255 levels, no documents
//                                          (no reference: it reads each position's
//                                          documents; measured against itself)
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
#include "reports/structure/mri.h"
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
    for (const char *t : {"ITEM", "ITEM_PS_DEF", "SRL_EFFCT_DEF", "ITEM_DOC", "DOC"})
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

// A work table's select as one text, a line a row, "~" for Null, to hold a
// reference to the builder's rows.
std::string work_text(const std::string &select)
{
    RwRows rows;
    rw().LocalDb->query(select, {}, &rows);
    std::string text;
    for (const auto &row : rows.rows) {
        for (const auto &v : row)
            text += (v ? *v : std::string("~")) + "|";
        text += "\n";
    }
    return text;
}

// Item_Tree, the rows in seq order.
std::string item_tree_text()
{
    return work_text("SELECT seq, Level, Find_No, Item_ID, Version, Quantity, Date_From, Date_To, Description, UOM,"
                     " \"M/B\", ITEM_GROUP, Status, Search_Key_1, Search_Key_2 FROM Item_Tree ORDER BY seq");
}

// R11_Item_SBOM_Base and R11_Item_SBOM, each in the order written.
std::string sbom_text()
{
    return work_text("SELECT Item_Key, Revision, Find_No, TotalQuantity, Find_No_All FROM R11_Item_SBOM_Base"
                     " ORDER BY rowid") +
           work_text("SELECT Item_Key, Revision, TotalQuantity, Find_No, Description, UOM, Status, Search_Key_1,"
                     " Search_Key_2, MAKE_BUY, Weight, COST, Currency, SIGNAL_CODE, DATE_EFF_FROM, DATE_EFF_THRU"
                     " FROM R11_Item_SBOM ORDER BY rowid");
}

// The builder's tables per (engine, structure), for the reference to match.
using BuiltTables = std::map<std::pair<int64_t, int64_t>, std::string>;
BuiltTables &built_item_trees()
{
    static BuiltTables trees;
    return trees;
}
BuiltTables &built_sboms()
{
    static BuiltTables sboms;
    return sboms;
}

// Whether a reference's tables are the builder's (true when the builder did not run first).
bool same_as_built(const BuiltTables &built, const benchmark::State &state, const std::string &text)
{
    const auto it = built.find({state.range(0), state.range(1)});
    return it == built.end() || it->second == text;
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

// A reference's runs by hand, then its tables held to the builder's; the
// rows counted in the table named.
using ByHand = bool (*)(rawproduct::Connection &, sqlite3 *, const std::string &, const std::string &);
void run_reference(benchmark::State &state, const std::string &sql, ByHand by_hand, const BuiltTables &built,
                   std::string (*tables_text)(), const char *counted)
{
    if (!use(state))
        return;
    rawproduct::Connection product(databases(), state.range(0) == 1);
    sqlite3 *local = rw().LocalDb->handle();
    for (auto _ : state)
        if (!by_hand(product, local, sql, top(state)))
            state.SkipWithError("reference failed");
    if (!same_as_built(built, state, tables_text()))
        state.SkipWithError("the reference's rows differ from the builder's");
    state.counters["rows"] = static_cast<double>(reportseed::table_rows(counted));
    state.counters["structure_queries_per_row"] = 0;
}

// The builder's work by hand: the recursive select through the engine's
// own client, every Item_Tree column the builder writes for these rows,
// one prepared insert in one transaction.
void BM_IndentedBOM_Ref(benchmark::State &state)
{
    run_reference(state, recursive_item_tree(), item_tree_by_hand, built_item_trees(), item_tree_text, "Item_Tree");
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
    built_sboms()[{state.range(0), state.range(1)}] = sbom_text();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["structure_queries_per_row"] = rows ? static_cast<double>(queries) / static_cast<double>(rows) : 0;
}

// The positions below the top item level by level (siblings by child key,
// then find number, under their parents in the order of the level above),
// each with the revision of its item in force at the date, its quantity
// along the path and that revision's item row: one recursive select.
std::string recursive_sbom_positions()
{
    const auto [key, joined, in_force] = rawproduct::recursive_pieces(kDate);
    return "WITH RECURSIVE t(lvl, path, child, rev, find_no, total) AS (SELECT 1, " + key +
           ", l.CHILD_ITEM, i.REVISION, l.FIND_NO, l.QUANTITY FROM ITEM_PS_DEF l" + joined +
           " WHERE l.PARENT_ITEM = ? AND l.PARENT_REVISION = 'A'" + in_force + " UNION ALL SELECT t.lvl + 1, t.path || " +
           key + ", l.CHILD_ITEM, i.REVISION, l.FIND_NO, t.total * l.QUANTITY FROM t JOIN ITEM_PS_DEF l ON"
           " l.PARENT_ITEM = t.child AND l.PARENT_REVISION = t.rev" + in_force + joined +
           " WHERE t.lvl < 255) SELECT t.child, t.rev, t.find_no, t.total, i.ITEM_NAME, i.UNIT_OF_MEASURE,"
           " i.ITEM_TYPE, i.SEARCH_KEY1, i.SEARCH_KEY2, i.STATUS, i.WEIGHT, i.COST, i.CURRENCY, i.SIGNAL_CODE"
           " FROM t JOIN ITEM i ON i.ITEM_KEY = t.child AND i.REVISION = t.rev ORDER BY t.lvl, t.path";
}

RwValue value_of(const char *text)
{
    return *text != '\0' ? RwValue(text) : RwValue();
}

// One run of the summarised BOM's reference: true when every statement succeeded.
bool sbom_by_hand(rawproduct::Connection &product, sqlite3 *local, const std::string &sql, const std::string &item)
{
    sqlite3_exec(local, "BEGIN; DELETE FROM R11_Item_SBOM; DELETE FROM R11_Item_SBOM_Base", nullptr, nullptr,
                 nullptr);
    struct Summary {
        std::string revision;
        double total = 0;
        std::vector<std::string> item; // the item row's texts
    };
    std::map<std::string, Summary> summaries;
    bool ok = true;
    {
        rawproduct::Insert base(local, "R11_Item_SBOM_Base", {"Item_Key", "Revision", "Find_No", "TotalQuantity"});
        ok = product.each(sql, {item}, [&](const rawproduct::Row &r) {
            const std::string child = trimmed(r[0]), revision = trimmed(r[1]);
            const double total = std::max(0.0, std::atof(r[3]));
            base.text(1, child);
            base.text(2, revision);
            base.text(3, trimmed(r[2]));
            base.number(4, total);
            ok = base.step() && ok;
            Summary &s = summaries[child];
            s.revision = std::max(s.revision, revision);
            s.total += total;
            if (s.item.empty())
                s.item.assign(r.begin() + 4, r.end());
        });
    }
    rawproduct::Insert summary(local, "R11_Item_SBOM",
                               {"Item_Key", "Revision", "TotalQuantity", "Find_No", "Description", "UOM", "Status",
                                "Search_Key_1", "Search_Key_2", "MAKE_BUY", "Currency", "SIGNAL_CODE"});
    for (const auto &[child, s] : summaries) {
        const std::vector<std::string> &i = s.item;
        const std::string type = rw_trim(i[2]);
        summary.text(1, child);
        summary.text(2, s.revision);
        summary.number(3, s.total);
        summary.text(4, "");
        summary.text(5, rw_trim(i[0]));
        summary.text(6, mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", value_of(i[1].c_str())));
        summary.text(7, rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", value_of(i[5].c_str()))));
        summary.text(8, rw_trim(i[3]));
        summary.text(9, rw_trim(i[4]));
        summary.text(10, type == "0" ? "M" : type == "1" ? "P" : "");
        // WEIGHT and COST are not set in these structures: their columns stay Null, as the builder leaves them.
        summary.text(11, mdlAccesDbUtil::GetUdcShortDescr("UNCH_CURRENCY", value_of(i[8].c_str())));
        summary.text(12, mdlAccesDbUtil::GetUdcShortDescr("UNCH_SIG_CODE", value_of(i[9].c_str())));
        ok = summary.step() && ok;
    }
    return sqlite3_exec(local, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// The builder's work by hand: the positions with their item rows by the
// recursive select through the engine's own client, the positions and
// their sums per item with every column the builder writes for them, by
// prepared inserts in one transaction.
void BM_SummarisedBOM_Ref(benchmark::State &state)
{
    run_reference(state, recursive_sbom_positions(), sbom_by_hand, built_sboms(), sbom_text, "R11_Item_SBOM_Base");
}

void BM_MRI(benchmark::State &state)
{
    if (!use(state))
        return;
    long queries = 0;
    for (auto _ : state) {
        std::unique_ptr<StructureSource> source = rw_product_structure_source({false, {}, kDate}, false);
        MriRequest r;
        r.levels = 255;
        r.item = {top(state), "A", "", ""};
        r.bomDate = kDate;
        r.source = source.get();
        if (!mdlCrystalItemMRI::RunMRI(r))
            state.SkipWithError("the MRI failed");
        queries = source->queries();
    }
    const long rows = reportseed::table_rows("MRI");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["structure_queries_per_row"] = rows ? static_cast<double>(queries) / static_cast<double>(rows) : 0;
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
BENCHMARK(BM_MRI)->Apply(engines);

} // namespace
