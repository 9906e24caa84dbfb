// toolrun_bench.cpp - ToolExecute on many released datasets of 1 MiB each,
// served by an in-process vault server, with a command that does nothing,
// on the embedded engine and (with PGHOST set) on PostgreSQL.
//
// BM_ToolExecute/<engine>: ToolExecute over the dataset list, a batch of 100
// rows selected at a time: the command resolved, each file fetched into a
// read-only local copy in TempZUV, the first five named to the command,
// /bin/true run.
// BM_ToolExecute_Ref/<engine>: the floor of the same work: each dataset's
// stored file found by one hand-written select through sqlite3 / libpq and
// fetched with a bare socket client of the vault server into TempZUV, made
// read-only.
// The two alternate batch by batch in one pass (which goes first swaps every
// batch), each side's timings summed, so that both see the same load on the
// machine and the same state of the disk. The first of the pair to run makes
// the passes, the other reports its side of them. ratio (on ours) is the
// median of ours over the median of the reference.
// Goal: ours / reference <= 1.3. Datasets: VPDM_BENCH_TOOL_DSETS (1000).
// The local copies are removed after each batch, outside the timings.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_plain_vault.h"
#include "bench/bench_vault_world.h"
#include "bench/bench_world.h"
#include "core/array.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/objects/tests/base_rows.h"
#include "platform/esql/esql.h"
#include "tools/tool_exec.h"
#include "vault/dsetfile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchworld::exec;
using benchworld::row;

constexpr int kBatch = 100; // datasets per batch of each side

int dsets_count()
{
    const char *n = std::getenv("VPDM_BENCH_TOOL_DSETS");
    return n && *n ? std::atoi(n) : 1000;
}

struct World {
    benchworld::VaultWorld base;
    std::string rel, copies;
    std::unique_ptr<plainvault::Db> raw;
    std::unique_ptr<plainvault::Client> plain;
    std::vector<double> ours_s, ref_s; // each pass's sums
    FrmFrame *frame = nullptr;
    FrmObject *list = nullptr;
    bool ok = false;
    std::string why = "not made";
    int n = dsets_count();

    explicit World(const std::string &engine)
    {
        if (!base.make(engine, "toolbench")) {
            why = base.why;
            return;
        }
        rel = base.dir + "/vault/rel/";
        copies = base.dir + "/TempZUV/";
        fs::create_directories(rel);
        fs::create_directories(copies);
        std::vector<std::string> rows =
            benchworld::base_rows({"AREA", "AREA_NETNODE", "NETNODE", "DATASET", "DATASET_LOCK", "USERS", "DOC",
                                   "DOC_DATASET", "PROJECT", "SYS_CONFIG", "TOOL", "TOOL_FORMAT", "TOOL_PROC"});
        for (const std::string &r : benchworld::VaultWorld::node_rows())
            rows.push_back(r);
        rows.push_back("INSERT INTO AREA VALUES (31, 1, 0, 'VREL', '127.0.0.1', '" + rel + "', ' ', 1)");
        rows.push_back(row("TOOL", {{"ZZ_ID", "7000001"}, {"DB_ZZ_ID", "1"}, {"TOOL_KEY", "NOOP"}}));
        rows.push_back(row("TOOL_FORMAT",
                           {{"ZZ_ID", "7000002"},
                            {"DB_ZZ_ID", "1"},
                            {"TOOL_KEY", "NOOP"},
                            {"EXECUTABLE", "/bin/true &DSET [&DSET2] [&DSET3] [&DSET4] [&DSET5]"}}));
        const std::string content(1 << 20, 'd');
        for (int i = 0; i < n; ++i) {
            const std::string ds = "TD" + std::to_string(i), f = "t" + std::to_string(i) + ".dwg";
            rows.push_back(row("DATASET",
                               {{"ZZ_ID", std::to_string(8100000 + i)},
                                {"DB_ZZ_ID", "1"},
                                {"DSET_KEY", ds},
                                {"REVISION", "001"},
                                {"DSET_NAME", f},
                                {"AREA_KEY", "VREL"},
                                {"PROJECT_ID", "P1"}}));
            std::ofstream(rel + f + ".1", std::ios::binary) << content;
        }
        if (!base.seed(rows)) {
            why = base.why;
            return;
        }
        if (STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr) != RC_OK)
            return;
        why = "list";
        if (!make_list())
            return;
        // The reference's own connection, and the bare client checked once
        // against the server (a file fetched equals its source).
        ok = plainvault::open_reference(engine, base.db, base.server->bound_port(), rel + "t0.dwg.1",
                                        base.dir + "/selfcheck", "", raw, plain, why);
    }
    ~World()
    {
        if (frame != nullptr)
            (void)FRM_Free(0, frame, 1);
    }

    // The tool frame's dataset list, every row selected.
    bool make_list()
    {
        frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame->FRM_ID, "TOOLS");
        frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        frame->cld = SetCreate("CLD");
        FrmObject &o = frame->objects[frame->object_count++];
        std::strcpy(o.id, "TOOL_DSET_LBOX");
        std::strcpy(o.base_class, "DATASET");
        o.kind = FRM_KIND_TABLE;
        o.frame = frame;
        const char *names[] = {"DSET_KEY", "REVISION", "DSET_NAME", "AREA_KEY"};
        o.fields = static_cast<FrmField *>(std::calloc(4, sizeof(FrmField)));
        for (const char *name : names) {
            FrmField &f = o.fields[o.field_count++];
            std::strcpy(f.id, name);
            std::strcpy(f.name, name);
            std::strcpy(f.cls, "DATASET");
            f.data_type = DataType::Str;
            f.data_length = 60;
            f.visibility = 2;
            f.owner = &o;
        }
        if (FRM_CreateInternObject(frame, &o) != RC_OK)
            return false;
        list = &o;
        for (int i = 0; i < n; ++i) {
            MDscOwner d;
            const std::string values[] = {"TD" + std::to_string(i), "001", "t" + std::to_string(i) + ".dwg", "VREL"};
            for (int k = 0; k < 4; ++k)
                (void)MDscAddEl(d.out(), 1, names[k], KDT_STR_TYPE, 60, 0, values[k].c_str());
            if (FRM_Fro_AddEl(list, d.d, 0, 0, 0) != RC_OK)
                return false;
        }
        return true;
    }

    // One tool run over the rows [from, to), selected for it alone.
    [[nodiscard]] Rc run_tool(int from, int to)
    {
        std::vector<int32_t> ids;
        for (int i = from; i < to; ++i) {
            int32_t id = 0;
            (void)FRM_GetRowID(list, i, &id);
            ids.push_back(id);
            if (FRM_SetRowMark(list, i, 1, 1) != RC_OK)
                return RC_FAILED;
        }
        MethCtx ctx{};
        std::strcpy(ctx.method_id, "ToolExecute");
        ctx.frame = frame;
        ctx.target = list;
        ctx.options = "TOOL_KEY=NOOP,FORMAT=0";
        ctx.cld = frame->cld;
        ctx.row_ids = ids.data();
        ctx.row_count = static_cast<short>(ids.size());
        ctx.position = 0;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = trans_end(ToolExecute(&ctx, 1));
        for (int i = from; i < to; ++i)
            (void)FRM_SetRowMark(list, i, 1, 0);
        return rc;
    }

    // The reference of the rows [from, to): each dataset's stored file found
    // by the select the tool run's look-up needs (the dataset's name and
    // revision, its area's folder) and fetched into TempZUV, read-only.
    bool fetch_plain(int from, int to)
    {
        const std::string sql = "SELECT d.DSET_NAME, d.REVISION, a.AREA_NAME FROM DATASET d JOIN AREA a ON "
                                "a.AREA_KEY = d.AREA_KEY WHERE d.DSET_KEY = ? AND d.REVISION = ?";
        for (int i = from; i < to; ++i) {
            std::string name, rev, folder;
            int found = 0;
            if (!raw->run(sql, {"TD" + std::to_string(i), "001"}, [&](const std::vector<const char *> &r) {
                    name = trimmed(r[0]);
                    rev = trimmed(r[1]);
                    folder = trimmed(r[2]);
                    ++found;
                }) ||
                found != 1)
                return false;
            if (folder.empty() || folder.back() != '/')
                folder += '/';
            const std::string local = copies + name;
            if (plain->get(folder + name + "." + std::to_string(std::atoi(rev.c_str())), local) != 0 ||
                ::chmod(local.c_str(), 0444) != 0)
                return false;
        }
        return true;
    }

    static std::string trimmed(const char *t)
    {
        std::string s = t;
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    // One pass over every dataset, ours and the reference alternating batch
    // by batch (the one going first swapped every batch); each side's sum is
    // kept. false with why set.
    bool pass()
    {
        double ours = 0, ref = 0;
        for (int from = 0, b = 0; from < n; from += kBatch, ++b) {
            const int to = std::min(n, from + kBatch);
            for (int side = 0; side < 2; ++side) {
                const bool ours_now = (side == 0) == (b % 2 == 0);
                const auto start = Clock::now();
                const bool done = ours_now ? run_tool(from, to) == RC_OK : fetch_plain(from, to);
                const double s = std::chrono::duration<double>(Clock::now() - start).count();
                clear_copies();
                if (!done) {
                    why = ours_now ? "the tool run failed" : "a reference fetch failed";
                    return false;
                }
                (ours_now ? ours : ref) += s;
            }
        }
        ours_s.push_back(ours);
        ref_s.push_back(ref);
        return true;
    }

    void clear_copies()
    {
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(base.dir + "/TempZUV", ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove(e.path(), ec);
        }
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
        state.SkipWithError(("the benchmark database could not be made: " + w.why).c_str());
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
    const double o = plainvault::median(w.ours_s), r = plainvault::median(w.ref_s);
    if (ours) {
        state.counters["total_ms"] = o * 1000.0 / w.n;
        if (r > 0)
            state.counters["ratio"] = o / r;
        g_worlds.drop(engine);
    } else {
        state.counters["fetch_ms"] = r * 1000.0 / w.n;
    }
}

void BM_ToolExecute_Ref(benchmark::State &state, const char *engine)
{
    report(state, engine, false);
}

void BM_ToolExecute(benchmark::State &state, const char *engine)
{
    report(state, engine, true);
}

void register_all()
{
    std::vector<const char *> engines = {"sqlite"};
    if (std::getenv("PGHOST"))
        engines.push_back("pg");
    for (const char *e : engines) {
        benchmark::RegisterBenchmark((std::string("BM_ToolExecute_Ref/") + e).c_str(), BM_ToolExecute_Ref, e)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_ToolExecute/") + e).c_str(), BM_ToolExecute, e)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
}

const int registered = (register_all(), 0);

} // namespace
