// checkout_bench.cpp - check-out then check-in of many documents, each with
// one dataset of 1 MiB in a release area served by an in-process vault
// server, on the embedded engine and (with PGHOST set) on PostgreSQL.
//
// BM_CheckOutIn/<engine>: for a batch of 100 documents, one check-out run
// over their list (new revisions, links, history rows, each dataset copied
// to the working area), committed, then one check-in run (each file copied
// to the release area, the working copy removed after the commit),
// committed.
// BM_CheckOutIn_Ref/<engine>: the floor of the same work on the same batch
// (bench_plain_checkout.h): the rows read and written by hand-written
// statements through sqlite3 / libpq, the files moved both ways with a bare
// socket client of the vault server.
// The two alternate batch by batch in one pass (which goes first swaps every
// batch; each takes the documents one revision further), each side's
// timings summed. The first of the pair to run makes the pass, the other
// reports its side. Counters per document: total_ms (ours), ref_ms and
// ratio (ours over the reference). Documents: VPDM_BENCH_CO_DOCS (1000).
// Generations no longer current are removed after each batch, outside the
// timings (they would otherwise fill the disk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_plain_checkout.h"
#include "bench/bench_plain_vault.h"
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

constexpr int kBatch = 100; // documents per batch of each side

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
    std::unique_ptr<plainvault::Db> raw;
    std::unique_ptr<plainvault::Client> plain;
    std::vector<char> rev;      // each document's released revision
    std::vector<int> gen;       // and its dataset's generation
    std::vector<double> ours_s, ref_s; // each pass's sums
    long long next_id = 50000000;      // the reference's next row id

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
        rev.assign(static_cast<std::size_t>(n), 'A');
        gen.assign(static_cast<std::size_t>(n), 1);
        if (!ok)
            return;
        // The reference's own connection, and the bare client checked once
        // against the server (a file put and fetched back equals its source).
        ok = plainvault::open_reference(engine, base.db, base.server->bound_port(), rel + "selfcheck",
                                        base.dir + "/selfcheck", rel + "b0.dwg.1", raw, plain, why);
    }
    ~World() { FreeLinksArr(); }

    // One run over the documents [from, to): a selected list of (DOC_KEY,
    // REVISION), revision next when next, else the released one.
    Rc run(bool out, int from, int to, bool next)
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
        (void)ArrayCreateAdv(&list, d.d, 0, 1, nullptr, to - from, 0);
        for (int i = from; i < to; ++i) {
            const char r[2] = {static_cast<char>(rev[static_cast<std::size_t>(i)] + (next ? 1 : 0)), 0};
            (void)MDscSetValue(d.d, "DOC_KEY", 0, ("B" + std::to_string(i)).c_str());
            (void)MDscSetValue(d.d, "REVISION", 0, r);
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

// One side's check-out and check-in of the documents [from, to).
bool ours_batch(World &w, int from, int to)
{
    return w.run(true, from, to, false) == RC_OK && w.run(false, from, to, true) == RC_OK;
}

// One pass over every document, ours and the reference alternating.
bool pass(World &w)
{
    return plaincheckout::pass(w, kBatch, ours_batch);
}

// Iteration k reports one side of pass k, made here when not yet made.
void report(benchmark::State &state, const char *engine, bool ours)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark database could not be made: " + w.why).c_str());
        if (ours)
            g_worlds.drop(engine);
        return;
    }
    std::size_t k = 0;
    for (auto _ : state) {
        if (k >= w.ours_s.size() && !pass(w)) {
            state.SkipWithError(w.why.c_str());
            break;
        }
        state.SetIterationTime(ours ? w.ours_s[k] : w.ref_s[k]);
        ++k;
    }
    const double o = plainvault::median(w.ours_s), r = plainvault::median(w.ref_s);
    state.counters["ref_ms"] = r * 1000.0 / w.n;
    if (ours) {
        state.counters["total_ms"] = o * 1000.0 / w.n;
        if (r > 0)
            state.counters["ratio"] = o / r;
        g_worlds.drop(engine);
    }
}

void BM_CheckOutIn_Ref(benchmark::State &state, const char *engine)
{
    report(state, engine, false);
}

void BM_CheckOutIn(benchmark::State &state, const char *engine)
{
    report(state, engine, true);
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
