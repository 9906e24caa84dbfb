// eo_package_bench.cpp - engineering orders' packages moved into the
// orders' own areas on an in-process vault server, on the embedded engine
// and (with PGHOST set) on PostgreSQL.
//
// VPDM_BENCH_EO_DOCS (1000) documents, with one dataset of 1 MiB each in the
// local working area, are spread over orders EO1, EO2, ... of 100 documents
// each (the batches).
// BM_EoPackageToArea/<engine>: DCOM_WRKF_PackMoveToPreRel of each order in
// turn, committed: every file copied into the order's area and protected,
// every DATASET row switched to it.
// BM_EoPackageToArea_Ref/<engine>: the floor of the same work: the order's
// package rows, their dataset links, each dataset with its area and the
// order's area read by hand-written selects through sqlite3 / libpq, each
// file put into the order's folder with a bare socket client of the vault
// server (the server leaves what it receives read-only), each row switched
// by a hand-written update, one transaction per order.
// The two alternate order by order in one pass (which goes first swaps every
// order), each side's timings summed; before each side's turn the order's
// rows go back to the working area and its folder is emptied (outside the
// timing). The first of the pair to run makes the passes, the other reports
// its side of them. ratio (on ours) is the median of ours over the median of
// the reference. Target: ours within 1.3 times the reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_plain_vault.h"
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

constexpr int kBatch = 100; // documents per order

int docs_count()
{
    const char *n = std::getenv("VPDM_BENCH_EO_DOCS");
    return n && *n ? std::atoi(n) : 1000;
}

struct World {
    benchworld::VaultWorld base;
    std::string pre, rel, work;
    std::unique_ptr<plainvault::Db> raw;
    std::unique_ptr<plainvault::Client> plain;
    std::vector<double> ours_s, ref_s; // each pass's sums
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
        for (int b = 0; b < orders(); ++b)
            rows.push_back(row("EO", {{"ZZ_ID", std::to_string(7000000 + b)},
                                      {"DB_ZZ_ID", "1"},
                                      {"EO_ID", eo(b)},
                                      {"PROJECT_ID", "P1"}}));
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
                                {"EO_ID", eo(i / kBatch)},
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
        why = "the orders' areas";
        FSQL_SetTransState(TRANS_CHANGES);
        for (int b = 0; b < orders(); ++b)
            if (DCOM_WRKF_CreateEODir(eo(b).c_str()) != RC_OK)
                return;
        if (trans_commit() != RC_OK)
            return;
        // The reference's own connection, and the bare client checked once
        // against the server (a file put and fetched back equals its source).
        ok = plainvault::open_reference(engine, base.db, base.server->bound_port(), rel + "selfcheck",
                                        base.dir + "/selfcheck", work + file(0), raw, plain, why);
    }

    static std::string file(int i) { return "b" + std::to_string(i) + ".dwg"; }
    static std::string eo(int b) { return "EO" + std::to_string(b + 1); }
    int orders() const { return (n + kBatch - 1) / kBatch; }
    std::string area(int b) const { return pre + eo(b) + "/"; }

    // Order b's rows back in the working area and its folder emptied.
    bool reset(int b)
    {
        const int first = 8100000 + b * kBatch, last = first + kBatch - 1;
        FSQL_SetTransState(TRANS_CHANGES);
        if (!exec("UPDATE DATASET SET AREA_KEY = 'W1', ORIG_AREA_KEY = ' ' WHERE ZZ_ID BETWEEN " +
                  std::to_string(first) + " AND " + std::to_string(last)) ||
            trans_commit() != RC_OK)
            return false;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(area(b), ec)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
            fs::remove(entry.path(), ec);
        }
        return true;
    }

    // Ours: order b's package moved, committed.
    bool move_ours(int b)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = DCOM_WRKF_PackMoveToPreRel(eo(b).c_str(), "EO_DOC", "DOC_DATASET");
        return (rc == RC_OK ? trans_commit() : ((void)trans_rollback(), rc)) == RC_OK;
    }

    static std::string trimmed(const char *t)
    {
        std::string s = t;
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    static std::string folder_of(const char *t)
    {
        std::string s = trimmed(t);
        if (s.empty() || s.back() != '/')
            s += '/';
        return s;
    }

    // The reference of order b, in one transaction: the order's area, its
    // package rows, their datasets; a dataset of the working area that is
    // not in a storage has its file put into the order's folder and its row
    // switched to the order's area.
    bool move_plain(int b)
    {
        const std::string e = eo(b);
        if (!raw->exec("BEGIN"))
            return false;
        bool ok = true;
        std::string target;
        ok = raw->run("SELECT AREA_NAME FROM AREA WHERE AREA_KEY = ?", {e},
                      [&](const std::vector<const char *> &r) { target = folder_of(r[0]); }) &&
            !target.empty();
        std::vector<std::pair<std::string, std::string>> docs, dsets;
        ok = ok && raw->run("SELECT DOC_KEY, REVISION, LOCK_TYPE FROM EO_DOC WHERE EO_ID = ?", {e},
                            [&](const std::vector<const char *> &r) {
                                if (std::atoi(r[2]) == 0)
                                    docs.emplace_back(trimmed(r[0]), trimmed(r[1]));
                            });
        for (std::size_t d = 0; ok && d < docs.size(); ++d) {
            dsets.clear();
            ok = raw->run("SELECT DSET_KEY, DSET_REVISION FROM DOC_DATASET WHERE DOC_KEY = ? AND REVISION = ?",
                          {docs[d].first, docs[d].second}, [&](const std::vector<const char *> &r) {
                              dsets.emplace_back(trimmed(r[0]), trimmed(r[1]));
                          });
            for (std::size_t k = 0; ok && k < dsets.size(); ++k) {
                std::string name, area, folder;
                bool movable = false;
                ok = raw->run("SELECT d.DSET_NAME, d.AREA_KEY, a.AREA_NAME, a.IS_REL_AREA, d.STORAGE_ID FROM DATASET d "
                              "JOIN AREA a ON a.AREA_KEY = d.AREA_KEY WHERE d.DSET_KEY = ? AND d.REVISION = ?",
                              {dsets[k].first, dsets[k].second}, [&](const std::vector<const char *> &r) {
                                  name = trimmed(r[0]);
                                  area = trimmed(r[1]);
                                  folder = folder_of(r[2]);
                                  movable = std::atoi(r[3]) == 0 && trimmed(r[4]).empty(); // 0: a working area
                              });
                if (!ok || !movable)
                    continue;
                ok = plain->put(folder + name, target + name) == 0 &&
                    raw->run("UPDATE DATASET SET AREA_KEY = ?, ORIG_AREA_KEY = ? WHERE DSET_KEY = ? AND REVISION = ?",
                             {e, area, dsets[k].first, dsets[k].second});
            }
        }
        return raw->exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    }

    // One pass over every order, ours and the reference alternating order by
    // order (the one going first swapped every order); each side's sum is
    // kept. false with why set.
    bool pass()
    {
        double ours = 0, ref = 0;
        for (int b = 0; b < orders(); ++b)
            for (int side = 0; side < 2; ++side) {
                const bool ours_now = (side == 0) == (b % 2 == 0);
                if (!reset(b)) {
                    why = "reset failed";
                    return false;
                }
                const auto start = Clock::now();
                const bool done = ours_now ? move_ours(b) : move_plain(b);
                (ours_now ? ours : ref) += std::chrono::duration<double>(Clock::now() - start).count();
                if (!done) {
                    why = ours_now ? "the move failed" : "the reference's move failed";
                    return false;
                }
            }
        ours_s.push_back(ours);
        ref_s.push_back(ref);
        return true;
    }
};

benchworld::EngineWorlds<World> g_worlds;

World &world(const std::string &engine)
{
    return g_worlds.get(engine);
}

// Iteration k reports one side of pass k, made here when not yet made.
void report(benchmark::State &state, const char *engine, bool ours)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark world could not be made: " + w.why).c_str());
        if (ours)
            g_worlds.drop(engine);
        return;
    }
    std::size_t k = 0;
    for (auto _ : state) {
        if (k >= w.ours_s.size() && !w.pass()) {
            state.SkipWithError(w.why.c_str());
            break;
        }
        state.SetIterationTime(ours ? w.ours_s[k] : w.ref_s[k]);
        ++k;
    }
    state.counters["files"] = w.n;
    const double r = plainvault::median(w.ref_s);
    if (ours) {
        if (r > 0)
            state.counters["ratio"] = plainvault::median(w.ours_s) / r;
        g_worlds.drop(engine);
    }
}

void BM_EoPackageToArea_Ref(benchmark::State &state, const char *engine)
{
    report(state, engine, false);
}

void BM_EoPackageToArea(benchmark::State &state, const char *engine)
{
    report(state, engine, true);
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
