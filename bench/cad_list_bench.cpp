// bench/cad_list_bench.cpp - listing a document tree into the CAD session
// through the CAD bridge (libcadbridge.so, loaded with dlopen as a CAD add-in
// loads it) against moving the same files without it.
//
//   BM_<Engine>CadListWork       CAD_List of a tree of 200 documents (a root
//                                and 199 children) with one 1 MiB dataset
//                                each in the work area W1: the files copied
//                                into the session directory, a map line each.
//   BM_<Engine>CadListWork_Ref   the same 200 files copied plainly
//                                (std::filesystem::copy_file) into a folder.
//                                                 Target: at most 1.5x.
//   BM_<Engine>CadListVault      CAD_List of the same tree released in the
//                                vault (release area VREL of a vdserver):
//                                each file fetched through the work area.
//   BM_<Engine>CadListVault_Ref  PRL_FileGetLocal of each of the 200 datasets
//                                (found by PRL_get_objects) into a folder.
//                                                 Target: at most 1.3x.
//
// File speed drifts on a shared machine: each pair is measured together,
// ours and the reference alternating run by run (the order swapped every
// round), each run after the file system has written out what was left
// (untimed), before either half reports; each half then reports its own
// runs.
// The counters give the ratio of the fastest runs and of the medians.
// The vdserver is a process of its own on a TCP port, as the API library's
// vault tests start it. PostgreSQL when PGHOST or PGPORT names a server
// (scripts/bench.sh).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "bench/cad_bench_world.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDocs = 200;
constexpr int kRounds = 3;
constexpr std::size_t kFileBytes = 1u << 20;

// Key, dataset key and file name of document i of a tree ('W' in work, 'V'
// in the vault).
std::string key_of(char tree, int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%03d", tree, i);
    return buf;
}
std::string file_of(char tree, int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%03d.tcp", tree == 'W' ? 'w' : 'v', i);
    return buf;
}

// The vault server, started before the databases; the release area's files.
struct Vault {
    std::unique_ptr<RunningVdServer> server;
    std::string rel;
    Vault()
    {
        setenv("VPDM_BINARY_DIR", VPDM_BENCH_BINARY_DIR, 0);
        server = std::make_unique<RunningVdServer>(0, "", "Torv");
        if (!server->ready())
            return;
        rel = server->root() + "/rel/";
        fs::create_directories(rel);
        const std::string file(kFileBytes, 'v');
        for (int i = 0; i < kDocs; ++i)
            std::ofstream(rel + file_of('V', i) + ".1", std::ios::binary) << file;
    }
    bool ok() const { return server && server->ready(); }
};

Vault &vault()
{
    static Vault v;
    return v;
}

std::string work_folder() { return std::string(std::getenv("VPDM_DIR")) + "/w1"; }

bool seed(bool)
{
    const std::string work = work_folder();
    fs::create_directories(work);
    bool ok = cadbench::seed_vault_base(vault().rel, work, vault().ok() ? vault().server->port() : 0);
    // The test CAD system's own init file (the map file on), without the
    // debug log an add-in switches on only to look for a fault.
    std::ifstream demo(VPDM_BENCH_SOURCE_DIR "/data/demo/cad_tc/CAD_TC.ini");
    std::string ini((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    const auto logs = ini.find("VPDM_CAD_LOGS=Y");
    ok = ok && logs != std::string::npos;
    if (ok)
        ini.replace(logs, 15, "VPDM_CAD_LOGS=N");
    std::ofstream(std::string(std::getenv("VPDM_DIR")) + "/CAD_TC.ini") << ini;
    const std::string file(kFileBytes, 'w');
    for (const char tree : {'W', 'V'}) {
        const bool released = tree == 'V';
        for (int i = 0; i < kDocs && ok; ++i) {
            const std::string key = key_of(tree, i), dset = "D" + key;
            ok = cadbench::seed_row("DOC", {{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", key},
                                            {"STATUS", released ? "7" : "0"}, {"DOC_TYPE", "0"},
                                            {"APP_FORMAT_TYPE", "1"}, {"CREATE_DATE", "20200101"},
                                            {"DATE_APPROVAL", released ? "20200102" : "0"},
                                            {"DATE_EFF_FROM", "20200102"}, {"DATE_EFF_THRU", "2147483647"}}) &&
                cadbench::seed_row("DATASET", {{"DSET_KEY", dset}, {"REVISION", "001"}, {"DSET_NAME", file_of(tree, i)},
                                               {"FORMAT", "1"}, {"AREA_KEY", released ? "VREL" : "W1"},
                                               {"PROJECT_ID", "P1"}}) &&
                cadbench::seed_row("DOC_DATASET", {{"DOC_KEY", key}, {"REVISION", "A"}, {"DSET_KEY", dset},
                                                   {"DSET_REVISION", "001"}});
            if (ok && i > 0)
                ok = cadbench::seed_row("DOC_PS", {{"DOC_KEY", key_of(tree, 0)}, {"REVISION", "A"},
                                                   {"DOC_KEY1", key}, {"REVISION1", "A"}});
            if (!released)
                std::ofstream(work + "/" + file_of(tree, i), std::ios::binary) << file;
        }
    }
    return ok;
}

benchdb::Databases &world()
{
    (void)vault();
    return cadbench::fixture("cadlist", seed);
}

// Each run writes into a folder of its own, made for it: files created
// where many were just deleted cost the file system a search for a free
// inode that neither half should pay for the other. The folders go when
// the pair has been measured.
std::string runs_folder() { return world().folder + "/runs"; }
std::string fresh_folder(const std::string &name)
{
    const std::string f = runs_folder() + "/" + name;
    std::error_code ec;
    fs::create_directories(f, ec);
    // What the run before left to be written goes to the disk first, so
    // that no run waits for the writes of another.
    if (const int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        (void)::syncfs(fd);
        ::close(fd);
    }
    return f;
}

// One run of ours: the tree's root listed; seconds, or -1.
double list_tree(char tree, const std::string &root)
{
    static const auto list = cadbench::bridge_fn<Status (*)(const char *, CadDocRecord *, const char *, const char *,
                                                            const char *)>("CAD_List");
    setenv("VPDM_WRK_DIR", root.c_str(), 1);
    CadDocRecord start{};
    std::snprintf(start.key, sizeof start.key, "%s", key_of(tree, 0).c_str());
    std::snprintf(start.revision, sizeof start.revision, "A");
    start.status = -99;
    const auto t0 = Clock::now();
    const Status rc = list("TC", &start, "open", "ann", "P1");
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return rc == 1 ? s : -1;
}

// The work tree's files copied plainly.
double copy_plainly(const std::string &target)
{
    const std::string work = work_folder();
    std::error_code ec;
    const auto t0 = Clock::now();
    for (int i = 0; i < kDocs && !ec; ++i)
        fs::copy_file(work + "/" + file_of('W', i), target + "/" + file_of('W', i), ec);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return ec ? -1 : s;
}

// The vault tree's datasets fetched by the API library, one by one.
double fetch_each(const std::string &target)
{
    static const auto add = cadbench::api_fn<int (*)(ApiDescrHandle *, const char *, const char *)>("PRL_DescrAddAttr");
    static const auto objects =
        cadbench::api_fn<int (*)(ApiDescrHandle, ApiQueryHandle *, ApiDescrHandle *)>("PRL_get_objects");
    static const auto free_d = cadbench::api_fn<void (*)(ApiDescrHandle *)>("PRL_DescrFree");
    static const auto close = cadbench::api_fn<void (*)(ApiQueryHandle *)>("PRL_QueryClose");
    static const auto get_local = cadbench::api_fn<int (*)(const char *, ApiDescrHandle, short)>("PRL_FileGetLocal");
    bool ok = true;
    const auto t0 = Clock::now();
    for (int i = 0; i < kDocs && ok; ++i) {
        ApiDescrHandle d = nullptr, first = nullptr;
        ApiQueryHandle q = nullptr;
        add(&d, "QUERY_CLASS", "DATASET");
        add(&d, "DSET_KEY", ("D" + key_of('V', i)).c_str());
        add(&d, "REVISION", "001");
        ok = objects(d, &q, &first) == 1 && get_local((target + "/" + file_of('V', i)).c_str(), first, 1) == 1;
        free_d(&d);
        close(&q);
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return ok ? s : -1;
}

struct Runs {
    std::vector<double> ours, ref;
    std::string error;
};

// Both halves of a pair, alternating; measured once per pair and engine.
Runs &measured(benchmark::State &state, bool pg, char tree)
{
    static std::map<std::pair<bool, char>, Runs> all;
    auto [at, fresh] = all.try_emplace({pg, tree});
    Runs &r = at->second;
    if (!fresh)
        return r;
    if (!vault().ok()) {
        r.error = "no vault server";
        return r;
    }
    setenv("VPDM_NETNODE", "HOSTA", 1);
    setenv("VPDM_WRK_DIR", world().folder.c_str(), 1); // the runs of another pair are gone
    if (!cadbench::bridge_session(state, world(), pg)) {
        r.error = "no session";
        return r;
    }
    int run = 0;
    const auto ours = [tree, &run] { return list_tree(tree, fresh_folder("ours" + std::to_string(++run))); };
    const auto ref = [tree, &run] {
        const std::string target = fresh_folder("ref" + std::to_string(++run));
        return tree == 'W' ? copy_plainly(target) : fetch_each(target);
    };
    // One of each first: caches and connections warm.
    bool ok = ours() >= 0 && ref() >= 0;
    for (int round = 0; ok && round < kRounds; ++round) {
        const bool ours_first = round % 2 == 0;
        const double a = ours_first ? ours() : ref(), b = ours_first ? ref() : ours();
        ok = a >= 0 && b >= 0;
        r.ours.push_back(ours_first ? a : b);
        r.ref.push_back(ours_first ? b : a);
    }
    if (!ok)
        r.error = "a run failed";
    std::error_code ec;
    fs::remove_all(runs_folder(), ec);
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(benchmark::State &state, bool pg, char tree, bool reference)
{
    Runs &r = measured(state, pg, tree);
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const std::vector<double> &mine = reference ? r.ref : r.ours;
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(mine[i++ % mine.size()]);
    if (!reference) {
        state.counters["ratio_min"] = *std::min_element(r.ours.begin(), r.ours.end()) /
            *std::min_element(r.ref.begin(), r.ref.end());
        state.counters["ratio_median"] = median(r.ours) / median(r.ref);
    }
}

void BM_SqliteCadListWork(benchmark::State &s) { report(s, false, 'W', false); }
void BM_SqliteCadListWork_Ref(benchmark::State &s) { report(s, false, 'W', true); }
void BM_SqliteCadListVault(benchmark::State &s) { report(s, false, 'V', false); }
void BM_SqliteCadListVault_Ref(benchmark::State &s) { report(s, false, 'V', true); }
void BM_PgCadListWork(benchmark::State &s) { report(s, true, 'W', false); }
void BM_PgCadListWork_Ref(benchmark::State &s) { report(s, true, 'W', true); }
void BM_PgCadListVault(benchmark::State &s) { report(s, true, 'V', false); }
void BM_PgCadListVault_Ref(benchmark::State &s) { report(s, true, 'V', true); }
#define CAD_LIST_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds)
CAD_LIST_BENCH(BM_SqliteCadListWork);
CAD_LIST_BENCH(BM_SqliteCadListWork_Ref);
CAD_LIST_BENCH(BM_SqliteCadListVault);
CAD_LIST_BENCH(BM_SqliteCadListVault_Ref);
CAD_LIST_BENCH(BM_PgCadListWork);
CAD_LIST_BENCH(BM_PgCadListWork_Ref);
CAD_LIST_BENCH(BM_PgCadListVault);
CAD_LIST_BENCH(BM_PgCadListVault_Ref);

} // namespace
