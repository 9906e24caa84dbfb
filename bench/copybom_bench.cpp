// bench/copybom_bench.cpp - copy of a bill of materials with its documents
// and dataset files, against the same rows and files copied by plain
// INSERT ... SELECT statements and file copies on the same engine.
//
// The BOM: a root, 99 assemblies and 9,900 parts (10,000 items, 9,999
// part-list links, every item owned by project P1); 2,000 of the parts link
// a document with one dataset whose 4 KB file lies in a work area.
//
//   BM_<Engine>CopyBom       DCBOM_CopyBom of the root into project P2, all
//                            levels, documents copied with their files.
//   BM_<Engine>CopyBom_Ref   the same rows (items, links, project links,
//                            documents, dataset links, datasets) by one
//                            INSERT ... SELECT per table, and the files by
//                            std::filesystem::copy_file, made durable by one
//                            syncfs as the copy's are.
// Each run is rolled back afterwards (rows and files), so every iteration
// copies the same BOM. The seed is made durable before any run (its pages
// written out), so that the first run's sync does not pay for it. Counters: items, and the time per item (us_per_item).
//
// PostgreSQL runs when PGHOST or PGPORT names a server (scripts/bench.sh
// starts a private cluster). Not part of the test run. VPDM_BENCH_CBOM_SMALL
// makes the BOM 910 items with 200 documents.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "product/copybom.h"
#include "vault/rollback.h"
#include "bench/bench_rows.h"
#include "bench/bench_db.h"
#include "bench/bench_sync.h"

#ifndef VPDM_BENCH_SOURCE_DIR
#define VPDM_BENCH_SOURCE_DIR "."
#endif

namespace {

using benchrows::insert_row;
using benchrows::parse_line;

namespace fs = std::filesystem;

// VPDM_BENCH_CBOM_SMALL set: 9 assemblies and 200 documents (910 items), a
// copy small enough for callgrind.
const bool kSmall = std::getenv("VPDM_BENCH_CBOM_SMALL") != nullptr;
const int kAssemblies = kSmall ? 9 : 99;
constexpr int kPartsEach = 100;
const int kItems = 1 + kAssemblies + kAssemblies * kPartsEach;
const int kDocuments = kSmall ? 200 : 2000;

std::vector<std::map<std::string, std::string>> dat(const char *file)
{
    std::vector<std::map<std::string, std::string>> out;
    std::ifstream in(std::string(VPDM_BENCH_SOURCE_DIR) + "/data/base/" + file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            out.push_back(parse_line(line));
    return out;
}

bool exec(const std::string &sql)
{
    if (esql_execute_immediate(sql.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql.substr(0, 120).c_str(), esql_ca()->sqlerrm);
    return false;
}

const char *const kClasses[] = {"ITEM",           "ITEM_PS_DEF",  "ITEM_PROJECT", "DOC",         "DOC_DATASET",
                                "DATASET",        "DOC_PROJECT",  "ITEM_DOC",     "FOLDER",      "FOLDER_ITEM",
                                "FOLDER_PROJECT", "USER_PROJECT", "REF_DES_DEF",  "PROJECT",     "AREA",
                                "AREA_NETNODE",   "NETNODE",      "USERS",        "ITEM_KEYWORD"};

std::string key(const char *prefix, int n)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s%06d", prefix, n);
    return b;
}

bool generate(const std::string &folder)
{
    if (SCHEMA_CreateAll(1) != RC_OK) {
        std::fprintf(stderr, "no schema\n");
        return false;
    }
    FSQL_SetTransState(TRANS_CHANGES);
    const std::set<std::string> classes(std::begin(kClasses), std::end(kClasses));
    std::set<std::string> idents;
    bool ok = true;
    for (auto &r : dat("zz_class_ctlg.dat"))
        if (classes.count(r["CLASS_ID"]))
            ok = ok && exec(insert_row("ZZ_CLASS_CTLG", r));
    for (auto &r : dat("zz_class_attr.dat"))
        if (classes.count(r["CLASS_ID"]))
            ok = ok && exec(insert_row("ZZ_CLASS_ATTR", r));
    for (auto &r : dat("zz_identifiers.dat"))
        if (classes.count(r["CLASS_ID"]))
            idents.insert(r["IDENTIFIER_ID"]), ok = ok && exec(insert_row("ZZ_IDENTIFIERS", r));
    for (auto &r : dat("zz_keys_in_id.dat"))
        if (idents.count(r["IDENTIFIER_ID"]))
            ok = ok && exec(insert_row("ZZ_KEYS_IN_ID", r));
    for (auto &r : dat("zz_udcdtype.dat"))
        ok = ok && exec(insert_row("ZZ_UDCDTYPE", r));
    for (auto &r : dat("zz_dflt_vals.dat"))
        ok = ok && exec(insert_row("ZZ_DFLT_VALS", r));
    // Seeded identities stay clear of the ones the object store hands out.
    int id = 10000000;
    for (auto &r : dat("zz_mask.dat")) {
        r["ZZ_ID"] = std::to_string(++id);
        r["DB_ZZ_ID"] = "1";
        ok = ok && exec(insert_row("ZZ_MASK", r));
    }
    auto add = [&](const char *table, std::map<std::string, std::string> v) {
        v["ZZ_ID"] = std::to_string(++id);
        v["DB_ZZ_ID"] = "1";
        ok = ok && exec(insert_row(table, v));
    };
    fs::create_directories(folder + "/src");
    fs::create_directories(folder + "/trg");
    add("NETNODE", {{"NETNODE_KEY", "BENCHHOST"}});
    add("AREA", {{"AREA_KEY", "SRC"}, {"NETNODE_KEY", "BENCHHOST"}, {"AREA_NAME", folder + "/src/"}});
    add("AREA", {{"AREA_KEY", "TRG"}, {"NETNODE_KEY", "BENCHHOST"}, {"AREA_NAME", folder + "/trg/"}});
    add("USERS", {{"USER_NAME", "bench"}, {"MAX_TYPE", "7"}, {"PASSWORD", "pw"}});
    for (const char *p : {"P1", "P2"})
        add("PROJECT", {{"PROJECT_ID", p}});
    add("USER_PROJECT", {{"USER_NAME", "bench"}, {"PROJECT_ID", "P2"}});
    auto item = [&](const std::string &k) {
        add("ITEM", benchworld::released_item(k));
        add("ITEM_PROJECT", {{"ITEM_KEY", k}, {"PROJECT_ID", "P1"}, {"ZZ_OWNER", "1"}});
    };
    auto link = [&](const std::string &parent, const std::string &child, int find) {
        add("ITEM_PS_DEF", benchworld::part_link(parent, child, find));
    };
    item("ROOT");
    const std::string payload(4096, 'x');
    int docs = 0;
    for (int a = 0; ok && a < kAssemblies; ++a) {
        const std::string asm_key = key("AS", a);
        item(asm_key);
        link("ROOT", asm_key, a + 1);
        for (int p = 0; ok && p < kPartsEach; ++p) {
            const int n = a * kPartsEach + p;
            const std::string part = key("PT", n);
            item(part);
            link(asm_key, part, p + 1);
            if (n % ((kAssemblies * kPartsEach) / kDocuments) == 0 && docs < kDocuments) {
                const std::string doc = key("DC", docs), dset = key("SD", docs), name = doc + ".dwg";
                add("DOC",
                    {{"DOC_KEY", doc},
                     {"REVISION", "A"},
                     {"STATUS", "7"},
                     {"DOC_NAME", "Bench drawing"},
                     {"ZZ_SYSTIME", "20000101000000"},
                     {"DATE_EFF_FROM", "20000101"},
                     {"DATE_EFF_THRU", "2147483647"},
                     {"DOC_TYPE", "1"}});
                add("ITEM_DOC", {{"ITEM_KEY", part}, {"ITEM_REVISION", "A"}, {"DOC_KEY", doc}, {"DOC_REVISION", "A"}});
                add("DOC_DATASET", {{"DOC_KEY", doc}, {"REVISION", "A"}, {"DSET_KEY", dset}, {"DSET_REVISION", "1"}});
                add("DATASET",
                    {{"DSET_KEY", dset},
                     {"REVISION", "1"},
                     {"DSET_NAME", name},
                     {"AREA_KEY", "SRC"},
                     {"PROJECT_ID", "P1"}});
                std::ofstream(folder + "/src/" + name, std::ios::binary) << payload;
                ++docs;
            }
        }
    }
    if (!ok || docs != kDocuments)
        std::fprintf(stderr, "seed rows failed (%d documents)\n", docs);
    FSQL_SetTransState(TRANS_CHANGES);
    if (!ok || docs != kDocuments || trans_commit() != RC_OK)
        return false;
    // The statistics a maintained database has, for the planner: without
    // them it reads the tables whole for the copy's key lists.
    if (esql_execute_immediate("ANALYZE") != 0)
        return false;
    // The seed's pages written out now, so that no timed run pays for them.
    if (std::strcmp(esql_engine_name(), "pg") == 0)
        (void)esql_execute_immediate("CHECKPOINT");
    return benchsync::durable(folder);
}

benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "cbombench");
        settings_get()->unattended = 1;
        setenv("VPDM_NETNODE", "BENCHHOST", 1);
        benchdb::make_engines(x, "cbombench", [&x](bool pg) { return generate(x.folder + (pg ? "/pg" : "/lite")); });
    });
}

// Connected as the benchmark's user with the copy's setup values.
bool use(benchmark::State &state, bool pg)
{
    fixture();
    return benchdb::use(state, pg, STUP_Free, [] {
        if (SetCurrentUser("bench", "") != RC_OK)
            return false;
        static const std::map<std::string, int16_t> setup = {
            {"CB_LEVELS", 0},       {"CB_ALL_LEVELS", 1},   {"CB_CPY_SUBTREE", 1},  {"CB_LNK_TRG_SRC", 0},
            {"CB_DUPLICATE", 0},    {"CB_MNL_ITM_ID", 0},   {"CB_TRG_ITM_ID", 0},   {"CB_NOT_RELEASED", 0},
            {"CB_LNK_REF_DSGN", 0}, {"CB_STND_REPOSIT", 0}, {"CB_STND_PRCHSD", 0},  {"CB_STND_OUT_SD", 0},
            {"CB_STND_ANONYM", 0},  {"CB_TRG_DOC_ID", 0},   {"CB_TRG_FILE_ID", 0},  {"CB_FILE_EXISTS", 0},
            {"CB_CPY_FOLDERS", 0},  {"CB_TRG_FLDR_ID", 0},  {"CB_LNK_KEYWORDS", 0}, {"CB_LNK_FIRMS", 0},
            {"CB_LNK_MATERIAL", 0}, {"CB_LNK_NOTES", 0},    {"DOC_TYPE", 2}};
        for (const auto &[n, v] : setup)
            (void)STUP_SetValue(n.c_str(), &v, KDT_SHORT_TYPE, 2, nullptr);
        (void)STUP_SetValue("POOL_PROJ", "POOL", KDT_STR_TYPE, 15, nullptr);
        return true;
    });
}

void counters(benchmark::State &state)
{
    state.counters["items"] = kItems;
    state.counters["us_per_item"] =
        benchmark::Counter(static_cast<double>(kItems) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void copy_bom(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    MDscEl *params = nullptr;
    for (const auto &[n, v] : std::vector<std::pair<const char *, const char *>>{{"ITEM_KEY", "ROOT"},
                                                                                 {"REVISION", "A"},
                                                                                 {"TRG_PROJECT_ID", "P2"},
                                                                                 {"TRG_AREA", "TRG"},
                                                                                 {"TRG_ITEM_MASK", "<SOURCE ID>-C"},
                                                                                 {"TRG_DOC_MASK", "<SOURCE ID>-C"}})
        (void)MDscAddEl(&params, 1, n, KDT_STR_TYPE, 40, 0, v);
    for (auto _ : state) {
        char *key = nullptr, *rev = nullptr, *log = nullptr;
        const Rc rc = DCBOM_CopyBom(params, nullptr, nullptr, &key, &rev, &log);
        state.PauseTiming();
        if (log && rc == RC_OK)
            std::remove(log);
        if (log && rc != RC_OK)
            std::system((std::string("tail -12 ") + log).c_str());
        std::free(key);
        std::free(rev);
        std::free(log);
        (void)FRB_EndTransaction(false); // rows and files go again
        state.ResumeTiming();
        if (rc != RC_OK) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    MDscFree(params, 1);
    counters(state);
}

// Every column of the table, with the given expressions in place of some.
std::string select_list(const char *table, const std::map<std::string, std::string> &instead)
{
    std::string cols;
    for (const SchemaColumn &c : SCHEMA_FindTable(table)->columns) {
        auto it = instead.find(c.name);
        cols += (cols.empty() ? "" : ", ") + (it != instead.end() ? it->second : std::string(c.name));
    }
    return cols;
}

std::string column_list(const char *table)
{
    std::string cols;
    for (const SchemaColumn &c : SCHEMA_FindTable(table)->columns)
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
    return cols;
}

void copy_bom_ref(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    const std::string lite_or_pg = fixture().folder + (pg ? "/pg" : "/lite");
    const std::string id = "ZZ_ID + 5000000";
    const std::vector<std::pair<const char *, std::string>> statements = {
        {"ITEM",
         "SELECT " + select_list("ITEM", {{"ZZ_ID", id}, {"ITEM_KEY", "ITEM_KEY || '-C'"}, {"STATUS", "0"}}) +
             " FROM ITEM"},
        {"ITEM_PS_DEF",
         "SELECT " +
             select_list(
                 "ITEM_PS_DEF",
                 {{"ZZ_ID", id}, {"PARENT_ITEM", "PARENT_ITEM || '-C'"}, {"CHILD_ITEM", "CHILD_ITEM || '-C'"}}) +
             " FROM ITEM_PS_DEF"},
        {"ITEM_PROJECT",
         "SELECT " +
             select_list("ITEM_PROJECT", {{"ZZ_ID", id}, {"ITEM_KEY", "ITEM_KEY || '-C'"}, {"PROJECT_ID", "'P2'"}}) +
             " FROM ITEM_PROJECT"},
        {"DOC",
         "SELECT " + select_list("DOC", {{"ZZ_ID", id}, {"DOC_KEY", "DOC_KEY || '-C'"}, {"STATUS", "0"}}) +
             " FROM DOC"},
        {"ITEM_DOC",
         "SELECT " +
             select_list("ITEM_DOC",
                         {{"ZZ_ID", id}, {"ITEM_KEY", "ITEM_KEY || '-C'"}, {"DOC_KEY", "DOC_KEY || '-C'"}}) +
             " FROM ITEM_DOC"},
        {"DOC_DATASET",
         "SELECT " +
             select_list("DOC_DATASET",
                         {{"ZZ_ID", id}, {"DOC_KEY", "DOC_KEY || '-C'"}, {"DSET_KEY", "DSET_KEY || 'C'"}}) +
             " FROM DOC_DATASET"},
        {"DATASET",
         "SELECT " +
             select_list(
                 "DATASET",
                 {{"ZZ_ID", id}, {"DSET_KEY", "DSET_KEY || 'C'"}, {"AREA_KEY", "'TRG'"}, {"PROJECT_ID", "'P2'"}}) +
             " FROM DATASET"},
    };
    for (auto _ : state) {
        FSQL_SetTransState(TRANS_CHANGES);
        bool ok = true;
        for (const auto &[table, select] : statements)
            ok = ok && exec(std::string("INSERT INTO ") + table + " (" + column_list(table) + ") " + select);
        for (int d = 0; ok && d < kDocuments; ++d) {
            const std::string name = key("DC", d) + ".dwg";
            std::error_code ec;
            ok = fs::copy_file(lite_or_pg + "/src/" + name, lite_or_pg + "/trg/" + name, ec);
        }
        // The copies made durable before the rows that name them could be
        // committed, as the copy must: one sync of their file system, the
        // cheapest way for many files.
        ok = ok && benchsync::durable(lite_or_pg + "/trg");
        state.PauseTiming();
        (void)trans_rollback();
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(lite_or_pg + "/trg", ec))
            fs::remove(e.path(), ec);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("reference copy failed");
            break;
        }
    }
    counters(state);
}

void BM_SqliteCopyBom(benchmark::State &s)
{
    copy_bom(s, false);
}
void BM_SqliteCopyBom_Ref(benchmark::State &s)
{
    copy_bom_ref(s, false);
}
void BM_PgCopyBom(benchmark::State &s)
{
    copy_bom(s, true);
}
void BM_PgCopyBom_Ref(benchmark::State &s)
{
    copy_bom_ref(s, true);
}

BENCHMARK(BM_SqliteCopyBom)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteCopyBom_Ref)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgCopyBom)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgCopyBom_Ref)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
