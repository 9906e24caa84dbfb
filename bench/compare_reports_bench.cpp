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

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unordered_map>
#include <vector>
#include <map>
#include <string>

#include "bench/bench_db.h"
#include "bench/bench_rows.h"
#include "bench/raw_product.h"
#include "bench/report_seed.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "reports/compare/cbom.h"
#include "reports/compare/item_reports.h"
#include "reports/caches.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/structure/work_rows.h"
#include "reports/work_db.h"

#ifndef VPDM_BENCH_SOURCE_DIR
// Without a definition from the build, data/reports is looked for under the current directory.
#define VPDM_BENCH_SOURCE_DIR "."
#endif

namespace {

constexpr int kLinks = 100000;
constexpr int kParents = 10000;
// Lies between the seeded links' DATE_EFF_FROM of 20000101 and DATE_EFF_THRU of 21000101, so every
// seeded link is in force on it.
constexpr int32_t kDate = 20250101;

bool seed(bool pg)
{
    using benchrows::generated;
    esql_begin_work();
    for (const char *t : {"ITEM", "ITEM_PS_DEF", "SRL_EFFCT_DEF", "REF_DES_DEF"})
        if (esql_execute_immediate(SCHEMA_CreateTableText(*SCHEMA_FindTable(t)).c_str()) != 0)
            return false;
    const std::string key = benchrows::item_key_expr(pg);
    // The statements are chained through ok, so the first failure stops the later inserts and is
    // answered before the commit.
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
    // These parents use the same key expression as the children of TA and TB, so both compared
    // structures can reach W at level two, under a parent whose revision in force is A. The ZZ_ID
    // offsets of the three link sets are 200,000 apart and no set has more than 100,000 rows, so
    // their ids cannot meet.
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
    // Made after the rows, so that the inserts need not maintain them. The first serves the walk
    // down from a parent, the second the where-used search from a child, the third the joins to
    // ITEM.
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

// Each benchmark calls this first and returns when it gives false, before anything is timed.
bool use(benchmark::State &state)
{
    databases();
    return reportseed::use_engine(
        state, reportseed::open_report_dbs(databases().folder, std::string(VPDM_BENCH_SOURCE_DIR) + "/data/reports"));
}

// The table name is pasted into the statement, so it has to be a plain identifier. An empty result
// counts as 0.
long table_rows(const char *table)
{
    RwRows rows;
    rw().LocalDb->query(std::string("SELECT count(*) FROM ") + table, {}, &rows);
    return rows.empty() ? 0 : std::atol(rw_text(rows.rows[0][0]).c_str());
}

// An error is printed to stderr and the rows are returned as they stand; the caller gets no other
// sign of it.
RwRows select(const std::string &sql, const std::vector<std::string> &values)
{
    RwRows rows;
    if (rw_zuv_query(sql, values, 0, &rows) != 0)
        std::fprintf(stderr, "recursive select: %s\n", rw_zuv_error_text().c_str());
    return rows;
}

// Both sides' positions in structure order, each with its revision in force
// and that revision's item row and its parent's name: one recursive select
// whose path orders the siblings by child key, then find number.
std::string recursive_sides()
{
    // key is the piece each level appends to the path, joined brings in the child's item row as i,
    // and in_force is a further condition on the link. In the recursive half in_force comes before
    // joined, so it can refer to l but not to i.
    const auto [key, joined, in_force] = rawproduct::recursive_pieces(kDate);
    // A child's path begins with its parent's, so the parent sorts ahead of it. The limit of 255
    // levels equals the LevelLimit given to the builder and also ends the recursion if the links
    // form a loop. The left join keeps a position whose parent has no item row. compare_by_hand
    // reads the result by column number, 0 for the side up to 12 for the parent's name, so the
    // final list and its indexes must change together.
    return "WITH RECURSIVE t(side, lvl, path, parent, prev, child, rev, find_no, qty) AS (SELECT CASE WHEN"
           " l.PARENT_ITEM = 'TA' THEN 0 ELSE 1 END, 1, " + key +
           ", l.PARENT_ITEM, l.PARENT_REVISION, l.CHILD_ITEM, i.REVISION, l.FIND_NO, l.QUANTITY FROM ITEM_PS_DEF l" +
           joined + " WHERE l.PARENT_ITEM IN ('TA', 'TB') AND l.PARENT_REVISION = 'A'" + in_force +
           " UNION ALL SELECT t.side, t.lvl + 1, t.path || " + key +
           ", l.PARENT_ITEM, l.PARENT_REVISION, l.CHILD_ITEM, i.REVISION, l.FIND_NO, l.QUANTITY FROM t JOIN"
           " ITEM_PS_DEF l ON l.PARENT_ITEM = t.child AND l.PARENT_REVISION = t.rev" + in_force + joined +
           " WHERE t.lvl < 255) SELECT t.side, t.lvl, t.parent, t.child, t.rev, t.find_no, t.qty, i.ITEM_NAME,"
           " i.UNIT_OF_MEASURE, i.ITEM_TYPE, i.STATUS, i.ITEM_GROUP, p.ITEM_NAME FROM t JOIN ITEM i ON"
           " i.ITEM_KEY = t.child AND i.REVISION = t.rev LEFT JOIN ITEM p ON p.ITEM_KEY = t.parent AND"
           " p.REVISION = t.prev ORDER BY t.side, t.path";
}

// The delta and equal tables as one text, to hold the reference to the builder's rows.
std::string compare_tables_text()
{
    std::string text;
    for (const char *table : {"Compare_BOM_Delta", "Compare_BOM_Equal"}) {
        RwRows rows;
        // Ordering by rowid makes the order of insertion part of the comparison, not just the
        // content. "A_M/B" needs its quotes, since the slash would otherwise be read as a
        // division.
        rw().LocalDb->query(std::string("SELECT Level, Parent_Item, Parent_ItemName, A_Item_ID, A_Version, A_Find_No,"
                                        " A_Quantity, A_Description, \"A_M/B\", B_Item_ID, B_Find_No, B_Quantity FROM ") +
                                table + " ORDER BY rowid",
                            {}, &rows);
        for (const auto &row : rows.rows) {
            // A null becomes "~", so it differs from an empty text, which leaves nothing between
            // two bars.
            for (const auto &v : row)
                text += (v ? *v : std::string("~")) + "|";
            text += "\n";
        }
    }
    return text;
}

// The builder's tables as text, by engine number. BM_CompareBOM fills it and BM_CompareBOM_Ref
// reads it.
std::map<int64_t, std::string> &built_compares()
{
    static std::map<int64_t, std::string> built;
    return built;
}

void BM_CompareBOM(benchmark::State &state)
{
    if (!use(state))
        return;
    for (auto _ : state) {
        CompareRequest r;
        // Quantity is the only criterion switched on, which is why the reference compares just
        // item and quantity.
        r.LevelLimit = 255;
        r.FirstItem = {"TA", "A", ""};
        r.SecondItem = {"TB", "A", ""};
        r.FirstDate = r.SecondDate = kDate;
        r.Criteria.Quantity = true;
        benchmark::DoNotOptimize(mdlCrystalItemCBOM::BuildCompareBOM(r));
    }
    // Taken after the timed loop, and before the reference empties and refills the same two
    // tables.
    built_compares()[state.range(0)] = compare_tables_text();
    state.counters["rows"] = static_cast<double>(table_rows("Compare_BOM_Delta") + table_rows("Compare_BOM_Equal"));
}

// One side of a line: the columns the builder writes for it.
struct SideLine {
    bool present = false;
    std::string item, version, description, find, uom, type, status, group;
    double quantity = 0;
};

// side[0] belongs to TA and side[1] to TB. A side that never appears keeps present false. The
// parent fields stay empty at level one, where the two sides have different parents.
struct MergedLine {
    int level = 0;
    std::string parent, parentName;
    SideLine side[2];
};

// Gives the shortest digits that read back as the same value, without an exponent: 2.0 becomes "2"
// and 0.5 becomes "0.5". The quantity columns are part of the text compared with the builder's.
std::string number_text(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// One run of the reference: both sides merged by the collection's key
// (level, child and, below the first level, parent) in the builder's order,
// the differing lines into Compare_BOM_Delta, the others into
// Compare_BOM_Equal, by prepared inserts in one transaction.
bool compare_by_hand(rawproduct::Connection &product, sqlite3 *local, const std::string &sql)
{
    // lines keeps the order in which keys first appear, which is the order of writing. The map
    // holds indexes, not pointers, because the vector moves its elements as it grows.
    std::vector<MergedLine> lines;
    std::unordered_map<std::string, std::size_t> byKey;
    const bool read = product.each(sql, {}, [&](const rawproduct::Row &r) {
        const int side = std::atoi(r[0]);
        const int level = std::atoi(r[1]);
        const std::string child = rw_trim(r[3]), parent = rw_trim(r[2]);
        // Child X at level one gives "1%%X%%" whichever top it hangs from, so the TA and TB links
        // meet on one line. W below X gives "2%%W%%X%%", which keeps it apart from W below another
        // parent.
        const std::string key = std::to_string(level) + "%%" + child + "%%" + (level == 1 ? "" : parent + "%%");
        // lines.size() is the index the new line will get, so it is taken before emplace_back. For
        // a known key the stored index stays as it is.
        auto [at, fresh] = byKey.try_emplace(key, lines.size());
        if (fresh) {
            lines.emplace_back();
            lines.back().level = level;
            if (level != 1) {
                lines.back().parent = parent;
                lines.back().parentName = rw_trim(r[12]);
            }
        }
        SideLine &s = lines[at->second].side[side];
        const std::string find = rw_trim(r[5]);
        // The same child again on the same side: find numbers are strung together and quantities
        // added, so 10 with quantity 2 and 20 with quantity 3 become "10, 20" and 5. The other
        // columns keep the first position's values. Negative quantities count as 0.
        if (s.present) {
            s.find += ", " + find;
            s.quantity += std::max(0.0, std::atof(r[6]));
            return;
        }
        const std::string type = rw_trim(r[9]);
        // The values are matched to SideLine by position, so this list has to follow the order in
        // which its fields are declared.
        s = {true, child, rw_trim(r[4]), rw_trim(r[7]), find,
             mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", std::string(r[8])),
             type == "0" ? "M" : type == "1" ? "P" : "",
             rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", std::string(r[10]))),
             rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_ITEM_GROUP", std::string(r[11]))),
             std::max(0.0, std::atof(r[6]))};
    });
    // Emptying the tables belongs to the same transaction as the inserts, so both take effect
    // together at the commit.
    sqlite3_exec(local, "BEGIN; DELETE FROM Compare_BOM_Delta; DELETE FROM Compare_BOM_Equal", nullptr, nullptr, nullptr);
    // Three shared columns, then eleven for each side, 25 in all. The positions bound below count
    // from 1 in this order.
    std::vector<std::string> columns = {"Level", "Parent_Item", "Parent_ItemName"};
    for (const char *p : {"A_", "B_"})
        for (const char *c : {"Item_ID", "Version", "Description", "Find_No", "UOM", "Quantity", "M/B", "Status",
                              "Ref_Des", "AS_REQ", "ITEM_GROUP"})
            columns.push_back(std::string(p) + c);
    rawproduct::Insert delta(local, "Compare_BOM_Delta", columns), equal(local, "Compare_BOM_Equal", columns);
    bool ok = read;
    for (const MergedLine &l : lines) {
        const SideLine &a = l.side[0], &b = l.side[1];
        // For a link whose x is divisible by 100 the sides hold 1 and 2, so the line goes to
        // delta; its neighbours hold 1 and 1 and go to equal. A line with only one side present is
        // always a difference.
        const bool same = a.present && b.present && a.item == b.item && a.quantity == b.quantity;
        rawproduct::Insert &to = same ? equal : delta;
        to.whole(1, l.level);
        to.text(2, l.parent);
        to.text(3, l.parentName);
        for (int s = 0; s < 2; ++s) {
            const SideLine &x = l.side[s];
            // The A_ columns start at 4 and the B_ columns at 15, so the quantity of side B,
            // offset 5, is bound at 20.
            const int at = 4 + 11 * s;
            // Only the item column gets the asterisks; the other ten columns of the absent side
            // are not bound in this pass.
            if (!x.present) {
                to.text(at, "*****");
                continue;
            }
            for (const auto &[offset, value] :
                 std::vector<std::pair<int, std::string>>{{0, x.item}, {1, x.version}, {2, x.description},
                                                          {3, x.find}, {4, x.uom}, {5, number_text(x.quantity)},
                                                          {6, x.type}, {7, x.status}, {8, ""}, {9, ""}, {10, x.group}})
                to.text(at + offset, value);
        }
        // step() stands first so that it runs even after an earlier failure; in the other order
        // the && would skip the remaining inserts.
        ok = to.step() && ok;
    }
    return sqlite3_exec(local, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

void BM_CompareBOM_Ref(benchmark::State &state)
{
    if (!use(state))
        return;
    // The connection and the statement text are made before the loop and are not part of the
    // timing.
    rawproduct::Connection product(databases(), state.range(0) == 1);
    const std::string sql = recursive_sides();
    for (auto _ : state)
        if (!compare_by_hand(product, rw().LocalDb->handle(), sql))
            state.SkipWithError("reference failed");
    // If BM_CompareBOM has not run for this engine, for example because of a filter, there is
    // nothing to compare with and the check is passed over. It comes after the loop, so its cost
    // is not timed.
    const auto built = built_compares().find(state.range(0));
    if (built != built_compares().end() && built->second != compare_tables_text())
        state.SkipWithError("the reference's rows differ from the builder's");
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
    // The first half starts at level 1 and the second requires a level below 1, so it adds nothing
    // and the result is the direct parents only. The form stays recursive, and a larger limit
    // would climb further.
    const std::string sql =
        "WITH RECURSIVE u(lvl, parent, revision, find_no, qty) AS (SELECT 1, PARENT_ITEM, PARENT_REVISION, FIND_NO,"
        " QUANTITY FROM ITEM_PS_DEF WHERE CHILD_ITEM = ? UNION ALL SELECT u.lvl + 1, l.PARENT_ITEM, l.PARENT_REVISION,"
        " l.FIND_NO, l.QUANTITY FROM u JOIN ITEM_PS_DEF l ON l.CHILD_ITEM = u.parent WHERE u.lvl < 1)"
        " SELECT u.parent, u.revision, u.find_no, u.qty, ITEM.STATUS, ITEM.ITEM_NAME, ITEM.ITEM_TYPE,"
        " ITEM.SEARCH_KEY2 FROM u JOIN ITEM ON ITEM.ITEM_KEY = u.parent AND ITEM.REVISION = u.revision"
        " ORDER BY ITEM.ZZ_SYSTIME DESC";
    for (auto _ : state) {
        // All rows are read into memory before the work transaction is opened, so the product
        // select does not run inside it.
        const RwRows rows = select(sql, {"W"});
        RwWorkDb &db = *rw().LocalDb;
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM R15_ItemWU_T");
        WorkTableWriter writer(db, "R15_ItemWU_T", {"ITEM_KEY", "REVISION", "CHILD_FIND_NO", "QUANTITY", "STATUS",
                                                    "ITEM_NAME", "MAKE_BUY", "SEARCH_KEY2"});
        // The quantity is turned into a number before it is stored. Here every type other than "0"
        // becomes P, whereas the compare reference leaves types other than "0" and "1" empty.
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
    // The argument comes back as state.range(0): it selects the reference's connection and is the
    // key of the saved compare text.
    for (int engine : {0, 1})
        b->Args({engine});
    b->Unit(benchmark::kMillisecond);
}

// Benchmarks run in the order they are registered, so the builder has to stand before its
// reference for the saved text to be there when the rows are checked.
BENCHMARK(BM_CompareBOM)->Apply(engines);
BENCHMARK(BM_CompareBOM_Ref)->Apply(engines);
BENCHMARK(BM_WhereUsed)->Apply(engines);
BENCHMARK(BM_WhereUsed_Ref)->Apply(engines);

} // namespace
