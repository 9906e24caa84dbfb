// bench/tree_bench.cpp - multi-level explosion and where-used of a product
// structure, against one recursive query on the same engine.
//
// The structure: 100,000 items (revision A) and 1,000,000 part-list links
// over 10 levels. Level L holds a pool of items; every item of a level takes
// its children from the next level's pool, so sub-assemblies are shared by
// many parents (a level-8 assembly is used about 1.3 times in the top item's
// tree, a leaf by some 23 assemblies). The top item explodes into about
// 420,000 nodes.
//
//   BM_<Engine>TreeExplode       DCOM_SelectTreeFile of the top item, every
//                                level, link quantities, depth first into the
//                                tree file: on PostgreSQL the sons of 64 keys
//                                a statement, read ahead breadth first; on
//                                SQLite one SELECT per parent.
//   BM_<Engine>TreeExplode_Ref   one WITH RECURSIVE select of the same links
//                                with cumulative quantities and levels,
//                                fetched through the SQL layer into a file.
//   BM_<Engine>TreeWhereUsed     the where-used tree of a leaf (son member:
//                                the parent), the same way.
//   BM_<Engine>TreeWhereUsed_Ref its recursive select upward.
// Counters: records written, links per second, the process's peak RSS (MB)
// and how much the benchmark itself raised it.
//
// The structure is generated once per engine (PostgreSQL when PGHOST or
// PGPORT names a server; scripts/bench.sh starts a private cluster), loaded
// through the bulk path, and dropped at exit. Not part of the test run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_copy.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "product/treefile.h"
#include "bench/bench_rows.h"
#include "bench/bench_db.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#endif

#ifndef VPDM_BENCH_SOURCE_DIR
#define VPDM_BENCH_SOURCE_DIR "."
#endif

namespace {

using benchrows::insert_row;
using benchrows::parse_line;

constexpr int kLevels = 10;
constexpr int kPool[kLevels] = {1, 9, 90, 400, 1500, 4000, 8500, 16000, 30000, 39500};
constexpr int kFanOut[kLevels - 1] = {6, 5, 4, 3, 3, 3, 2, 2, 31};
constexpr long kLinks = 1000000;

std::string item_key(int level, int i)
{
    char b[40];
    std::snprintf(b, sizeof b, "P%d-%06d", level, i);
    return b;
}

// ---- generation ----------------------------------------------------------

bool exec(const std::string &sql)
{
    return esql_execute_immediate(sql.c_str()) == 0;
}

// The class metadata of items and part-list links, from the base data.
bool load_metadata()
{
    const std::string dir = std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/";
    const std::set<std::string> classes = {"ITEM", "ITEM_PS_DEF"};
    std::set<std::string> idents;
    auto rows = [&](const char *file) {
        std::vector<std::map<std::string, std::string>> out;
        std::ifstream in(dir + file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty())
                out.push_back(parse_line(line));
        return out;
    };
    bool ok = true;
    for (auto &r : rows("zz_identifiers.dat"))
        if (classes.count(r["CLASS_ID"]))
            idents.insert(r["IDENTIFIER_ID"]), ok = ok && exec(insert_row("ZZ_IDENTIFIERS", r));
    for (auto &r : rows("zz_keys_in_id.dat"))
        if (idents.count(r["IDENTIFIER_ID"]))
            ok = ok && exec(insert_row("ZZ_KEYS_IN_ID", r));
    for (auto &r : rows("zz_class_ctlg.dat"))
        if (classes.count(r["CLASS_ID"]))
            ok = ok && exec(insert_row("ZZ_CLASS_CTLG", r));
    for (auto &r : rows("zz_class_attr.dat"))
        if (classes.count(r["CLASS_ID"]))
            ok = ok && exec(insert_row("ZZ_CLASS_ATTR", r));
    return ok && !idents.empty();
}

// Rows of one table sent through the bulk path in batches that fit an input area.
class BulkLoad {
public:
    BulkLoad(const char *table) : table_(table)
    {
        for (const SchemaColumn &c : SCHEMA_FindTable(table)->columns) {
            columns_.emplace_back(c.name);
            types_.push_back(c.type);
            widths_.push_back(c.type == SchemaType::Char ? c.length + 1 : 8);
        }
        rows_per_batch_ = 30000 / static_cast<long>(columns_.size());
    }
    // Adds a row: named values (text or numbers as text); others blank / 0.
    bool add(const std::map<std::string, std::string> &values)
    {
        for (size_t c = 0; c < columns_.size(); ++c) {
            auto it = values.find(columns_[c]);
            Value v;
            if (types_[c] == SchemaType::Char) {
                v.text = it != values.end() ? it->second : " ";
            } else if (types_[c] == SchemaType::Double) {
                v.real = it != values.end() ? std::atof(it->second.c_str()) : 0;
                v.is_real = true;
            } else {
                v.number = it != values.end() ? std::atoi(it->second.c_str()) : 0;
            }
            pending_.push_back(std::move(v));
        }
        return ++rows_ < rows_per_batch_ || flush();
    }
    bool flush()
    {
        if (rows_ == 0)
            return true;
        std::vector<EsqlVar> vars(pending_.size());
        const bool copy = FSQL_CopySupported(table_);
        for (size_t i = 0; i < pending_.size(); ++i) {
            Value &v = pending_[i];
            const size_t c = i % columns_.size();
            if (types_[c] == SchemaType::Char) {
                vars[i].sqltype = ESQL_CHAR;
                vars[i].sqllen = widths_[c];
                vars[i].sqldata = v.text.data();
            } else if (v.is_real) {
                vars[i].sqltype = ESQL_FLOAT;
                vars[i].sqllen = 8;
                vars[i].sqldata = reinterpret_cast<char *>(&v.real);
            } else {
                // The layer's long code on the bulk path, the engine's own on the raw one.
                vars[i].sqltype = copy ? FSQL_CODE_LONG : static_cast<int16_t>(ESQL_INT);
                vars[i].sqllen = 4;
                vars[i].sqldata = reinterpret_cast<char *>(&v.number);
            }
        }
        bool ok = true;
        if (copy) {
            EsqlSqlda in{static_cast<int16_t>(vars.size()), vars.data()};
            const Rc rc = FSQL_CopyIn(table_, columns_, &in, rows_);
            if (rc != RC_OK)
                std::fprintf(stderr, "bulk load of %s: %d %s\n", table_, rc_number(rc), esql_ca()->sqlerrm);
            ok = rc == RC_OK;
        } else {
            // The embedded engine: one prepared INSERT per row in one transaction.
            if (!statement_) {
                std::string cols, marks;
                for (const std::string &c : columns_) {
                    cols += (cols.empty() ? "" : ", ") + c;
                    marks += marks.empty() ? "?" : ", ?";
                }
                statement_ = esql_lookup((std::string("bulk_") + table_).c_str(), ESQL_FOR_STATEMENT);
                esql_begin_work();
                ok =
                    esql_prepare(
                        statement_,
                        (std::string("INSERT INTO ") + table_ + " (" + cols + ") VALUES (" + marks + ")").c_str()) == 0;
            }
            for (long r = 0; ok && r < rows_; ++r) {
                EsqlSqlda in{static_cast<int16_t>(columns_.size()), vars.data() + r * columns_.size()};
                ok = esql_execute(statement_, &in, nullptr) == 0;
            }
            if (!ok)
                std::fprintf(stderr, "insert into %s: %s\n", table_, esql_ca()->sqlerrm);
        }
        pending_.clear();
        rows_ = 0;
        return ok;
    }

private:
    struct Value {
        std::string text;
        int32_t number = 0;
        double real = 0;
        bool is_real = false;
    };
    const char *table_;
    std::vector<std::string> columns_;
    std::vector<SchemaType> types_;
    std::vector<int32_t> widths_;
    std::vector<Value> pending_;
    long rows_ = 0, rows_per_batch_ = 1;
    EsqlId *statement_ = nullptr;

public:
    // Ends the embedded engine's load transaction.
    bool finish()
    {
        if (!statement_)
            return true;
        esql_free(statement_);
        statement_ = nullptr;
        return esql_commit_work() == 0;
    }
};

bool generate()
{
    if (SCHEMA_CreateAll(1) != RC_OK || !load_metadata()) {
        std::fprintf(stderr, "no schema or metadata (%s)\n", VPDM_BENCH_SOURCE_DIR);
        return false;
    }
    FSQL_SetTransState(TRANS_CHANGES);
    if (trans_commit() != RC_OK)
        return false;
    int id = 0;
    BulkLoad items("ITEM");
    for (int l = 0; l < kLevels; ++l)
        for (int i = 0; i < kPool[l]; ++i)
            if (!items.add({{"ZZ_ID", std::to_string(++id)},
                            {"DB_ZZ_ID", "1"},
                            {"ITEM_KEY", item_key(l, i)},
                            {"REVISION", "A"},
                            {"STATUS", "7"},
                            {"ZZ_SYSTIME", "20000101000000"},
                            {"DATE_EFF_FROM", "20000101"},
                            {"DATE_EFF_THRU", "2147483647"},
                            {"ITEM_NAME", "Generated item"}}))
                return false;
    if (!items.flush() || !items.finish()) {
        std::fprintf(stderr, "items not loaded\n");
        return false;
    }

    std::mt19937 random(20261218);
    BulkLoad links("ITEM_PS_DEF");
    long count = 0;
    // Links beyond the fan-outs bring the count to a round million: one more
    // child for the first level-7 assemblies.
    long extra = kLinks;
    for (int l = 0; l + 1 < kLevels; ++l)
        extra -= static_cast<long>(kPool[l]) * kFanOut[l];
    for (int l = 0; l + 1 < kLevels; ++l) {
        for (int i = 0; i < kPool[l]; ++i) {
            int fan = kFanOut[l] + (l == 7 && i < extra ? 1 : 0);
            std::set<int> taken;
            std::uniform_int_distribution<int> pick(0, kPool[l + 1] - 1);
            // Every pool item gets used: the first children walk the pool.
            int next = static_cast<int>((static_cast<long>(i) * fan) % kPool[l + 1]);
            for (int c = 0; c < fan; ++c) {
                int child = c == 0 ? next : pick(random);
                while (taken.count(child))
                    child = (child + 1) % kPool[l + 1];
                taken.insert(child);
                char find[16];
                std::snprintf(find, sizeof find, "%04d", c + 1);
                if (!links.add({{"ZZ_ID", std::to_string(++id)},
                                {"DB_ZZ_ID", "1"},
                                {"PARENT_ITEM", item_key(l, i)},
                                {"PARENT_REVISION", "A"},
                                {"CHILD_ITEM", item_key(l + 1, child)},
                                {"FIND_NO", find},
                                {"QUANTITY", std::to_string(1 + (c % 4))},
                                {"DATE_EFF_FROM", "20000101"},
                                {"DATE_EFF_THRU", "2147483647"}}))
                    return false;
                ++count;
            }
        }
    }
    if (!links.flush() || !links.finish() || count != kLinks) {
        std::fprintf(stderr, "links not loaded (%ld made)\n", count);
        return false;
    }
    FSQL_SetTransState(TRANS_CHANGES);
    if (trans_commit() != RC_OK)
        return false;
    if (esql_connected()) {
        // Fresh statistics for the planner, as after any bulk load.
        esql_execute_immediate("ANALYZE");
    }
    return true;
}

// ---- fixture --------------------------------------------------------------

benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "treebench");
        benchdb::make_engines(x, "treebench", [](bool) { return generate(); });
    });
}

// Under callgrind started with --instr-atstart=no, the structure is
// generated uninstrumented and the counting starts with the first benchmark.
bool use(benchmark::State &state, bool pg)
{
    fixture();
    CALLGRIND_START_INSTRUMENTATION;
    return benchdb::use(state, pg);
}

double peak_rss_mb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void counters(benchmark::State &state, double records, double rss_before)
{
    state.counters["records"] = records;
    state.counters["links_per_s"] =
        benchmark::Counter(records * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_mb"] = peak_rss_mb();
    state.counters["rss_growth_mb"] = peak_rss_mb() - rss_before;
}

// ---- ours -----------------------------------------------------------------

constexpr const char *kExplode =
    "SELECT L.PARENT_ITEM, L.CHILD_ITEM, L.FIND_NO, L.QUANTITY FROM &L L WHERE L.PARENT_ITEM=&1";
constexpr const char *kWhereUsed =
    "SELECT L.CHILD_ITEM, L.PARENT_ITEM, L.PARENT_REVISION, L.QUANTITY FROM &L L WHERE L.CHILD_ITEM=&1";

void tree(benchmark::State &state, bool pg, bool where_used)
{
    if (!use(state, pg))
        return;
    const double rss_before = peak_rss_mb();
    MDscEl *aliases = nullptr;
    (void)MDscAddEl(&aliases, 1, "L", KDT_STR_TYPE, 32, 0, "ITEM_PS_DEF");
    MDscOwner alias_owner(aliases);
    const char *cols[] = {"PARENT_ITEM", "CHILD_ITEM", "FIND_NO", "QUANTITY"};
    const char *wcols[] = {"CHILD_ITEM", "PARENT_ITEM", "PARENT_REVISION", "QUANTITY"};
    SelColumn sel[5] = {};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(sel[i].alias, sizeof sel[i].alias, "L");
        std::snprintf(sel[i].attribute, sizeof sel[i].attribute, "%s", where_used ? wcols[i] : cols[i]);
    }
    std::string start = where_used ? item_key(9, 1) : item_key(0, 0), revision = "A";
    QueryDescrEl markers[3] = {};
    std::snprintf(markers[0].table, 33, "ITEM_PS_DEF");
    std::snprintf(markers[0].column, 33, where_used ? "CHILD_ITEM" : "PARENT_ITEM");
    markers[0].value = start.data();
    if (where_used) {
        std::snprintf(markers[1].table, 33, "ITEM_PS_DEF");
        std::snprintf(markers[1].column, 33, "PARENT_REVISION");
        markers[1].value = revision.data();
    }
    const std::string path = fixture().folder + "/tree.bin";
    double records = 0;
    for (auto _ : state) {
        MDscEl *record = nullptr;
        Rc rc = DCOM_SelectTreeFile("ITEM_PS_DEF", where_used ? "M1" : "M2", where_used ? kWhereUsed : kExplode, sel,
                                    markers, aliases, 0, &record, path.c_str(), 0);
        MDscFree(record, 1);
        if (trans_commit() != RC_OK)
            state.SkipWithError("commit failed");
        if (rc != RC_OK) {
            state.SkipWithError("explosion failed");
            return;
        }
        records = DCOM_TreeRecordCount() - 1; // the root is no link
    }
    // VPDM_TREE_BENCH_KEEP names a folder that keeps the last tree file of
    // each benchmark (to compare builds' files by checksum).
    if (const char *keep = std::getenv("VPDM_TREE_BENCH_KEEP"); keep && *keep) {
        std::error_code ec;
        const std::string kept =
            std::string(keep) + (pg ? "/pg" : "/sqlite") + (where_used ? "_where_used.bin" : "_explode.bin");
        std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, ec);
    }
    std::remove(path.c_str());
    counters(state, records, rss_before);
}

// ---- reference ------------------------------------------------------------

// The reference's file is written as the build writes its tree file: over
// in place, cut at its end when closed (a file truncated to nothing is
// written out to disk at its close by the file system).
FILE *open_in_place(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
    FILE *f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !f)
        ::close(fd);
    return f;
}

void close_in_place(FILE *f)
{
    struct stat st {};
    const off_t end = std::fflush(f) == 0 ? ::ftello(f) : -1;
    if (end >= 0 && ::fstat(::fileno(f), &st) == 0 && st.st_size > end)
        (void)::ftruncate(::fileno(f), end);
    std::fclose(f);
}

void tree_ref(benchmark::State &state, bool pg, bool where_used)
{
    if (!use(state, pg))
        return;
    const double rss_before = peak_rss_mb();
    const char *text = where_used
        ? "WITH RECURSIVE X (CHILD_ITEM, PARENT_ITEM, PARENT_REVISION, QUANTITY, LVL) AS ("
          "SELECT L.CHILD_ITEM, L.PARENT_ITEM, L.PARENT_REVISION, L.QUANTITY, 1 FROM ITEM_PS_DEF L "
          "WHERE L.CHILD_ITEM=&1 UNION ALL SELECT L.CHILD_ITEM, L.PARENT_ITEM, L.PARENT_REVISION, "
          "L.QUANTITY * X.QUANTITY, X.LVL + 1 FROM ITEM_PS_DEF L, X WHERE L.CHILD_ITEM=X.PARENT_ITEM) "
          "SELECT CHILD_ITEM, PARENT_ITEM, PARENT_REVISION, QUANTITY, LVL FROM X"
        : "WITH RECURSIVE X (PARENT_ITEM, CHILD_ITEM, FIND_NO, QUANTITY, LVL) AS ("
          "SELECT L.PARENT_ITEM, L.CHILD_ITEM, L.FIND_NO, L.QUANTITY, 1 FROM ITEM_PS_DEF L "
          "WHERE L.PARENT_ITEM=&1 UNION ALL SELECT L.PARENT_ITEM, L.CHILD_ITEM, L.FIND_NO, "
          "L.QUANTITY * X.QUANTITY, X.LVL + 1 FROM ITEM_PS_DEF L, X WHERE L.PARENT_ITEM=X.CHILD_ITEM) "
          "SELECT PARENT_ITEM, CHILD_ITEM, FIND_NO, QUANTITY, LVL FROM X";
    // The output row: the tree record's layout.
    MDscOwner row;
    (void)MDscAddEl(&row.d, 1, "A", KDT_STR_TYPE, 38, 0, nullptr);
    (void)MDscAddEl(&row.d, 1, "B", KDT_STR_TYPE, 38, 0, nullptr);
    (void)MDscAddEl(&row.d, 1, "C", KDT_STR_TYPE, where_used ? 6 : 4, 0, nullptr);
    (void)MDscAddEl(&row.d, 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, nullptr);
    (void)MDscAddEl(&row.d, 1, "LVL", KDT_LONG_TYPE, 4, 0, nullptr);
    int32_t size = 0;
    (void)MDscAllocValuesBlock(row.d, &size);
    SelListEl *sel = nullptr;
    (void)create_dyn_sel_list(row.d, &sel);
    std::string start = where_used ? item_key(9, 1) : item_key(0, 0);
    QueryDescrEl values[2] = {};
    std::snprintf(values[0].table, 33, "ITEM_PS_DEF");
    std::snprintf(values[0].column, 33, where_used ? "CHILD_ITEM" : "PARENT_ITEM");
    values[0].value = start.data();
    const std::string path = fixture().folder + "/tree_ref.bin";
    double records = 0;
    for (auto _ : state) {
        FILE *out = open_in_place(path);
        SqlCursor *cursor = nullptr;
        long n = 0;
        if (out && open_cursor_flexible(text, sel, values, 1, &cursor) == RC_OK) {
            while (exec_fetch(row.d[0].value, static_cast<short>(size), cursor) == RC_OK) {
                std::fwrite(row.d[0].value, static_cast<size_t>(size), 1, out);
                ++n;
            }
            close_cursor(&cursor);
        }
        if (out)
            close_in_place(out);
        if (trans_commit() != RC_OK)
            state.SkipWithError("commit failed");
        if (n == 0) {
            state.SkipWithError("reference failed");
            break;
        }
        records = static_cast<double>(n);
    }
    std::free(sel);
    std::remove(path.c_str());
    counters(state, records, rss_before);
}

void BM_SqliteTreeExplode(benchmark::State &s)
{
    tree(s, false, false);
}
void BM_SqliteTreeExplode_Ref(benchmark::State &s)
{
    tree_ref(s, false, false);
}
void BM_SqliteTreeWhereUsed(benchmark::State &s)
{
    tree(s, false, true);
}
void BM_SqliteTreeWhereUsed_Ref(benchmark::State &s)
{
    tree_ref(s, false, true);
}
void BM_PgTreeExplode(benchmark::State &s)
{
    tree(s, true, false);
}
void BM_PgTreeExplode_Ref(benchmark::State &s)
{
    tree_ref(s, true, false);
}
void BM_PgTreeWhereUsed(benchmark::State &s)
{
    tree(s, true, true);
}
void BM_PgTreeWhereUsed_Ref(benchmark::State &s)
{
    tree_ref(s, true, true);
}

} // namespace

BENCHMARK(BM_SqliteTreeExplode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqliteTreeExplode_Ref)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqliteTreeWhereUsed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteTreeWhereUsed_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgTreeExplode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PgTreeExplode_Ref)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PgTreeWhereUsed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgTreeWhereUsed_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
