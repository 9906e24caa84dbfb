// toolrun_bench.cpp - ToolExecute on many released datasets of 1 MiB each,
// served by an in-process vault server, with a command that does nothing,
// on the embedded engine and (with PGHOST set) on PostgreSQL.
//
// BM_ToolExecute/<engine>: one ToolExecute over a list of all datasets, all
// selected: the command resolved, each file fetched into a read-only
// local copy in TempZUV, the first five named to the command, /bin/true run.
// BM_ToolExecute_Ref/<engine>: the same files fetched with the vault client
// alone (the file layer's local fetch) into a folder, in the same run.
// Goal: ours / reference <= 1.3. Datasets: VPDM_BENCH_TOOL_DSETS (1000).
// The local copies are removed between runs, outside the timings.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

int dsets_count()
{
    const char *n = std::getenv("VPDM_BENCH_TOOL_DSETS");
    return n && *n ? std::atoi(n) : 1000;
}

struct World {
    benchworld::VaultWorld base;
    std::string rel, ref;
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
        ref = base.dir + "/ref/";
        fs::create_directories(rel);
        fs::create_directories(ref);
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
        ok = make_list();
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
            if (FRM_Fro_AddEl(list, d.d, 0, 0, 0) != RC_OK || FRM_SetRowMark(list, i, 1, 1) != RC_OK)
                return false;
        }
        return true;
    }

    [[nodiscard]] Rc run_tool()
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < n; ++i) {
            int32_t id = 0;
            (void)FRM_GetRowID(list, i, &id);
            ids.push_back(id);
        }
        MethCtx ctx{};
        std::strcpy(ctx.method_id, "ToolExecute");
        ctx.frame = frame;
        ctx.target = list;
        ctx.options = "TOOL_KEY=NOOP,FORMAT=0";
        ctx.cld = frame->cld;
        ctx.row_ids = ids.data();
        ctx.row_count = static_cast<short>(ids.size() > 32767 ? 32767 : ids.size());
        ctx.position = 0;
        FSQL_SetTransState(TRANS_CHANGES);
        return trans_end(ToolExecute(&ctx, 1));
    }

    double fetch_alone()
    {
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            MDscOwner d;
            (void)MDscAddEl(d.out(), 1, "DSET_KEY", KDT_STR_TYPE, 20, 0, ("TD" + std::to_string(i)).c_str());
            (void)MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "001");
            const std::string local = ref + "t" + std::to_string(i) + ".dwg";
            if (ECOM_MDscGetLocalFile(local.c_str(), d.d, 0, 0, 0) != RC_OK)
                return -1;
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(ref, ec))
            fs::remove(e.path(), ec);
        return s;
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
double g_fetch[2] = {0, 0};

World &world(const std::string &engine)
{
    return g_worlds.get(engine);
}

void BM_ToolExecute_Ref(benchmark::State &state, const char *engine)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark database could not be made: " + w.why).c_str());
        return;
    }
    for (auto _ : state) {
        const double s = w.fetch_alone();
        if (s < 0) {
            state.SkipWithError("a fetch failed");
            return;
        }
        g_fetch[std::string(engine) == "pg"] = s;
        state.SetIterationTime(s);
    }
    state.counters["fetch_ms"] = g_fetch[std::string(engine) == "pg"] * 1000.0 / w.n;
}

void BM_ToolExecute(benchmark::State &state, const char *engine)
{
    World &w = world(engine);
    if (!w.ok) {
        state.SkipWithError(("the benchmark database could not be made: " + w.why).c_str());
        g_worlds.drop(engine);
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (w.run_tool() != RC_OK) {
            state.SkipWithError("the tool run failed");
            break;
        }
        total = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(total);
        state.PauseTiming();
        w.clear_copies();
        state.ResumeTiming();
    }
    const int slot = std::string(engine) == "pg";
    state.counters["total_ms"] = total * 1000.0 / w.n;
    if (g_fetch[slot] > 0)
        state.counters["ratio"] = total / g_fetch[slot];
    g_worlds.drop(engine);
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
