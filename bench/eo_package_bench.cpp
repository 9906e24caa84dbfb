// eo_package_bench.cpp - an engineering order's package moved into the
// order's own area on an in-process vault server, on the embedded engine
// and (with PGHOST set) on PostgreSQL.
//
// BM_EoPackageToArea/<engine>: DCOM_WRKF_PackMoveToPreRel of order EO1,
// whose package holds VPDM_BENCH_EO_DOCS (1000) documents with one dataset
// of 1 MiB each in the local working area: every file copied into the area
// and protected, every DATASET row switched to it, committed.
// BM_EoPackageToArea_Ref/<engine>: the same files put into the same folder
// of the area through the same file layer and vault server, nothing else.
// Each run starts from the world as made: the rows back in the working area,
// the area's copies removed (outside the timing).
// Target: ours within 1.3 times the reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_vault_world.h"
#include "bench/bench_world.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "vault/dsetfile.h"
#include "workflow/eo/eo_area.h"
#include "workflow/eo/eo_prerel.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchworld::exec;
using benchworld::row;

int docs_count()
{
    const char *n = std::getenv("VPDM_BENCH_EO_DOCS");
    return n && *n ? std::atoi(n) : 1000;
}

struct World {
    benchworld::VaultWorld base;
    std::string pre, rel, work;
    bool ok = false;
    std::string why = "not made";
    int n = docs_count();

    explicit World(const std::string &engine)
    {
        if (!base.make(engine, "eobench")) {
            why = base.why;
            return;
        }
        pre = base.dir + "/vault/pre/";
        rel = base.dir + "/vault/rel/";
        work = base.dir + "/work/";
        fs::create_directories(pre);
        fs::create_directories(rel);
        fs::create_directories(work);
        std::vector<std::string> rows = benchworld::base_rows(
            {"AREA",   "AREA_NETNODE", "NETNODE",    "DATASET",      "DATASET_LOCK", "USERS",
             "DOC",    "ITEM",         "FOLDER",     "EO",           "ITEM_DOC",     "DOC_DATASET",
             "DOC_PS", "CHECK_DOC",    "CHECK_ITEM", "CHECK_FOLDER", "IDENT_LINKS",  "ITEM_PS_DEF",
             "EO_DOC", "EO_ITEM",      "PROJECT",    "SYS_CONFIG",   "TREE_TYPE"});
        for (const std::string &r : benchworld::VaultWorld::node_rows())
            rows.push_back(r);
        rows.push_back("INSERT INTO AREA VALUES (11, 1, 0, 'W1', 'HOSTA', '" + work + "', ' ', 0)");
        rows.push_back("INSERT INTO AREA VALUES (41, 1, 0, 'VPRE', '127.0.0.1', '" + pre + "', ' ', 2)");
        rows.push_back("INSERT INTO AREA VALUES (42, 1, 0, 'VREL', '127.0.0.1', '" + rel + "', ' ', 1)");
        rows.push_back("INSERT INTO AREA_NETNODE VALUES (43, 1, 0, 'VPRE', 'HOSTA', '" + pre + "')");
        rows.push_back(row("EO", {{"ZZ_ID", "7000000"}, {"DB_ZZ_ID", "1"}, {"EO_ID", "EO1"}, {"PROJECT_ID", "P1"}}));
        for (int i = 0; i < n; ++i) {
            const std::string k = "B" + std::to_string(i), ds = "BD" + std::to_string(i);
            rows.push_back(row("DOC",
                               {{"ZZ_ID", std::to_string(8000000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"DOC_KEY", k},
                                {"REVISION", "A"},
                                {"DOC_NAME", "doc"}}));
            rows.push_back(row("EO_DOC",
                               {{"ZZ_ID", std::to_string(8300000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"EO_ID", "EO1"},
                                {"DOC_KEY", k},
                                {"REVISION", "A"},
                                {"LOCK_TYPE", "0"}}));
            rows.push_back(row("DATASET",
                               {{"ZZ_ID", std::to_string(8100000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"DSET_KEY", ds},
                                {"REVISION", "1"},
                                {"DSET_NAME", file(i)},
                                {"AREA_KEY", "W1"},
                                {"PROJECT_ID", "P1"}}));
            rows.push_back(row("DOC_DATASET",
                               {{"ZZ_ID", std::to_string(8200000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"DOC_KEY", k},
                                {"REVISION", "A"},
                                {"DSET_KEY", ds},
                                {"DSET_REVISION", "1"}}));
        }
        const std::string content(1 << 20, 'd');
        for (int i = 0; i < n; ++i)
            std::ofstream(work + file(i), std::ios::binary) << content;
        if (!base.seed(rows)) {
            why = base.why;
            return;
        }
        why = "settings";
        if (STUP_SetValue("PRE_RELEASE_AREA", "VPRE", KDT_STR_TYPE, 31, nullptr) != RC_OK ||
            STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr) != RC_OK ||
            STUP_SetValue("DEFAULT_WFD_HOST", "HOSTA", KDT_STR_TYPE, 16, nullptr) != RC_OK ||
            STUP_SetValue("WORKING_AREA", "W1", KDT_STR_TYPE, 31, nullptr) != RC_OK)
            return;
        why = "the order's area";
        FSQL_SetTransState(TRANS_CHANGES);
        if (DCOM_WRKF_CreateEODir("EO1") != RC_OK || trans_commit() != RC_OK)
            return;
        ok = true;
    }

    static std::string file(int i) { return "b" + std::to_string(i) + ".dwg"; }
    std::string area() const { return pre + "EO1/"; }

    // The rows back in the working area and the area emptied.
    bool reset()
    {
        FSQL_SetTransState(TRANS_CHANGES);
        if (!exec("UPDATE DATASET SET AREA_KEY = 'W1', ORIG_AREA_KEY = ' '") || trans_commit() != RC_OK)
            return false;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(area(), ec)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
            fs::remove(entry.path(), ec);
        }
        return true;
    }
};

benchworld::EngineWorlds<World> g_worlds;

World &world(const std::string &engine)
{
    return g_worlds.get(engine);
}

// The file layer's descriptor of a dataset file.
MDscEl *dataset(const std::string &key, const std::string &name, const char *area)
{
    MDscEl *d = nullptr;
    void *block = nullptr;
    (void)MDscCreateDBObj(&d, 0, 1, &block, 1, "DATASET");
    MDscSetEmptyAll(d);
    (void)MDscSetValue(d, "DSET_KEY", 0, key.c_str());
    (void)MDscSetValue(d, "REVISION", 0, "1");
    (void)MDscSetValue(d, "DSET_NAME", 0, name.c_str());
    (void)MDscSetValue(d, "AREA_KEY", 0, area);
    (void)MDscSetValue(d, "STORAGE_ID", 0, " ");
    return d;
}

void BM_EoPackageToArea_Ref(benchmark::State &state, const char *engine)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark world could not be made: " + w.why).c_str());
        return;
    }
    for (auto _ : state) {
        if (!w.reset()) {
            state.SkipWithError("reset failed");
            return;
        }
        const auto start = Clock::now();
        for (int i = 0; i < w.n; ++i) {
            const std::string k = "BD" + std::to_string(i), f = World::file(i);
            MDscOwner from(dataset(k, f, "W1")), to(dataset(k, f, "EO1"));
            if (ECOM_MDscCopyFile(to.d, from.d, 1, OPEN_FLEXIBLE, 0) != RC_OK) {
                state.SkipWithError("a put failed");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["files"] = w.n;
}

void BM_EoPackageToArea(benchmark::State &state, const char *engine)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark world could not be made: " + w.why).c_str());
        g_worlds.drop(engine);
        return;
    }
    for (auto _ : state) {
        if (!w.reset()) {
            state.SkipWithError("reset failed");
            return;
        }
        const auto start = Clock::now();
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = DCOM_WRKF_PackMoveToPreRel("EO1", "EO_DOC", "DOC_DATASET");
        const Rc end = rc == RC_OK ? trans_commit() : ((void)trans_rollback(), rc);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (end != RC_OK) {
            state.SkipWithError("the move failed");
            return;
        }
    }
    state.counters["files"] = w.n;
    g_worlds.drop(engine);
}

bool have_pg()
{
    return std::getenv("PGHOST") != nullptr || std::getenv("PGPORT") != nullptr;
}

int register_all()
{
    for (const char *engine : {"sqlite", "pg"}) {
        if (std::string(engine) == "pg" && !have_pg())
            continue;
        const std::string e = engine;
        benchmark::RegisterBenchmark(("BM_EoPackageToArea_Ref/" + e).c_str(), BM_EoPackageToArea_Ref, engine)
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_EoPackageToArea/" + e).c_str(), BM_EoPackageToArea, engine)
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

const int registered = register_all();

} // namespace
