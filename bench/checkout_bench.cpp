// checkout_bench.cpp - check-out then check-in of many documents, each with
// one dataset of 1 MiB in a release area served by an in-process vault
// server, on the embedded engine and (with PGHOST set) on PostgreSQL.
//
// BM_CheckOutIn/<engine>: one check-out run over the list of all documents
// (new revisions, links, history rows, each dataset copied to the working
// area), committed, then one check-in run (each file copied to the release
// area, the working copy removed after the commit), committed.
// BM_CheckOutIn_Ref/<engine>: the file transfer alone: the same files copied
// from the release area to the working area and back through the same file
// layer and vault server, and the working copies removed.
//
// Counters per document: total_ms (the runs), transfer_ms (the reference),
// rest_ms = total - transfer (engine, database, journal) and rest_share.
// Documents: VPDM_BENCH_CO_DOCS (1000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_vault_world.h"
#include "bench/bench_world.h"
#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"
#include "meta/objects/tests/base_rows.h"
#include "platform/esql/esql.h"
#include "vault/checkout.h"
#include "vault/copylinks.h"
#include "vault/dsetfile.h"
#include "vault/rollback.h"
#include "vault/vaultset.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int docs_count()
{
    const char *n = std::getenv("VPDM_BENCH_CO_DOCS");
    return n && *n ? std::atoi(n) : 1000;
}

using benchworld::exec;
using benchworld::row;

struct World {
    benchworld::VaultWorld base; // the database, its files and the vault server
    std::string rel, work;
    bool ok = false;
    std::string why = "not made";
    int n = docs_count();

    explicit World(const std::string &engine)
    {
        if (!base.make(engine, "cobench", true)) {
            why = base.why;
            return;
        }
        rel = base.dir + "/vault/rel/";
        work = base.dir + "/work/";
        fs::create_directories(rel);
        fs::create_directories(work);
        std::vector<std::string> rows = benchworld::base_rows(
            {"AREA",   "AREA_NETNODE", "NETNODE",    "DATASET",      "DATASET_LOCK", "USERS",
             "DOC",    "ITEM",         "FOLDER",     "EO",           "ITEM_DOC",     "DOC_DATASET",
             "DOC_PS", "CHECK_DOC",    "CHECK_ITEM", "CHECK_FOLDER", "IDENT_LINKS",  "ITEM_PS_DEF",
             "EO_DOC", "EO_ITEM",      "PROJECT",    "SYS_CONFIG",   "TREE_TYPE"});
        for (auto &r : objtest::read_dat("zz_mask_serv.dat"))
            rows.push_back(objtest::insert_of("ZZ_MASK_SERV", r));
        for (const std::string &r : benchworld::VaultWorld::node_rows())
            rows.push_back(r);
        rows.push_back("INSERT INTO AREA VALUES (11, 1, 0, 'W1', 'HOSTA', '" + work + "', ' ', 0)");
        rows.push_back("INSERT INTO AREA VALUES (31, 1, 0, 'VREL', '127.0.0.1', '" + rel + "', ' ', 1)");
        const std::string content(1 << 20, 'd');
        for (int i = 0; i < n; ++i) {
            const std::string k = "B" + std::to_string(i), ds = "BD" + std::to_string(i), f = "b" + std::to_string(i);
            rows.push_back(row("DOC",
                               {{"ZZ_ID", std::to_string(8000000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"DOC_KEY", k},
                                {"REVISION", "A"},
                                {"STATUS", "7"},
                                {"CREATE_DATE", "20200101"},
                                {"DATE_APPROVAL", "20200102"},
                                {"DATE_EFF_FROM", "20200102"},
                                {"DATE_EFF_THRU", "2147483647"},
                                {"ZZ_SYSTIME", "2020010200001"},
                                {"DOC_NAME", "doc"}}));
            rows.push_back(row("DATASET",
                               {{"ZZ_ID", std::to_string(8100000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"DSET_KEY", ds},
                                {"REVISION", "001"},
                                {"DSET_NAME", f + ".dwg"},
                                {"AREA_KEY", "VREL"},
                                {"PROJECT_ID", "P1"}}));
            rows.push_back(row("DOC_DATASET",
                               {{"ZZ_ID", std::to_string(8200000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"DOC_KEY", k},
                                {"REVISION", "A"},
                                {"DSET_KEY", ds},
                                {"DSET_REVISION", "001"}}));
            std::ofstream(rel + f + ".dwg.1", std::ios::binary) << content;
        }
        if (!base.seed(rows)) {
            why = base.why;
            return;
        }
        why = "setup";
        ok = STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr) == RC_OK &&
            STUP_SetValue("WORKING_AREA", "W1", KDT_STR_TYPE, 31, nullptr) == RC_OK;
        FreeLinksArr();
        VAULT_Set_Question(0);
    }
    ~World() { FreeLinksArr(); }

    // One run over every document: a selected list of (DOC_KEY, REVISION).
    Rc run(bool out, const std::vector<std::string> &revs)
    {
        Set *set = nullptr, *new_set = nullptr;
        char **members = nullptr, **classes = nullptr;
        (void)VAULT_SET_GetDefaultNames(&members, &classes, 5);
        const short kinds[5] = {1, 1, 1, 0, 1}, key_only[5] = {0, 0, 0, 0, 0};
        (void)VAULT_InitProcess("VAULT", 5, kinds, key_only, members, classes, &set);
        (void)VAULT_InitProcess("NEW_VAULT", 5, kinds, key_only, members, classes, &new_set);
        VAULT_SET_FreeDefaultNames(members, classes);
        VAULT_Set_NewSet(new_set);
        MDscOwner d;
        const int16_t one = 1;
        (void)MDscAddEl(d.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, &one);
        (void)MDscAddEl(d.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, "");
        (void)MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "");
        Array *list = nullptr;
        (void)ArrayCreateAdv(&list, d.d, 0, 1, nullptr, n, 0);
        for (int i = 0; i < n; ++i) {
            (void)MDscSetValue(d.d, "DOC_KEY", 0, ("B" + std::to_string(i)).c_str());
            (void)MDscSetValue(d.d, "REVISION", 0, revs[static_cast<std::size_t>(i)].c_str());
            (void)ArrayAddRow(list, d.d, 0);
        }
        short not_filled = 0;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = out ? OBJECT_CheckOut(set, "DOC", list, nullptr, &not_filled, 0, 0, TRANS_END_NO_ROLLBACK)
                          : OBJECT_CheckIn(set, "DOC", list, nullptr, &not_filled, 0, TRANS_END_NO_ROLLBACK);
        const Rc end = FRB_EndTransaction(rc == RC_OK);
        ArrayFree(list, 1);
        VAULT_Set_NewSet(nullptr);
        SetFree(new_set, 1);
        SetFree(set, 1);
        return rc == RC_OK ? end : rc;
    }
};

benchworld::EngineWorlds<World> g_worlds;

World &world(const std::string &engine)
{
    return g_worlds.get(engine);
}

// The engine's last benchmark drops its world, files and database.
void drop_world(const std::string &engine)
{
    g_worlds.drop(engine);
}

// The file layer's descriptor of a dataset file.
MDscEl *dataset(const std::string &key, const std::string &rev, const std::string &name, const char *area)
{
    MDscEl *d = nullptr;
    void *block = nullptr;
    (void)MDscCreateDBObj(&d, 0, 1, &block, 1, "DATASET");
    MDscSetEmptyAll(d);
    (void)MDscSetValue(d, "DSET_KEY", 0, key.c_str());
    (void)MDscSetValue(d, "REVISION", 0, rev.c_str());
    (void)MDscSetValue(d, "DSET_NAME", 0, name.c_str());
    (void)MDscSetValue(d, "AREA_KEY", 0, area);
    (void)MDscSetValue(d, "STORAGE_ID", 0, " ");
    return d;
}

double transfer_seconds(World &w)
{
    const auto start = Clock::now();
    for (int i = 0; i < w.n; ++i) {
        const std::string k = "BD" + std::to_string(i), f = "b" + std::to_string(i) + ".dwg";
        MDscOwner from(dataset(k, "001", f, "VREL")), to(dataset(k, "999", f, "W1")),
            back(dataset(k, "999", f, "VREL"));
        if (ECOM_MDscCopyFile(to.d, from.d, 1, OPEN_FLEXIBLE, 0) != RC_OK)
            return -1;
        if (ECOM_MDscCopyFile(back.d, to.d, 0, OPEN_FLEXIBLE, 0) != RC_OK)
            return -2;
        if (ECOM_MDscRemoveFile(to.d, OPEN_FLEXIBLE, 0) != RC_OK)
            return -3;
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    for (int i = 0; i < w.n; ++i)
        fs::remove(w.rel + "b" + std::to_string(i) + ".dwg.999");
    return s;
}

double g_transfer[2] = {0, 0};

void BM_CheckOutIn_Ref(benchmark::State &state, const char *engine)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark database could not be made: " + w.why).c_str());
        return;
    }
    for (auto _ : state) {
        const double s = transfer_seconds(w);
        if (s < 0) {
            state.SkipWithError(("a transfer failed: step " + std::to_string(-s)).c_str());
            return;
        }
        g_transfer[std::string(engine) == "pg"] = s;
        state.SetIterationTime(s);
    }
    state.counters["transfer_ms"] = g_transfer[std::string(engine) == "pg"] * 1000.0 / w.n;
}

void BM_CheckOutIn(benchmark::State &state, const char *engine)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark database could not be made: " + w.why).c_str());
        drop_world(engine);
        return;
    }
    const int slot = std::string(engine) == "pg";
    if (g_transfer[slot] <= 0)
        g_transfer[slot] = transfer_seconds(w);
    char rev = 'A';
    double total = 0;
    for (auto _ : state) {
        std::vector<std::string> from(static_cast<std::size_t>(w.n), std::string(1, rev)),
            to(static_cast<std::size_t>(w.n), std::string(1, static_cast<char>(rev + 1)));
        const auto start = Clock::now();
        if (w.run(true, from) != RC_OK || w.run(false, to) != RC_OK) {
            state.SkipWithError("a run failed");
            drop_world(engine);
            return;
        }
        total = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(total);
        ++rev;
    }
    const double per = total * 1000.0 / w.n, transfer = g_transfer[slot] * 1000.0 / w.n;
    drop_world(engine);
    state.counters["total_ms"] = per;
    state.counters["transfer_ms"] = transfer;
    state.counters["rest_ms"] = per - transfer;
    state.counters["rest_share"] = (per - transfer) / per;
}

void register_all()
{
    std::vector<const char *> engines = {"sqlite"};
    if (std::getenv("PGHOST"))
        engines.push_back("pg");
    for (const char *e : engines) {
        benchmark::RegisterBenchmark((std::string("BM_CheckOutIn_Ref/") + e).c_str(), BM_CheckOutIn_Ref, e)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_CheckOutIn/") + e).c_str(), BM_CheckOutIn, e)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

const int registered = (register_all(), 0);

} // namespace
